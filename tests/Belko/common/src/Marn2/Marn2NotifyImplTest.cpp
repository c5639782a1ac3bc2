// The notification client and its enemy-kill counter: which input lands in which field, the
// refusals and send-failure texts, the batched kill reports on the manual clock, and the
// bell-ring push.
#include "Belko/common/src/Marn2/Marn2NotifyImpl.h"

#include <cstring>
#include <functional>
#include <string>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "FeatureClientTestSupport.h"

namespace NotifyClientTest {

using namespace FeatureClientTest;
using Marn2ClientLib::NotifyPosition;

// Drives the notification client against a loopback server on a manual clock. A call on Notify()
// queues a request, Exchange() carries it over, and the payload the server received is compared
// with a body built by hand. Kills take a longer way: the counter holds them per enemy until a
// report is due, so those tests advance the clock before reading KillReports(). The message and
// context allocators are global settings, so a test that swaps one puts the system heap back
// before it goes on.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Coordinates travel as fixed32 fields holding the float's bits, so 1.0f goes out as 0x3F800000.
// Zero coordinates are written too, because the position needs its three fields.
WireWriter::Body Vector(float x, float y, float z) {
    return WireWriter::Body().Fixed32Field(1, FloatBits(x)).Fixed32Field(2, FloatBits(y)).Fixed32Field(3, FloatBits(z));
}

class NotifyClientTest : public FeatureClientFixture {
protected:
    Marn2ClientLib::Marn2Notify* Notify() { return client->GetNotifyClient(); }
    // The downcast is unchecked: it holds as long as the client's notification object really is a
    // Marn2NotifyImpl.
    Marn2ClientLib::EnemyKillCountManager& Kills() {
        return static_cast<Marn2Sv::Marn2NotifyImpl*>(Notify())->GetKillCounter();
    }
    // The enemy entries of the kill reports the server received since the last call (a round
    // more than a plain exchange: a report made by the counter's task is queued as it runs).
    std::vector<std::vector<std::pair<zk_uint32, zk_uint32>>> KillReports() {
        Pump(1);
        Exchange();
        std::vector<std::vector<std::pair<zk_uint32, zk_uint32>>> reports;
        for (const NetworkTest::LoopbackRequestServer::Request& r : server.received) {
            // Requests of other kinds are passed over here and then dropped by the clear below, so
            // a test that wants them must look at server.received before calling this.
            if (r.messageId != 1014) continue;
            Marn2RequestMessage::RequestNotifyKillEnemy report(Marn2ClientLib::GetMessageAllocator());
            EXPECT_TRUE(report.ParseFromArray(r.payload.data(), static_cast<int>(r.payload.size())));
            std::vector<std::pair<zk_uint32, zk_uint32>> entries;
            for (int i = 0; i < report.enemy_count_size(); ++i)
                entries.emplace_back(report.enemy_count(i).enemy_id(), report.enemy_count(i).count());
            reports.push_back(entries);
        }
        server.received.clear();
        return reports;
    }
    typedef std::vector<std::pair<zk_uint32, zk_uint32>> Entries;
};

TEST_F(NotifyClientTest, NotificationsPutEachInputInItsFieldAndAreNeverRead) {
    StartServing();
    const NotifyPosition where{1.0f, -2.5f, 3.0f};
    ASSERT_EQ(0, Notify()->NotifyJoinGuestPlayer(1, 2, 3, 4, 5, 6, 7, 8, where));
    Exchange();
    // Fields 4 and 6 are flags: they read 1 where inputs 3 and 5 were larger numbers. Inputs 4 and
    // 6 land in fields 3 and 5. Distinct inputs make a swapped pair show.
    EXPECT_EQ(WireWriter::Body()
                  .VarintField(1, 1)
                  .VarintField(2, 2)
                  .VarintField(3, 4)
                  .VarintField(4, 1)
                  .VarintField(5, 6)
                  .VarintField(6, 1)
                  .VarintField(7, 7)
                  .VarintField(8, 8)
                  .MessageField(9, Vector(1.0f, -2.5f, 3.0f))
                  .Bytes(),
              OnlyRequest(1000));

    ASSERT_EQ(0, Notify()->NotifyKillPlayer(1, 2, 3, 4, 5));
    Exchange();
    // Inputs 1, 3 and 4 fill the three numbers; inputs 2 and 5 end as flags with value 1.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 1).VarintField(2, 3).VarintField(3, 4).VarintField(4, 1).VarintField(5, 1).Bytes(),
              OnlyRequest(1005));

    // The three session notifications and the guest's leave share one shape: input 4, then input 3.
    const std::pair<zk_uint32, std::function<zk_int32()>> sessions[] = {
        {1001, [this] { return Notify()->NotifyLeaveGuestPlayer(11, 12, 0, 14); }},
        {1002, [this] { return Notify()->NotifyJoinSession(11, 12, 0, 14); }},
        {1003, [this] { return Notify()->NotifyLeaveSession(11, 12, 0, 14); }},
    };
    for (const auto& [id, call] : sessions) {
        ASSERT_EQ(0, call());
        Exchange();
        EXPECT_EQ(WireWriter::Body().VarintField(1, 11).VarintField(2, 12).VarintField(3, 14).VarintField(4, 0).Bytes(),
                  OnlyRequest(id))
            << id;
    }

    ASSERT_EQ(0, Notify()->NotifyRingBell(70, Marn2Vector<zk_uint8>()));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 70).BytesField(2, "").Bytes(), OnlyRequest(1006));

    ASSERT_EQ(0, Notify()->NotifyDeath(1, 2, 3, 4, 5, 6, 7, NotifyPosition{0.5f, 0.0f, -1.0f}));
    Exchange();
    WireWriter::Body death;
    // Each input equals the number of its field, so a loop can build the expected body up to the
    // position.
    for (std::uint32_t field = 1; field <= 7; ++field) death.VarintField(field, field);
    EXPECT_EQ(death.MessageField(8, Vector(0.5f, 0.0f, -1.0f)).Bytes(), OnlyRequest(1009));

    ASSERT_EQ(0, Notify()->NotifyBuyItem(9, 0x123456789ull, 300, 2));
    Exchange();
    EXPECT_EQ(WireWriter::Body().VarintField(1, 9).VarintField(2, 0x123456789ull).VarintField(3, 300).VarintField(4, 2).Bytes(),
              OnlyRequest(1015));

    ASSERT_EQ(0, Notify()->NotifyMirrorKnight(7));
    ASSERT_EQ(0, Notify()->NotifyDisconnectSession(42));
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    // Two calls before one exchange arrive in call order. The 7 goes out as the flag value 1,
    // while 42 is sent unchanged.
    EXPECT_EQ(WireWriter::Body().VarintField(1, 1).Bytes(), server.received[0].payload);
    EXPECT_EQ(WireWriter::Body().VarintField(1, 42).Bytes(), server.received[1].payload);
}

TEST_F(NotifyClientTest, OfflineDeathCountsAbove255AreRefused) {
    StartServing();
    // The limit applies to the full 64-bit count. 0x1000000FF has 255 in its low 32 bits and
    // 0x100000000 has 0 there, so narrowing before the comparison would let both through.
    const struct {
        zk_uint64 count;
        zk_int32 result;
    } cases[] = {{255, 0}, {256, 1}, {0x100000000ull, 1}, {0x1000000FFull, 1}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, Notify()->NotifyOfflineDeathCount(c.count)) << c.count;
        EXPECT_EQ(c.result == 1, Has(Errors(), u"オフライン死亡回数が値域外です")) << c.count;
    }
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    EXPECT_EQ(WireWriter::Body().VarintField(1, 255).Bytes(), server.received[0].payload);
}

TEST_F(NotifyClientTest, EveryFailedSendAnswersOneWithItsOwnText) {
    StartOffline();
    const NotifyPosition origin{0, 0, 0};
    // The lambdas put off each call until the loop, so its error lines are gathered on their own.
    // The offline death count is 3, within the limit, so its failure comes from the send and not
    // from the range check.
    const std::pair<const char16_t*, std::function<zk_int32()>> cases[] = {
        {u"ミラーナイト戦のイベント通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyMirrorKnight(1); }},
        {u"ゲストプレイヤーの参加通知リクエストの送信に失敗しました",
         [&] { return Notify()->NotifyJoinGuestPlayer(1, 2, 3, 4, 5, 6, 7, 8, origin); }},
        {u"ゲストプレイヤーの脱退通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyLeaveGuestPlayer(1, 2, 3, 4); }},
        {u"ゲストプレイヤーとしてセッションへの参加通知リクエストの送信に失敗しました",
         [&] { return Notify()->NotifyJoinSession(1, 2, 3, 4); }},
        {u"参加セッションからの脱退通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyLeaveSession(1, 2, 3, 4); }},
        {u"セッション切断通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyDisconnectSession(1); }},
        {u"他のプレイヤーを殺害したことを通知リクエストの送信に失敗しました",
         [&] { return Notify()->NotifyKillPlayer(1, 2, 3, 4, 5); }},
        {u"鐘音通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyRingBell(1, ByteVector("b")); }},
        {u"プレイヤー死亡通知リクエストの送信に失敗しました",
         [&] { return Notify()->NotifyDeath(1, 2, 3, 4, 5, 6, 7, origin); }},
        {u"オフライン死亡回数通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyOfflineDeathCount(3); }},
        {u"アイテム購入通知リクエストの送信に失敗しました", [&] { return Notify()->NotifyBuyItem(1, 2, 3, 4); }},
    };
    for (const auto& [text, call] : cases) {
        EXPECT_EQ(1, call());
        const std::vector<std::u16string> errors = Errors();
        ASSERT_EQ(1u, errors.size());
        EXPECT_EQ(std::u16string(text), errors[0]);
    }
}

TEST_F(NotifyClientTest, KillsAreReportedAtOnceWhenDueAndOtherwiseBatchedInEnemyOrder) {
    StartServing();
    system.SetLoggedIn(5);
    // No report has gone out yet, so this kill is due at once. Its report starts the 300 s wait
    // that batches the next kills.
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(40));
    EXPECT_EQ((std::vector<Entries>{{{40, 1}}}), KillReports());

    ASSERT_EQ(0, Notify()->NotifyKillEnemy(12));
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(5));
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(12));
    EXPECT_TRUE(Kills().HasTask());
    AdvanceSeconds(299);
    EXPECT_TRUE(KillReports().empty());
    AdvanceSeconds(1);
    // Enemy 5 comes first although 12 was killed before it, and the two kills of 12 share one
    // entry with count 2.
    EXPECT_EQ((std::vector<Entries>{{{5, 1}, {12, 2}}}), KillReports());
    EXPECT_FALSE(Kills().HasTask());
    EXPECT_EQ(0u, Kills().GetEntryCount());

    // The upload settings raise the interval: a kill 400 s after the last report waits 200 s.
    server.Inject(800, WireWriter::Body()
                           .VarintField(1, 908)
                           .MessageField(2, WireWriter::Body().VarintField(2, 5))
                           .VarintField(3, 60)
                           .VarintField(4, 600)
                           .Bytes());
    EXPECT_EQ(600u, Kills().GetSendInterval());
    AdvanceSeconds(400);
    // Under the former 300 s interval this kill would already be due. The 199999 ms and then 1 ms
    // below pin the moment to the millisecond.
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(8));
    clock.AdvanceMilliseconds(199999);
    EXPECT_TRUE(KillReports().empty());
    clock.AdvanceMilliseconds(1);
    EXPECT_EQ((std::vector<Entries>{{{8, 1}}}), KillReports());
}

TEST_F(NotifyClientTest, AKillDueWhileLoggedOutIsRefusedAndKeptForTheNextReport) {
    StartServing();
    // The refusal leaves the kill counted but starts no task, so nothing goes out until another
    // kill arrives; after the login that one carries both, as count 2.
    EXPECT_EQ(1, Notify()->NotifyKillEnemy(3));
    EXPECT_EQ(1u, Kills().GetCount(3));
    EXPECT_FALSE(Kills().HasTask());
    EXPECT_TRUE(KillReports().empty());
    system.SetLoggedIn(5);
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(3));
    EXPECT_EQ((std::vector<Entries>{{{3, 2}}}), KillReports());
}

TEST_F(NotifyClientTest, AReportThatKeepsFailingIsTriedFourTimesAndItsCountsGoWithTheNextKill) {
    StartServing();
    system.SetLoggedIn(5);
    // This first report starts the interval, so the kill of 9 is held back for the task instead of
    // being sent directly. KillReports only empties the server's list here.
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(1));
    KillReports();
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(9));
    ASSERT_TRUE(Kills().HasTask());
    Lines();
    LimitedAllocator refusing(0);
    Marn2ClientLib::SetMessageAllocator(&refusing);
    int attempts = 0;
    // Six intervals are more than four tries can use, so a total of exactly 4 shows that the task
    // gives up on its own.
    for (int step = 0; step < 6; ++step) {
        AdvanceSeconds(300);
        Pump();
        for (const std::u16string& line : Errors())
            if (line == u"敵を倒した通知リクエストの送信に失敗しました") ++attempts;
    }
    // KillReports builds its messages on this allocator, and refusing is a local, so the heap has
    // to be back before the reports are read and before the test ends.
    Marn2ClientLib::SetMessageAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(4, attempts);
    EXPECT_FALSE(Kills().HasTask());
    EXPECT_EQ(1u, Kills().GetCount(9));
    // Giving up kept the count of 1. The interval has long passed, so this kill is reported at
    // once and takes the old one along.
    ASSERT_EQ(0, Notify()->NotifyKillEnemy(9));
    EXPECT_EQ((std::vector<Entries>{{{9, 2}}}), KillReports());
}

TEST_F(NotifyClientTest, ABellPushReachesTheCallbackWithItsDataAndOneThatCannotBeStoredReachesNothing) {
    StartServing();
    const Bytes bell = WireWriter::Body().VarintField(1, 1007).VarintField(2, 31).VarintField(3, 4).BytesField(4, "ding").Bytes();
    Push(bell);
    EXPECT_TRUE(Lines().empty());
    // Holds copies, the bell data included, so the checks after Push do not depend on the record
    // outliving the callback.
    struct Bell {
        zk_int32 type;
        zk_uint32 size;
        zk_uint32 player;
        zk_uint32 area;
        std::string data;
    };
    std::vector<Bell> bells;
    Notify()->SetCallback(Marn2ClientLib::Marn2Notify::Callback::FromFunction(
        [&bells](Marn2ClientLib::Marn2Notify::CallbackType type, const void* raw, zk_uint32 size) {
            const auto* record = static_cast<const Marn2ClientLib::RingBellPushRecord*>(raw);
            bells.push_back({type, size, record->player_id, record->area_id, Text(record->ring_bell_data)});
        }));
    Push(bell);
    ASSERT_EQ(1u, bells.size());
    EXPECT_EQ(0, bells[0].type);
    EXPECT_EQ(sizeof(Marn2ClientLib::RingBellPushRecord), bells[0].size);
    EXPECT_EQ(31u, bells[0].player);
    EXPECT_EQ(4u, bells[0].area);
    EXPECT_EQ("ding", bells[0].data);
    EXPECT_TRUE(Has(Lines(), u"鐘音メッセージが届きました. "));

    LimitedAllocator refusing(0);
    Marn2ClientLib::SetContextAllocator(&refusing);
    // The bell data is stored through the context allocator. While that refuses, the push ends in
    // an error line and the callback is not run; the same push goes through again once the heap is
    // back.
    Push(bell);
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(1u, bells.size());
    EXPECT_TRUE(Has(Errors(), u"鐘音メッセージの鐘音データの格納に失敗しました"));
    Push(bell);
    EXPECT_EQ(2u, bells.size());
    // Discards the lines of the last good push, so that the emptiness check below covers the
    // incomplete bell alone.
    Lines();
    // A bell without its data does not parse: dropped without a word.
    Push(WireWriter::Body().VarintField(1, 1007).VarintField(2, 31).VarintField(3, 4).Bytes());
    EXPECT_EQ(2u, bells.size());
    EXPECT_TRUE(Lines().empty());
}

}  // namespace NotifyClientTest
