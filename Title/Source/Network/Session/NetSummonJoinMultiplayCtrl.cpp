/*
 * Runs the guest's side of a summon: it joins the host's session, asks to be taken in, warps to
 * the place the host replies with, takes over the world data, plays and warps home. UpdatePhase
 * carries the steps that wait on polled state, the On handlers those that wait on a packet or a
 * finished warp, and m_phase ties them together. m_endReason and m_resultKind record why the visit
 * ends. A failure after the world data still passes through arriving, playing and leaving, so that
 * the guest gets home by the ordinary route.
 */
#include "Title/Source/Network/Session/NetSummonJoinMultiplayCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonJoinDetail {

constexpr const char* kCodeFile = "NetSummonJoinMultiplayCtrl.cpp";
constexpr zk_int32 kRoleJoining = 3;
constexpr zk_int32 kRoleGuest = 4;
constexpr zk_int32 kBreakInKind = 2;

}  // namespace NetSummonJoinDetail

namespace NSJD = NetSummonJoinDetail;

// The search result is untyped and is first used when StepJoin hands it to JoinSession, so what it
// points at has to last until then. The return point starts cleared and is filled in
// WarpToHostReply.
NetSummonJoinMultiplayCtrl::NetSummonJoinMultiplayCtrl(ZKAllocator* allocator, INetSummonFlowOwner& owner,
                                                       const NetPartnerRecord& partner, const void* searchResult)
    : NetJoinMultiplayCtrl(partner), m_allocator(allocator), m_owner(owner), m_searchResult(searchResult) {
    m_returnPoint.Clear();
    m_currentMapId = m_owner.GetCurrentMapId();
}

NetSummonJoinMultiplayCtrl::~NetSummonJoinMultiplayCtrl() {}

void NetSummonJoinMultiplayCtrl::Update(zk_float32 frameTime) {
    NetJoinMultiplayCtrl::Update(frameTime);
    // Set anew on each update, so the flag drops while the host's place is due and comes back once
    // it arrives or the wait runs out.
    if (NetPlayerManager* players = NetGetPlayerManager()) players->SetCharacterFlag15(!IsHostPlaceDue());
    if (m_hostPlaceCountdown > 0.0f) {
        m_hostPlaceCountdown -= frameTime;
        if (m_hostPlaceCountdown <= 0.0f) {
            m_hostPlaceCountdown = 0.0f;
            // Running out of time counts as having received the place, since arriving set the
            // pending mark together with the countdown. Without this a lost packet would leave
            // IsHostPlaceDue true for as long as the guest plays.
            m_hostPlaceReceived = m_hostPlacePending;
        }
    }
}

bool NetSummonJoinMultiplayCtrl::IsHostPlaceDue() {
    return m_partner.multiplayType == kPlaceType && m_phase == kPhasePlaying && !m_hostPlaceReceived;
}

// A nonzero block count is tested before the session is touched. Fail finds the phase still at
// created here, so both refusals take the early route, without a warp.
void NetSummonJoinMultiplayCtrl::StepJoin() {
    if (m_owner.GetSummonBlockCount() != 0) {
        Fail(19);
        return;
    }
    if (m_owner.JoinSession(m_searchResult)) {
        m_phase = kPhaseJoining;
        return;
    }
    ReportGuest(kReportFailed, zk_int32(m_replyValue));
    Fail(14);
}

void NetSummonJoinMultiplayCtrl::StepJoining() {
    INetSessionManager* session = NetGetSessionManager();
    const zk_int32 role = session != nullptr ? session->GetSessionRole() : 0;
    // Still joining: the phase stays and the role is asked again on the next step.
    if (role == NSJD::kRoleJoining) return;
    // A missing session manager gave role 0 and ends here too, so session is not null below this
    // test.
    if (role != NSJD::kRoleGuest) {
        ReportGuest(kReportFailed, zk_int32(m_replyValue));
        Fail(14);
        return;
    }
    NetSummonPacketSend::SendGuestRequest(MultiplayRequestRecord::FromPartner(m_partner));
    // The host's name is kept because KeepMemberRecords later uses it to pick the host's record
    // out of the world data.
    m_hostHandle = session->GetHostHandle();
    m_hostName = m_owner.GetHandleName(m_hostHandle);
    m_phase = kPhaseWaitingReply;
}

void NetSummonJoinMultiplayCtrl::UpdatePhase(zk_float32 frameTime) {
    (void)frameTime;
    switch (m_phase) {
        case kPhaseCreated:
            StepJoin();
            break;
        case kPhaseJoining:
            StepJoining();
            break;
        // Despite its name this phase is also the normal one after OnWorldData accepted the world;
        // m_endReason tells the two cases apart.
        case kPhaseFailedWarp:
            // The host's slot records go to the player table while the world settles, so that
            // its characters stand (and take the own record) by the time the warp completes.
            if (!m_keptRecords.empty() && (m_endReason != 0 || m_owner.HasLocalPlayer())) {
                if (m_endReason == 0) RegisterMemberRecords();
                // Emptying the list makes this happen once: OnWarpCompleted, which also registers
                // the kept records, then finds none left.
                m_keptRecords.clear();
            }
            break;
        case kPhaseArriving: {
            if (m_owner.IsWorldBusy()) break;
            // Asked again on each step spent waiting for the start signal, so a type that stops
            // being allowed in the meantime ends the visit with reason 15.
            if (!m_owner.IsTypeAllowed(m_partner.multiplayType) && m_endReason == 0) {
                m_endReason = 15;
                LeaveSession();
            }
            if (m_endReason != 0) {
                NetNotices::ShowMessage1219001();
            } else {
                // OnMemberPacket raises the signal when the arrival packet naming this guest comes
                // in. Until then the notice, the relation jobs and the started report are held
                // back.
                if (m_startSignal == 0) break;
                zk_uint8 wire[NetPartnerRecord::kWireBytes];
                m_partner.WriteWire(wire);
                NetNotices::ShowNotice39(wire, m_hostCharacterName.c_str());
                NetMultiplayUtil::StartArrivalRumble();
                m_owner.StartRelationJobs(m_partner.multiplayType, m_owner.GetRelationDelay());
                const NetMultiplayTypeRow* row = NetMultiplayTypeTable::Find(m_partner.multiplayType);
                // Only a break-in guest gets an item, and only if its type has a row with a
                // nonzero item id.
                if (m_partner.kind == NSJD::kBreakInKind && row != nullptr && row->itemId != 0)
                    m_owner.ApplyArrivalItem(zk_int32(row->itemId));
                ReportGuest(kReportStarted, zk_int32(m_replyValue));
            }
            // A failed arrival goes to playing as well; the end reason makes the next step ask for
            // result 3, which leads on to leaving and the warp home.
            m_phase = kPhasePlaying;
            m_hostPlacePending = true;
            m_hostPlaceCountdown = kHostPlaceWait;
            break;
        }
        case kPhasePlaying:
            if (m_endReason != 0) SetResult(3);
            NetMultiplayUtil::ApplyMarkEffect(NetMultiplayUtil::Game().GetLocalCharacter());
            if (m_resultKind != 0) m_phase = kPhaseLeaving;
            break;
        case kPhaseLeaving:
            // Holds the warp back while the time Fail granted for its message is running.
            if (m_countdown > 0.0f) break;
            WarpHome(true);
            break;
        case kPhaseReturned:
            FinishReturn(1343);
            break;
        case kPhaseFailedEarly:
            m_phase = kPhaseFinished;
            break;
        default:
            break;
    }
}

void NetSummonJoinMultiplayCtrl::SendDefeatNotice() {
    // Results other than 1 and 3 send nothing. The packet's flag is 1 for result 1 and 0 for
    // result 3.
    if (m_resultKind != 1 && m_resultKind != 3) return;
    NetSummonPacketSend::SendMemberDefeated(m_partner.multiplayType, m_resultKind == 1 ? 1 : 0,
                                            NetSummonName::Of(m_owner.GetOwnName()));
}

// The defeat packet and the reports go out before the session is left. The phase changes last, and
// from kPhaseReturning OnWarpCompleted moves on to kPhaseReturned.
void NetSummonJoinMultiplayCtrl::WarpHome(bool sendDefeat) {
    if (sendDefeat) SendDefeatNotice();
    const NetWarpRequest request = m_returnPoint.MakeWarpRequest(m_partner.multiplayType, m_resultKind);
    INetMultiplayCtrlGame& game = NetGetMultiplayCtrlGame();
    game.CloseMenus();
    game.RequestWarp(request, true);
    ReportGuest(kReportReturned, zk_int32(m_replyValue));
    if (m_startReported != 0) ReportGuest(kReportClosed, zk_int32(m_replyValue));
    m_owner.ResetEnemySync();
    LeaveSession();
    m_phase = kPhaseReturning;
}

void NetSummonJoinMultiplayCtrl::FinishReturn(zk_int32 line) {
    if (m_owner.IsWorldBusy()) return;
    // A visit that ended through its result alone has no end reason, so no code is shown.
    if (m_endReason != 0) ShowEndCode(line);
    ReportGuest(kReportLeft, zk_int32(m_replyValue));
    // Takes back the entry WarpToHostReply gave the local player for the visit.
    if (NetPlayerManager* players = NetGetPlayerManager()) players->ResetOwnEntry();
    m_resultKind = 0;
    m_phase = kPhaseFinished;
}

void NetSummonJoinMultiplayCtrl::ShowEndCode(zk_int32 line) {
    zk_wchar code[64] = {};
    FormatServerCode(code, 64, 0, 0, NSJD::kCodeFile, line);
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    // The listed reasons have notices of their own. The rest, such as 1 for a packet out of turn,
    // share notice 30.
    switch (m_endReason) {
        case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 19:
            NetNotices::ShowEndReasonNotice(wire, m_endReason, code);
            break;
        default:
            NetNotices::ShowNotice30(wire, code);
            break;
    }
}

void NetSummonJoinMultiplayCtrl::OnHostReply(const NetHostReplyRecord& reply) {
    // A reply in another phase ends the flow, but a reason already recorded is kept.
    if (m_phase != kPhaseWaitingReply) {
        if (m_endReason == 0) m_endReason = 1;
        m_phase = kPhaseFailedEarly;
        return;
    }
    // Counted again because a block may have started since StepJoin looked.
    if (m_owner.GetSummonBlockCount() != 0) {
        Fail(19);
        return;
    }
    const zk_int32 type = m_partner.multiplayType;
    if (!m_owner.CanStartType(type)) {
        ReportGuest(kReportFailed, zk_int32(m_replyValue));
        if (m_endReason == 0) m_endReason = 18;
        m_phase = kPhaseFailedEarly;
        return;
    }
    // The phase is still waiting for the reply at this point, so a refused warp fails early and
    // needs no way back.
    if (!WarpToHostReply(reply, true)) {
        Fail(19);
        return;
    }
    AwaitHostWarp(reply);
}

bool NetSummonJoinMultiplayCtrl::WarpToHostReply(const NetHostReplyRecord& reply, bool scaledStay) {
    const zk_int32 type = m_partner.multiplayType;
    if (NetPlayerManager* players = NetGetPlayerManager())
        players->SetOwnEntry(reply.networkId, NetMultiplayUtil::GetTypeDuration(type, scaledStay));
    m_currentMapId = reply.mapId;
    // Reports from here on carry the host's id word.
    m_replyValue = reply.serverIdWord;
    INetMultiplayCtrlGame& game = NetGetMultiplayCtrlGame();
    NetReturnPointSource source;
    // Read before the warp is requested, while the game still describes the place the guest is
    // leaving; WarpHome builds its request from it.
    game.GetReturnPointSource(source);
    m_returnPoint.Fill(source);

    NetWarpRequest request;
    request.type = NetWarpRequest::kPosition;
    request.kind = NetMultiplayUtil::GetTypeKindClass(type);
    request.mapId = reply.mapId;
    request.usePosition = true;
    for (int i = 0; i < 3; ++i) request.position[i] = reply.position[i];
    // The yaw becomes a flat unit vector: 0 gives (0, 0, 1) and a quarter turn gives (1, 0, 0).
    request.direction[0] = std::sin(reply.yaw);
    request.direction[1] = 0.0f;
    request.direction[2] = std::cos(reply.yaw);
    return game.RequestWarp(request, true);
}

void NetSummonJoinMultiplayCtrl::AwaitHostWarp(const NetHostReplyRecord& reply) {
    OnJoined();
    NetGetMultiplayCtrlGame().CloseMenus();
    ReportGuest(kReportJoined, zk_int32(m_replyValue), 0);
    m_phase = kPhaseWaitingWarp;
    m_round = reply.round;
}

// World data is taken in one phase only; at another time it sets reason 1 unless one is set. Both
// ways lead to kPhaseFailedWarp, where the finished warp is awaited.
void NetSummonJoinMultiplayCtrl::OnWorldData(const NetWorldDataRecord& world) {
    if (m_phase != kPhaseWorldLoaded) {
        if (m_endReason == 0) m_endReason = 1;
        m_phase = kPhaseFailedWarp;
        return;
    }
    m_owner.ApplyWorldData(world);
    KeepMemberRecords(world);
    m_phase = kPhaseFailedWarp;
    m_owner.SetOwnArriving();
}

void NetSummonJoinMultiplayCtrl::KeepMemberRecords(const NetWorldDataRecord& world) {
    m_keptRecords.clear();
    // The count comes from the packet, so it is capped before it is used as an index limit.
    const zk_uint32 count =
        std::min<zk_uint32>(world.ReadBlockWord(NetWorldDataRecord::kMemberRecordCountOffset), kMaxKeptRecords);
    for (zk_uint32 i = 0; i < count; ++i) {
        NetPlayerRecord record;
        std::memset(&record, 0, sizeof(record));
        std::memcpy(&record, world.MemberRecord(i), NetWorldDataRecord::kMemberRecordBytes);
        // Both texts are terminated by force, since the loops below and in RegisterMemberRecords
        // run until they meet a zero.
        record.onlineId[sizeof(record.onlineId) - 1] = 0;
        record.name[NetPlayerRecord::kNameUnits - 1] = 0;
        const auto found = world.playerEffects.find(zk_uint16(record.networkId));
        if (found != world.playerEffects.end()) {
            // Entries beyond the record's room are left out, and entryCount is set to the number
            // copied.
            const zk_uint32 entries = std::min<zk_uint32>(zk_uint32(found->second.size()), NetPlayerRecord::kMaxEntries);
            for (zk_uint32 e = 0; e < entries; ++e)
                std::memcpy(record.entries[e], found->second[e].bytes, NetPlayerRecord::kEntrySize);
            record.entryCount = entries;
        }
        std::u16string id;
        // The unsigned cast matters where char is signed: byte E9 becomes 00E9 and not FFE9, which
        // would never match the host's name.
        for (const char* at = record.onlineId; *at != 0; ++at) id.push_back(char16_t(zk_uint8(*at)));
        if (!id.empty() && id == m_hostName) m_hostCharacterName = std::u16string(record.name);
        m_keptRecords.push_back(record);
    }
}

void NetSummonJoinMultiplayCtrl::RegisterMemberRecords() {
    INetSessionManager* session = NetGetSessionManager();
    NetPlayerManager* players = NetGetPlayerManager();
    if (session == nullptr || players == nullptr) return;
    std::vector<ZKJT::JTPlayerDataHandle> members;
    session->GetOtherMembers(members);
    for (const NetPlayerRecord& record : m_keptRecords) {
        std::u16string id;
        for (const char* at = record.onlineId; *at != 0; ++at) id.push_back(char16_t(zk_uint8(*at)));
        // Records are tied to live handles by online id, because the host's data carries no
        // handles. A member that has left since finds no match and is skipped.
        const auto member = std::find_if(members.begin(), members.end(), [&](const ZKJT::JTPlayerDataHandle& handle) {
            return m_owner.GetHandleName(handle) == id;
        });
        if (member == members.end()) continue;
        // A refused record ends the loop, so the ones after it are not tried; a member is marked
        // ready only after its record was taken.
        if (!players->AddPendingRecord(*member, record, false)) break;
        session->SetMemberReady(*member);
    }
}

// False means there was no own record to send. With nobody ready the loop sends nothing and the
// answer is still true.
bool NetSummonJoinMultiplayCtrl::SendOwnRecord() {
    INetSessionManager* session = NetGetSessionManager();
    NetPlayerManager* players = NetGetPlayerManager();
    if (session == nullptr || players == nullptr) return false;
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    NetPlayerRecord record;
    if (!players->GetPlayerRecord(session->GetOwnHandle(), wire, record)) return false;
    std::vector<ZKJT::JTPlayerDataHandle> ready;
    players->GetReadyHandles(ready);
    for (const ZKJT::JTPlayerDataHandle& member : ready) NetSummonPacketSend::SendMemberData(member, record);
    return true;
}

// Two warps end here, the one to the host and the one home; in other phases the call does nothing.
// Failing to send the own record sets reason 1, and the arriving phase then ends the visit.
void NetSummonJoinMultiplayCtrl::OnWarpCompleted() {
    if (m_phase == kPhaseFailedWarp) {
        if (m_endReason == 0 && m_owner.HasLocalPlayer()) RegisterMemberRecords();
        m_keptRecords.clear();
        if (!SendOwnRecord()) {
            if (m_endReason == 0) m_endReason = 1;
        } else {
            m_owner.SetOwnReady();
        }
        m_phase = kPhaseArriving;
        return;
    }
    if (m_phase == kPhaseReturning) m_phase = kPhaseReturned;
}

void NetSummonJoinMultiplayCtrl::OnMemberPacket(const NetMemberTextPacket& packet) {
    INetSessionManager* session = NetGetSessionManager();
    const std::u16string own = session != nullptr ? m_owner.GetHandleName(session->GetOwnHandle()) : std::u16string();
    std::u16string named;
    for (const char* at = packet.onlineId.text; *at != 0; ++at) named.push_back(char16_t(zk_uint8(*at)));
    // The empty test matters because an unknown own name is empty too, and a packet without an id
    // would otherwise start the arrival.
    if (!named.empty() && named == own) {
        m_startSignal = 1;
        if (packet.kind == kPlaceType && packet.place.IsFinite() && m_owner.HasLocalPlayer())
            m_owner.WriteSpawnPlace(packet.place);
        return;
    }
    // Arrivals of others are announced only in phase group 3.
    if (GetPhaseGroup() != 3) return;
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    NetNotices::ShowNotice40(wire, packet.text.c_str());
    m_owner.StartRelationJobs(packet.kind, m_owner.GetRelationDelay());
    NetMultiplayUtil::StartArrivalRumble();
    // Only the place type uses the place, and a position that is not finite never reaches the
    // player table.
    if (packet.kind != kPlaceType || !packet.place.IsFinite()) return;
    if (NetPlayerManager* players = NetGetPlayerManager()) {
        const zk_float32 place[4] = {packet.place.x, packet.place.y, packet.place.z, packet.place.yaw};
        players->SetType14Place(place);
    }
}

void NetSummonJoinMultiplayCtrl::OnHostPlace(const NetHostPlaceRecord& place) {
    if (place.kind == kPlaceType && place.place.IsFinite()) m_owner.WriteSpawnPlace(place.place);
    // The old mark tells whether the wait was already running. If so the countdown is stopped; a
    // place that comes before arriving leaves it alone.
    const bool wasPending = m_hostPlacePending;
    m_hostPlaceReceived = true;
    m_hostPlacePending = true;
    if (wasPending) m_hostPlaceCountdown = 0.0f;
}

// The guest has not warped yet, so the code is shown at once and the flow finishes on the next
// step without going through the return phases.
void NetSummonJoinMultiplayCtrl::FailEarly(zk_int32 endReason, zk_int32 line) {
    m_endReason = endReason;
    ShowEndCode(line);
    m_phase = kPhaseFailedEarly;
    ReportGuest(kReportFailed, zk_int32(m_replyValue));
    LeaveSession();
}

void NetSummonJoinMultiplayCtrl::Fail(zk_int32 endReason) {
    // The first reason wins; later failures are ignored.
    if (m_endReason != 0) return;
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    m_partner.WriteWire(wire);
    // This range relies on the order of the phase values from created to waiting for the reply.
    if (m_phase >= kPhaseCreated && m_phase <= kPhaseWaitingReply) {
        FailEarly(endReason, 328);
    } else if (m_phase == kPhasePlaying) {
        // Reasons 8 to 11 do not end a visit that is already in play.
        if (endReason >= 8 && endReason <= 11) return;
        bool shown = true;
        switch (endReason) {
            case 13: break;
            case 15: NetNotices::ShowNotice41(wire); break;
            case 16: NetNotices::ShowNotice42(wire, m_hostCharacterName.c_str()); break;
            case 17: NetNotices::ShowNotice43(wire); break;
            default: shown = false; break;
        }
        // Gives the message time to be read before the warp home. Reason 13 gets the wait too,
        // though it shows no notice here.
        if (shown) m_countdown = zk_float32(NetMultiplayUtil::GetGuestMessageTime());
        // These four end by result and leave m_endReason at 0, so FinishReturn shows no code.
        // Reason 16, for example, shows notice 42, starts the countdown and sets result 3, and the
        // leaving phase warps home when the time is up. Reason 15 is stored instead and its code
        // appears after the return.
        if (endReason == 13 || endReason == 16 || endReason == 17 || endReason == 20)
            SetResult(3);
        else
            m_endReason = endReason;
    } else {
        if (endReason == 16 || endReason == 17) return;
        m_endReason = endReason;
        LeaveSession();
    }
    // The session was left, so the world data is no longer awaited. Moving on lets
    // OnWarpCompleted, which ignores kPhaseWorldLoaded, carry the failed visit to arriving and
    // home.
    if (m_phase == kPhaseWorldLoaded) m_phase = kPhaseFailedWarp;
}
