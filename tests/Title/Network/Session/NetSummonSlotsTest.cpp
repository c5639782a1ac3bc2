// The summon slots: the set the place selects, the counts a reservation moves in each of a set's
// tables, the type rules, the member slots a set switch keeps or drops, the local reservation, and
// the area manager that applies a watcher's set change one update later.
#include "Title/Source/Network/Session/NetSummonSlots.h"

#include <gtest/gtest.h>

#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetSummonSlotsTest {

using NetSummonSlots::SelectSet;

// The rows are tried in order and the first match wins. The cases reach each set from 0 to 14, and
// set 14 is also the answer when no row matches, as for key 6.
TEST(NetSummonSlotSelection, TheFirstMatchingRowGivesTheSet) {
    constexpr zk_int32 kSetEvent = NetSummonSlots::kSlotSetEventId;
    struct Case {
        zk_uint32 key;
        zk_int32 affiliation;
        bool hasEvent;
        zk_int32 eventId;
        bool session;
        zk_int32 set;
    };
    // An example of the order: key 1 with affiliation 9 gives set 0 even during the slot set
    // event, while key 0 with affiliation 8 gives set 7 with that event and set 12 without one.
    const Case cases[] = {
        {1, 9, false, 0, false, 0},       {1, 9, true, kSetEvent, false, 0},  // rows before the event rows win
        {1, 3, false, 0, false, 1},       {2, 8, false, 0, false, 2},        {2, 0, false, 0, false, 3},
        {3, 5, false, 0, false, 4},       {3, 0, false, 0, true, 5},         {3, 0, false, 0, false, 6},
        {0, 8, true, kSetEvent, false, 7}, {4, 1, true, kSetEvent, false, 8},  {4, 8, false, 0, false, 12},
        {4, 4, false, 0, false, 13},      {4, 0, false, 0, false, 14},       {5, 2, false, 0, false, 9},
        {5, 3, true, 77, false, 10},      {5, 0, false, 0, false, 11},       {0, 8, false, 0, false, 12},
        {0, 4, false, 0, false, 13},      {0, 0, true, 77, false, 14},
        // Key 4 takes its rows only without an event; another event matches nothing.
        {4, 8, true, 77, false, 14},      {6, 0, false, 0, false, 14},       {0xFFFFFFFFu, 8, false, 0, false, 14},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectSet(c.key, c.affiliation, c.hasEvent, c.eventId, c.session), c.set)
            << "key " << c.key << " affiliation " << c.affiliation << " event " << c.hasEvent << "/" << c.eventId
            << " session " << c.session;
}

// One reservation of type 13 fills all three member slots under a single key, but it adds 3 units
// to the table, not 3 for each slot.
TEST(NetSummonSlotCtrl, ATripleKindTypeTakesThreeMemberSlotsAndThreeUnitsOnce) {
    NetSummonSlotCtrl slots;  // set 14: 3×{10} is its fifth definition
    ASSERT_EQ(NetSummonSlots::NeedOf(13), 3);
    EXPECT_TRUE(slots.CanReserve(13));
    ASSERT_TRUE(slots.Reserve(13, 40, 0));
    EXPECT_EQ(slots.CountFreeMembers(), 0);
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(slots.GetMemberSlot(i).state, SummonMemberSlot::kReserved);
        EXPECT_EQ(slots.GetMemberSlot(i).keyA, 40u);
        EXPECT_EQ(slots.GetMemberSlot(i).multiplayType, 13);
    }
    EXPECT_EQ(slots.GetTable(0).entries[4].reserved, 3u);
    EXPECT_FALSE(slots.CanReserve(13));
    EXPECT_FALSE(slots.Reserve(13, 41, 0));
    // Type 1 is of another kind, so what stops it is the lack of a member slot and not the table
    // entry that type 13 filled.
    EXPECT_FALSE(slots.Reserve(1, 42, 0)) << "no member slot is free for another kind either";
    EXPECT_EQ(slots.GetTable(0).entries[4].reserved, 3u);

    // Confirming moves the units from reserved to taken in one call for all the slots that share
    // the key, so the sum of both stays at 3.
    ASSERT_TRUE(slots.Confirm(13, 40, 0));
    EXPECT_EQ(slots.GetTable(0).entries[4].reserved, 0u);
    EXPECT_EQ(slots.GetTable(0).entries[4].taken, 3u);
    EXPECT_EQ(slots.GetMemberSlot(2).state, SummonMemberSlot::kTaken);
    slots.Release(13, 40, 0);
    EXPECT_EQ(slots.GetTable(0).entries[4].taken, 0u);
    EXPECT_EQ(slots.CountFreeMembers(), 3);
    // A freed slot goes back to key 0xFFFFFFFF and type 0, so it cannot be mistaken for one held
    // under key 0.
    EXPECT_TRUE(slots.GetMemberSlot(0).keyB == 0xFFFFFFFFu && slots.GetMemberSlot(0).multiplayType == 0);
}

// A reservation needs room in every table that counts its kind, and it raises the count in each of
// them. The notes below number tables from 1, while GetTable starts at 0.
TEST(NetSummonSlotCtrl, TheLaterTablesLimitWhatTheFirstAllows) {
    NetSummonSlotCtrl slots;
    slots.SetSlotSet(2);
    // Type 6 (kind 7) counts in table 1's 1×{7} and table 2's 1×{4,7}.
    ASSERT_TRUE(slots.CanReserve(6));
    ASSERT_TRUE(slots.Reserve(6, 9, 0));
    EXPECT_EQ(slots.GetTable(0).entries[2].reserved, 1u);
    EXPECT_EQ(slots.GetTable(1).entries[0].reserved, 1u);
    EXPECT_EQ(slots.GetTable(2).entries[0].reserved, 0u) << "table 3 does not count kind 7";
    // Type 8 (kind 4): table 1's 1×{4} is free but table 2 is full.
    EXPECT_FALSE(slots.HasRoom(6));
    EXPECT_FALSE(slots.CanReserve(8));
    // Releasing has to undo the count in the second table too, or type 8 would stay blocked by a
    // reservation that no longer exists.
    slots.Release(6, 9, 0);
    EXPECT_EQ(slots.GetTable(1).entries[0].reserved, 0u);
    EXPECT_TRUE(slots.CanReserve(8));
}

// Besides room in the tables, some types depend on which others are in use. Types 8 and 10 are of
// kind 4, and types 7 and 9 of kind 3.
TEST(NetSummonSlotCtrl, TypeFiveNeedsKindFourInUseAndNoKindThree) {
    NetSummonSlotCtrl slots;
    slots.SetSlotSet(13);
    EXPECT_FALSE(slots.CanReserve(5)) << "no type 8 or 10 slot yet";
    ASSERT_TRUE(slots.Reserve(10, 1, 0));
    EXPECT_TRUE(slots.CanReserve(5)) << "a reserved type 10 slot is enough";
    // The second argument leaves reserved slots out of the count, so the type 10 slot does not
    // help until it is confirmed.
    EXPECT_FALSE(slots.IsTypeAllowed(5, true)) << "counting taken slots only it is not";
    ASSERT_TRUE(slots.Reserve(9, 2, 0));
    EXPECT_FALSE(slots.CanReserve(5)) << "refused while a type 9 slot is reserved";
    slots.Release(9, 2, 0);
    EXPECT_TRUE(slots.CanReserve(5));
    ASSERT_TRUE(slots.Reserve(5, 3, 0));
    // And a kind-3 type is refused while kind 6 (type 5) is in use.
    EXPECT_FALSE(slots.CanReserve(7));
    EXPECT_TRUE(slots.IsKindInUse(5));
}

TEST(NetSummonSlotCtrl, AKeepingSetReReservesInSlotOrderAndOthersDropEverything) {
    NetSummonSlotCtrl slots;
    slots.SetSlotSet(8);  // 2×{2}, 1×{11}; keeps its member slots
    ASSERT_TRUE(slots.Reserve(1, 6, 0));
    ASSERT_TRUE(slots.Reserve(14, 5, 0));
    ASSERT_TRUE(slots.Confirm(14, 5, 0));
    // Selecting the current set again still rebuilds the counts: they are cleared and the held
    // slots are entered anew, each with its key and its reserved or taken state.
    slots.SetSlotSet(8);
    EXPECT_EQ(slots.GetMemberSlot(0).state, SummonMemberSlot::kReserved);
    EXPECT_EQ(slots.GetMemberSlot(0).keyA, 6u);
    EXPECT_EQ(slots.GetMemberSlot(1).state, SummonMemberSlot::kTaken);
    EXPECT_EQ(slots.GetMemberSlot(1).keyA, 5u);
    EXPECT_EQ(slots.GetTable(0).entries[0].reserved, 1u);
    EXPECT_EQ(slots.GetTable(0).entries[1].taken, 1u);

    // Slots are entered again from the front, so the type 14 one moves from index 1 to index 0.
    // Code that remembers a slot by index across a set change would then look at the wrong one;
    // the key stays the same.
    slots.SetSlotSet(7);  // 1×{11}: the type 14 slot stays, the kind-2 one has no place
    EXPECT_EQ(slots.GetMemberSlot(0).state, SummonMemberSlot::kTaken);
    EXPECT_EQ(slots.GetMemberSlot(0).multiplayType, 14);
    EXPECT_EQ(slots.GetMemberSlot(1).state, SummonMemberSlot::kFree);
    EXPECT_EQ(slots.GetTable(0).entries[0].taken, 1u);

    // Set 3 does not keep member slots, so all three become free and the counts in each table
    // start from zero.
    slots.SetSlotSet(3);
    EXPECT_EQ(slots.CountFreeMembers(), 3);
    for (zk_int32 t = 0; t < 3; ++t)
        for (zk_int32 e = 0; e < slots.GetTable(t).count; ++e)
            EXPECT_EQ(slots.GetTable(t).entries[e].taken + slots.GetTable(t).entries[e].reserved, 0u);
    // Valid sets are 0 to 14. The 6 entries checked next are those of set 3, which stays selected.
    slots.SetSlotSet(15);
    EXPECT_EQ(slots.GetTable(0).count, 6) << "a set outside the 15 changes nothing";
}

// Calls that do not match a held slot must leave the counts alone. Otherwise a late or repeated
// release would free a unit that belongs to someone else.
TEST(NetSummonSlotCtrl, UnknownKeysAndFullTablesChangeNothing) {
    NetSummonSlotCtrl slots;
    slots.SetSlotSet(6);  // 1×{4}
    EXPECT_FALSE(slots.Confirm(8, 1, 0));
    slots.Release(8, 1, 0);
    ASSERT_TRUE(slots.Reserve(8, 1, 0));
    EXPECT_FALSE(slots.Reserve(10, 2, 0)) << "the one kind-4 unit is reserved";
    EXPECT_FALSE(slots.Reserve(1, 3, 0)) << "no table counts kind 2";
    // Key 1 is held and key 2 is not, so neither this call nor the release after it may touch the
    // one reservation, which is still counted below.
    EXPECT_FALSE(slots.Confirm(8, 2, 0));
    slots.Release(8, 2, 0);
    EXPECT_EQ(slots.GetTable(0).entries[0].reserved, 1u);
    // Types outside the known range are refused rather than used as an index.
    EXPECT_FALSE(slots.CanReserve(-1));
    EXPECT_FALSE(slots.Reserve(20, 4, 0));
    slots.SetSlotSet(11);  // no definitions at all
    EXPECT_FALSE(slots.CanReserve(7));
    // A failed local reservation gives the default key, the value that IsNone recognises.
    EXPECT_EQ(slots.ReserveLocal(7), NetSummonSlotKey{});
}

// Local keys have 0 as their first part and the lowest unheld number from 1 as their second.
// Numbers are shared between types, so type 9 gets 3 after two reservations of type 7.
TEST(NetSummonSlotCtrl, LocalReservationsTakeTheFirstUnheldKey) {
    NetSummonSlotCtrl slots;  // set 14: 3×{3}
    EXPECT_EQ(slots.ReserveLocal(7), (NetSummonSlotKey{0, 1}));
    EXPECT_EQ(slots.ReserveLocal(7), (NetSummonSlotKey{0, 2}));
    EXPECT_EQ(slots.ReserveLocal(9), (NetSummonSlotKey{0, 3}));
    // A local reservation is taken at once, with no separate confirm step.
    EXPECT_EQ(slots.GetMemberSlot(2).state, SummonMemberSlot::kTaken);
    EXPECT_TRUE(slots.ReserveLocal(7).IsNone()) << "all three member slots are held";
    // Number 2 becomes free while 1 and 3 stay held, so the next reservation fills the gap instead
    // of going on to 4.
    slots.Release(7, 0, 2);
    EXPECT_EQ(slots.ReserveLocal(7), (NetSummonSlotKey{0, 2}));
}

// A watcher that only reads an area slot key (the area manager listens to it).
class KeyGame : public INetPlayerWatcherGame {
public:
    bool ReadFollowedEntity(zk_int32& mapId, zk_int32& areaId) override {
        mapId = 1;
        areaId = 3;
        return true;
    }
    bool FindAreaRecord(zk_int32, zk_uint8& slotKey, const void*& record) override {
        slotKey = key;
        // The record pointer stays the same between updates, so the slot key is the one thing a
        // test changes to cause a set change.
        record = this;
        return true;
    }
    void MarkPlayerStatusChanged(zk_int32) override {}
    zk_uint8 key = 0;
};

class NetSummonSlotAreaManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The watcher reads its game through a global, so the previous one is kept here and
        // restored after the test.
        m_previous = NetGetPlayerWatcherGame();
        NetSetPlayerWatcherGame(&game);
    }
    void TearDown() override { NetSetPlayerWatcherGame(m_previous); }

    KeyGame game;
    NetPlayerWatcher watcher;

private:
    INetPlayerWatcherGame* m_previous = nullptr;
};

// Follows one change from the watcher to the slots: the watcher's update records the requested
// set, and the manager's own update applies it. In between, the old counts are still in place but
// new reservations are refused, since they would land in tables about to be replaced.
TEST_F(NetSummonSlotAreaManagerTest, ASetChangeIsAppliedInTheNextUpdateAndRefusesReservationsMeanwhile) {
    NetSummonSlotAreaManager areas;
    EXPECT_FALSE(areas.CanReserveSlot(7)) << "nothing before Start";
    EXPECT_FALSE(areas.ReserveSlot(7, 1));
    ASSERT_TRUE(areas.Start(&watcher));
    EXPECT_EQ(watcher.CountAreaListeners(), 1);
    EXPECT_EQ(areas.GetSetState()->currentSet, 14);
    ASSERT_TRUE(areas.ReserveSlot(7, 21));

    // The selection takes key 2 without a matching affiliation to set 3.
    game.key = 2;  // set 3
    watcher.Update();
    EXPECT_EQ(areas.GetSetState()->requestedSet, 3);
    EXPECT_FALSE(areas.CanReserveSlot(1));
    EXPECT_TRUE(areas.GetLocalHandle()->ReserveLocal(1).IsNone());
    EXPECT_EQ(areas.GetSlotCtrl()->GetMemberSlot(0).keyA, 21u) << "still the old set's slots";

    areas.Update();
    EXPECT_EQ(areas.GetSetState()->currentSet, 3);
    EXPECT_EQ(areas.GetSetState()->previousSet, 14);
    EXPECT_EQ(areas.GetSlotCtrl()->CountFreeMembers(), 3) << "set 3 keeps no slots";
    EXPECT_TRUE(areas.CanReserveSlot(1));
    const NetSummonSlotKey local = areas.GetLocalHandle()->ReserveLocal(1);
    EXPECT_EQ(local, (NetSummonSlotKey{0, 1}));
    areas.GetLocalHandle()->ReleaseLocal(1, local);
    EXPECT_EQ(areas.GetSlotCtrl()->CountFreeMembers(), 3);
    // An update without a new request brings the previous set up to the current one, so the step
    // from 14 to 3 is visible for one update.
    areas.Update();
    EXPECT_EQ(areas.GetSetState()->previousSet, 3);

    // Stopping removes the listener from the watcher, which could otherwise go on calling a
    // stopped manager, and the local handle is no longer given out.
    areas.Stop(&watcher);
    EXPECT_EQ(watcher.CountAreaListeners(), 0);
    EXPECT_FALSE(areas.IsStarted());
    EXPECT_EQ(areas.GetLocalHandle(), nullptr);
}

TEST_F(NetSummonSlotAreaManagerTest, TakingCountsOnlyTakenSlots) {
    NetSummonSlotAreaManager areas;
    // Starting without a watcher is allowed; set changes are then reported by hand, as in the next
    // line, and still wait for the update.
    ASSERT_TRUE(areas.Start(nullptr));
    areas.OnSlotSetChanged(14, 13);
    areas.Update();
    ASSERT_TRUE(areas.ReserveSlot(8, 4));
    EXPECT_TRUE(areas.IsKindInUse(8));
    EXPECT_TRUE(areas.CanReserveSlot(5));
    EXPECT_FALSE(areas.CanTakeSlot(5)) << "the type 8 slot is only reserved";
    ASSERT_TRUE(areas.ConfirmSlot(8, 4));
    // Type 5 needs a type 8 or 10 slot in use. Reserving looks at reserved and taken slots, taking
    // looks at taken ones alone, so only the confirm above changes this answer.
    EXPECT_TRUE(areas.CanTakeSlot(5));
    areas.ReleaseSlot(8, 4);
    EXPECT_FALSE(areas.IsKindInUse(8));
    EXPECT_FALSE(areas.CanReserveForEntity(12)) << "the game names no type for the entity";
}

}  // namespace NetSummonSlotsTest
