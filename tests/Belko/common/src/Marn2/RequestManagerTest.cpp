// The request manager over the started client: sends and the reading of answers against the
// loopback server, and the dispatch of the server's pushes.
#include "Belko/common/src/Marn2/RequestManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestStatusForPolling.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace RequestManagerTest {

using Marn2ClientLib::RequestManager;
using Marn2Sv::RequestStatusEntityBase;
using NetworkTest::Bytes;

WireWriter::Body Date(std::uint64_t year, std::uint64_t month, std::uint64_t day, std::uint64_t hour = 0) {
    const std::uint64_t values[] = {year, month, day, hour, 30, 15, 250};
    WireWriter::Body date;
    for (std::uint32_t field = 1; field <= 7; ++field) date.VarintField(field, values[field - 1]);
    return date;
}

// Refuses every block: a client context heap that has run out.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

class RequestManagerTest : public RPCSystemTest::RPCSystemFixture {
protected:
    void SetUp() override {
        Start();
        Pump();
        socket->output.flushed.clear();
        Lines();
    }
    ~RequestManagerTest() override {
        for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
    }
    void Exchange() {
        Pump(2);
        server.Serve(*socket);
    }
    void Push(const Bytes& body) { Manager().DispatchPush(body.data(), static_cast<zk_uint32>(body.size())); }
    RequestStatusEntityBase*& Holder() {
        holders.push_back(nullptr);
        return holders.back();
    }

    NetworkTest::LoopbackRequestServer server{[this](const Bytes& packet) {
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    std::deque<RequestStatusEntityBase*> holders;  // references stay valid as it grows
};

TEST_F(RequestManagerTest, AnEmptyMessageGoesWithNoDataAndAnswersAreReadOnlyFromTheirOwnPollingStatus) {
    const Bytes answer = WireWriter::Body().VarintField(1, 77).Bytes();
    server.defaultScript.body = answer;
    Marn2RequestMessage::ServerPing empty(Marn2ClientLib::GetMessageAllocator());
    ASSERT_EQ(0, empty.ByteSize());
    RequestStatusEntityBase*& polling = Holder();
    RequestStatusEntityBase*& plain = Holder();
    ASSERT_TRUE(Manager().SendRequest(909, empty, &polling));
    ASSERT_TRUE(Manager().SendRequestNoResult(909, empty, &plain));
    Marn2RequestMessage::ServerPing response(Marn2ClientLib::GetMessageAllocator());
    // Not finished yet.
    EXPECT_FALSE(Manager().GetResponse(polling, 909, response));
    EXPECT_TRUE(Has(Lines(), u"正常終了しなかったので値をとることはできない。"));
    Exchange();
    ASSERT_EQ(2u, server.received.size());
    EXPECT_TRUE(server.received[0].payload.empty());
    EXPECT_EQ(909u, server.received[0].messageId);

    ASSERT_EQ(RequestStatusEntityBase::kDone, plain->GetState());
    EXPECT_EQ(0, plain->GetResultCode());
    EXPECT_FALSE(Manager().GetResponse(plain, 909, response));
    EXPECT_TRUE(Has(Lines(), u"型が一致しなかった。呼び出し不整合と思われる。"));

    EXPECT_FALSE(Manager().GetResponse(polling, 910, response));
    EXPECT_TRUE(Has(Lines(), u"指定された非同期ステータスとリクエストIDが一致していません"));
    // Still usable for its own id, and again: the body stays.
    ASSERT_TRUE(Manager().GetResponse(polling, 909, response));
    EXPECT_EQ(77u, response.time());
    ASSERT_TRUE(Manager().GetResponse(polling, 909, response));
    EXPECT_EQ(0u, Marn2ClientLib::GetStatusOutcome(polling));
    EXPECT_EQ(2u, Marn2ClientLib::GetStatusOutcome(nullptr));
}

TEST_F(RequestManagerTest, AnEmptyBodyParsesOnlyIntoAResponseWithoutRequiredFields) {
    Marn2RequestMessage::ServerPing empty(Marn2ClientLib::GetMessageAllocator());
    RequestStatusEntityBase*& optionalOnly = Holder();
    RequestStatusEntityBase*& required = Holder();
    ASSERT_TRUE(Manager().SendRequest(1, empty, &optionalOnly));
    ASSERT_TRUE(Manager().SendRequest(909, empty, &required));
    Exchange();
    Marn2RequestMessage::RequestGetRegulationFileResponse file(Marn2ClientLib::GetMessageAllocator());
    EXPECT_TRUE(Manager().GetResponse(optionalOnly, 1, file));
    EXPECT_FALSE(file.has_regulation_data());
    Marn2RequestMessage::ServerPing ping(Marn2ClientLib::GetMessageAllocator());
    EXPECT_FALSE(Manager().GetResponse(required, 909, ping));
    EXPECT_TRUE(Has(Lines(), u"ProtocolBuffersでのパースに失敗しました"));
}

TEST_F(RequestManagerTest, AFailingPostProcessFailsTheRequestWithDetailOneAndANormalOneSeesTheBody) {
    server.defaultScript.body = {0x08, 0x05};
    Marn2RequestMessage::ServerPing ping(Marn2ClientLib::GetMessageAllocator());
    ping.set_time(5);
    std::vector<Bytes> seen;
    RequestStatusEntityBase*& failing = Holder();
    RequestStatusEntityBase*& passing = Holder();
    ASSERT_TRUE(Manager().SendRequest(909, ping, &failing,
                                      RequestManager::PostProcess::FromFunction(
                                          [](Marn2ClientLib::Marn2Vector<zk_uint8>&) { return false; })));
    ASSERT_TRUE(Manager().SendRequest(909, ping, &passing,
                                      RequestManager::PostProcess::FromFunction(
                                          [&seen](Marn2ClientLib::Marn2Vector<zk_uint8>& body) {
                                              seen.emplace_back(body.begin(), body.end());
                                              return true;
                                          })));
    Exchange();
    EXPECT_EQ(1, failing->GetResultCode());
    EXPECT_EQ(1, failing->GetResultDetail());
    EXPECT_EQ(1u, Marn2ClientLib::GetStatusOutcome(failing));
    EXPECT_TRUE(Has(Lines(), u"受信データ加工用ポストプロセスコールバックが失敗を返しました"));
    EXPECT_EQ(0, passing->GetResultCode());
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ((Bytes{0x08, 0x05}), seen[0]);
}

TEST_F(RequestManagerTest, ABodyThatCannotBeStoredFailsTheRequestWithDetailThree) {
    server.defaultScript.body = {0x08, 0x05};
    RefusingAllocator refusing;
    Marn2ClientLib::SetContextAllocator(&refusing);
    Marn2RequestMessage::ServerPing ping(Marn2ClientLib::GetMessageAllocator());
    ping.set_time(5);
    RequestStatusEntityBase*& holder = Holder();
    ASSERT_TRUE(Manager().SendRequest(909, ping, &holder));
    Exchange();
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    ASSERT_EQ(RequestStatusEntityBase::kDone, holder->GetState());
    EXPECT_EQ(1, holder->GetResultCode());
    EXPECT_EQ(3, holder->GetResultDetail());
    EXPECT_FALSE(Marn2ClientLib::AllocationGuard::IsActive());
}

TEST_F(RequestManagerTest, ASendWithoutTheGameServerFailsAndLeavesTheHandleEmpty) {
    Marn2RequestMessage::ServerPing ping(Marn2ClientLib::GetMessageAllocator());
    ping.set_time(1);
    system.DisconnectGameConnection();
    Pump();
    RequestStatusEntityBase*& holder = Holder();
    EXPECT_FALSE(Manager().SendRequest(909, ping, &holder));
    EXPECT_FALSE(Manager().SendRequestNoResult(909, ping, &holder));
    EXPECT_EQ(nullptr, holder);
}

// ---- Pushes ------------------------------------------------------------------------------------

TEST_F(RequestManagerTest, PushIdsFindTheirHandlersAndTheRestIsLoggedAndDropped) {
    std::vector<zk_uint32> first;
    std::vector<zk_uint32> second;
    auto recordInto = [](std::vector<zk_uint32>& into) {
        return RequestManager::PushHandler::FromFunction(
            [&into](zk_uint32 id, const void*, zk_uint32) { into.push_back(id); });
    };
    ASSERT_TRUE(Manager().RegisterPushHandler(923, recordInto(first)));
    EXPECT_FALSE(Manager().RegisterPushHandler(923, recordInto(second)));
    EXPECT_TRUE(Has(Lines(), u"リクエストID(923)とコールバック関数の紐づけに失敗しました. 多重登録の可能性があります."));
    // A handler may take the manager's lock again on the remote-call thread.
    ASSERT_TRUE(Manager().RegisterPushHandler(
        924, RequestManager::PushHandler::FromFunction([this](zk_uint32, const void*, zk_uint32) {
            Manager().RegisterPushHandler(925, RequestManager::PushHandler());
        })));

    // Through the real path: the server's message 800 on the game connection.
    server.Inject(800, WireWriter::Body().VarintField(1, 923).BytesField(2, "x").Bytes());
    Push(WireWriter::Body().VarintField(1, 924).Bytes());
    EXPECT_EQ(std::vector<zk_uint32>{923}, first);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(3u, Manager().GetPushHandlerCount());

    struct Case {
        Bytes body;
        const char16_t* text;
        zk_int32 level;
    };
    const Case cases[] = {
        // No field 1: the header check requires nothing, so the id reads 0.
        {WireWriter::Body().VarintField(2, 923).Bytes(), u"サーバーから知らないプッシュメッセージが送られてきました. req_id=0",
         ZKLG::ZKLogLevel::WARN},
        {Bytes(), u"req_id=0", ZKLG::ZKLogLevel::WARN},
        {WireWriter::Body().VarintField(1, 999).Bytes(), u"req_id=999", ZKLG::ZKLogLevel::WARN},
        {Bytes{0xFF}, u"サーバーからのプッシュメッセージのパースに失敗しました", ZKLG::ZKLogLevel::ERROR},
        {Bytes{0x08}, u"サーバーからのプッシュメッセージのパースに失敗しました", ZKLG::ZKLogLevel::ERROR},
    };
    for (const Case& c : cases) {
        Push(c.body);
        const std::vector<std::u16string> lines = Lines(c.level);
        EXPECT_TRUE(Has(lines, c.text)) << c.body.size();
        EXPECT_EQ(1u, lines.size()) << c.body.size();
    }
    EXPECT_EQ(std::vector<zk_uint32>{923}, first);
    Manager().DispatchPush(nullptr, 4);
    EXPECT_TRUE(Has(Lines(), u"サーバーからのプッシュメッセージのパースに失敗しました"));
}

TEST_F(RequestManagerTest, UploadSettingsReachEveryReceiverInOrderWithIntervalsRaisedToTheirFloors) {
    struct Delivery {
        int receiver;
        std::vector<unsigned> ids;
        unsigned status, character, kill;
    };
    std::vector<Delivery> deliveries;
    for (int receiver = 0; receiver < 2; ++receiver)
        Manager().AddUploadSettingsReceiver(RequestManager::UploadSettingsReceiver::FromFunction(
            [receiver, &deliveries](const ZKUT::ZKVector<unsigned>& ids, unsigned s, unsigned c, unsigned k) {
                deliveries.push_back({receiver, std::vector<unsigned>(ids.begin(), ids.end()), s, c, k});
            }));
    struct Case {
        Bytes body;
        std::vector<unsigned> ids;
        unsigned status, character, kill;
    };
    const Case cases[] = {
        {WireWriter::Body()
             .VarintField(1, 908)
             .MessageField(2, WireWriter::Body().VarintField(1, 4).VarintField(1, 9).VarintField(2, 2))
             .VarintField(3, 10)
             .Bytes(),
         {4, 9}, 5, 60, 5},
        {WireWriter::Body()
             .VarintField(1, 908)
             .MessageField(2, WireWriter::Body().PackedField(1, {3}).VarintField(2, 7))
             .VarintField(3, 90)
             .VarintField(4, 400)
             .Bytes(),
         {3}, 7, 90, 400},
        {WireWriter::Body().VarintField(1, 908).Bytes(), {}, 5, 60, 5},
    };
    for (const Case& c : cases) {
        deliveries.clear();
        Push(c.body);
        ASSERT_EQ(2u, deliveries.size());
        for (int receiver = 0; receiver < 2; ++receiver) {
            const Delivery& d = deliveries[static_cast<size_t>(receiver)];
            EXPECT_EQ(receiver, d.receiver);
            EXPECT_EQ(c.ids, d.ids);
            EXPECT_EQ(c.status, d.status);
            EXPECT_EQ(c.character, d.character);
            EXPECT_EQ(c.kill, d.kill);
        }
    }
    EXPECT_TRUE(Has(Lines(), u"プレイヤーステータスアップロード設定データが到着しました."));
    deliveries.clear();
    Push(Bytes{0x08, 0x8C, 0x07, 0x12, 0x01, 0xFF});  // settings that are no message
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(Has(Lines(), u"サーバーからプレイヤーステータスアップロード設定データが到着しましたがパースに失敗しました"));
}

TEST_F(RequestManagerTest, RegulationDiffsArriveAsDateTimesWithAbsentOnesZeroAndNoUpdateAnEmptyList) {
    std::vector<std::vector<Marn2ClientLib::RegulationDiffData>> received;
    Manager().SetRegulationDiffReceiver(RequestManager::RegulationDiffReceiver::FromFunction(
        [&received](const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RegulationDiffData>& diffs) {
            received.emplace_back(diffs.begin(), diffs.end());
        }));
    const WireWriter::Body diff = WireWriter::Body()
                                      .VarintField(1, 3)
                                      .VarintField(2, 2)
                                      .BytesField(3, "regulation.bin")
                                      .BytesField(4, std::string("\x01\x00\x02", 3))
                                      .MessageField(5, Date(2026, 3, 1, 9));
    Push(WireWriter::Body()
             .VarintField(1, 907)
             .MessageField(2, WireWriter::Body().MessageField(1, diff).MessageField(1, diff))
             .Bytes());
    Push(WireWriter::Body().VarintField(1, 907).Bytes());
    ASSERT_EQ(2u, received.size());
    ASSERT_EQ(2u, received[0].size());
    const Marn2ClientLib::RegulationDiffData& entry = received[0][0];
    EXPECT_EQ(3u, entry.file_id);
    EXPECT_EQ(2u, entry.version);
    EXPECT_EQ("regulation.bin", std::string(entry.name.begin(), entry.name.end()));
    EXPECT_EQ((Bytes{1, 0, 2}), Bytes(entry.data.begin(), entry.data.end()));
    EXPECT_TRUE(entry.start_time.IsUniversal());
    EXPECT_EQ(2026, entry.start_time.GetYear());
    EXPECT_EQ(9, entry.start_time.GetHour());
    EXPECT_EQ(0u, entry.end_time.GetFileTime());
    EXPECT_TRUE(received[1].empty());
    EXPECT_TRUE(Has(Lines(), u"サーバーからレギュレーション差分データが到着しました. 0 件"));
    // A diff without its required start is no update.
    Push(WireWriter::Body()
             .VarintField(1, 907)
             .MessageField(2, WireWriter::Body().MessageField(1, WireWriter::Body().VarintField(1, 3)))
             .Bytes());
    EXPECT_EQ(2u, received.size());
    EXPECT_TRUE(Has(Lines(), u"サーバーからレギュレーションファイル差分データが到着しましたがパースに失敗しました"));
    // No room for the list on the client context heap: dropped before the receiver.
    RefusingAllocator refusing;
    Marn2ClientLib::SetContextAllocator(&refusing);
    Push(WireWriter::Body().VarintField(1, 907).MessageField(2, WireWriter::Body().MessageField(1, diff)).Bytes());
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    EXPECT_EQ(2u, received.size());
    EXPECT_TRUE(Has(Lines(), u"レギュレーション差分ファイル格納用一時バッファの確保に失敗しました"));
}

TEST_F(RequestManagerTest, TheServerTextArrivesInLocalTimeAndAZeroDateIsPassedOnUnchanged) {
    struct Text {
        std::string text;
        ZKUT::ZKDateTime date;
        zk_uint32 language, attribute;
    };
    std::vector<Text> texts;
    Manager().SetTextMessageReceiver(RequestManager::TextMessageReceiver::FromFunction(
        [&texts](const ZKTX::ZKString& text, const ZKUT::ZKDateTime& date, zk_uint32 language, zk_uint32 attribute) {
            texts.push_back({std::string(text.begin(), text.end()), date, language, attribute});
        }));
    auto push = [](const WireWriter::Body& date) {
        return WireWriter::Body()
            .VarintField(1, 905)
            .BytesField(2, "maintenance at noon")
            .MessageField(3, date)
            .VarintField(4, 2)
            .VarintField(5, 9)
            .Bytes();
    };
    Push(push(Date(2026, 12, 31, 23)));
    Push(push(Date(0, 0, 0)));
    Push(push(Date(2026, 13, 31)));  // no calendar date either
    Push(WireWriter::Body().VarintField(1, 905).BytesField(2, "no date").Bytes());
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(0u, texts[2].date.GetFileTime());
    EXPECT_EQ("maintenance at noon", texts[0].text);
    ZKUT::ZKDateTime utc;
    ASSERT_TRUE(utc.SetFromFields(2026, 12, 31, 23, 30, 15, 250, false));
    const ZKUT::ZKDateTime local = ZKUT::ZKDateTime(utc.GetFileTime(), true).ToLocalTime();
    EXPECT_FALSE(texts[0].date.IsUniversal());
    EXPECT_EQ(local.GetFileTime(), texts[0].date.GetFileTime());
    EXPECT_EQ(2u, texts[0].language);
    EXPECT_EQ(9u, texts[0].attribute);
    EXPECT_EQ(0u, texts[1].date.GetFileTime());
    const std::vector<std::u16string> lines = Lines();
    EXPECT_TRUE(Has(lines, u"サーバーからメッセージが到着しました : maintenance at noon ("));
    EXPECT_TRUE(Has(lines, u"(0000-00-00 00:00:00)"));
    EXPECT_TRUE(Has(lines, u"サーバーからテキストメッセージが到着しましたがパースに失敗しました"));
    // An empty receiver clears it.
    Manager().SetTextMessageReceiver(RequestManager::TextMessageReceiver());
    Push(push(Date(2026, 1, 1)));
    EXPECT_EQ(3u, texts.size());
}

TEST_F(RequestManagerTest, FinalizeEmptiesThePushTable) {
    int calls = 0;
    ASSERT_TRUE(Manager().RegisterPushHandler(
        938, RequestManager::PushHandler::FromFunction([&calls](zk_uint32, const void*, zk_uint32) { ++calls; })));
    Manager().Finalize();
    EXPECT_EQ(0u, Manager().GetPushHandlerCount());
    Push(WireWriter::Body().VarintField(1, 938).Bytes());
    EXPECT_EQ(0, calls);
}

}  // namespace RequestManagerTest
