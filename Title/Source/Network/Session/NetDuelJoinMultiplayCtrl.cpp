/*
 * Runs the guest's half of a duel on top of the summon join flow, overriding the phases where a
 * duel differs and passing the rest to the base class. The host's reply starts the warp, a member
 * packet naming this player raises the start signal, and the arriving phase then starts the jobs.
 * The result kind leads back from the jobs to the phases: WaitDuelEnd gets its address, and the
 * playing phase moves on to leaving once it is non-zero.
 */
#include "Title/Source/Network/Session/NetDuelJoinMultiplayCtrl.h"

#include "Title/Source/Network/Server/NetIngameDuelJob.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayJobs.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetDuelJoinDetail {

// Matches the six jobs pushed in StartSequence; change both together.
constexpr zk_uint32 kSequenceSteps = 6;

}  // namespace NetDuelJoinDetail

namespace NDJD = NetDuelJoinDetail;

NetDuelJoinMultiplayCtrl::NetDuelJoinMultiplayCtrl(ZKAllocator* allocator, INetSummonFlowOwner& owner,
                                                   const NetPartnerRecord& partner, const void* searchResult)
    : NetSummonJoinMultiplayCtrl(allocator, owner, partner, searchResult) {}

// The jobs point into base-class fields such as m_phase and m_resultKind, so they are released
// before the base part is destroyed.
NetDuelJoinMultiplayCtrl::~NetDuelJoinMultiplayCtrl() { m_jobs.Release(); }

void NetDuelJoinMultiplayCtrl::Update(zk_float32 frameTime) {
    NetJobUpdateContext context;
    // Stepped before the base update, so a result written by a job can be acted on in the same
    // frame.
    m_jobs.Update(frameTime, &context);
    NetSummonJoinMultiplayCtrl::Update(frameTime);
}

void NetDuelJoinMultiplayCtrl::UpdatePhase(zk_float32 frameTime) {
    switch (m_phase) {
        case kPhaseCreated:
            if (m_owner.GetSummonBlockCount() != 0) {
                ReportGuest(kReportFailed, zk_int32(m_replyValue));
                Fail(19);
            } else if (m_owner.JoinSession(m_searchResult)) {
                m_phase = kPhaseJoining;
            } else {
                ReportGuest(kReportFailed, zk_int32(m_replyValue));
                Fail(14);
            }
            break;
        case kPhaseArriving: {
            if (m_owner.IsWorldBusy()) break;
            // The duel was called off during the warp. Playing is entered without a sequence, and
            // its next step turns the reason into a result, so the guest goes home by the usual
            // path.
            if (m_endReason != 0) {
                NetNotices::ShowMessage1219001();
                m_phase = kPhasePlaying;
                break;
            }
            if (m_startSignal == 0) break;
            zk_uint8 wire[NetPartnerRecord::kWireBytes];
            m_partner.WriteWire(wire);
            NetNotices::ShowNotice39(wire, m_hostCharacterName.c_str());
            NetMultiplayUtil::StartArrivalRumble();
            // The first job waits for this phase, so it can pass as soon as the sequence runs.
            m_phase = kPhasePlaying;
            ReportGuest(kReportStarted, zk_int32(m_replyValue));
            StartSequence();
            break;
        }
        case kPhasePlaying:
            if (m_endReason != 0) SetResult(3);
            if (m_resultKind == 0) break;
            SendDefeatNotice();
            m_phase = kPhaseLeaving;
            break;
        case kPhaseLeaving:
            // Both the reading time that Fail gives a notice and a sequence still held keep the
            // guest here.
            if (m_countdown > 0.0f || m_jobs.IsHolding()) break;
            WarpHome(false);
            break;
        case kPhaseReturned:
            FinishReturn(1218);
            break;
        default:
            NetSummonJoinMultiplayCtrl::UpdatePhase(frameTime);
            break;
    }
}

void NetDuelJoinMultiplayCtrl::StartSequence() {
    using namespace NetIngameDuelJob;
    const zk_uint8 type = m_partner.multiplayType;
    NetSvrJobSequence* sequence = NewJobSequence(NDJD::kSequenceSteps);
    if (sequence == nullptr) return;
    sequence->Push(NetSvrNewJob<WaitPhase>(zk_int32(kPhasePlaying), &m_phase));
    sequence->Push(NewWaitJob(kStartWait));
    sequence->Push(NewShowDuelStartDialogJob(type, &m_hostHandle));
    sequence->Push(NewConsumeStartItem(type));
    sequence->Push(NewCallEventJob());
    sequence->Push(NetSvrNewJob<WaitDuelEnd>(&m_resultKind));
    m_jobs.Run(sequence);
}

void NetDuelJoinMultiplayCtrl::OnHostReply(const NetHostReplyRecord& reply) {
    if (m_phase != kPhaseWaitingReply) {
        // A reply outside the waiting phase fails the join, but a reason already recorded is kept.
        if (m_endReason == 0) m_endReason = 1;
        m_phase = kPhaseFailedEarly;
        return;
    }
    // A duel's stay is the type's plain one; a blocked summon or a refused warp fails the join.
    if (m_owner.GetSummonBlockCount() != 0 || !WarpToHostReply(reply, false)) {
        ReportGuest(kReportFailed, zk_int32(m_replyValue));
        if (m_endReason == 0) m_endReason = 19;
        m_phase = kPhaseFailedEarly;
        return;
    }
    AwaitHostWarp(reply);
}

void NetDuelJoinMultiplayCtrl::OnWarpCompleted() {
    // The phase is tested before the base handler has a chance to change it.
    if (m_phase == kPhaseFailedWarp) NetGetMultiplayCtrlGame().NotifyDuelArrival();
    NetSummonJoinMultiplayCtrl::OnWarpCompleted();
}

void NetDuelJoinMultiplayCtrl::OnMemberPacket(const NetMemberTextPacket& packet) {
    INetSessionManager* session = NetGetSessionManager();
    const std::u16string own = session != nullptr ? m_owner.GetHandleName(session->GetOwnHandle()) : std::u16string();
    std::u16string named;
    // Going through zk_uint8 keeps bytes above 0x7F positive: 0xE9 becomes 0x00E9, not 0xFFE9
    // where char is signed.
    for (const char* at = packet.onlineId.text; *at != 0; ++at) named.push_back(char16_t(zk_uint8(*at)));
    // Without a session the own name is empty, so an empty packet name must not count as a match
    // and start the duel.
    if (!named.empty() && named == own) {
        m_startSignal = 1;
        return;
    }
    if (GetPhaseGroup() != 3) return;
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    NetNotices::ShowNotice40(wire, packet.text.c_str());
    NetMultiplayUtil::StartArrivalRumble();
}

void NetDuelJoinMultiplayCtrl::OnLocalDefeat() {
    NetGetMultiplayCtrlGame().PostEventRequest(kDefeatRequest);
    NetSummonPacketSend::SendMemberDefeated(m_partner.multiplayType, 0, NetSummonName::Of(m_owner.GetOwnName()));
}

void NetDuelJoinMultiplayCtrl::Fail(zk_int32 endReason) {
    // Once a reason is recorded, later failures are ignored.
    if (m_endReason != 0) return;
    if (m_phase >= kPhaseCreated && m_phase <= kPhaseWaitingReply) {
        FailEarly(endReason, 307);
    } else if (m_phase == kPhasePlaying) {
        zk_uint8 wire[NetPartnerRecord::kWireBytes];
        m_partner.WriteWire(wire);
        // While playing, 15, 17 and 20 end the duel through a result and other reasons do nothing.
        // Only 15 is recorded as the end reason; 15 and 17 also set a countdown that delays the
        // way home.
        if (endReason == 15) {
            m_endReason = endReason;
            NetNotices::ShowNotice41(wire);
            m_countdown = zk_float32(NetMultiplayUtil::GetGuestMessageTime());
        } else if (endReason == 17) {
            NetNotices::ShowNotice43(wire);
            m_countdown = zk_float32(NetMultiplayUtil::GetGuestMessageTime());
        } else if (endReason != 20) {
            return;
        }
        SetResult(3);
    } else {
        // Outside the joining and playing phases, 16 and 17 have no effect.
        if (endReason == 16 || endReason == 17) return;
        m_endReason = endReason;
        LeaveSession();
    }
    // The loaded world still has to be left, and OnWarpCompleted checks for this phase to notify
    // the game.
    if (m_phase == kPhaseWorldLoaded) m_phase = kPhaseFailedWarp;
}
