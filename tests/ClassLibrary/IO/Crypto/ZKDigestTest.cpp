/*
 * Checks MD5 and the SHA-2 digests against fixed vectors, against OpenSSL over generated messages,
 * and against themselves when a message arrives in pieces. Digest, SplitDigest and OpenSslDigest
 * pick the algorithm by a variant name and return lowercase hex, so that results compare as plain
 * strings. The context functions run in the order init, update, final, while the objects can be
 * asked for a digest midway and go on. PaddedByHand goes below that, straight to the transform, to
 * check length fields of messages too long to hash in a test.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/Crypto/ZKSHA256.h"
#include "Fixtures/CryptoTestSupport.h"

namespace ZKDigestTest {

// Writes two digits per byte, high half first, so 0xd4 becomes "d4" and a leading zero is kept.
// The size must be the digest's own, as callers pass buffers that are longer than that.
std::string Hex(const zk_uint8* bytes, size_t size) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

// One digest function of every variant, by name, over a whole message.
std::string Digest(const std::string& variant, const void* data, zk_uint32 size) {
    // Large enough for the longest digest, the 64 bytes of SHA-512; the shorter variants fill only
    // the front, and Hex is told how much to read.
    zk_uint8 out[64];
    if (variant == "md5") {
        ZKCR::ZKMD5::Compute(out, data, static_cast<zk_int32>(size));
        return Hex(out, 16);
    }
    if (variant == "sha224") {
        ZKCR::SHA224(data, size, out);
        return Hex(out, 28);
    }
    if (variant == "sha256") {
        ZKCR::SHA256(data, size, out);
        return Hex(out, 32);
    }
    if (variant == "sha384") {
        ZKCR::SHA384(data, size, out);
        return Hex(out, 48);
    }
    // A name that matched nothing above ends up here, so a new variant needs its own branch before
    // this one. SplitDigest and OpenSslDigest fall back to SHA-512 in the same way and must be
    // extended together with this function.
    ZKCR::SHA512(data, size, out);
    return Hex(out, 64);
}

// A message fed through a variant's context functions in two pieces split at cut.
template <class Context, class Length>
std::string TwoPieces(void (*init)(Context*), void (*update)(Context*, const void*, Length),
                      void (*final)(Context*, zk_uint8*), size_t digestSize, const zk_uint8* data, zk_uint32 size,
                      zk_uint32 cut) {
    // Context and Length are deduced from the function pointers, which lets one body serve update
    // functions with different length types. The cut must lie within 0 to size: at either end one
    // piece is empty, and beyond size the subtraction below would wrap around.
    Context context;
    init(&context);
    update(&context, data, static_cast<Length>(cut));
    update(&context, data + cut, static_cast<Length>(size - cut));
    zk_uint8 out[64];
    final(&context, out);
    return Hex(out, digestSize);
}

std::string SplitDigest(const std::string& variant, const zk_uint8* data, zk_uint32 size, zk_uint32 cut) {
    if (variant == "md5") return TwoPieces(ZKCR::MD5Init, ZKCR::MD5Update, ZKCR::MD5Final, 16, data, size, cut);
    if (variant == "sha224")
        return TwoPieces(ZKCR::SHA224Init, ZKCR::SHA224Update, ZKCR::SHA224Final, 28, data, size, cut);
    if (variant == "sha256")
        return TwoPieces(ZKCR::SHA256Init, ZKCR::SHA256Update, ZKCR::SHA256Final, 32, data, size, cut);
    if (variant == "sha384")
        return TwoPieces(ZKCR::SHA384Init, ZKCR::SHA384Update, ZKCR::SHA384Final, 48, data, size, cut);
    return TwoPieces(ZKCR::SHA512Init, ZKCR::SHA512Update, ZKCR::SHA512Final, 64, data, size, cut);
}

std::string OpenSslDigest(const std::string& variant, const void* data, size_t size) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    const EVP_MD* md = variant == "md5"      ? EVP_md5()
                       : variant == "sha224" ? EVP_sha224()
                       : variant == "sha256" ? EVP_sha256()
                       : variant == "sha384" ? EVP_sha384()
                                             : EVP_sha512();
    // The length comes back from OpenSSL, so no digest size is repeated here. The check is an
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    unsigned char out[64];
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data, size, out, &length, md, nullptr), 1);
    return Hex(out, length);
}

// Byte i is 7i + 3 modulo 256: 3, 10, 17 and so on, with byte 37 wrapping to 6. As 7 is odd, 256
// values pass before the pattern repeats, so neighbouring blocks differ and a block skipped or
// taken twice changes the input.
std::vector<zk_uint8> Message(size_t size) {
    std::vector<zk_uint8> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<zk_uint8>(i * 7 + 3);
    return bytes;
}

TEST(DigestTest, PublishedVectorsOfBothStandards) {
    // These 80 digits exceed one 64-byte MD5 block: 64 are compressed and the other 16 share the
    // second block with the padding.
    const std::string million = std::string("12345678901234567890123456789012345678901234567890123456789012345678901234567890");
    // At 56 bytes the text fits one 64-byte block but its padding does not: 56 + 1 + 8 = 65, which
    // forces a second block.
    const std::string twoBlock256 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // The same situation for 128-byte blocks: 112 bytes of text, the 0x80 byte and a 16-byte
    // length make 129.
    const std::string twoBlock512 =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
    struct Case {
        const char* variant;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"md5", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"md5", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"md5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"md5", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"md5", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"md5", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"md5", million, "57edf4a22be3c955ac49da2e2107b67a"},
        {"sha224", "", "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
        {"sha224", "abc", "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
        {"sha224", twoBlock256, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
        {"sha256", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256", twoBlock256, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"sha384", "",
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {"sha384", "abc",
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {"sha384", twoBlock512,
         "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
        {"sha512", "",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"sha512", "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"sha512", twoBlock512,
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.variant, c.message.data(), static_cast<zk_uint32>(c.message.size())), c.digest)
            << c.variant << " of \"" << c.message << "\"";
}

TEST(DigestTest, LengthsAroundThePaddingLimitsMatchOpenSsl) {
    struct Case {
        const char* variant;
        std::vector<zk_uint32> sizes;
    };
    // Padding adds one byte of 0x80 and a length of 8 bytes, or 16 for SHA-384 and SHA-512. So 55
    // + 9 = 64 just fills a block and 56 spills over, as 119 and 120 do one block later; with
    // 128-byte blocks the pairs are 111 and 112, then 239 and 240. The other sizes lie on or next
    // to a block boundary.
    const Case cases[] = {
        {"md5", {55, 56, 63, 64, 65, 119, 120, 128}},
        {"sha256", {55, 56, 63, 64, 65, 119, 120, 128}},
        {"sha224", {55, 56, 64}},
        {"sha512", {111, 112, 127, 128, 129, 239, 240}},
        {"sha384", {111, 112, 128}},
    };
    for (const Case& c : cases) {
        for (zk_uint32 size : c.sizes) {
            const std::vector<zk_uint8> message = Message(size);
            EXPECT_EQ(Digest(c.variant, message.data(), size), OpenSslDigest(c.variant, message.data(), size))
                << c.variant << " of " << size << " bytes";
        }
    }
}

// SHA-256 runs on the processor's SHA extensions where it has them; the portable rounds must give
// the same digests.
TEST(DigestTest, BothSha256TransformsMatchOpenSsl) {
    for (bool extensions : {false, true}) {
        const bool used = ZKCR::EnableSHA256Extensions(extensions);
        // When the extensions are asked for but not granted, a second pass would only repeat the
        // portable rounds.
        if (extensions && !used) continue;
        // Takes each size from 0 to 140, which crosses two block boundaries, then 177, 214, 251
        // and 288. Size 0 passes the data pointer of an empty vector, which may be null.
        for (zk_uint32 size = 0; size <= 300; size += (size < 140 ? 1 : 37)) {
            const std::vector<zk_uint8> message = Message(size);
            ASSERT_EQ(Digest("sha256", message.data(), size), OpenSslDigest("sha256", message.data(), size))
                << size << (used ? " with" : " without") << " the extensions";
            ASSERT_EQ(Digest("sha224", message.data(), size), OpenSslDigest("sha224", message.data(), size))
                << size << (used ? " with" : " without") << " the extensions";
        }
    }
    ZKCR::EnableSHA256Extensions(true);
}

TEST(DigestTest, SplitUpdatesGiveTheDigestOfOne) {
    const std::vector<zk_uint8> message = Message(300);
    for (const char* variant : {"md5", "sha224", "sha256", "sha384", "sha512"}) {
        const std::string whole = Digest(variant, message.data(), 300);
        // Both ends are included, so an empty first piece and an empty second piece are tried too.
        // The cuts in between leave a partly filled block at every possible level, for 64-byte and
        // 128-byte blocks alike.
        for (zk_uint32 cut = 0; cut <= 300; ++cut)
            ASSERT_EQ(SplitDigest(variant, message.data(), 300, cut), whole) << variant << " cut at " << cut;
    }
    // Byte by byte through the objects.
    ZKCR::ZKMD5 md5;
    ZKCR::ZKSHA256 sha;
    for (zk_uint8 byte : message) {
        md5.Update(&byte, 1);
        sha.Update(&byte, 1);
    }
    zk_uint8 out[32];
    // GetDigest returns a pointer to the digest, which Hex turns into a string before the next
    // call reuses the buffer.
    EXPECT_EQ(Hex(md5.GetDigest(out), 16), Digest("md5", message.data(), 300));
    EXPECT_EQ(Hex(sha.GetDigest(out), 32), Digest("sha256", message.data(), 300));
}

// GetDigest finishes a copy: asked twice with an update between, it gives the prefix's digest,
// then the longer message's; copies run on independently.
TEST(DigestTest, ObjectsKeepAccumulatingAfterGetDigest) {
    const std::vector<zk_uint8> message = Message(150);
    ZKCR::ZKMD5 md5;
    ZKCR::ZKSHA256 sha;
    // 70 bytes are one whole 64-byte block and 6 left over, so both the compressed state and the
    // pending bytes have to survive GetDigest and copying.
    md5.Update(message.data(), 70);
    sha.Update(message.data(), 70);
    zk_uint8 out[32];
    EXPECT_EQ(Hex(md5.GetDigest(out), 16), Digest("md5", message.data(), 70));
    EXPECT_EQ(Hex(sha.GetDigest(out), 32), Digest("sha256", message.data(), 70));
    // Copied after a GetDigest and before the next update: the copies must still answer for 70
    // bytes once the originals have reached 150. Being const, they also show that GetDigest leaves
    // its object unchanged.
    const ZKCR::ZKMD5 md5Copy(md5);
    const ZKCR::ZKSHA256 shaCopy(sha);
    md5.Update(message.data() + 70, 80);
    sha.Update(message.data() + 70, 80);
    EXPECT_EQ(Hex(md5.GetDigest(out), 16), Digest("md5", message.data(), 150));
    EXPECT_EQ(Hex(sha.GetDigest(out), 32), Digest("sha256", message.data(), 150));
    EXPECT_EQ(Hex(md5Copy.GetDigest(out), 16), Digest("md5", message.data(), 70));
    EXPECT_EQ(Hex(shaCopy.GetDigest(out), 32), Digest("sha256", message.data(), 70));
    EXPECT_EQ(md5.GetDigest(static_cast<zk_uint8*>(nullptr)), nullptr);
    EXPECT_EQ(sha.GetDigest(static_cast<zk_uint8*>(nullptr)), nullptr);
    // Drops the 150 bytes taken so far, which leaves the digest of an empty message.
    sha.Reset();
    EXPECT_EQ(Hex(sha.GetDigest(out), 32), Digest("sha256", "", 0));
}

TEST(DigestTest, UpdateByteAddsTheLowByteAndNegativeLengthsDoNothing) {
    ZKCR::ZKMD5 md5;
    ZKCR::ZKSHA256 sha;
    // 0x141 has the low byte 0x41, the letter A; the bit above it must not reach the digest.
    md5.UpdateByte(0x141);
    sha.UpdateByte(0x141);
    zk_uint8 out[32];
    EXPECT_EQ(Hex(md5.GetDigest(out), 16), Digest("md5", "A", 1));
    EXPECT_EQ(Hex(sha.GetDigest(out), 32), Digest("sha256", "A", 1));

    ZKCR::MD5Context context;
    ZKCR::MD5Init(&context);
    ZKCR::MD5Update(&context, "abc", 3);
    // A bytewise snapshot: the memcmp below notices a change in any field, even one that would not
    // alter the final digest.
    const ZKCR::MD5Context before = context;
    ZKCR::MD5Update(&context, "xyz", -5);
    ZKCR::MD5Update(&context, "xyz", 0);
    EXPECT_EQ(std::memcmp(&before, &context, sizeof context), 0);
    ZKCR::MD5Final(&context, out);
    EXPECT_EQ(Hex(out, 16), Digest("md5", "abc", 3));
}

// The digest of a context that has compressed `total` bytes and holds none, made by hand: one
// block of 0x80, zeros and the length field (lengthHigh, lengthLow big-endian in its last 16
// bytes, or its last 8 for 64-byte blocks), put through the transform from the initial state.
template <class Context, size_t kBlock>
std::string PaddedByHand(void (*init)(Context*), void (*transform)(Context*, const zk_uint8*, zk_uint32),
                         zk_uint64 lengthHigh, zk_uint64 lengthLow) {
    Context context;
    init(&context);
    // The initializer sets the first byte and zeroes the rest, which is the padding of an empty
    // remainder.
    zk_uint8 block[kBlock] = {0x80};
    for (int i = 0; i < 8; ++i) {
        // Fills the field backwards from the block's last byte, low byte first. For a length of
        // 2^32 in a 64-byte block, only i = 4 writes a nonzero byte, a 1 at index 59.
        block[kBlock - 1 - i] = static_cast<zk_uint8>(lengthLow >> (8 * i));
        // The upper half lies just before the lower one, at bytes 112 to 119. A 64-byte block has
        // no room for it, so lengthHigh is ignored there.
        if (kBlock == 128) block[kBlock - 9 - i] = static_cast<zk_uint8>(lengthHigh >> (8 * i));
    }
    transform(&context, block, 1);
    // The word size follows from the state, so eight words give 32 or 64 bytes. They are written
    // high byte first, whatever the machine's own byte order.
    constexpr size_t kWord = sizeof context.state[0];
    zk_uint8 out[8 * kWord];
    for (size_t i = 0; i < 8; ++i)
        for (size_t b = 0; b < kWord; ++b) out[kWord * i + b] = static_cast<zk_uint8>(context.state[i] >> (8 * (kWord - 1 - b)));
    return Hex(out, sizeof out);
}

// From 512 MiB on, the bit count no longer fits 32 bits: the length field must hold all of it.
TEST(DigestTest, TheLengthFieldKeepsTheFullBitCount) {
    ZKCR::SHA256Context sha256;
    ZKCR::SHA256Init(&sha256);
    // Set directly, to spare hashing 512 MiB. The value is a multiple of 64, so no bytes are
    // pending, and a bit count cut to 32 bits would come out as 0.
    sha256.total = zk_uint64(1) << 29;  // 2^32 bits
    zk_uint8 got[64];
    ZKCR::SHA256Final(&sha256, got);
    // The outer parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_EQ(Hex(got, 32), (PaddedByHand<ZKCR::SHA256Context, 64>(ZKCR::SHA256Init, ZKCR::SHA256Transform, 0,
                                                                    zk_uint64(1) << 32)));

    ZKCR::SHA512Context sha512;
    ZKCR::SHA512Init(&sha512);
    sha512.total = zk_uint64(1) << 61;  // 2^64 bits: the count reaches the field's upper half
    ZKCR::SHA512Final(&sha512, got);
    EXPECT_EQ(Hex(got, 64), (PaddedByHand<ZKCR::SHA512Context, 128>(ZKCR::SHA512Init, ZKCR::SHA512Transform, 1, 0)));
}

}  // namespace ZKDigestTest
