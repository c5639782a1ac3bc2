/*
 * Builds summon packet images as byte vectors from literal offsets and little-endian values, and
 * bundles them into named fuzz seeds. WorldDataWriter starts from a zeroed block; its calls either
 * overwrite bytes in place or append at the end, and return the writer so that they chain. Nothing
 * ties the two kinds of call together: the order of the appending calls is the layout of the tail,
 * and the counts in the block hold whatever was passed. Packet then puts the selector byte in
 * front of a finished body.
 */
#include "Fixtures/SummonPacketWriters.h"

namespace ZKTest {

namespace SummonPacketWritersDetail {

// Overwrites four bytes that must already exist, low byte first on every machine; unlike Append16
// it does not grow the vector.
void Put32(Bytes& out, zk_uint32 offset, zk_uint32 value) {
    for (zk_uint32 i = 0; i < 4; ++i) out[offset + i] = static_cast<zk_uint8>(value >> (8 * i));
}

void Append16(Bytes& out, zk_uint16 value) {
    out.push_back(static_cast<zk_uint8>(value));
    out.push_back(static_cast<zk_uint8>(value >> 8));
}

// The pattern wraps at 256. As 7 is odd, it passes through all 256 values before repeating, so a
// section of 256 bytes or more also holds a zero byte.
void Fill(Bytes& out, zk_uint32 offset, zk_uint32 size, zk_uint8 seed) {
    for (zk_uint32 i = 0; i < size; ++i) out[offset + i] = static_cast<zk_uint8>(seed + i * 7);
}

// The low nibble holds the type less 4: type 12 from the host gives 8 | 0x10 = 0x18, type 18 from
// a guest gives 0x0E.
Bytes Packet(zk_uint8 type, bool fromHost, const Bytes& body) {
    Bytes out;
    out.push_back(static_cast<zk_uint8>(((type - 4) & 0x0F) | (fromHost ? 0x10 : 0)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace SummonPacketWritersDetail

WorldDataWriter::WorldDataWriter() : m_body(kBlockBytes, 0) {}

// Overwrites in place, so Byte and Word edits to these sections must come after it. The bytes
// between sections (0x3A13, 0x4A24-0x4A2F, 0x538C-0x538F) keep the constructor's zeros, and so do
// the counts from 0x7BA0.
WorldDataWriter& WorldDataWriter::FillFixedSections() {
    namespace D = SummonPacketWritersDetail;
    D::Fill(m_body, 0x0000, 12288, 1);
    D::Put32(m_body, 0x3000, 1024);
    D::Fill(m_body, 0x3004, 2575, 2);
    D::Fill(m_body, 0x3A14, 1280, 3);
    D::Fill(m_body, 0x3F14, 2832, 4);
    // Member records: every byte non-zero, so the id (603-619) and the name (668-731) run to the
    // field's end.
    for (zk_uint32 i = 0; i < 3 * 736; ++i) m_body[0x4A30 + i] = static_cast<zk_uint8>(0x41 + i % 26);
    // One byte is enough: the three after it are still zero, so a little-endian 32-bit read gives
    // 3 as well.
    m_body[0x52D0] = 3;
    D::Fill(m_body, 0x52D4, 56, 5);
    D::Fill(m_body, 0x530C, 128, 6);
    D::Fill(m_body, 0x5390, 256, 7);
    D::Fill(m_body, 0x5490, 256, 8);
    D::Fill(m_body, 0x5590, 4864, 9);
    D::Fill(m_body, 0x6890, 4864, 10);
    m_body[0x7B90] = 32;
    m_body[0x7B91] = 32;
    return *this;
}

WorldDataWriter& WorldDataWriter::Byte(zk_uint32 offset, zk_uint8 value) {
    m_body[offset] = value;
    return *this;
}

// All four bytes must lie inside the body as it stands; an offset past the block reaches data
// appended earlier.
WorldDataWriter& WorldDataWriter::Word(zk_uint32 offset, zk_uint32 value) {
    SummonPacketWritersDetail::Put32(m_body, offset, value);
    return *this;
}

WorldDataWriter& WorldDataWriter::Counts(zk_uint32 players, zk_uint32 enemies, zk_uint32 events,
                                         zk_uint32 generators, zk_uint32 emitters) {
    return Word(0x7BA0, players).Word(0x7BA4, enemies).Word(0x7BA8, events).Word(0x7BAC, generators).Word(0x7BB0, emitters);
}

// Adds 4 + 12 * count bytes: a count of 64 gives 772, a count of 0 just the 4-byte head. The
// element bytes wrap at 256.
WorldDataWriter& WorldDataWriter::MapEntry(zk_uint16 key, zk_uint16 count, zk_uint8 seed) {
    SummonPacketWritersDetail::Append16(m_body, key);
    SummonPacketWritersDetail::Append16(m_body, count);
    for (zk_uint32 i = 0; i < count * 12u; ++i) m_body.push_back(static_cast<zk_uint8>(seed + i));
    return *this;
}

// Writes no key or count of its own; the matching number in the block has to come from Counts.
WorldDataWriter& WorldDataWriter::Records(zk_uint32 count, zk_uint32 size, zk_uint8 seed) {
    for (zk_uint32 i = 0; i < count * size; ++i) m_body.push_back(static_cast<zk_uint8>(seed + i * 3));
    return *this;
}

// n is stored as given while entries sets the real length, so the two can be made to disagree. Two
// entries give 752 + 24 = 776 bytes; bytes 740-751 stay zero.
Bytes MemberDataBody(zk_uint32 n, zk_uint32 entries) {
    Bytes out(752 + 12 * entries, 0);
    for (zk_uint32 i = 0; i < 736; ++i) out[i] = static_cast<zk_uint8>(0x30 + i % 40);
    SummonPacketWritersDetail::Put32(out, 736, n);
    for (zk_uint32 i = 0; i < 12 * entries; ++i) out[752 + i] = static_cast<zk_uint8>(i + 1);
    return out;
}

Bytes RequestRecordBody(zk_uint8 type, zk_uint8 kind) {
    Bytes out(28, 0);
    out[0] = type;
    SummonPacketWritersDetail::Put32(out, 4, 0x12345678);
    out[8] = 1;
    out[17] = 3;
    SummonPacketWritersDetail::Put32(out, 20, 0xCAFE);
    out[24] = kind;
    return out;
}

std::vector<std::pair<std::string, Bytes>> SummonPacketSeedImages() {
    namespace D = SummonPacketWritersDetail;
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.push_back({"guest-request", D::Packet(4, false, RequestRecordBody(1, 1))});
    seeds.push_back({"flow-end-from-host", D::Packet(5, true, Bytes{16, 0, 0, 0})});
    seeds.push_back({"flow-end-from-guest", D::Packet(5, false, Bytes{16, 0, 0, 0})});
    Bytes list(56, 0);
    for (zk_uint32 i = 0; i < 16; ++i) list[i] = static_cast<zk_uint8>(i < 15 ? '0' : '2');
    list[52] = 1;
    seeds.push_back({"member-list-a", D::Packet(6, true, list)});
    // Packet has already copied the list, so changing this byte leaves the previous seed at 1.
    list[52] = 4;
    seeds.push_back({"member-list-b-count-4", D::Packet(8, true, list)});
    seeds.push_back({"member-list-ack-a", D::Packet(7, false, Bytes{1})});
    seeds.push_back({"member-list-ack-b", D::Packet(9, false, Bytes{1})});
    seeds.push_back({"host-reply", D::Packet(10, true, Bytes(36, 0x11))});
    seeds.push_back({"guest-warp-finished", D::Packet(11, false, Bytes(4, 0))});
    seeds.push_back({"world-data-empty", D::Packet(12, true, WorldDataWriter().Body())});
    // The appended parts match the counts: keys 1 and 2 are the players, 100 and 101 the enemies,
    // then two event records, one generator and one emitter. They add 1,112 bytes to the block.
    seeds.push_back({"world-data-full", D::Packet(12, true, WorldDataWriter()
                                                                .FillFixedSections()
                                                                .Counts(2, 2, 2, 1, 1)
                                                                .MapEntry(1, 3, 1)
                                                                .MapEntry(2, 64, 2)
                                                                .MapEntry(100, 1, 3)
                                                                .MapEntry(101, 0, 4)
                                                                .Records(2, 12, 5)
                                                                .Records(1, 52, 6)
                                                                .Records(1, 204, 7)
                                                                .Body())});
    seeds.push_back({"world-data-five-players", D::Packet(12, true, WorldDataWriter().Counts(5, 0, 0, 0, 0).Body())});
    // Two enemies are announced, but after the single player entry just one enemy entry (key 5)
    // follows, so the body ends where the second would begin.
    seeds.push_back(
        {"world-data-cut-in-enemy-map",
         D::Packet(12, true, WorldDataWriter().Counts(1, 2, 0, 0, 0).MapEntry(1, 2, 1).MapEntry(5, 4, 2).Body())});
    seeds.push_back({"member-data-empty", D::Packet(13, false, MemberDataBody(0, 0))});
    seeds.push_back({"member-data-two", D::Packet(13, false, MemberDataBody(2, 2))});
    seeds.push_back({"member-data-65", D::Packet(13, false, MemberDataBody(65, 65))});
    Bytes arrival(100, 0x42);
    arrival[0] = 1;
    seeds.push_back({"guest-arrived", D::Packet(14, true, arrival)});
    seeds.push_back({"host-place", D::Packet(15, true, Bytes(100, 0))});
    seeds.push_back({"guest-expelled", D::Packet(16, true, Bytes(82, 0x33))});
    seeds.push_back({"member-defeated", D::Packet(17, false, Bytes(66, 0x44))});
    // One byte shorter than the seed before it, with the same fill.
    seeds.push_back({"member-defeated-short", D::Packet(17, false, Bytes(65, 0x44))});
    seeds.push_back({"end-notice-request", D::Packet(18, false, Bytes{7})});
    return seeds;
}

}  // namespace ZKTest
