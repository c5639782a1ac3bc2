// The break-in permission as another player sends it, from any bytes; the first byte picks the
// path. 0: the rest is the session bytes of a permission, stored through the push buffer (kept
// exactly when they are longer than 3 bytes, begin with word 0 and hold no more session than the
// session library writes; delivered with the same session bytes). 1: then a selector byte (0
// request, 1 rejection, 2 permission) and a push body for a break-in client, which parses it and
// hands its record through the push callback to the buffer. Findings sought: reads past the
// bytes, permissions stored that should be dropped, and crashes on either side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/RequestManager.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Source/Network/Server/NetSvrBreakInPushNotifyBuffer.h"

namespace BreakInPushFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Reads every byte of what it is handed.
struct TouchingReceiver : INetSvrBreakInReceiver {
    std::vector<NetSvrBreakInPermissionRecord> permissions;
    int others = 0;
    void OnBreakInRequested(zk_uint8, const NetSvrBreakInRequestRecord& request) override {
        volatile zk_uint8 sum = 0;
        for (zk_uint8 b : request.invaderOnlineId) sum = sum + b;
        ++others;
    }
    void OnBreakInRejected(zk_uint8, const NetSvrBreakInRejectionRecord&) override { ++others; }
    void OnBreakInAllowed(zk_uint8 phantomType, const NetSvrBreakInPermissionRecord& permission) override {
        volatile zk_uint8 sum = 0;
        for (zk_uint8 b : permission.session.session.GetBytes()) sum = sum + b;
        Check(phantomType == permission.phantomType);
        permissions.push_back(permission);
    }
};

void SessionBytes(const zk_uint8* data, std::size_t size) {
    NetSvrBreakInPushNotifyBuffer buffer(GetSystemHeapAllocator());
    Marn2ClientLib::BreakInAllowPushRecord push;
    push.target_player_id = 22;
    push.session_info.assign(data, data + size);
    buffer.StorePush(6, NetSvrBreakInPushNotifyBuffer::kPermissionPush, &push, sizeof push);
    const bool kept = size > 3 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0 &&
                      size - NetSvrBreakInSessionInfo::kHeaderBytes <= SessionSearchResult::kMaxBytes;
    Check(buffer.CountPermissions() == (kept ? 1u : 0u));
    TouchingReceiver receiver;
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.Unlock();
    Check(buffer.CountPermissions() == 0);
    if (!kept) return;
    const NetSvrBreakInPermissionRecord& record = receiver.permissions.at(0);
    Check(record.phantomType == 6 && record.targetPlayerId == 22);
    const std::vector<zk_uint8>& session = record.session.session.GetBytes();
    Check(session.size() == size - 4 && (session.empty() || std::memcmp(session.data(), data + 4, session.size()) == 0));
    // What is kept writes back to the same bytes (a session record there is).
    std::vector<zk_uint8> again;
    if (NetSvrBreakInSessionInfo::Write(record.session, again))
        Check(again.size() == size && std::memcmp(again.data(), data, size) == 0);
}

void PushBody(zk_uint8 selector, const zk_uint8* data, std::size_t size) {
    NetSvrBreakInPushNotifyBuffer buffer(GetSystemHeapAllocator());
    {
        Marn2ClientLib::RequestManager manager(nullptr);
        Marn2ClientLib::Marn2BreakInImpl breakIn(&manager, 0);
        breakIn.SetCallback(Marn2ClientLib::Marn2BreakIn::Callback::FromFunction(
            [&buffer](Marn2ClientLib::Marn2BreakIn::CallbackType kind, const void* record, zk_uint32 recordSize) {
                buffer.StorePush(8, zk_int32(kind), record, recordSize);
            }));
        const Marn2RequestMessage::BreakInPushIds& ids = Marn2RequestMessage::kBreakInPushIds[0];
        const zk_uint32 pushIds[3] = {ids.target, ids.reject, ids.allow};
        breakIn.OnPush(pushIds[selector % 3], size != 0 ? data : nullptr, zk_uint32(size));
        breakIn.SetCallback(Marn2ClientLib::Marn2BreakIn::Callback());
    }
    Check(buffer.CountRequests() + buffer.CountRejections() + buffer.CountPermissions() <= 1);
    TouchingReceiver receiver;
    buffer.Lock();
    buffer.FlushTo(receiver);
    buffer.Unlock();
}

}  // namespace BreakInPushFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace BreakInPushFuzz;
    if (size < 2 || size > 8192) return 0;
    Marn2RequestMessage::EnsureDefaultInstances();
    if (data[0] % 2 == 0)
        SessionBytes(data + 1, size - 1);
    else
        PushBody(data[1], data + 2, size - 2);
    return 0;
}
