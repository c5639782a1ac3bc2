/*
 * Converts host replies to and from their wire form, decides whether a guest may join the members
 * present, draws the duel field and assembles the member lists and world data a host sends. The
 * area check runs from GuestMayJoinMembers through CombineMemberAreas to IsAreaAllowed, with the
 * owner supplying each member's state. Sending itself is left to the owner or to
 * NetSummonPacketSend. What lasts between calls is the duel generator's holder, shared by Random
 * and SeedRandom.
 */
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"

#include <algorithm>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetSummonFlowOwner.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetSummonFlowRecordsDetail {

// Shifting fixes the byte order whatever the machine's own is: 0x01020304 is stored as 04 03 02
// 01.
void PutWord(zk_uint8* at, zk_uint32 value) {
    at[0] = zk_uint8(value);
    at[1] = zk_uint8(value >> 8);
    at[2] = zk_uint8(value >> 16);
    at[3] = zk_uint8(value >> 24);
}

zk_uint32 GetWord(const zk_uint8* at) {
    return zk_uint32(at[0]) | (zk_uint32(at[1]) << 8) | (zk_uint32(at[2]) << 16) | (zk_uint32(at[3]) << 24);
}

// The float travels as its bit pattern, so 1.0f (0x3F800000) is stored as 00 00 80 3F. Copying
// with memcpy avoids reading a float through a word pointer, which the language leaves undefined.
void PutFloat(zk_uint8* at, zk_float32 value) {
    zk_uint32 word = 0;
    std::memcpy(&word, &value, sizeof(word));
    PutWord(at, word);
}

zk_float32 GetFloat(const zk_uint8* at) {
    const zk_uint32 word = GetWord(at);
    zk_float32 value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Rank of a deciding member state: higher decides.
zk_int32 AreaRank(const NetSummonFlowRules::MemberArea& member) {
    if (member.state == 3) return 3;
    // The flag puts a member below an unflagged one in state 2, so it decides only when nobody
    // ranks higher.
    if (member.state == 2) return member.flag ? 1 : 2;
    return 0;
}

struct DuelRandomHolder {
    XorShiftRandom random;
    bool seeded = false;
};

DuelRandomHolder& DuelRandom() {
    // A function-local static is built on the first call, so no other static's construction order
    // matters.
    static DuelRandomHolder holder;
    return holder;
}

}  // namespace NetSummonFlowRecordsDetail

namespace NSFRD = NetSummonFlowRecordsDetail;

void NetHostReplyRecord::WriteWire(zk_uint8 (&out)[kWireBytes]) const {
    NSFRD::PutWord(out + 0, zk_uint32(mapId));
    for (int i = 0; i < 3; ++i) NSFRD::PutFloat(out + 4 + i * 4, position[i]);
    NSFRD::PutFloat(out + 16, 0.0f);
    NSFRD::PutFloat(out + 20, yaw);
    // The unsigned cast keeps the bits of a negative id: -2 goes out as FE FF and ReadWire turns
    // it back into -2.
    out[24] = zk_uint8(zk_uint16(networkId));
    out[25] = zk_uint8(zk_uint16(networkId) >> 8);
    NSFRD::PutWord(out + 28, serverIdWord);
    out[32] = round;
}

bool NetHostReplyRecord::ReadWire(const void* body, zk_uint32 length) {
    // Checked before the first assignment, which is what keeps a refused record unchanged. A
    // longer body passes and its tail is ignored; bytes 16-19 are skipped as well.
    if (body == nullptr || length < kWireBytes) return false;
    const zk_uint8* in = static_cast<const zk_uint8*>(body);
    mapId = zk_int32(NSFRD::GetWord(in + 0));
    for (int i = 0; i < 3; ++i) position[i] = NSFRD::GetFloat(in + 4 + i * 4);
    yaw = NSFRD::GetFloat(in + 20);
    networkId = zk_int16(zk_uint16(in[24]) | zk_uint16(zk_uint16(in[25]) << 8));
    serverIdWord = NSFRD::GetWord(in + 28);
    round = in[32];
    return true;
}

namespace NetSummonFlowRules {

zk_int32 GuestAreaState(zk_int32 state, bool flag) { return state == 2 && flag ? 1 : state; }

zk_int32 CombineMemberAreas(const std::vector<MemberArea>& members) {
    const MemberArea* deciding = nullptr;
    for (const MemberArea& member : members) {
        if (!member.known || NSFRD::AreaRank(member) == 0) continue;
        // The strict comparison keeps the first of equals, which give the same answer anyway. For
        // members in 2 with the flag, 2 without it and 3, the choice climbs through ranks 1, 2 and
        // 3 and the result is 3.
        if (deciding == nullptr || NSFRD::AreaRank(member) > NSFRD::AreaRank(*deciding)) deciding = &member;
    }
    if (deciding == nullptr) return 1;
    return GuestAreaState(deciding->state, deciding->flag);
}

// A guest in 2 passes with members in 2, a guest in 3 does not. A guest state outside 1 to 3 is
// refused.
bool IsAreaAllowed(zk_int32 guestState, zk_int32 membersState) {
    if (guestState == 1) return true;
    if (guestState == 2) return membersState != 3;
    if (guestState == 3) return membersState == 1;
    return false;
}

// Of the two duel field candidates only duelFieldA is taken over; duelFieldB keeps the value the
// host's record had.
void TakeGuestIdentity(NetPartnerRecord& partner, const NetPartnerRecord& from) {
    partner.multiplayType = from.multiplayType;
    partner.areaState = from.areaState;
    partner.areaFlag = from.areaFlag;
    partner.duelFieldA = from.duelFieldA;
    partner.partnerRank = from.partnerRank;
    partner.unread = from.unread;
    partner.contextValue = from.contextValue;
    partner.kind = from.kind;
}

std::u16string GuestCharacterName(const NetGuestCharacterRecord& character) {
    std::u16string name;
    // Stopping one unit short of the array bounds the copy even when the record has no terminator.
    for (zk_uint32 i = 0; i < NetPlayerRecord::kNameUnits - 1 && character.record.name[i] != 0; ++i)
        name.push_back(char16_t(character.record.name[i]));
    return name;
}

void DropMember(INetSummonFlowOwner& owner, const std::u16string& name, std::vector<ZKJT::JTPlayerDataHandle>& members,
                std::vector<ZKJT::JTPlayerDataHandle>& pending) {
    // Members are matched by the name the owner gives for their handle. The pending list is
    // cleared as well, or the host would go on waiting for an acknowledgement from a member that
    // has left.
    const auto named = [&](const ZKJT::JTPlayerDataHandle& member) { return owner.GetHandleName(member) == name; };
    members.erase(std::remove_if(members.begin(), members.end(), named), members.end());
    pending.erase(std::remove_if(pending.begin(), pending.end(), named), pending.end());
}

}  // namespace NetSummonFlowRules

namespace NetSummonFlowRules {

bool GuestMayJoinMembers(INetSummonFlowOwner& owner, const NetPartnerRecord& partner,
                         const std::vector<ZKJT::JTPlayerDataHandle>& members) {
    std::vector<MemberArea> areas;
    for (const ZKJT::JTPlayerDataHandle& member : members) {
        MemberArea area;
        // The call fills the area and its answer then sets known. A member the owner cannot place
        // is passed over by CombineMemberAreas and does not count against the guest.
        area.known = owner.GetMemberArea(member, area);
        areas.push_back(area);
    }
    return IsAreaAllowed(GuestAreaState(partner.areaState, partner.areaFlag != 0), CombineMemberAreas(areas));
}

std::vector<ZKJT::JTPlayerDataHandle> SendMemberLists(INetSummonFlowOwner& owner, bool first,
                                                      const ZKJT::JTPlayerDataHandle& guest,
                                                      const std::vector<ZKJT::JTPlayerDataHandle>& members) {
    std::vector<ZKJT::JTPlayerDataHandle> list = members;
    // Without a session manager the list still ends with a handle, a default one.
    ZKJT::JTPlayerDataHandle own;
    if (INetSessionManager* session = NetGetSessionManager()) own = session->GetOwnHandle();
    list.push_back(own);
    owner.SendMemberList(first, guest, list);
    std::vector<ZKJT::JTPlayerDataHandle> pending;
    if (first) {
        for (const ZKJT::JTPlayerDataHandle& member : members) owner.SendMemberList(true, member, {guest});
        pending = members;
    }
    // The guest is awaited in both rounds; after the first it is the only one.
    pending.push_back(guest);
    return pending;
}

}  // namespace NetSummonFlowRules

namespace NetSummonWorldData {

void SendToGuest(INetSummonFlowOwner& owner, const std::vector<ZKJT::JTPlayerDataHandle>& handles,
                 const ZKJT::JTPlayerDataHandle& guest) {
    NetWorldDataRecord world;
    owner.BuildWorldData(world);
    const NetPlayerManager* players = NetGetPlayerManager();
    const INetSessionManager* session = NetGetSessionManager();
    zk_uint32 count = 0;
    for (const ZKJT::JTPlayerDataHandle& handle : handles) {
        // Tested before each record because the block has room for kMemberRecords. Without a
        // player manager the packet still goes out, with a count of 0.
        if (players == nullptr || count >= NetWorldDataRecord::kMemberRecords) break;
        // The host's own record carries its own request record; a member's, the one it joined with.
        zk_uint8 wire[NetPartnerRecord::kWireBytes] = {};
        if (session != nullptr && handle == session->GetOwnHandle())
            NetGetSummonManagerGame().BuildRequestRecord(0).WriteWire(wire);
        NetPlayerRecord record;
        // A handle without a record takes no slot, so the records stay packed from index 0 and the
        // count matches them.
        if (!players->GetPlayerRecord(handle, wire, record)) continue;
        std::memcpy(world.MemberRecord(count), &record, NetWorldDataRecord::kMemberRecordBytes);
        // The key is the network id as 16 unsigned bits, the same one the guest's
        // KeepMemberRecords looks up. Clearing first removes entries already stored under that id.
        std::vector<NetWorldDataRecord::Element>& entries = world.playerEffects[zk_uint16(record.networkId)];
        entries.clear();
        for (zk_uint32 e = 0; e < record.GetEntryCount(); ++e) {
            NetWorldDataRecord::Element element;
            std::memcpy(element.bytes, record.entries[e], NetWorldDataRecord::kElementBytes);
            entries.push_back(element);
        }
        ++count;
    }
    world.WriteBlockWord(NetWorldDataRecord::kMemberRecordCountOffset, count);
    NetSummonPacketSend::SendWorldData(world, guest);
}

}  // namespace NetSummonWorldData

namespace NetDuelField {

XorShiftRandom& Random() {
    NSFRD::DuelRandomHolder& holder = NSFRD::DuelRandom();
    if (!holder.seeded) {
        holder.random = XorShiftRandom(zk_uint32(ZKKR::GetPerformanceCounter() & 0xFFFFFFFFu));
        holder.seeded = true;
    }
    return holder.random;
}

void SeedRandom(zk_uint32 seed) {
    NSFRD::DuelRandomHolder& holder = NSFRD::DuelRandom();
    holder.random = XorShiftRandom(seed);
    holder.seeded = true;
}

// With candidates 10 and 20, partner rank 5 against host rank 3 gives 10, and 3 against 5 gives
// 20. Only a tie takes an output from the generator, so unequal ranks leave its sequence where it
// was.
zk_int32 Choose(const NetPartnerRecord& partner, zk_uint8 hostRank, XorShiftRandom& random) {
    const zk_int32 a = partner.duelFieldA;
    const zk_int32 b = partner.duelFieldB;
    if (partner.partnerRank == hostRank) return (random.Next() & 1u) == 0 ? a : b;
    return partner.partnerRank > hostRank ? a : b;
}

zk_int32 Choose(const NetPartnerRecord& partner, zk_uint8 hostRank) { return Choose(partner, hostRank, Random()); }

}  // namespace NetDuelField
