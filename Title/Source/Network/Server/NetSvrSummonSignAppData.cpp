/*
 * Packs sign data and summon session information into little-endian blobs and unpacks them again.
 * The writers empty the output vector on failure; the readers decode into a local record and copy
 * it to the caller only once everything has been accepted. The sign blob holds the format at byte
 * 0, three 16-bit coordinates from 4, single bytes at 10 to 13, two zero bytes, and the name from
 * 16 to 79. Coordinates and yaw lose precision, so a record read back need not equal the one
 * written.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace NetSvrSummonSignAppDataCodec {

constexpr zk_float32 kPi = 3.14159265358979323846f;
constexpr zk_float32 kTwoPi = 2.0f * kPi;
constexpr zk_size_t kNameOffset = 16;

// x * 32 truncated toward zero, when it fits 16 bits.
inline bool ToFixed(zk_float32 value, zk_int16& out) {
    // Truncation comes before the range test: 10.7 becomes 342 (10.6875 when read back), and
    // 1023.99 still fits as 32767. The finite test is needed because NaN would pass both
    // comparisons, and casting it to an integer is undefined.
    const zk_float32 scaled = std::trunc(value * 32.0f);
    if (!std::isfinite(scaled) || scaled < -32768.0f || scaled > 32767.0f) return false;
    out = zk_int16(zk_int32(scaled));
    return true;
}

// The yaw wrapped into -pi ... pi (the remainder of its magnitude modulo 2 pi, moved down by 2 pi
// from pi on, the sign restored) as a byte of 127 steps per pi, truncated toward zero.
inline zk_int8 YawByte(zk_float32 yaw) {
    // A yaw of 1.5 pi wraps to -0.5 pi and gives -63; a yaw of exactly pi gives -127.
    zk_float32 wrapped = std::fmod(std::fabs(yaw), kTwoPi);
    if (wrapped >= kPi) wrapped -= kTwoPi;
    if (yaw < 0.0f) wrapped = -wrapped;
    zk_int32 steps = zk_int32(wrapped / kPi * 127.0f);
    if (steps > 127) steps = 127;
    if (steps < -127) steps = -127;
    return zk_int8(steps);
}

}  // namespace NetSvrSummonSignAppDataCodec

NetSvrPlayerIdentity NetSvrPlayerIdentity::FromText(const char* text, zk_size_t length) {
    NetSvrPlayerIdentity identity;
    if (text == nullptr) return identity;
    // The copy does not stop at a zero byte in the text. Byte 17 of the identity is left at zero,
    // so Text() ends there at the latest.
    const zk_size_t copied = length < kTextBytes ? length : kTextBytes;
    std::memcpy(identity.bytes, text, copied);
    return identity;
}

bool NetSvrPlayerIdentity::operator==(const NetSvrPlayerIdentity& other) const {
    // Ids that differ only after their first 16 bytes compare equal.
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
}

void NetSvrSummonSignAppData::SetName(const zk_wchar* text, zk_size_t units) {
    std::memset(name, 0, sizeof name);
    if (text == nullptr) return;
    for (zk_size_t i = 0; i < units && i < kNameLength && text[i] != 0; ++i) name[i] = text[i];
}

bool NetSvrSummonSignAppData::Write(const NetSvrSummonSignAppData& record, std::vector<zk_uint8>& out) {
    using namespace NetSvrSummonSignAppDataCodec;
    out.clear();
    zk_int16 fixed[3];
    for (int i = 0; i < 3; ++i)
        if (!ToFixed(record.position[i], fixed[i])) return false;
    if (!std::isfinite(record.yaw)) return false;
    // The zero fill also supplies bytes 14 and 15 and the rest of the name, including its
    // terminator at byte 78.
    out.assign(kBlobSize, 0);
    zk_uint8* p = out.data();
    ZKUT::StoreLittleEndian32(p, kFormat);
    for (int i = 0; i < 3; ++i) ZKUT::StoreLittleEndian16(p + 4 + 2 * i, zk_uint16(fixed[i]));
    p[10] = zk_uint8(YawByte(record.yaw));
    p[11] = record.kind;
    p[12] = record.matchingValue;
    p[13] = record.floorByte;
    // The record's name may fill all 32 units without a terminator: only 31 travel.
    for (zk_size_t i = 0; i < kNameLength && record.name[i] != 0; ++i)
        ZKUT::StoreLittleEndian16(p + kNameOffset + 2 * i, zk_uint16(record.name[i]));
    return true;
}

bool NetSvrSummonSignAppData::Read(const zk_uint8* data, zk_size_t size, NetSvrSummonSignAppData& out) {
    using namespace NetSvrSummonSignAppDataCodec;
    if (size != kBlobSize) return false;
    ZKUT::ZKSpanReader reader(data, size);
    if (reader.ReadU32LE() != kFormat || reader.HasFailed()) return false;
    NetSvrSummonSignAppData record;
    for (int i = 0; i < 3; ++i) record.position[i] = zk_float32(reader.ReadI16LE()) / 32.0f;
    record.position[3] = 1.0f;
    record.yaw = zk_float32(reader.ReadI8()) / 127.0f * kPi;
    record.kind = reader.ReadU8();
    record.matchingValue = reader.ReadU8();
    record.floorByte = reader.ReadU8();
    // Write leaves bytes 14 and 15 at zero; skipping them puts the reader at the name.
    reader.Skip(2);
    for (zk_size_t i = 0; i < kNameUnits; ++i) record.name[i] = zk_wchar(reader.ReadU16LE());
    if (reader.HasFailed()) return false;
    // The sender may have filled all 32 units, so the terminator is forced.
    record.name[kNameLength] = 0;
    out = record;
    return true;
}

bool NetSvrSummonSignSessionAppData::Write(const NetSvrSummonSignSessionAppData& record, std::vector<zk_uint8>& out) {
    out.assign(kHeadSize, 0);
    ZKUT::StoreLittleEndian32(out.data(), kFormat);
    ZKUT::StoreLittleEndian32(out.data() + 4, record.mapNumber);
    ZKUT::StoreLittleEndian32(out.data() + 8, record.cellId);
    // The session is given the vector with the 12-byte head already in place; Read parses the
    // session from byte 12 on.
    if (record.session.Serialize(out)) return true;
    out.clear();
    return false;
}

bool NetSvrSummonSignSessionAppData::Read(const zk_uint8* data, zk_size_t size, NetSvrSummonSignSessionAppData& out) {
    if (size < kHeadSize) return false;
    ZKUT::ZKSpanReader reader(data, size);
    const zk_uint32 format = reader.ReadU32LE();
    NetSvrSummonSignSessionAppData record;
    record.mapNumber = reader.ReadU32LE();
    record.cellId = reader.ReadU32LE();
    if (reader.HasFailed() || format != kFormat) return false;
    if (!record.session.Parse(data + kHeadSize, size - kHeadSize)) return false;
    out = record;
    return true;
}
