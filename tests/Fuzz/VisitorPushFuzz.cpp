// The visitor pushes from other players, from any bytes; the first byte picks the path. 0: the rest
// is the session information of a visit request, stored through the push buffer (kept exactly when
// it holds at least 8 bytes, begins with the 32-bit value 1 and its session fits; delivered with the
// fifth byte as kind code and the same session bytes). 1: the rest is a push body for the visitor
// client of kind 0 (the second byte picks visit, rejection or removal), which parses it and hands
// its record through the push callback to the buffer. Findings sought: reads past the bytes,
// records stored that should be dropped, and crashes on either side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"

namespace VisitorPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Reads every byte of what it is handed.
struct TouchingReceiver : INetSvrVisitorReceiver {
    std::vector<NetSvrVisitRequestRecord> requests;
    int others = 0;
    void OnVisitRequest(const NetSvrVisitRequestRecord& record) override {
        volatile zk_uint8 sum = 0;
        for (zk_uint8 b : record.session.GetBytes()) sum = sum + b;
        for (char c : record.applicantUserId) sum = sum + zk_uint8(c);
        requests.push_back(record);
    }
    void OnVisitRejected(const NetSvrVisitRejectRecord&) override { ++others; }
    void OnVisitorRemoved(const NetSvrVisitorRemoveRecord&) override { ++others; }
};

void Drain(NetSvrVisitorPushNotifyBuffer& buffer, TouchingReceiver& receiver) {
    buffer.Lock();
    buffer.DispatchTo(receiver);
    buffer.Unlock();
    Check(buffer.CountVisitRequests() + buffer.CountRejections() + buffer.CountRemovals() == 0);
}

void SessionInformation(const zk_uint8* data, std::size_t size) {
    NetSvrVisitorPushNotifyBuffer buffer(GetSystemHeapAllocator());
    Marn2ClientLib::VisitPushRecord push;
    push.applicant_player_id = 9;
    push.applicant_user_id.assign(reinterpret_cast<const char*>(data), size < 20 ? size : 20);
    push.session_info.assign(data, data + size);
    buffer.StorePush(NetSvrVisitorPushNotifyBuffer::kVisitPush, &push, sizeof push);
    const bool head = size >= 8 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0 &&
                      size - 8 <= SessionSearchResult::kMaxBytes;
    Check(buffer.CountVisitRequests() == (head ? 1u : 0u));
    TouchingReceiver receiver;
    Drain(buffer, receiver);
    if (!head) return;
    const NetSvrVisitRequestRecord& record = receiver.requests.at(0);
    Check(record.kindCode == data[4] && record.applicantPlayerId == 9);
    const std::vector<zk_uint8>& session = record.session.GetBytes();
    Check(session.size() == size - 8 && (session.empty() || std::memcmp(session.data(), data + 8, session.size()) == 0));
    // What a host writes for the session reads back the same.
    std::vector<zk_uint8> again;
    if (NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(record.kindCode, record.session, again)) {
        zk_uint8 code = 0;
        SessionSearchResult read;
        Check(NetSvrVisitorPushNotifyBuffer::ReadSessionInfo(again.data(), again.size(), code, read));
        Check(code == record.kindCode && read.GetBytes() == session);
    }
}

void PushBody(zk_uint8 selector, const zk_uint8* data, std::size_t size) {
    NetSvrVisitorPushNotifyBuffer buffer(GetSystemHeapAllocator());
    {
        Marn2ClientLib::RequestManager manager(nullptr);
        Marn2ClientLib::Marn2VisitorImpl visitor(&manager, 0);
        visitor.SetCallback(Marn2ClientLib::Marn2Visitor::Callback::FromFunction(
            [&buffer](Marn2ClientLib::Marn2Visitor::CallbackType type, const void* record, zk_uint32 recordSize) {
                buffer.StorePush(zk_int32(type), record, recordSize);
            }));
        const Marn2RequestMessage::VisitorPushIds& own = Marn2RequestMessage::kVisitorPushIds[0];
        const zk_uint32 ids[3] = {own.visit, own.reject, own.remove};
        visitor.OnPush(ids[selector % 3], size != 0 ? data : nullptr, zk_uint32(size));
        visitor.SetCallback(Marn2ClientLib::Marn2Visitor::Callback());
    }
    Check(buffer.CountVisitRequests() + buffer.CountRejections() + buffer.CountRemovals() <= 1);
    TouchingReceiver receiver;
    Drain(buffer, receiver);
}

}  // namespace VisitorPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace VisitorPushFuzz;
    if (size < 2 || size > 8192) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    if (data[0] % 2 == 0) {
        SessionInformation(data + 1, size - 1);
    } else {
        PushBody(data[1], data + 2, size - 2);
    }
    return 0;
}
