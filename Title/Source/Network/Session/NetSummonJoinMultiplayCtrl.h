// The guest's side of a summon: joins the host's session, names itself, waits for the host's
// reply, warps into the host's world, applies the world data, announces its own record and plays
// until a result sends it back to its return point. Failures before the warp end it in place;
// failures later take the guest home first.
//
// Contract: main thread only. Created, stepped and destroyed by the summon manager (its owner,
// which outlives it); every missing manager answers as offline play does.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

class INetSummonFlowOwner;
class ZKAllocator;

class NetSummonJoinMultiplayCtrl : public NetJoinMultiplayCtrl {
public:
    enum GuestPhase : zk_int32 { kPhaseJoining = 1, kPhaseWaitingReply = 2, kPhaseArriving = 6, kPhaseLeaving = 8,
                                 kPhaseFailedEarly = 11 };
    static constexpr zk_float32 kHostPlaceWait = 20.0f;
    static constexpr zk_int32 kPlaceType = 14;

    NetSummonJoinMultiplayCtrl(ZKAllocator* allocator, INetSummonFlowOwner& owner, const NetPartnerRecord& partner,
                               const void* searchResult);
    ~NetSummonJoinMultiplayCtrl() override;

    void Update(zk_float32 frameTime) override;
    void OnHostReply(const NetHostReplyRecord& reply) override;
    void Fail(zk_int32 endReason) override;
    void OnLocalDefeat() override { Fail(17); }
    void OnWorldData(const NetWorldDataRecord& world) override;
    void OnWarpCompleted() override;
    void OnMemberPacket(const NetMemberTextPacket& packet) override;
    void OnHostPlace(const NetHostPlaceRecord& place) override;
    std::u16string GetHostName() override { return m_hostName; }
    zk_int32 GetRequestWord() override { return zk_int32(m_replyValue); }
    zk_int32 GetRound() override { return m_round; }
    zk_int32 GetWatchedId() override { return m_currentMapId; }
    bool IsHostPlaceDue() override;
    void OnIdListChange(zk_int32 id, zk_int32 change) override {
        (void)id;
        (void)change;
    }

    const std::u16string& GetHostCharacterName() const { return m_hostCharacterName; }
    bool HasStartSignal() const { return m_startSignal != 0; }
    zk_float32 GetHostPlaceCountdown() const { return m_hostPlaceCountdown; }
    bool IsHostPlaceReceived() const { return m_hostPlaceReceived; }
    zk_size_t GetKeptRecordCount() const { return m_keptRecords.size(); }

    static constexpr zk_uint32 kMaxKeptRecords = 3;

protected:
    void UpdatePhase(zk_float32 frameTime) override;
    // A host reply's own entry (with the type's stay, scaled or plain), map, value and return point,
    // then the warp to the reply's place; false when the game refuses the warp.
    bool WarpToHostReply(const NetHostReplyRecord& reply, bool scaledStay);
    // The joined guest waits for its warp: report 1, menus closed, the reply's round kept.
    void AwaitHostWarp(const NetHostReplyRecord& reply);
    // The steps the duel guest shares; each answers whether it moved on.
    void StepJoin();
    void StepJoining();
    // Error code with the line and the end notice of the kept reason.
    void ShowEndCode(zk_int32 line);
    void SendDefeatNotice();
    // Keeps the reason, shows the code with the line and the reason's notice, phase 11, report 1
    // and the session is left.
    void FailEarly(zk_int32 endReason, zk_int32 line);
    void WarpHome(bool sendDefeat);
    void FinishReturn(zk_int32 line);
    // Keeps the world data's member records (with their entries) and takes the host's character
    // name from the one that names the host.
    void KeepMemberRecords(const NetWorldDataRecord& world);
    // Hands each kept record to the player table as its member's pending record.
    void RegisterMemberRecords();
    // Packet 13 with the own record to every member holding an entry; false when the own record
    // cannot be read.
    bool SendOwnRecord();

    ZKAllocator* m_allocator;
    INetSummonFlowOwner& m_owner;
    const void* m_searchResult;
    ZKJT::JTPlayerDataHandle m_hostHandle;
    std::u16string m_hostName;
    std::u16string m_hostCharacterName;
    zk_uint32 m_replyValue = 0;
    zk_int32 m_currentMapId = -1;
    zk_int32 m_round = 1;
    zk_uint8 m_startSignal = 0;
    bool m_hostPlaceReceived = false;
    bool m_hostPlacePending = false;
    zk_float32 m_hostPlaceCountdown = 0.0f;
    std::vector<NetPlayerRecord> m_keptRecords;
};
