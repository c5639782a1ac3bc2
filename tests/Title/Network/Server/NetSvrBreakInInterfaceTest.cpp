// The break-in interface and its push buffer: which permissions are kept, the order a flush
// hands the pushes on, the phantom type each client's pushes carry, and the requests it builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"
#include "Title/Source/Network/Server/NetSvrBreakInPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace NetSvrBreakInInterfaceTest {

// Turns each record into one line of text, so that a single comparison checks the kind, the
// phantom type, the contents and the order of delivery.
struct RecordingReceiver : INetSvrBreakInReceiver {
    std::vector<std::string> seen;
    void OnBreakInRequested(zk_uint8 type, const NetSvrBreakInRequestRecord& r) override {
        seen.push_back("request " + std::to_string(type) + " " + std::to_string(r.invaderPlayerId) + " " +
                       std::string(r.invaderOnlineId.begin(), r.invaderOnlineId.end()));
    }
    void OnBreakInRejected(zk_uint8 type, const NetSvrBreakInRejectionRecord& r) override {
        seen.push_back("reject " + std::to_string(type) + " " + std::to_string(r.targetPlayerId) + " " +
                       std::to_string(r.rejectCode));
    }
    void OnBreakInAllowed(zk_uint8 type, const NetSvrBreakInPermissionRecord& r) override {
        const std::vector<zk_uint8>& bytes = r.session.session.GetBytes();
        seen.push_back("allow " + std::to_string(type) + " " + std::to_string(r.targetPlayerId) + " " +
                       std::string(bytes.begin(), bytes.end()));
    }
};

// Joins raw bytes and text, so a case can be written as its leading word followed by a readable
// session.
std::vector<zk_uint8> Bytes(std::initializer_list<zk_uint8> head, const std::string& tail = "") {
    std::vector<zk_uint8> out(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST(NetSvrBreakInPushBuffer, APermissionIsKeptOnlyWithMoreThanThreeBytesBeginningWithWordZero) {
    struct Case {
        const char* name;
        std::vector<zk_uint8> bytes;
        bool kept;
    };
    // The word is read low byte first, so {0, 0, 0, 1} is 0x01000000; that case shows that the
    // fourth byte counts too. Word 0 with nothing after it is still kept, so the buffer does not
    // ask for a session to be present.
    const Case cases[] = {
        {"empty", {}, false},
        {"three zero bytes", Bytes({0, 0, 0}), false},
        {"word 0 alone", Bytes({0, 0, 0, 0}), true},
        {"word 0 and a session", Bytes({0, 0, 0, 0}, "s"), true},
        {"word 1", Bytes({1, 0, 0, 0}, "s"), false},
        {"word 0x01000000", Bytes({0, 0, 0, 1}, "s"), false},
        {"a session longer than the library writes", Bytes({0, 0, 0, 0}, std::string(SessionSearchResult::kMaxBytes + 1, 'x')),
         false},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, so the count starts at zero and belongs to this case alone.
        NetSvrBreakInPushNotifyBuffer buffer(GetSystemHeapAllocator());
        Marn2ClientLib::BreakInAllowPushRecord push;
        push.target_player_id = 22;
        push.session_info.assign(c.bytes.begin(), c.bytes.end());
        buffer.StorePush(8, NetSvrBreakInPushNotifyBuffer::kPermissionPush, &push, sizeof push);
        EXPECT_EQ(buffer.CountPermissions(), c.kept ? 1u : 0u) << c.name;
        // A record of another size is never read as a permission.
        buffer.StorePush(8, NetSvrBreakInPushNotifyBuffer::kPermissionPush, &push, sizeof push - 1);
        EXPECT_EQ(buffer.CountPermissions(), c.kept ? 1u : 0u) << c.name;
    }
    // What is written reads back: word 0 first, then the session.
    NetSvrBreakInSessionInfo info, back;
    const std::string session = "owner-session";
    ASSERT_TRUE(info.session.Parse(reinterpret_cast<const zk_uint8*>(session.data()), session.size()));
    std::vector<zk_uint8> written;
    ASSERT_TRUE(NetSvrBreakInSessionInfo::Write(info, written));
    EXPECT_EQ(written, Bytes({0, 0, 0, 0}, session));
    ASSERT_TRUE(NetSvrBreakInSessionInfo::Read(written.data(), written.size(), back));
    EXPECT_EQ(back.session.GetBytes(), info.session.GetBytes());
    // An empty session cannot be written, and the output is emptied, so the bytes of the earlier
    // success do not linger.
    EXPECT_FALSE(NetSvrBreakInSessionInfo::Write(NetSvrBreakInSessionInfo(), written));
    EXPECT_TRUE(written.empty());
}

TEST(NetSvrBreakInPushBuffer, AFlushHandsRequestsThenRejectionsThenPermissionsInArrivalOrder) {
    NetSvrBreakInPushNotifyBuffer buffer(GetSystemHeapAllocator());
    Marn2ClientLib::BreakInAllowPushRecord allow;
    allow.target_player_id = 31;
    const std::vector<zk_uint8> session = Bytes({0, 0, 0, 0}, "s31");
    allow.session_info.assign(session.begin(), session.end());
    // Target player 32 and reject code 4, the two numbers in the expected line.
    Marn2ClientLib::BreakInRejectPushRecord reject{32, 4};
    Marn2ClientLib::BreakInRequestPushRecord request;
    request.player_id = 33;
    request.user_id.assign("id33");
    // Stored in the reverse of the expected order, permission first, so the result shows that the
    // flush sorts by kind and keeps arrival order only within a kind.
    buffer.StorePush(6, NetSvrBreakInPushNotifyBuffer::kPermissionPush, &allow, sizeof allow);
    buffer.StorePush(15, NetSvrBreakInPushNotifyBuffer::kRejectionPush, &reject, sizeof reject);
    buffer.StorePush(8, NetSvrBreakInPushNotifyBuffer::kRequestPush, &request, sizeof request);
    // The same record is changed and stored again. The first line still says 33, so the buffer
    // keeps its own copy; the online id was not changed, which is why both lines say id33.
    request.player_id = 34;
    buffer.StorePush(14, NetSvrBreakInPushNotifyBuffer::kRequestPush, &request, sizeof request);
    buffer.StorePush(8, 3, &request, sizeof request);  // no such kind
    RecordingReceiver receiver;
    // The caller holds the lock around the flushes; one lock covers both.
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.FlushTo(receiver);  // emptied by the first
    buffer.Unlock();
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"request 8 33 id33", "request 14 34 id33", "reject 15 32 4",
                                                       "allow 6 31 s31"}));
}

class NetSvrBreakInInterfaceOverClient : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the interface goes while the client maker it was
    // built with still exists.
    void TearDown() override { DestroyClientInterface(made); }
    // Returns a pointer that belongs to made, so tests must not free it. The recording maker is
    // passed in here, which lets them reach the client through clients.made.
    NetSvrBreakInInterface* Create() {
        ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
        made = CreateClientInterface(heap, heap, heap, heap, &clients.maker);
        return made != nullptr ? made->GetBreakInInterface() : nullptr;
    }
    ZKTest::RecordingNetClientMaker clients;
    NetSvrClientInterface* made = nullptr;
};

TEST_F(NetSvrBreakInInterfaceOverClient, EachClientsPushesCarryTheFirstPhantomTypeOfItsBreakInType) {
    NetSvrBreakInInterface* breakIn = Create();
    ASSERT_NE(breakIn, nullptr);
    ASSERT_NE(breakIn->GetPushBuffer(), nullptr);
    // Indexed by break-in type, the same index as kBreakInPushIds. The casts are needed because
    // the pushes are fed in through OnPush of the implementation class.
    Marn2ClientLib::Marn2BreakInImpl* byType[4] = {
        static_cast<Marn2ClientLib::Marn2BreakInImpl*>(clients.made->GetBreakInClient0()),
        static_cast<Marn2ClientLib::Marn2BreakInImpl*>(clients.made->GetBreakInClient1()),
        static_cast<Marn2ClientLib::Marn2BreakInImpl*>(clients.made->GetBreakInClient2()),
        static_cast<Marn2ClientLib::Marn2BreakInImpl*>(clients.made->GetBreakInClient3())};
    // A rejection push body: request id, the target 22, code 4, an online id, the type.
    const std::vector<zk_uint8> body = {0x08, 0x01, 0x10, 0x16, 0x18, 0x04, 0x22, 0x02, 'a', 'b', 0x28, 0x00};
    for (zk_int32 type = 0; type < 4; ++type)
        byType[type]->OnPush(Marn2RequestMessage::kBreakInPushIds[type].reject, body.data(), zk_uint32(body.size()));
    RecordingReceiver receiver;
    breakIn->DispatchPushes(receiver);
    // In the order the clients were fed, 0 to 3: their pushes carry 8, 15, 6 and 14.
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"reject 8 22 4", "reject 15 22 4", "reject 6 22 4", "reject 14 22 4"}));
    // The requests choose their client by phantom type.
    const zk_uint8 types[][2] = {{8, 0}, {10, 0}, {15, 1}, {6, 2}, {14, 3}, {3, 0}};
    for (const auto& t : types) EXPECT_EQ(NetSvrBreakInInterface::ClientTypeOf(t[0]), t[1]) << int(t[0]);
}

TEST_F(NetSvrBreakInInterfaceOverClient, TheMirrorKnightFlagGoesToTheNotificationClientAndRequestsNeedWhatTheyCarry) {
    NetSvrBreakInInterface* breakIn = Create();
    ASSERT_NE(breakIn, nullptr);
    EXPECT_TRUE(breakIn->NotifyMirrorKnight(true));
    // An answer of 1 from the client makes the call return false. The notice has still reached the
    // client, so both appear in the list.
    clients.made->notify.answer = 1;
    EXPECT_FALSE(breakIn->NotifyMirrorKnight(false));
    EXPECT_EQ(clients.made->notify.notices, (std::vector<std::string>{"MirrorKnight 1", "MirrorKnight 0"}));
    // No session to allow with, no list to fill: no request.
    EXPECT_EQ(breakIn->AllowBreakIn(8, 1, 2, 3, NetSvrBreakInSessionInfo()), nullptr);
    EXPECT_EQ(breakIn->GetBreakInTargetList(8, 1, 2, 3, Marn2Sv::MatchingParameter{}, nullptr), nullptr);
    // The job is built but never given to a runner, so the test has to destroy it itself.
    INetSvrJob* job = breakIn->BreakIn(8, 1, 2, 3);
    ASSERT_NE(job, nullptr);
    DestroyJob(job);

    // Without a client nothing is built.
    Marn2ClientLib::Marn2Client* none = nullptr;
    NetSvrBreakInInterface alone(GetSystemHeapAllocator(), &none);
    EXPECT_FALSE(alone.Initialize());
    EXPECT_EQ(alone.BreakIn(8, 1, 2, 3), nullptr);
    EXPECT_EQ(alone.RejectBreakIn(8, 1, 2, 3, static_cast<Marn2Sv::Marn2RejectCode>(1)), nullptr);
    EXPECT_FALSE(alone.NotifyMirrorKnight(true));
}


}  // namespace NetSvrBreakInInterfaceTest
