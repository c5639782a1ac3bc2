#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"

namespace NetSvrVisitorPushTestSupport {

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

Marn2ClientLib::VisitPushRecord Visit(zk_uint32 applicant, const std::vector<zk_uint8>& info) {
    Marn2ClientLib::VisitPushRecord push;
    push.applicant_player_id = applicant;
    push.applicant_user_id.assign("host-user", 9);
    push.area_id = 10010203;
    push.domain_id = 7;
    push.session_info.assign(info.begin(), info.end());
    return push;
}

void Drain(NetSvrVisitorPushNotifyBuffer& buffer, OrderReceiver& receiver) {
    buffer.Lock();
    buffer.DispatchTo(receiver);
    buffer.Unlock();
}

}  // namespace NetSvrVisitorPushTestSupport

using namespace NetSvrVisitorPushTestSupport;

TEST(NetSvrVisitorPushTest, OnlySessionInformationOfAtLeastEightBytesBeginningWithOneIsKept) {
    struct Case {
        const char* name;
        std::vector<zk_uint8> info;
        bool kept;
    };
    const std::vector<zk_uint8> tooLong = [] {
        std::vector<zk_uint8> v = {1, 0, 0, 0, 11, 0, 0, 0};
        v.resize(8 + SessionSearchResult::kMaxBytes + 1, 0x33);
        return v;
    }();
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
        EXPECT_EQ(record.kindCode, c.info[4]) << c.name;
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
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, nullptr, sizeof first);
    buffer.StorePush(7, &reject, sizeof reject);
    OrderReceiver receiver;
    Drain(buffer, receiver);
    EXPECT_EQ(receiver.seen, (std::vector<std::string>{"visit 1", "visit 2", "reject 41 2", "remove 42"}));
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
    EXPECT_FALSE(NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(12, SessionSearchResult(), info));
    EXPECT_TRUE(info.empty());
}
