// What the summon and duel flows decide from plain data: the host's reply to a joining guest (its
// 36-byte little-endian wire form), the area check between a guest and the host's members, and
// the duel field chosen from the two players' ranks.
//
// Contract: plain data and pure functions, but for the duel field generator: one process-wide
// xorshift generator, seeded on its first use from the low word of the performance counter
// (tests seed it). Main thread only. The wire reader checks the length and never reads past it.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

class INetSummonFlowOwner;
class XorShiftRandom;

// The host's reply (packet 10): where the guest appears and what it reports with.
struct NetHostReplyRecord {
    static constexpr zk_uint32 kWireBytes = 36;

    zk_int32 mapId = -1;          // the host's current map id
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 yaw = 0.0f;
    zk_int16 networkId = 0;       // reserved for the guest
    zk_uint32 serverIdWord = 0;   // the host's server-side id word (0: none)
    zk_uint8 round = 1;           // the host's playthrough round

    // Map id at 0, place at 4-15, float 0 at 16, yaw at 20, network id at 24, server id word at
    // 28, round at 32. Bytes 26-27 and 33-35 are not written: the caller's buffer keeps them.
    void WriteWire(zk_uint8 (&out)[kWireBytes]) const;
    // False, record untouched, when fewer than 36 bytes are given.
    bool ReadWire(const void* body, zk_uint32 length);
};

// What the host's flow receives from its guest, read by the packet layer from packets 4, 13 and
// the guest's place: the guest's partner record, its character record and where it stands.
struct NetGuestIdentityRecord {
    NetPartnerRecord partner;
};

struct NetGuestCharacterRecord {
    NetPlayerRecord record;  // with its 12-byte entries
};

struct NetGuestPlaceRecord {
    NetPlaceRecord place;
};

// An arrival packet as the guest's flow reads it: the arriving member's kind byte, its online id
// text (terminated), its place and its character name (terminated).
struct NetMemberTextPacket {
    zk_uint8 kind = 0;
    MemberIdText onlineId;
    NetPlaceRecord place;
    std::u16string text;
};

namespace NetSummonFlowRules {

// A session member's area state as the summon manager knows it.
struct MemberArea {
    bool known = false;
    zk_int32 state = 1;
    bool flag = false;
};

// The guest's area state: state 2 with the area flag counts as 1.
zk_int32 GuestAreaState(zk_int32 state, bool flag);
// Members in state 1 and unknown members do not count; of the others the highest ranking decides
// (3, then 2 without the flag, then 2 with it); none deciding, or 2 with the flag deciding: 1.
zk_int32 CombineMemberAreas(const std::vector<MemberArea>& members);
// Guest 1 always; guest 2 unless the members are 3; guest 3 only with members 1.
bool IsAreaAllowed(zk_int32 guestState, zk_int32 membersState);
// Whether the partner's guest may join the members, each member's area as the owner knows it.
bool GuestMayJoinMembers(INetSummonFlowOwner& owner, const NetPartnerRecord& partner,
                         const std::vector<ZKJT::JTPlayerDataHandle>& members);
// A host's member lists of one set-up round: the members and the host to the guest and, in the
// first round, the guest to every member. Answers whose acknowledgements are awaited: in the first
// round the members, then the guest.
std::vector<ZKJT::JTPlayerDataHandle> SendMemberLists(INetSummonFlowOwner& owner, bool first,
                                                      const ZKJT::JTPlayerDataHandle& guest,
                                                      const std::vector<ZKJT::JTPlayerDataHandle>& members);

// Takes what the guest's identity packet says of its request into the host's partner record
// (the partner id and name stay the host's own).
void TakeGuestIdentity(NetPartnerRecord& partner, const NetPartnerRecord& from);
// The guest character's name of its character record, up to its last unit or terminator.
std::u16string GuestCharacterName(const NetGuestCharacterRecord& character);
// Drops the named member from a host's member and pending lists.
void DropMember(INetSummonFlowOwner& owner, const std::u16string& name, std::vector<ZKJT::JTPlayerDataHandle>& members,
                std::vector<ZKJT::JTPlayerDataHandle>& pending);

}  // namespace NetSummonFlowRules

namespace NetSummonWorldData {

// Builds the host's world data (the owner's parts, then the player record of each handle, at
// most three) and sends it to the guest as packet 12.
void SendToGuest(INetSummonFlowOwner& owner, const std::vector<ZKJT::JTPlayerDataHandle>& handles,
                 const ZKJT::JTPlayerDataHandle& guest);

}  // namespace NetSummonWorldData

namespace NetDuelField {

// The process-wide generator of the field draw (seeded from the counter on first use).
XorShiftRandom& Random();
// Seeds it (tests); a later first use no longer seeds it from the counter.
void SeedRandom(zk_uint32 seed);
// Equal ranks draw: candidate A when the next output is even, B when odd. Otherwise a partner
// rank at or above the host's gives A, a lower one B.
zk_int32 Choose(const NetPartnerRecord& partner, zk_uint8 hostRank, XorShiftRandom& random);
zk_int32 Choose(const NetPartnerRecord& partner, zk_uint8 hostRank);

}  // namespace NetDuelField
