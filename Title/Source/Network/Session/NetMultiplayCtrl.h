// The multiplay controls: one object per running summon or duel flow on each machine. The guest
// runs one join control; the host runs one accept control per guest it takes in. The summon
// manager creates them, steps them once per frame and forwards packets, session events and event
// requests to them through the virtual operations below; the concrete flows derive from these two
// interfaces and add their phase handlers.
//
// What every flow shares lives here: phase numbering and phase groups, the five exclusive gates
// between concurrent host flows, the end reason (the first wins), the end report and the end
// notice (one per control), the reports to the online service features, the partner record, the
// return point and the multiplay penalty hooks.
//
// Contract: main thread only. A missing manager, player or world never stops a control: sends and
// reports without their manager do nothing, queries answer as offline play does.
#pragma once

#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

// The flows' records that their own packets carry; their layouts belong to the concrete flows.
struct NetGuestIdentityRecord;
struct NetGuestCharacterRecord;
struct NetGuestPlaceRecord;
struct NetHostReplyRecord;
struct NetWorldDataRecord;
struct NetMemberTextPacket;
struct NetHostPlaceRecord;

// The summon packets the controls send themselves.
namespace NetMultiplayPacket {
inline constexpr zk_uint8 kGuestRequest = 4;
inline constexpr zk_uint8 kFlowEnd = 5;
inline constexpr zk_uint8 kGuestWarpFinished = 11;
inline constexpr zk_uint8 kGuestExpelled = 16;
inline constexpr zk_uint8 kMemberDefeated = 17;
inline constexpr zk_uint16 kFlowEndBytes = 4;
inline constexpr zk_uint16 kGuestWarpFinishedBytes = 4;
inline constexpr zk_uint16 kIdFieldBytes = 17;
inline constexpr zk_uint16 kNameFieldUnits = 32;
inline constexpr zk_uint16 kGuestExpelledBytes = 82;   // type, guest id field, guest name field
inline constexpr zk_uint16 kMemberDefeatedBytes = 66;  // type, flag, sender's name field
}  // namespace NetMultiplayPacket

class NetMultiplayCtrl : public ZKUT::ZKNonCopyable {
public:
    ~NetMultiplayCtrl() override {}
    virtual bool IsHost() = 0;

    // The join was accepted: arms the multiplay penalty and raises notification 5, except on a
    // host whose player table already counts a remote player.
    void OnJoined();
    // Disarms the penalty and raises notification 5.
    void ClearPenaltyArm();
};

// The host side: one per guest.
class NetAcceptMultiplayCtrl : public NetMultiplayCtrl {
public:
    enum Flow : zk_int32 { kSummonFlow = 0, kDuelFlow = 1 };
    static constexpr zk_int32 kGateCount = 5;
    // Phases every flow shares; 2 to 16 are the flow's own steps.
    enum Phase : zk_int32 { kPhaseCreated = 0, kPhaseJoined = 1, kPhasePlaying = 16, kPhaseEnding = 17,
                            kPhaseFailed = 18, kPhaseFinished = 19 };
    // Flag bits (a byte for the duel, a word for the summon).
    enum Flags : zk_uint32 {
        kFlagIdentity = 0x01, kFlagEnd2 = 0x02, kFlagEnd3 = 0x04, kFlagEnd1 = 0x08, kFlagEnd0or4 = 0x10,
        kFlagGuestJoined = 0x20, kFlagJoinReported = 0x40,
        kFlagGuestPlace = 0x100, kFlagGuestRegistered = 0x200, kFlagEnd5InPlay = 0x400,
    };
    // Report codes to the online service features.
    enum Report : zk_int32 { kReportJoined = 1, kReportEndedEarly = 2, kReportEndedLate = 3, kReportGuestData = 4,
                             kReportStarted = 5, kReportClosed = 6 };

    NetAcceptMultiplayCtrl(Flow flow, const NetPartnerRecord& partner);
    // Releases the partner's summon slot and sends report 6 when the start was reported.
    ~NetAcceptMultiplayCtrl() override;

    virtual void Abort() {}
    bool IsHost() override { return true; }
    virtual void OnGuestJoined(const ZKJT::JTPlayerDataHandle& guest, const std::vector<ZKJT::JTPlayerDataHandle>& members);
    virtual void Cancel();
    // Adds the frame time to the elapsed time, then the flow's phase handler.
    virtual void Update(zk_float32 frameTime);
    virtual bool IsFinished() { return m_phase == kPhaseFinished; }
    virtual std::u16string GetPartnerName() { return m_partner.name; }
    virtual const NetPartnerRecord& GetPartner() { return m_partner; }
    virtual bool IsActive() { return m_phase != kPhaseCreated && m_phase != kPhaseFailed; }
    virtual bool IsEnding() { return m_phase == kPhaseEnding; }
    virtual bool HoldsGate1() { return HoldsGate(1); }
    virtual bool HoldsGate2() { return HoldsGate(2); }
    virtual bool HoldsGate3() { return HoldsGate(3); }
    virtual bool HoldsGate4() { return HoldsGate(4); }
    virtual bool HoldsGate5() { return HoldsGate(5); }
    virtual bool IsAtLastStep() = 0;
    virtual bool IsPlaying() { return m_phase == kPhasePlaying; }
    // For each gate 1 to 5 in order: when no control of the list holds it and this one is in its
    // waiting phase, this one enters its first holding phase.
    virtual void AdvanceGates(const std::vector<NetAcceptMultiplayCtrl*>& controls);
    virtual ZKJT::JTPlayerDataHandle GetGuestHandle() { return m_guest; }
    virtual bool HasGuestJoined() { return (m_flags & kFlagGuestJoined) != 0; }
    virtual zk_int32 GetPartnerType() { return m_partner.multiplayType; }
    virtual void OnMemberLeft(const std::u16string& name, zk_int32 multiplayType) = 0;
    virtual void OnGuestInfo(const NetGuestIdentityRecord& identity) = 0;
    // The handle leaves the pending list; the all-ready flag stays only while every answer is ok.
    virtual void OnMemberReady(const ZKJT::JTPlayerDataHandle& member, bool ok);
    virtual void OnGuestWarpFinished() = 0;
    virtual void OnGuestData(const NetGuestCharacterRecord& character) = 0;
    // The end notice for the end kind (1: 45, 2: 56, 3: 58, 4-6: 6, else none).
    virtual void SendEndNotice(zk_int32 endKind);
    virtual void OnEnd(zk_int32 endKind) = 0;
    virtual void SetResult(zk_int32 resultId) { (void)resultId; }
    // 1 setting up, 2 joining, 3 playing, 0 otherwise (the flow's ranges).
    virtual zk_int32 GetPhaseGroup();
    virtual bool CanExpel();
    virtual void ExpelGuest();
    virtual zk_int16 GetGuestNetworkId();
    virtual zk_int32 GetActiveType() { return 0; }
    virtual bool GetResultInfo(zk_uint8& resultByte, zk_int32& word) {
        (void)resultByte;
        (void)word;
        return false;
    }
    virtual void OnWarpCompleted() {}
    virtual void SetGuestPlace(const NetGuestPlaceRecord& place) { (void)place; }
    virtual void OnLocalDefeat() {}
    virtual bool IsBlockingEvents() { return false; }

    // The end notice numbers of SendEndNotice's kinds (-1: none).
    static zk_int32 EndNoticeNumber(zk_int32 endKind);
    // The first holding phase of the gate (1-5) in the flow; -1 outside.
    static zk_int32 GateHoldingPhase(Flow flow, zk_int32 gate);

    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetEndReason() const { return m_endReason; }
    zk_uint32 GetFlags() const { return m_flags; }
    bool IsNoticeShown() const { return m_noticeShown; }
    bool IsStartReported() const { return m_startReported != 0; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    zk_float32 GetEndTime() const { return m_endTime; }
    Flow GetFlow() const { return m_flow; }
    bool IsAllReady() const { return m_allReady; }
    const std::vector<ZKJT::JTPlayerDataHandle>& GetPendingMembers() const { return m_pending; }

protected:
    // The flow's phase handler, run by Update.
    virtual void UpdatePhase(zk_float32 frameTime) = 0;

    bool HoldsGate(zk_int32 gate) const;
    // The guest's character name from its player table entry, else the partner's name.
    std::u16string GetGuestCharacterName() const;
    // Keeps the reason when none is kept yet; outside phase 0 sends packet 5 with the kept reason
    // to the guest; phase 18; the summon host stamps the end time.
    void SetEndReason(zk_int32 reason);
    // Report 2 before the guest's join was reported, 3 after it.
    void ReportEnd();
    // Report to the features of the partner's kind; report 1 sets flag 0x40, report 5 marks the
    // guest's record ready in the player table and sets the start-reported flag.
    void ReportHost(zk_int32 code, zk_int32 value = 0);
    // Shows the notice for the partner while the phase group is 1 or 2 and no notice was shown;
    // true when it counted (the flag is set even when the number has no message).
    bool ShowEndNotice(zk_int32 number);
    // Sends packet 5 with the kept reason to the guest.
    void SendFlowEnd();
    void SetPhase(zk_int32 phase) { m_phase = phase; }

    zk_float32 m_elapsed = 0.0f;
    zk_uint8 m_startReported = 0;
    Flow m_flow;
    NetPartnerRecord m_partner;
    zk_int32 m_phase = kPhaseCreated;
    zk_int32 m_endReason = 0;
    bool m_noticeShown = false;
    zk_uint32 m_flags = 0;
    zk_float32 m_endTime = 0.0f;
    bool m_allReady = true;
    ZKJT::JTPlayerDataHandle m_guest;
    std::vector<ZKJT::JTPlayerDataHandle> m_members;
    std::vector<ZKJT::JTPlayerDataHandle> m_pending;
};

// The guest side: at most one.
class NetJoinMultiplayCtrl : public NetMultiplayCtrl {
public:
    enum Phase : zk_int32 { kPhaseCreated = 0, kPhaseWaitingWarp = 3, kPhaseWorldLoaded = 4, kPhaseFailedWarp = 5,
                            kPhasePlaying = 7, kPhaseReturning = 9, kPhaseReturned = 10, kPhaseFinished = 12 };
    // Report codes to the online service features.
    enum Report : zk_int32 { kReportCleared = 0, kReportFailed = 1, kReportJoined = 2, kReportReturned = 3,
                             kReportLeft = 4, kReportStarted = 5, kReportClosed = 6 };

    explicit NetJoinMultiplayCtrl(const NetPartnerRecord& partner);
    ~NetJoinMultiplayCtrl() override;

    virtual void Abort();
    bool IsHost() override { return false; }
    // Fail(18), then the session is left.
    virtual void Cancel();
    // Counts the countdown down, then the flow's phase handler.
    virtual void Update(zk_float32 frameTime);
    virtual void OnHostReply(const NetHostReplyRecord& reply) = 0;
    virtual void Fail(zk_int32 endReason) = 0;
    virtual void OnLocalDefeat() = 0;
    // Phase 3: without an end reason packet 11 to the host and phase 4; with one, phase 5.
    virtual void OnWorldLoaded();
    virtual bool IsPastJoin() { return m_endReason != 0 || m_phase < 0 || m_phase > 4; }
    virtual void OnWorldData(const NetWorldDataRecord& world) = 0;
    virtual void OnWarpCompleted() = 0;
    virtual void OnGameAbort() { Fail(1); }
    virtual void ReportCleared() { ReportGuest(kReportCleared, 0, 0); }
    virtual void OnMemberPacket(const NetMemberTextPacket& packet) = 0;
    virtual void OnHostPlace(const NetHostPlaceRecord& place) = 0;
    // The type while the phase is 3 to 8 (3 only with the game manager's multiplay flag), else 0.
    virtual zk_int32 GetActiveType();
    virtual const NetPartnerRecord& GetPartner() { return m_partner; }
    // Only while playing: keeps the kind, reads its result byte, disarms the penalty and tells the
    // features the result.
    virtual void SetResult(zk_int32 resultKind);
    virtual bool IsPlaying() { return m_phase == kPhasePlaying; }
    virtual zk_int32 GetResultKind() { return m_resultKind; }
    virtual bool GetResultInfo(zk_uint8& resultByte, zk_int32& word);
    virtual bool GetReturnTag(zk_int32& word);
    virtual zk_int32 GetPhaseGroup();
    virtual bool IsFinished() { return m_phase == kPhaseFinished; }
    virtual std::u16string GetHostName() = 0;
    virtual zk_int32 GetRequestWord() = 0;
    virtual zk_int32 GetRound() = 0;
    virtual zk_int32 GetWatchedId() = 0;
    virtual bool IsWaitingWarp() { return GetPhaseGroup() == 1 && m_phase == kPhaseWaitingWarp; }
    virtual bool IsHostPlaceDue() = 0;
    virtual void OnIdListChange(zk_int32 id, zk_int32 change) = 0;

    // The type row's result byte for a result kind or id (1, 2, 3: bytes 48, 50, 49); 0 without.
    static zk_uint8 ResultByte(zk_int32 multiplayType, zk_int32 resultKind);

    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetEndReason() const { return m_endReason; }
    zk_float32 GetCountdown() const { return m_countdown; }
    bool IsStartReported() const { return m_startReported != 0; }
    const ReturnPoint& GetReturnPoint() const { return m_returnPoint; }
    ReturnPoint& GetReturnPoint() { return m_returnPoint; }

protected:
    virtual void UpdatePhase(zk_float32 frameTime) = 0;
    // Report to the features of the partner's kind; report 5 sets the start-reported flag.
    void ReportGuest(zk_int32 code, zk_int32 first, zk_int32 second = 0);
    // Asks the session manager to leave the session (nothing without one).
    static void LeaveSession();
    void SetPhase(zk_int32 phase) { m_phase = phase; }

    zk_float32 m_countdown = 0.0f;
    zk_uint8 m_startReported = 0;
    NetPartnerRecord m_partner;
    zk_int32 m_phase = kPhaseCreated;
    zk_int32 m_endReason = 0;
    zk_int32 m_resultKind = 0;
    zk_uint8 m_resultByte = 0;
    ReturnPoint m_returnPoint;
};

// The registry's summon manager's controls as the rest of the game asks after them; without a
// registry or summon manager: offline answers (no control).
// A control reports phase group 3 (the flow is in play: effect damage reaches the local player).
bool NetIsMultiplayCtrlBusy();
// A control is playing (a multiplayer game is active).
bool NetIsMultiplayGameActive();
// Every playing control is cancelled.
void NetRequestEndMultiplayGame();
