// The frame-rate watch, the penalty list and its saved places, and the duel and online-state
// questions over the recording online services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Title/Source/App/Online/OnlineHandles.h"
#include "Title/Source/App/Online/OnlineStandIns.h"

namespace OnlineHandlesTest {

// The code under test reaches the services through one process-wide pointer. Each test gets its
// own recorder with default answers, and the pointer is cleared in TearDown because the recorder
// dies with the fixture.
class Online : public ::testing::Test {
protected:
    void SetUp() override { SetOnlineServices(&services); }
    void TearDown() override { SetOnlineServices(nullptr); }
    RecordingOnlineServices services;
};

// Disarm answers by the state it finds: -2 when off, 0 while timing, which turns the watch off,
// and 1 once fired, which leaves it fired.
TEST(LowFrameRateWatch, FiresAfterTheDurationAtOrBelowTheThresholdAndDisarmsAsStated) {
    LowFrameRateWatch watch;
    watch.Init(15.0f, 30.0f);
    EXPECT_EQ(watch.Disarm(), -2);  // off
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kOff);
    // A low rate means nothing until the watch is armed.
    watch.Update(10.0f, 0.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kOff);

    watch.Arm();
    watch.Update(15.0f, 100.0f);  // exactly 15 is low
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kTiming);
    watch.Update(15.5f, 110.0f);  // re-arms
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kArmed);
    // The rate of 15.5 discarded the start at 100, so the span now runs from 120. At 149.9 only
    // 29.9 have passed; at 150 it is exactly 30, which is enough to fire.
    watch.Update(12.0f, 120.0f);
    watch.Update(12.0f, 149.9f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kTiming);
    watch.Update(12.0f, 150.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);
    // Firing is final for updates: a good rate no longer re-arms the watch.
    watch.Update(60.0f, 151.0f);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);
    EXPECT_EQ(watch.Disarm(), 1);
    EXPECT_EQ(watch.GetState(), LowFrameRateWatch::kFired);

    LowFrameRateWatch timing;
    timing.Init(15.0f, 30.0f);
    timing.Arm();
    timing.Update(1.0f, 0.0f);
    EXPECT_EQ(timing.Disarm(), 0);
    EXPECT_EQ(timing.GetState(), LowFrameRateWatch::kOff);
}

TEST_F(Online, PenaltiesKeepOneEntryPerPlayerAndCountDownTheLocalOne) {
    MultiplayPenaltyList list;
    services.penaltyTime = 100.0f;
    ASSERT_TRUE(list.Add(7));
    // The second Add for player 7 replaces the 100 with 300 instead of making a new entry, yet it
    // reports status item 14 again.
    services.penaltyTime = 300.0f;
    ASSERT_TRUE(list.Add(7));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetEntry(0).remaining, 300.0f);
    EXPECT_EQ(services.statusItems, (std::vector<zk_int32>{14, 14}));

    // Player id 0, a session that is not idle and a missing login each refuse on their own. Each
    // flag is put back before the next is tried, so only one reason applies at a time.
    EXPECT_FALSE(list.Add(0));
    services.multiplayIdle = false;
    EXPECT_FALSE(list.Add(8));
    services.multiplayIdle = true;
    services.loggedIn = false;
    EXPECT_FALSE(list.Add(8));
    services.loggedIn = true;

    services.localIdentity = 7;
    EXPECT_TRUE(list.IsActive());
    services.statusItems.clear();
    // The local player's entry holds 300. Taking off 299 leaves 1 and reports nothing; the next 1
    // brings it to 0, which reports item 14 once and ends the penalty.
    list.Countdown(299.0f);
    EXPECT_TRUE(services.statusItems.empty());
    list.Countdown(1.0f);
    EXPECT_EQ(services.statusItems, std::vector<zk_int32>{14});
    EXPECT_FALSE(list.IsActive());

    // A full list takes nothing more but still answers true.
    MultiplayPenaltyList full;
    // Ids start at 1 because 0 would be refused. Once the list is full, only the count shows that
    // an entry was dropped.
    for (zk_uint32 id = 1; id <= MultiplayPenaltyList::kCapacity; ++id) ASSERT_TRUE(full.Add(id));
    EXPECT_TRUE(full.Add(1000));
    EXPECT_EQ(full.GetCount(), MultiplayPenaltyList::kCapacity);
}

TEST_F(Online, TheSavedPlacesRoundTripAndOnlyRunningTimesImport) {
    MultiplayPenaltyList list;
    services.penaltyTime = 50.0f;
    list.Add(3);
    list.Add(4);
    // The 0xAB fill makes sure that a value read back below was written by Export and was not
    // there already.
    std::vector<zk_uint8> record(MultiplayPenaltyList::kRecordOffset + MultiplayPenaltyList::kRecordBytes + 16, 0xAB);
    ASSERT_TRUE(list.Export(record.data(), record.size()));
    zk_float32 rest;
    // Places are 8 bytes apart with the time 4 bytes in, so place 2 has its time at offset 2 * 8 +
    // 4 = 20. With two entries it is the first unused place, marked by -1.
    std::memcpy(&rest, &record[MultiplayPenaltyList::kRecordOffset + 2 * 8 + 4], 4);
    EXPECT_EQ(rest, -1.0f);

    MultiplayPenaltyList back;
    ASSERT_TRUE(back.Import(record.data(), record.size()));
    ASSERT_EQ(back.GetCount(), 2u);
    EXPECT_EQ(back.GetEntry(1).playerId, 4u);

    // Times of 0, -1 and NaN import as nothing; a short record is refused and changes nothing.
    const zk_float32 times[] = {0.0f, -1.0f, std::nanf("")};
    // This overwrites the times of places 0 to 2; the places after them still hold the -1 from
    // Export. The count then falls from 2 to 0, so Import replaces the list and does not add to
    // it.
    for (int i = 0; i < 3; ++i) std::memcpy(&record[MultiplayPenaltyList::kRecordOffset + i * 8 + 4], &times[i], 4);
    ASSERT_TRUE(back.Import(record.data(), record.size()));
    EXPECT_EQ(back.GetCount(), 0u);
    // One byte less than the offset plus the places is already too short.
    EXPECT_FALSE(list.Import(record.data(), MultiplayPenaltyList::kRecordOffset + MultiplayPenaltyList::kRecordBytes - 1));
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST_F(Online, DuelNeedsTheItemForAffiliation16AndTheOnlineStateQueryHonoursItsFlag) {
    int duelManager = 0;
    // The int only provides an address that is not null; the null handle below is refused even
    // with the item held.
    DuelManagerHandle duel(&duelManager);
    EXPECT_TRUE(duel.CanStartDuel());
    services.affiliation = 16;
    EXPECT_FALSE(duel.CanStartDuel());
    services.items = {62100000};
    EXPECT_TRUE(duel.CanStartDuel());
    EXPECT_FALSE(DuelManagerHandle(nullptr).CanStartDuel());

    services.serverOnline = true;
    // With the server online, a first argument of 1 needs the flag to get a yes, while 0 does not.
    // Without a server manager even 0 gets a no.
    EXPECT_FALSE(QueryOnlineState(1, false));
    EXPECT_TRUE(QueryOnlineState(1, true));
    EXPECT_TRUE(QueryOnlineState(0, false));
    services.serverManager = false;
    EXPECT_FALSE(QueryOnlineState(0, false));
}

TEST(PenaltyCounterRecord, ForgivableNeedsTheLimitAndAnExpiredTimer) {
    PenaltyCounterRecord record;
    record.counter = 3;
    record.timer = 0.0f;
    EXPECT_TRUE(record.IsCounterReached(3));
    EXPECT_TRUE(record.IsForgivable(3));
    // The counter still meets the limit here, so the NaN timer alone refuses: it does not count as
    // expired.
    record.timer = std::nanf("");
    EXPECT_FALSE(record.IsForgivable(3));
    record.ResetCounter();
    EXPECT_FALSE(record.IsCounterReached(1));
}

}  // namespace OnlineHandlesTest
