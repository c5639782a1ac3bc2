// The player's animation control over a network with every member's names and the player's 49
// state paths: its members made in the player's order and bound on no pool and on four task
// workers with the same result, a failing binding or a refused member, and the turn towards the
// dodge direction after the update.
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"

namespace PlayerMorphemeCtrlTest {

using namespace ChrMotionTestSupport;

// The player's state paths are added on top of every member's names because the node-state
// controller looks those paths up, while the members bind against the other names. The bundle is
// written under SubWorld::kDefinitionId, the id the fixture's world works with.
std::vector<uint8_t> PlayerNetwork() {
    ZKTest::ChrMotionNetworkNames names = MotionSubTestSupport::AllMemberNames();
    ZKTest::AddPlayerStatePaths(&names);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names));
}

// A player character on the world's network with a motion control of its own.
struct Player {
    // The entry is filled in before the character is made, because the character is built from the
    // entry's address. The motion control is then built on the character and handed back to it as
    // a plain pointer, so this struct keeps ownership of both.
    explicit Player(SubWorld& world) {
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        character = std::make_unique<MotionCharacter>(world.heap(), &entry);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
    }
    // The motion control holds the character it was built on, so it goes first, taking with it the
    // animation control a test gave it.
    ~Player() {
        motion.reset();
        character.reset();
    }
    // Declared ahead of the character so that it is built earlier and destroyed later than the
    // object that was given its address.
    CharacterResourceEntry entry;
    std::unique_ptr<MotionCharacter> character;
    std::unique_ptr<ChrMotionCtrl> motion;
};

// Holds one player on the shared world, with no worker pool until a test asks for one. The player
// is made when the fixture is constructed, before SetUp checks the definition, and tests may
// replace or reset it.
class PlayerMorphemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
    }
    void TearDown() override {
        player.reset();
        UseWorkers(0);
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
    }
    // Binding tasks run on that many workers from now on (0: no pool).
    void UseWorkers(zk_int32 count) {
        // The global pointer is cleared before the pool stops, so nothing can be given a pool that
        // is shutting down; the stop also comes before the new settings. If Configure fails, the
        // assertion leaves only this helper, with no pool registered.
        GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
        pool.Stop();
        if (count == 0) return;
        MtTaskWorkerSettings settings;
        settings.workerCount = count;
        settings.stackSize = 0x20000;
        ASSERT_TRUE(pool.Configure(settings));
        GameManagerImp::SetTaskWorkerPoolForTesting(&pool);
    }

    // The world is declared first because the player's initialiser uses it, and so that it is
    // destroyed last: the player's blocks go back to its heap.
    SubWorld world{PlayerNetwork()};
    MtTaskWorkerPool pool{ZKKR::GetDefaultHeap()};
    std::unique_ptr<Player> player = std::make_unique<Player>(world);
};

class PlayerMorphemeOnWorkers : public PlayerMorphemeTest, public ::testing::WithParamInterface<zk_int32> {
protected:
    // The pool is set up after the player is made but before a test calls Initialise, which is
    // when the members are bound.
    void SetUp() override {
        PlayerMorphemeTest::SetUp();
        UseWorkers(GetParam());
    }
};

TEST_P(PlayerMorphemeOnWorkers, MembersComeInThePlayersOrderAndTheNodeStatesAreThePlayers) {
    // The control is placed on the same heap it is given, since its motion control frees it there.
    // The plain pointer stays usable as long as the player's motion control does.
    auto* kind = new (world.heap()) PlayerMorphemeCtrl(world.heap());
    ASSERT_TRUE(player->motion->Initialise(kind));
    // The position in this list is the component index used below: 9 is the damage member, 14 the
    // item member and 15 the hit-back member.
    const std::type_info* const order[] = {
        &typeid(PlayerStartUpMotionCtrl),
        &typeid(ChrConditionMotionCtrl),   &typeid(ChrWalkMotionCtrl),
        &typeid(ChrAttackMotionCtrl),      &typeid(ChrJumpMotionCtrl),
        &typeid(ChrPartialIkMotionCtrl),   &typeid(ChrPassiveActionMotionCtrl),
        &typeid(ChrDodgeMotionCtrl),       &typeid(ChrLadderMotionCtrl),
        &typeid(ChrDamageMotionCtrl),      &typeid(ChrRopeMotionCtrl),
        &typeid(ChrGuardMotionCtrl),       &typeid(ChrGrabMotionCtrl),
        &typeid(ChrEventActionMotionCtrl), &typeid(ChrItemMotionCtrl),
        &typeid(ChrHitBackMotionCtrl),
    };
    // Fatal on a mismatch, so the loop below never asks for an index past the registered members.
    ASSERT_EQ(kind->GetComponentCount(), std::size(order));
    for (zk_uint32 i = 0; i < std::size(order); ++i) {
        ASSERT_NE(kind->GetComponent(i), nullptr);
        // typeid on the dereferenced pointer compares the exact dynamic type, so a class derived
        // from the expected one would fail here where a dynamic_cast would pass.
        EXPECT_EQ(typeid(*kind->GetComponent(i)), *order[i]) << i;
    }
    // The damage member must sit on a 16-byte boundary, whichever heap block it was given.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kind->GetComponent(9)) % 16, 0u);
    auto* nodes = dynamic_cast<PlayerMorphemeNodeCtrl*>(kind->GetNodeCtrl());
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->GetStateTable().GetCount(), PlayerMorphemeNodeCtrl::kPathCount);

    RunMotionFrame(*player->motion, 1.0f / 30.0f);
    auto* item = dynamic_cast<ChrItemMotionCtrl*>(kind->GetComponent(14));
    auto* hitBack = dynamic_cast<ChrHitBackMotionCtrl*>(kind->GetComponent(15));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(hitBack, nullptr);
    EXPECT_EQ(item->GetCharacter(), player->character.get());
    EXPECT_EQ(hitBack->GetCharacter(), player->character.get());
    // The network plays its first state, which no query names: every path the player writes
    // exists and is inactive.
    const zk_uint8* bytes = player->character->motionState.nodeStates;
    for (zk_int32 query = 0; query < ChrMotionStateRecord::kNodeStateCount; ++query) {
        // These six stay 0 because the player has no path for them, whereas a path that was found
        // but is inactive still reports kNodeStateResolved. Query 13 is therefore expected to be
        // resolved and query 14 to be 0.
        const bool unwritten =
            query == 14 || query == 29 || query == 34 || query == 39 || query == 40 || query == 43;
        EXPECT_EQ(bytes[query], unwritten ? 0 : kNodeStateResolved) << query;
    }
}

// The world's heap, refusing every block from the given one on (counted from 0; -1 never) and
// counting those it hands out and takes back.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingHeap(ZKKR::ZKAllocator* heap) : ZKForwardingAllocatorTo(heap) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // Only blocks really handed out raise the count, so once the limit is reached every later
        // request is refused as well. With refuseFrom at 2, blocks 0 and 1 are given and the third
        // request and all after it get null.
        if (refuseFrom >= 0 && handed >= refuseFrom) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) ++handed, ++live;
        return block;
    }
    // Plain requests go through the aligned path so that they are counted and refused by the same
    // rule.
    void* Allocate(zk_size_t size) override { return AllocateAligned(size, 16); }
    void Free(void* block) override {
        // A null free is passed on but not counted, matching the refused requests that never
        // raised the live count.
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    // The members' set-up allocates from the task workers too, so the counts are shared.
    std::atomic<zk_int32> refuseFrom{-1};
    // Tests set this back to 0 after placing the control itself, so block 0 is the first one
    // Initialise asks for.
    std::atomic<zk_int32> handed{0};
    // Not reset along with the handed count, so it still includes the control's own block until
    // that is freed.
    std::atomic<zk_int32> live{0};
};

// A member whose tables cannot be bound fails the control with every member registered, and each
// goes back to the heap once.
TEST_P(PlayerMorphemeOnWorkers, AFailingBindingFailsTheControlAndEveryMemberStaysToGoOnce) {
    // A first run without refusals learns how many blocks a full Initialise takes; the loop then
    // refuses from each of those positions in turn.
    RefusingHeap counting(world.heap());
    auto* first = new (&counting) PlayerMorphemeCtrl(&counting);
    counting.handed = 0;
    ASSERT_TRUE(player->motion->Initialise(first));
    const zk_int32 all = counting.handed.load();
    // Destroys the first control while its counting heap is still in scope, and gives the loop a
    // player with no control yet.
    player = std::make_unique<Player>(world);
    bool failedABinding = false;
    for (zk_int32 refused = 0; refused < all; ++refused) {
        SCOPED_TRACE(refused);
        RefusingHeap heap(world.heap());
        auto* kind = new (&heap) PlayerMorphemeCtrl(&heap);
        heap.handed = 0;
        heap.refuseFrom = refused;
        const bool initialised = player->motion->Initialise(kind);
        // Read before the player is replaced, since that frees the control.
        const zk_uint32 count = kind->GetComponentCount();
        EXPECT_TRUE(count == 0 || count == PlayerMorphemeCtrl::kMemberCount) << count;
        // Every member registered and yet a failure means that the refusal struck during binding,
        // not while the members were being made.
        if (count == PlayerMorphemeCtrl::kMemberCount && !initialised) failedABinding = true;
        // The old player must go inside this iteration: its control and members free themselves to
        // the local heap, which ends with the loop body. It also has to be gone before the live
        // count is read.
        player = std::make_unique<Player>(world);
        // One block may remain counted, because the network's event-track handler goes back
        // directly to the heap beneath this one. More than one would mean that a control or member
        // block was kept.
        EXPECT_LE(heap.live.load(), 1);
    }
    // Without this, the loop could pass although no refusal ever reached the binding step.
    EXPECT_TRUE(failedABinding);
}

// Each test of the suite runs twice, once with no pool and once with four workers.
INSTANTIATE_TEST_SUITE_P(Workers, PlayerMorphemeOnWorkers, ::testing::Values(0, 4));

// The first control is bound before the pool exists and the second after, on the same world and
// heap. Both frames run with the pool in place, so binding is the only step that differs between
// the two.
TEST_F(PlayerMorphemeTest, TheNetworkComesOutTheSameWhateverTheWorkerCount) {
    auto* serial = new (world.heap()) PlayerMorphemeCtrl(world.heap());
    ASSERT_TRUE(player->motion->Initialise(serial));
    UseWorkers(4);
    Player parallel(world);
    ASSERT_TRUE(parallel.motion->Initialise(new (world.heap()) PlayerMorphemeCtrl(world.heap())));
    // Both characters get the same dodge and action input, so any difference found below comes
    // from the binding.
    for (Player* p : {player.get(), &parallel}) {
        p->character->status.dodgeKind = 1;
        p->character->status.actionKind = 3;
        p->character->status.dodgeVector = {1.0f, 0.0f, 0.0f, 0.0f};
        RunMotionFrame(*p->motion, 1.0f / 30.0f);
    }
    const MR::Network& a = *player->motion->GetMotionCtrl()->GetNetwork();
    const MR::Network& b = *parallel.motion->GetMotionCtrl()->GetNetwork();
    const MR::NetworkDef* def = player->motion->GetMotionCtrl()->GetNetworkDef();
    // Both networks come from the same bundle, so a node id names the same node in each. The
    // values are compared exactly, with no tolerance, because the same input must give identical
    // results.
    for (MR::NodeID node = 0; node < def->getNumNodeDefs(); ++node) {
        SCOPED_TRACE(def->getNodeNameFromNodeID(node));
        EXPECT_EQ(MR::testing::GetFloatParameter(a, node), MR::testing::GetFloatParameter(b, node));
        EXPECT_EQ(MR::testing::GetIntParameter(a, node), MR::testing::GetIntParameter(b, node));
        const NMP::Vector3 va = MR::testing::GetVectorParameter(a, node);
        const NMP::Vector3 vb = MR::testing::GetVectorParameter(b, node);
        EXPECT_TRUE(va.x == vb.x && va.y == vb.y && va.z == vb.z);
    }
    EXPECT_EQ(MR::testing::GetActiveNodes(a), MR::testing::GetActiveNodes(b));
    EXPECT_TRUE(std::equal(std::begin(player->character->motionState.nodeStates),
                           std::end(player->character->motionState.nodeStates),
                           std::begin(parallel.character->motionState.nodeStates)));
}

// Forwards to a heap and refuses the damage member's block.
class RefusingDamageAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit RefusingDamageAllocator(ZKKR::ZKAllocator* target) : ZKForwardingAllocatorTo(target) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // The block is recognised by its size alone, so the members ahead of the damage member in
        // the order are still given theirs.
        if (size == sizeof(ChrDamageMotionCtrl)) return nullptr;
        return ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }
};

TEST_F(PlayerMorphemeTest, AMemberThatCannotBeMadeFailsTheControlWithNoneRegisteredAndNothingKept) {
    // What the heap holds without a player (some blocks go back to the heap directly).
    player.reset();
    const zk_uint32 before = world.heap()->GetAllocatedBlockCount();
    player = std::make_unique<Player>(world);
    RefusingDamageAllocator refusing(world.heap());
    auto* kind = new (&refusing) PlayerMorphemeCtrl(&refusing);
    EXPECT_FALSE(player->motion->Initialise(kind));
    // Checked before the reset below, which frees the control. The block count afterwards shows
    // that members already made were given back too.
    EXPECT_EQ(kind->GetComponentCount(), 0u);
    player.reset();
    EXPECT_EQ(world.heap()->GetAllocatedBlockCount(), before);
}

TEST_F(PlayerMorphemeTest, PostUpdateFacesTheDodgeDirectionOnlyWhileTheDodgeStateAsksAndTheRollTurns) {
    auto* kind = new (world.heap()) PlayerMorphemeCtrl(world.heap());
    ASSERT_TRUE(player->motion->Initialise(kind));
    struct Case {
        const char* what;
        zk_uint8 dodgeState;
        zk_uint8 rollKind;
        Vector4 direction;
        zk_int32 pendingPriority;
        bool taken;
    };
    // Found, active and flagged together are what make the dodge state ask for a turn. The bare
    // numbers in the cases are the same bits: 1 for found, 2 for active and 4 for the flag.
    const zk_uint8 asks = kNodeStateResolved | kNodeStateActive | kNodeStateFlag;
    const Case cases[] = {
        {"active with its flag, roll kind 1", asks, 1, {1.0f, 0.0f, 0.0f, 0.0f}, 0, true},
        {"roll kind 2, in a transition",
         asks | kNodeStateInTransition,
         2,
         {-1.0f, 0.0f, -1.0f, 0.0f},
         0,
         true},
        {"roll kind 3 never turns", asks, 3, {1.0f, 0.0f, 0.0f, 0.0f}, 0, false},
        {"active without its flag", 1 | 2, 1, {1.0f, 0.0f, 0.0f, 0.0f}, 0, false},
        {"the flag without activity", 1 | 4, 1, {1.0f, 0.0f, 0.0f, 0.0f}, 0, false},
        {"a higher pending request stays", asks, 1, {1.0f, 0.0f, 0.0f, 0.0f}, 1, false},
        {"no horizontal direction", asks, 1, {0.0f, 1.0f, 0.0f, 0.0f}, 0, false},
    };
    ChrStatusRecord& status = player->character->status;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The byte is written directly and PostUpdate called on its own, so no frame runs in
        // between to refresh it.
        player->character->motionState.nodeStates[kNodeSlotDodge] = c.dodgeState;
        status.dodgeKind = c.rollKind;
        status.dodgeVector = c.direction;
        // The dodge's request has priority 0: it is taken over a pending 0 but gives way to a
        // pending 1.
        status.orientationPriority = c.pendingPriority;
        // The identity rotation and a cleared flag stop a turn taken in one case from showing up
        // in the next, and let the refused cases check that w is still 1.
        status.forcedOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
        status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, false);
        kind->PostUpdate();
        ASSERT_EQ(status.GetStatusFlag(ChrStatusFlag::ForcedOrientation), c.taken);
        if (!c.taken) {
            EXPECT_EQ(status.forcedOrientation.w, 1.0f);
            continue;
        }
        EXPECT_EQ(status.orientationPriority, 0);
        // The facing the request gives is the dodge direction along the ground.
        Matrix44 rows;
        Quaternion::SetRotationRows(status.forcedOrientation, &rows);
        // Only taken cases get here, so the horizontal length is not zero. For the direction (-1,
        // 0, -1) it is about 1.414, and the facing row is expected to be about (-0.707, 0,
        // -0.707).
        const zk_float32 length = std::sqrt(c.direction.x * c.direction.x + c.direction.z * c.direction.z);
        EXPECT_NEAR(rows.row[2].x, c.direction.x / length, 1e-5f);
        EXPECT_NEAR(rows.row[2].y, 0.0f, 1e-5f);
        EXPECT_NEAR(rows.row[2].z, c.direction.z / length, 1e-5f);
    }
}

}  // namespace PlayerMorphemeCtrlTest
