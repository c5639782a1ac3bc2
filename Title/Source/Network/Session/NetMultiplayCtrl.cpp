/*
 * Runs the phase logic that the host and guest flows have in common, while the derived flows add
 * UpdatePhase and their packet handlers. Both kinds of control are state machines over m_phase,
 * and GetPhaseGroup condenses the phase into the coarse value that cancelling, end notices and the
 * queries at the bottom test. Host controls also pass five gates one control at a time, with
 * AdvanceGates comparing phases across all of them. Reports go through ReportHost or ReportGuest,
 * which also keep the state that decides which later reports are sent. The free functions at the
 * end reach the controls through the summon manager.
 */
#include "Title/Source/Network/Session/NetMultiplayCtrl.h"

#include <algorithm>
#include <cstring>

#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayHistory.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetMultiplayCtrlDetail {

// Notification the game manager raises after the penalty was armed or disarmed.
constexpr zk_int32 kPenaltyNotification = 5;

// Waiting phase and the two holding phases of each gate, per flow (gate 1 holds one phase).
struct GateRow {
    // In this phase the control wants the gate but does not hold it yet, so it blocks nobody.
    zk_int32 waiting;
    zk_int32 first;
    zk_int32 second;
};
constexpr GateRow kSummonGates[NetAcceptMultiplayCtrl::kGateCount] = {
    {1, 2, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}};
// From gate 4 on the duel runs one phase behind the summon numbers, because its phase 9 belongs to
// no gate. GetPhaseGroup has the same shift in its limit of 11 against 10, so a change here must
// be matched there.
constexpr GateRow kDuelGates[NetAcceptMultiplayCtrl::kGateCount] = {
    {1, 2, 2}, {3, 4, 5}, {6, 7, 8}, {10, 11, 12}, {13, 14, 15}};

// Gates count from 1 while the tables count from 0. A gate outside 1 to 5 gives null, which
// callers that pass on a foreign number must test.
const GateRow* Gate(NetAcceptMultiplayCtrl::Flow flow, zk_int32 gate) {
    if (gate < 1 || gate > NetAcceptMultiplayCtrl::kGateCount) return nullptr;
    return flow == NetAcceptMultiplayCtrl::kDuelFlow ? &kDuelGates[gate - 1] : &kSummonGates[gate - 1];
}

// A control's gate slot through its virtual interface (another flow answers for itself).
bool ControlHoldsGate(NetAcceptMultiplayCtrl& control, zk_int32 gate) {
    switch (gate) {
        case 1: return control.HoldsGate1();
        case 2: return control.HoldsGate2();
        case 3: return control.HoldsGate3();
        case 4: return control.HoldsGate4();
        case 5: return control.HoldsGate5();
        default: return false;
    }
}

void PutWord(zk_uint8* at, zk_uint32 value) {
    at[0] = zk_uint8(value);
    at[1] = zk_uint8(value >> 8);
    at[2] = zk_uint8(value >> 16);
    at[3] = zk_uint8(value >> 24);
}

NetSvrSessionRecord SessionRecord(const NetPartnerRecord& partner) {
    NetSvrSessionRecord record;
    record.characterType = partner.multiplayType;
    record.value1 = zk_int32(partner.partnerId);
    record.value2 = partner.areaState;
    record.value3 = partner.areaFlag;
    record.channel = partner.kind;
    return record;
}

// The key is built from the partner's wire bytes, so it depends on what WriteWire puts out and not
// on the record's layout in memory.
MultiplayNoticeKey NoticeKey(const NetPartnerRecord& partner) {
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    partner.WriteWire(wire);
    return MultiplayNoticeKey::FromRequest(wire, sizeof(wire));
}

// May be null, so callers test it before use.
MultiPlayPenaltyCtrl* Penalty() { return NetGetMultiplayCtrlGame().GetPenalty(); }

}  // namespace NetMultiplayCtrlDetail

namespace NMCD = NetMultiplayCtrlDetail;

// ---- Shared

void NetMultiplayCtrl::OnJoined() {
    // A host that already counts a remote player skips the notification as well as the arming. A
    // host without a player table is treated like one with no remote player and arms.
    const NetPlayerManager* players = NetGetPlayerManager();
    if (IsHost() && players != nullptr && players->GetRemoteCount() >= 1) return;
    if (MultiPlayPenaltyCtrl* penalty = NMCD::Penalty()) penalty->Arm();
    NetGetMultiplayCtrlGame().Notify(NMCD::kPenaltyNotification);
}

void NetMultiplayCtrl::ClearPenaltyArm() {
    if (MultiPlayPenaltyCtrl* penalty = NMCD::Penalty()) penalty->Disarm();
    NetGetMultiplayCtrlGame().Notify(NMCD::kPenaltyNotification);
}

// ---- Host side

NetAcceptMultiplayCtrl::NetAcceptMultiplayCtrl(Flow flow, const NetPartnerRecord& partner)
    : m_flow(flow), m_partner(partner) {}

// The partner record is still alive in this body, so both the slot release and the closing report
// can use it. ReportHost is not virtual and may be called from here.
NetAcceptMultiplayCtrl::~NetAcceptMultiplayCtrl() {
    if (NetSummonSlotAreaManager* slots = NetGetMultiplayCtrlGame().GetSummonSlotAreaManager())
        slots->ReleaseSlot(m_partner.multiplayType, m_partner.partnerId);
    if (m_startReported != 0) ReportHost(kReportClosed);
}

void NetAcceptMultiplayCtrl::OnGuestJoined(const ZKJT::JTPlayerDataHandle& guest,
                                           const std::vector<ZKJT::JTPlayerDataHandle>& members) {
    m_guest = guest;
    m_members = members;
    // Only a fresh control moves on; one that failed before the guest arrived keeps phase 18,
    // though the guest and flag are still stored.
    if (m_phase == kPhaseCreated) m_phase = kPhaseJoined;
    m_flags |= kFlagGuestJoined;
    // An end reason set in phase 0 could not be sent because no guest was known. For example,
    // SetEndReason(1) before the join sends nothing, and the packet with reason 1 goes out here.
    if (m_endReason != 0) SendFlowEnd();
}

void NetAcceptMultiplayCtrl::Cancel() {
    // Reported ahead of the group test, so a control already in phase 18 or 19 still reports but
    // keeps its phase and reason.
    ReportEnd();
    if (GetPhaseGroup() == 0) return;
    SetEndReason(1);
    // Must follow SetEndReason, which leaves phase 18; only phase 19 makes IsFinished true.
    m_phase = kPhaseFinished;
}

void NetAcceptMultiplayCtrl::Update(zk_float32 frameTime) {
    // Added first, so an end time stamped during the phase handler includes this frame.
    m_elapsed += frameTime;
    UpdatePhase(frameTime);
}

// At most one gate is entered per call, since no first holding phase is also a waiting phase.
// Controls must be advanced one after another: the phase written here is what makes the next
// control see the gate as held.
void NetAcceptMultiplayCtrl::AdvanceGates(const std::vector<NetAcceptMultiplayCtrl*>& controls) {
    for (zk_int32 gate = 1; gate <= kGateCount; ++gate) {
        const NMCD::GateRow* row = NMCD::Gate(m_flow, gate);
        if (m_phase != row->waiting) continue;
        bool held = false;
        for (NetAcceptMultiplayCtrl* control : controls)
            if (control != nullptr && NMCD::ControlHoldsGate(*control, gate)) held = true;
        if (!held) m_phase = row->first;
    }
}

// An unknown handle removes nothing, yet a negative answer from it still clears the all-ready
// flag, which is not set again here.
void NetAcceptMultiplayCtrl::OnMemberReady(const ZKJT::JTPlayerDataHandle& member, bool ok) {
    const auto at = std::find(m_pending.begin(), m_pending.end(), member);
    if (at != m_pending.end()) m_pending.erase(at);
    if (!ok) m_allReady = false;
}

void NetAcceptMultiplayCtrl::SendEndNotice(zk_int32 endKind) {
    const zk_int32 number = EndNoticeNumber(endKind);
    if (number >= 0) ShowEndNotice(number);
}

zk_int32 NetAcceptMultiplayCtrl::GetPhaseGroup() {
    // The last set-up phase is the first holding phase of gate 4. Phase 11 is therefore group 1
    // for a duel but group 2 for a summon.
    const zk_int32 lastSetUp = m_flow == kDuelFlow ? 11 : 10;
    if (m_phase < 0) return 0;
    if (m_phase <= lastSetUp) return 1;
    if (m_phase < kPhasePlaying) return 2;
    if (m_phase <= kPhaseEnding) return 3;
    return 0;
}

bool NetAcceptMultiplayCtrl::CanExpel() {
    return m_phase == kPhasePlaying && NetMultiplayUtil::GetTypeFlag53(m_partner.multiplayType);
}

std::u16string NetAcceptMultiplayCtrl::GetGuestCharacterName() const {
    const NetPlayerManager* players = NetGetPlayerManager();
    const NetPlayerEntry* entry = players != nullptr ? players->FindActiveEntryByHandle(m_guest) : nullptr;
    if (entry == nullptr || entry->name[0] == 0) return m_partner.name;
    std::u16string name;
    // The length limit stops the copy when the stored name fills its array without a terminating
    // zero.
    for (zk_uint32 i = 0; i < NetPlayerRecord::kNameUnits && entry->name[i] != 0; ++i) name.push_back(entry->name[i]);
    return name;
}

void NetAcceptMultiplayCtrl::ExpelGuest() {
    if (!CanExpel()) return;
    const std::u16string name = GetGuestCharacterName();
    NetNotices::ShowExpelNotice(m_partner.multiplayType, name.c_str());
    NetSummonName nameField;
    // At most 31 of the 32 units are copied, so the last unit keeps its initial value. A longer
    // name is cut.
    const zk_size_t units = std::min<zk_size_t>(name.size(), NetMultiplayPacket::kNameFieldUnits - 1);
    for (zk_size_t i = 0; i < units; ++i) nameField.units[i] = name[i];
    // The id field comes from the partner record's name, while the name field carries the
    // character name shown in the notice. The control's phase does not change here.
    NetSummonPacketSend::SendGuestExpelled(m_partner.multiplayType,
                                           NetMultiplayUtil::MakeMemberIdText(m_partner.name.c_str()), nameField);
}

zk_int16 NetAcceptMultiplayCtrl::GetGuestNetworkId() {
    const NetPlayerManager* players = NetGetPlayerManager();
    if (m_phase != kPhasePlaying || players == nullptr) return NetPlayerManager::kUnknownName;
    return players->GetIdByName(m_partner.name.c_str());
}

zk_int32 NetAcceptMultiplayCtrl::EndNoticeNumber(zk_int32 endKind) { return NetNotices::EndNoticeNumber(endKind); }

zk_int32 NetAcceptMultiplayCtrl::GateHoldingPhase(Flow flow, zk_int32 gate) {
    const NMCD::GateRow* row = NMCD::Gate(flow, gate);
    return row != nullptr ? row->first : -1;
}

// Waiting does not count as holding: in the summon flow phase 3 only waits for gate 2, while
// phases 4 and 5 hold it.
bool NetAcceptMultiplayCtrl::HoldsGate(zk_int32 gate) const {
    const NMCD::GateRow* row = NMCD::Gate(m_flow, gate);
    return row != nullptr && (m_phase == row->first || m_phase == row->second);
}

void NetAcceptMultiplayCtrl::SetEndReason(zk_int32 reason) {
    if (m_endReason == 0) m_endReason = reason;
    // Tested before the phase is overwritten, as phase 0 has no guest to send to. Later calls send
    // again with the first reason: 1 followed by 3 sends 1 both times.
    if (m_phase != kPhaseCreated) SendFlowEnd();
    m_phase = kPhaseFailed;
    if (m_flow == kSummonFlow) m_endTime = m_elapsed;
}

void NetAcceptMultiplayCtrl::ReportEnd() {
    ReportHost((m_flags & kFlagJoinReported) != 0 ? kReportEndedLate : kReportEndedEarly);
}

void NetAcceptMultiplayCtrl::ReportHost(zk_int32 code, zk_int32 value) {
    NetMultiplayHistory::NoteReport(NetMultiplayHistory::Side::Host, code);
    if (NetSvrManager* server = NetGetSvrManager()) {
        NetSvrAcceptOutcome outcome;
        outcome.kind = code;
        outcome.value = value;
        server->ReportAcceptOutcome(NMCD::SessionRecord(m_partner), &m_partner, outcome);
    }
    // Kept outside the server block, so the flow's state advances without a server manager too.
    // This flag makes a later ReportEnd send 3 instead of 2.
    if (code == kReportJoined) m_flags |= kFlagJoinReported;
    if (code == kReportStarted) {
        if (NetPlayerManager* players = NetGetPlayerManager()) players->MarkRecordReady(NetMultiplayUtil::MakeMemberIdText(m_partner.name.c_str()).text);
        // Lets the destructor send the closing report.
        m_startReported = 1;
    }
}

bool NetAcceptMultiplayCtrl::ShowEndNotice(zk_int32 number) {
    const zk_int32 group = GetPhaseGroup();
    if ((group != 1 && group != 2) || m_noticeShown) return false;
    // Set before showing, so a control gets one attempt whatever the number leads to.
    m_noticeShown = true;
    NetNotices::ShowNotice(NMCD::NoticeKey(m_partner), number);
    return true;
}

void NetAcceptMultiplayCtrl::SendFlowEnd() {
    NetSummonPacketSend::SendFlowEnd(m_endReason, m_guest);
}

// ---- Guest side

NetJoinMultiplayCtrl::NetJoinMultiplayCtrl(const NetPartnerRecord& partner) : m_partner(partner) {}

NetJoinMultiplayCtrl::~NetJoinMultiplayCtrl() {}

void NetJoinMultiplayCtrl::Abort() { Fail(20); }

void NetJoinMultiplayCtrl::Cancel() {
    // Fail comes first, so the flow handles its end before this call leaves the session.
    Fail(18);
    LeaveSession();
}

void NetJoinMultiplayCtrl::Update(zk_float32 frameTime) {
    // The last step can go below zero: 0.01 less a frame of 0.03 leaves -0.02, where it stays.
    // Test for zero or less, not for equality.
    if (m_countdown > 0.0f) m_countdown -= frameTime;
    UpdatePhase(frameTime);
}

void NetJoinMultiplayCtrl::OnWorldLoaded() {
    if (m_phase != kPhaseWaitingWarp) return;
    // The flow failed during the warp, so the host gets no finished packet and the phase becomes
    // 5.
    if (m_endReason != 0) {
        m_phase = kPhaseFailedWarp;
        return;
    }
    NetSummonPacketSend::SendGuestWarpFinished();
    m_phase = kPhaseWorldLoaded;
}

zk_int32 NetJoinMultiplayCtrl::GetActiveType() {
    // Phase 8 is the last one before returning, which starts at 9.
    if (m_phase < kPhaseWaitingWarp || m_phase > 8) return 0;
    if (m_phase == kPhaseWaitingWarp && !NetGetMultiplayCtrlGame().GetMultiplayFlag()) return 0;
    return m_partner.multiplayType;
}

void NetJoinMultiplayCtrl::SetResult(zk_int32 resultKind) {
    // Results outside phase 7 are dropped. While playing, a later result replaces the earlier one.
    if (!IsPlaying()) return;
    m_resultKind = resultKind;
    m_resultByte = ResultByte(m_partner.multiplayType, resultKind);
    ClearPenaltyArm();
    NetGetMultiplayCtrlGame().RecordResult(m_partner.multiplayType, resultKind);
}

bool NetJoinMultiplayCtrl::GetResultInfo(zk_uint8& resultByte, zk_int32& word) {
    // Kind 0 means no result yet, and both outputs are then left untouched.
    if (m_resultKind == 0) return false;
    resultByte = m_resultByte;
    word = m_returnPoint.playerWord;
    return true;
}

bool NetJoinMultiplayCtrl::GetReturnTag(zk_int32& word) {
    if (!NetGetMultiplayCtrlGame().GetMultiplayFlag()) return false;
    word = m_returnPoint.playerWord;
    return true;
}

zk_int32 NetJoinMultiplayCtrl::GetPhaseGroup() {
    // The flag decides only the two border phases: 3 counts as joining instead of setting up once
    // it is set, and 9 counts as playing until it is cleared.
    const bool multiplay = NetGetMultiplayCtrlGame().GetMultiplayFlag();
    switch (m_phase) {
        case 0:
        case 1:
        case 2: return 1;
        case 3: return multiplay ? 2 : 1;
        case 4:
        case 5: return 2;
        case 6:
        case 7:
        case 8: return 3;
        case 9: return multiplay ? 3 : 0;
        default: return 0;
    }
}

zk_uint8 NetJoinMultiplayCtrl::ResultByte(zk_int32 multiplayType, zk_int32 resultKind) {
    return zk_uint8(NetMultiplayUtil::GetTypeSecondAnswer(multiplayType, resultKind));
}

void NetJoinMultiplayCtrl::ReportGuest(zk_int32 code, zk_int32 first, zk_int32 second) {
    // A close without a reported start is dropped before the history note, so it leaves no trace
    // there either.
    if (code == kReportClosed && m_startReported == 0) return;
    NetMultiplayHistory::NoteReport(NetMultiplayHistory::Side::Guest, code);
    if (NetSvrManager* server = NetGetSvrManager()) {
        NetSvrJoinOutcome outcome;
        outcome.kind = code;
        outcome.first = first;
        outcome.second = second;
        server->ReportJoinOutcome(NMCD::SessionRecord(m_partner), outcome);
    }
    if (code == kReportStarted) m_startReported = 1;
}

void NetJoinMultiplayCtrl::LeaveSession() {
    if (INetSessionManager* session = NetGetSessionManager()) session->LeaveSession();
}

// ---- The controls as the game asks after them

namespace NetMultiplayCtrlDetail {

// Asks the join control, then every accept control, until one answers true; false without a
// registry or summon manager.
template <class JoinVisit, class AcceptVisit>
bool AnyControl(JoinVisit joinVisit, AcceptVisit acceptVisit) {
    // Visiting stops at the first true answer, so a visitor that must see every control has to
    // return false.
    NetSummonManager* summon = NetGetSummonManager();
    if (summon == nullptr) return false;
    if (NetJoinMultiplayCtrl* join = summon->GetJoinCtrl())
        if (joinVisit(*join)) return true;
    for (NetAcceptMultiplayCtrl* accept : summon->GetAcceptCtrls())
        if (accept != nullptr && acceptVisit(*accept)) return true;
    return false;
}

}  // namespace NetMultiplayCtrlDetail

// Wider than NetIsMultiplayGameActive: by the shared phase groups it also covers a host in phase
// 17 and a guest in phases 6 and 8, or 9 while the multiplay flag is set.
bool NetIsMultiplayCtrlBusy() {
    return NMCD::AnyControl([](NetJoinMultiplayCtrl& join) { return join.GetPhaseGroup() == 3; },
                            [](NetAcceptMultiplayCtrl& accept) { return accept.GetPhaseGroup() == 3; });
}

bool NetIsMultiplayGameActive() {
    return NMCD::AnyControl([](NetJoinMultiplayCtrl& join) { return join.IsPlaying(); },
                            [](NetAcceptMultiplayCtrl& accept) { return accept.IsPlaying(); });
}

void NetRequestEndMultiplayGame() {
    // Collected first: a cancel may make the summon manager drop a control from its list.
    std::vector<NetJoinMultiplayCtrl*> joins;
    std::vector<NetAcceptMultiplayCtrl*> accepts;
    NMCD::AnyControl(
        [&joins](NetJoinMultiplayCtrl& join) {
            if (join.IsPlaying()) joins.push_back(&join);
            // Returning false keeps the walk going, so all playing controls are collected.
            return false;
        },
        [&accepts](NetAcceptMultiplayCtrl& accept) {
            if (accept.IsPlaying()) accepts.push_back(&accept);
            return false;
        });
    for (NetJoinMultiplayCtrl* join : joins) join->Cancel();
    for (NetAcceptMultiplayCtrl* accept : accepts) accept->Cancel();
}
