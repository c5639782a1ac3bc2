/*
 * Computes MD5 digests from data that may arrive in pieces of any length. Init sets the starting
 * state, Update compresses each full 64-byte block and keeps the rest in the context, and Final
 * pads through Update before writing out the state. The bit count serves twice: it is the length
 * stored at the end, and it tells how many bytes wait in the buffer.
 */
#include "ClassLibrary/IO/Crypto/ZKMD5.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCR {

namespace ZKMD5Detail {

// The sine table and the per-round rotations of RFC 1321.
constexpr zk_uint32 kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// One 0x80 byte, then 63 zeros. The longest padding Final asks for is 64 bytes, so the table is
// just long enough.
constexpr zk_uint8 kPadding[64] = {0x80};

// n must lie between 1 and 31, since a shift by 32 is undefined; the table's rotations run from 4
// to 23.
inline zk_uint32 RotateLeft(zk_uint32 x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace ZKMD5Detail

// The buffer needs no clearing: with a count of zero, its bytes are written before they are read.
void MD5Init(MD5Context* context) {
    context->bitCountLow = 0;
    context->bitCountHigh = 0;
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Transform(MD5Context* context, const zk_uint8* block) {
    using namespace ZKMD5Detail;
    zk_uint32 x[16];
    for (int i = 0; i < 16; ++i) x[i] = ZKUT::LoadLittleEndian32(block + 4 * i);
    zk_uint32 a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
    // One step: a = b + ((a + f + K + X) <<< s), then the words turn round.
    auto step = [&](zk_uint32 f, int i, int g, int shift) {
        // Computed before the words move, because it needs the old a and the addition below needs
        // the old b.
        const zk_uint32 rotated = RotateLeft(a + f + kSine[i] + x[g], shift);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    };
    for (int i = 0; i < 16; ++i) step((b & c) | (~b & d), i, i, kShift[0][i & 3]);
    // Each round reads all sixteen words in its own order. Here i = 16, 17, 18 picks words 1, 6,
    // 11.
    for (int i = 16; i < 32; ++i) step((d & b) | (~d & c), i, (5 * i + 1) & 15, kShift[1][i & 3]);
    for (int i = 32; i < 48; ++i) step(b ^ c ^ d, i, (3 * i + 5) & 15, kShift[2][i & 3]);
    for (int i = 48; i < 64; ++i) step(c ^ (b | ~d), i, (7 * i) & 15, kShift[3][i & 3]);
    context->state[0] += a;
    context->state[1] += b;
    context->state[2] += c;
    context->state[3] += d;
}

void MD5Update(MD5Context* context, const void* data, zk_int32 length) {
    if (length <= 0) return;
    const zk_uint8* input = static_cast<const zk_uint8*>(data);
    const zk_uint32 count = static_cast<zk_uint32>(length);
    zk_uint32 index = (context->bitCountLow >> 3) & 63;
    const zk_uint32 added = count << 3;
    context->bitCountLow += added;
    // A sum smaller than what was added means the low word wrapped. The shift by 3 also drops the
    // top three bits of count, which the next line adds to the high word.
    if (context->bitCountLow < added) ++context->bitCountHigh;
    context->bitCountHigh += count >> 29;

    zk_uint32 done = 0;
    const zk_uint32 room = 64 - index;
    // With 10 bytes waiting and 200 arriving, 54 fill the buffer, two blocks are compressed
    // straight from the input, and the last 18 go to the start of the buffer.
    if (count >= room) {
        std::memcpy(context->buffer + index, input, room);
        MD5Transform(context, context->buffer);
        for (done = room; done + 63 < count; done += 64) MD5Transform(context, input + done);
        index = 0;
    }
    std::memcpy(context->buffer + index, input + done, count - done);
}

void MD5Final(MD5Context* context, zk_uint8* digest) {
    zk_uint8 bits[8];
    // The length is saved first, because the padding below goes through MD5Update and raises the
    // count.
    ZKUT::StoreLittleEndian32(bits, context->bitCountLow);
    ZKUT::StoreLittleEndian32(bits + 4, context->bitCountHigh);
    const zk_uint32 index = (context->bitCountLow >> 3) & 63;
    // Leaves 8 bytes free at the end of a block. An index of 3 gives 53 bytes of padding; an index
    // of 60 has no room left, so 60 bytes run on into a second block.
    const zk_uint32 padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, ZKMD5Detail::kPadding, static_cast<zk_int32>(padLength));
    MD5Update(context, bits, 8);
    for (int i = 0; i < 4; ++i) ZKUT::StoreLittleEndian32(digest + 4 * i, context->state[i]);
}

}  // namespace ZKCR
