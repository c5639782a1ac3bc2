/*
 * Translates decoded summon packets into the summon manager's own record and string types and
 * calls the matching manager method. Most of the work is conversion: fixed text fields become
 * strings, answer bytes become booleans, and raw request or reply bytes are read into records,
 * with unreadable ones dropped. A guest's arrival additionally looks up the session to turn the id
 * text in the packet into a player handle. Nothing is stored here between packets.
 */
#include "Title/Source/Network/Session/NetSummonManagerPacketSink.h"

#include <string>
#include <vector>

#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSummonManagerPacketSinkDetail {

// Stops at the first zero unit or at the field's end, so a full field without a terminator is
// still read within bounds.
std::u16string TextOf(const NetSummonName& name) {
    std::u16string text;
    for (zk_uint32 i = 0; i < NetSummonPacket::kNameFieldUnits && name.units[i] != 0; ++i) text.push_back(name.units[i]);
    return text;
}

std::u16string TextOf(const MemberIdText& id) {
    std::u16string text;
    // The cast to zk_uint8 stops sign extension where char is signed: byte 0xE9 becomes 0x00E9
    // instead of 0xFFE9.
    for (zk_size_t i = 0; i < MemberIdText::kLength && id.text[i] != 0; ++i) text.push_back(char16_t(zk_uint8(id.text[i])));
    return text;
}

}  // namespace NetSummonManagerPacketSinkDetail

namespace NSMPSD = NetSummonManagerPacketSinkDetail;

void NetSummonManagerPacketSink::OnGuestInfo(const ZKJT::JTPlayerDataHandle& sender,
                                             const MultiplayRequestRecord& request) {
    NetGuestIdentityRecord identity;
    // Only the partner part of the identity is filled from the packet; a request ReadWire refuses
    // never reaches the manager.
    if (!identity.partner.ReadWire(request.bytes, MultiplayRequestRecord::kSize)) return;
    m_manager.OnGuestInfo(sender, identity);
}

void NetSummonManagerPacketSink::FailJoin(zk_int32 reason) { m_manager.FailJoin(reason); }

void NetSummonManagerPacketSink::OnMemberReadyA(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) {
    // Any nonzero answer counts as ready.
    m_manager.OnMemberReadyA(sender, answer != 0);
}

void NetSummonManagerPacketSink::OnMemberReadyB(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) {
    m_manager.OnMemberReadyB(sender, answer != 0);
}

void NetSummonManagerPacketSink::OnHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes]) {
    NetHostReplyRecord record;
    // The parameter is a reference to an array, so sizeof gives the full reply size and not that
    // of a pointer.
    if (record.ReadWire(reply, sizeof(reply))) m_manager.OnHostReply(record);
}

void NetSummonManagerPacketSink::OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& sender) {
    m_manager.OnGuestWarpFinished(sender);
}

void NetSummonManagerPacketSink::OnWorldData(const NetWorldDataRecord& world) { m_manager.OnWorldData(world); }

void NetSummonManagerPacketSink::OnGuestData(const ZKJT::JTPlayerDataHandle& sender, const NetPlayerRecord& record) {
    NetGuestCharacterRecord character;
    character.record = record;
    m_manager.OnGuestData(sender, character, record.GetType());
}

void NetSummonManagerPacketSink::OnGuestArrived(const NetGuestArrivedRecord& arrival) {
    NetMemberTextPacket packet;
    packet.kind = arrival.type;
    packet.onlineId = arrival.guestId;
    packet.place = arrival.place;
    packet.text = NSMPSD::TextOf(arrival.name);
    // Stays a default handle when there is no session, the id is empty or no ready member matches;
    // the manager is told of the arrival all the same.
    ZKJT::JTPlayerDataHandle guest;
    if (const INetSessionManager* session = NetGetSessionManager()) {
        const std::u16string id = NSMPSD::TextOf(arrival.guestId);
        std::vector<ZKJT::JTPlayerDataHandle> members;
        session->GetReadyMembers(members);
        // Members are compared by id text because the packet carries no handle. The empty test
        // keeps a blank id from matching a member whose text is also empty.
        for (const ZKJT::JTPlayerDataHandle& member : members)
            if (!id.empty() && NetSummonManager::IdText(member) == id) guest = member;
    }
    m_manager.OnGuestArrived(packet, guest);
}

void NetSummonManagerPacketSink::OnHostPlace(const NetHostPlaceRecord& place) { m_manager.OnHostPlace(place); }

void NetSummonManagerPacketSink::OnGuestExpelled(zk_uint8 type, const MemberIdText& guestId, const NetSummonName& name) {
    m_manager.OnGuestExpelled(type, NSMPSD::TextOf(guestId), NSMPSD::TextOf(name));
}

void NetSummonManagerPacketSink::OnMemberDefeated(zk_uint8 type, bool flag, const ZKJT::JTPlayerDataHandle& sender,
                                                  const NetSummonName& name) {
    m_manager.OnMemberDefeated(type, flag ? 1 : 0, sender, NSMPSD::TextOf(name));
}

void NetSummonManagerPacketSink::SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 value) {
    m_manager.SendEndNoticeFor(sender, value);
}
