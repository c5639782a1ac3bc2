// The summon packets 4 to 18: the peer-to-peer packets with which the two sides of a summon or duel
// flow talk. The guest asks to come in (4), the host answers with member lists (6, 8), a reply
// (10), the world state (12) and a place (15); members exchange player records (13), arrivals
// (14), expulsions (16), defeats (17), end notices (18) and flow ends (5).
//
// NetSummonPacketCtrl is the one receiver of all fifteen types; it checks each body and turns it
// into one call on an INetSummonPacketSink (the summon manager, which routes it to the flow). The
// send functions in NetSummonPacketSend build the bodies and hand them to the session manager.
//
// Every multi-byte field is little-endian. Outside bytes are never trusted: a body whose size
// breaks its type's rule, a count beyond its bound or a read past the end drops the packet whole,
// host-only packets (5, 6, 8, 10, 12, 14, 15, 16) are dropped from anyone but the session host,
// and every id and name field is terminated at its end before it is used as text.
//
// Contract: main thread only (the session manager's receive step and the flows' updates).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPacketReceiver.h"
#include "Title/Source/Network/Session/NetPlaceRecord.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

struct NetPartnerRecord;

namespace NetSummonPacket {

inline constexpr zk_uint8 kGuestRequest = 4;
inline constexpr zk_uint8 kFlowEnd = 5;
inline constexpr zk_uint8 kMemberListA = 6;
inline constexpr zk_uint8 kMemberListAckA = 7;
inline constexpr zk_uint8 kMemberListB = 8;
inline constexpr zk_uint8 kMemberListAckB = 9;
inline constexpr zk_uint8 kHostReply = 10;
inline constexpr zk_uint8 kGuestWarpFinished = 11;
inline constexpr zk_uint8 kWorldData = 12;
inline constexpr zk_uint8 kMemberData = 13;
inline constexpr zk_uint8 kGuestArrived = 14;
inline constexpr zk_uint8 kHostPlace = 15;
inline constexpr zk_uint8 kGuestExpelled = 16;
inline constexpr zk_uint8 kMemberDefeated = 17;
inline constexpr zk_uint8 kEndNoticeRequest = 18;

// The fixed body sizes (WorldData and MemberData vary).
inline constexpr zk_uint16 kGuestRequestBytes = 28;
inline constexpr zk_uint16 kFlowEndBytes = 4;
inline constexpr zk_uint16 kMemberListBytes = 56;
inline constexpr zk_uint16 kMemberListAckBytes = 1;
inline constexpr zk_uint16 kHostReplyBytes = 36;
inline constexpr zk_uint16 kGuestWarpFinishedBytes = 4;
inline constexpr zk_uint16 kGuestArrivedBytes = 100;
inline constexpr zk_uint16 kHostPlaceBytes = 100;
inline constexpr zk_uint16 kGuestExpelledBytes = 82;
inline constexpr zk_uint16 kMemberDefeatedBytes = 66;
inline constexpr zk_uint16 kEndNoticeRequestBytes = 1;

inline constexpr zk_uint32 kIdFieldBytes = 17;
inline constexpr zk_uint32 kNameFieldUnits = 32;

// The order in which the receiver registers its types (removed in the reverse order).
inline constexpr zk_uint8 kRegisterOrder[15] = {4, 5, 6, 7, 8, 9, 10, 13, 11, 12, 14, 15, 16, 17, 18};
// Packets a member obeys only from the session host.
bool IsHostOnly(zk_uint8 type);

}  // namespace NetSummonPacket

// What a reader of outside bytes answers.
enum class NetSummonReadResult : zk_int32 {
    kOk = 0,
    // The body's size breaks its type's rule.
    kWrongSize,
    // The body ends before what its counts announce.
    kTruncated,
    // A count is beyond its bound.
    kBadCount,
};

// A name field: 32 UTF-16 units, the last always 0 once read.
struct NetSummonName {
    zk_wchar units[NetSummonPacket::kNameFieldUnits] = {};

    // The field of a name: its first 31 units, then 0.
    static NetSummonName Of(const std::u16string& name) {
        NetSummonName field;
        for (zk_size_t i = 0; i < name.size() && i + 1 < NetSummonPacket::kNameFieldUnits; ++i)
            field.units[i] = zk_wchar(name[i]);
        return field;
    }
};

// The 28-byte request record a guest sends (packet 4): the partner record's travelling form.
// Offsets: 0 type word, 4 partner id, 8 area state, 12 area flag, 16 duel field id, 17 rank,
// 18-19 unread, 20 context value, 24 kind, 25 sign flag, 26-27 unread.
struct MultiplayRequestRecord {
    static constexpr zk_uint32 kSize = 28;
    zk_uint8 bytes[kSize] = {};

    zk_uint8 Type() const { return bytes[0]; }
    zk_uint8 Kind() const { return bytes[24]; }
    zk_uint8 SignFlag() const { return bytes[25]; }
    // The partner's wire form with the sign flag at 25.
    static MultiplayRequestRecord FromPartner(const NetPartnerRecord& partner, zk_uint8 signFlag = 0);
};

// The member id list of packets 6 and 8: three 17-byte id fields, an unread byte at 51, the count
// of valid ids at 52 (at most 3).
struct NetSummonMemberList {
    static constexpr zk_uint32 kMaxIds = 3;
    MemberIdText ids[kMaxIds];
    zk_uint32 count = 0;

    // Fields past the handles given are zero; more than three handles: only the first three.
    static void Build(const std::vector<ZKJT::JTPlayerDataHandle>& members,
                      zk_uint8 (&out)[NetSummonPacket::kMemberListBytes]);
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetSummonMemberList& out);
};

// Packet 13: a member's player record. Body: the record's 736-byte head, the entry count n (0 to
// 64) at 736, 12 unread bytes, then n entries of 12 bytes: exactly 752 + 12·n bytes.
struct MemberData {
    static constexpr zk_uint32 kHeadBytes = 736;
    static constexpr zk_uint32 kFixedBytes = 752;
    // The 16-bit field at 730 (the name's last unit) has meaning only on the sending side.
    static constexpr zk_uint32 kSenderFieldOffset = 730;

    static zk_uint32 WireSize(const NetPlayerRecord& record);
    // Writes WireSize bytes; false (nothing written) when capacity is smaller.
    static bool Write(const NetPlayerRecord& record, zk_uint8* out, zk_uint32 capacity);
    static std::vector<zk_uint8> Build(const NetPlayerRecord& record);
    // The record with its sender field 0 and its texts terminated; out untouched on an error.
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetPlayerRecord& out);
};

// Packet 14 (100 bytes): 0 type, 1 the request's kind byte, 2-18 the guest's id field, 19 unused,
// 20-35 the guest's place, 36-99 its name field.
struct NetGuestArrivedRecord {
    zk_uint8 type = 0;
    zk_uint8 kind = 0;
    MemberIdText guestId;
    NetPlaceRecord place;
    NetSummonName name;

    void Write(zk_uint8 (&out)[NetSummonPacket::kGuestArrivedBytes]) const;
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetGuestArrivedRecord& out);
};

// Packet 15 (100 bytes): 0 type, 1 the request's kind byte, 2-18 an empty id field, 20-35 the
// place; 19 and 36-99 unread.
struct NetHostPlaceRecord {
    zk_uint8 type = 0;
    zk_uint8 kind = 0;
    NetPlaceRecord place;

    void Write(zk_uint8 (&out)[NetSummonPacket::kHostPlaceBytes]) const;
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetHostPlaceRecord& out);
};

// Packet 16 (82 bytes): the expelling flow's type, the expelled guest's id field and name field.
struct GuestExpelled {
    zk_uint8 type = 0;
    MemberIdText guestId;
    NetSummonName name;

    void Write(zk_uint8 (&out)[NetSummonPacket::kGuestExpelledBytes]) const;
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, GuestExpelled& out);
};

// Packet 17 (66 bytes): the sender's flow type, a flag byte and the sender's name field.
struct NetMemberDefeatedRecord {
    zk_uint8 type = 0;
    zk_uint8 flag = 0;
    NetSummonName name;

    void Write(zk_uint8 (&out)[NetSummonPacket::kMemberDefeatedBytes]) const;
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetMemberDefeatedRecord& out);
};

// Packet 12: the world state a host hands a joining guest.
struct NetWorldDataRecord {
    // The fixed block and where its sections lie.
    static constexpr zk_uint32 kBlockBytes = 31680;
    static constexpr zk_uint32 kItemPacksOffset = 0x0000;   // 1,024 entries of 12 bytes
    static constexpr zk_uint32 kItemPackCountOffset = 0x3000;
    static constexpr zk_uint32 kEventFlagsOffset = 0x3004;  // 2,575 bytes
    static constexpr zk_uint32 kEventBankOffset = 0x3A14;   // 1,280 bytes
    static constexpr zk_uint32 kGeneratorStateOffset = 0x3F14;  // 2,832 bytes
    static constexpr zk_uint32 kMemberRecordsOffset = 0x4A30;   // 3 × 736 bytes
    static constexpr zk_uint32 kMemberRecordCountOffset = 0x52D0;
    static constexpr zk_uint32 kNpcPhantomsOffset = 0x52D4;     // 56 bytes
    static constexpr zk_uint32 kEventObjectsOffset = 0x530C;    // 16 entries of 8 bytes
    static constexpr zk_uint32 kBreakKeysAOffset = 0x5390;      // 32 keys of 8 bytes
    static constexpr zk_uint32 kBreakKeysBOffset = 0x5490;
    static constexpr zk_uint32 kBreakStatesAOffset = 0x5590;    // 32 states of 152 bytes
    static constexpr zk_uint32 kBreakStatesBOffset = 0x6890;
    static constexpr zk_uint32 kBreakCountAOffset = 0x7B90;
    static constexpr zk_uint32 kBreakCountBOffset = 0x7B91;
    static constexpr zk_uint32 kPlayerEntryCountOffset = 0x7BA0;
    static constexpr zk_uint32 kEnemyEntryCountOffset = 0x7BA4;
    static constexpr zk_uint32 kEventRecordCountOffset = 0x7BA8;
    static constexpr zk_uint32 kGeneratorRecordCountOffset = 0x7BAC;
    static constexpr zk_uint32 kEmitterRecordCountOffset = 0x7BB0;

    static constexpr zk_uint32 kItemPackEntries = 1024;
    static constexpr zk_uint32 kItemPackEntryBytes = 12;
    static constexpr zk_uint32 kEventFlagsBytes = 2575;
    static constexpr zk_uint32 kEventBankBytes = 1280;
    static constexpr zk_uint32 kGeneratorStateBytes = 2832;
    static constexpr zk_uint32 kMemberRecords = 3;
    static constexpr zk_uint32 kMemberRecordBytes = 736;
    static constexpr zk_uint32 kNpcPhantomBytes = 56;
    static constexpr zk_uint32 kEventObjects = 16;
    static constexpr zk_uint32 kEventObjectBytes = 8;
    static constexpr zk_uint32 kBreakObjects = 32;
    static constexpr zk_uint32 kBreakKeyBytes = 8;
    static constexpr zk_uint32 kBreakStateBytes = 152;

    // The bounds of the variable parts.
    static constexpr zk_uint32 kMaxPlayerEntries = 4;
    static constexpr zk_uint32 kMaxEnemyEntries = 64;
    static constexpr zk_uint32 kMaxElements = 64;
    static constexpr zk_uint32 kElementBytes = 12;
    static constexpr zk_uint32 kEventRecordBytes = 12;
    static constexpr zk_uint32 kGeneratorRecordBytes = 52;
    static constexpr zk_uint32 kEmitterRecordBytes = 204;

    struct Element {
        zk_uint8 bytes[kElementBytes] = {};
    };
    // Special-effect entries by key (member or enemy generator entry id), in ascending key order.
    typedef std::map<zk_uint16, std::vector<Element>> EffectMap;

    // The block as it travels; its five counts are the sender's and are rewritten on Write.
    std::vector<zk_uint8> block = std::vector<zk_uint8>(kBlockBytes, 0);
    EffectMap playerEffects;
    EffectMap enemyEffects;
    // Whole records, back to back.
    std::vector<zk_uint8> eventRecords;
    std::vector<zk_uint8> generatorRecords;
    std::vector<zk_uint8> emitterRecords;

    zk_uint32 EventRecordCount() const { return static_cast<zk_uint32>(eventRecords.size() / kEventRecordBytes); }
    zk_uint32 GeneratorRecordCount() const {
        return static_cast<zk_uint32>(generatorRecords.size() / kGeneratorRecordBytes);
    }
    zk_uint32 EmitterRecordCount() const {
        return static_cast<zk_uint32>(emitterRecords.size() / kEmitterRecordBytes);
    }
    // A pointer to a member record of the block (index 0-2).
    zk_uint8* MemberRecord(zk_uint32 index) { return block.data() + kMemberRecordsOffset + index * kMemberRecordBytes; }
    const zk_uint8* MemberRecord(zk_uint32 index) const {
        return block.data() + kMemberRecordsOffset + index * kMemberRecordBytes;
    }
    zk_uint32 ReadBlockWord(zk_uint32 offset) const;
    void WriteBlockWord(zk_uint32 offset, zk_uint32 value);

    // The exact wire size of the record.
    zk_uint32 WireSize() const;
};

// The sections follow each other with the gaps the layout leaves unread.
static_assert(NetWorldDataRecord::kItemPackCountOffset ==
                  NetWorldDataRecord::kItemPackEntries * NetWorldDataRecord::kItemPackEntryBytes &&
                  NetWorldDataRecord::kEventBankOffset ==
                      NetWorldDataRecord::kEventFlagsOffset + NetWorldDataRecord::kEventFlagsBytes + 1 &&
                  NetWorldDataRecord::kGeneratorStateOffset ==
                      NetWorldDataRecord::kEventBankOffset + NetWorldDataRecord::kEventBankBytes &&
                  NetWorldDataRecord::kMemberRecordCountOffset ==
                      NetWorldDataRecord::kMemberRecordsOffset +
                          NetWorldDataRecord::kMemberRecords * NetWorldDataRecord::kMemberRecordBytes &&
                  NetWorldDataRecord::kEventObjectsOffset ==
                      NetWorldDataRecord::kNpcPhantomsOffset + NetWorldDataRecord::kNpcPhantomBytes &&
                  NetWorldDataRecord::kBreakStatesBOffset ==
                      NetWorldDataRecord::kBreakStatesAOffset +
                          NetWorldDataRecord::kBreakObjects * NetWorldDataRecord::kBreakStateBytes &&
                  NetWorldDataRecord::kBreakCountAOffset ==
                      NetWorldDataRecord::kBreakStatesBOffset +
                          NetWorldDataRecord::kBreakObjects * NetWorldDataRecord::kBreakStateBytes &&
                  NetWorldDataRecord::kBlockBytes == NetWorldDataRecord::kEmitterRecordCountOffset + 16,
              "the world-state block is a wire layout");

// The stream form of packet 12 (the block, the two effect maps, event, generator and emitter
// records).
struct WorldData {
    // The body of exactly WireSize bytes, the block's five counts set from the containers. Maps
    // beyond their bounds are written as they stand (the reader drops them). Write answers false
    // (nothing written) when capacity is smaller.
    static bool Write(const NetWorldDataRecord& world, zk_uint8* out, zk_uint32 capacity);
    static std::vector<zk_uint8> Build(const NetWorldDataRecord& world);
    // Drops (out untouched) a body shorter than the block, a player entry count above 4, an enemy
    // entry count above 64, a member record count above 3, a breakable-set count above 32, an
    // entry of more than 64 elements, a record count whose bytes exceed what is left, or a body
    // that ends early. The block's member records have their sender field cleared and their
    // texts terminated.
    static NetSummonReadResult Parse(const zk_uint8* body, zk_uint32 length, NetWorldDataRecord& out);
};

// What receives the checked packets: the summon manager implements it and routes each call to the
// flow it concerns. sender is the member that sent the packet.
class INetSummonPacketSink {
public:
    virtual ~INetSummonPacketSink() = default;
    virtual void OnGuestInfo(const ZKJT::JTPlayerDataHandle& sender, const MultiplayRequestRecord& request) = 0;
    virtual void FailJoin(zk_int32 reason) = 0;
    virtual void OnMemberReadyA(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) = 0;
    virtual void OnMemberReadyB(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 answer) = 0;
    // The host reply record's layout belongs to the flows.
    virtual void OnHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes]) = 0;
    virtual void OnGuestWarpFinished(const ZKJT::JTPlayerDataHandle& sender) = 0;
    virtual void OnWorldData(const NetWorldDataRecord& world) = 0;
    virtual void OnGuestData(const ZKJT::JTPlayerDataHandle& sender, const NetPlayerRecord& record) = 0;
    virtual void OnGuestArrived(const NetGuestArrivedRecord& arrival) = 0;
    virtual void OnHostPlace(const NetHostPlaceRecord& place) = 0;
    virtual void OnGuestExpelled(zk_uint8 type, const MemberIdText& guestId, const NetSummonName& name) = 0;
    virtual void OnMemberDefeated(zk_uint8 type, bool flag, const ZKJT::JTPlayerDataHandle& sender,
                                  const NetSummonName& name) = 0;
    virtual void SendEndNoticeFor(const ZKJT::JTPlayerDataHandle& sender, zk_uint8 value) = 0;
};

// The one receiver of packets 4 to 18.
class NetSummonPacketCtrl : public NetPacketReceiver {
public:
    // The sink is not owned (null: every packet is dropped, member lists unanswered).
    explicit NetSummonPacketCtrl(INetSummonPacketSink* sink);
    // Unregisters the types it registered, 18 down to 4 in the reverse of the register order.
    ~NetSummonPacketCtrl() override;
    NetSummonPacketCtrl(const NetSummonPacketCtrl&) = delete;
    NetSummonPacketCtrl& operator=(const NetSummonPacketCtrl&) = delete;

    // Registers every type at member state 1 in kRegisterOrder; false without a session manager
    // (or when any type was already taken).
    bool Register();
    void OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                         const ZKJT::JTPlayerDataHandle& sender) override;

    // The handles packet 6 or 8 last named, in the list's order (members of the session only).
    const std::vector<ZKJT::JTPlayerDataHandle>& GetLastMemberList() const { return m_lastMembers; }

private:
    void ReceiveMemberList(const zk_uint8* body, zk_uint16 length, zk_uint8 ackType);

    INetSummonPacketSink* m_sink;
    bool m_registered[15] = {};
    std::vector<ZKJT::JTPlayerDataHandle> m_lastMembers;
};

// The sends. Each does nothing (false) without the session manager; only the member lists'
// answers are meant for the flows.
namespace NetSummonPacketSend {

void SendGuestRequest(const MultiplayRequestRecord& request);
void SendFlowEnd(zk_int32 reason, const ZKJT::JTPlayerDataHandle& member);
bool SendMemberListA(const std::vector<ZKJT::JTPlayerDataHandle>& members, const ZKJT::JTPlayerDataHandle& member);
bool SendMemberListB(const std::vector<ZKJT::JTPlayerDataHandle>& members, const ZKJT::JTPlayerDataHandle& member);
void SendMemberListAckA(zk_uint8 answer);
void SendMemberListAckB(zk_uint8 answer);
void SendHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes], const ZKJT::JTPlayerDataHandle& member);
void SendGuestWarpFinished();
// Nothing is sent when the body would not fit a packet's 16-bit length.
void SendWorldData(const NetWorldDataRecord& world, const ZKJT::JTPlayerDataHandle& member);
// An empty member handle sends to all members.
void SendMemberData(const ZKJT::JTPlayerDataHandle& member, const NetPlayerRecord& record);
void SendGuestArrived(const MultiplayRequestRecord& request, const MemberIdText& guestId, const NetPlaceRecord& place,
                      const NetSummonName& guestName);
void SendHostPlace(const MultiplayRequestRecord& request, const NetPlaceRecord& place,
                   const ZKJT::JTPlayerDataHandle& member);
void SendGuestExpelled(zk_uint8 type, const MemberIdText& guestId, const NetSummonName& guestName);
void SendMemberDefeated(zk_uint8 type, zk_uint8 flag, const NetSummonName& ownName);
// The byte holds bits 17 to 24 of the stop-join job's parameter word.
void SendEndNoticeRequest(zk_uint32 parameterWord);

// A handle's id field: its 16 lowercase hexadecimal digits (empty for an empty handle).
MemberIdText IdFieldOf(const ZKJT::JTPlayerDataHandle& member);

}  // namespace NetSummonPacketSend
