/*
 * Builds CWC from three pieces: modular arithmetic on 128-bit integers, a 12-byte buffer feeding
 * the polynomial hash and a 16-byte buffer of AES counter keystream. The public functions share
 * one CwcContext, whose phase goes from idle to header to data. Header bytes and ciphertext pass
 * through the same hash buffer, which is padded at the change of phase so that the two never share
 * a block. CwcSetKey must come before CwcStartMessage, which resets the per-message state;
 * CwcComputeTag works on copies and leaves the context unchanged.
 */
#include "Belko/common/src/Security/CwcCore.h"

#include <openssl/crypto.h>

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace Cypher {

namespace CwcCoreDetail {

using Uint128 = unsigned __int128;

// The low 127 bits all set, so it serves both as the modulus and as the mask that drops bit 127.
constexpr Uint128 kPrime = (static_cast<Uint128>(1) << 127) - 1;

Uint128 Load(const zk_uint64 (&words)[2]) {
    return (static_cast<Uint128>(words[1]) << 64) | words[0];
}
void Store(zk_uint64 (&words)[2], Uint128 value) {
    words[0] = static_cast<zk_uint64>(value);
    words[1] = static_cast<zk_uint64>(value >> 64);
}

// x mod 2^127 - 1 for any 128-bit x: 2^127 is 1 there, so the top bit folds onto the bottom.
Uint128 Reduce(Uint128 x) {
    // One fold can still leave bit 127 set: 2^128 - 1 becomes (2^127 - 1) + 1 = 2^127, and the
    // second fold turns that into 1.
    x = (x & kPrime) + (x >> 127);
    x = (x & kPrime) + (x >> 127);
    // The prime itself is mapped to 0, so a residue has one representation and equal hashes give
    // equal tags.
    return x == kPrime ? 0 : x;
}

// Operands below 2^127, so the sum fits.
Uint128 AddMod(Uint128 a, Uint128 b) {
    return Reduce(a + b);
}

// a * b mod 2^127 - 1 for a, b below 2^127, in 64-bit halves; 2^128 is 2 modulo the prime.
Uint128 MulMod(Uint128 a, Uint128 b) {
    const zk_uint64 a0 = static_cast<zk_uint64>(a), a1 = static_cast<zk_uint64>(a >> 64);
    const zk_uint64 b0 = static_cast<zk_uint64>(b), b1 = static_cast<zk_uint64>(b >> 64);
    const Uint128 low = static_cast<Uint128>(a0) * b0;
    // With a1 and b1 below 2^63, both products stay below 2^127 and their sum cannot overflow.
    // Unreduced operands would break this.
    const Uint128 middle = static_cast<Uint128>(a1) * b0 + static_cast<Uint128>(a0) * b1;  // < 2^128
    const Uint128 high = static_cast<Uint128>(a1) * b1;                                    // < 2^126
    const Uint128 middleHigh = middle >> 64;
    const Uint128 middleLow = middle & ~static_cast<zk_uint64>(0);
    // The middle sum carries weight 2^64, so its upper half lands at 2^128 and is doubled, as is
    // the high product. The lower half just shifts up by 64 bits.
    return AddMod(AddMod(Reduce(low), Reduce(middleLow << 64)), AddMod(Reduce(middleHigh << 1), Reduce(high << 1)));
}

// One 96-bit block, read big-endian, into a hash value: (hash + block) * z.
Uint128 HashStep(const CwcContext* context, Uint128 hash, const zk_uint8* block) {
    // The first four bytes become bits 64-95 and the other eight the low word, so the value stays
    // below 2^96 and meets AddMod's precondition.
    const Uint128 value = (static_cast<Uint128>(ZKUT::LoadBigEndian32(block)) << 64) | ZKUT::LoadBigEndian64(block + 4);
    return MulMod(AddMod(hash, value), Load(context->hashKey));
}

void HashBlock(CwcContext* context, const zk_uint8* block) {
    Store(context->accumulator, HashStep(context, Load(context->accumulator), block));
}

// Splits input into 12-byte blocks regardless of how calls divide it. Between calls hashInputFill
// is 0 to 11. With 5 bytes waiting and 20 arriving, 7 complete the first block, 12 are hashed
// directly and 1 is kept.
void HashBytes(CwcContext* context, const zk_uint8* data, zk_uint32 length) {
    if (context->hashInputFill != 0) {
        const zk_uint32 take = length < 12 - context->hashInputFill ? length : 12 - context->hashInputFill;
        std::memcpy(context->hashInput + context->hashInputFill, data, take);
        context->hashInputFill += take;
        data += take;
        length -= take;
        if (context->hashInputFill < 12) return;
        HashBlock(context, context->hashInput);
        context->hashInputFill = 0;
    }
    for (; length >= 12; data += 12, length -= 12) HashBlock(context, data);
    if (length != 0) {
        std::memcpy(context->hashInput, data, length);
        context->hashInputFill = length;
    }
}

// A partial block is completed with zeros and hashed.
void PadHashBlock(CwcContext* context) {
    if (context->hashInputFill == 0) return;
    std::memset(context->hashInput + context->hashInputFill, 0, 12 - context->hashInputFill);
    HashBlock(context, context->hashInput);
    context->hashInputFill = 0;
}

// Counter mode steps the last four bytes of the counter block as one big-endian number.
void IncrementCounter(zk_uint8* counter) {
    // The carry goes on only while a byte wraps to 0: 00 00 00 FF becomes 00 00 01 00. Stopping at
    // byte 12 keeps it out of the nonce.
    for (int i = 15; i >= 12; --i)
        if (++counter[i] != 0) break;
}

void StoreBigEndian128(zk_uint8* out, Uint128 value) {
    ZKUT::StoreBigEndian64(out, static_cast<zk_uint64>(value >> 64));
    ZKUT::StoreBigEndian64(out + 8, static_cast<zk_uint64>(value));
}

bool MessageStarted(const CwcContext* context) {
    return context != nullptr && context->phase != kCwcPhaseIdle;
}

}  // namespace CwcCoreDetail

int CwcSetKey(CwcContext* context, const zk_uint8* key, zk_uint32 length) {
    namespace D = CwcCoreDetail;
    if (context == nullptr || key == nullptr || (length != 16 && length != 24 && length != 32)) return -1;
    // Runs after the argument checks, so a refused key length leaves an already keyed context
    // usable.
    OPENSSL_cleanse(context, sizeof(*context));
    if (Belko::Security::AesSetEncryptKey(key, length, &context->aes) != 0) return -1;
    // The hash key: the last 127 bits of the encryption of 0xC0 followed by zeros.
    zk_uint8 block[16] = {0xC0};
    Belko::Security::AesEncryptBlock(block, block, &context->aes);
    const D::Uint128 z = (static_cast<D::Uint128>(ZKUT::LoadBigEndian64(block)) << 64) | ZKUT::LoadBigEndian64(block + 8);
    D::Store(context->hashKey, z & D::kPrime);
    // The block still holds the hash key, and a plain memset of a dying local could be optimised
    // away.
    OPENSSL_cleanse(block, sizeof(block));
    return 0;
}

int CwcStartMessage(CwcContext* context, const zk_uint8* nonce) {
    // CwcSetKey's wipe leaves info[0] at 0 until a key is expanded, so 0 here means not keyed.
    if (context == nullptr || nonce == nullptr || context->aes.info[0] == 0) return -1;
    context->counter[0] = 0x80;
    std::memcpy(context->counter + 1, nonce, kCwcNonceSize);
    std::memset(context->counter + 12, 0, 4);
    std::memset(context->keystream, 0, sizeof(context->keystream));
    // Marks the keystream as used up. The first data byte then steps the counter to 1 before
    // encrypting, which reserves counter 0 for the tag mask.
    context->keystreamUsed = 16;
    std::memset(context->hashInput, 0, sizeof(context->hashInput));
    context->hashInputFill = 0;
    context->accumulator[0] = context->accumulator[1] = 0;
    context->phase = kCwcPhaseHeader;
    context->headerBytes = context->cipheredBytes = context->hashedBytes = 0;
    return 0;
}

int CwcAuthenticateHeader(CwcContext* context, const zk_uint8* data, zk_uint32 length) {
    if (!CwcCoreDetail::MessageStarted(context) || context->phase != kCwcPhaseHeader) return -1;
    if (length == 0) return 0;
    if (data == nullptr) return -1;
    CwcCoreDetail::HashBytes(context, data, length);
    context->headerBytes += length;
    return 0;
}

int CwcAuthenticateData(CwcContext* context, const zk_uint8* data, zk_uint32 length) {
    if (!CwcCoreDetail::MessageStarted(context) || (length != 0 && data == nullptr)) return -1;
    // The first call closes the header even when length is 0; later header calls are then refused.
    if (context->phase == kCwcPhaseHeader) {
        CwcCoreDetail::PadHashBlock(context);
        context->phase = kCwcPhaseData;
    }
    if (length == 0) return 0;
    CwcCoreDetail::HashBytes(context, data, length);
    context->hashedBytes += length;
    return 0;
}

int CwcCryptData(CwcContext* context, zk_uint8* data, zk_uint32 length) {
    if (!CwcCoreDetail::MessageStarted(context) || (length != 0 && data == nullptr)) return -1;
    context->cipheredBytes += length;
    while (length != 0) {
        if (context->keystreamUsed == 16) {
            // The step comes before the encryption, so the counter always names the block now in
            // keystream.
            CwcCoreDetail::IncrementCounter(context->counter);
            Belko::Security::AesEncryptBlock(context->counter, context->keystream, &context->aes);
            context->keystreamUsed = 0;
        }
        const zk_uint32 left = 16 - context->keystreamUsed;
        const zk_uint32 take = length < left ? length : left;
        const zk_uint8* stream = context->keystream + context->keystreamUsed;
        // A take of 16 means a whole unused keystream block. The copies through locals allow data
        // of any alignment. Starting fresh, 20 bytes take this path once, then the byte loop for
        // 4, and the next call resumes at keystream byte 4.
        if (take == 16) {
            zk_uint64 d[2], k[2];
            std::memcpy(d, data, 16);
            std::memcpy(k, stream, 16);
            d[0] ^= k[0];
            d[1] ^= k[1];
            std::memcpy(data, d, 16);
        } else {
            for (zk_uint32 i = 0; i < take; ++i) data[i] ^= stream[i];
        }
        context->keystreamUsed += take;
        data += take;
        length -= take;
    }
    return 0;
}

int CwcEncrypt(CwcContext* context, zk_uint8* data, zk_uint32 length) {
    const int result = CwcCryptData(context, data, length);
    return result != 0 ? result : CwcAuthenticateData(context, data, length);
}

// Hashing must come first, because deciphering overwrites the ciphertext in place.
int CwcDecrypt(CwcContext* context, zk_uint8* data, zk_uint32 length) {
    const int result = CwcAuthenticateData(context, data, length);
    return result != 0 ? result : CwcCryptData(context, data, length);
}

int CwcComputeTag(CwcContext* context, zk_uint8* tag, zk_uint32 tagLength) {
    namespace D = CwcCoreDetail;
    if (!D::MessageStarted(context) || tagLength > kCwcTagSize || (tagLength != 0 && tag == nullptr)) return -1;
    // Catches a message whose two halves covered different amounts of data. Data that was hashed
    // but not ciphered passes, which allows a tag to be computed before deciphering.
    if (context->cipheredBytes != 0 && context->cipheredBytes != context->hashedBytes) return -1;
    // Finished on a copy of the hash state, so the message stays as it was.
    D::Uint128 hash = D::Load(context->accumulator);
    if (context->hashInputFill != 0) {
        zk_uint8 last[12] = {};
        std::memcpy(last, context->hashInput, context->hashInputFill);
        hash = D::HashStep(context, hash, last);
    }
    // For 5 header bytes and 20 data bytes this is 5 * 2^64 + 20. It is added after the last
    // multiplication, not hashed as a block.
    const D::Uint128 lengths = (static_cast<D::Uint128>(context->headerBytes) << 64) | context->hashedBytes;
    hash = D::AddMod(hash, D::Reduce(lengths));
    zk_uint8 block[16];
    zk_uint8 mask[16];
    D::StoreBigEndian128(block, hash);
    Belko::Security::AesEncryptBlock(block, block, &context->aes);
    // Rebuilds the counter-0 block from 0x80 and the nonce, wherever the running counter stands,
    // without touching the context.
    std::memcpy(mask, context->counter, 12);
    std::memset(mask + 12, 0, 4);
    Belko::Security::AesEncryptBlock(mask, mask, &context->aes);
    for (zk_uint32 i = 0; i < tagLength; ++i) tag[i] = static_cast<zk_uint8>(block[i] ^ mask[i]);
    return context->hashedBytes != 0 && context->cipheredBytes == 0 ? 1 : 0;
}

int CwcRestartNonce(CwcContext* context, const zk_uint8* nonce) {
    // Once data is ciphered, a new nonce would leave one message under two keystreams, so the
    // change is refused.
    if (!CwcCoreDetail::MessageStarted(context) || nonce == nullptr || context->cipheredBytes != 0) return -1;
    std::memcpy(context->counter + 1, nonce, kCwcNonceSize);
    std::memset(context->counter + 12, 0, 4);
    context->keystreamUsed = 16;
    return 0;
}

bool CwcTagsEqual(const zk_uint8* a, const zk_uint8* b, zk_uint32 length) {
    return CRYPTO_memcmp(a, b, length) == 0;
}

}  // namespace Cypher
