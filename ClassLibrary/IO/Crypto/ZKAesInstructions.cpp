/*
 * Runs AES on the processor's own round instructions on x86, and supplies empty bodies on other
 * processor families. The round keys arrive already expanded: MemoryOrderKeys turns their words
 * into bytes, and the block functions take those bytes with the round count. The single-block
 * functions choose a fixed round count and read keys straight from memory, while the runs load the
 * keys once; where blocks do not wait on each other, they go eight at a time and the remainder
 * singly. Nothing is kept between calls except the cached processor test, since chaining lives in
 * the caller's register.
 */
#include "ClassLibrary/IO/Crypto/ZKAesInstructions.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
#include <immintrin.h>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

// Only these functions use the instructions; the rest of the build keeps the baseline processor.
#define ZK_AES_INSTRUCTIONS_TARGET __attribute__((target("aes,ssse3")))

// The round keys are loaded up to the round count, which the compiler cannot follow.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace ZKCR {
namespace AES {

namespace ZKAesInstructionsDetail {

// The lane loops and the local block arrays of the runs all take their size from this.
constexpr int kLanes = 8;

ZK_AES_INSTRUCTIONS_TARGET inline void LoadKeys(const zk_uint8* bytes, zk_int32 rounds, __m128i* keys) {
    // The bound is inclusive because there is one more key than there are rounds: 10 rounds read
    // 11 keys, or 176 bytes. The unaligned load lets the schedule sit at any address.
    for (zk_int32 i = 0; i <= rounds; ++i) keys[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
}

ZK_AES_INSTRUCTIONS_TARGET inline __m128i Load(const zk_uint8* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

ZK_AES_INSTRUCTIONS_TARGET inline void Store(zk_uint8* bytes, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), value);
}

ZK_AES_INSTRUCTIONS_TARGET inline __m128i Encipher(const __m128i* keys, zk_int32 rounds, __m128i block) {
    // Key 0 is only xored in; the loop uses keys 1 to rounds - 1, and the last round has its own
    // instruction because it leaves out the column mixing. Ten rounds are thus nine full ones and
    // a last one.
    block = _mm_xor_si128(block, keys[0]);
    for (zk_int32 r = 1; r < rounds; ++r) block = _mm_aesenc_si128(block, keys[r]);
    return _mm_aesenclast_si128(block, keys[rounds]);
}

ZK_AES_INSTRUCTIONS_TARGET inline __m128i Decipher(const __m128i* keys, zk_int32 rounds, __m128i block) {
    // Keys are taken in rising order here too, so the schedule must already be reversed, its
    // middle keys passed through the inverse column mixing the instruction expects. An encryption
    // schedule would give wrong bytes, not an error.
    block = _mm_xor_si128(block, keys[0]);
    for (zk_int32 r = 1; r < rounds; ++r) block = _mm_aesdec_si128(block, keys[r]);
    return _mm_aesdeclast_si128(block, keys[rounds]);
}

// One block with the round count known, so the rounds unroll and read their keys straight from
// memory: the least a single block can cost.
template <int Rounds, bool Forward>
ZK_AES_INSTRUCTIONS_TARGET inline __m128i OneBlock(const zk_uint8* bytes, __m128i block) {
    block = _mm_xor_si128(block, Load(bytes));
    for (int r = 1; r < Rounds; ++r)
        block = Forward ? _mm_aesenc_si128(block, Load(bytes + 16 * r)) : _mm_aesdec_si128(block, Load(bytes + 16 * r));
    return Forward ? _mm_aesenclast_si128(block, Load(bytes + 16 * Rounds))
                   : _mm_aesdeclast_si128(block, Load(bytes + 16 * Rounds));
}

template <bool Forward>
ZK_AES_INSTRUCTIONS_TARGET inline void SingleBlock(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input,
                                                   zk_uint8* output) {
    const __m128i in = Load(input);
    __m128i out;
    // AES has 10, 12 or 14 rounds, for keys of 16, 24 or 32 bytes. Any other count lands in the
    // 14-round branch, which reads 240 bytes of keys, so callers must pass one of the three.
    if (rounds == 10)
        out = OneBlock<10, Forward>(keys, in);
    else if (rounds == 12)
        out = OneBlock<12, Forward>(keys, in);
    else
        out = OneBlock<14, Forward>(keys, in);
    Store(output, out);
}

// Eight independent blocks round by round, so the instructions of one block overlap those of the
// next instead of waiting on each other.
ZK_AES_INSTRUCTIONS_TARGET inline void EncipherLanes(const __m128i* keys, zk_int32 rounds, __m128i* b) {
    for (int j = 0; j < kLanes; ++j) b[j] = _mm_xor_si128(b[j], keys[0]);
    for (zk_int32 r = 1; r < rounds; ++r)
        for (int j = 0; j < kLanes; ++j) b[j] = _mm_aesenc_si128(b[j], keys[r]);
    for (int j = 0; j < kLanes; ++j) b[j] = _mm_aesenclast_si128(b[j], keys[rounds]);
}

// Must stay in step with Decipher, because one run uses both: this for full groups, Decipher for
// the blocks left over.
ZK_AES_INSTRUCTIONS_TARGET inline void DecipherLanes(const __m128i* keys, zk_int32 rounds, __m128i* b) {
    for (int j = 0; j < kLanes; ++j) b[j] = _mm_xor_si128(b[j], keys[0]);
    for (zk_int32 r = 1; r < rounds; ++r)
        for (int j = 0; j < kLanes; ++j) b[j] = _mm_aesdec_si128(b[j], keys[r]);
    for (int j = 0; j < kLanes; ++j) b[j] = _mm_aesdeclast_si128(b[j], keys[rounds]);
}

}  // namespace ZKAesInstructionsDetail

namespace ZKAesInstructions {

void MemoryOrderKeys(const zk_uint32* words, zk_int32 rounds, zk_uint8* keys) {
    // The word 0x00010203 becomes the bytes 00 01 02 03, where a plain copy on x86 would reverse
    // them. Ten rounds write 176 bytes and 14 write 240, so keys needs that much room.
    for (zk_int32 i = 0; i < 4 * (rounds + 1); ++i) ZKUT::StoreBigEndian32(keys + 4 * i, words[i]);
}

bool Available() {
    // The language runs this initialiser once, on the first call, and makes other threads wait for
    // it.
    static const bool available = [] {
        unsigned int a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
        // Both bits are required because the target attribute lets the compiler use either
        // instruction set in these functions.
        return (c & bit_AES) != 0 && (c & bit_SSSE3) != 0;
    }();
    return available;
}

ZK_AES_INSTRUCTIONS_TARGET void EncryptBlock(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input,
                                             zk_uint8* output) {
    ZKAesInstructionsDetail::SingleBlock<true>(keys, rounds, input, output);
}

ZK_AES_INSTRUCTIONS_TARGET void DecryptBlock(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input,
                                             zk_uint8* output) {
    ZKAesInstructionsDetail::SingleBlock<false>(keys, rounds, input, output);
}

ZK_AES_INSTRUCTIONS_TARGET void EncryptBlocks(const zk_uint8* roundKeys, zk_int32 rounds, const zk_uint8* input,
                                              zk_uint8* output, zk_size_t blocks) {
    namespace D = ZKAesInstructionsDetail;
    // Room for the longest schedule, 14 rounds plus one key; a higher round count would write past
    // the end.
    __m128i keys[15];
    D::LoadKeys(roundKeys, rounds, keys);
    zk_size_t i = 0;
    // With 19 blocks, groups start at 0 and 8; at 16 the test 24 <= 19 fails and the last three go
    // singly. Zero blocks skip both loops.
    for (; i + D::kLanes <= blocks; i += D::kLanes) {
        __m128i b[D::kLanes];
        // The whole group is loaded before any of it is stored, so the run works in place.
        for (int j = 0; j < D::kLanes; ++j) b[j] = D::Load(input + 16 * (i + j));
        D::EncipherLanes(keys, rounds, b);
        for (int j = 0; j < D::kLanes; ++j) D::Store(output + 16 * (i + j), b[j]);
    }
    for (; i < blocks; ++i) D::Store(output + 16 * i, D::Encipher(keys, rounds, D::Load(input + 16 * i)));
}

ZK_AES_INSTRUCTIONS_TARGET void DecryptBlocks(const zk_uint8* roundKeys, zk_int32 rounds, const zk_uint8* input,
                                              zk_uint8* output, zk_size_t blocks) {
    namespace D = ZKAesInstructionsDetail;
    __m128i keys[15];
    D::LoadKeys(roundKeys, rounds, keys);
    zk_size_t i = 0;
    for (; i + D::kLanes <= blocks; i += D::kLanes) {
        __m128i b[D::kLanes];
        for (int j = 0; j < D::kLanes; ++j) b[j] = D::Load(input + 16 * (i + j));
        D::DecipherLanes(keys, rounds, b);
        for (int j = 0; j < D::kLanes; ++j) D::Store(output + 16 * (i + j), b[j]);
    }
    for (; i < blocks; ++i) D::Store(output + 16 * i, D::Decipher(keys, rounds, D::Load(input + 16 * i)));
}

ZK_AES_INSTRUCTIONS_TARGET void EncryptChained(const zk_uint8* roundKeys, zk_int32 rounds, zk_uint8* chain,
                                               const zk_uint8* input, zk_uint8* output, zk_size_t blocks) {
    namespace D = ZKAesInstructionsDetail;
    __m128i keys[15];
    D::LoadKeys(roundKeys, rounds, keys);
    __m128i r = D::Load(chain);
    for (zk_size_t i = 0; i < blocks; ++i) {
        // Each block is xored with the ciphertext before it, so it cannot start until that one is
        // finished; lanes are no use here.
        r = D::Encipher(keys, rounds, _mm_xor_si128(r, D::Load(input + 16 * i)));
        D::Store(output + 16 * i, r);
    }
    // Lets the next call carry on the chain: runs of 3 and 5 blocks give the same bytes as one of
    // 8. Zero blocks put the old value back.
    D::Store(chain, r);
}

ZK_AES_INSTRUCTIONS_TARGET void DecryptChained(const zk_uint8* roundKeys, zk_int32 rounds, zk_uint8* chain,
                                               const zk_uint8* input, zk_uint8* output, zk_size_t blocks) {
    namespace D = ZKAesInstructionsDetail;
    __m128i keys[15];
    D::LoadKeys(roundKeys, rounds, keys);
    __m128i previous = D::Load(chain);
    zk_size_t i = 0;
    // Every ciphertext block of a group is loaded before any plain block is stored, so the
    // deciphering may run in place.
    for (; i + D::kLanes <= blocks; i += D::kLanes) {
        __m128i c[D::kLanes];
        __m128i b[D::kLanes];
        // DecipherLanes overwrites b, so c keeps the ciphertext that the following blocks are
        // xored with.
        for (int j = 0; j < D::kLanes; ++j) b[j] = c[j] = D::Load(input + 16 * (i + j));
        D::DecipherLanes(keys, rounds, b);
        D::Store(output + 16 * i, _mm_xor_si128(b[0], previous));
        for (int j = 1; j < D::kLanes; ++j) D::Store(output + 16 * (i + j), _mm_xor_si128(b[j], c[j - 1]));
        // With 9 blocks, this leaves c[7] for the single loop to xor into block 8.
        previous = c[D::kLanes - 1];
    }
    for (; i < blocks; ++i) {
        // Held in a local because an in-place store overwrites it, and the next block still needs
        // it.
        const __m128i c = D::Load(input + 16 * i);
        D::Store(output + 16 * i, _mm_xor_si128(D::Decipher(keys, rounds, c), previous));
        previous = c;
    }
    D::Store(chain, previous);
}

}  // namespace ZKAesInstructions
}  // namespace AES
}  // namespace ZKCR

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#undef ZK_AES_INSTRUCTIONS_TARGET

#else  // no AES instructions on this processor family: Available() is false and nothing else runs

namespace ZKCR {
namespace AES {
namespace ZKAesInstructions {

// These signatures must match the header so that callers link on every processor family; the
// output buffers are left untouched.
void MemoryOrderKeys(const zk_uint32*, zk_int32, zk_uint8*) {}
bool Available() { return false; }
void EncryptBlock(const zk_uint8*, zk_int32, const zk_uint8*, zk_uint8*) {}
void DecryptBlock(const zk_uint8*, zk_int32, const zk_uint8*, zk_uint8*) {}
void EncryptBlocks(const zk_uint8*, zk_int32, const zk_uint8*, zk_uint8*, zk_size_t) {}
void DecryptBlocks(const zk_uint8*, zk_int32, const zk_uint8*, zk_uint8*, zk_size_t) {}
void EncryptChained(const zk_uint8*, zk_int32, zk_uint8*, const zk_uint8*, zk_uint8*, zk_size_t) {}
void DecryptChained(const zk_uint8*, zk_int32, zk_uint8*, const zk_uint8*, zk_uint8*, zk_size_t) {}

}  // namespace ZKAesInstructions
}  // namespace AES
}  // namespace ZKCR

#endif
