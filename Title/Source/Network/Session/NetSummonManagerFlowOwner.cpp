/*
 * Answers the questions a summon flow asks of its owner and sends the packets a flow requests.
 * Queries are turned into the record types the summon manager works with and passed to it, except
 * the type permission, which comes from the global summon game object. Sends go straight to
 * NetSummonPacketSend after ids, names and the type and kind pair are packed into their wire
 * types. The object keeps no state besides the manager reference.
 */
#include "Title/Source/Network/Session/NetSummonManagerFlowOwner.h"

#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonManagerFlowOwnerDetail {

constexpr zk_int32 kHostileTypeA = 8;
constexpr zk_int32 kHostileTypeB = 10;

// Copies at most kNameFieldUnits - 1 units, so the last one is never taken by the name: a field of
// 4 units would keep 3 units of a 6-unit name.
NetSummonName NameFieldOf(const std::u16string& name) {
    NetSummonName field;
    for (zk_size_t i = 0; i < name.size() && i + 1 < NetSummonPacket::kNameFieldUnits; ++i) field.units[i] = zk_wchar(name[i]);
    return field;
}

// Fills in just the type and kind, which are the two values the guest-arrived and host-place sends
// read from a request.
MultiplayRequestRecord RequestOf(zk_uint8 multiplayType, zk_uint8 kind) {
    NetPartnerRecord partner;
    partner.multiplayType = multiplayType;
    partner.kind = kind;
    return MultiplayRequestRecord::FromPartner(partner);
}

}  // namespace NetSummonManagerFlowOwnerDetail

namespace NSMFOD = NetSummonManagerFlowOwnerDetail;

bool NetSummonManagerFlowOwner::CanAcceptPartner(zk_uint32 partnerId, zk_int32 multiplayType, zk_int32 kind) {
    NetPartnerRecord request;
    request.partnerId = partnerId;
    // Type and kind are narrowed to a byte, so values must lie in 0 to 255; 264 would be asked
    // about as 8.
    request.multiplayType = zk_uint8(multiplayType);
    request.kind = zk_uint8(kind);
    return m_manager.CanAcceptRequest(request, zk_int32(partnerId));
}

bool NetSummonManagerFlowOwner::GetMemberArea(const ZKJT::JTPlayerDataHandle& member,
                                              NetSummonFlowRules::MemberArea& out) {
    NetPartnerRecord record;
    // An unknown member returns false with out untouched, so the caller must not read it then.
    if (!m_manager.FindMemberRecord(member, record)) return false;
    out.known = true;
    out.state = record.areaState;
    out.flag = record.areaFlag != 0;
    return true;
}

zk_int32 NetSummonManagerFlowOwner::GetSummonBlockCount() { return m_manager.GetSummonBlockCount(); }

zk_int32 NetSummonManagerFlowOwner::GetSecondBlockCount() { return m_manager.GetSecondBlockCount(); }

bool NetSummonManagerFlowOwner::IsHostileFlowRunning() {
    // Each type is looked for on both sides: among the accept flows and as the join flow's partner
    // type. One hit is enough.
    for (zk_int32 type : {NSMFOD::kHostileTypeA, NSMFOD::kHostileTypeB})
        if (m_manager.HasAcceptOfType(type) || m_manager.IsJoinPartnerType(type)) return true;
    return false;
}

bool NetSummonManagerFlowOwner::IsTypeAllowed(zk_int32 multiplayType) {
    return NetGetSummonManagerGame().IsTypeAllowed(multiplayType);
}

bool NetSummonManagerFlowOwner::CanStartType(zk_int32 multiplayType) { return m_manager.CanStartType(multiplayType); }

void NetSummonManagerFlowOwner::QueueLaterNotice(const NetPartnerRecord& partner, zk_int32 notice) {
    zk_uint8 wire[NetPartnerRecord::kWireBytes];
    partner.WriteWire(wire);
    // The key is built from the partner's serialized bytes, not from the record in memory.
    m_manager.StoreNotice(MultiplayNoticeKey::FromRequest(wire, sizeof(wire)), notice);
}

std::u16string NetSummonManagerFlowOwner::GetHandleName(const ZKJT::JTPlayerDataHandle& member) {
    return NetSummonManager::IdText(member);
}

void NetSummonManagerFlowOwner::SendMemberList(bool first, const ZKJT::JTPlayerDataHandle& to,
                                               const std::vector<ZKJT::JTPlayerDataHandle>& handles) {
    // The choice also decides the reply: list A is acknowledged through OnMemberReadyA, list B
    // through OnMemberReadyB.
    if (first)
        NetSummonPacketSend::SendMemberListA(handles, to);
    else
        NetSummonPacketSend::SendMemberListB(handles, to);
}

void NetSummonManagerFlowOwner::SendGuestArrived(zk_uint8 multiplayType, zk_uint8 kind, const std::u16string& guestName,
                                                 const NetPlaceRecord& place, const std::u16string& characterName) {
    const MemberIdText guestId = NetMultiplayUtil::MakeMemberIdText(guestName.c_str());
    NetSummonPacketSend::SendGuestArrived(NSMFOD::RequestOf(multiplayType, kind), guestId, place,
                                          NSMFOD::NameFieldOf(characterName));
}

void NetSummonManagerFlowOwner::SendHostPlace(const ZKJT::JTPlayerDataHandle& to, zk_uint8 multiplayType, zk_uint8 kind,
                                              const NetPlaceRecord& place) {
    NetSummonPacketSend::SendHostPlace(NSMFOD::RequestOf(multiplayType, kind), place, to);
}
