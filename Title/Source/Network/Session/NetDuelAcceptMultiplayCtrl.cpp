/*
 * Drives the host's half of a duel as a phase machine stepped by Update. The early phases check
 * the guest and ask the other members in two rounds; after the second, a job sequence is started
 * and runs beside the phases. The two sides meet in shared fields: jobs hold the addresses of the
 * phase, the result and the guest's warp flag, while packet handlers and phase steps write them.
 * Failures end in EndWith, which records a reason and reports the end, and the control finishes
 * from its ending phase only when no sequence is held.
 */
#include "Title/Source/Network/Session/NetDuelAcceptMultiplayCtrl.h"

#include <algorithm>

#include "Title/Source/Network/Server/NetIngameDuelJob.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayJobs.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetDuelAcceptDetail {

constexpr const char* kCodeFile = "NetDuelAcceptMultiplayCtrl.cpp";
// StartSequence pushes 16 jobs and creates the sequence with this count, so a job added or removed
// there must change it too.
constexpr zk_uint32 kSequenceSteps = 16;
constexpr zk_int32 kLaterNotice = 31;

}  // namespace NetDuelAcceptDetail

namespace NDAD = NetDuelAcceptDetail;

NetDuelAcceptMultiplayCtrl::NetDuelAcceptMultiplayCtrl(ZKAllocator* allocator, NetSummonSlotAreaManager& slots,
                                                       INetSummonFlowOwner& owner, const NetPartnerRecord& partner)
    : NetAcceptMultiplayCtrl(kDuelFlow, partner),
      m_allocator(allocator),
      m_slots(slots),
      m_owner(owner),
      m_duelType(partner.multiplayType) {
    const zk_int32 type = m_partner.multiplayType;
    const bool accepted = m_owner.AcceptsMultiplay(type, false) &&
                          m_owner.CanAcceptPartner(m_partner.partnerId, type, m_partner.kind);
    // A refusal does not leave the constructor: the slot is still tried, and a second failure
    // shows no second notice.
    if (!accepted) FailWithCode(352, 2);
    if (m_slots.CanReserveSlot(type))
        m_slots.ReserveSlot(type, m_partner.partnerId);
    else
        FailWithCode(363, 2);
}

NetDuelAcceptMultiplayCtrl::~NetDuelAcceptMultiplayCtrl() {
    // The jobs hold pointers to this object's phase, result and return point, so they must go
    // while those fields still exist.
    m_jobs.Release();
    m_slots.ReleaseSlot(m_partner.multiplayType, m_partner.partnerId);
}

void NetDuelAcceptMultiplayCtrl::Abort() {
    if (INetSessionManager* session = NetGetSessionManager()) session->LeaveSession();
    // A held sequence still has to take the host home, so only a control without one finishes at
    // once.
    if (!m_jobs.IsHolding()) m_phase = kPhaseFinished;
    SetResult(3);
    ReportEnd();
}

void NetDuelAcceptMultiplayCtrl::Update(zk_float32 frameTime) {
    m_elapsed += frameTime;
    NetJobUpdateContext context;
    // Jobs run before UpdatePhase, so a phase set by a job is acted on in the same frame.
    m_jobs.Update(frameTime, &context);
    if ((m_flags & kFlagGuestJoined) == 0 && m_elapsed > NetMultiplayUtil::GetHostJoinTimeout()) {
        ShowEndNotice(47);
        ReportEnd();
        // Set on a timeout as well, because m_elapsed stays above the limit and the notice and
        // report would otherwise repeat each frame.
        m_flags |= kFlagGuestJoined;
        m_phase = kPhaseFinished;
    }
    UpdatePhase(frameTime);
}

void NetDuelAcceptMultiplayCtrl::UpdatePhase(zk_float32 frameTime) {
    (void)frameTime;
    // Phases 3, 6, 10 and 13 have no case here: they are waiting points, and this switch does not
    // leave them.
    switch (m_phase) {
        case 2:
            if ((m_flags & kFlagIdentity) != 0) CheckGuest();
            break;
        case 4:
            AskMembers(true);
            break;
        case 5:
            WaitMembers(false);
            break;
        case 7:
            AskMembers(false);
            break;
        case 8:
            WaitMembers(true);
            break;
        case 11:
            BeginGuestBattle();
            break;
        case 14: {
            // The own handle is added to a copy for this one packet, so m_members keeps listing
            // just the other members.
            std::vector<ZKJT::JTPlayerDataHandle> handles = m_members;
            if (INetSessionManager* session = NetGetSessionManager()) handles.push_back(session->GetOwnHandle());
            NetSummonWorldData::SendToGuest(m_owner, handles, m_guest);
            m_phase = 15;
            break;
        }
        case kPhaseEnding:
            // The phase turns to ending while ReturnMyWorld is still queued, so the control must
            // not finish before the holder is empty.
            if (!m_jobs.IsHolding()) m_phase = kPhaseFinished;
            break;
        default:
            break;
    }
}

void NetDuelAcceptMultiplayCtrl::CheckGuest() {
    if (m_partner.contextValue != NetGetMultiplayCtrlGame().GetMultiplayContextValue()) {
        FailWithCode(1089, 7);
        return;
    }
    if (!NetSummonFlowRules::GuestMayJoinMembers(m_owner, m_partner, m_members)) {
        ShowEndNotice(16);
        EndWith(3);
        return;
    }
    m_phase = 3;
}

void NetDuelAcceptMultiplayCtrl::AskMembers(bool first) {
    m_pending = NetSummonFlowRules::SendMemberLists(m_owner, first, m_guest, m_members);
    // Each round starts as ready. With nobody to ask, m_pending is empty and WaitMembers lets the
    // round pass: phase 4 goes to 5 and then 6, phase 7 to 8 and then 10.
    m_allReady = true;
    m_phase = first ? 5 : 8;
}

void NetDuelAcceptMultiplayCtrl::WaitMembers(bool last) {
    // Even with all answers in, the second round lasts until the setup wait is over. The time is
    // m_elapsed, which neither round resets.
    if (last && m_elapsed < zk_float32(NetMultiplayUtil::GetHostSetupWait())) return;
    if (!m_pending.empty()) return;
    if (!m_allReady) {
        ShowEndNotice(last ? 18 : 48);
        EndWith(last ? 5 : 4);
        return;
    }
    if (!last) {
        m_phase = 6;
        return;
    }
    StartSequence();
    m_phase = 10;
}

void NetDuelAcceptMultiplayCtrl::StartSequence() {
    using namespace NetIngameDuelJob;
    // Chosen once, before the jobs are made: GoDuelField takes the id now, and BeginGuestBattle
    // later uses the same id for the guest's place.
    m_fieldId = NetDuelField::Choose(m_partner, m_owner.GetLocalRank());
    NetSvrJobSequence* sequence = NewJobSequence(NDAD::kSequenceSteps);
    if (sequence == nullptr) return;
    // Holds the host in its own world until BeginGuestBattle sets phase 12, so a guest refused
    // there does not cause a trip to the field.
    sequence->Push(NetSvrNewJob<WaitPhase>(12, &m_phase, &m_resultId));
    sequence->Push(NetSvrNewJob<GoDuelField>(m_fieldId, &m_returnPoint));
    sequence->Push(NetSvrNewJob<WaitGuestWarpFinished>(&m_guestWarped, &m_resultId));
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::SetPhase>(&m_phase, 13));
    sequence->Push(NetSvrNewJob<WaitPhase>(16, &m_phase, &m_resultId));
    sequence->Push(NewWaitJob(kStartWait));
    sequence->Push(NewShowDuelStartDialogJob(m_duelType, &m_guest));
    sequence->Push(NewConsumeStartItem(m_duelType));
    sequence->Push(NewCallEventJob());
    sequence->Push(NetSvrNewJob<WaitDuelEnd>(&m_resultId, WaitDuelEnd::kHostWait));
    sequence->Push(NewWaitJob(kEndWait));
    // The steps after this one take the host home, so a failed wait must not end the sequence.
    sequence->Push(IgnoreFailure(NetSvrNewJob<WaitGuestDisconnect>()));
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::LeaveSession>());
    sequence->Push(NetSvrNewJob<NetIngameDuelJob::SetPhase>(&m_phase, zk_int32(kPhaseEnding)));
    // Called when the sequence gets here, so it sees a flag that OnMemberLeft set long after the
    // jobs were queued.
    sequence->Push(NewMethodCallJob(this, &NetDuelAcceptMultiplayCtrl::QueueEventLockNotice));
    sequence->Push(NetSvrNewJob<ReturnMyWorld>(&m_returnPoint, zk_int32(m_duelType), &m_resultId));
    m_jobs.Run(sequence);
}

void NetDuelAcceptMultiplayCtrl::QueueEventLockNotice() {
    if (m_eventLockNotice) m_owner.QueueLaterNotice(m_partner, NDAD::kLaterNotice);
}

void NetDuelAcceptMultiplayCtrl::BeginGuestBattle() {
    NetPlayerManager* players = NetGetPlayerManager();
    NetHostReplyRecord reply;
    reply.networkId = players != nullptr ? players->ReserveEntry(m_guest) : NetPlayerManager::kNoId;
    // All three checks come before phase 12, since that value lets the waiting sequence send the
    // host to the field.
    if (!m_owner.HasLocalPlayer()) {
        FailWithCode(1290, 1);
        return;
    }
    if (!m_owner.HasLocalCharacterData()) {
        FailWithCode(1302, 6);
        return;
    }
    if (!m_slots.ConfirmSlot(m_partner.multiplayType, m_partner.partnerId)) {
        FailWithCode(1313, 1);
        return;
    }
    m_owner.GetDuelFieldPlace(m_fieldId, m_guestPlace);
    m_phase = 12;
    ReportHost(kReportJoined);
    reply.mapId = m_owner.GetCurrentMapId();
    reply.position[0] = m_guestPlace.x;
    reply.position[1] = m_guestPlace.y;
    reply.position[2] = m_guestPlace.z;
    reply.yaw = m_guestPlace.yaw;
    reply.serverIdWord = m_owner.GetServerIdWord();
    reply.round = m_owner.GetCurrentRound();
    zk_uint8 body[NetHostReplyRecord::kWireBytes] = {};
    reply.WriteWire(body);
    NetSummonPacketSend::SendHostReply(body, m_guest);
    OnJoined();
}

// The number is formatted into the code the player sees, and each caller passes a different one,
// so a reported code leads back to its check. The notice appears once per control, but the reason
// goes to EndWith on every call.
void NetDuelAcceptMultiplayCtrl::FailWithCode(zk_int32 line, zk_int32 reason) {
    zk_wchar code[64] = {};
    FormatServerCode(code, 64, 0, 0, NDAD::kCodeFile, line);
    if (!m_noticeShown) {
        m_noticeShown = true;
        zk_uint8 wire[NetPartnerRecord::kWireBytes];
        m_partner.WriteWire(wire);
        NetNotices::ShowNotice29(wire, code);
    }
    EndWith(reason);
}

void NetDuelAcceptMultiplayCtrl::EndWith(zk_int32 reason) {
    SetEndReason(reason);
    ReportEnd();
}

void NetDuelAcceptMultiplayCtrl::OnMemberLeft(const std::u16string& name, zk_int32 multiplayType) {
    (void)multiplayType;
    if (name == m_partner.name) {
        ShowEndNotice(56);
        // Without a sequence the control is done. With one it stays alive for the way home, and
        // the notice is shown now and queued again for later unless the event lock is held.
        if (!m_jobs.IsHolding()) {
            m_phase = kPhaseFinished;
        } else if (!NetGetMultiplayCtrlGame().IsEventLockHeld()) {
            m_eventLockNotice = true;
            zk_uint8 wire[NetPartnerRecord::kWireBytes];
            m_partner.WriteWire(wire);
            NetNotices::ShowNotice41(wire);
        }
        SetResult(3);
        ReportEnd();
        return;
    }
    // Anyone but the guest is dropped from the pending list too, or WaitMembers would go on
    // waiting for that member's answer.
    NetSummonFlowRules::DropMember(m_owner, name, m_members, m_pending);
}

void NetDuelAcceptMultiplayCtrl::OnGuestInfo(const NetGuestIdentityRecord& identity) {
    // Phase 2 waits for this flag before CheckGuest runs. A partner id other than the accepted one
    // ends the flow with reason 2, and its identity is not taken over.
    m_flags |= kFlagIdentity;
    if (identity.partner.partnerId != m_partner.partnerId) {
        FailWithCode(447, 2);
        return;
    }
    NetSummonFlowRules::TakeGuestIdentity(m_partner, identity.partner);
}

void NetDuelAcceptMultiplayCtrl::OnGuestData(const NetGuestCharacterRecord& character) {
    // Phase 15 begins when the world data has been sent and ends below, so early or repeated guest
    // data is ignored.
    if (m_phase != 15) return;
    m_guestCharacterName = NetSummonFlowRules::GuestCharacterName(character);
    if ((m_flags & kFlagEnd0or4) != 0) {
        EndWith(8);
        return;
    }
    m_owner.SendGuestArrived(m_partner.multiplayType, m_partner.kind, m_partner.name, NetPlaceRecord(),
                             m_guestCharacterName);
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    NetNotices::ShowNotice38(wire, m_guestCharacterName.c_str());
    NetMultiplayUtil::StartArrivalRumble();
    ReportHost(kReportGuestData);
    ReportHost(kReportStarted);
    m_phase = kPhasePlaying;
}

void NetDuelAcceptMultiplayCtrl::OnEnd(zk_int32 endKind) {
    if (endKind == 0) {
        m_flags |= kFlagEnd0or4;
        // A reason recorded earlier is kept; 8 only fills an empty one.
        if (m_endReason == 0) m_endReason = 8;
        if (m_phase != kPhaseCreated) SendFlowEnd();
        m_phase = kPhaseEnding;
        // A running sequence moves on to the way home only once a result is set.
        if (m_jobs.IsHolding()) SetResult(3);
    } else if (endKind == 5) {
        if (GetPhaseGroup() != 3) SetEndReason(12);
        m_phase = kPhaseEnding;
    }
    // The jobs hear of every end kind, including those that neither branch above handles.
    m_jobs.OnMultiplayEvent(zk_uint32(endKind));
}

void NetDuelAcceptMultiplayCtrl::SetResult(zk_int32 resultId) {
    // The first non-zero result stays: after 3, a call with 5 leaves m_resultId at 3, though the
    // jobs are still told 5.
    if (m_resultId == 0 && resultId != 0) m_resultId = resultId;
    m_jobs.OnMultiplayError(zk_uint32(resultId));
}
