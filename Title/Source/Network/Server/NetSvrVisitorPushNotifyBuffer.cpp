/*
 * Collects pushes on one thread and replays them on another through three vectors behind one
 * mutex. StorePush checks a record's type and exact size, copies its fields into a record of its
 * own and queues that; a visit request must also pass ReadSessionInfo. DispatchTo takes no lock,
 * so its caller holds Lock around it, while StorePush locks for itself. WriteSessionInfo builds
 * the head that ReadSessionInfo takes apart, so the two must change together.
 */
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"

#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

NetSvrVisitorPushNotifyBuffer::NetSvrVisitorPushNotifyBuffer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    (void)m_flag;
    m_requests.reserve(1);
    m_rejections.reserve(1);
    m_removals.reserve(1);
}

NetSvrVisitorPushNotifyBuffer::~NetSvrVisitorPushNotifyBuffer() {}

bool NetSvrVisitorPushNotifyBuffer::ReadSessionInfo(const zk_uint8* data, zk_size_t size, zk_uint8& kindCode,
                                                    SessionSearchResult& session) {
    // The size test must come before the subtraction below: in unsigned arithmetic 5 minus 8 would
    // wrap to a huge length for Parse. A size of exactly 8 passes and gives Parse zero bytes.
    if (data == nullptr || size < kSessionHeadSize) return false;
    if (ZKUT::LoadLittleEndian32(data) != kSessionFormat) return false;
    // Parsing goes into a local, so a refusal halfway through cannot leave the caller with a
    // partly filled session.
    SessionSearchResult read;
    if (!read.Parse(data + kSessionHeadSize, size - kSessionHeadSize)) return false;
    kindCode = data[4];
    session = read;
    return true;
}

bool NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(zk_uint8 kindCode, const SessionSearchResult& session,
                                                     std::vector<zk_uint8>& out) {
    // Zeroing the head first makes bytes 5 to 7 zero; kind code 4 gives 01 00 00 00 04 00 00 00.
    out.assign(kSessionHeadSize, 0);
    ZKUT::StoreLittleEndian32(out.data(), kSessionFormat);
    out[4] = kindCode;
    if (session.Serialize(out)) return true;
    out.clear();
    return false;
}

void NetSvrVisitorPushNotifyBuffer::StorePush(zk_int32 type, const void* record, zk_uint32 size) {
    if (record == nullptr) return;
    // The cases below leave by break so that they reach Unlock; a return inside the switch would
    // keep the mutex held.
    Lock();
    switch (type) {
        case kVisitPush:
            if (size == sizeof(Marn2ClientLib::VisitPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::VisitPushRecord*>(record);
                NetSvrVisitRequestRecord request;
                request.applicantPlayerId = push.applicant_player_id;
                request.applicantUserId.assign(push.applicant_user_id.data(), push.applicant_user_id.size());
                request.reserved = zk_uint8(push.reserved);
                request.areaId = push.area_id;
                request.domainId = push.domain_id;
                if (ReadSessionInfo(push.session_info.data(), push.session_info.size(), request.kindCode,
                                    request.session))
                    m_requests.push_back(request);
            }
            break;
        case kRejectPush:
            if (size == sizeof(Marn2ClientLib::VisitRejectPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::VisitRejectPushRecord*>(record);
                m_rejections.push_back({push.visitor_player_id, push.reject_code});
            }
            break;
        case kRemovePush:
            if (size == sizeof(Marn2ClientLib::VisitorRemovePushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::VisitorRemovePushRecord*>(record);
                m_removals.push_back({push.visitor_player_id});
            }
            break;
        default:
            break;
    }
    Unlock();
}

void NetSvrVisitorPushNotifyBuffer::DispatchTo(INetSvrVisitorReceiver& receiver) {
    // The loops walk the live vectors, so a receiver must not store a push from its callback:
    // push_back may reallocate the vector being iterated.
    for (const NetSvrVisitRequestRecord& record : m_requests) receiver.OnVisitRequest(record);
    for (const NetSvrVisitRejectRecord& record : m_rejections) receiver.OnVisitRejected(record);
    for (const NetSvrVisitorRemoveRecord& record : m_removals) receiver.OnVisitorRemoved(record);
    m_requests.clear();
    m_rejections.clear();
    m_removals.clear();
}
