// The enemy's animation control over a network with every member's names: its members made in
// the enemy's order (no start-up, rope or item-use member), the node-state controller it makes, a
// refused member that leaves nothing registered and nothing behind, and a failing binding; the
// boss's members in the boss's order, and both controls over a network without any attack name.
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/BossMorphemeCtrl.h"
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace EnemyMorphemeCtrlTest {

using namespace ChrMotionTestSupport;

std::vector<uint8_t> EnemyNetwork() {
    ZKTest::ChrMotionNetworkNames names = MotionSubTestSupport::AllMemberNames();
    MotionSubTestSupport::AddEnemyMemberNames(&names);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names));
}

// Every member's names but the attack members' own.
std::vector<uint8_t> NetworkWithoutAttackNames() {
    std::vector<std::string> attack;
    for (const char* name : EnemyAttackMotionCtrl::kParamNames) attack.push_back(name);
    for (const char* name : EnemyAttackMotionCtrl::kRequestNames) attack.push_back(name);
    for (const char* name : ChrAttackMotionCtrl::kParamNames) attack.push_back(name);
    for (const char* name : ChrAttackMotionCtrl::kRequestNames) attack.push_back(name);
    MotionSubTestSupport::NetworkOptions options;
    options.omit = attack;
    ZKTest::ChrMotionNetworkNames names = MotionSubTestSupport::AllMemberNames(options);
    MotionSubTestSupport::AddEnemyMemberNames(&names, attack);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names));
}

// The world's heap, refusing every block from the given one on (counted from 0; -1 never) and
// counting those it hands out and takes back.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        if (refuseFrom >= 0 && handed >= refuseFrom) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) ++handed, ++live;
        return block;
    }
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
    void Free(void* block) override {
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    zk_int32 refuseFrom = -1;
    zk_int32 handed = 0;
    zk_int32 live = 0;
};

class MorphemeKindTest : public ::testing::Test {
protected:
    explicit MorphemeKindTest(const std::vector<uint8_t>& bundle) : world(bundle) {}
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        character = std::make_unique<MotionCharacter>(world.heap(), &entry);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
    }
    void TearDown() override {
        motion.reset();
        character.reset();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
    }

    SubWorld world;
    CharacterResourceEntry entry;
    std::unique_ptr<MotionCharacter> character;
    std::unique_ptr<ChrMotionCtrl> motion;
};

class EnemyMorphemeTest : public MorphemeKindTest {
protected:
    EnemyMorphemeTest() : MorphemeKindTest(EnemyNetwork()) {}
};

class NoAttackNamesMorphemeTest : public MorphemeKindTest {
protected:
    NoAttackNamesMorphemeTest() : MorphemeKindTest(NetworkWithoutAttackNames()) {}
};

TEST_F(EnemyMorphemeTest, MembersComeInTheEnemysOrderWithTheEnemyNodeStates) {
    auto* kind = new (world.heap()) EnemyMorphemeCtrl(world.heap());
    ASSERT_TRUE(motion->Initialise(kind));
    const std::type_info* const order[] = {
        &typeid(ChrConditionMotionCtrl),     &typeid(EnemyWalkMotionCtrl),      &typeid(EnemyAttackMotionCtrl),
        &typeid(EnemyJumpMotionCtrl),        &typeid(EnemyPartialIkMotionCtrl), &typeid(ChrPassiveActionMotionCtrl),
        &typeid(ChrDodgeMotionCtrl),         &typeid(ChrLadderMotionCtrl),      &typeid(ChrDamageMotionCtrl),
        &typeid(ChrGuardMotionCtrl),         &typeid(ChrGrabMotionCtrl),        &typeid(ChrEventActionMotionCtrl),
        &typeid(ChrHitBackMotionCtrl),
    };
    static_assert(std::size(order) == EnemyMorphemeCtrl::kMemberCount);
    ASSERT_EQ(kind->GetComponentCount(), std::size(order));
    for (zk_uint32 i = 0; i < std::size(order); ++i) {
        ASSERT_NE(kind->GetComponent(i), nullptr);
        EXPECT_EQ(typeid(*kind->GetComponent(i)), *order[i]) << i;
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kind->GetComponent(8)) % 16, 0u) << "the damage member";
    EXPECT_NE(dynamic_cast<EnemyMorphemeNodeCtrl*>(kind->GetNodeCtrl()), nullptr);
    RunMotionFrame(*motion, 1.0f / 30.0f);
    auto* hitBack = dynamic_cast<ChrHitBackMotionCtrl*>(kind->GetComponent(12));
    ASSERT_NE(hitBack, nullptr);
    EXPECT_EQ(hitBack->GetCharacter(), character.get());
}

// Whichever block is refused, the control has either no member registered (refused while making
// them, and it fails) or all of them (refused later), and everything goes back to the heap.
TEST_F(EnemyMorphemeTest, ARefusedBlockAnywhereLeavesNothingBehind) {
    // The node-state controller, its state table, then the event-track handler.
    constexpr zk_int32 kHandlerBlock = 2;
    // The control lives on its own heap too, which its motion control frees it to.
    RefusingHeap counting(world.heap());
    auto* first = new (&counting) EnemyMorphemeCtrl(&counting);
    counting.handed = 0;
    ASSERT_TRUE(motion->Initialise(first));
    const zk_int32 all = counting.handed;
    ASSERT_GT(all, static_cast<zk_int32>(EnemyMorphemeCtrl::kMemberCount));
    bool refusedAMember = false;
    // A member whose tables cannot be bound fails the control with every member registered.
    bool failedABinding = false;
    for (zk_int32 refused = 0; refused < all; ++refused) {
        SCOPED_TRACE(refused);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
        RefusingHeap heap(world.heap());
        auto* kind = new (&heap) EnemyMorphemeCtrl(&heap);
        heap.handed = 0;
        heap.refuseFrom = refused;
        const bool initialised = motion->Initialise(kind);
        const zk_uint32 count = kind->GetComponentCount();
        EXPECT_TRUE(count == 0 || count == EnemyMorphemeCtrl::kMemberCount) << count;
        if (count == 0) EXPECT_FALSE(initialised);
        // Past the base's own blocks, a refusal with nothing registered is a member's.
        if (count == 0 && refused > kHandlerBlock) refusedAMember = true;
        if (count == EnemyMorphemeCtrl::kMemberCount && !initialised) failedABinding = true;
        motion.reset();
        // The base's third block, the network's event-track handler, goes back by its address to
        // the heap beneath this one, unseen here.
        EXPECT_EQ(heap.live, refused > kHandlerBlock ? 1 : 0);
    }
    EXPECT_TRUE(refusedAMember);
    EXPECT_TRUE(failedABinding);
    EXPECT_EQ(counting.live, 1);
}

TEST_F(EnemyMorphemeTest, BossMembersComeInTheBossOrderWithTheBossDamageMember) {
    auto* kind = new (world.heap()) BossMorphemeCtrl(world.heap());
    ASSERT_TRUE(motion->Initialise(kind));
    const std::type_info* const order[] = {
        &typeid(EnemyWalkMotionCtrl),   &typeid(EnemyPartialIkMotionCtrl), &typeid(ChrPassiveActionMotionCtrl),
        &typeid(EnemyJumpMotionCtrl),   &typeid(ChrDodgeMotionCtrl),       &typeid(EnemyAttackMotionCtrl),
        &typeid(BossDamageMotionCtrl),  &typeid(ChrConditionMotionCtrl),   &typeid(ChrGrabMotionCtrl),
    };
    static_assert(std::size(order) == BossMorphemeCtrl::kMemberCount);
    ASSERT_EQ(kind->GetComponentCount(), std::size(order));
    for (zk_uint32 i = 0; i < std::size(order); ++i) {
        ASSERT_NE(kind->GetComponent(i), nullptr);
        EXPECT_EQ(typeid(*kind->GetComponent(i)), *order[i]) << i;
    }
    EXPECT_NE(dynamic_cast<EnemyMorphemeNodeCtrl*>(kind->GetNodeCtrl()), nullptr);
    RunMotionFrame(*motion, 1.0f / 30.0f);
}

// Names the network lacks leave the members' entries unbound; every member still binds.
TEST_F(NoAttackNamesMorphemeTest, BothKindsBindOverANetworkWithoutAnyAttackName) {
    auto* boss = new (world.heap()) BossMorphemeCtrl(world.heap());
    ASSERT_TRUE(motion->Initialise(boss));
    EXPECT_EQ(boss->GetComponentCount(), BossMorphemeCtrl::kMemberCount);
    RunMotionFrame(*motion, 1.0f / 30.0f);
    motion = std::make_unique<ChrMotionCtrl>(character.get());
    character->UseMotionCtrl(motion.get());
    auto* enemy = new (world.heap()) EnemyMorphemeCtrl(world.heap());
    ASSERT_TRUE(motion->Initialise(enemy));
    EXPECT_EQ(enemy->GetComponentCount(), EnemyMorphemeCtrl::kMemberCount);
    RunMotionFrame(*motion, 1.0f / 30.0f);
}

}  // namespace EnemyMorphemeCtrlTest
