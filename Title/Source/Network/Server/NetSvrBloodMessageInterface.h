// The blood-message operations of the server as online jobs over the client library's
// blood-message client, and the buffer of its rating pushes: the client's callback (on the
// library's thread) stores pushes of type 0 and DispatchPushes hands them to the receiver on the
// main thread.
//
// Contract: main thread only, except the client callback. Each request answers the started job,
// or null when the client is missing, the map number is not an area of the network parameters,
// or (create) the app data does not encode. O(1) apart from the area check and the copies.
#pragma once

#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodMessagePushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace Marn2ClientLib {
struct BloodMessageEvaluationData;
}
class INetSvrJob;

class NetSvrBloodMessageInterface : public NetSvrFeatureInterfaceBase {
public:
    NetSvrBloodMessageInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    // Withdraws the client callback first, so no push reaches a buffer that is gone.
    ~NetSvrBloodMessageInterface() override;

    // Installs the client callback (without a client there is nothing to install). True.
    bool Initialize() override;
    void SetReceiver(INetSvrBloodMessageReceiver* receiver) { m_receiver = receiver; }
    // Hands the buffered pushes, in arrival order, to the receiver (kept when there is none).
    void DispatchPushes();
    // The client callback: type 0 (a rating of an own message) is stored, other types ignored.
    void OnPush(zk_int32 type, const void* record, zk_uint32 size);
    NetSvrBloodMessagePushNotifyBuffer& GetPushBuffer() { return m_pushes; }
    bool IsRegistered() const { return m_registered; }

    INetSvrJob* CreateBloodMessage(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 characterId,
                                   const NetSvrBloodMessageAppData& data, zk_uint32* newId);
    INetSvrJob* RemoveBloodMessage(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
    INetSvrJob* ReentryBloodMessage(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
    INetSvrJob* EvaluateBloodMessage(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
    INetSvrJob* GetBloodMessageEvaluation(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId,
                                          Marn2ClientLib::BloodMessageEvaluationData* out);
    // Empties the caller's vector (and lets its storage go) first.
    INetSvrJob* GetBloodMessageList(zk_int32 mapNumber, const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                    zk_uint32 total, std::vector<App_BloodMessageData>* out);

private:
    bool m_registered = false;
    INetSvrBloodMessageReceiver* m_receiver = nullptr;
    NetSvrBloodMessagePushNotifyBuffer m_pushes;
};
