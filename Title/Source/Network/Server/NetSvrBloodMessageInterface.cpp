/*
 * Connects the game to the client library's blood-message client in two directions. Requests go
 * out as jobs: each method passes the current client and its arguments to
 * NetSvrBloodMessageRequests and returns the job or null. Rating pushes come in through a callback
 * set by Initialize, are stored by OnPush and wait in m_pushes until DispatchPushes hands them
 * over. The lock of m_pushes guards that buffer between the library's thread and the main thread.
 */
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageJobs.h"

namespace NetSvrBloodMessageInterfaceDetail {
Marn2ClientLib::Marn2BloodMessage* BloodMessageClient(Marn2ClientLib::Marn2Client* client) {
    return client != nullptr ? client->GetBloodMessageClient() : nullptr;
}
}  // namespace NetSvrBloodMessageInterfaceDetail

NetSvrBloodMessageInterface::NetSvrBloodMessageInterface(ZKKR::ZKAllocator* allocator,
                                                         Marn2ClientLib::Marn2Client* const* client)
    : NetSvrFeatureInterfaceBase(allocator, client) {}

NetSvrBloodMessageInterface::~NetSvrBloodMessageInterface() {
    if (!m_registered) return;
    // OnPush stores under this same lock, so the callback is not withdrawn while a push is being
    // written into the buffer.
    m_pushes.Lock();
    if (Marn2ClientLib::Marn2BloodMessage* client = NetSvrBloodMessageInterfaceDetail::BloodMessageClient(GetClient()))
        client->SetCallback(Marn2ClientLib::Marn2BloodMessage::Callback());
    m_registered = false;
    m_pushes.Unlock();
}

bool NetSvrBloodMessageInterface::Initialize() {
    NetSvrFeatureInterfaceBase::Initialize();
    if (Marn2ClientLib::Marn2BloodMessage* client = NetSvrBloodMessageInterfaceDetail::BloodMessageClient(GetClient())) {
        // The callback holds a bare this pointer, so it must be withdrawn before the object goes;
        // the destructor relies on m_registered to know that.
        client->SetCallback(Marn2ClientLib::Marn2BloodMessage::Callback::FromFunction(
            [this](Marn2ClientLib::Marn2BloodMessage::CallbackType type, const void* record, zk_uint32 size) {
                OnPush(static_cast<zk_int32>(type), record, size);
            }));
        // Stays false without a client, although Initialize still returns true; a client that
        // appears later gets no callback until Initialize runs again.
        m_registered = true;
    }
    return true;
}

void NetSvrBloodMessageInterface::OnPush(zk_int32 type, const void* record, zk_uint32 size) {
    // The size check comes before the cast, so a record shorter than the structure is never read.
    // A longer one is accepted and its extra bytes are ignored.
    if (type != Marn2ClientLib::Marn2BloodMessage::kEvaluationPush || record == nullptr ||
        size < sizeof(Marn2ClientLib::BloodMessageEvaluationPushRecord))
        return;
    const auto* push = static_cast<const Marn2ClientLib::BloodMessageEvaluationPushRecord*>(record);
    NetSvrBloodMessageEvaluation evaluation;
    evaluation.playerId = push->player_id;
    evaluation.messageId = push->blood_message_id;
    // The evaluation is filled in before locking, which keeps the lock to the store alone.
    m_pushes.Lock();
    m_pushes.OnEvaluated(evaluation);
    m_pushes.Unlock();
}

void NetSvrBloodMessageInterface::DispatchPushes() {
    if (m_receiver == nullptr) return;
    m_pushes.Lock();
    // The lock is held for the whole flush, so a push arriving meanwhile waits in OnPush until the
    // flush is done.
    m_pushes.FlushTo(*m_receiver);
    m_pushes.Unlock();
}

INetSvrJob* NetSvrBloodMessageInterface::CreateBloodMessage(zk_int32 mapNumber, zk_uint32 cellId,
                                                            zk_uint32 characterId,
                                                            const NetSvrBloodMessageAppData& data, zk_uint32* newId) {
    // The data is encoded during this call, but newId is written only when the job succeeds, so it
    // must stay valid until the job has ended.
    return NetSvrBloodMessageRequests::Create(GetClient(), mapNumber, cellId, characterId, data, newId);
}

INetSvrJob* NetSvrBloodMessageInterface::RemoveBloodMessage(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    return NetSvrBloodMessageRequests::Remove(GetClient(), mapNumber, cellId, messageId);
}

INetSvrJob* NetSvrBloodMessageInterface::ReentryBloodMessage(zk_int32 mapNumber, zk_uint32 cellId,
                                                             zk_uint32 messageId) {
    return NetSvrBloodMessageRequests::Reentry(GetClient(), mapNumber, cellId, messageId);
}

INetSvrJob* NetSvrBloodMessageInterface::EvaluateBloodMessage(zk_int32 mapNumber, zk_uint32 cellId,
                                                              zk_uint32 messageId) {
    return NetSvrBloodMessageRequests::Evaluate(GetClient(), mapNumber, cellId, messageId);
}

INetSvrJob* NetSvrBloodMessageInterface::GetBloodMessageEvaluation(zk_int32 mapNumber, zk_uint32 cellId,
                                                                   zk_uint32 messageId,
                                                                   Marn2ClientLib::BloodMessageEvaluationData* out) {
    return NetSvrBloodMessageRequests::GetEvaluation(GetClient(), mapNumber, cellId, messageId, out);
}

INetSvrJob* NetSvrBloodMessageInterface::GetBloodMessageList(zk_int32 mapNumber,
                                                             const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                                             zk_uint32 total, std::vector<App_BloodMessageData>* out) {
    // The vector behind out is emptied at once and filled when the request succeeds, so it too
    // must outlive the job.
    return NetSvrBloodMessageRequests::GetList(GetClient(), mapNumber, limits, total, out);
}
