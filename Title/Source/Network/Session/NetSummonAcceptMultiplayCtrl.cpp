/*
 * Runs the host's side of taking one summoned guest into the session, from reserving a slot to
 * play and the guest's leaving. Update advances a phase number by at most one handler per frame,
 * while the On... callbacks record what arrived in flags or move the phase themselves. The usual
 * path checks the guest, asks the other members twice, sends the reply, waits for the guest's
 * warp, sends the world, takes the guest's character data and confirms the slot. End requests can
 * arrive in any phase, so their flags are kept and tested again before play starts.
 */
#include "Title/Source/Network/Session/NetSummonAcceptMultiplayCtrl.h"

#include <algorithm>

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"
#include "Title/Source/Network/Session/NetSummonSlotAreaManager.h"

namespace NetSummonAcceptDetail {

constexpr const char* kCodeFile = "NetSummonAcceptMultiplayCtrl.cpp";
constexpr zk_int32 kBreakInKind = 2;
constexpr zk_int32 kPlaceType = 14;
constexpr zk_int32 kWatchedType = 5;

bool IsHostileType(zk_int32 type) { return type == 8 || type == 10; }
bool IsBasicType(zk_int32 type) { return type >= 1 && type <= 4; }

}  // namespace NetSummonAcceptDetail

namespace NSAD = NetSummonAcceptDetail;

NetSummonAcceptMultiplayCtrl::NetSummonAcceptMultiplayCtrl(ZKAllocator* allocator, NetSummonSlotAreaManager& slots,
                                                           INetSummonFlowOwner& owner, const NetPartnerRecord& partner)
    : NetAcceptMultiplayCtrl(kSummonFlow, partner), m_allocator(allocator), m_slots(slots), m_owner(owner) {
    const zk_int32 type = m_partner.multiplayType;
    // CanAcceptPartner is asked only when the type itself is accepted.
    const bool accepted = m_owner.AcceptsMultiplay(type, m_partner.kind == NSAD::kBreakInKind) &&
                          m_owner.CanAcceptPartner(m_partner.partnerId, type, m_partner.kind);
    if (!accepted) FailWithCode(139, 2);
    if (m_slots.CanReserveSlot(type))
        m_slots.ReserveSlot(type, m_partner.partnerId);
    else
        FailWithCode(150, 2);
}

NetSummonAcceptMultiplayCtrl::~NetSummonAcceptMultiplayCtrl() {
    // The slot is given back here under the type and id used to reserve it, so no ending path has
    // to release it.
    m_slots.ReleaseSlot(m_partner.multiplayType, m_partner.partnerId);
}

void NetSummonAcceptMultiplayCtrl::Update(zk_float32 frameTime) {
    m_elapsed += frameTime;
    // The joined flag is set on timeout too, so this branch runs only once and the notice is not
    // repeated each frame.
    if ((m_flags & kFlagGuestJoined) == 0 && m_elapsed > NetMultiplayUtil::GetHostJoinTimeout()) {
        ShowEndNotice(47);
        ReportEnd();
        m_flags |= kFlagGuestJoined;
        m_phase = kPhaseFinished;
    }
    // An end of kind 0 during play only stamps the time and sets the flag. If the flow has not
    // finished by itself within kEndRequestLimit, the host leaves the whole session.
    if ((m_flags & kFlagEnd0or4) != 0 && m_phase != kPhaseFinished && m_elapsed - m_endRequestTime > kEndRequestLimit) {
        if (INetSessionManager* session = NetGetSessionManager()) session->LeaveSession();
        ReportEnd();
        m_phase = kPhaseFinished;
    }
    UpdatePhase(frameTime);
}

void NetSummonAcceptMultiplayCtrl::UpdatePhase(zk_float32 frameTime) {
    (void)frameTime;
    // A phase set by a handler is acted on in the next update. Phases without a case do nothing
    // per frame; 14, for example, is left through OnGuestData.
    switch (m_phase) {
        case 2:
            if ((m_flags & kFlagIdentity) != 0) CheckGuest();
            break;
        case 4:
            AskMembers(true);
            break;
        case 5:
            WaitMembers(6, 48, 4, false);
            break;
        case 7:
            AskMembers(false);
            break;
        case 8:
            WaitMembers(9, 18, 5, true);
            break;
        case 10:
            SendReply();
            break;
        case 11:
            if (m_guestWarped) m_phase = 12;
            break;
        case 13:
            SendWorld();
            break;
        case 15:
            FinishSummonWarp();
            break;
        case kPhasePlaying:
            WatchGuestCharacter();
            break;
        case kPhaseEnding:
        case kPhaseFailed:
            WaitGuestLeaving();
            break;
        default:
            break;
    }
}

void NetSummonAcceptMultiplayCtrl::CheckGuest() {
    // Runs only once the identity flag is set, because OnGuestInfo may update m_partner, which
    // both checks read.
    if (m_partner.contextValue != NetGetMultiplayCtrlGame().GetMultiplayContextValue()) {
        FailWithCode(856, 7);
        return;
    }
    if (!NetSummonFlowRules::GuestMayJoinMembers(m_owner, m_partner, m_members)) {
        ShowEndNotice(16);
        EndWith(3);
        return;
    }
    m_phase = 3;
}

void NetSummonAcceptMultiplayCtrl::AskMembers(bool first) {
    m_pending = NetSummonFlowRules::SendMemberLists(m_owner, first, m_guest, m_members);
    // Reset for each round so that the first round's result does not carry into the second. With
    // nobody to ask, m_pending is empty and the round passes.
    m_allReady = true;
    m_phase = first ? 5 : 8;
}

void NetSummonAcceptMultiplayCtrl::WaitMembers(zk_int32 next, zk_int32 notice, zk_int32 reason, bool minimumWait) {
    // Only the second round has this minimum wait, measured from the start of the flow and not of
    // the round. Even a complete set of answers is held until then.
    if (minimumWait && m_elapsed < zk_float32(NetMultiplayUtil::GetHostSetupWait())) return;
    if (!m_pending.empty()) return;
    if (m_allReady) {
        m_phase = next;
        return;
    }
    // All answers are in but the round was not agreed. The first round ends with notice 48 and
    // reason 4, the second with notice 18 and reason 5.
    ShowEndNotice(notice);
    EndWith(reason);
}

NetPlaceRecord NetSummonAcceptMultiplayCtrl::ChooseGuestPlace() {
    NetPlaceRecord place;
    // The partner's own place wins, then the owner's spawn place for this type, and last the local
    // player's place.
    if (m_partner.placeValid) {
        place.x = m_partner.position[0];
        place.y = m_partner.position[1];
        place.z = m_partner.position[2];
        place.yaw = m_partner.angle;
        return place;
    }
    if (m_owner.GetOwnSpawnPlace(m_partner.multiplayType, place)) return place;
    m_owner.GetLocalPlace(place);
    return place;
}

void NetSummonAcceptMultiplayCtrl::SendReply() {
    // The three checks come before anything is reserved or reported, so a failure here leaves no
    // player entry behind and sends no reply.
    if (m_owner.GetSecondBlockCount() != 0) {
        FailWithCode(1045, 6);
        return;
    }
    if (!m_owner.HasLocalPlayer()) {
        FailWithCode(1057, 1);
        return;
    }
    if (!m_owner.HasLocalCharacterData()) {
        FailWithCode(1069, 6);
        return;
    }
    NetPlayerManager* players = NetGetPlayerManager();
    NetHostReplyRecord reply;
    // The entry is reserved before the reply is written because its id travels in the packet.
    // Without a player manager the guest receives kNoId.
    reply.networkId = players != nullptr ? players->ReserveEntry(m_guest) : NetPlayerManager::kNoId;
    m_guestPlace = ChooseGuestPlace();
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
    m_phase = 11;
}

void NetSummonAcceptMultiplayCtrl::SendWorld() {
    std::vector<ZKJT::JTPlayerDataHandle> handles = m_members;
    if (INetSessionManager* session = NetGetSessionManager()) handles.push_back(session->GetOwnHandle());
    // While any listed member, the host included, is still only reserved, the phase stays 13 and
    // this is tried again next frame.
    if (const NetPlayerManager* players = NetGetPlayerManager())
        if (players->AnyReservedMember(handles)) return;
    NetSummonWorldData::SendToGuest(m_owner, handles, m_guest);
    m_phase = 14;
}

void NetSummonAcceptMultiplayCtrl::FinishSummonWarp() {
    // Type 14 waits in phase 15 until SetGuestPlace has delivered a place; other types use the one
    // chosen in SendReply.
    if (m_partner.multiplayType == NSAD::kPlaceType && (m_flags & kFlagGuestPlace) == 0) return;
    // The slot is confirmed before the arrival is announced, so a failed confirmation produces no
    // arrival notice or started report.
    if (!m_slots.ConfirmSlot(m_partner.multiplayType, m_partner.partnerId)) {
        FailWithCode(1329, 1);
        return;
    }
    m_owner.SendGuestArrived(m_partner.multiplayType, m_partner.kind, m_partner.name, m_guestPlace,
                             m_guestCharacterName);
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    NetNotices::ShowNotice38(wire, m_guestCharacterName.c_str());
    NetMultiplayUtil::StartArrivalRumble();
    ReportHost(kReportGuestData);
    ReportHost(kReportStarted);
    OnJoined();
    m_phase = kPhasePlaying;
}

void NetSummonAcceptMultiplayCtrl::WatchGuestCharacter() {
    // The host place is sent once. Until the guest's character has a place, each frame simply
    // tries again.
    if ((m_flags & kFlagGuestRegistered) != 0) return;
    NetPlaceRecord place;
    if (!m_owner.GetMemberCharacterPlace(m_guest, place)) return;
    m_owner.SendHostPlace(m_guest, m_partner.multiplayType, m_partner.kind, place);
    m_flags |= kFlagGuestRegistered;
}

void NetSummonAcceptMultiplayCtrl::WaitGuestLeaving() {
    // Gives the guest time to leave before being kicked. With a wait of 10, an end at 100 leads to
    // the kick once m_elapsed passes 110.
    if (m_elapsed - m_endTime <= zk_float32(NetMultiplayUtil::GetMemberWait())) return;
    m_owner.KickMember(m_guest);
    ReportEnd();
    m_phase = kPhaseFinished;
}

void NetSummonAcceptMultiplayCtrl::FailWithCode(zk_int32 line, zk_int32 reason) {
    zk_wchar code[64] = {};
    FormatServerCode(code, 64, 0, 0, NSAD::kCodeFile, line);
    // Several failures can follow one another, as in the constructor, but only the first shows its
    // code. The reason is still passed on each time.
    if (!m_noticeShown) {
        m_noticeShown = true;
        zk_uint8 wire[NetPartnerRecord::kWireBytes];
        m_partner.WriteWire(wire);
        NetNotices::ShowNotice29(wire, code);
    }
    EndWith(reason);
}

void NetSummonAcceptMultiplayCtrl::EndWith(zk_int32 reason) {
    SetEndReason(reason);
    ReportEnd();
}

void NetSummonAcceptMultiplayCtrl::EndFromRequest(zk_int32 reason) {
    // Unlike EndWith, this does not report the end at once; WaitGuestLeaving does so after the
    // wait that starts at m_endTime.
    SetEndReason(reason);
    m_endTime = m_elapsed;
    m_phase = kPhaseEnding;
}

void NetSummonAcceptMultiplayCtrl::OnMemberLeft(const std::u16string& name, zk_int32 multiplayType) {
    // The guest's own leaving finishes the flow directly, with no wait or kick. Any other name is
    // handled as a member.
    if (name == m_partner.name) {
        ShowEndNotice(56);
        ReportEnd();
        m_phase = kPhaseFinished;
        return;
    }
    NetSummonFlowRules::DropMember(m_owner, name, m_members, m_pending);
    // A type 5 guest depends on a hostile member: if one of type 8 or 10 leaves, the flow ends
    // with reason 13, while a type 3 member leaving changes nothing. An end of kind 5 taken during
    // play lifts this rule.
    if (m_partner.multiplayType == NSAD::kWatchedType && (m_flags & kFlagEnd5InPlay) == 0 &&
        NSAD::IsHostileType(multiplayType))
        EndWith(13);
}

void NetSummonAcceptMultiplayCtrl::OnGuestInfo(const NetGuestIdentityRecord& identity) {
    m_flags |= kFlagIdentity;
    // The id is compared before the identity is taken over, so another partner's data never
    // reaches m_partner.
    if (identity.partner.partnerId != m_partner.partnerId) {
        FailWithCode(447, 2);
        return;
    }
    NetSummonFlowRules::TakeGuestIdentity(m_partner, identity.partner);
}

void NetSummonAcceptMultiplayCtrl::OnGuestWarpFinished() {
    // Remembered because the notice may come before phase 11. If it arrives in phase 10, SendReply
    // moves to 11 and the next update goes on to 12.
    m_guestWarped = true;
    if (m_phase == 11) m_phase = 12;
}

void NetSummonAcceptMultiplayCtrl::OnGuestData(const NetGuestCharacterRecord& character) {
    if (m_phase != 14) return;
    m_guestCharacterName = NetSummonFlowRules::GuestCharacterName(character);
    const zk_int32 type = m_partner.multiplayType;
    // End requests made during the setup are settled here before play can begin. The order picks
    // the reason: with both kind 3 and kind 1 flagged, the result is 10. Kind 2 does not stop
    // types 1 to 4.
    if ((m_flags & kFlagEnd0or4) != 0)
        EndWith(8);
    else if ((m_flags & kFlagEnd3) != 0)
        EndWith(10);
    else if ((m_flags & kFlagEnd1) != 0)
        EndWith(11);
    else if ((m_flags & kFlagEnd2) != 0 && !NSAD::IsBasicType(type))
        EndWith(9);
    else if (type == NSAD::kWatchedType && !m_owner.IsHostileFlowRunning())
        EndWith(13);
    else
        m_phase = 15;
}

void NetSummonAcceptMultiplayCtrl::OnEnd(zk_int32 endKind) {
    const bool playing = m_phase == kPhasePlaying;
    switch (endKind) {
        case 0:
            m_endRequestTime = m_elapsed;
            m_flags |= kFlagEnd0or4;
            if (!playing) EndFromRequest(8);
            break;
        case 1:
            // In the arena area a running game ignores this request altogether, so not even the
            // flag is set.
            if (m_owner.GetEventAreaWord() == kArenaAreaWord && playing) break;
            m_flags |= kFlagEnd1;
            EndFromRequest(11);
            break;
        case 2:
            m_flags |= kFlagEnd2;
            // Types 1 to 4 play on with only the flag set.
            if (NSAD::IsBasicType(m_partner.multiplayType)) break;
            ShowEndNotice(21);
            SetEndReason(9);
            break;
        case 3:
            m_flags |= kFlagEnd3;
            ShowEndNotice(23);
            EndFromRequest(10);
            break;
        case 4:
            m_flags |= kFlagEnd0or4;
            if (!playing) EndFromRequest(6);
            break;
        case 5:
            if (m_partner.multiplayType != NSAD::kWatchedType) break;
            // In phase group 3 the request does not end the flow; it sets the flag that
            // OnMemberLeft tests.
            if (GetPhaseGroup() != 3)
                EndFromRequest(12);
            else
                m_flags |= kFlagEnd5InPlay;
            break;
        default:
            break;
    }
}

void NetSummonAcceptMultiplayCtrl::SetGuestPlace(const NetGuestPlaceRecord& place) {
    // A place with a non-finite value is dropped whole, and the flag stays unset, so a type 14
    // guest keeps waiting for a usable one.
    if (!place.place.IsFinite()) return;
    m_guestPlace = place.place;
    m_flags |= kFlagGuestPlace;
}
