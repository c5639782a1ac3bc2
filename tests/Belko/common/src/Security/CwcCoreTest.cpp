/*
 * Tests the CWC cipher core against a second implementation written for clarity instead of speed.
 * Reference gets its AES from OpenSSL and works out the hash with plain big-number arithmetic;
 * RunCore drives the core through a whole message, and the grid test compares ciphertext and tag.
 * The remaining tests cover what one pass does not show: data split over calls, sensitivity of the
 * tag to its inputs, and the results for calls in the wrong order. A context goes through
 * CwcSetKey, CwcStartMessage, header data, message data and CwcComputeTag. The generators have
 * fixed seeds, so a failure repeats with the same bytes.
 */
#include "Belko/common/src/Security/CwcCore.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <random>
#include <vector>

#include "Belko/common/src/Security/CwcTestSupport.h"
#include "Fixtures/CryptoTestSupport.h"

namespace CwcCoreTest {

typedef std::vector<zk_uint8> Bytes;
using Uint128 = unsigned __int128;

// One draw per byte, keeping its low eight bits. Adding or reordering calls changes the bytes that
// later calls on the same generator return.
Bytes RandomBytes(std::mt19937& random, size_t n) {
    Bytes bytes(n);
    for (zk_uint8& b : bytes) b = static_cast<zk_uint8>(random());
    return bytes;
}

// A slow, independent CWC: OpenSSL's AES for the block cipher and the counter mode, and the hash
// as the definition reads, in double-and-add arithmetic modulo 2^127 - 1.
struct Reference {
    static constexpr Uint128 kPrime = (static_cast<Uint128>(1) << 127) - 1;

    // With both operands below kPrime the sum stays under 2^128, so it cannot overflow, and a
    // single subtraction brings it back into range.
    static Uint128 Add(Uint128 a, Uint128 b) {
        const Uint128 sum = a + b;
        return sum >= kPrime ? sum - kPrime : sum;
    }
    // A direct product would need up to 254 bits, so b is read from bit 126 down, doubling at each
    // bit and adding a where the bit is set. For b = 5, binary 101, the product runs a, 2a, 4a + a
    // = 5a. b must be below 2^127, as higher bits are not read.
    static Uint128 Multiply(Uint128 a, Uint128 b) {
        Uint128 product = 0;
        for (int bit = 126; bit >= 0; --bit) {
            product = Add(product, product);
            if ((b >> bit) & 1) product = Add(product, a);
        }
        return product;
    }
    // Reads big-endian, so the bytes 1, 2 give 258. Up to 16 bytes fit.
    static Uint128 Number(const zk_uint8* bytes, size_t n) {
        Uint128 value = 0;
        for (size_t i = 0; i < n; ++i) value = (value << 8) | bytes[i];
        return value;
    }

    // Encrypts one raw 16-byte block, with the AES variant chosen by the key length. Padding is
    // off and the single update already returns the whole block, so no final call is made.
    Bytes Ecb(const Bytes& block) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        const EVP_CIPHER* ecb = key.size() == 16 ? EVP_aes_128_ecb() : key.size() == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
        EVP_EncryptInit_ex(ctx, ecb, nullptr, key.data(), nullptr);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        Bytes out(16);
        int n = 0;
        EVP_EncryptUpdate(ctx, out.data(), &n, block.data(), 16);
        EVP_CIPHER_CTX_free(ctx);
        return out;
    }

    // The layout is 0x80, the 11 nonce bytes, then a four-byte big-endian counter of which only
    // the last byte is set. Counter 0 is kept for masking the tag and message data starts at 1, so
    // the two do not share a key stream block.
    Bytes CounterBlock(zk_uint8 last) const {
        Bytes block(16, 0);
        block[0] = 0x80;
        std::memcpy(block.data() + 1, nonce.data(), 11);
        block[15] = last;
        return block;
    }

    // Counter mode from counter 1 (OpenSSL steps the whole block; the low word never wraps here).
    Bytes Crypt(const Bytes& data) const {
        const EVP_CIPHER* ctr = key.size() == 16 ? EVP_aes_128_ctr() : key.size() == 24 ? EVP_aes_192_ctr() : EVP_aes_256_ctr();
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        const Bytes iv = CounterBlock(1);
        EVP_EncryptInit_ex(ctx, ctr, nullptr, key.data(), iv.data());
        Bytes out(data.size());
        int n = 0;
        // An empty vector may have a null data pointer, so the update is skipped and the result is
        // empty.
        if (!data.empty()) EVP_EncryptUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size()));
        EVP_CIPHER_CTX_free(ctx);
        return out;
    }

    // Takes ciphertext, not plain text, so the caller must encrypt first. The hash is a polynomial
    // in z over 12-byte groups; its result is encrypted and then masked with the counter 0 block.
    Bytes Tag(const Bytes& header, const Bytes& cipher) const {
        Bytes c0(16, 0);
        c0[0] = 0xC0;
        const Bytes zBlock = Ecb(c0);
        // The hash key is the encrypted constant block with its top bit dropped, which keeps it
        // within the 127 bits that Multiply reads.
        const Uint128 z = Number(zBlock.data(), 16) % (static_cast<Uint128>(1) << 127);
        Bytes padded = header;
        // Rounds up to a multiple of 12: 20 bytes become 24, and 0 stays 0. Header and ciphertext
        // are padded separately, so the ciphertext starts in a group of its own.
        padded.resize((header.size() + 11) / 12 * 12, 0);
        Bytes c = cipher;
        c.resize((cipher.size() + 11) / 12 * 12, 0);
        padded.insert(padded.end(), c.begin(), c.end());
        Uint128 hash = 0;
        // Horner's scheme: for two groups g1 and g2 the result is g1*z^2 + g2*z, and the lengths
        // are added below without another multiplication.
        for (size_t i = 0; i < padded.size(); i += 12) hash = Multiply(Add(hash, Number(padded.data() + i, 12)), z);
        // The true lengths go in, the header's in the upper 64 bits. Without them, data ending in
        // zero bytes would hash like the same data with padding.
        hash = Add(hash, (static_cast<Uint128>(header.size()) << 64) + cipher.size());
        Bytes hashBlock(16);
        for (int i = 0; i < 16; ++i) hashBlock[i] = static_cast<zk_uint8>(hash >> (8 * (15 - i)));
        const Bytes e = Ecb(hashBlock);
        const Bytes mask = Ecb(CounterBlock(0));
        Bytes tag(16);
        for (int i = 0; i < 16; ++i) tag[i] = static_cast<zk_uint8>(e[i] ^ mask[i]);
        return tag;
    }

    // Tests fill this struct by position, key first and nonce second, so the order of the two
    // fields matters.
    Bytes key;
    Bytes nonce;
};

using Sealed = CwcTestSupport::Message;

Sealed RunCore(const Bytes& key, const Bytes& nonce, const Bytes& header, const Bytes& input, bool encrypt) {
    return CwcTestSupport::RunCore(key.data(), static_cast<zk_uint32>(key.size()), nonce.data(), header.data(),
                                   static_cast<zk_uint32>(header.size()), input, encrypt);
}

TEST(CwcCore, SetKeyTakesSixteenTwentyFourOrThirtyTwoBytes) {
    const zk_uint8 key[32] = {1, 2, 3};
    for (zk_uint32 length : {16u, 24u, 32u}) {
        Cypher::CwcContext context{};
        EXPECT_EQ(Cypher::CwcSetKey(&context, key, length), 0) << length;
    }
    // The length is in bytes: 128, the bit size of the shortest key, is refused. The array holds
    // only 32 bytes, so that case also relies on the refusal coming before the key is read.
    for (zk_uint32 length : {0u, 20u, 128u}) {
        Cypher::CwcContext context{};
        EXPECT_EQ(Cypher::CwcSetKey(&context, key, length), -1) << length;
    }
}

// Every listed length of message and header data, under all three key sizes: the core's
// ciphertext and tag are the reference's, and decryption gives the message back with the same tag.
TEST(CwcCore, MatchesTheReferenceAndRoundTrips) {
    // Must come before the reference makes its first OpenSSL call.
    ZKCryptoTestSupport::EnsureCryptoReady();
    std::mt19937 random(110);
    for (size_t keySize : {16u, 24u, 32u}) {
        for (size_t headerSize : {0u, 11u, 12u, 20u}) {
            // The lengths sit around both unit sizes, 12 bytes for a hash group and 16 for a
            // cipher block, and include none at all. 1000 bytes is 62 full blocks and a half one.
            for (size_t messageSize : {0u, 1u, 11u, 12u, 13u, 16u, 17u, 1000u}) {
                Reference reference{RandomBytes(random, keySize), RandomBytes(random, 11)};
                const Bytes header = RandomBytes(random, headerSize);
                const Bytes message = RandomBytes(random, messageSize);
                SCOPED_TRACE(testing::Message() << keySize << "/" << headerSize << "/" << messageSize);
                const Sealed sealed = RunCore(reference.key, reference.nonce, header, message, true);
                EXPECT_EQ(sealed.data, reference.Crypt(message));
                EXPECT_EQ(sealed.tag, reference.Tag(header, sealed.data));
                // Decryption is fed the ciphertext and must arrive at the same tag, since the hash
                // covers the ciphertext in either direction.
                const Sealed opened = RunCore(reference.key, reference.nonce, header, sealed.data, false);
                EXPECT_EQ(opened.data, message);
                EXPECT_EQ(opened.tag, sealed.tag);
            }
        }
    }
}

// Header data and message data split over several calls give the tag and bytes of one call.
TEST(CwcCore, SplitCallsEqualOneCall) {
    std::mt19937 random(111);
    const Bytes key = RandomBytes(random, 16), nonce = RandomBytes(random, 11);
    const Bytes header = RandomBytes(random, 29), message = RandomBytes(random, 61);
    const Sealed whole = RunCore(key, nonce, header, message, true);
    // Cuts of 0 and 29 make one of the two header calls empty, 12 falls on a group boundary, and
    // the others leave a partial group that the second call has to continue.
    for (size_t cut : {0u, 1u, 5u, 12u, 13u, 17u, 29u}) {
        // A cut of 16 ends a cipher block inside a hash group, 24 ends a hash group inside a
        // cipher block, and 3 is inside both, so the two kinds of leftover are carried over
        // independently.
        for (size_t dataCut : {0u, 3u, 16u, 24u, 61u}) {
            Cypher::CwcContext context{};
            ASSERT_EQ(Cypher::CwcSetKey(&context, key.data(), 16), 0);
            ASSERT_EQ(Cypher::CwcStartMessage(&context, nonce.data()), 0);
            ASSERT_EQ(Cypher::CwcAuthenticateHeader(&context, header.data(), static_cast<zk_uint32>(cut)), 0);
            ASSERT_EQ(Cypher::CwcAuthenticateHeader(&context, header.data() + cut, static_cast<zk_uint32>(header.size() - cut)), 0);
            // The core ciphers in place, so every round needs a new copy of the message.
            Bytes data = message;
            ASSERT_EQ(Cypher::CwcEncrypt(&context, data.data(), static_cast<zk_uint32>(dataCut)), 0);
            ASSERT_EQ(Cypher::CwcEncrypt(&context, data.data() + dataCut, static_cast<zk_uint32>(data.size() - dataCut)), 0);
            Bytes tag(16);
            ASSERT_EQ(Cypher::CwcComputeTag(&context, tag.data(), 16), 0);
            EXPECT_EQ(data, whole.data) << cut << "/" << dataCut;
            EXPECT_EQ(tag, whole.tag) << cut << "/" << dataCut;
        }
    }
}

TEST(CwcCore, OneChangedByteOfNonceHeaderOrCiphertextChangesTheTag) {
    std::mt19937 random(112);
    const Bytes key = RandomBytes(random, 16), nonce = RandomBytes(random, 11);
    const Bytes header = RandomBytes(random, 20), message = RandomBytes(random, 40);
    const Sealed base = RunCore(key, nonce, header, message, true);
    for (size_t i = 0; i < nonce.size(); ++i) {
        Bytes changed = nonce;
        changed[i] ^= 0x01;
        EXPECT_NE(RunCore(key, changed, header, message, true).tag, base.tag) << "nonce " << i;
    }
    for (size_t i = 0; i < header.size(); ++i) {
        Bytes changed = header;
        changed[i] ^= 0x80;
        EXPECT_NE(RunCore(key, nonce, changed, message, true).tag, base.tag) << "header " << i;
    }
    for (size_t i = 0; i < base.data.size(); ++i) {
        Bytes changed = base.data;
        changed[i] ^= 0x10;
        // Changed ciphertext is passed in as decryption input, because that is the direction in
        // which the given bytes themselves are hashed.
        EXPECT_NE(RunCore(key, nonce, header, changed, false).tag, base.tag) << "ciphertext " << i;
    }
    // A header byte moved into the message is not the same message either.
    Bytes shorter(header.begin(), header.end() - 1), longer = message;
    // Header and message joined are the same 60 bytes as before, now split 19 and 41 instead of 20
    // and 40. Both runs decrypt so that the input is hashed as given; only the grouping and the
    // lengths can make the tags differ.
    longer.insert(longer.begin(), header.back());
    EXPECT_NE(RunCore(key, nonce, shorter, longer, false).tag, RunCore(key, nonce, header, message, false).tag);
}

// The answer of CwcComputeTag by what was ciphered and hashed, and the call-order refusals.
TEST(CwcCore, TagAnswersFollowTheCipheredAndHashedCounts) {
    const zk_uint8 key[16] = {9}, nonce[11] = {7};
    // Equal counts give 0. Data hashed but not ciphered gives 1, the case of a message that is
    // only authenticated. Other unequal pairs give -1, so 5 hashed against 3 ciphered is refused
    // even though more was hashed.
    const struct {
        zk_uint32 ciphered;
        zk_uint32 hashed;
        int result;
    } cases[] = {{0, 0, 0}, {0, 5, 1}, {5, 0, -1}, {5, 3, -1}, {3, 5, -1}, {5, 5, 0}};
    for (const auto& c : cases) {
        Cypher::CwcContext context{};
        ASSERT_EQ(Cypher::CwcSetKey(&context, key, 16), 0);
        ASSERT_EQ(Cypher::CwcStartMessage(&context, nonce), 0);
        zk_uint8 data[8] = {};
        // Calls the two halves separately, which lets the counts drift apart; zero lengths must
        // succeed as well.
        ASSERT_EQ(Cypher::CwcCryptData(&context, data, c.ciphered), 0);
        ASSERT_EQ(Cypher::CwcAuthenticateData(&context, data, c.hashed), 0);
        zk_uint8 tag[16];
        // Both tag buffers start with the same filler, so the comparison below also holds when a
        // refused call writes nothing.
        std::memset(tag, 0xEE, sizeof(tag));
        EXPECT_EQ(Cypher::CwcComputeTag(&context, tag, 16), c.result) << c.ciphered << "/" << c.hashed;
        // Asking again changes nothing: the message stays open.
        zk_uint8 again[16];
        std::memset(again, 0xEE, sizeof(again));
        EXPECT_EQ(Cypher::CwcComputeTag(&context, again, 16), c.result);
        EXPECT_EQ(std::memcmp(tag, again, 16), 0);
    }

    // A zeroed context counts as unkeyed, and the calls below then move it forward one state at a
    // time, trying the wrong calls in each.
    Cypher::CwcContext context{};
    zk_uint8 data[4] = {}, tag[17];
    EXPECT_EQ(Cypher::CwcStartMessage(&context, nonce), -1);  // not keyed
    ASSERT_EQ(Cypher::CwcSetKey(&context, key, 16), 0);
    EXPECT_EQ(Cypher::CwcAuthenticateHeader(&context, data, 4), -1);  // no message started
    EXPECT_EQ(Cypher::CwcEncrypt(&context, data, 4), -1);
    EXPECT_EQ(Cypher::CwcComputeTag(&context, tag, 16), -1);
    ASSERT_EQ(Cypher::CwcStartMessage(&context, nonce), 0);
    // A null buffer with a length is refused without spoiling the message: the next call on the
    // same context succeeds.
    EXPECT_EQ(Cypher::CwcEncrypt(&context, nullptr, 4), -1);
    ASSERT_EQ(Cypher::CwcEncrypt(&context, data, 4), 0);
    EXPECT_EQ(Cypher::CwcAuthenticateHeader(&context, data, 4), -1);  // header data comes first
    // Sixteen bytes is the longest tag, so 17 is refused, while a shorter one of 4 is allowed. The
    // array has 17 bytes so that the refused length still fits it.
    EXPECT_EQ(Cypher::CwcComputeTag(&context, tag, 17), -1);
    EXPECT_EQ(Cypher::CwcComputeTag(&context, tag, 4), 0);
}

TEST(CwcCore, TagsEqualComparesEveryByte) {
    zk_uint8 a[16] = {1, 2, 3}, b[16] = {1, 2, 3};
    EXPECT_TRUE(Cypher::CwcTagsEqual(a, b, 16));
    // Only the last byte differs, so a comparison that stopped early would miss it; over 15 bytes
    // the arrays are still equal.
    b[15] = 1;
    EXPECT_FALSE(Cypher::CwcTagsEqual(a, b, 16));
    EXPECT_TRUE(Cypher::CwcTagsEqual(a, b, 15));
}

}  // namespace CwcCoreTest
