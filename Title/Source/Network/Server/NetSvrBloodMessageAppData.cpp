/*
 * Packs a message's position, yaw, floor and content into a fixed little-endian blob and unpacks
 * it again. Positions become 16-bit fixed point in steps of 1/32 and the yaw one signed byte, so a
 * round trip is close but not exact. Both directions use the same byte offsets and must change
 * together.
 */
#include "Title/Source/Network/Server/NetSvrBloodMessageAppData.h"

#include <cmath>

namespace NetSvrBloodMessageBlob {

constexpr zk_float32 kPi = 3.14159265358979323846f;
constexpr zk_uint32 kFloorVersion = 2;

inline void PutU16(std::vector<zk_uint8>& out, zk_uint32 at, zk_uint16 v) {
    out[at] = zk_uint8(v);
    out[at + 1] = zk_uint8(v >> 8);
}
inline zk_uint16 GetU16(const zk_uint8* p) { return zk_uint16(p[0] | (p[1] << 8)); }

// Brings an angle into (-pi, pi].
inline zk_float32 WrapAngle(zk_float32 a) {
    // A NaN or infinite angle becomes 0, since Encode later casts the result to an integer.
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 2.0f * kPi);
    // fmod keeps the sign and leaves less than one full turn, so one correction is enough: 1.5 pi
    // becomes -0.5 pi.
    if (a > kPi) a -= 2.0f * kPi;
    if (a <= -kPi) a += 2.0f * kPi;
    return a;
}

inline bool ToFixed(zk_float32 v, zk_int16& out) {
    const zk_float32 scaled = v * 32.0f;
    // The range is checked before the cast because converting an out-of-range float to an integer
    // is undefined. The cast drops the fraction: 10.7 gives 342.4, is stored as 342 and decodes as
    // 10.6875.
    if (!std::isfinite(scaled) || scaled <= -32769.0f || scaled >= 32768.0f) return false;
    out = zk_int16(zk_int32(scaled));
    return true;
}

}  // namespace NetSvrBloodMessageBlob

bool NetSvrBloodMessageAppData::Encode(std::vector<zk_uint8>& out) const {
    using namespace NetSvrBloodMessageBlob;
    // All three coordinates are converted before out is touched, so a refused position leaves the
    // caller's bytes as they were.
    zk_int16 fixed[3];
    for (int i = 0; i < 3; ++i)
        if (!ToFixed(position[i], fixed[i])) return false;
    out.assign(kBlobSize, 0);
    for (zk_uint32 i = 0; i < 4; ++i) out[i] = zk_uint8(kWrittenVersion >> (8 * i));
    for (int i = 0; i < 3; ++i) PutU16(out, 4 + 2 * i, zk_uint16(fixed[i]));
    // A yaw of pi/2 gives 63.5, is stored as 63 and decodes to about 1.558.
    zk_int32 y = zk_int32(WrapAngle(yaw) / kPi * 127.0f);
    if (y > 127) y = 127;
    if (y < -127) y = -127;
    out[10] = zk_uint8(zk_int8(y));
    out[11] = floorIndex;
    PutU16(out, 12, zk_uint16(content.template1));
    PutU16(out, 14, zk_uint16(content.template2));
    PutU16(out, 16, zk_uint16(content.word1));
    PutU16(out, 18, zk_uint16(content.word2));
    out[20] = content.conjunction;
    return true;
}

bool NetSvrBloodMessageAppData::Decode(const zk_uint8* data, zk_uint32 size, NetSvrBloodMessageAppData& out) {
    using namespace NetSvrBloodMessageBlob;
    if (data == nullptr || size > kBlobSize || size < 4) return false;
    const zk_uint32 version = zk_uint32(data[0]) | (zk_uint32(data[1]) << 8) | (zk_uint32(data[2]) << 16) |
                              (zk_uint32(data[3]) << 24);
    if (version == 0 || version > kWrittenVersion) return false;
    // Every field up to the content's byte must be there.
    if (size < 21) return false;
    NetSvrBloodMessageAppData d;
    for (int i = 0; i < 3; ++i) d.position[i] = zk_float32(zk_int16(GetU16(data + 4 + 2 * i))) / 32.0f;
    d.position[3] = 1.0f;
    d.yaw = zk_float32(zk_int8(data[10])) / 127.0f * kPi;
    // In a version 1 blob byte 11 is ignored and the floor is 0.
    d.floorIndex = version >= kFloorVersion ? data[11] : 0;
    d.content.template1 = zk_int16(GetU16(data + 12));
    d.content.template2 = zk_int16(GetU16(data + 14));
    d.content.word1 = zk_int16(GetU16(data + 16));
    d.content.word2 = zk_int16(GetU16(data + 18));
    d.content.conjunction = data[20];
    out = d;
    return true;
}
