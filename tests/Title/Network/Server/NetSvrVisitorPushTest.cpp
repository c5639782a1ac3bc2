/*
 * Puts hand-built visit, reject and remove pushes into a NetSvrVisitorPushNotifyBuffer and checks
 * what a receiver gets once the buffer is dispatched. Storing and dispatching are separate steps,
 * so a receiver sees nothing until Drain or DispatchPushes runs. Three tests work on the buffer
 * and its session-information functions directly. The last one builds a whole client interface and
 * hands serialised messages to its visitor clients, which must fill the interface's own buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"

namespace NetSvrVisitorPushTestSupport {

// Puts the callbacks of all three kinds into one list of texts, so a test can compare the order
// across kinds. Visit requests are also kept whole, because their text carries just the
// applicant's id.
struct OrderReceiver : INetSvrVisitorReceiver {
    std::vector<std::string> seen;
    std::vector<NetSvrVisitRequestRecord> requests;
    void OnVisitRequest(const NetSvrVisitRequestRecord& record) override {
        seen.push_back("visit " + std::to_string(record.applicantPlayerId));
        requests.push_back(record);
    }
    void OnVisitRejected(const NetSvrVisitRejectRecord& record) override {
        seen.push_back("reject " + std::to_string(record.visitorPlayerId) + " " + std::to_string(record.rejectCode));
    }
    void OnVisitorRemoved(const NetSvrVisitorRemoveRecord& record) override {
        seen.push_back("remove " + std::to_string(record.visitorPlayerId));
    }
};

// The applicant and the session information are what the tests vary; the other fields are fixed so
// that they can be compared after dispatch. The 9 is the length of "host-user" without its
// terminating zero.
Marn2ClientLib::VisitPushRecord Visit(zk_uint32 applicant, const std::vector<zk_uint8>& info) {
    Marn2ClientLib::VisitPushRecord push;
    push.applicant_player_id = applicant;
    push.applicant_user_id.assign("host-user", 9);
    push.area_id = 10010203;
    push.domain_id = 7;
    push.session_info.assign(info.begin(), info.end());
    return push;
}

// DispatchTo runs with the buffer's lock held by the caller, so the receiver's callbacks run under
// that lock too.
void Drain(NetSvrVisitorPushNotifyBuffer& buffer, OrderReceiver& receiver) {
    buffer.Lock();
    buffer.DispatchTo(receiver);
    buffer.Unlock();
}


TEST(NetSvrVisitorPushTest, OnlySessionInformationOfAtLeastEightBytesBeginningWithOneIsKept) {
    struct Case {
        const char* name;
        std::vector<zk_uint8> info;
        bool kept;
    };
    // The eight leading bytes are a good head, which leaves the length as the one reason to drop
    // this push: the session part is kMaxBytes + 1 bytes, one over the limit.
    const std::vector<zk_uint8> tooLong = [] {
        std::vector<zk_uint8> v = {1, 0, 0, 0, 11, 0, 0, 0};
        v.resize(8 + SessionSearchResult::kMaxBytes + 1, 0x33);
        return v;
    }();
    // The first four bytes are a little-endian number that must be 1: {1, 0, 0, 0} is kept and {0,
    // 0, 0, 1} is not. Eight bytes are enough, so a head with an empty session is kept while seven
    // bytes are dropped.
    const Case cases[] = {{"empty", {}, false},
                          {"seven bytes", {1, 0, 0, 0, 11, 0, 0}, false},
                          {"first value 2", {2, 0, 0, 0, 11, 0, 0, 0, 9}, false},
                          {"first value big-endian 1", {0, 0, 0, 1, 11, 0, 0, 0, 9}, false},
                          {"session too long", tooLong, false},
                          {"head only", {1, 0, 0, 0, 11, 0, 0, 0}, true},
                          {"head and session", {1, 0, 0, 0, 12, 0xEE, 0xEE, 0xEE, 0x5E, 0x55}, true}};
    for (const Case& c : cases) {
        NetSvrVisitorPushNotifyBuffer buffer(GetSystemHeapAllocator());
        const Marn2ClientLib::VisitPushRecord push = Visit(900, c.info);
        buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, &push, sizeof push);
        OrderReceiver receiver;
        Drain(buffer, receiver);
        ASSERT_EQ(receiver.requests.size(), c.kept ? 1u : 0u) << c.name;
        if (!c.kept) continue;
        const NetSvrVisitRequestRecord& record = receiver.requests[0];
        // The kind code is byte 4 alone. In the last row bytes 5 to 7 are 0xEE and the code must
        // still read as 12.
        EXPECT_EQ(record.kindCode, c.info[4]) << c.name;
        // The session is whatever follows the eighth byte: 0x5E, 0x55 in the last row, and nothing
        // for "head only".
        EXPECT_EQ(record.session.GetBytes(), std::vector<zk_uint8>(c.info.begin() + 8, c.info.end())) << c.name;
        EXPECT_EQ(record.applicantUserId, "host-user");
        EXPECT_EQ(record.areaId, 10010203u);
        EXPECT_EQ(record.domainId, 7u);
    }
}

TEST(NetSvrVisitorPushTest, PushesReachTheReceiverByKindInArrivalOrderAndWrongSizesAreDropped) {
    NetSvrVisitorPushNotifyBuffer buffer(GetSystemHeapAllocator());
    const Marn2ClientLib::VisitRejectPushRecord reject = {41, 2};
    const Marn2ClientLib::VisitorRemovePushRecord remove = {42};
    const Marn2ClientLib::VisitPushRecord first = Visit(1, {1, 0, 0, 0, 5, 0, 0, 0});
    const Marn2ClientLib::VisitPushRecord second = Visit(2, {1, 0, 0, 0, 5, 0, 0, 0});
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kRemovePush, &remove, sizeof remove);
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, &first, sizeof first);
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kRejectPush, &reject, sizeof reject);
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, &second, sizeof second);
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kRejectPush, &remove, sizeof remove);  // wrong size
    // A null record is dropped even though its size is right, and so is the next push, whose kind
    // is 7. Neither may disturb the four good pushes already stored.
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, nullptr, sizeof first);
    buffer.StorePush(7, &reject, sizeof reject);
    OrderReceiver receiver;
    Drain(buffer, receiver);
    // Visits come first, then rejections, then removals, although the removal was stored first.
    // Within a kind the arrival order holds, so visit 1 precedes visit 2.
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"visit 1", "visit 2", "reject 41 2", "remove 42"}));
    // Dispatching empties the buffer, so a second drain delivers nothing twice.
    OrderReceiver again;
    Drain(buffer, again);
    EXPECT_TRUE(again.seen.empty());
}

TEST(NetSvrVisitorPushTest, TheHostsSessionInformationReadsBackAndNeedsASession) {
    SessionSearchResult session;
    const zk_uint8 bytes[] = {0xA1, 0xA2};
    ASSERT_TRUE(session.Parse(bytes, sizeof bytes));
    std::vector<zk_uint8> info;
    ASSERT_TRUE(NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(12, session, info));
    EXPECT_EQ(info, (std::vector<zk_uint8>{1, 0, 0, 0, 12, 0, 0, 0, 0xA1, 0xA2}));
    zk_uint8 code = 0;
    SessionSearchResult read;
    ASSERT_TRUE(NetSvrVisitorPushNotifyBuffer::ReadSessionInfo(info.data(), info.size(), code, read));
    EXPECT_EQ(code, 12);
    EXPECT_EQ(read.GetBytes(), session.GetBytes());
    // A default session result holds no session, so writing fails. The ten bytes left in info by
    // the earlier call must be cleared as well, or a caller could go on to use them.
    EXPECT_FALSE(NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(12, SessionSearchResult(), info));
    EXPECT_TRUE(info.empty());
}

TEST(NetSvrVisitorPushTest, EachKindsClientFeedsTheInterfacesBufferUntilTheInterfaceIsFinalised) {
    ZKTest::RecordingNetClientMaker clients;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    NetSvrClientInterface* made = CreateClientInterface(heap, heap, heap, heap, &clients.maker);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(clients.made, nullptr);
    NetSvrVisitorInterface* visitors = made->GetVisitorInterface();
    ASSERT_NE(visitors, nullptr);
    ASSERT_NE(visitors->GetPushBuffer(), nullptr);

    Marn2RequestMessage::EnsureDefaultInstances();
    // The kind selects the push id and the client as well as the values, so kind 1 must arrive as
    // "reject 41 1". A push routed to the wrong client or id would show in the text.
    auto rejectionOfKind = [&](zk_uint32 kind) {
        Marn2RequestMessage::PushRequestRejectVisit push(heap);
        push.set_request_id(Marn2RequestMessage::kVisitorPushIds[kind].reject);
        push.set_visitor_player_id(40 + kind);
        push.set_reject_code(kind);
        push.set_visitor_user_id("v");
        push.set_visitor_type(kind);
        std::vector<zk_uint8> body(zk_size_t(push.ByteSize()), 0);
        EXPECT_TRUE(push.SerializeToArray(body.data(), int(body.size())));
        auto* client = static_cast<Marn2ClientLib::Marn2VisitorImpl*>(visitors->VisitorClient(zk_int32(kind)));
        client->OnPush(push.request_id(), body.data(), zk_uint32(body.size()));
    };
    for (zk_uint32 kind : {0u, 1u, 2u}) rejectionOfKind(kind);
    OrderReceiver receiver;
    visitors->DispatchPushes(receiver);
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"reject 40 0", "reject 41 1", "reject 42 2"}));

    // Finalised, the interface has no buffer and the clients' pushes go nowhere.
    visitors->Finalize();
    EXPECT_EQ(visitors->GetPushBuffer(), nullptr);
    // The helper calls OnPush on the client without a null check, so the visitor clients have to
    // outlive Finalize; just their link to the buffer goes.
    rejectionOfKind(1);
    OrderReceiver after;
    visitors->DispatchPushes(after);
    EXPECT_TRUE(after.seen.empty());
    EXPECT_EQ(visitors->VisitorClient(3), nullptr);
    DestroyClientInterface(made);
}

}  // namespace NetSvrVisitorPushTestSupport
