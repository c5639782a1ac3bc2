/*
 * Encodes and decodes the summon packets, routes received ones to a sink and sends them through
 * the session manager. OnReceivePacket first drops host-only types that did not come from the
 * host, then checks the length or runs the type's Parse, and only then calls the sink; member
 * lists are resolved here and acknowledged at once. Each Parse fills a local record and assigns
 * the output as its last step, so a rejected body leaves the caller's record unchanged. The sends
 * look up the session manager on each call and do nothing without one.
 */
#include "Title/Source/Network/Session/NetSummonPackets.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

namespace NetSummonPacketsDetail {

// Stops the build if the member record's entry array and the element limit of an effect entry
// drift apart; 12 is the element size that MapWireSize also counts with.
static_assert(sizeof(NetPlayerRecord::entries) == NetWorldDataRecord::kMaxElements * 12, "entry array");

// A member record's own texts, as offsets within its 736-byte head.
constexpr zk_uint32 kRecordIdEnd = offsetof(NetPlayerRecord, onlineId) + 16;
// The name ends where the sender-only field begins, so zeroing the two bytes there both clears
// that field and terminates the name.
constexpr zk_uint32 kRecordNameEnd = MemberData::kSenderFieldOffset;

void ReadIdField(const zk_uint8* at, MemberIdText& out) {
    std::memcpy(out.text, at, NetSummonPacket::kIdFieldBytes);
    // The sender's bytes may fill the field without a terminator, so one is forced here; later
    // text comparisons and TextOf loops depend on it.
    out.text[MemberIdText::kLength] = 0;
}

void WriteIdField(zk_uint8* at, const MemberIdText& id) {
    std::memcpy(at, id.text, NetSummonPacket::kIdFieldBytes);
    at[MemberIdText::kLength] = 0;
}

// Unit i sits at byte 2 * i, low byte first, so unit 3 is read from bytes 6 and 7 whatever the
// machine's byte order. The last unit is then overwritten with zero, even if the wire held a
// character there.
void ReadName(const zk_uint8* at, NetSummonName& out) {
    for (zk_uint32 i = 0; i < NetSummonPacket::kNameFieldUnits; ++i)
        out.units[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(at + 2 * i));
    out.units[NetSummonPacket::kNameFieldUnits - 1] = 0;
}

// Writes the whole field, including the units after the name's end, and adds no terminator of its
// own; ReadName forces one on receipt.
void WriteName(zk_uint8* at, const NetSummonName& name) {
    for (zk_uint32 i = 0; i < NetSummonPacket::kNameFieldUnits; ++i)
        ZKUT::StoreLittleEndian16(at + 2 * i, static_cast<zk_uint16>(name.units[i]));
}

// The bits are moved with memcpy because reading an integer through a float pointer breaks the
// aliasing rules. Bytes 00 00 80 3F load as 0x3F800000, which is 1.0.
zk_float32 LoadFloat(const zk_uint8* at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void StoreFloat(zk_uint8* at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    ZKUT::StoreLittleEndian32(at, bits);
}

// A place takes 16 bytes: in a guest-arrived body it covers 20 to 35, and the name follows at 36.
// WritePlace must keep the same order.
void ReadPlace(const zk_uint8* at, NetPlaceRecord& out) {
    out.x = LoadFloat(at);
    out.y = LoadFloat(at + 4);
    out.z = LoadFloat(at + 8);
    out.yaw = LoadFloat(at + 12);
}

void WritePlace(zk_uint8* at, const NetPlaceRecord& place) {
    StoreFloat(at, place.x);
    StoreFloat(at + 4, place.y);
    StoreFloat(at + 8, place.z);
    StoreFloat(at + 12, place.yaw);
}

// Clears the sender-only field and terminates the id and name texts of a 736-byte record head.
void SealRecordHead(zk_uint8* head) {
    head[kRecordIdEnd] = 0;
    head[kRecordNameEnd] = 0;
    head[kRecordNameEnd + 1] = 0;
}

bool IsFromHost(const INetSessionManager& session, const ZKJT::JTPlayerDataHandle& sender) {
    // An invalid sender is refused before the comparison, so it cannot pass as the host even while
    // the host handle is itself invalid.
    return sender.IsValid() && sender == session.GetHostHandle();
}

// Elements of one effect entry that the writer puts on the wire (the 16-bit count's range).
zk_uint32 WrittenElements(const std::vector<NetWorldDataRecord::Element>& elements) {
    // MapWireSize and WriteMap must both use this clamp, or the computed size and the bytes
    // written would differ. With 70000 elements, both work with 65535.
    return elements.size() > 0xFFFF ? 0xFFFFu : static_cast<zk_uint32>(elements.size());
}

// Each entry costs a 4-byte header plus 12 bytes per element, so an entry with 3 elements takes
// 40. The sum is 64-bit so that it cannot wrap before WireSize clamps it.
zk_uint64 MapWireSize(const NetWorldDataRecord::EffectMap& map) {
    zk_uint64 size = 0;
    for (const auto& entry : map) size += 4 + static_cast<zk_uint64>(WrittenElements(entry.second)) * 12;
    return size;
}

// Advances at past what it writes, 28 bytes for an entry with 2 elements, so the next section
// starts there. It makes no bounds check: the caller must have sized out with WireSize.
void WriteMap(const NetWorldDataRecord::EffectMap& map, zk_uint8* out, zk_size_t& at) {
    for (const auto& entry : map) {
        const zk_uint32 count = WrittenElements(entry.second);
        ZKUT::StoreLittleEndian16(out + at, entry.first);
        ZKUT::StoreLittleEndian16(out + at + 2, static_cast<zk_uint16>(count));
        at += 4;
        for (zk_uint32 i = 0; i < count; ++i) {
            std::memcpy(out + at, entry.second[i].bytes, NetWorldDataRecord::kElementBytes);
            at += NetWorldDataRecord::kElementBytes;
        }
    }
}

// Reads the layout WriteMap produces. A key that occurs twice keeps the later elements, so the map
// can end up with fewer entries than were announced. On failure, out may already hold some
// entries, which is why WorldData::Parse reads into a local record.
NetSummonReadResult ReadMap(ZKUT::ZKSpanReader& reader, zk_uint32 entries, NetWorldDataRecord::EffectMap& out) {
    for (zk_uint32 e = 0; e < entries; ++e) {
        if (reader.GetRemaining() < 4) return NetSummonReadResult::kTruncated;
        const zk_uint16 key = reader.ReadU16LE();
        const zk_uint32 count = reader.ReadU16LE();
        // Both the limit and the remaining length are checked before the vector is allocated, so a
        // wrong count costs no memory. A count of 2 needs 24 bytes after the header.
        if (count > NetWorldDataRecord::kMaxElements) return NetSummonReadResult::kBadCount;
        if (reader.GetRemaining() < static_cast<zk_size_t>(count) * NetWorldDataRecord::kElementBytes)
            return NetSummonReadResult::kTruncated;
        std::vector<NetWorldDataRecord::Element> elements(count);
        for (NetWorldDataRecord::Element& element : elements) reader.ReadBytes(element.bytes, sizeof element.bytes);
        out[key] = std::move(elements);
    }
    return NetSummonReadResult::kOk;
}

NetSummonReadResult ReadRecords(ZKUT::ZKSpanReader& reader, zk_uint32 count, zk_uint32 size, std::vector<zk_uint8>& out) {
    // The product is 64-bit because the count comes from the wire: 0x80000000 records of 2 bytes
    // would be 0 in 32 bits and pass the next test.
    const zk_uint64 bytes = static_cast<zk_uint64>(count) * size;
    if (bytes > reader.GetRemaining()) return NetSummonReadResult::kTruncated;
    out.assign(static_cast<zk_size_t>(bytes), 0);
    // A count of zero leaves an empty vector, whose data() may be null, so the read is skipped.
    if (bytes != 0) reader.ReadBytes(out.data(), static_cast<zk_size_t>(bytes));
    return NetSummonReadResult::kOk;
}

// The session's member handles, the local player included.
void SessionMembers(const INetSessionManager& session, std::vector<ZKJT::JTPlayerDataHandle>& out) {
    session.GetOtherMembers(out);
    const ZKJT::JTPlayerDataHandle own = session.GetOwnHandle();
    // The own handle is added because a received member list can name the local player as well; an
    // invalid one is left out.
    if (own.IsValid()) out.push_back(own);
}

// A block of the temporary heap, held only while one packet is sent.
class TempBlock {
public:
    explicit TempBlock(zk_uint32 size) : m_allocator(GetTempHeapAllocator()) {
        // Without a heap or after a failed allocation the pointer stays null. The Write functions
        // refuse a null target, so the send is then dropped instead of writing to it.
        if (m_allocator != nullptr) m_data = static_cast<zk_uint8*>(m_allocator->Allocate(size));
    }
    ~TempBlock() {
        if (m_data != nullptr) m_allocator->Free(m_data);
    }
    // A copy would free the same block a second time.
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    zk_uint8* Data() const { return m_data; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_data = nullptr;
};

}  // namespace NetSummonPacketsDetail

// ---- Packet ids

bool NetSummonPacket::IsHostOnly(zk_uint8 type) {
    // OnReceivePacket relies on this list: a new packet that only the host may send has to be
    // added here, otherwise it is accepted from any member.
    switch (type) {
        case kFlowEnd:
        case kMemberListA:
        case kMemberListB:
        case kHostReply:
        case kWorldData:
        case kGuestArrived:
        case kHostPlace:
        case kGuestExpelled:
            return true;
        default:
            return false;
    }
}

// ---- Records

MultiplayRequestRecord MultiplayRequestRecord::FromPartner(const NetPartnerRecord& partner, zk_uint8 signFlag) {
    MultiplayRequestRecord record;
    partner.WriteWire(record.bytes);
    // Set after WriteWire, so the sign flag and the two zero bytes stand whatever the partner
    // record put in bytes 25 to 27.
    record.bytes[25] = signFlag;
    record.bytes[26] = 0;
    record.bytes[27] = 0;
    return record;
}

void NetSummonMemberList::Build(const std::vector<ZKJT::JTPlayerDataHandle>& members,
                                zk_uint8 (&out)[NetSummonPacket::kMemberListBytes]) {
    // Clearing the body first sends unused id slots as zeros rather than as stack contents.
    std::memset(out, 0, sizeof out);
    zk_uint32 count = 0;
    for (const ZKJT::JTPlayerDataHandle& member : members) {
        // Members beyond kMaxIds are left out without an error, so the order of the list decides
        // who is named.
        if (count == kMaxIds) break;
        NetSummonPacketsDetail::WriteIdField(out + count * NetSummonPacket::kIdFieldBytes,
                                             NetSummonPacketSend::IdFieldOf(member));
        ++count;
    }
    // Stores the number of ids written, not the size of the vector, so it cannot exceed the limit
    // Parse enforces.
    ZKUT::StoreLittleEndian32(out + 52, count);
}

NetSummonReadResult NetSummonMemberList::Parse(const zk_uint8* body, zk_uint32 length, NetSummonMemberList& out) {
    if (body == nullptr || length != NetSummonPacket::kMemberListBytes) return NetSummonReadResult::kWrongSize;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(body + 52);
    // Must precede the loop, since the count indexes both the body and the fixed ids array.
    if (count > kMaxIds) return NetSummonReadResult::kBadCount;
    NetSummonMemberList list;
    list.count = count;
    for (zk_uint32 i = 0; i < count; ++i)
        NetSummonPacketsDetail::ReadIdField(body + i * NetSummonPacket::kIdFieldBytes, list.ids[i]);
    out = list;
    return NetSummonReadResult::kOk;
}

zk_uint32 MemberData::WireSize(const NetPlayerRecord& record) {
    return kFixedBytes + record.GetEntryCount() * NetPlayerRecord::kEntrySize;
}

// The head is copied exactly as NetPlayerRecord lies in memory, so the struct's field order is the
// wire format: moving a field within the first kHeadBytes changes the packet. Entries follow the
// separate count word, and only the used ones are sent.
bool MemberData::Write(const NetPlayerRecord& record, zk_uint8* out, zk_uint32 capacity) {
    const zk_uint32 count = record.GetEntryCount();
    if (out == nullptr || capacity < WireSize(record)) return false;
    std::memset(out, 0, kFixedBytes);
    std::memcpy(out, &record, kHeadBytes);
    ZKUT::StoreLittleEndian32(out + kHeadBytes, count);
    if (count != 0) std::memcpy(out + kFixedBytes, record.entries, count * NetPlayerRecord::kEntrySize);
    return true;
}

std::vector<zk_uint8> MemberData::Build(const NetPlayerRecord& record) {
    std::vector<zk_uint8> body(WireSize(record), 0);
    Write(record, body.data(), static_cast<zk_uint32>(body.size()));
    return body;
}

// The checks build on each other: the minimum length makes the count readable, the count limit
// keeps the multiplication small, and then the length must match exactly. One surplus byte is
// enough for rejection.
NetSummonReadResult MemberData::Parse(const zk_uint8* body, zk_uint32 length, NetPlayerRecord& out) {
    if (body == nullptr || length < kFixedBytes) return NetSummonReadResult::kWrongSize;
    const zk_uint32 count = ZKUT::LoadLittleEndian32(body + kHeadBytes);
    if (count > NetPlayerRecord::kMaxEntries) return NetSummonReadResult::kBadCount;
    if (length != kFixedBytes + count * NetPlayerRecord::kEntrySize) return NetSummonReadResult::kWrongSize;
    NetPlayerRecord record;
    // Entries beyond the received count stay zero.
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, body, kHeadBytes);
    // Runs after the head is copied, otherwise the received bytes would overwrite the terminators
    // again.
    NetSummonPacketsDetail::SealRecordHead(reinterpret_cast<zk_uint8*>(&record));
    if (count != 0) std::memcpy(record.entries, body + kFixedBytes, count * NetPlayerRecord::kEntrySize);
    record.entryCount = count;
    out = record;
    return NetSummonReadResult::kOk;
}

// Type is at 0, kind at 1, the id at 2, the place at 20 and the name at 36. Bytes no field covers,
// such as the gap before the place, go out as zero from the memset.
void NetGuestArrivedRecord::Write(zk_uint8 (&out)[NetSummonPacket::kGuestArrivedBytes]) const {
    std::memset(out, 0, sizeof out);
    out[0] = type;
    out[1] = kind;
    NetSummonPacketsDetail::WriteIdField(out + 2, guestId);
    NetSummonPacketsDetail::WritePlace(out + 20, place);
    NetSummonPacketsDetail::WriteName(out + 36, name);
}

NetSummonReadResult NetGuestArrivedRecord::Parse(const zk_uint8* body, zk_uint32 length, NetGuestArrivedRecord& out) {
    // This is a minimum: a longer body is accepted and its tail ignored, whereas member data and
    // member lists need an exact length.
    if (body == nullptr || length < NetSummonPacket::kGuestArrivedBytes) return NetSummonReadResult::kWrongSize;
    NetGuestArrivedRecord record;
    record.type = body[0];
    record.kind = body[1];
    NetSummonPacketsDetail::ReadIdField(body + 2, record.guestId);
    NetSummonPacketsDetail::ReadPlace(body + 20, record.place);
    NetSummonPacketsDetail::ReadName(body + 36, record.name);
    out = record;
    return NetSummonReadResult::kOk;
}

// Keeps the place at offset 20 as in the guest-arrived body; bytes 2 to 19 carry no field here and
// are sent as zero.
void NetHostPlaceRecord::Write(zk_uint8 (&out)[NetSummonPacket::kHostPlaceBytes]) const {
    std::memset(out, 0, sizeof out);
    out[0] = type;
    out[1] = kind;
    NetSummonPacketsDetail::WritePlace(out + 20, place);
}

NetSummonReadResult NetHostPlaceRecord::Parse(const zk_uint8* body, zk_uint32 length, NetHostPlaceRecord& out) {
    if (body == nullptr || length < NetSummonPacket::kHostPlaceBytes) return NetSummonReadResult::kWrongSize;
    NetHostPlaceRecord record;
    record.type = body[0];
    record.kind = body[1];
    NetSummonPacketsDetail::ReadPlace(body + 20, record.place);
    out = record;
    return NetSummonReadResult::kOk;
}

// The id starts at 1 because there is no kind byte, which puts the name at 18. Parse below repeats
// these offsets, so the two must change together.
void GuestExpelled::Write(zk_uint8 (&out)[NetSummonPacket::kGuestExpelledBytes]) const {
    std::memset(out, 0, sizeof out);
    out[0] = type;
    NetSummonPacketsDetail::WriteIdField(out + 1, guestId);
    NetSummonPacketsDetail::WriteName(out + 18, name);
}

NetSummonReadResult GuestExpelled::Parse(const zk_uint8* body, zk_uint32 length, GuestExpelled& out) {
    if (body == nullptr || length < NetSummonPacket::kGuestExpelledBytes) return NetSummonReadResult::kWrongSize;
    GuestExpelled record;
    record.type = body[0];
    NetSummonPacketsDetail::ReadIdField(body + 1, record.guestId);
    NetSummonPacketsDetail::ReadName(body + 18, record.name);
    out = record;
    return NetSummonReadResult::kOk;
}

void NetMemberDefeatedRecord::Write(zk_uint8 (&out)[NetSummonPacket::kMemberDefeatedBytes]) const {
    out[0] = type;
    out[1] = flag;
    NetSummonPacketsDetail::WriteName(out + 2, name);
}

NetSummonReadResult NetMemberDefeatedRecord::Parse(const zk_uint8* body, zk_uint32 length,
                                                   NetMemberDefeatedRecord& out) {
    if (body == nullptr || length < NetSummonPacket::kMemberDefeatedBytes) return NetSummonReadResult::kWrongSize;
    NetMemberDefeatedRecord record;
    record.type = body[0];
    // The byte is kept as received; OnReceivePacket turns it into a boolean when it calls the
    // sink.
    record.flag = body[1];
    NetSummonPacketsDetail::ReadName(body + 2, record.name);
    out = record;
    return NetSummonReadResult::kOk;
}

// ---- World data

zk_uint32 NetWorldDataRecord::ReadBlockWord(zk_uint32 offset) const {
    // The offset must leave four bytes inside the block, which therefore has to be filled before
    // this is called.
    return ZKUT::LoadLittleEndian32(block.data() + offset);
}

void NetWorldDataRecord::WriteBlockWord(zk_uint32 offset, zk_uint32 value) {
    ZKUT::StoreLittleEndian32(block.data() + offset, value);
}

// Adds up the sections that WorldData::Write emits, so a new section must be added in both. A sum
// past 32 bits is reported as 0xFFFFFFFF, a size SendWorldData refuses.
zk_uint32 NetWorldDataRecord::WireSize() const {
    const zk_uint64 size = kBlockBytes + NetSummonPacketsDetail::MapWireSize(playerEffects) +
                           NetSummonPacketsDetail::MapWireSize(enemyEffects) +
                           static_cast<zk_uint64>(EventRecordCount()) * kEventRecordBytes +
                           static_cast<zk_uint64>(GeneratorRecordCount()) * kGeneratorRecordBytes +
                           static_cast<zk_uint64>(EmitterRecordCount()) * kEmitterRecordBytes;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<zk_uint32>(size);
}

bool WorldData::Write(const NetWorldDataRecord& world, zk_uint8* out, zk_uint32 capacity) {
    typedef NetWorldDataRecord R;
    const zk_uint32 size = world.WireSize();
    if (out == nullptr || capacity < size) return false;
    std::memset(out, 0, size);
    // A block shorter than kBlockBytes is padded by the zeros from the memset, and a longer one is
    // cut, so the sections always start at the same offset.
    const zk_size_t blockBytes = world.block.size() < R::kBlockBytes ? world.block.size() : R::kBlockBytes;
    if (blockBytes != 0) std::memcpy(out, world.block.data(), blockBytes);
    // The five counts are taken from the containers and written after the block copy, so they
    // replace whatever stale counts the block held. The reader finds the section ends by these
    // words.
    ZKUT::StoreLittleEndian32(out + R::kPlayerEntryCountOffset, static_cast<zk_uint32>(world.playerEffects.size()));
    ZKUT::StoreLittleEndian32(out + R::kEnemyEntryCountOffset, static_cast<zk_uint32>(world.enemyEffects.size()));
    ZKUT::StoreLittleEndian32(out + R::kEventRecordCountOffset, world.EventRecordCount());
    ZKUT::StoreLittleEndian32(out + R::kGeneratorRecordCountOffset, world.GeneratorRecordCount());
    ZKUT::StoreLittleEndian32(out + R::kEmitterRecordCountOffset, world.EmitterRecordCount());
    zk_size_t at = R::kBlockBytes;
    NetSummonPacketsDetail::WriteMap(world.playerEffects, out, at);
    NetSummonPacketsDetail::WriteMap(world.enemyEffects, out, at);
    const zk_size_t events = world.EventRecordCount() * R::kEventRecordBytes;
    // Copies are skipped for empty sections because an empty vector's data() may be null, which
    // memcpy must not be given.
    if (events != 0) std::memcpy(out + at, world.eventRecords.data(), events);
    at += events;
    const zk_size_t generators = world.GeneratorRecordCount() * R::kGeneratorRecordBytes;
    if (generators != 0) std::memcpy(out + at, world.generatorRecords.data(), generators);
    at += generators;
    const zk_size_t emitters = world.EmitterRecordCount() * R::kEmitterRecordBytes;
    if (emitters != 0) std::memcpy(out + at, world.emitterRecords.data(), emitters);
    return true;
}

std::vector<zk_uint8> WorldData::Build(const NetWorldDataRecord& world) {
    std::vector<zk_uint8> out(world.WireSize(), 0);
    Write(world, out.data(), static_cast<zk_uint32>(out.size()));
    return out;
}

// Reads the fixed block, validates its counts, then takes the five variable sections in the order
// Write emits them. No section stores its own offset, so one wrong count shifts everything after
// it. Bytes left after the last section are ignored.
NetSummonReadResult WorldData::Parse(const zk_uint8* body, zk_uint32 length, NetWorldDataRecord& out) {
    typedef NetWorldDataRecord R;
    if (body == nullptr || length < R::kBlockBytes) return NetSummonReadResult::kTruncated;
    NetWorldDataRecord world;
    std::memcpy(world.block.data(), body, R::kBlockBytes);
    const zk_uint32 players = world.ReadBlockWord(R::kPlayerEntryCountOffset);
    const zk_uint32 enemies = world.ReadBlockWord(R::kEnemyEntryCountOffset);
    // Both entry counts are bounded before the maps are read, which limits how often ReadMap
    // loops.
    if (players > R::kMaxPlayerEntries || enemies > R::kMaxEnemyEntries) return NetSummonReadResult::kBadCount;
    // These three counts are single bytes inside the block and describe fixed arrays there, so
    // they are checked against the array sizes rather than the body length.
    if (world.block[R::kMemberRecordCountOffset] > R::kMemberRecords ||
        world.block[R::kBreakCountAOffset] > R::kBreakObjects || world.block[R::kBreakCountBOffset] > R::kBreakObjects)
        return NetSummonReadResult::kBadCount;
    // Every member record is sealed, not only the first player-entry-count ones: a record's texts
    // are used as terminated texts whatever the counts say.
    for (zk_uint32 i = 0; i < R::kMemberRecords; ++i) NetSummonPacketsDetail::SealRecordHead(world.MemberRecord(i));

    ZKUT::ZKSpanReader reader(body + R::kBlockBytes, length - R::kBlockBytes);
    NetSummonReadResult result = NetSummonPacketsDetail::ReadMap(reader, players, world.playerEffects);
    if (result != NetSummonReadResult::kOk) return result;
    result = NetSummonPacketsDetail::ReadMap(reader, enemies, world.enemyEffects);
    if (result != NetSummonReadResult::kOk) return result;
    // The three record counts have no fixed upper limit; ReadRecords bounds them by the bytes
    // still unread.
    result = NetSummonPacketsDetail::ReadRecords(reader, world.ReadBlockWord(R::kEventRecordCountOffset),
                                                 R::kEventRecordBytes, world.eventRecords);
    if (result != NetSummonReadResult::kOk) return result;
    result = NetSummonPacketsDetail::ReadRecords(reader, world.ReadBlockWord(R::kGeneratorRecordCountOffset),
                                                 R::kGeneratorRecordBytes, world.generatorRecords);
    if (result != NetSummonReadResult::kOk) return result;
    result = NetSummonPacketsDetail::ReadRecords(reader, world.ReadBlockWord(R::kEmitterRecordCountOffset),
                                                 R::kEmitterRecordBytes, world.emitterRecords);
    if (result != NetSummonReadResult::kOk) return result;
    out = std::move(world);
    return NetSummonReadResult::kOk;
}

// ---- Receiver

NetSummonPacketCtrl::NetSummonPacketCtrl(INetSummonPacketSink* sink) : m_sink(sink) {}

// Undoes only the registrations that succeeded, last one first, so that the session manager does
// not keep a pointer to this receiver. Without a session manager there is nothing to undo.
NetSummonPacketCtrl::~NetSummonPacketCtrl() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    for (zk_int32 i = 14; i >= 0; --i)
        if (m_registered[i]) session->UnregisterPacketReceiver(NetSummonPacket::kRegisterOrder[i]);
}

bool NetSummonPacketCtrl::Register() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    bool all = true;
    for (zk_int32 i = 0; i < 15; ++i) {
        // Makes Register repeatable: if only entry 4 failed, the first call returns false with the
        // other 14 in place, and the next call tries entry 4 alone.
        if (m_registered[i]) continue;
        m_registered[i] = session->RegisterPacketReceiver(NetSummonPacket::kRegisterOrder[i], 1, this);
        // A failure does not end the loop, so the remaining types are still registered.
        all = all && m_registered[i];
    }
    return all;
}

// Resolves the ids in a list to handles of current session members and keeps them in m_lastMembers
// in list order. A malformed list or a missing session returns before the old members are cleared,
// and no ack is sent.
void NetSummonPacketCtrl::ReceiveMemberList(const zk_uint8* body, zk_uint16 length, zk_uint8 ackType) {
    NetSummonMemberList list;
    if (NetSummonMemberList::Parse(body, length, list) != NetSummonReadResult::kOk) return;
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    std::vector<ZKJT::JTPlayerDataHandle> members;
    NetSummonPacketsDetail::SessionMembers(*session, members);
    m_lastMembers.clear();
    for (zk_uint32 i = 0; i < list.count; ++i) {
        for (const ZKJT::JTPlayerDataHandle& member : members) {
            // Each member's id is formatted by IdFieldOf, the function the sender used to build
            // the list, so both sides compare the same text form.
            if (NetMultiplayUtil::CompareMemberIdText(NetSummonPacketSend::IdFieldOf(member), list.ids[i]) == 1) {
                m_lastMembers.push_back(member);
                break;
            }
        }
    }
    // The answer is 1 even when some ids matched nobody: a list of two with one unknown id stores
    // one member and is still acknowledged.
    if (ackType == NetSummonPacket::kMemberListAckA) NetSummonPacketSend::SendMemberListAckA(1);
    else NetSummonPacketSend::SendMemberListAckB(1);
}

void NetSummonPacketCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 length,
                                          const ZKJT::JTPlayerDataHandle& sender) {
    namespace P = NetSummonPacket;
    const INetSessionManager* session = NetGetSessionManager();
    // The packet ids form a continuous range for this test, so a new type has to lie between
    // kGuestRequest and kEndNoticeRequest or it is dropped here.
    if (session == nullptr || type < P::kGuestRequest || type > P::kEndNoticeRequest) return;
    if (m_sink == nullptr || body == nullptr) return;
    // Sits before all decoding, so a host-only packet from anyone else is ignored without its body
    // being read.
    if (P::IsHostOnly(type) && !NetSummonPacketsDetail::IsFromHost(*session, sender)) return;
    // Member lists are finished here and never reach the sink, which hears only of the acks that
    // members send back.
    if (type == P::kMemberListA || type == P::kMemberListB) {
        ReceiveMemberList(body, length, type == P::kMemberListA ? P::kMemberListAckA : P::kMemberListAckB);
        return;
    }
    switch (type) {
        case P::kGuestRequest: {
            if (length != P::kGuestRequestBytes) return;
            MultiplayRequestRecord request;
            std::memcpy(request.bytes, body, sizeof request.bytes);
            m_sink->OnGuestInfo(sender, request);
            return;
        }
        case P::kFlowEnd:
            // The reason is signed but travels as an unsigned word: -1 is sent as 0xFFFFFFFF and
            // becomes -1 again in this cast.
            if (length == P::kFlowEndBytes) m_sink->FailJoin(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(body)));
            return;
        case P::kMemberListAckA:
            if (length == P::kMemberListAckBytes) m_sink->OnMemberReadyA(sender, body[0]);
            return;
        case P::kMemberListAckB:
            if (length == P::kMemberListAckBytes) m_sink->OnMemberReadyB(sender, body[0]);
            return;
        case P::kHostReply: {
            if (length != P::kHostReplyBytes) return;
            // The sink takes a reference to an array of exactly this size, which a plain body
            // pointer cannot provide; the length test above makes the copy valid.
            zk_uint8 reply[P::kHostReplyBytes];
            std::memcpy(reply, body, sizeof reply);
            m_sink->OnHostReply(reply);
            return;
        }
        case P::kGuestWarpFinished:
            // Only the length and the sender matter; the body's content is not read.
            if (length >= P::kGuestWarpFinishedBytes) m_sink->OnGuestWarpFinished(sender);
            return;
        case P::kWorldData: {
            NetWorldDataRecord world;
            // A body that fails to parse is dropped silently, and the sender gets no reply about
            // it.
            if (WorldData::Parse(body, length, world) == NetSummonReadResult::kOk) m_sink->OnWorldData(world);
            return;
        }
        case P::kMemberData: {
            NetPlayerRecord record;
            if (MemberData::Parse(body, length, record) == NetSummonReadResult::kOk) m_sink->OnGuestData(sender, record);
            return;
        }
        case P::kGuestArrived: {
            NetGuestArrivedRecord arrival;
            if (NetGuestArrivedRecord::Parse(body, length, arrival) == NetSummonReadResult::kOk)
                m_sink->OnGuestArrived(arrival);
            return;
        }
        case P::kHostPlace: {
            NetHostPlaceRecord place;
            if (NetHostPlaceRecord::Parse(body, length, place) == NetSummonReadResult::kOk) m_sink->OnHostPlace(place);
            return;
        }
        case P::kGuestExpelled: {
            GuestExpelled expelled;
            if (GuestExpelled::Parse(body, length, expelled) == NetSummonReadResult::kOk)
                m_sink->OnGuestExpelled(expelled.type, expelled.guestId, expelled.name);
            return;
        }
        case P::kMemberDefeated: {
            NetMemberDefeatedRecord defeated;
            if (NetMemberDefeatedRecord::Parse(body, length, defeated) == NetSummonReadResult::kOk)
                m_sink->OnMemberDefeated(defeated.type, defeated.flag != 0, sender, defeated.name);
            return;
        }
        case P::kEndNoticeRequest:
            if (length >= P::kEndNoticeRequestBytes) m_sink->SendEndNoticeFor(sender, body[0]);
            return;
        default:
            return;
    }
}

// ---- Sends
// Flag 0 routes go out unchecked (the guest sends them before it is a ready member); flag 1
// routes are the checked sends.

MemberIdText NetSummonPacketSend::IdFieldOf(const ZKJT::JTPlayerDataHandle& member) {
    MemberIdText id;
    if (member.IsValid())
        std::snprintf(id.text, sizeof id.text, "%016llx", static_cast<unsigned long long>(member.GetSteamId()));
    return id;
}

void NetSummonPacketSend::SendGuestRequest(const MultiplayRequestRecord& request) {
    if (INetSessionManager* session = NetGetSessionManager())
        session->SendToHostUnchecked(NetSummonPacket::kGuestRequest, request.bytes, NetSummonPacket::kGuestRequestBytes);
}

void NetSummonPacketSend::SendFlowEnd(zk_int32 reason, const ZKJT::JTPlayerDataHandle& member) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_uint8 body[NetSummonPacket::kFlowEndBytes];
    ZKUT::StoreLittleEndian32(body, static_cast<zk_uint32>(reason));
    session->SendToMemberUnchecked(NetSummonPacket::kFlowEnd, body, sizeof body, member);
}

namespace NetSummonPacketsDetail {
// Lists A and B share one body layout; the packet type alone tells them apart and selects which
// ack the receiver returns.
bool SendList(zk_uint8 type, const std::vector<ZKJT::JTPlayerDataHandle>& members, const ZKJT::JTPlayerDataHandle& member) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    zk_uint8 body[NetSummonPacket::kMemberListBytes];
    NetSummonMemberList::Build(members, body);
    return session->SendToMemberUnchecked(type, body, sizeof body, member);
}

void SendAck(zk_uint8 type, zk_uint8 answer) {
    // Acks go to the host because member lists are accepted from the host only. The address of the
    // parameter serves as the one-byte body.
    if (INetSessionManager* session = NetGetSessionManager()) session->SendToHostUnchecked(type, &answer, 1);
}
}  // namespace NetSummonPacketsDetail

bool NetSummonPacketSend::SendMemberListA(const std::vector<ZKJT::JTPlayerDataHandle>& members,
                                          const ZKJT::JTPlayerDataHandle& member) {
    return NetSummonPacketsDetail::SendList(NetSummonPacket::kMemberListA, members, member);
}

bool NetSummonPacketSend::SendMemberListB(const std::vector<ZKJT::JTPlayerDataHandle>& members,
                                          const ZKJT::JTPlayerDataHandle& member) {
    return NetSummonPacketsDetail::SendList(NetSummonPacket::kMemberListB, members, member);
}

void NetSummonPacketSend::SendMemberListAckA(zk_uint8 answer) {
    NetSummonPacketsDetail::SendAck(NetSummonPacket::kMemberListAckA, answer);
}

void NetSummonPacketSend::SendMemberListAckB(zk_uint8 answer) {
    NetSummonPacketsDetail::SendAck(NetSummonPacket::kMemberListAckB, answer);
}

void NetSummonPacketSend::SendHostReply(const zk_uint8 (&reply)[NetSummonPacket::kHostReplyBytes],
                                        const ZKJT::JTPlayerDataHandle& member) {
    if (INetSessionManager* session = NetGetSessionManager())
        session->SendToMemberUnchecked(NetSummonPacket::kHostReply, reply, NetSummonPacket::kHostReplyBytes, member);
}

void NetSummonPacketSend::SendGuestWarpFinished() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    const zk_uint8 body[NetSummonPacket::kGuestWarpFinishedBytes] = {};
    session->SendToHostUnchecked(NetSummonPacket::kGuestWarpFinished, body, sizeof body);
}

void NetSummonPacketSend::SendWorldData(const NetWorldDataRecord& world, const ZKJT::JTPlayerDataHandle& member) {
    INetSessionManager* session = NetGetSessionManager();
    const zk_uint32 size = world.WireSize();
    // The packet length is 16-bit, so world data above 65535 bytes is not sent at all; cutting it
    // would break the section counts.
    if (session == nullptr || size > 0xFFFF) return;
    NetSummonPacketsDetail::TempBlock body(size);
    // Also covers a failed allocation, since Write returns false for a null target.
    if (!WorldData::Write(world, body.Data(), size)) return;
    session->SendToMemberUnchecked(NetSummonPacket::kWorldData, body.Data(), static_cast<zk_uint16>(size), member);
}

void NetSummonPacketSend::SendMemberData(const ZKJT::JTPlayerDataHandle& member, const NetPlayerRecord& record) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    const zk_uint32 size = MemberData::WireSize(record);
    NetSummonPacketsDetail::TempBlock body(size);
    if (!MemberData::Write(record, body.Data(), size)) return;
    const zk_uint16 length = static_cast<zk_uint16>(size);
    // An invalid handle is the way to address everyone, so a caller that means one member must
    // check the handle first.
    if (member.IsValid()) session->SendToMemberUnchecked(NetSummonPacket::kMemberData, body.Data(), length, member);
    else session->SendToAllUnchecked(NetSummonPacket::kMemberData, body.Data(), length);
}

void NetSummonPacketSend::SendGuestArrived(const MultiplayRequestRecord& request, const MemberIdText& guestId,
                                           const NetPlaceRecord& place, const NetSummonName& guestName) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    NetGuestArrivedRecord arrival;
    // Of the request only type and kind go out; the guest is identified by the separate id text.
    arrival.type = request.Type();
    arrival.kind = request.Kind();
    arrival.guestId = guestId;
    arrival.place = place;
    arrival.name = guestName;
    zk_uint8 body[NetSummonPacket::kGuestArrivedBytes];
    arrival.Write(body);
    session->SendToAll(NetSummonPacket::kGuestArrived, body, sizeof body);
}

void NetSummonPacketSend::SendHostPlace(const MultiplayRequestRecord& request, const NetPlaceRecord& place,
                                        const ZKJT::JTPlayerDataHandle& member) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    NetHostPlaceRecord record;
    record.type = request.Type();
    record.kind = request.Kind();
    record.place = place;
    zk_uint8 body[NetSummonPacket::kHostPlaceBytes];
    record.Write(body);
    session->SendToMember(NetSummonPacket::kHostPlace, body, sizeof body, member);
}

void NetSummonPacketSend::SendGuestExpelled(zk_uint8 type, const MemberIdText& guestId, const NetSummonName& guestName) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    GuestExpelled expelled;
    expelled.type = type;
    expelled.guestId = guestId;
    expelled.name = guestName;
    zk_uint8 body[NetSummonPacket::kGuestExpelledBytes];
    expelled.Write(body);
    // Takes the unchecked route to all, unlike the arrival and defeat notices, which use the
    // checked SendToAll.
    session->SendToAllUnchecked(NetSummonPacket::kGuestExpelled, body, sizeof body);
}

void NetSummonPacketSend::SendMemberDefeated(zk_uint8 type, zk_uint8 flag, const NetSummonName& ownName) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    NetMemberDefeatedRecord defeated;
    defeated.type = type;
    defeated.flag = flag;
    defeated.name = ownName;
    zk_uint8 body[NetSummonPacket::kMemberDefeatedBytes];
    defeated.Write(body);
    session->SendToAll(NetSummonPacket::kMemberDefeated, body, sizeof body);
}

void NetSummonPacketSend::SendEndNoticeRequest(zk_uint32 parameterWord) {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    // Extracts bits 17 to 24 of the word: 0x00060000 gives 3, and the bits on either side are
    // discarded. The receiver hands this byte to SendEndNoticeFor.
    const zk_uint8 value = static_cast<zk_uint8>((parameterWord >> 17) & 0xFF);
    session->SendToAllUnchecked(NetSummonPacket::kEndNoticeRequest, &value, 1);
}
