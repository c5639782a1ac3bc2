/*
 * Checks the effect environment and the manager built on it. The environment tests start global
 * state themselves, so a test that starts it has to shut it down for the next one; the manager
 * tests get a running manager from their fixture. Many of those turn on deletion: an instance
 * stops being alive at once, while its memory and its place in the count last until later pairs of
 * Update and EndUpdate. Others follow status bits, re-parenting, handler order and world shifts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectGroup.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXManagerTest {

using namespace FXTestSupport;
using FFX::FXEffectInstance;

// Initialising a manager without the environment panics with the library's message.
void ExpectInitializePanics() {
    const zk_int32 mode = ZKKR::GetPanicMode();
    // Panics must throw here so that the message can be caught; the former mode is put back
    // afterwards because it is global.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    FXTest::FXRecordingAdapter adapter;
    FFX::FXManager manager;
    std::string message;
    try {
        manager.Initialize(&adapter, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
    } catch (const corvale2::ZKPanicException& e) {
        message = e.what();
    }
    ZKKR::SetPanicMode(mode);
    // rfind with position 0 tests for a prefix. Had Initialize returned normally, message would be
    // empty and the check would fail.
    EXPECT_EQ(message.rfind("FXManagerを作る前にFXSystemStartup()を呼んでください。", 0), 0u) << message;
}

TEST(FXEnvironment, ManagersNeedTheEnvironmentBeforeStartupAndAfterShutdown) {
    ASSERT_FALSE(FFX::IsSystemStarted());
    ExpectInitializePanics();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    EXPECT_TRUE(FFX::IsSystemStarted());
    FFX::FXSystemShutdown();
    EXPECT_FALSE(FFX::IsSystemStarted());
    ExpectInitializePanics();
}

TEST(FXEnvironment, ASecondStartupKeepsTheFirstAllocatorsOnTheFirstHeap) {
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    FFX::FXEnvironmentAllocator* slots[3] = {FFX::GetParameterAllocator(), FFX::GetInstanceAllocator(),
                                             FFX::GetAuxiliaryAllocator()};
    void* before[3];
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(slots[i]->HasAllocator());
        EXPECT_EQ(slots[i]->GetHeap(), ZKKR::GetDefaultHeap());
        EXPECT_EQ(slots[i]->GetChunkSize(), 10240u);
        EXPECT_EQ(slots[i]->IsSingleThreaded(), i == 2);
        // These blocks stay allocated across the second start-up, to be freed by the allocators
        // that made them.
        before[i] = slots[i]->Allocate(24, 4);
        ASSERT_NE(before[i], nullptr);
    }
    // The second call asks for chunks of 4096, but the chunk size stays 10240: a repeated start-up
    // replaces no allocator.
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 4096, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(slots[i]->GetChunkSize(), 10240u);
        // The same allocator takes its block back.
        slots[i]->Free(before[i], 24);
    }
    // The registrations of the first start-up stay; the second finds the registries initialised.
    EXPECT_TRUE(FFX::FXIsClusterEmitterType(28));
    EXPECT_TRUE(FFX::FXIsClusterMovementType(105));
    // One shutdown undoes both start-ups; they are not counted.
    FFX::FXSystemShutdown();
    EXPECT_FALSE(FFX::FXIsClusterEmitterType(28));
}

TEST(FXEnvironment, AHolderWithoutAnAllocatorAnswersNull) {
    FFX::FXEnvironmentAllocator holder;
    holder.Create(nullptr, 10240, false);
    EXPECT_FALSE(holder.HasAllocator());
    EXPECT_EQ(holder.Allocate(16, 4), nullptr);
    holder.Free(nullptr, 16);
}

TEST(FXEnvironment, TheFirstThreadSlotGetGivesAZeroedPayloadThenTheSameAddress) {
    static volatile zk_uint32 slot = 0;
    void* first = nullptr;
    void* second = nullptr;
    bool zeroed = false;
    // A new thread has no payload for the slot yet, so the first Get has to create one. The thread
    // releases its objects itself before it ends, and after the join the addresses are compared
    // without being read.
    std::thread([&] {
        first = ZKKR::TLS::Get(slot, 24);
        const unsigned char zeros[24] = {};
        zeroed = std::memcmp(first, zeros, 24) == 0;
        std::memset(first, 0xAB, 24);
        second = ZKKR::TLS::Get(slot, 24);
        ZKKR::TLS::ReleaseThreadObjects();
    }).join();
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(first, second);
}

class FXManagerBasics : public ManagerTest {};

TEST_F(FXManagerBasics, TheReleaseQueueFreesEachInstanceAfterItsCountdown) {
    FXEffectInstance* x = CreateRoot(1);
    FXEffectInstance* y = CreateRoot(2);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(manager->GetInstanceCount(), 2);
    // An instance is freed in the third Update and EndUpdate pair after its deletion. x is deleted
    // before the first pair and goes in the third; y is deleted before the second and goes in the
    // fourth. Until then the count still includes them, although IsAlive already answers null.
    manager->DeleteInstance(x);
    EXPECT_EQ(manager->IsAlive(x), nullptr);
    manager->Update(0);
    manager->EndUpdate();
    manager->DeleteInstance(y);
    manager->Update(0);
    manager->EndUpdate();
    // Dead but readable.
    EXPECT_EQ(x->definition->GetKey(), 1);
    EXPECT_EQ(manager->GetInstanceCount(), 2);
    manager->Update(0);
    manager->EndUpdate();
    EXPECT_EQ(manager->GetInstanceCount(), 1);
    EXPECT_EQ(y->definition->GetKey(), 2);
    manager->Update(0);
    manager->EndUpdate();
    EXPECT_EQ(manager->GetInstanceCount(), 0);
}

TEST_F(FXManagerBasics, TheSettledBitComesWithTheNextUpdateAndTheFirstStepAnUpdateLater) {
    FXEffectInstance* outside = CreateRoot(1);
    // Bit 29 alone is clear in 0xDFFFFFFF. An instance made outside an update gets it with the
    // next pair, while one made between Update and EndUpdate has it from the start.
    EXPECT_EQ(outside->status, 0xDFFFFFFFu);
    EXPECT_TRUE(outside->IsActive());
    const zk_int32 stepsAtStart = Entity(outside)->steps;
    manager->Update(0);
    FXEffectInstance* inside = CreateRoot(2);
    EXPECT_EQ(inside->status, 0xFFFFFFFFu);
    manager->EndUpdate();
    EXPECT_EQ(outside->status, 0xFFFFFFFFu);
    // The update that sets the bit does not step the instance; the following one does and hands
    // its argument, 7, to the entity.
    EXPECT_EQ(Entity(outside)->steps, stepsAtStart);
    manager->Update(7);
    manager->EndUpdate();
    EXPECT_EQ(Entity(outside)->steps, stepsAtStart + 1);
    EXPECT_EQ(Entity(outside)->lastStepValue, 7u);
}

TEST_F(FXManagerBasics, TheEntityHearsOnlyWhenTheActiveStateFlips) {
    FXEffectInstance* instance = CreateRoot(1);
    FXTest::FXRecordingEntity* entity = Entity(instance);
    // Bit 29 is already clear here, yet the call answers 1, and the bit has no part in IsActive.
    EXPECT_EQ(manager->ClearStatusFlag(instance, 29), 1);
    EXPECT_TRUE(instance->IsActive());
    EXPECT_EQ(entity->activeChanges, 0);
    // Bits 3 and 4 both have to be set for the instance to be active: clearing the second one adds
    // no change, and setting 3 alone does not bring the active state back.
    manager->ClearStatusFlag(instance, 3);
    manager->ClearStatusFlag(instance, 4);
    EXPECT_EQ(entity->activeChanges, 1);
    EXPECT_EQ(entity->lastActive, 0);
    manager->SetStatusFlag(instance, 3);
    EXPECT_EQ(entity->activeChanges, 1);
    manager->SetStatusFlag(instance, 4);
    EXPECT_EQ(entity->activeChanges, 2);
    EXPECT_EQ(entity->lastActive, 1);
    const zk_uint32 status = instance->status;
    manager->ClearStatusFlag(instance, 40);
    EXPECT_EQ(instance->status, status);
    manager->DeleteInstance(instance);
    EXPECT_EQ(manager->SetStatusFlag(instance, 3), 0);
}

TEST_F(FXManagerBasics, RequestsFromEightThreadsDeleteEachInstanceOnce) {
    std::vector<FXEffectInstance*> instances;
    for (int i = 0; i < 16; ++i) instances.push_back(CreateRoot(1 + i % 4));
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            // 128 requests arrive for 16 instances; one per instance is accepted and the rest are
            // refused. The instances are gone after the next update.
            for (FXEffectInstance* instance : instances)
                if (manager->RequestDelete(instance)) ++accepted;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(accepted.load(), 16);
    EXPECT_FALSE(manager->RequestDelete(instances[0]));
    manager->Update(0);
    manager->EndUpdate();
    for (FXEffectInstance* instance : instances) EXPECT_EQ(manager->IsAlive(instance), nullptr);
    EXPECT_EQ(manager->GetFirstRoot(), nullptr);
}

TEST_F(FXManagerBasics, DeletingAnUnlistedParentRehomesItsChildrenWhereTheyAre) {
    const PosQuat at = MakePlacement({1.0f, 2.0f, 3.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    FXEffectInstance* top = CreateRoot(1, false, &at);
    const PosQuat offset = MakePlacement({0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.70710678f, 0.0f, 0.70710678f});
    FXEffectInstance* middle = CreateChild(2, top, &offset);
    FXEffectInstance* a = CreateChild(3, middle, &offset);
    FXEffectInstance* b = CreateChild(3, middle, &offset);
    const Matrix34 worldA = a->world;
    EXPECT_EQ(a->GetEntity()->GetAttachmentMode(), 1);
    // The children move up to the grandparent in their old order. Their attachment goes from mode
    // 1 to mode 0, so local now holds the world placement and they do not jump.
    manager->DeleteInstance(middle);
    EXPECT_EQ(a->parent, top);
    EXPECT_EQ(b->parent, top);
    EXPECT_EQ(top->GetChildCount(), 2);
    EXPECT_EQ(top->GetChild(0), a);
    EXPECT_EQ(a->parentChanged, 1);
    EXPECT_EQ(a->GetEntity()->GetAttachmentMode(), 0);
    ExpectNear(a->world, worldA);
    Matrix34 fromLocal;
    Matrix34::FromPosQuat(&fromLocal, &a->local);
    ExpectNear(fromLocal, worldA);

    // Without a grandparent the children become root instances of the same effect root.
    FFX::FXObjectRoot* root = top->root;
    manager->DeleteInstance(top);
    EXPECT_EQ(root->firstInstance, a);
    EXPECT_EQ(a->nextSibling, b);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(manager->GetFirstRoot(), root);
}

TEST_F(FXManagerBasics, DeletingAListedRootTakesItsTree) {
    FXEffectInstance* top = CreateRoot(1, true);
    FXEffectInstance* child = CreateChild(2, top);
    FXEffectInstance* grandchild = CreateChild(3, child);
    manager->DeleteInstance(top);
    EXPECT_EQ(manager->IsAlive(child), nullptr);
    // Unlike the unlisted parent above, a listed root does not hand its children on: child and
    // grandchild die with it.
    EXPECT_EQ(manager->IsAlive(grandchild), nullptr);
    EXPECT_EQ(manager->GetFirstRoot(), nullptr);
    EXPECT_EQ(manager->GetGroup(0)->GetListedCount(), 0u);
}

TEST_F(FXManagerBasics, DeleteAllOfKeyDeletesTheTreesOfTheKeyOnly) {
    FXEffectInstance* one = CreateRoot(1);
    FXEffectInstance* two = CreateRoot(2);
    // This instance has key 1 but lives under a root with key 2: it must go while its parent
    // stays.
    FXEffectInstance* childOfTwo = CreateChild(1, two);
    FXEffectInstance* three = CreateRoot(3);
    manager->DeleteAllOfKey(77);
    EXPECT_EQ(manager->GetInstanceCount(), 4);
    EXPECT_NE(manager->IsAlive(one), nullptr);
    manager->DeleteAllOfKey(1);
    EXPECT_EQ(manager->IsAlive(one), nullptr);
    EXPECT_EQ(manager->IsAlive(childOfTwo), nullptr);
    EXPECT_NE(manager->IsAlive(two), nullptr);
    // The root list, newest first, closes over the deleted tree.
    ASSERT_EQ(manager->GetFirstRoot(), three->root);
    EXPECT_EQ(three->root->next, two->root);
    EXPECT_EQ(two->root->next, nullptr);
    EXPECT_EQ(two->root->previous, three->root);
    EXPECT_EQ(manager->GetUseCount(1), 0);
    manager->DeleteAll();
    EXPECT_EQ(manager->GetFirstRoot(), nullptr);
}

TEST_F(FXManagerBasics, VariablesAndConstantsAnswerZeroOutsideTheirTables) {
    manager->SetVariable(49, 12);
    EXPECT_EQ(manager->GetVariable(49), 12u);
    EXPECT_EQ(manager->GetVariable(50), 0u);
    const zk_float32 constants[2] = {2.5f, FFX::FXManager::kUnsetConstant};
    manager->SetConstants(constants, 2);
    zk_float32 value = -1.0f;
    EXPECT_TRUE(manager->GetConstant(0, &value));
    EXPECT_EQ(value, 2.5f);
    // An unset constant fails like an index beyond the table, and the output is written as 0
    // instead of keeping 2.5.
    EXPECT_FALSE(manager->GetConstant(1, &value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_FALSE(manager->GetConstant(2, &value));
}

TEST_F(FXManagerBasics, ActionsGoToTheFirstHandlerThatTakesThem) {
    RecordingHandler first(manager.get(), {10});
    RecordingHandler second(manager.get(), {10, 20});
    manager->AddActionHandler(&second, -1);
    // Index 0 puts this handler in front of the one added before it. It takes 10, so second is
    // offered 20 alone.
    manager->AddActionHandler(&first, 0);
    FFX::FXObjectType* definition = AddDefinition(MakeDefinition(9, {StateSpec{{10, 20}, {}}}));
    FXEffectInstance* instance = CreateRoot(definition->GetKey());
    ASSERT_EQ(first.offered.size(), 2u);
    ASSERT_EQ(second.offered.size(), 1u);
    EXPECT_EQ(second.offered[0].first, 20u);
    EXPECT_EQ(second.offered[0].second, instance);
}

TEST_F(FXManagerBasics, AWorldShiftMovesWorldPlacedInstancesAndTellsTheAdapter) {
    const PosQuat at = MakePlacement({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    FXEffectInstance* top = CreateRoot(1, false, &at);
    FXEffectInstance* child = CreateChild(2, top, &at);
    Matrix34 shift;
    const Vector4 by{0.0f, 10.0f, 0.0f, 0.0f};
    Matrix34::FromTranslation(&shift, &by);
    manager->ApplyWorldTransform(shift);
    ExpectNear(top->local.position, {1.0f, 10.0f, 0.0f, 1.0f});
    ExpectNear(top->world.row[1], {0.0f, 1.0f, 0.0f, 10.0f});
    // Attached to its parent: its local placement stays.
    ExpectNear(child->local.position, at.position);
    // The child sits 1 beyond its parent at x = 1, hence 2; the y shift of 10 reaches it through
    // the parent.
    ExpectNear(child->world.row[0], {1.0f, 0.0f, 0.0f, 2.0f});
    ExpectNear(child->world.row[1], {0.0f, 1.0f, 0.0f, 10.0f});
    // The adapter counts two shifts for the one call, with two instances alive.
    EXPECT_EQ(adapter.GetWorldShifts(), 2);
}

}  // namespace FXManagerTest
