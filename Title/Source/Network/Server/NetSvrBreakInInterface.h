// The online managers' door to the client library's four break-in clients (one per break-in
// type): each operation packs one request into an online request job (sent when the job starts,
// its answer taken when it completes) on the client that the phantom type selects, and the three
// kinds of break-in push are collected in a push buffer that the break-in manager drains on the
// main thread (DispatchPushes). It also hands the player's mirror-knight availability to the
// notification client.
//
// Contract: main thread, except the push callbacks, which run on the remote-call thread and only
// store into the buffer under its lock. Every builder answers null without a client, when the job
// cannot be allocated or its data cannot be written; the caller's output places must outlive the
// job. It keeps no receiver.
#pragma once

#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class INetSvrBreakInReceiver;
class NetSvrBreakInPushNotifyBuffer;
struct NetSvrBreakInSessionInfo;

class NetSvrBreakInInterface : public NetSvrFeatureInterfaceBase {
public:
    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::BreakInTargetData> TargetList;

    NetSvrBreakInInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    // The four clients' callbacks are emptied before the buffer goes.
    ~NetSvrBreakInInterface() override;

    // Creates the push buffer and installs on each break-in client a callback bound to the first
    // phantom type of its break-in type (8, 15, 6, 14); false without a buffer or a client.
    bool Initialize() override;

    // The targets go to the caller's list (emptied first, and needed).
    INetSvrJob* GetBreakInTargetList(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 count,
                                     const Marn2Sv::MatchingParameter& parameter, TargetList* targets);
    INetSvrJob* BreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId);
    INetSvrJob* RejectBreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId,
                              Marn2Sv::Marn2RejectCode code);
    // Null also when the session record cannot be written.
    INetSvrJob* AllowBreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId,
                             const NetSvrBreakInSessionInfo& session);

    // Every buffered push to the receiver, under the buffer's lock; nothing without a buffer.
    void DispatchPushes(INetSvrBreakInReceiver& receiver);
    // The push callback as a break-in client calls it, with the bound phantom type.
    void OnPush(zk_uint8 phantomType, Marn2ClientLib::Marn2BreakIn::CallbackType kind, const void* record, zk_uint32 size);
    // The availability to the notification client; true when it was sent.
    bool NotifyMirrorKnight(bool available);

    NetSvrBreakInPushNotifyBuffer* GetPushBuffer() const { return m_pushes; }

    // Empties a list and gives its memory back to the list's own allocator.
    static void ReleaseTargets(TargetList& targets) {
        targets.clear();
        targets.shrink_to_fit();
    }
    // The break-in client of a phantom type: 15 type 1, 6 type 2, 14 type 3, any other type 0.
    static zk_int32 ClientTypeOf(zk_uint8 phantomType);
    static Marn2ClientLib::Marn2BreakIn* ClientOf(Marn2ClientLib::Marn2Client* client, zk_uint8 phantomType);

private:
    void InstallCallbacks(bool on);

    NetSvrBreakInPushNotifyBuffer* m_pushes = nullptr;
    bool m_registered = false;
};
