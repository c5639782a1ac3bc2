/*
 * Computes SHA-224, SHA-256, SHA-384 and SHA-512, either in one call or piece by piece through
 * Init, Update and Final in that order. Update gathers bytes in the context's buffer and passes
 * whole blocks to a transform, which folds them into the state; Final pads what is waiting, runs
 * the transform once more and writes the state out. One set of templates serves both word widths.
 * For the 32-bit width a process-wide flag chooses between the portable rounds and the processor's
 * SHA extensions, which lead to the same state.
 */
#include "ClassLibrary/IO/Crypto/ZKSHA256.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace ZKCR {

namespace ZKSHA256Detail {

// Each entry is the high half of the kRound512 entry with the same index. The order matters to
// both transforms; the one with the SHA extensions loads four neighbouring entries at once.
constexpr zk_uint32 kRound256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr zk_uint64 kRound512[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

// These are the low halves of the kInitial384 words, while kInitial256 holds the high halves of
// kInitial512.
constexpr zk_uint32 kInitial224[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                                      0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
constexpr zk_uint32 kInitial256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr zk_uint64 kInitial384[8] = {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
                                      0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511,
                                      0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};
constexpr zk_uint64 kInitial512[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                      0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                      0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// n must lie between 1 and the word's width minus 1, as a shift by the full width is undefined.
// Rotr of the 32-bit value 1 by 2 gives 0x40000000.
template <class Word>
inline Word Rotr(Word x, int n) {
    return (x >> n) | (x << (8 * sizeof(Word) - n));
}

// What tells the two compression functions apart: the word, the rounds and their constants, and
// the rotations of the big sigmas (on a, on e) and of the small sigmas (two rotations, then the
// shift; on W[t-15], on W[t-2]).
template <class W, int kRoundCount, const W* kRoundTable, const int (*kShiftTable)[3], W (*kLoad)(const zk_uint8*)>
struct Shape {
    typedef W Word;
    static constexpr int kRounds = kRoundCount;
    static constexpr const W* kRound = kRoundTable;
    static constexpr const int (*kShifts)[3] = kShiftTable;
    static W Load(const zk_uint8* p) { return kLoad(p); }
};
// Rows in the order Compress indexes them: big sigma on a, big sigma on e, small sigma on W[t-15],
// small sigma on W[t-2]. The third number of the last two rows is a plain shift, not a rotation.
constexpr int kShifts256[4][3] = {{2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}};
constexpr int kShifts512[4][3] = {{28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}};
typedef Shape<zk_uint32, 64, kRound256, kShifts256, ZKUT::LoadBigEndian32> Shape256;
typedef Shape<zk_uint64, 80, kRound512, kShifts512, ZKUT::LoadBigEndian64> Shape512;

// The FIPS 180-2 compression of whole blocks (16 words each) into the state h.
template <class Shape>
void Compress(typename Shape::Word* h, const zk_uint8* blocks, zk_uint32 blockCount) {
    typedef typename Shape::Word Word;
    constexpr zk_uint32 kWordSize = sizeof(Word);
    for (zk_uint32 n = 0; n < blockCount; ++n, blocks += 16 * kWordSize) {
        Word w[Shape::kRounds];
        for (int i = 0; i < 16; ++i) w[i] = Shape::Load(blocks + kWordSize * i);
        // Spreads the 16 loaded words over all rounds. Word 16, for example, is w[0] + s0(w[1]) +
        // w[9] + s1(w[14]), with sums wrapping at the word's width as the algorithm wants.
        for (int i = 16; i < Shape::kRounds; ++i) {
            const Word x = w[i - 15], y = w[i - 2];
            const int* r0 = Shape::kShifts[2];
            const int* r1 = Shape::kShifts[3];
            const Word s0 = Rotr(x, r0[0]) ^ Rotr(x, r0[1]) ^ (x >> r0[2]);
            const Word s1 = Rotr(y, r1[0]) ^ Rotr(y, r1[1]) ^ (y >> r1[2]);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        Word v[8];
        for (int i = 0; i < 8; ++i) v[i] = h[i];
        for (int i = 0; i < Shape::kRounds; ++i) {
            const Word a = v[0], e = v[4];
            const int* ra = Shape::kShifts[0];
            const int* re = Shape::kShifts[1];
            const Word bigE = Rotr(e, re[0]) ^ Rotr(e, re[1]) ^ Rotr(e, re[2]);
            const Word bigA = Rotr(a, ra[0]) ^ Rotr(a, ra[1]) ^ Rotr(a, ra[2]);
            const Word t1 = v[7] + bigE + ((e & v[5]) ^ (~e & v[6])) + Shape::kRound[i] + w[i];
            const Word t2 = bigA + ((a & v[1]) ^ (a & v[2]) ^ (v[1] & v[2]));
            // Moves every variable one place on, from the top down so that none is overwritten
            // before it is copied. t1 and t2 are taken beforehand because they need the old
            // values; afterwards v[4] holds the old d and receives t1.
            for (int j = 7; j > 0; --j) v[j] = v[j - 1];
            v[4] += t1;
            v[0] = t1 + t2;
        }
        // Adding the result to the old state, not replacing it, is what links one block to the
        // next.
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
}

// The update both widths share: fill the waiting block; when it is full, compress it, then every
// whole block of the rest straight from the input, and keep the remainder.
template <class Context, zk_uint32 kBlock, void (*Transform)(Context*, const zk_uint8*, zk_uint32)>
void Update(Context* context, const void* data, zk_uint32 length) {
    const zk_uint8* input = static_cast<const zk_uint8*>(data);
    const zk_uint32 room = kBlock - context->length;
    const zk_uint32 take = length < room ? length : room;
    // The test keeps memcpy from being called with a null pointer when an empty update passes one.
    if (take != 0) std::memcpy(context->buffer + context->length, input, take);
    // The sum is made in 64 bits, since a length close to the 32-bit limit plus the waiting bytes
    // would wrap and look like a short input.
    if (static_cast<zk_uint64>(context->length) + length < kBlock) {
        context->length += length;
        return;
    }
    const zk_uint32 rest = length - take;
    const zk_uint32 blocks = rest / kBlock;
    // The waiting block holds earlier bytes of the message, so it has to be compressed before the
    // blocks taken directly from the input.
    Transform(context, context->buffer, 1);
    if (blocks != 0) Transform(context, input + take, blocks);
    const zk_uint32 tail = rest % kBlock;
    if (tail != 0) std::memcpy(context->buffer, input + take + blocks * kBlock, tail);
    context->length = tail;
    context->total += static_cast<zk_uint64>(blocks + 1) * kBlock;
}

// Pads the waiting bytes to one or two blocks with 0x80, zeros and the message length in bits
// (big-endian, the full count in the last lengthBytes bytes) and compresses them.
template <class Context, zk_uint32 kBlock, zk_uint32 kLengthBytes, void (*Transform)(Context*, const zk_uint8*, zk_uint32)>
void Pad(Context* context) {
    // Room is needed for the 0x80 byte and the length field. With 64-byte blocks and an 8-byte
    // field, 55 waiting bytes still fit in one block and 56 need two, so the buffer has to hold
    // two blocks.
    const zk_uint32 blocks = context->length > kBlock - kLengthBytes - 1 ? 2 : 1;
    const zk_uint32 padded = blocks * kBlock;
    const zk_uint64 bytes = context->total + context->length;
    std::memset(context->buffer + context->length, 0, padded - context->length);
    // Written after the memset, which starts at this same byte and would wipe the marker out.
    context->buffer[context->length] = 0x80;
    zk_uint8* lengthField = context->buffer + padded - 8;
    // The low 64 bits of the bit count; a message of 3 bytes stores 24. The shift pushes the top
    // three bits of the byte count out, and the wider field picks them up below.
    ZKUT::StoreBigEndian64(lengthField, bytes << 3);
    // The bits of the count above 64 (SHA-384/512 keep a 128-bit field).
    if (kLengthBytes > 8) ZKUT::StoreBigEndian64(lengthField - 8, bytes >> 61);
    Transform(context, context->buffer, blocks);
}

}  // namespace ZKSHA256Detail

namespace ZKSHA256Detail {

void TransformPortable(zk_uint32* h, const zk_uint8* blocks, zk_uint32 blockCount) {
    Compress<Shape256>(h, blocks, blockCount);
}

// The same with the processor's SHA extensions: two rounds per instruction, the message schedule
// four words at a time. The state is kept as ABEF and CDGH, the order the instructions use.
__attribute__((target("sha,ssse3,sse4.1"))) void TransformShaExtensions(zk_uint32* h, const zk_uint8* blocks,
                                                                        zk_uint32 blockCount) {
    // Reverses the bytes within each 32-bit lane, turning the big-endian message words into native
    // ones.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    // From here on the variable holds E, F, G, H from the highest lane to the lowest, though its
    // name stays; the two lines below pick their halves by that order.
    hgfe = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, cdab, 0xF0);
    for (zk_uint32 n = 0; n < blockCount; ++n, blocks += 64) {
        const __m128i abefSaved = abef;
        const __m128i cdghSaved = cdgh;
        __m128i w[4];
        for (int g = 0; g < 4; ++g)
            w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), byteSwap);
        // w is a ring of the latest 16 message words, four to a vector, and w[g & 3] is the vector
        // for rounds 4g to 4g + 3.
        for (int g = 0; g < 16; ++g) {
            __m128i wk = _mm_add_epi32(w[g & 3], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRound256 + 4 * g)));
            // The instruction yields the new ABEF after two rounds, while the old ABEF becomes the
            // new CDGH. The result therefore goes into cdgh, the second call swaps the roles back,
            // and both names are right again after four rounds.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            // Brings the upper two sums down, as the instruction reads just the low two lanes.
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
            // At g = 11 the words 60 to 63 are made, the last ones needed; the remaining groups
            // only use up the ring.
            if (g < 12) {
                // Words 4g+16 to 4g+19: W[t-16] + s0(W[t-15]) + W[t-7] + s1(W[t-2]).
                __m128i next = _mm_sha256msg1_epu32(w[g & 3], w[(g + 1) & 3]);
                // Takes four words across two vectors to get W[t-7]: for g = 0 these are words 9
                // to 12.
                next = _mm_add_epi32(next, _mm_alignr_epi8(w[(g + 3) & 3], w[(g + 2) & 3], 4));
                w[g & 3] = _mm_sha256msg2_epu32(next, w[(g + 3) & 3]);
            }
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    // Undoes the lane order of the start, so that the state goes back to memory as a to h and
    // either transform can carry on from it.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// Tests the same three features that the target attribute of TransformShaExtensions names;
// executing that function without one of them could raise an illegal instruction. A processor that
// does not report the leaf counts as having none.
bool ProcessorHasShaExtensions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    const bool sha = (b & (1u << 29)) != 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
    const bool ssse3 = (c & (1u << 9)) != 0;
    const bool sse41 = (c & (1u << 19)) != 0;
    return sha && ssse3 && sse41;
}

// 1 use the extensions, 0 do not; decided at the first transform.
int g_useShaExtensions = -1;

bool UseShaExtensions() {
    // Threads that find -1 together each ask the processor and get the same answer. Relaxed order
    // is enough because the flag publishes no other data.
    int use = __atomic_load_n(&g_useShaExtensions, __ATOMIC_RELAXED);
    if (use < 0) {
        use = ProcessorHasShaExtensions() ? 1 : 0;
        __atomic_store_n(&g_useShaExtensions, use, __ATOMIC_RELAXED);
    }
    return use != 0;
}

}  // namespace ZKSHA256Detail

// Touches only the state; the byte counts and the buffer belong to Update and Pad.
void SHA256Transform(SHA256Context* context, const zk_uint8* blocks, zk_uint32 blockCount) {
    if (ZKSHA256Detail::UseShaExtensions())
        ZKSHA256Detail::TransformShaExtensions(context->state, blocks, blockCount);
    else
        ZKSHA256Detail::TransformPortable(context->state, blocks, blockCount);
}

// Applies to every SHA-224 and SHA-256 computation in the process. The return value tells whether
// the extensions are now in use, so asking for them on a processor without them gives false. The
// flag becomes 0 or 1, which also ends the automatic choice.
bool EnableSHA256Extensions(bool enabled) {
    const int use = enabled && ZKSHA256Detail::ProcessorHasShaExtensions() ? 1 : 0;
    __atomic_store_n(&ZKSHA256Detail::g_useShaExtensions, use, __ATOMIC_RELAXED);
    return use != 0;
}

void SHA512Transform(SHA512Context* context, const zk_uint8* blocks, zk_uint32 blockCount) {
    ZKSHA256Detail::Compress<ZKSHA256Detail::Shape512>(context->state, blocks, blockCount);
}

namespace ZKSHA256Detail {

// The array reference accepts only tables of eight words. The buffer is not cleared, since length
// tells how many of its bytes count.
template <class Context, class Word>
void Start(Context* context, const Word (&initial)[8]) {
    context->total = 0;
    context->length = 0;
    std::memcpy(context->state, initial, sizeof context->state);
}

// Pads, compresses and writes the first words of the state big-endian.
template <class Context, zk_uint32 kBlock, zk_uint32 kLengthBytes, void (*Transform)(Context*, const zk_uint8*, zk_uint32)>
void Finish(Context* context, zk_uint8* digest, int words) {
    Pad<Context, kBlock, kLengthBytes, Transform>(context);
    constexpr int kWordSize = sizeof context->state[0];
    for (int i = 0; i < words; ++i) {
        // The discarded branch is not instantiated, so each width compiles with its own store
        // alone. Seven 32-bit words make 28 digest bytes, six 64-bit words make 48.
        if constexpr (kWordSize == 4) ZKUT::StoreBigEndian32(digest + 4 * i, static_cast<zk_uint32>(context->state[i]));
        else ZKUT::StoreBigEndian64(digest + 8 * i, context->state[i]);
    }
}

template <class Context, void (*Init)(Context*), void (*Add)(Context*, const void*, zk_uint32),
          void (*Final)(Context*, zk_uint8*)>
void OneShot(const void* data, zk_uint32 length, zk_uint8* digest) {
    Context context;
    Init(&context);
    Add(&context, data, length);
    Final(&context, digest);
}

}  // namespace ZKSHA256Detail

// SHA-224 and SHA-256 share the 64-byte block and the update; they differ in the initial state
// and in how many state words make the digest (7 and 8). SHA-384 and SHA-512 likewise (6 and 8).
void SHA224Init(SHA224Context* context) { ZKSHA256Detail::Start(context, ZKSHA256Detail::kInitial224); }
void SHA256Init(SHA256Context* context) { ZKSHA256Detail::Start(context, ZKSHA256Detail::kInitial256); }
void SHA384Init(SHA384Context* context) { ZKSHA256Detail::Start(context, ZKSHA256Detail::kInitial384); }
void SHA512Init(SHA512Context* context) { ZKSHA256Detail::Start(context, ZKSHA256Detail::kInitial512); }

void SHA256Update(SHA256Context* context, const void* data, zk_uint32 length) {
    ZKSHA256Detail::Update<SHA256Context, 64, SHA256Transform>(context, data, length);
}
void SHA512Update(SHA512Context* context, const void* data, zk_uint32 length) {
    ZKSHA256Detail::Update<SHA512Context, 128, SHA512Transform>(context, data, length);
}
// The shorter digests keep no update of their own: the initial state set by Init already separates
// them, and Final merely writes fewer words.
void SHA224Update(SHA224Context* context, const void* data, zk_uint32 length) { SHA256Update(context, data, length); }
void SHA384Update(SHA384Context* context, const void* data, zk_uint32 length) { SHA512Update(context, data, length); }

void SHA224Final(SHA224Context* context, zk_uint8* digest) {
    ZKSHA256Detail::Finish<SHA256Context, 64, 8, SHA256Transform>(context, digest, 7);
}
void SHA256Final(SHA256Context* context, zk_uint8* digest) {
    ZKSHA256Detail::Finish<SHA256Context, 64, 8, SHA256Transform>(context, digest, 8);
}
// The 16 is the size of the length field, twice that of the 64-byte-block hashes, so a single
// padded block has room for at most 111 waiting bytes.
void SHA384Final(SHA384Context* context, zk_uint8* digest) {
    ZKSHA256Detail::Finish<SHA512Context, 128, 16, SHA512Transform>(context, digest, 6);
}
void SHA512Final(SHA512Context* context, zk_uint8* digest) {
    ZKSHA256Detail::Finish<SHA512Context, 128, 16, SHA512Transform>(context, digest, 8);
}

void SHA224(const void* data, zk_uint32 length, zk_uint8* digest) {
    ZKSHA256Detail::OneShot<SHA224Context, SHA224Init, SHA224Update, SHA224Final>(data, length, digest);
}
void SHA256(const void* data, zk_uint32 length, zk_uint8* digest) {
    ZKSHA256Detail::OneShot<SHA256Context, SHA256Init, SHA256Update, SHA256Final>(data, length, digest);
}
void SHA384(const void* data, zk_uint32 length, zk_uint8* digest) {
    ZKSHA256Detail::OneShot<SHA384Context, SHA384Init, SHA384Update, SHA384Final>(data, length, digest);
}
void SHA512(const void* data, zk_uint32 length, zk_uint8* digest) {
    ZKSHA256Detail::OneShot<SHA512Context, SHA512Init, SHA512Update, SHA512Final>(data, length, digest);
}

}  // namespace ZKCR
