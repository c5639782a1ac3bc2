// The morpheme control of a character: the root transform's order of precedence (attachment,
// forced position, forced horizontal position, movement velocity, airborne velocity, the network's
// root turned about the pivot) and the parallel binding of the sub-components on no pool and on
// four workers, with their update order and their release.
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/MapDmyPolyTarget.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace ChrMorphemeCtrlTest {

using namespace ChrMotionTestSupport;

// Shared ground for the root transform and binding tests: a motion character and its motion
// control, built on one turning world. SetUp stops short of Initialise, so each test hands over
// its own component kind, or null for none, and then steps frames or asks for a root transform.
// Tests reach the motion control's inputs by writing the character's status record directly.
class MorphemeCtrlTest : public ::testing::Test {
protected:
    // The entry only borrows the world's bundle and skeleton, and the character and motion control
    // are tied to each other by raw pointers, so the entry must be filled before the character is
    // made from it.
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        character = std::make_unique<MotionCharacter>(world.heap(), &entry);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
    }
    // The motion control goes first because it was built on a raw pointer to the character.
    void TearDown() override {
        motion.reset();
        character.reset();
    }
    // Only the translation row is checked. Its w is compared exactly, since a root transform must
    // keep it at 1, while x, y and z get a small tolerance.
    static void ExpectTranslation(const Matrix44& m, zk_float32 x, zk_float32 y, zk_float32 z) {
        EXPECT_NEAR(m.row[3].x, x, 1e-5f);
        EXPECT_NEAR(m.row[3].y, y, 1e-5f);
        EXPECT_NEAR(m.row[3].z, z, 1e-5f);
        EXPECT_EQ(m.row[3].w, 1.0f);
    }

    // Declared first so that it is destroyed last: the entry, the character and the motion control
    // all refer to its heap or its data.
    TurningWorld world;
    CharacterResourceEntry entry;
    std::unique_ptr<MotionCharacter> character;
    std::unique_ptr<ChrMotionCtrl> motion;
};

TEST_F(MorphemeCtrlTest, TheRootTurnsAboutThePivotByTheFramesRootRotation) {
    ASSERT_TRUE(motion->Initialise(nullptr));
    RunMotionFrame(*motion, 0.2f);
    MorphemeMotionCtrl* network = motion->GetMotionCtrl();
    const Vector4 turn = network->GetTrajectoryDeltaOrientation();
    // With no rotation the pivot and the turned pivot would cancel out and the test would pass
    // without proving anything. The absolute value is taken because q and -q are the same
    // rotation.
    ASSERT_LT(std::fabs(turn.w), 0.99999f) << "the test needs a root rotation";
    const Vector4 pivot = {0.5f, 0.0f, 0.8f, 0.0f};
    character->status.vectorsA[2] = pivot;
    const Matrix44 m = motion->GetMorphemeCtrl()->ComputeRootTransform(0.2f);
    const Vector4 turned = Quaternion::Rotate(pivot, turn);
    const Vector4 at = network->GetPosition();
    // Turning about a pivot leaves the pivot fixed, so the root moves by pivot minus turned pivot
    // on top of the network's position.
    ExpectTranslation(m, at.x + pivot.x - turned.x, at.y + pivot.y - turned.y, at.z + pivot.z - turned.z);
    Matrix44 rows;
    Quaternion::SetRotationRows(network->GetOrientation(), &rows);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(m.row[r].x, rows.row[r].x, 1e-6f);
        EXPECT_NEAR(m.row[r].z, rows.row[r].z, 1e-6f);
    }

    // A forced orientation gives the rows and turns about the root itself.
    character->status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, true);
    // A quarter turn about y: it carries the z axis onto x, which is why row 2 has x = 1 below.
    // The pivot is still set in the status record, yet the translation is expected to be the plain
    // network position.
    character->status.forcedOrientation = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
    const Matrix44 forced = motion->GetMorphemeCtrl()->ComputeRootTransform(0.2f);
    ExpectTranslation(forced, at.x, at.y, at.z);
    EXPECT_NEAR(forced.row[2].x, 1.0f, 1e-6f);
}

TEST_F(MorphemeCtrlTest, AttachmentThenForcedPositionThenForcedHorizontalThenVelocitiesMoveTheRoot) {
    ASSERT_TRUE(motion->Initialise(nullptr));
    RunMotionFrame(*motion, 0.1f);
    // Set after the frame so that the character's position differs from the network's root. The
    // velocity cases start from this position, while the forced horizontal and last cases take
    // theirs from the network.
    character->SetPosition({10.0f, 1.0f, 20.0f, 1.0f});
    const Vector4 at = motion->GetMotionCtrl()->GetPosition();
    // The character rides dummy polygon 17 of a map object, at (-4, -5, -6).
    ZKTest::MapDmyPolyTarget target({{17, Vector4{-4.0f, -5.0f, -6.0f, 1.0f}}});
    ASSERT_TRUE(target.loaded);
    MapDmyPolyAnimPlayer* attach = motion->GetAttachPlayer();
    ASSERT_TRUE(attach->Attach(&target.entity));
    struct Case {
        const char* what;
        bool attached, playing, forced, horizontal, moving;
        zk_int32 airborne;
        Vector4 expected;
    };
    const zk_float32 t = 0.5f;
    // Each case drops the strongest remaining source while the weaker ones stay on, so a wrong
    // order shows up as another source's position. With t = 0.5 the movement case gives x = 10 + 2
    // * 0.5 = 11 and the airborne case y = 1 - 4 * 0.5 = -1.
    const Case cases[] = {
        {"attached and playing wins over all", true, true, true, true, true, 1, {-4.0f, -5.0f, -6.0f, 1.0f}},
        {"attached but not playing: forced position",
         true,
         false,
         true,
         true,
         true,
         1,
         {1.0f, 2.0f, 3.0f, 1.0f}},
        {"forced position over forced horizontal",
         false,
         false,
         true,
         true,
         true,
         1,
         {1.0f, 2.0f, 3.0f, 1.0f}},
        {"forced horizontal: x and z only", false, false, false, true, true, 1, {1.0f, at.y, 3.0f, 1.0f}},
        {"movement velocity over airborne",
         false,
         false,
         false,
         false,
         true,
         1,
         {10.0f + 2.0f * t, 1.0f, 20.0f, 1.0f}},
        {"airborne velocity", false, false, false, false, false, 1, {10.0f, 1.0f - 4.0f * t, 20.0f, 1.0f}},
        {"none: the network's root", false, false, false, false, false, 0, {at.x, at.y, at.z, 1.0f}},
    };
    ChrStatusRecord& status = character->status;
    status.forcedPosition = {1.0f, 2.0f, 3.0f, 1.0f};
    status.movementVelocity = {2.0f, 0.0f, 0.0f, 0.0f};
    status.velocity = {0.0f, -4.0f, 0.0f, 0.0f};
    status.attachPointId = 17;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The attached column is driven through the HighSpeed flag; the player itself stays
        // attached to the target in all cases, and only its playing state changes.
        status.SetStatusFlag(ChrStatusFlag::HighSpeed, c.attached);
        // The player keeps its state from one case to the next, so it has to be stopped explicitly
        // when a case does not play.
        if (c.playing)
            ASSERT_TRUE(attach->Play(ZKTest::MapDmyPolyTarget::kAnimationId));
        else
            attach->Stop();
        status.SetStatusFlag(ChrStatusFlag::ForcedPosition, c.forced);
        status.SetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition, c.horizontal);
        status.movementVelocityFlag = c.moving ? 1 : 0;
        status.requestCounters[ChrStatusRecord::kCounterAirborne] = c.airborne;
        const Matrix44 m = motion->GetMorphemeCtrl()->ComputeRootTransform(t);
        ExpectTranslation(m, c.expected.x, c.expected.y, c.expected.z);
    }
    // The attachment is placed from the status record's attach point: one the model lacks leaves
    // the forced position in charge.
    status.SetStatusFlag(ChrStatusFlag::HighSpeed, true);
    ASSERT_TRUE(attach->Play(ZKTest::MapDmyPolyTarget::kAnimationId));
    status.SetStatusFlag(ChrStatusFlag::ForcedPosition, true);
    // The target was built with point 17 only, so 18 cannot be found although the player is
    // attached and playing.
    status.attachPointId = 18;
    ExpectTranslation(motion->GetMorphemeCtrl()->ComputeRootTransform(t), 1.0f, 2.0f, 3.0f);
    // The target is local to this test, but the player lives in the motion control until TearDown,
    // so it must let go of the entity here.
    attach->Detach();
}

// Runs the same binding tests with the parameter as worker count; at 0 no pool is registered.
class MorphemeBindingTest : public MorphemeCtrlTest, public ::testing::WithParamInterface<zk_int32> {
protected:
    void SetUp() override {
        MorphemeCtrlTest::SetUp();
        if (GetParam() > 0) {
            MtTaskWorkerSettings settings;
            settings.workerCount = GetParam();
            settings.stackSize = 0x20000;
            ASSERT_TRUE(pool.Configure(settings));
            GameManagerImp::SetTaskWorkerPoolForTesting(&pool);
        }
    }
    // The motion control is destroyed while the pool is still registered and running. The global
    // pointer is then cleared before the pool stops, so nothing can reach a pool that is gone.
    void TearDown() override {
        MorphemeCtrlTest::TearDown();
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        pool.Stop();
    }
    MtTaskWorkerPool pool{ZKKR::GetDefaultHeap()};
};

TEST_P(MorphemeBindingTest, OneFailingBindingFailsTheCharacterWhileEveryOtherStillBindsAndAllGoOnce) {
    MemberCounts counts;
    // The kind is handed over even though Initialise fails; the test never deletes it.
    EXPECT_FALSE(motion->Initialise(new (world.heap()) CountingKind(world.heap(), &counts, 12, 5)));
    // The failing member counts as well: one failure must not keep the remaining bindings from
    // running. The counters are read with load because workers may have raised them.
    EXPECT_EQ(counts.binds.load(), 12);
    EXPECT_EQ(counts.boundToCharacter.load(), 12);
    ASSERT_NE(motion->GetMorphemeCtrl(), nullptr);
    EXPECT_EQ(motion->GetMorphemeCtrl()->GetComponentCount(), 12u);
    EXPECT_EQ(counts.destroyed.load(), 0);
    // Finalise unbinds and destroys all twelve, the one that failed to bind included.
    motion->Finalise();
    EXPECT_EQ(counts.unbinds.load(), 12);
    EXPECT_EQ(counts.destroyed.load(), 12);
    // Destroying the control after Finalise must not release the members a second time, so the
    // counts stay at 12.
    motion.reset();
    EXPECT_EQ(counts.unbinds.load(), 12);
    EXPECT_EQ(counts.destroyed.load(), 12);
}

TEST_P(MorphemeBindingTest, BoundMembersStepInListOrderBeforeTheNetwork) {
    MemberCounts counts;
    ASSERT_TRUE(motion->Initialise(new (world.heap()) CountingKind(world.heap(), &counts, 6)));
    EXPECT_EQ(counts.binds.load(), 6);
    RunMotionFrame(*motion, 0.1f);
    // The order must be the list's even with four workers, where bindings may finish in any order.
    EXPECT_EQ(counts.updates, (std::vector<zk_int32>{0, 1, 2, 3, 4, 5}));
    // Released here and not in TearDown, because the members write to the local counts.
    motion.reset();
    EXPECT_EQ(counts.destroyed.load(), 6);
    EXPECT_EQ(counts.unbinds.load(), 6);
}

INSTANTIATE_TEST_SUITE_P(Workers, MorphemeBindingTest, ::testing::Values(0, 4));

// An allocator over the default heap that refuses every block while refusing is set.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Only the two allocating calls are overridden, so blocks handed out earlier can still be
    // freed while new ones are refused.
    RefusingAllocator() : ZKForwardingAllocatorTo(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override {
        return refusing ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refusing ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
    bool refusing = false;
};

TEST_F(MorphemeCtrlTest, MembersTheArrayHasNoRoomForAreReleasedAtOnce) {
    RefusingAllocator refusing;
    MemberCounts counts;
    auto* kind = new (&refusing) CountingKind(&refusing, &counts, 5);
    // Refusal starts only at this hook, after the kind and its five members have been made on the
    // same allocator, so it is the member array that finds no memory.
    kind->beforeBinding = [&] { refusing.refusing = true; };
    kind->afterBinding = [&] { refusing.refusing = false; };
    EXPECT_FALSE(motion->Initialise(kind));
    EXPECT_EQ(counts.binds.load(), 0);
    EXPECT_EQ(counts.destroyed.load(), 5);
    // The kind is still read after the failed Initialise, so a failure must not destroy it at
    // once.
    EXPECT_EQ(kind->GetComponentCount(), 0u);
    // The kind's memory belongs to the local allocator, so the control has to go before this scope
    // ends. Members that never bound must not be unbound either.
    motion.reset();
    EXPECT_EQ(counts.destroyed.load(), 5);
    EXPECT_EQ(counts.unbinds.load(), 0);
}

TEST(MorphemeBindingWithoutTaskRoom, MembersBindOnTheCallingThreadWhenTheTemporaryHeapIsFull) {
    AppMemoryManager memory;
    ASSERT_TRUE(memory.CreateHeaps(AppHeapSizeRecord::Game()));
    {
        // This scope ends before the heaps are released, so everything built on them is gone by
        // then.
        TurningWorld world;
        CharacterResourceEntry entry;
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        // The members count into counts until the motion control goes: counts is made first.
        MemberCounts counts;
        MotionCharacter character(world.heap(), &entry);
        ChrMotionCtrl motion(&character);
        character.UseMotionCtrl(&motion);
        auto* kind = new (world.heap()) CountingKind(world.heap(), &counts, 4);
        // The temporary heap the binding tasks' list lives on is taken whole while they bind.
        ZKKR::ZKAllocator* temp = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
        ASSERT_NE(temp, nullptr);
        std::vector<void*> taken;
        kind->beforeBinding = [&] {
            // Starts at 256 MiB and halves down to 16 bytes, taking blocks of each size until one
            // is refused. The smaller sizes fill the gaps the larger ones leave, so not even a
            // 16-byte block remains.
            for (zk_size_t size = zk_size_t{1} << 28; size >= 16; size /= 2)
                while (void* block = temp->Allocate(size)) taken.push_back(block);
        };
        kind->afterBinding = [&] {
            for (void* block : taken) temp->Free(block);
        };
        EXPECT_TRUE(motion.Initialise(kind));
        // Proves that the hook ran and took memory; otherwise the successful binding would say
        // nothing about a full heap.
        EXPECT_FALSE(taken.empty());
        EXPECT_EQ(counts.binds.load(), 4);
        EXPECT_EQ(counts.boundToCharacter.load(), 4);
    }
    memory.ReleaseHeaps();
}

}  // namespace ChrMorphemeCtrlTest
