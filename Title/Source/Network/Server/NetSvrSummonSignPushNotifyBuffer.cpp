/*
 * Turns the client library's raw push records into typed summons, rejections and removals and
 * queues them until a receiver takes them. StorePush picks the record type, converts the fields
 * and appends through the same three On methods that FlushTo later calls on its receiver. Both
 * ends work on the same three vectors.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"

#include "Belko/common/src/Marn2/Marn2SignImpl.h"

NetSvrSummonSignPushNotifyBuffer::NetSvrSummonSignPushNotifyBuffer(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator) {
    m_summons.reserve(2);
    m_rejections.reserve(2);
    m_removals.reserve(2);
}

NetSvrSummonSignPushNotifyBuffer::~NetSvrSummonSignPushNotifyBuffer() {}

void NetSvrSummonSignPushNotifyBuffer::StorePush(zk_int32 type, const void* record, zk_uint32 size) {
    if (record == nullptr) return;
    // Each case leaves by break so that control reaches Unlock below; an early return from here on
    // would leave the mutex held and block the next Lock.
    Lock();
    switch (type) {
        case kSummonsPush:
            // The pointer is untyped, so the size has to match the struct exactly before the cast.
            if (size == sizeof(Marn2ClientLib::SignSummonPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::SignSummonPushRecord*>(record);
                NetSvrSummonSignSummonsRecord summons;
                summons.summonerPlayerId = push.player_id;
                summons.summoner = NetSvrPlayerIdentity::FromText(push.user_id.data(), push.user_id.size());
                summons.signId = push.sign_id;
                if (NetSvrSummonSignSessionAppData::Read(push.session_info.data(), push.session_info.size(),
                                                         summons.session))
                    OnSummons(summons);
            }
            break;
        case kRejectionPush:
            if (size == sizeof(Marn2ClientLib::SignRejectPushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::SignRejectPushRecord*>(record);
                OnRejection({push.sign_id, push.reject_code});
            }
            break;
        case kRemovalPush:
            if (size == sizeof(Marn2ClientLib::SignRemovePushRecord)) {
                const auto& push = *static_cast<const Marn2ClientLib::SignRemovePushRecord*>(record);
                OnRemoval({push.player_id, push.sign_id});
            }
            break;
        default:
            break;
    }
    Unlock();
}

void NetSvrSummonSignPushNotifyBuffer::FlushTo(INetSvrSummonSignReceiver& receiver) {
    // The receiver must not store into this buffer during the loops: push_back could invalidate
    // the iterators, and the clears below would discard the new record.
    for (const NetSvrSummonSignSummonsRecord& record : m_summons) receiver.OnSummons(record);
    for (const NetSvrSummonSignRejectionRecord& record : m_rejections) receiver.OnRejection(record);
    for (const NetSvrSummonSignRemovalRecord& record : m_removals) receiver.OnRemoval(record);
    m_summons.clear();
    m_rejections.clear();
    m_removals.clear();
}
