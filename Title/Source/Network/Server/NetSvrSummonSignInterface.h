// The online managers' door to the client library's summon-sign client: each operation packs one
// request into an online request job (sent when the job starts, its answer taken when it
// completes), and the client's pushes are collected in a push buffer that the summon-sign manager
// drains on the main thread (DispatchPushes).
//
// Contract: main thread, except the push callback, which runs on the remote-call thread and only
// stores into the buffer under its lock. Every builder answers null without a client, for a map
// number the network parameters do not list (before anything is allocated), when the job cannot
// be allocated or its data cannot be written; the caller's output places must outlive the job.
#pragma once

#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class INetSvrSummonSignReceiver;
class NetSvrSummonSignPushNotifyBuffer;
struct NetSvrSummonSignSessionAppData;

class NetSvrSummonSignInterface : public NetSvrSignInterface {
public:
    NetSvrSummonSignInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    // With the push registered, the sign client's callback is emptied before the buffer goes.
    ~NetSvrSummonSignInterface() override;

    bool IsMirrorKnight() const override { return false; }
    // The interface's initialisation registers the push.
    bool Initialize() override;

    INetSvrJob* CreateSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::MatchingParameter& parameter,
                                 zk_uint32 signType, const NetSvrSummonSignAppData& data, zk_uint32* newSignId) override;
    INetSvrJob* UpdateSummonSign(const SUMMON_SIGN_ID& sign) override;
    INetSvrJob* RemoveSummonSign(const SUMMON_SIGN_ID& sign) override;
    INetSvrJob* RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summonerPlayerId, zk_uint32 rejectCode) override;
    // The signs of a set of cells: both outputs are emptied first and needed; on success they hold
    // the held signs that are still valid and the new ones. Flags: the first and second search
    // flags (the third is always 0).
    INetSvrJob* GetSummonSignList(zk_uint32 mapNumber, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells,
                                  zk_uint32 totalCount, const Marn2Sv::MatchingParameter& parameter, bool firstFlag,
                                  bool secondFlag, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                                  Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns);
    // Asks to summon the owner of a sign, with the summoner's session information.
    INetSvrJob* SummonSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::SignInfo& sign,
                                 const NetSvrSummonSignSessionAppData& session);

    // Creates the push buffer on the allocator and installs the push callback; false without a
    // buffer or a client.
    bool RegisterPush();
    // The push callback as the sign client calls it.
    void OnPush(Marn2ClientLib::Marn2Sign::CallbackType type, const void* record, zk_uint32 size);

    // Whether the map number is one of the maps the network parameters know.
    static bool IsKnownMap(zk_uint32 mapNumber);

private:
    Marn2ClientLib::Marn2Sign* SignClient() const;
};
