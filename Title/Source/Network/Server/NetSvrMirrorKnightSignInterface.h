// The online managers' door to the client library's mirror-knight sign client: the signs of kind 14,
// by which players offer to be summoned as the mirror knight, a summoning that is not tied to a map
// cell. Each operation packs one request into an online request job; the client's pushes (summons,
// rejection, removal) are collected in the same kind of push buffer as the summon signs' and
// drained by the summon-sign manager on the main thread.
//
// Contract: main thread, except the push callback, which runs on the remote-call thread and only
// stores into the buffer under its lock. Every builder answers null without a client, when the job
// cannot be allocated or its data cannot be written; the update, removal and rejection builders
// also for a map number the network parameters do not list (only the sign id travels: these signs
// have no cell). The caller's output places must outlive the job.
#pragma once

#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class INetSvrSummonSignReceiver;
class NetSvrSummonSignPushNotifyBuffer;
struct NetSvrSummonSignSessionAppData;

class NetSvrMirrorKnightSignInterface : public NetSvrSignInterface {
public:
    NetSvrMirrorKnightSignInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    // With the push registered, the client's callback is emptied before the buffer goes.
    ~NetSvrMirrorKnightSignInterface() override;

    bool IsMirrorKnight() const override { return true; }
    // The interface's initialisation registers the push.
    bool Initialize() override;

    // The map number, the cell and the sign type are not sent.
    INetSvrJob* CreateSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::MatchingParameter& parameter,
                                 zk_uint32 signType, const NetSvrSummonSignAppData& data, zk_uint32* newSignId) override;
    INetSvrJob* UpdateSummonSign(const SUMMON_SIGN_ID& sign) override;
    INetSvrJob* RemoveSummonSign(const SUMMON_SIGN_ID& sign) override;
    INetSvrJob* RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summonerPlayerId, zk_uint32 rejectCode) override;

    // The listed signs into signs (needed): emptied before the job is allocated, so that a later
    // failure leaves it empty; a request refused for lack of a client leaves it untouched.
    INetSvrJob* CreateGetMirrorKnightSignListJob(zk_uint32 largestNumber, const Marn2Sv::MatchingParameter& parameter,
                                                 Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs);
    // Asks to summon the owner of a sign, with the summoner's session information.
    INetSvrJob* CreateSummonMirrorKnightSignJob(const Marn2Sv::SignInfo& sign, const NetSvrSummonSignSessionAppData& session);

    // Creates the push buffer on the allocator and installs the push callback; false without a
    // buffer or a client.
    bool RegisterPush();
    // The push callback as the mirror-knight sign client calls it.
    void OnPush(Marn2ClientLib::Marn2MirrorKnightSign::CallbackType type, const void* record, zk_uint32 size);

private:
    Marn2ClientLib::Marn2MirrorKnightSign* KnightClient() const;
};
