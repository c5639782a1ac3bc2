// The player client's status synchroniser over the started client: what each update sends (read back from
// the game connection), the delayed tasks on the manual clock, the upload settings, the character
// data and the reset at logout.
#include "Belko/common/src/Marn2/PlayerStatusSyncManager.h"

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"

#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Marn2/Marn2PlayerStatusRecord.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/WireWriter.h"
#include "Belko/common/src/Marn2/Marn2StatusRecordBuilder.h"

namespace PlayerStatusSyncManagerTest {

using Marn2ClientLib::PlayerStatusRecord;
using Marn2ClientLib::PlayerStatusSyncManager;
using NetworkTest::Bytes;

// Refuses every block: a message heap that has run out.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Both allocation functions are overridden, so a request fails whether or not it asks for an
    // alignment.
    RefusingHeap() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

// Refuses blocks above its cap: a message heap too small for a large copy.
class SmallHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit SmallHeap(zk_size_t cap) : ZKForwardingAllocatorTo(GetSystemHeapAllocator()), m_cap(cap) {}
    // A block of exactly the cap is still granted; only larger ones are refused. Small messages
    // can therefore be built while a bulky copy inside them fails.
    void* Allocate(zk_size_t size) override { return size > m_cap ? nullptr : ZKForwardingAllocatorTo::Allocate(size); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return size > m_cap ? nullptr : ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
    }

private:
    zk_size_t m_cap;
};

// Starts a logged-in client for each test and hands out its synchroniser. Time moves only through
// Advance, so due times can be checked to the millisecond. Tests that push no settings rely on the
// initial intervals of 5 seconds for the status and 60 seconds for the character data.
class PlayerStatusSyncManagerTest : public RPCSystemTest::RPCSystemFixture {
protected:
    void SetUp() override {
        Start();
        system.SetLoggedIn(7);
        sync = &client->GetPlayerStatusSynchronizer();
        // Whatever the start and login sent or logged is flushed and thrown away, so that a test's
        // first look at the output or the log shows only what the test itself caused.
        Pump();
        socket->output.flushed.clear();
        Lines();
    }

    // The payloads sent under one request id since the last call.
    std::vector<Bytes> Sent(zk_uint32 requestId) {
        // Status uploads travel under id 952 and character uploads under 936. Pumping first brings
        // queued requests to the connection. Taking them empties the record for every id, so
        // asking for one id also discards what was sent under the others.
        Pump();
        std::vector<Bytes> payloads;
        for (const RPCSystemTest::SentRequest& r : TakeSent())
            if (r.messageId == requestId) payloads.push_back(r.payload);
        return payloads;
    }
    // The one status upload sent since the last call; fails the test when there is not exactly one.
    bool TakeStatus(Marn2PlayerData::AllStatus* into) {
        const std::vector<Bytes> sent = Sent(952);
        EXPECT_EQ(1u, sent.size());
        // Returning false lets the caller's ASSERT_TRUE stop the test before it reads fields of an
        // upload that is not there.
        if (sent.size() != 1) return false;
        Marn2RequestMessage::RequestUpdatePlayerStatus request(Marn2ClientLib::GetMessageAllocator());
        EXPECT_TRUE(request.ParseFromArray(sent[0].data(), static_cast<int>(sent[0].size())));
        // The upload is merged into the caller's message, so callers pass a new, empty one; fields
        // left from an earlier upload would otherwise hide that this one omitted them.
        into->MergeFrom(request.all_status());
        return true;
    }
    void Advance(zk_uint64 milliseconds) { clock.AdvanceMilliseconds(milliseconds); }
    void PushUploadSettings(const std::vector<std::uint64_t>& ids, std::uint64_t statusInterval,
                            std::uint64_t characterInterval) {
        WireWriter::Body config;
        for (std::uint64_t id : ids) config.VarintField(1, id);
        config.VarintField(2, statusInterval);
        const Bytes body =
            WireWriter::Body().VarintField(1, 908).MessageField(2, config).VarintField(3, characterInterval).Bytes();
        Manager().DispatchPush(body.data(), static_cast<zk_uint32>(body.size()));
    }
    // The message uses whichever message allocator is set at the time of the call. Tests that
    // install a failing heap put the system heap back before they call this or TakeStatus.
    Marn2PlayerData::AllStatus Status() { return Marn2PlayerData::AllStatus(Marn2ClientLib::GetMessageAllocator()); }

    PlayerStatusSyncManager* sync = nullptr;
};

TEST_F(PlayerStatusSyncManagerTest, TheFirstUpdateSendsAtOnceAndTheNextWaitsOutTheIntervalWithOnlyTheDifference) {
    PlayerStatusRecord record;
    record.SetUInt32(0, 100);
    record.SetUInt32(16, 20);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus first = Status();
    ASSERT_TRUE(TakeStatus(&first));
    EXPECT_EQ(100u, first.player_location().area_id());
    EXPECT_EQ(20u, first.player_status().soul_level());
    EXPECT_FALSE(first.has_server_side_status());

    // Two seconds later: due at +5 s, so a task of 3000 ms; a later change while it waits joins it.
    Advance(2000);
    record.SetUInt32(16, 21);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Has(Lines(), u"指定期間待ってから送信するために遅延用タスクを生成します."));
    EXPECT_TRUE(sync->HasStatusTask());
    // This change comes while the task is waiting and must not move its due time: the upload still
    // leaves 3000 ms after the first of the two changes, which the steps of 2999 and 1 ms pin
    // down.
    record.SetUInt32(42, 9);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Advance(2999);
    EXPECT_TRUE(Sent(952).empty());
    Advance(1);
    Marn2PlayerData::AllStatus second = Status();
    ASSERT_TRUE(TakeStatus(&second));
    // The area id has not changed since the first upload, so the second one leaves it out.
    EXPECT_FALSE(second.player_location().has_area_id());
    EXPECT_EQ(21u, second.player_status().soul_level());
    EXPECT_EQ(9u, second.level_status().level_1());
    EXPECT_FALSE(sync->HasStatusTask());
    // The last sent status is the sum of the uploads, not a copy of the latest: soul level 21
    // comes from the second and area id 100 from the first.
    EXPECT_EQ(21u, sync->GetLastSentStatus().player_status().soul_level());
    EXPECT_EQ(100u, sync->GetLastSentStatus().player_location().area_id());

    // Nothing changed: nothing happens.
    Advance(10000);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Has(Lines(), u"内部保持しているステータスデータの変化が無いので何もしません"));
    EXPECT_TRUE(Sent(952).empty());
}

TEST_F(PlayerStatusSyncManagerTest, PositionAndAngleAloneSendNothingButTravelWithTheNextUpload) {
    PlayerStatusRecord record;
    record.SetUInt32(0, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Sent(952);
    Advance(10000);
    // A new record without item 0 is used here. The item it lacks does not count as a change, so
    // position and angle are the only differences.
    PlayerStatusRecord moved;
    moved.SetPosition(1.5f, -2.0f, 3.25f);
    moved.SetFloat(4, 0.5f);
    ASSERT_TRUE(sync->UpdatePlayerStatus(moved));
    EXPECT_TRUE(Sent(952).empty());
    EXPECT_FALSE(sync->HasStatusTask());

    // Ten seconds have passed since the last upload, so this change goes out at once and takes the
    // held position and angle along. The floats chosen have exact binary forms, which allows
    // comparing them with plain equality.
    moved.SetUInt32(1, 44);
    ASSERT_TRUE(sync->UpdatePlayerStatus(moved));
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    const Marn2PlayerData::PlayerLocation& location = sent.player_location();
    EXPECT_EQ(44u, location.cell_id());
    ASSERT_TRUE(location.has_position());
    EXPECT_EQ(1.5f, location.position().x());
    EXPECT_EQ(-2.0f, location.position().y());
    EXPECT_EQ(3.25f, location.position().z());
    EXPECT_EQ(0.5f, location.angle());
}

TEST_F(PlayerStatusSyncManagerTest, UploadSettingsChooseTheItemsAndIntervalsAndMapsGoOutInKeyOrderWithTheirTotal) {
    // Id 303 names item 31; 1000 names nothing.
    PushUploadSettings({303, 1000}, 12, 90);
    EXPECT_TRUE(sync->IsItemEnabled(31));
    EXPECT_FALSE(sync->IsItemEnabled(0));
    EXPECT_EQ(12u, sync->GetStatusInterval());
    EXPECT_EQ(90u, sync->GetCharacterInterval());

    PlayerStatusRecord record;
    record.SetUInt32(0, 5);
    const zk_uint32 keys[] = {7, 3};
    const zk_uint32 values[] = {2, 5};
    // The keys are given out of order, 7 with value 2 and 3 with value 5. The upload must list 3
    // before 7 with each value still beside its key, and carry the total 2 + 5 = 7.
    record.SetMap(31, keys, values, 2);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    EXPECT_FALSE(sent.player_location().has_area_id());
    const Marn2PlayerData::StatsInfo& stats = sent.stats_info();
    ASSERT_EQ(2, stats.bonfire_levels_size());
    EXPECT_EQ(3u, stats.bonfire_levels(0).bonfire_id());
    EXPECT_EQ(5u, stats.bonfire_levels(0).level());
    EXPECT_EQ(7u, stats.bonfire_levels(1).bonfire_id());
    EXPECT_EQ(2u, stats.bonfire_levels(1).level());
    EXPECT_EQ(7u, stats.bonfire_level_total());

    // A changed item outside the mask is no change at all.
    Advance(20000);
    record.SetUInt32(0, 6);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Sent(952).empty());

    // The total's own id enables the same item.
    PushUploadSettings({309}, 5, 60);
    EXPECT_TRUE(sync->IsItemEnabled(31));
}

TEST_F(PlayerStatusSyncManagerTest, TheLargestIntervalTheServerCanGiveHoldsUploadsBackInsteadOfWrapping) {
    PlayerStatusRecord record;
    record.SetUInt32(0, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    // One upload has to be out before the settings arrive, because the interval is counted from
    // the last send; a first update would leave at once whatever the interval.
    ASSERT_EQ(1u, Sent(952).size());
    PushUploadSettings({0}, 0xFFFFFFFFull, 0xFFFFFFFFull);
    // In 32 bits the due time would wrap below now, and the update would go out at once.
    Advance(10000);
    record.SetUInt32(0, 2);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(sync->HasStatusTask());
    // The delay is capped at the largest a task takes (about 49.7 days), not cut short.
    Advance(4294967295ull - 1);
    EXPECT_TRUE(Sent(952).empty());
    Advance(1);
    EXPECT_EQ(1u, Sent(952).size());
}

TEST_F(PlayerStatusSyncManagerTest, AValueChangedAndChangedBackBeforeTheTaskRunsGoesOutWithItsLatestValue) {
    PlayerStatusRecord record;
    record.SetUInt32(7, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Sent(952);
    Advance(1000);
    record.SetUInt32(7, 2);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    // The value is back to what the server already has, yet the upload is not cancelled. The
    // waiting difference must carry 1, neither the outdated 2 nor nothing at all.
    record.SetUInt32(7, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Advance(5000);
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    ASSERT_TRUE(sent.player_status().has_covenant());
    EXPECT_EQ(1u, sent.player_status().covenant());

    // A task still waiting when the client goes is released with the remote-call system.
    record.SetUInt32(7, 3);
    // Less than five seconds have passed since the task sent its upload, so this change has to
    // wait. The test ends on purpose with the task still pending.
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(sync->HasStatusTask());
}

TEST_F(PlayerStatusSyncManagerTest, ListsAndTextReplaceWhatTheServerHasAndEqualOnesAreNoChange) {
    PlayerStatusRecord record;
    const zk_uint32 first[] = {1, 2};
    record.SetUInt32List(15, first, 2);
    record.SetCharacterName("Ashen", 5, 3);
    // The value needs more than 32 bits, so a cut to the lower half would show up as 2.
    const zk_uint64 gear[] = {0x100000002ull};
    record.SetUInt64List(85, gear, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    EXPECT_EQ("Ashen", std::string(sent.player_status().character_name().c_str()));
    ASSERT_EQ(1, sent.equipment_info().equipment_list_1_size());
    EXPECT_EQ(0x100000002ull, sent.equipment_info().equipment_list_1(0));

    Advance(10000);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Sent(952).empty());

    // Both replacements are shorter than what they replace, so leftovers would be visible: an
    // appended list would hold 1, 2, 3, and a name overwritten in place could keep its final
    // letter.
    const zk_uint32 second[] = {3};
    record.SetUInt32List(15, second, 1);
    record.SetCharacterName("Ashe", 4, 3);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus next = Status();
    ASSERT_TRUE(TakeStatus(&next));
    ASSERT_EQ(1, next.player_status().status_list_12_size());
    EXPECT_EQ(3u, next.player_status().status_list_12(0));
    EXPECT_EQ("Ashe", std::string(next.player_status().character_name().c_str()));
    // The equipment list did not change, so the upload omits it, while the status held as last
    // sent must still contain its one entry.
    EXPECT_EQ(0, next.equipment_info().equipment_list_1_size());
    // The server's list is the new one, not the old one with the new appended.
    const Marn2PlayerData::PlayerStatus& held = sync->GetLastSentStatus().player_status();
    ASSERT_EQ(1, held.status_list_12_size());
    EXPECT_EQ(3u, held.status_list_12(0));
    EXPECT_EQ(1, sync->GetLastSentStatus().equipment_info().equipment_list_1_size());

    // A list that goes empty is one upload (the wire cannot carry an empty list, but the server's
    // picture is now the empty list), not one at every interval from then on.
    record.SetUInt32List(15, nullptr, 0);
    Advance(10000);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_EQ(1u, Sent(952).size());
    EXPECT_EQ(0, sync->GetLastSentStatus().player_status().status_list_12_size());
    // A second round with the same empty list shows that the emptying was recorded as sent.
    // Otherwise the list would count as changed again each time the interval ran out.
    Advance(10000);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Sent(952).empty());
}

TEST_F(PlayerStatusSyncManagerTest, AStatusDueWhileLoggedOutStaysForTheNextUpdate) {
    system.Logout();
    Pump();
    PlayerStatusRecord record;
    record.SetUInt32(13, 3);
    // The update reports false because nothing could be sent, but the change is kept: region 3
    // stays in the pending status.
    EXPECT_FALSE(sync->UpdatePlayerStatus(record));
    EXPECT_TRUE(Sent(952).empty());
    EXPECT_EQ(3u, sync->GetPendingStatus().player_status().region());
}

TEST_F(PlayerStatusSyncManagerTest, AFailingStatusTaskRunsFourTimesThenClearsItselfAndTheNextUpdateSchedulesAnew) {
    PlayerStatusRecord record;
    record.SetUInt32(0, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Sent(952);
    Advance(2000);
    record.SetUInt32(0, 2);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Lines();

    RefusingHeap refusing;
    // The heap is swapped only after the update has stored its difference and scheduled the task,
    // so the refusals hit the task's own attempts to send.
    Marn2ClientLib::SetMessageAllocator(&refusing);
    int attempts = 0;
    for (int step = 0; step < 6; ++step) {
        Advance(3000);
        Pump();
        // Only the send failure line is counted, one for each attempt: the first run and three
        // more make 4.
        for (const std::u16string& line : Lines(ZKLG::ZKLogLevel::ERROR))
            if (line == u"プレイヤーステータスの更新リクエストの送信に失敗しました") ++attempts;
    }
    // The refusing heap is a local object, so the system heap must be back before the test can
    // end. For that reason no ASSERT, which would leave early, stands between the two swaps.
    Marn2ClientLib::SetMessageAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(4, attempts);
    EXPECT_FALSE(sync->HasStatusTask());
    EXPECT_TRUE(Sent(952).empty());

    // The difference is still held: the next update sends it (the interval has long passed).
    record.SetUInt32(1, 9);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    // Area id 2 is the change whose four attempts failed, and cell id 9 is the new one. Both
    // arrive in a single upload.
    EXPECT_EQ(2u, sent.player_location().area_id());
    EXPECT_EQ(9u, sent.player_location().cell_id());
}

TEST_F(PlayerStatusSyncManagerTest, AfterResetEveryItemIsSentAgain) {
    PlayerStatusRecord record;
    Marn2StatusRecordBuilder::FillAll(record, 1);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    std::vector<Bytes> first = Sent(952);
    ASSERT_EQ(1u, first.size());
    // Every item reached a field of its own, and the bonfire map its total as well.
    Marn2RequestMessage::RequestUpdatePlayerStatus request(Marn2ClientLib::GetMessageAllocator());
    ASSERT_TRUE(request.ParseFromArray(first[0].data(), static_cast<int>(first[0].size())));
    // The 92 fields are one for each of the 91 items plus the total that accompanies the bonfire
    // map.
    EXPECT_EQ(92, Marn2StatusRecordBuilder::CountWrittenFields(request.all_status()));

    // The push narrows the mask to a single item, so finding item 90 enabled afterwards proves
    // that Reset restores the full selection.
    PushUploadSettings({0}, 5, 60);
    sync->Reset();
    EXPECT_TRUE(sync->IsItemEnabled(90));
    Advance(10000);
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    std::vector<Bytes> again = Sent(952);
    ASSERT_EQ(1u, again.size());
    // The record is the same as before, and without the reset it would count as unchanged. Equal
    // bytes show that the last sent status was forgotten as a whole.
    EXPECT_EQ(first[0], again[0]);
}

TEST_F(PlayerStatusSyncManagerTest, CharacterDataEqualUnderTheSameIdSendsNothingAndUnderAnotherIdIsSent) {
    const zk_uint8 data[] = {1, 2, 3};
    ASSERT_TRUE(sync->UpdatePlayerCharacter(data, 3, 10));
    std::vector<Bytes> sent = Sent(936);
    ASSERT_EQ(1u, sent.size());
    Marn2RequestMessage::RequestUpdatePlayerCharacter request(Marn2ClientLib::GetMessageAllocator());
    ASSERT_TRUE(request.ParseFromArray(sent[0].data(), static_cast<int>(sent[0].size())));
    EXPECT_EQ(10u, request.character_id());
    EXPECT_EQ(3u, request.character_data().size());

    Advance(61000);
    ASSERT_TRUE(sync->UpdatePlayerCharacter(data, 3, 10));
    EXPECT_TRUE(Has(Lines(), u"内部保持しているキャラデータの変化が無いので何もしません"));
    EXPECT_TRUE(Sent(936).empty());

    // The bytes are the same and only the id differs, which is enough to count as a change. The
    // last real send was 61 seconds ago, so it leaves at once; the unchanged call in between did
    // not restart the interval.
    ASSERT_TRUE(sync->UpdatePlayerCharacter(data, 3, 11));
    EXPECT_EQ(1u, Sent(936).size());

    // Within the interval: a task, and the data it sends is the latest.
    const zk_uint8 newer[] = {9};
    // A length of 2 passes only the bytes 1 and 2, which differ from the three sent before. The
    // clock has not moved since that send, so the task waits the full 60000 ms.
    ASSERT_TRUE(sync->UpdatePlayerCharacter(data, 2, 11));
    EXPECT_TRUE(sync->HasCharacterTask());
    ASSERT_TRUE(sync->UpdatePlayerCharacter(newer, 1, 11));
    Advance(59999);
    EXPECT_TRUE(Sent(936).empty());
    Advance(1);
    sent = Sent(936);
    ASSERT_EQ(1u, sent.size());
    // The request object is used a second time; ParseFromArray clears a message before filling it,
    // so nothing of the first upload remains.
    ASSERT_TRUE(request.ParseFromArray(sent[0].data(), static_cast<int>(sent[0].size())));
    EXPECT_EQ(std::string("\x09"), std::string(request.character_data().data(), request.character_data().size()));
    EXPECT_FALSE(sync->HasCharacterTask());
}

TEST_F(PlayerStatusSyncManagerTest, CopiesTheMessageHeapCannotHoldFailTheSendInsteadOfStopping) {
    // With a cap of 128 bytes, both the 4000 bytes of character data and the list of 100 ids, 400
    // bytes as 32-bit values, are too large to copy.
    SmallHeap small(128);
    Marn2ClientLib::SetMessageAllocator(&small);
    const std::vector<zk_uint8> large(4000, 7);
    // The results are kept and judged only after the system heap is back, as the small heap lives
    // no longer than this test.
    const bool characterSent = sync->UpdatePlayerCharacter(large.data(), large.size(), 3);
    PlayerStatusRecord record;
    const std::vector<zk_uint32> many(100, 5);
    record.SetUInt32List(15, many.data(), many.size());
    const bool statusSent = sync->UpdatePlayerStatus(record);
    Marn2ClientLib::SetMessageAllocator(GetSystemHeapAllocator());
    EXPECT_FALSE(characterSent);
    EXPECT_FALSE(statusSent);
    // Reading the log also empties it, so the lines are stored once and searched for both
    // messages.
    const std::vector<std::u16string> errors = Lines(ZKLG::ZKLogLevel::ERROR);
    EXPECT_TRUE(Has(errors, u"プレイヤーキャラクタデータの更新リクエストの送信に失敗しました"));
    EXPECT_TRUE(Has(errors, u"プレイヤーステータスの更新リクエストの送信に失敗しました"));
    EXPECT_TRUE(Sent(936).empty());
    // The difference is still held and goes out once the heap can take it.
    record.SetUInt32(0, 1);
    // No time has passed since the failure, yet this goes out at once: a failed send does not
    // start the interval.
    ASSERT_TRUE(sync->UpdatePlayerStatus(record));
    Marn2PlayerData::AllStatus sent = Status();
    ASSERT_TRUE(TakeStatus(&sent));
    // Exactly 100 entries means the failed attempt neither lost the list nor caused it to be added
    // twice.
    EXPECT_EQ(100, sent.player_status().status_list_12_size());
}

}  // namespace PlayerStatusSyncManagerTest
