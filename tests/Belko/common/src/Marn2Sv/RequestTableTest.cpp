/*
 * Checks the table of pending requests that ties a request id to the status waiting for its
 * answer. SetUp starts a connected system and one status; Send registers that status, Pump moves
 * the request to the socket, and Deliver or the advancing clock then completes it. A request uses
 * two ids, one given out by the send and the next one written into the packet, and several tests
 * check how the two are retired together. Reconnects, refusals, partial arrivals and the login
 * server's TCP route are covered as well. The last tests exercise a status alone, without a
 * system.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Belko/common/src/Communication/TCPConnection.h"
#include "Belko/common/src/Communication/TCPConnectionManager.h"
#include "Belko/common/src/Communication/TCPSocketWrapper.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Network/Loopback/LoopbackPeer.h"

namespace RPCSystemTest {

using Marn2Sv::RequestStatusEntityBase;
using Marn2Sv::RequestStatusForInternalDefault;

class RequestTableTest : public RPCSystemFixture {
protected:
    void SetUp() override {
        Start();
        Pump();
        TakeSent();
        status = NewStatus<RequestStatusForInternalDefault>();
    }
    void TearDown() override {
        // In a test that does not send through holder it is still null here. The status has its
        // own reference from NewStatus, so it needs the separate Unref.
        ZKUT::DropRef(holder);
        status->Unref();
    }
    // Shares the fixture's one status and holder, so a test calls it once; a second concurrent
    // request needs its own pair, as in the refusal test.
    zk_uint32 Send(const Bytes& body, Marn2Sv::RequestPreprocess preprocess = nullptr) {
        return system.SendRequest(42, body.data(), static_cast<zk_uint32>(body.size()), status, &holder,
                                  std::move(preprocess));
    }

    RequestStatusForInternalDefault* status = nullptr;
    RequestStatusEntityBase* holder = nullptr;
};

TEST_F(RequestTableTest, RequestGoesOutUnderTheNextIdAndItsResponseCompletesTheStatus) {
    const zk_uint32 id = Send({7, 8, 9});
    ASSERT_NE(0u, id);
    EXPECT_EQ(status, holder);
    // The status turns pending and loses its signal inside SendRequest itself, before any update
    // has run.
    EXPECT_EQ(RequestStatusEntityBase::kPending, status->GetState());
    EXPECT_FALSE(status->IsSignalled());
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(42u, sent[0].messageId);
    EXPECT_EQ(IdBytes(id + 1), sent[0].header);  // the cached-request task's own id
    EXPECT_EQ((Bytes{7, 8, 9}), sent[0].payload);
    Deliver(0, sent[0].header, ResponseBody(0, 5, 60, {}, {1}));
    EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    EXPECT_EQ(0, status->GetResultCode());
    EXPECT_EQ(5, status->GetResultDetail());
    EXPECT_TRUE(status->IsSignalled());
    Pump();
    // The first id is forgotten once the answer is in: nothing is left to time out.
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RequestTableTest, RequestIdsWrapPastZero) {
    // The counter is advanced before use: 0xFFFFFFFE gives 0xFFFFFFFF to the caller, and the
    // packet's id would then be 0, so it moves on to 1.
    system.SetRequestIdCounter(0xFFFFFFFEu);
    EXPECT_EQ(0xFFFFFFFFu, Send({1}));
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(IdBytes(1), sent[0].header);  // 0 is never an id
    Deliver(0, sent[0].header, ResponseBody(0, 6, 0, {}, {}));
    EXPECT_EQ(6, status->GetResultDetail());
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RequestTableTest, PreprocessRewritesTheBodyAndIsConsumedOnRefusal) {
    ASSERT_NE(0u, Send({1, 2}, [](std::string& body) {
                  body += '\x03';
                  return true;
              }));
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ((Bytes{1, 2, 3}), sent[0].payload);

    socket->Raise(2, 0, 0x7F000001u, 4000);  // the connection drops
    ASSERT_FALSE(system.IsConnectedToGameServer());
    // The callback holds a second reference to witness. A count of 1 after the refused send shows
    // that the system kept no copy of a callback it will not run.
    auto witness = std::make_shared<int>(0);
    RequestStatusForInternalDefault* other = NewStatus<RequestStatusForInternalDefault>();
    RequestStatusEntityBase* otherHolder = nullptr;
    EXPECT_EQ(0u, system.SendRequest(1, nullptr, 0, other, &otherHolder,
                                     [witness](std::string&) { return true; }));
    EXPECT_EQ(1, witness.use_count());
    // A refused send leaves the status as it was: no reference in holder and still kCreated, so
    // the test's own Unref is all that is left to do.
    EXPECT_EQ(nullptr, otherHolder);
    EXPECT_EQ(RequestStatusEntityBase::kCreated, other->GetState());
    other->Unref();
}

TEST_F(RequestTableTest, FailingPreprocessSendsNothingAndTheRequestTimesOut) {
    // The send itself still succeeds and returns an id. The failure shows up later as a log line,
    // and the status is not failed early but waits for the time-out.
    ASSERT_NE(0u, Send({1}, [](std::string&) { return false; }));
    Pump();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Has(Lines(), u"送信データ加工用プリプロセスコールバックが失敗を返しました"));
    AdvanceSeconds(31);
    system.Update(false);
    EXPECT_EQ(3, status->GetResultCode());
}

TEST_F(RequestTableTest, DuringAReconnectTheStatusIsRegisteredAtOnceAndTimesOutFromThen) {
    socket->Raise(2, 0, 0x7F000001u, 4000);
    // Without this flag a send on a dropped connection is refused with 0; with it the request is
    // accepted and held.
    system.SetReconnecting(true);
    ASSERT_NE(0u, Send({1}));
    EXPECT_EQ(1u, system.GetPendingRequestCount());
    Pump();
    EXPECT_TRUE(TakeSent().empty());  // held back while reconnecting
    // The limit runs from the send, not from the end of the reconnect, and has to be exceeded: at
    // 30 seconds the status is still pending, at 31 it is done.
    AdvanceSeconds(30);
    system.Update(false);
    EXPECT_EQ(RequestStatusEntityBase::kPending, status->GetState());
    AdvanceSeconds(1);
    system.Update(false);
    EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    EXPECT_EQ(3, status->GetResultCode());
}

TEST_F(RequestTableTest, AnAnswerUnderTheSecondIdCannotOverwriteATimeOutOfTheFirst) {
    // The connection itself stays up; the flag alone holds the packet back, which separates the
    // registration times of the two ids.
    system.SetReconnecting(true);
    ASSERT_NE(0u, Send({1}));
    Pump();
    EXPECT_TRUE(TakeSent().empty());
    AdvanceSeconds(20);
    system.SetReconnecting(false);
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    // The first id is now 20 + 11 = 31 seconds old and expires; the second was registered when the
    // hold ended, so it is only 11 seconds old.
    AdvanceSeconds(11);  // the first id is past its limit, the second is not
    system.Update(false);
    ASSERT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    ASSERT_EQ(3, status->GetResultCode());
    // The late answer carries detail 5. Detail 1 afterwards shows that the time-out's outcome
    // stood, and the count of 0 shows that the second id was still cleaned up.
    Deliver(0, sent[0].header, ResponseBody(0, 5, 0, {}, {}));
    EXPECT_EQ(3, status->GetResultCode());
    EXPECT_EQ(1, status->GetResultDetail());
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RequestTableTest, ARequestThatTimedOutWhileHeldBackIsNeverSent) {
    system.SetReconnecting(true);
    ASSERT_NE(0u, Send({1}));
    Pump();
    AdvanceSeconds(31);
    system.Update(false);
    ASSERT_EQ(3, status->GetResultCode());
    // Ending the hold lets the waiting task run, but its status is already done, so it neither
    // sends a packet nor registers a second id.
    system.SetReconnecting(false);
    Pump();
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    EXPECT_TRUE(status->IsSignalled());
    EXPECT_EQ(0u, system.GetPendingRequestCount());
}

TEST_F(RequestTableTest, AMessageStillArrivingSparesTimedOutRequests) {
    system.SetTimeoutSeconds(10);
    ASSERT_NE(0u, Send({1}));
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    AdvanceSeconds(11);
    // The first of two packets of a long answer arrives now.
    const Bytes message = NetworkTest::MakeRequestMessage(0, sent[0].header, ResponseBody(0, 0, 0, {}, Bytes(1500, 1)));
    // The message is 8 + 4 + 16 + 1500 = 1528 bytes, which takes two packets. With only the first
    // in, the 10-second limit has passed, yet the update leaves the request pending.
    const std::vector<Bytes> packets = NetworkTest::MakePackets(77, message);
    ASSERT_EQ(2u, packets.size());
    system.GetGameConnection()->OnReceive(packets[0].data(), static_cast<zk_uint32>(packets[0].size()));
    system.Update(false);
    EXPECT_EQ(RequestStatusEntityBase::kPending, status->GetState());
    // The last packet completes the status inside OnReceive, with no update in between.
    system.GetGameConnection()->OnReceive(packets[1].data(), static_cast<zk_uint32>(packets[1].size()));
    EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
    EXPECT_EQ(0, status->GetResultCode());
}

TEST_F(RequestTableTest, BadRequestHeadersAreLoggedAndUnknownIdsDroppedSilently) {
    const zk_uint32 id = Send({1});
    Pump();
    TakeSent();
    Lines();
    // A request header is a 4-byte id, so three bytes cannot name a request. The answer is dropped
    // with a log line and the real request stays pending.
    Deliver(0, {1, 2, 3}, ResponseBody(0, 0, 0, {}, {}));
    EXPECT_TRUE(Has(Lines(), u"リクエストヘッダの長さがおかしいです"));
    Deliver(0, IdBytes(id + 100), ResponseBody(0, 0, 0, {}, {}));
    EXPECT_TRUE(Lines(ZKLG::ZKLogLevel::WARN).empty());
    EXPECT_EQ(RequestStatusEntityBase::kPending, status->GetState());
}

TEST_F(RequestTableTest, GameMessagesGoOutUnder912AndRegisterNothing) {
    const Bytes text{'h', 'i'};
    const zk_uint32 id = system.SendGameMessage(text.data(), 2);
    ASSERT_NE(0u, id);
    EXPECT_EQ(0u, system.GetPendingRequestCount());
    Pump();
    const std::vector<SentRequest> sent = TakeSent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(912u, sent[0].messageId);
    // Unlike a request with a status, a game message travels under the very id that was returned.
    EXPECT_EQ(IdBytes(id), sent[0].header);
    EXPECT_EQ(text, sent[0].payload);
}

TEST_F(RequestTableTest, TableOperationsKeepBothMapsTogether) {
    const zk_uint32 id = system.NextRequestId();
    // RegisterPendingRequest is called with the table locked, while forgetting and completing are
    // called without the lock.
    system.LockTable();
    EXPECT_TRUE(system.RegisterPendingRequest(id, status));
    EXPECT_FALSE(system.RegisterPendingRequest(id, status));
    system.UnlockTable();
    EXPECT_TRUE(system.ForgetPendingRequest(id));
    EXPECT_FALSE(system.ForgetPendingRequest(id));
    EXPECT_EQ(RequestStatusEntityBase::kCreated, status->GetState());  // untouched
    // An id the time-out already took completes nothing.
    system.CompletePendingRequest(id, 0, nullptr, 0);
    EXPECT_EQ(-1, status->GetResultCode());
    // Only the test's own reference is left: the table gave back the one it took, and the refused
    // duplicate left none behind.
    EXPECT_EQ(1, status->GetRefCount());
}

// The loopback peer echoes what it reads, so a login request whose body is a response body comes
// back as its own answer under message id 0.
TEST_F(RequestTableTest, LoginServerRequestsTravelOverTCPAndCompleteFromTheEcho) {
    NetworkTest::LoopbackPeer peer;
    ASSERT_NE(0, peer.Listen());
    ASSERT_TRUE(system.ConnectLoginServer(0x7F000001u, peer.GetPort()));
    EXPECT_EQ(0u, system.SendLoginRequest(0, nullptr, 0, status, &holder));  // not connected yet
    Belko::Request::TCPRequestConnection* connection = system.GetLoginConnection();
    // Waits up to about a second, 100 rounds of 10 milliseconds. A pending connect reports its
    // success as writability, hence the write set, and each update lets the connection notice it.
    // Winsock ignores the first argument of select.
    for (int i = 0; i < 100 && connection->GetState() != 3; ++i) {
        plat::winsock::fd_set write;
        plat::winsock::FdZero(&write);
        connection->GetSocket()->AddToSet(&write, nullptr);
        plat::winsock::timeval wait{0, 10000};
        plat::winsock::select(0, nullptr, &write, nullptr, &wait);
        system.Update(true);
    }
    ASSERT_EQ(1, system.LoginConnectionStatus());
    // The body doubles as the answer: result 6 and detail 2 come back in the echo together with
    // the request's own header, which matches it to the status.
    const Bytes body = ResponseBody(6, 2, 0, {}, {1, 2});
    ASSERT_NE(0u, system.SendLoginRequest(0, body.data(), static_cast<zk_uint32>(body.size()), status, &holder));
    for (int i = 0; i < 200 && status->GetState() != RequestStatusEntityBase::kDone; ++i) {
        system.Update(true);
        peer.Pump(2);
    }
    EXPECT_EQ(6, status->GetResultCode());
    EXPECT_EQ(2, status->GetResultDetail());
    system.DropLoginConnection();
    // LoginConnectionStatus has its own scale, where 1 is connected and 3 is dropped; the 3
    // awaited from GetState above means connected.
    EXPECT_EQ(3, system.LoginConnectionStatus());
}

// ---- Statuses -------------------------------------------------------------------------------

TEST(RequestStatusTest, FreshStatusReadsCreatedUnsetAndSignalled) {
    RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
    EXPECT_EQ(RequestStatusEntityBase::kCreated, status->GetState());
    EXPECT_EQ(-1, status->GetResultCode());
    EXPECT_EQ(1, status->GetResultDetail());
    // A status that was not sent counts as signalled; MarkPending is what takes the signal away.
    EXPECT_TRUE(status->IsSignalled());
    EXPECT_STREQ("RequestStatusForInternalDefault", status->GetStatusName());
    status->Unref();
}

TEST(RequestStatusTest, ResponseHeaderIsSkippedWithItsExtraBytesAndShortBodiesFail) {
    struct Case {
        Bytes body;
        bool read;
        zk_uint32 advance;
    };
    const Case cases[] = {
        {ResponseBody(7, 2, 60, Bytes(8, 0xEE), {0xAB}), true, 24},
        {ResponseBody(0, 0, 0, {}, {}), true, 16},
        {Bytes(15, 0), false, 0},
        {[] {
             Bytes b = ResponseBody(0, 0, 0, Bytes(4, 0), {});
             // Offsets 12 to 15 hold the extra length in big-endian order, so this makes it 5
             // while the 20-byte body has 4 bytes after its header.
             b[15] = 5;  // announces one more extra byte than the body holds
             return b;
         }(),
         false, 0},
        {[] {
             Bytes b = ResponseBody(0, 0, 0, {}, {});
             // The top byte of the same field, giving a length of 0xFF000000.
             b[12] = 0xFF;  // an extra length past any body
             return b;
         }(),
         false, 0},
    };
    for (const Case& c : cases) {
        RequestStatusEntityBase* holder = nullptr;
        RequestStatusForInternalDefault* status = NewStatus<RequestStatusForInternalDefault>();
        RequestStatusEntityBase::MarkPending(status, &holder);
        const zk_uint8* data = c.body.data();
        zk_uint32 size = static_cast<zk_uint32>(c.body.size());
        // Both arguments are in and out: a good header moves the pointer and shrinks the size,
        // here by 16 + 8 = 24 with one payload byte left. A bad one leaves the pointer alone and
        // sets result 3.
        status->OnResponse(&data, &size);
        EXPECT_EQ(RequestStatusEntityBase::kDone, status->GetState());
        if (c.read) {
            EXPECT_EQ(c.body.data() + c.advance, data);
            EXPECT_EQ(c.body.size() - c.advance, size);
        } else {
            EXPECT_EQ(c.body.data(), data);
            EXPECT_EQ(3, status->GetResultCode());
        }
        if (c.advance == 24) {
            EXPECT_EQ(7, status->GetResultCode());
            EXPECT_EQ(2, status->GetResultDetail());
            EXPECT_EQ(60u, status->GetCacheLifetime());
        }
        // A done status keeps its outcome through a late failure.
        const zk_int32 result = status->GetResultCode();
        status->OnFailure();
        EXPECT_EQ(result, status->GetResultCode());
        ZKUT::DropRef(holder);
        status->Unref();
    }
}

}  // namespace RPCSystemTest
