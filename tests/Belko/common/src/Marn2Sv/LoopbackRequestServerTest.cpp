/*
 * Runs the remote-call system against a scripted server that lives in the same process. A request
 * queued through the system reaches the fixture's socket when the system is pumped; the server
 * then reads that socket and passes its reply packets to a callback, which feeds them to the
 * system's game connection and so completes the waiting status. Scripts must be set before the
 * exchange that serves the request. Injected messages take the same callback without any request.
 * The last test needs no system and lets the server read its own frames.
 */
#include <gtest/gtest.h>

#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "Belko/common/src/Marn2/RequestStatusForPolling.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace RPCSystemTest {

using Marn2Sv::RequestStatusEntityBase;
using Marn2Sv::RequestStatusForInternalDefault;
using NetworkTest::LoopbackRequestServer;

class LoopbackServerTest : public RPCSystemFixture {
protected:
    void SetUp() override {
        Start();
        Pump();
        // Drops what starting the system put out, so the server sees just the requests of the
        // test; the count of four received requests below relies on this.
        socket->output.flushed.clear();
    }
    // Client update, then a server round.
    void Exchange(int rounds = 1) {
        // Pumping comes first so that a queued request is already in the socket's output when the
        // server reads it. Replies come back inside Serve, so a status may be done as soon as this
        // returns.
        for (int i = 0; i < rounds; ++i) {
            Pump(2);
            server.Serve(*socket);
        }
    }
    // Returns zero when the request is refused. The reference put in the holder is separate from
    // the test's own one on the status, so a test releases both: DropRef for the holder, Unref for
    // the status.
    zk_uint32 Send(RequestStatusForInternalDefault* status, RequestStatusEntityBase** holder, zk_uint32 messageId) {
        const Bytes body{1, 2, 3};
        return system.SendRequest(messageId, body.data(), 3, status, holder, nullptr);
    }

    // The connection is looked up for each packet because this member is built before SetUp starts
    // the system.
    LoopbackRequestServer server{[this](const Bytes& packet) {
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
};

TEST_F(LoopbackServerTest, RepliesInEveryScriptedShapeCompleteTheStatus) {
    struct Case {
        size_t packetBody;
        bool compressed;
    };
    // The 1500-byte body is larger than either uncompressed packet size, so those replies must be
    // joined from several packets before the status can complete.
    const Case cases[] = {{1012, false}, {100, false}, {1012, true}, {64, true}};
    zk_uint32 messageId = 10;
    for (const Case& c : cases) {
        LoopbackRequestServer::Script script;
        script.result = 7;
        script.detail = 9;
        script.extraHeader = Bytes(8, 0xEE);
        script.body = Bytes(1500, 0x42);
        script.packetBody = c.packetBody;
        script.compressed = c.compressed;
        // Scripts are keyed by message id, so the four cases use ids 10 to 13 and none sees the
        // script of another.
        server.scripts[messageId] = script;
        RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
        RequestStatusEntityBase* holder = nullptr;
        ASSERT_NE(0u, Send(status, &holder, messageId));
        Exchange();
        EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState()) << c.packetBody << c.compressed;
        EXPECT_EQ(7, status->GetResultCode());
        EXPECT_EQ(9, status->GetResultDetail());
        ZKUT::DropRef(holder);
        status->Unref();
        ++messageId;
    }
    ASSERT_EQ(4u, server.received.size());
    EXPECT_EQ((Bytes{1, 2, 3}), server.received[0].payload);
    EXPECT_EQ(0, server.badPackets);
}

TEST_F(LoopbackServerTest, DuplicateReplyCompletesOnceAndTheSecondIsDroppedQuietly) {
    server.defaultScript.duplicate = true;
    server.defaultScript.result = 4;
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holder = nullptr;
    ASSERT_NE(0u, Send(status, &holder, 1));
    // Empties the collected log, so the check for warnings covers just the exchange.
    Lines();
    Exchange();
    EXPECT_EQ(4, status->GetResultCode());
    EXPECT_TRUE(Lines(ZKLG::ZKLogLevel::WARN).empty());
    ZKUT::DropRef(holder);
    status->Unref();
}

TEST_F(LoopbackServerTest, DelayedReplyArrivesLaterAndAMissingOneTimesOut) {
    server.scripts[1].delayRounds = 2;
    server.scripts[2].noReply = true;
    RequestStatusForInternalDefault* delayed = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusForInternalDefault* lost = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* holders[2] = {nullptr, nullptr};
    ASSERT_NE(0u, Send(delayed, &holders[0], 1));
    ASSERT_NE(0u, Send(lost, &holders[1], 2));
    // The round that receives the request does not count towards the delay: with a delay of 2,
    // rounds one and two leave the status pending and round three answers it.
    Exchange(2);
    EXPECT_EQ(RequestStatusEntityBase::kPending, delayed->GetState());
    Exchange();
    EXPECT_EQ(0, delayed->GetResultCode());
    // The delayed status must be done before the clock moves, or it would time out too. The
    // unanswered one is failed with 3 by the update.
    AdvanceSeconds(31);
    system.Update(false);
    EXPECT_EQ(3, lost->GetResultCode());
    for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
    delayed->Unref();
    lost->Unref();
}

TEST_F(LoopbackServerTest, InjectedServerMessagesReachTheirHandlers) {
    std::vector<Bytes> pushes;
    ASSERT_TRUE(Manager().RegisterPushHandler(
        923, Marn2ClientLib::RequestManager::PushHandler::FromFunction([&](zk_uint32, const void* body, zk_uint32 size) {
            pushes.emplace_back(static_cast<const zk_uint8*>(body), static_cast<const zk_uint8*>(body) + size);
        })));
    // The id is a protobuf varint: 0x9B gives 0x1B, or 27, and 0x07 adds 7 times 128, making 923.
    // The message travels under id 800, and the handler gets the whole body, id included.
    const Bytes push{0x08, 0x9B, 0x07, 0x10, 0x01};  // push id 923, then a field of its own
    server.Inject(800, push);
    ASSERT_EQ(1u, pushes.size());
    EXPECT_EQ(push, pushes[0]);
    Lines();
    // A lone byte 1 is a protobuf tag with field number 0, which the parser refuses.
    server.Inject(906, {1});
    EXPECT_TRUE(Has(Lines(), u"サーバーからJTログ設定リクエストが到着しましたがパースに失敗しました"));
    server.Inject(904, {});
    EXPECT_TRUE(Has(Lines(), u"サーバーから切断要求が来たため、切断します"));
    // Counted before the reconnect request goes in, as that one disconnects as well.
    EXPECT_EQ(1u, socket->disconnected.size());
    server.Inject(903, {});
    EXPECT_TRUE(system.IsReconnecting());
}

TEST_F(LoopbackServerTest, PollingStatusKeepsTheBodyAfterTheHeaderAndDefaultDropsIt) {
    server.defaultScript.extraHeader = {9, 9};
    server.defaultScript.body = {4, 5, 6};
    auto* polling = NewStatus<Marn2ClientLib::RequestStatusForPolling>(1u);
    // The server answers with 0, but a post-process that returns false turns the result into 1.
    auto* failing = NewStatus<Marn2ClientLib::RequestStatusForPolling>(
        2u, Marn2ClientLib::RequestStatusForPolling::PostProcess::FromFunction(
                [](Marn2ClientLib::Marn2Vector<zk_uint8>&) { return false; }));
    auto* plain = NewStatus<Marn2ClientLib::RequestStatusForDefault>();
    RequestStatusEntityBase* holders[3] = {nullptr, nullptr, nullptr};
    const Bytes body{1};
    ASSERT_NE(0u, system.SendRequest(1, body.data(), 1, polling, &holders[0], nullptr));
    ASSERT_NE(0u, system.SendRequest(2, body.data(), 1, failing, &holders[1], nullptr));
    ASSERT_NE(0u, system.SendRequest(3, body.data(), 1, plain, &holders[2], nullptr));
    Exchange();
    // The two header bytes 9, 9 are cut off and just the body is kept.
    EXPECT_EQ((Bytes{4, 5, 6}), Bytes(polling->GetBody().begin(), polling->GetBody().end()));
    EXPECT_EQ(0, polling->GetResultCode());
    EXPECT_EQ(1, failing->GetResultCode());
    EXPECT_EQ(RequestStatusEntityBase::kDone, plain->GetState());
    for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
    polling->Unref();
    failing->Unref();
    plain->Unref();
}

TEST(LoopbackRequestServer, ReadsItsOwnCompressedAndSplitFrames) {
    std::vector<Bytes> delivered;
    LoopbackRequestServer server([&](const Bytes& p) { delivered.push_back(p); });
    const Bytes message = NetworkTest::MakeRequestMessage(33, {1, 2, 3, 4}, Bytes(3000, 7));
    for (const Bytes& packet : server.Frame(message, 200, true)) server.Receive(packet);
    ASSERT_EQ(1u, server.received.size());
    EXPECT_EQ(33u, server.received[0].messageId);
    EXPECT_EQ(Bytes(3000, 7), server.received[0].payload);
    // A packet out of order drops the message.
    const std::vector<Bytes> packets = server.Frame(message, 500, false);
    server.Receive(packets[0]);
    server.Receive(packets[2]);
    EXPECT_EQ(1, server.badPackets);
    EXPECT_EQ(1u, server.received.size());
}

}  // namespace RPCSystemTest
