// The online properties: the capped and frozen counters, the outcome categories and their limits,
// the save record places, the area lock's count-down and the status items the properties mark.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"

namespace NetSvrPropertiesTest {

// Answers from plain fields that a test may change between two calls, so limits, role and penalty
// answer take effect at the next query. It also logs the mode of each penalty question, which lets
// a test prove that none was asked.
struct TableHost : INetSvrPropertiesHost {
    bool HasOutcomeTrait(zk_int32 type) override { return traitTypes.count(type) != 0; }
    zk_uint8 GetTraitByte(zk_int32 type) override { return traitTypes.count(type) != 0 ? 1 : 0; }
    zk_int32 GetCurrentPlayerRole() override { return role; }
    bool GetCategoryLimit(zk_int32 category, zk_uint32* limit) override {
        // Without parameters the output is left unwritten, so the caller must look at the return
        // value before using the limit.
        if (!hasParams) return false;
        *limit = limits[category];
        return true;
    }
    bool PenaltyAllows(zk_int32, zk_int32 mode, zk_int32) override {
        modes.push_back(mode);
        return penaltyAnswer;
    }
    zk_float32 GetPenaltyTime() override { return 10.0f; }
    zk_uint32 GetLocalIdentity() override { return 7; }

    // Only the presence of a key counts; the stored bool is not read. To take a trait away, erase
    // the key, since storing false still answers yes.
    std::map<zk_int32, bool> traitTypes;
    zk_int32 role = 2;
    bool hasParams = true;
    // Indexed by categories 0 to 2. Category 3 has no entry and must be let through before the
    // host is asked.
    zk_uint32 limits[3] = {0, 0, 0};
    bool penaltyAnswer = true;
    std::vector<zk_int32> modes;
};

class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.IsInitialised());
        ZKTest::SetLoginStatus(server, 1);
        // Drops the items marked during setup, so that the first Marks call in a test reports only
        // what the test itself caused.
        Marks();
    }
    // The player-status items marked since the last call.
    std::vector<zk_int32> Marks() { return ZKTest::TakePlayerStatusMarks(server); }

    ZKTest::InitializedNetSvrManager server;
    TableHost host;
    // Holds pointers to the server and the host, so it is declared last and destroyed first.
    NetSvrProperties properties{&server, &host};
};

TEST_F(PropertiesTest, CountersFourAndFiveStopAtTheCapAndAFrozenCounterNeitherCountsNorLoads) {
    host.traitTypes[6] = true;
    NetSvrOnlineSaveRecord record;
    ClearNetSvrOnlineSaveRecord(record);
    // One below the cap of 99999999. Adding 5 would give 100000003 and has to stop at the cap,
    // while a single step for counter 5 reaches it exactly.
    record.WriteU32(NetSvrOnlineSaveRecord::kCounter4, 99999998);
    record.WriteU32(NetSvrOnlineSaveRecord::kCounter5, 99999998);
    ASSERT_TRUE(properties.Load(record));
    properties.AddToCounter4(5);
    EXPECT_EQ(properties.GetCounter4(), 99999999);
    properties.CountTraitOutcome(6);
    EXPECT_EQ(properties.GetCounter5(), 99999999);
    properties.CountTraitOutcome(6);
    EXPECT_EQ(properties.GetCounter5(), 99999999);
    properties.CountTraitOutcome(2);  // no trait byte: nothing
    EXPECT_EQ(properties.GetCounter5(), 99999999);

    // Saved values above the cap load as the cap.
    record.WriteU32(NetSvrOnlineSaveRecord::kCounter4, 0x7FFFFFFF);
    ASSERT_TRUE(properties.Load(record));
    EXPECT_EQ(properties.GetCounter4(), 99999999);

    properties.Close();
    properties.AddToCounter4(3);
    // Freezing keeps the present value instead of clearing it: counter 4 stays at 3, neither 13
    // after the addition nor 500 after the load.
    properties.SetCounter4Frozen(true);
    properties.SetCounter5Frozen(true);
    properties.AddToCounter4(10);
    properties.CountTraitOutcome(6);
    EXPECT_EQ(properties.GetCounter4(), 3);
    EXPECT_EQ(properties.GetCounter5(), 0);
    record.WriteU32(NetSvrOnlineSaveRecord::kCounter4, 500);
    record.WriteU32(NetSvrOnlineSaveRecord::kCounter5, 600);
    // Load still reports success with both counters frozen; it only passes over their saved
    // values.
    ASSERT_TRUE(properties.Load(record));
    EXPECT_EQ(properties.GetCounter4(), 3);
    EXPECT_EQ(properties.GetCounter5(), 0);
}

TEST_F(PropertiesTest, OutcomesFallIntoTheirCategoriesAndTheLimitsApply) {
    // Pairs of type and expected category. Values outside the named types, such as 20 and -1, fall
    // into category 3 rather than being used as an index.
    const zk_int32 categories[][2] = {{5, 0}, {11, 1}, {15, 2}, {0, 3}, {1, 3}, {14, 3}, {19, 3}, {20, 3}, {-1, 3}};
    for (const auto& c : categories) EXPECT_EQ(NetSvrProperties::CategoryOf(c[0]), c[1]) << c[0];

    // The return value is the category really used, which can differ from CategoryOf: type 15
    // belongs to category 2 but is turned into 3 here, so counter 2 stays at 0.
    EXPECT_EQ(properties.CountOutcome(15, 1), 3);  // category 2 over channel 1 counts as 3
    EXPECT_EQ(properties.GetCategoryCount(2), 0);
    EXPECT_EQ(properties.CountOutcome(15, 2), 2);
    EXPECT_EQ(properties.CountOutcome(5, 0), 0);
    EXPECT_EQ(properties.GetCategoryCount(2), 1);
    EXPECT_EQ(properties.GetCategoryCount(0), 1);

    // Only a type with the trait flag coming through a break-in counts online.
    host.traitTypes[5] = true;
    properties.CountOutcome(5, 1);
    EXPECT_EQ(properties.GetOnlineCount(), 0);
    properties.CountOutcome(5, 2);
    EXPECT_EQ(properties.GetOnlineCount(), 1);
    // Type 5 was counted three times, over channels 0, 1 and 2. The channel decides only the
    // online count, and this 3 is what the limits below are compared with.
    EXPECT_EQ(properties.GetCategoryCount(0), 3);

    // Limit 0 allows; otherwise the counter must be below the limit; category 3 always passes,
    // category 2 with value 1 too; the third limit is a byte.
    EXPECT_TRUE(properties.IsOutcomeAllowed(5, 0));
    // With a count of 3, a limit of 3 refuses and a limit of 4 allows, so the limit is the number
    // of outcomes permitted.
    host.limits[0] = 3;
    EXPECT_FALSE(properties.IsOutcomeAllowed(5, 0));
    host.limits[0] = 4;
    EXPECT_TRUE(properties.IsOutcomeAllowed(5, 0));
    // Cut to a byte, 0x101 becomes 1, and the category 2 count of 1 is not below it, so the
    // outcome is refused. Uncut, the limit would be 257 and would allow it.
    host.limits[2] = 0x101;  // byte 1
    EXPECT_FALSE(properties.IsOutcomeAllowed(15, 0));
    EXPECT_TRUE(properties.IsOutcomeAllowed(15, 1));
    EXPECT_TRUE(properties.IsOutcomeAllowed(0, 0));
    host.hasParams = false;
    EXPECT_TRUE(properties.IsOutcomeAllowed(15, 0));

    // The second counter lasts only while the player's role is 2; the third goes with the world.
    properties.CountOutcome(11, 0);
    properties.Update(0.0f);
    EXPECT_EQ(properties.GetCategoryCount(1), 1);
    // The counter is cleared by the next Update that sees another role, not at the moment the role
    // changes.
    host.role = 0;
    properties.Update(0.0f);
    EXPECT_EQ(properties.GetCategoryCount(1), 0);
    properties.OnLogout();
    EXPECT_EQ(properties.GetCategoryCount(2), 0);
    // The first counter outlives both the role change and the logout.
    EXPECT_EQ(properties.GetCategoryCount(0), 3);
}

TEST_F(PropertiesTest, TypeOutcomesCountByTypeAndMarkItem33OnlyForWonOutcomes) {
    // Types 1 and 3 share counter 1, types 2 and 4 share counter 2, and type 5 has counter 3 to
    // itself.
    const zk_int32 counterOfType[][2] = {{1, 1}, {3, 1}, {2, 2}, {4, 2}, {5, 3}};
    for (const auto& c : counterOfType) {
        properties.RecordTypeOutcome(c[0], 1);
        EXPECT_EQ(Marks(), std::vector<zk_int32>{33}) << c[0];
    }
    // The argument is a type, not a counter number. Types 1 and 3 therefore both read 2, one
    // outcome from each, and type 6, which has no counter, reads 0.
    EXPECT_EQ(properties.GetOutcomeCount(1), 2);
    EXPECT_EQ(properties.GetOutcomeCount(3), 2);
    EXPECT_EQ(properties.GetOutcomeCount(2), 2);
    EXPECT_EQ(properties.GetOutcomeCount(5), 1);
    EXPECT_EQ(properties.GetOutcomeCount(6), 0);
    // None of these three marks the item: the first was not won, and types 12 and 0 have no
    // outcome counter.
    properties.RecordTypeOutcome(3, 0);
    properties.RecordTypeOutcome(12, 1);
    properties.RecordTypeOutcome(0, 1);
    EXPECT_TRUE(Marks().empty());
    EXPECT_EQ(properties.GetOutcomeCount(3), 2);
    // One won and one not won: the count per type includes both, unlike the outcome counter above.
    EXPECT_EQ(properties.GetTypeCount(3), 2);
    EXPECT_EQ(properties.GetTypeCount(12), 1);
    EXPECT_EQ(properties.GetTypeCount(0), 0);  // type 0 is never counted
    // A type beyond the table reads the same as type 0, so a bad index gives 0.
    EXPECT_EQ(properties.GetTypeCount(25), properties.GetTypeCount(0));
}

TEST_F(PropertiesTest, SaveWritesEachValueAtItsPlaceAndLoadReadsThemBack) {
    host.traitTypes[5] = true;
    properties.CountOutcome(5, 2);                  // online count 1
    properties.RecordTypeOutcome(1, 1);             // counter 1, type 1
    properties.RecordTypeOutcome(2, 1);             // counter 2, type 2
    properties.RecordTypeOutcome(5, 1);             // counter 3, type 5, counter 5
    properties.AddToCounter4(40);
    properties.CountOfflineDeath();
    properties.SetMultiplayMode(6);
    NetSvrOnlineSaveRecord record;
    // A filler that no saved value here produces, so bytes that Save leaves alone can be told from
    // zeros it wrote.
    std::memset(record.bytes, 0xEE, sizeof record.bytes);
    ASSERT_TRUE(properties.Save(record));
    EXPECT_EQ(record.ReadU32(0), 1u);
    EXPECT_EQ(record.ReadU32(4), 1u);
    EXPECT_EQ(record.ReadU32(8), 1u);
    EXPECT_EQ(record.ReadU32(12), 1u);
    EXPECT_EQ(record.ReadU32(1152), 40u);
    // Counter 5 comes from the type 5 outcome, because the host gives that type a trait byte;
    // types 1 and 2 add nothing to it.
    EXPECT_EQ(record.ReadU32(1156), 1u);
    EXPECT_EQ(record.ReadU32(1064 + 4 * 1), 1u);
    // The counts per type start at byte 1064 with four bytes each. Type 5 lies at 1084 and type 19
    // at 1140, ending right before the offline death byte at 1144.
    EXPECT_EQ(record.ReadU32(1064 + 4 * 5), 1u);
    EXPECT_EQ(record.ReadU32(1064 + 4 * 19), 0u);
    EXPECT_EQ(record.bytes[1144], 1);
    EXPECT_EQ(record.bytes[1145], 6);
    EXPECT_EQ(record.bytes[1163], 0xEE);  // past the penalty flag byte: untouched
    EXPECT_EQ(record.bytes[16], 0xEE);    // the bloodstain's part is not the properties'

    // A separate object on the same server and host, so the values read back can only come from
    // the record.
    NetSvrProperties back(&server, &host);
    ASSERT_TRUE(back.Load(record));
    EXPECT_EQ(back.GetOnlineCount(), 1);
    EXPECT_EQ(back.GetOutcomeCount(2), 1);
    EXPECT_EQ(back.GetCounter4(), 40);
    EXPECT_EQ(back.GetTypeCount(5), 1);
    EXPECT_EQ(back.GetOfflineDeathCount(), 1);
    EXPECT_EQ(back.GetMultiplayMode(), 6);

    // Close clears all of it.
    back.Close();
    EXPECT_EQ(back.GetOnlineCount(), 0);
    EXPECT_EQ(back.GetCounter4(), 0);
    EXPECT_EQ(back.GetTypeCount(5), 0);
    EXPECT_EQ(back.GetMultiplayMode(), 0);
}

TEST_F(PropertiesTest, TheOfflineDeathCountStopsAt255AndTheModeMarksItem21OnChange) {
    // The count is saved in a single byte. It must stop at 255, since 300 deaths would otherwise
    // wrap round to 44.
    for (int i = 0; i < 300; ++i) properties.CountOfflineDeath();
    EXPECT_EQ(properties.GetOfflineDeathCount(), 255);
    properties.SetMultiplayMode(2);
    EXPECT_EQ(Marks(), std::vector<zk_int32>{21});
    properties.SetMultiplayMode(2);
    EXPECT_TRUE(Marks().empty());
    properties.SetMultiplayMode(0);
    EXPECT_EQ(Marks(), std::vector<zk_int32>{21});
}

TEST_F(PropertiesTest, TheAreaLockCountsDownOnlyOnlineMarksItem14AtZeroAndRefusesMultiplayMeanwhile) {
    MultiplayPenaltyList& locks = properties.GetAreaLockTable();
    // The entry has to match GetLocalIdentity, which returns 7, to lock the local player. Its
    // length comes from GetPenaltyTime.
    ASSERT_TRUE(locks.Add(7));  // the local identity: 10 s of lock
    EXPECT_EQ(Marks(), std::vector<zk_int32>{14});
    EXPECT_TRUE(properties.IsAreaLocked());
    EXPECT_FALSE(properties.AcceptsMultiplay(1, 0, false));
    // A true third argument passes even in a locked area, and still without asking the penalty
    // control.
    EXPECT_TRUE(properties.AcceptsMultiplay(1, 0, true));
    EXPECT_FALSE(properties.AcceptsMultiplayRequest(1, 0));
    EXPECT_TRUE(host.modes.empty());  // a locked area never asks the penalty control

    server.online = false;  // the base manager went offline: the time stands
    // Twenty seconds would use up the whole lock if offline time counted, yet the full 10 must
    // remain.
    properties.Update(20.0f);
    server.online = true;
    EXPECT_EQ(locks.GetEntry(0).remaining, 10.0f);
    // Nine seconds leave 1, and the next step reaches exactly 0. The item is marked only when the
    // lock is added and when it ends, not while it runs.
    properties.Update(9.0f);
    EXPECT_TRUE(Marks().empty());
    properties.Update(1.0f);
    EXPECT_EQ(Marks(), std::vector<zk_int32>{14});
    EXPECT_FALSE(properties.IsAreaLocked());

    // Unlocked, the penalty control answers: mode 1 for joining, 0 for requests.
    host.penaltyAnswer = false;
    EXPECT_FALSE(properties.AcceptsMultiplay(1, 0, false));
    EXPECT_FALSE(properties.AcceptsMultiplayRequest(1, 0));
    EXPECT_EQ(host.modes, (std::vector<zk_int32>{1, 0}));
}

TEST_F(PropertiesTest, TheCoolTimeResetMarksItsKindThenItem22AndLeavesTheFlags) {
    // The argument is itself the number of the item marked, so 26 marks 26 and 27 marks 27, each
    // together with item 22.
    properties.ResetCoolTime(26);
    EXPECT_EQ(Marks(), (std::vector<zk_int32>{22, 26}));
    properties.ResetCoolTime(27);
    EXPECT_EQ(Marks(), (std::vector<zk_int32>{22, 27}));
    EXPECT_EQ(properties.GetCoolTimeFlag1(), 0);
    EXPECT_EQ(properties.GetCoolTimeFlag2(), 0);
    EXPECT_FALSE(properties.GetCoolTimeItem22());
}

}  // namespace NetSvrPropertiesTest
