/*
 * Drives a MapObjDoorComponent against MapObjDoorServicesFake. Each test sets the fake's answer
 * fields, calls the door, then checks the return value and what the fake recorded. Most tests use
 * the fixture's bare door, which belongs to no map object; the reaction test places a second one
 * on a GimmickTestObject because the gimmick base needs a reaction row and a state-act graph.
 * Together the tests cover the state table, the navigation node bits, the side and facing test,
 * the lock conditions, and who may open, close or release the door.
 */
#include "Title/Source/Game/Map/Gimmick/MapObjDoorComponent.h"

#include <cmath>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "tests/Title/Game/Map/Gimmick/MapObjDoorServicesFake.h"

namespace {

// The member order matters: services is declared before door, so the fake is installed before the
// door is constructed and is uninstalled after the door is destroyed.
class DoorTest : public ::testing::Test {
protected:
    // Makes player both the local player and a lock owner, while other is neither. A check that
    // refuses one and accepts the other therefore shows which of these roles was asked for.
    void SetUp() override {
        services.localPlayer = &player;
        services.lockOwners = {&player};
        services.nodes = {11, 12, 13};
    }
    // Streams the door in: its nodes are collected and, in gimmick state 1, marked present.
    void StreamIn() { door.OnBackreadActivate(nullptr, 0, 1); }
    // Counts calls, not nodes: one write covering all three nodes counts once. The bits must match
    // exactly, so a call that combined two bits in one mask would be counted for neither.
    zk_int32 CountChanges(zk_uint32 bits, bool on) const {
        zk_int32 n = 0;
        for (const auto& change : services.nodeChanges)
            if (change.bits == bits && change.on == on) ++n;
        return n;
    }

    MapObjDoorServicesFake services;
    CharacterCtrl player{nullptr, 3, 1};
    CharacterCtrl other{nullptr, 3, 1};
    // Has no entity behind it. That works here because the fake ignores the MapEntity pointer it
    // is passed.
    MapObjDoorComponent door;
};

// Index 0 is the answer for state 10 and also for the unlisted states 0, 20, 73 and 255, so it
// does not by itself prove that the door is in state 10. States 21 and 50 share index 8.
TEST_F(DoorTest, TheDoorStateIndexFollowsTheStateTable) {
    const struct {
        zk_uint8 state;
        zk_int32 index;
    } cases[] = {{10, 0}, {30, 7}, {70, 4}, {72, 5}, {74, 6}, {80, 1}, {82, 2}, {84, 3}, {21, 8}, {50, 8},
                 {0, 0},  {20, 0}, {73, 0}, {255, 0}};
    for (const auto& c : cases) {
        services.state = c.state;
        EXPECT_EQ(door.GetDoorStateIndex(), c.index) << int(c.state);
    }
    EXPECT_FALSE(door.IsInstanceKind3());
    EXPECT_TRUE(MapObjDoorComponent(nullptr, 3).IsInstanceKind3());
    // Doors update in group 10 while streamed in, and leave it when streamed out.
    EXPECT_EQ(door.GetActiveTaskSlot(), 10);
    EXPECT_FALSE(door.IsKeptWhenStreamedOut());
}

TEST_F(DoorTest, NodeBitsMirrorTheStateOnceEachAndTheBrokenDoorLeavesTheGraph) {
    // Nothing is written before the nodes are collected.
    services.state = 10;
    door.UpdateDoor();
    EXPECT_TRUE(services.nodeChanges.empty());

    StreamIn();
    // Comparing the whole vector checks two things: the filter is 16, and the stream-in ran one
    // query.
    ASSERT_EQ(services.collectFilters, std::vector<zk_int32>{16});
    EXPECT_EQ(door.GetNaviNodes().size(), 3u);
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodePresent, true), 1);

    // Closed and unlocked: the closed bit once, however many frames.
    door.UpdateDoor();
    door.UpdateDoor();
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodeClosed, true), 1);
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodeLocked, true), 0);

    // Locked: the locked bit joins it.
    MapObjDoorComponent::LockRecord lock;
    // Flag 500 is not in services.flags, which is what makes the door locked here.
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);
    door.UpdateDoor();
    door.UpdateDoor();
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodeLocked, true), 1);
    EXPECT_EQ(door.GetDoorFlags() & (MapObjDoorComponent::kClosedApplied | MapObjDoorComponent::kLockedApplied),
              MapObjDoorComponent::kClosedApplied | MapObjDoorComponent::kLockedApplied);

    // Open: both bits go, and a door with a lock flag sets its state-act user flag.
    services.state = 30;
    door.UpdateDoor();
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodeClosed, false), 1);
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodeLocked, false), 1);
    // The whole-vector comparison also shows that the four updates made in state 10 wrote no user
    // flag.
    EXPECT_EQ(services.userFlags, std::vector<bool>{true});

    // Broken (gimmick state 2): the presence bit is cleared once.
    services.state = 10;
    // Closes the door again so that both applied flags are set once more; otherwise finding them
    // cleared after the break would prove nothing.
    door.UpdateDoor();
    services.gimmickState = 2;
    door.UpdateDoor();
    door.UpdateDoor();
    EXPECT_EQ(CountChanges(MapObjDoorComponent::kNodePresent, false), 1);
    EXPECT_EQ(door.GetDoorFlags() & (MapObjDoorComponent::kClosedApplied | MapObjDoorComponent::kLockedApplied), 0);
    EXPECT_NE(door.GetDoorFlags() & MapObjDoorComponent::kDoorBitRemoved, 0);
}

// The fake logs the filter before it reports failure, so collectFilters holds one entry after the
// failed query. It is still at one after the refresh, which shows that a streaming value of 0 did
// not query again.
TEST_F(DoorTest, AFailedNodeQueryIsTriedAgainAtTheNextStreamIn) {
    services.collectRuns = false;
    StreamIn();
    EXPECT_EQ(door.GetDoorFlags() & MapObjDoorComponent::kNodesCollected, 0);
    services.collectRuns = true;
    door.OnBackreadActivate(nullptr, 0, 0);
    EXPECT_EQ(services.collectFilters.size(), 1u) << "a level refresh does not collect";
    StreamIn();
    EXPECT_NE(door.GetDoorFlags() & MapObjDoorComponent::kNodesCollected, 0);
}

// The door's side polygon 190 faces +z from the origin: a character on the +z side moving and
// facing towards -z works it.
TEST_F(DoorTest, CanReactJudgesTheFacingLimitAndTheSideByPolygon190) {
    // With the identity matrix, the polygon sits at the origin and its side axis is +z.
    services.targetPoints[MapObjDoorComponent::kSideDummyPoly] = Matrix44::Identity();
    const zk_float32 d40 = 40.0f * 0.017453292f;
    const zk_float32 d50 = 50.0f * 0.017453292f;
    // The facing limit is measured between facing and direction, not between facing and the door:
    // in the last row both point along +x, 90 degrees from the door, and it passes. At 40 degrees
    // the cosine is 0.766, above cos 45 = 0.707, so it passes; at 50 degrees it is 0.643 and
    // fails. A direction exactly across the side axis still counts as acceptable, while one
    // pointing along +z is refused.
    const struct {
        Vector4 position, facing, direction;
        bool accepted;
        const char* what;
    } cases[] = {
        {{0, 0, 2, 1}, {0, 0, -1, 0}, {0, 0, -1, 0}, true, "straight at the door"},
        {{0, 0, 2, 1}, {std::sin(d40), 0, -std::cos(d40), 0}, {0, 0, -1, 0}, true, "40 degrees off"},
        {{0, 0, 2, 1}, {std::sin(d50), 0, -std::cos(d50), 0}, {0, 0, -1, 0}, false, "50 degrees off"},
        {{0, 0, 2, 1}, {0, -5, -1, 0}, {0, 0.9f, -0.1f, 0}, true, "pitch is projected away"},
        {{0, 0, 2, 1}, {0, 0, 1, 0}, {0, 0, 1, 0}, false, "moving along the side axis"},
        {{0, 0, -2, 1}, {0, 0, -1, 0}, {0, 0, -1, 0}, false, "on the wrong side"},
        {{0, 0, 2, 1}, {1, 0, 0, 0}, {1, 0, 0, 0}, true, "exactly across the axis"},
    };
    for (const auto& c : cases) EXPECT_EQ(door.CanReact(c.position, c.facing, c.direction), c.accepted) << c.what;
    // The limit is tunable for every door.
    MapObjDoorComponent::FacingLimitDegrees() = 60.0f;
    EXPECT_TRUE(door.CanReact(cases[2].position, cases[2].facing, cases[2].direction));
    MapObjDoorComponent::FacingLimitDegrees() = 45.0f;
}

TEST_F(DoorTest, ReactionsAreTakenOnlyInState74) {
    GimmickTestObject object;
    // Allocated on the heap because the test object's entity takes the component over; the
    // fixture's door could not be handed to it.
    auto* placed = new (ZKKR::GetDefaultHeap()) MapObjDoorComponent();
    ASSERT_TRUE(object.SetUp(placed));
    // This call is needed for more than its check: a gimmick refuses reactions until its graph's
    // animation has been read once.
    ASSERT_EQ(placed->GetStateActAnimation(), 3) << "the graph has had its first animation";
    services.targetPoints[MapObjDoorComponent::kSideDummyPoly] = Matrix44::Identity();
    const Vector4 position{0, 0, 2, 1};
    const Vector4 facing{0, 0, -1, 0};
    services.state = 74;
    EXPECT_TRUE(placed->OnReaction(position, facing, facing));
    EXPECT_FALSE(placed->OnReaction(position, {0, 0, 1, 0}, {0, 0, 1, 0})) << "the side test still applies";
    services.state = 72;
    EXPECT_FALSE(placed->OnReaction(position, facing, facing));
    // An unplaced door has no reaction row: the gimmick's own test refuses.
    services.state = 74;
    EXPECT_FALSE(door.OnReaction(position, facing, facing));
}

// An empty condition list means locked, not open: with no item and no location to satisfy, the
// flag is the one way in.
TEST_F(DoorTest, ALockWithoutConditionsRefusesEveryOpeningUntilItsFlagIsSetElsewhere) {
    MapObjDoorComponent::LockRecord lock;
    lock.lockedMessageId = 7001;
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);
    EXPECT_TRUE(door.IsLocked());
    EXPECT_FALSE(door.CanOpen(&player));
    EXPECT_FALSE(door.CanOpen(&other));
    // Only the local player is shown the locked message; nothing sets the flag.
    ASSERT_EQ(services.windows.size(), 1u);
    EXPECT_EQ(services.windows[0].messageId, 7001);
    EXPECT_EQ(services.windows[0].kind, 6);
    EXPECT_TRUE(services.flagWrites.empty());

    // Put straight into the set, past SetEventFlag, so flagWrites stays a record of the door's own
    // writes.
    services.flags.insert(500);
    EXPECT_FALSE(door.IsLocked());
    EXPECT_TRUE(door.CanOpen(&other));
}

// The fake's item list is not tied to an actor, so once 2011 is in it every character holds it.
// The refusal of other therefore comes from lock ownership alone.
TEST_F(DoorTest, AnItemLockOpensForTheOwnerHoldingTheItemAndNeverWithoutAnInventory) {
    MapObjDoorComponent::LockRecord lock;
    lock.requiredItem1 = 2011;
    lock.unlockMessageId = 7100;
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);

    // No item held, a holder who is not the owner, and no inventory at all: refused.
    EXPECT_FALSE(door.CanOpen(&player));
    // The pair is item id and category; the door has to ask for category 3 to find it.
    services.items.insert({2011, 3});
    EXPECT_FALSE(door.CanOpen(&other));
    services.inventory = false;
    EXPECT_FALSE(door.TryUnlock(&player));
    EXPECT_TRUE(services.flagWrites.empty());
    EXPECT_TRUE(door.IsLocked());

    services.inventory = true;
    EXPECT_TRUE(door.CanOpen(&player));
    EXPECT_EQ(services.flagWrites, (std::vector<std::pair<zk_int32, bool>>{{500, true}}));
    // One window in total also shows that the refusals above, with no locked message in the
    // record, opened none.
    ASSERT_EQ(services.windows.size(), 1u);
    EXPECT_EQ(services.windows[0].messageId, 7100);
    EXPECT_EQ(services.windows[0].option, 2);
    EXPECT_EQ(services.windows[0].itemId, 2011);
    EXPECT_FLOAT_EQ(services.windows[0].values[0], 3.0f);
    EXPECT_FALSE(door.IsLocked());
}

TEST_F(DoorTest, TheLocationConditionNeedsTheActorInsideAndPassesForAnUnknownLocation) {
    MapObjDoorComponent::LockRecord lock;
    lock.locationId = 40;
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);
    // Makes location 40 known with other inside, so the fake answers 1 for other and 0 for player.
    // Since other is no lock owner, its success shows that a location condition does not ask for
    // ownership.
    services.locations[40] = {&other};
    EXPECT_FALSE(door.TryUnlock(&player));
    EXPECT_TRUE(door.TryUnlock(&other));
    // Unlocking without an event manager always succeeds; so does a location the map lacks.
    services.flags.clear();
    services.locations.clear();
    EXPECT_TRUE(door.TryUnlock(&player));
    services.eventManager = false;
    services.flags.clear();
    EXPECT_TRUE(door.TryUnlock(&player));
}

TEST_F(DoorTest, TheEventActionsTestsAskTheDoorForCharactersOnly) {
    MapObjDoorComponent::LockRecord lock;
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);
    // Locked: the open test (0) refuses like CanOpen; a door with a lock flag is never closed (1).
    EXPECT_FALSE(MapObjGimmickAccepts(&door, 0, &other));
    EXPECT_FALSE(MapObjGimmickAccepts(&door, 1, &other));
    services.flags.insert(500);
    EXPECT_TRUE(MapObjGimmickAccepts(&door, 0, &other));
    // Test 2 has to agree with ReleaseOperation. The state is still 0, in which a release is
    // refused, so neither call changes the owner under the other.
    EXPECT_EQ(MapObjGimmickAccepts(&door, 2, &other), door.ReleaseOperation(&other));
    // Another entity than a character, and tests outside 0-2, are refused.
    GameEntity thing;
    EXPECT_FALSE(MapObjGimmickAccepts(&door, 0, &thing));
    EXPECT_FALSE(MapObjGimmickAccepts(&door, 3, &other));
}

// Closing looks at whether the record has a lock flag, not at whether the door is locked now.
// Opening looks at the current lock, so the last check passes although the door is in state 30.
TEST_F(DoorTest, ADoorWithALockFlagIsNeverClosedByHandEvenAfterUnlocking) {
    services.state = 30;
    EXPECT_TRUE(door.CanClose(&player)) << "no lock, no operator mode";
    MapObjDoorComponent::LockRecord lock;
    lock.lockFlagId = 500;
    door.SetLockRecord(lock);
    services.flags.insert(500);
    EXPECT_FALSE(door.IsLocked());
    EXPECT_FALSE(door.CanClose(&player));
    EXPECT_FALSE(door.CanClose(&other));
    EXPECT_TRUE(door.CanOpen(&player));
}

// The order of the calls carries the ownership: the successful CanOpen in state 10 acquires the
// door for player, which is why other is refused right after it and why player can release it at
// the end.
TEST_F(DoorTest, AnOperatedActorNeedsTheRestingStateAndTheOwnership) {
    services.operatorMode = {&player, &other};
    services.state = 30;
    EXPECT_FALSE(door.CanOpen(&player)) << "opening starts from 10";
    services.state = 10;
    EXPECT_TRUE(door.CanOpen(&player));
    EXPECT_FALSE(door.CanOpen(&other)) << "the player holds the door";
    services.gimmickState = 2;
    EXPECT_FALSE(door.CanOpen(&player));
    services.gimmickState = 1;
    // Player still owns the door in state 10 here, so the missing operator is the one thing left
    // to refuse it.
    services.withoutOperator.insert(&player);
    EXPECT_FALSE(door.CanOpen(&player));
    EXPECT_FALSE(door.CanOpen(nullptr));

    // Release only in 72 or 82, and only by the holder.
    EXPECT_FALSE(door.ReleaseOperation(&player));
    services.state = 72;
    EXPECT_FALSE(door.ReleaseOperation(&other));
    EXPECT_TRUE(door.ReleaseOperation(&player));
    EXPECT_EQ(services.owner, nullptr);
}

}  // namespace
