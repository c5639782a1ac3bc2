/*
 * Turns the client library's raw break-in records into the game's own records and keeps them in
 * three vectors, one per kind, until a receiver takes them. StorePush checks a record's size
 * against its kind, copies the fields out and calls the matching store method under the lock.
 * FlushTo replays the vectors through the same receiver interface that this buffer implements. The
 * session helpers at the top define the byte layout that a permission's session is read from.
 */
#include "Title/Source/Network/Server/NetSvrBreakInPushNotifyBuffer.h"

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"

bool NetSvrBreakInSessionInfo::Write(const NetSvrBreakInSessionInfo& info, std::vector<zk_uint8>& out) {
    out.assign(kHeaderBytes, 0);
    if (!info.session.Serialize(out)) {
        // Emptied so that a caller cannot mistake the bare four-byte header for a written session.
        out.clear();
        return false;
    }
    return true;
}

bool NetSvrBreakInSessionInfo::Read(const zk_uint8* data, zk_size_t size, NetSvrBreakInSessionInfo& out) {
    // Reset before the checks, so input refused for its size or first word leaves a default
    // session in out, not the one from an earlier read.
    out.session = SessionSearchResult();
    if (data == nullptr || size < kHeaderBytes) return false;
    // Testing single bytes keeps the check independent of the data's alignment and byte order.
    if (data[0] != 0 || data[1] != 0 || data[2] != 0 || data[3] != 0) return false;
    return out.session.Parse(data + kHeaderBytes, size - kHeaderBytes);
}

NetSvrBreakInPushNotifyBuffer::NetSvrBreakInPushNotifyBuffer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    // Room for one record is a starting capacity, not a limit; push_back grows the vectors as
    // needed.
    m_requests.reserve(1);
    m_rejections.reserve(1);
    m_permissions.reserve(1);
}

NetSvrBreakInPushNotifyBuffer::~NetSvrBreakInPushNotifyBuffer() {}

void NetSvrBreakInPushNotifyBuffer::StorePush(zk_uint8 phantomType, zk_int32 kind, const void* record, zk_uint32 size) {
    if (record == nullptr) return;
    Lock();
    switch (kind) {
        case kRequestPush:
            // The size must match exactly before the cast, since the untyped pointer is then read
            // as the full record.
            if (size == sizeof(Marn2ClientLib::BreakInRequestPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::BreakInRequestPushRecord*>(record);
                NetSvrBreakInRequestRecord request;
                request.phantomType = phantomType;
                request.invaderPlayerId = push.player_id;
                // Copies the id bytes, so the stored request does not depend on the push record
                // afterwards; onlineIdEncoding keeps its default 0.
                request.invaderOnlineId.assign(push.user_id.data(), push.user_id.data() + push.user_id.size());
                request.areaId = push.area_id;
                request.domainId = push.domain_id;
                OnBreakInRequested(phantomType, request);
            }
            break;
        case kRejectionPush:
            if (size == sizeof(Marn2ClientLib::BreakInRejectPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::BreakInRejectPushRecord*>(record);
                OnBreakInRejected(phantomType, {phantomType, push.target_player_id, push.reject_code});
            }
            break;
        case kPermissionPush:
            if (size == sizeof(Marn2ClientLib::BreakInAllowPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::BreakInAllowPushRecord*>(record);
                NetSvrBreakInPermissionRecord permission;
                permission.phantomType = phantomType;
                permission.targetPlayerId = push.target_player_id;
                // Only bytes longer than the header: an empty session after word 0 is no session.
                if (push.session_info.size() > NetSvrBreakInSessionInfo::kHeaderBytes - 1 &&
                    NetSvrBreakInSessionInfo::Read(push.session_info.data(), push.session_info.size(), permission.session))
                    OnBreakInAllowed(phantomType, permission);
            }
            break;
        default:
            break;
    }
    Unlock();
}

// The records are passed by reference and destroyed by the clears below, so a receiver must copy
// what it keeps. It must not store into this buffer from a callback, because push_back can
// invalidate the running loop.
void NetSvrBreakInPushNotifyBuffer::FlushTo(INetSvrBreakInReceiver& receiver) {
    for (const NetSvrBreakInRequestRecord& record : m_requests) receiver.OnBreakInRequested(record.phantomType, record);
    for (const NetSvrBreakInRejectionRecord& record : m_rejections) receiver.OnBreakInRejected(record.phantomType, record);
    for (const NetSvrBreakInPermissionRecord& record : m_permissions) receiver.OnBreakInAllowed(record.phantomType, record);
    m_requests.clear();
    m_rejections.clear();
    m_permissions.clear();
}
