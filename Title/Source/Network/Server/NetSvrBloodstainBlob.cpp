/*
 * Turns a bloodstain and its death replay into the byte blobs sent over the network, and back.
 * Numbers are written byte by byte, lowest byte first, so the layout does not depend on the
 * machine's byte order. The encoders refuse input the format cannot hold, and the decoders check
 * size and tag before they fill anything. Position and yaw can lose precision, so a decoded stain
 * is close to the encoded one but not always equal.
 */
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"

#include <cmath>
#include <cstring>

namespace NetSvrBloodstainBlobBytes {

void PutU32(zk_uint8* at, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) at[i] = zk_uint8(value >> (8 * i));
}
zk_uint32 GetU32(const zk_uint8* at) {
    return zk_uint32(at[0]) | (zk_uint32(at[1]) << 8) | (zk_uint32(at[2]) << 16) | (zk_uint32(at[3]) << 24);
}
void PutS16(zk_uint8* at, zk_int16 value) {
    const zk_uint16 bits = zk_uint16(value);
    at[0] = zk_uint8(bits);
    at[1] = zk_uint8(bits >> 8);
}
zk_int16 GetS16(const zk_uint8* at) { return zk_int16(zk_uint16(at[0] | (at[1] << 8))); }

// The 1/32-unit form, or false when it would not fit 16 bits (or is not a number).
bool ToUnits(zk_float32 value, zk_int16& out) {
    // Truncation goes toward zero: 1.05 gives 33.6, is stored as 33 and reads back as 1.03125.
    const double scaled = std::trunc(double(value) * 32.0);
    // The negated range test also refuses NaN, which fails both comparisons. 1024.0 gives 32768
    // and is refused, while -1024.0 just fits.
    if (!(scaled >= -32768.0 && scaled <= 32767.0)) return false;
    out = zk_int16(scaled);
    return true;
}

}  // namespace NetSvrBloodstainBlobBytes

zk_int8 NetSvrBloodstainBlob::PackYaw(zk_float32 yaw) {
    // In single precision, as the game's angles are: pi itself stays pi and packs as 127.
    const zk_float32 pi = 3.14159265358979323846f;
    zk_float32 angle = std::isfinite(yaw) ? std::fmod(yaw, 2.0f * pi) : 0.0f;
    if (angle > pi) angle -= 2.0f * pi;
    // Lifts -pi to pi, so both names of that direction pack as 127.
    if (angle <= -pi) angle += 2.0f * pi;
    // The cast drops the fraction: half of pi gives 63.5 and packs as 63.
    return zk_int8(angle / pi * 127.0f);
}

zk_float32 NetSvrBloodstainBlob::UnpackYaw(zk_int8 packed) {
    return zk_float32(double(packed) / 127.0 * 3.14159265358979323846);
}

bool NetSvrBloodstainBlob::Encode(const NetSvrBloodstainData& data, zk_uint8 out[kSize]) {
    using namespace NetSvrBloodstainBlobBytes;
    // All three units are worked out before the first byte is written, since a refusal must leave
    // out untouched.
    zk_int16 units[3];
    for (int i = 0; i < 3; ++i)
        if (!ToUnits(data.position[i], units[i])) return false;
    if (data.kind > 1) return false;
    PutU32(out, kTag);
    PutU32(out + 4, data.playerId);
    for (int i = 0; i < 3; ++i) PutS16(out + 8 + 2 * i, units[i]);
    out[14] = zk_uint8(PackYaw(data.yaw));
    out[15] = zk_uint8(data.kind & 1);
    return true;
}

bool NetSvrBloodstainBlob::Decode(const zk_uint8* blob, zk_uint32 size, App_BloodstainData& out) {
    using namespace NetSvrBloodstainBlobBytes;
    if (blob == nullptr || size != kSize || GetU32(blob) != kTag) return false;
    out.playerId = GetU32(blob + 4);
    for (int i = 0; i < 3; ++i) out.position[i] = zk_float32(GetS16(blob + 8 + 2 * i)) / 32.0f;
    out.position[3] = 1.0f;
    out.yaw = UnpackYaw(zk_int8(blob[14]));
    out.kind = blob[15] & 1u;
    return true;
}

bool NetSvrBloodstainBlob::EncodeReplay(const NetSvrBloodstainGhostData& ghost, std::vector<zk_uint8>& out) {
    if (ghost.size != 0 && ghost.data == nullptr) return false;
    // The limit counts the replay alone; with the tag a full blob is 10244 bytes.
    if (ghost.size > kReplayCapacity) return false;
    out.assign(4, 0);
    NetSvrBloodstainBlobBytes::PutU32(out.data(), kTag);
    if (ghost.size != 0) out.insert(out.end(), ghost.data, ghost.data + ghost.size);
    return true;
}

bool NetSvrBloodstainBlob::DecodeReplay(const zk_uint8* blob, zk_uint32 size, zk_uint8* buffer, zk_uint32 capacity,
                                        zk_uint32& replaySize) {
    // Testing size before the subtraction below keeps a 3-byte blob from wrapping to a huge
    // length.
    if (blob == nullptr || size < 4 || NetSvrBloodstainBlobBytes::GetU32(blob) != kTag) return false;
    const zk_uint32 length = size - 4;
    if (length > capacity || (length != 0 && buffer == nullptr)) return false;
    if (length != 0) std::memcpy(buffer, blob + 4, length);
    replaySize = length;
    return true;
}
