/*
 * Converts a ghost between its in-memory record and the stored byte form. Write builds a 16-byte
 * header followed by the replay bytes, and Read checks that header before copying the replay into
 * the caller's buffer. Bytes are placed one by one, so the layout does not depend on the byte
 * order of the machine.
 */
#include "Title/Source/Network/Server/NetSvrGhostData.h"

#include <cmath>
#include <cstring>

namespace NetSvrGhostDataBytes {
void Put32(zk_uint8* p, zk_uint32 v) {
    p[0] = zk_uint8(v);
    p[1] = zk_uint8(v >> 8);
    p[2] = zk_uint8(v >> 16);
    p[3] = zk_uint8(v >> 24);
}
zk_uint32 Get32(const zk_uint8* p) {
    return zk_uint32(p[0]) | (zk_uint32(p[1]) << 8) | (zk_uint32(p[2]) << 16) | (zk_uint32(p[3]) << 24);
}
}  // namespace NetSvrGhostDataBytes

bool NetSvrGhostCodec::Write(const NetSvrGhostData& in, std::vector<zk_uint8>& out) {
    using namespace NetSvrGhostDataBytes;
    out.clear();
    if (in.data == nullptr && in.size != 0) return false;
    if (in.size == 0 || in.size > kBufferSize) return false;
    zk_int16 axes[3];
    for (int i = 0; i < 3; ++i) {
        const zk_float32 v = in.position[i];
        // The 16-bit count wraps outside +-1024: such a ghost would appear elsewhere.
        if (!std::isfinite(v) || std::fabs(v) >= kPositionLimit) return false;
        // The cast drops the fraction: 10.55 * 32 = 337.6 becomes 337, which Read turns back into
        // 10.53125.
        axes[i] = zk_int16(zk_int32(v * 32.0f));
    }
    // The zero fill also supplies header bytes 10 and 11, which nothing below writes.
    out.assign(kHeaderSize + in.size, 0);
    Put32(out.data(), kTag);
    for (int i = 0; i < 3; ++i) {
        const zk_uint16 u = zk_uint16(axes[i]);
        out[4 + 2 * i] = zk_uint8(u);
        out[5 + 2 * i] = zk_uint8(u >> 8);
    }
    Put32(out.data() + 12, in.owner);
    std::memcpy(out.data() + kHeaderSize, in.data, in.size);
    return true;
}

bool NetSvrGhostCodec::Read(const zk_uint8* data, zk_uint32 length, zk_uint8* buffer, zk_uint32 capacity,
                            Decoded& out) {
    using namespace NetSvrGhostDataBytes;
    if (buffer == nullptr || data == nullptr || length < kHeaderSize) return false;
    if (Get32(data) != kTag) return false;
    const zk_uint32 replay = length - kHeaderSize;
    // The last refusal comes before the first write, so a false result leaves buffer and out
    // untouched.
    if (replay == 0 || replay > capacity) return false;
    for (int i = 0; i < 3; ++i) {
        // Going through the signed type restores negatives: bytes D0 FF give 0xFFD0, that is -48,
        // and so -1.5.
        const zk_int16 v = zk_int16(zk_uint16(data[4 + 2 * i]) | zk_uint16(zk_uint16(data[5 + 2 * i]) << 8));
        out.position[i] = zk_float32(v) / 32.0f;
    }
    out.owner = Get32(data + 12);
    std::memcpy(buffer, data + kHeaderSize, replay);
    out.size = replay;
    return true;
}
