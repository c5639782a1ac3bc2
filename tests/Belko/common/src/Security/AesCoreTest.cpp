/*
 * Checks the AES key setup and single-block encryption against fixed vectors and two independent
 * implementations. A caller first fills a schedule from a key with AesSetEncryptKey, then passes
 * that schedule to AesEncryptBlock for each block. Both answer 0 on success and 1 on refusal, so
 * the expectations compare against 0 rather than testing for true.
 */
#include "Belko/common/src/Security/AesCore.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"
#include "Fixtures/CryptoTestSupport.h"

namespace AesCoreTest {

using Belko::Security::AesEncryptBlock;
using Belko::Security::AesKeySchedule;
using Belko::Security::AesSetEncryptKey;

// Takes two digits at a time and stops at the terminator; p[1] is read only when p[0] is not zero,
// so an odd last digit is dropped without reading past the end. Text that is not hexadecimal makes
// std::stoi throw.
std::vector<zk_uint8> Hex(const char* text) {
    std::vector<zk_uint8> bytes;
    for (const char* p = text; p[0] != 0 && p[1] != 0; p += 2) bytes.push_back(static_cast<zk_uint8>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

// The info byte is sixteen times the number of rounds: 10 rounds give 160, 12 give 192 and 14 give
// 224. A length of 16 bytes and one of 128 bits therefore both end at 160, while a refused length
// leaves the byte at 0.
TEST(AesCore, KeyLengthsInBytesOrBitsSetTheRoundCountByte) {
    const zk_uint8 key[32] = {};
    const struct {
        zk_uint32 length;
        int result;
        zk_uint8 info;
    } cases[] = {{16, 0, 160}, {24, 0, 192}, {32, 0, 224}, {128, 0, 160}, {192, 0, 192}, {256, 0, 224},
                 {20, 1, 0},   {64, 1, 0},   {0, 1, 0},    {15, 1, 0}};
    for (const auto& c : cases) {
        // Zeroed anew for each case, so that the 0 expected after a refusal cannot be hidden by
        // the byte an earlier key left.
        AesKeySchedule schedule{};
        EXPECT_EQ(AesSetEncryptKey(key, c.length, &schedule), c.result) << c.length;
        EXPECT_EQ(schedule.info[0], c.info) << c.length;
    }
    AesKeySchedule schedule{};
    zk_uint8 block[16] = {};
    EXPECT_EQ(AesEncryptBlock(block, block, &schedule), 1);  // never keyed
}

// The example vectors of the standard's appendix for the three key sizes.
TEST(AesCore, ReproducesTheStandardExampleVectors) {
    // One 32-byte key serves all three sizes: the shorter cases read only its first 16 or 24
    // bytes.
    const std::vector<zk_uint8> key = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::vector<zk_uint8> plain = Hex("00112233445566778899aabbccddeeff");
    const struct {
        zk_uint32 length;
        const char* cipher;
    } cases[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                 {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                 {32, "8ea2b7ca516745bfeafc49904b496089"}};
    for (const auto& c : cases) {
        AesKeySchedule schedule{};
        ASSERT_EQ(AesSetEncryptKey(key.data(), c.length, &schedule), 0);
        zk_uint8 out[16];
        EXPECT_EQ(AesEncryptBlock(plain.data(), out, &schedule), 0);
        EXPECT_EQ(std::vector<zk_uint8>(out, out + 16), Hex(c.cipher)) << c.length;
    }
}

// Random keys and blocks: the same bytes as the archive ciphers' block function and as OpenSSL's
// ECB, in place as well.
TEST(AesCore, AgreesWithTheSharedBlockFunctionAndOpenSsl) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    // The fixed seed gives the same keys and blocks on every run, so a failing trial can be
    // repeated.
    std::mt19937 random(106);
    for (zk_uint32 keyBytes : {16u, 24u, 32u}) {
        for (int trial = 0; trial < 20; ++trial) {
            zk_uint8 key[32], block[16];
            for (zk_uint8& b : key) b = static_cast<zk_uint8>(random());
            for (zk_uint8& b : block) b = static_cast<zk_uint8>(random());

            AesKeySchedule schedule{};
            ASSERT_EQ(AesSetEncryptKey(key, keyBytes, &schedule), 0);
            zk_uint8 ours[16];
            ASSERT_EQ(AesEncryptBlock(block, ours, &schedule), 0);
            zk_uint8 inPlace[16];
            std::copy(block, block + 16, inPlace);
            // Input and output are the same buffer here, which would go wrong if output bytes were
            // written before all the input had been read.
            ASSERT_EQ(AesEncryptBlock(inPlace, inPlace, &schedule), 0);
            EXPECT_EQ(std::vector<zk_uint8>(inPlace, inPlace + 16), std::vector<zk_uint8>(ours, ours + 16));

            ZKCR::ZKSerialCipherKey* shared = ZKCR::ZKSerialCipherKey::Create(key, keyBytes, GetSystemHeapAllocator());
            ZKCR::AES::ZKRijndaelAlgorithm rijndael;
            ZKCR::AES::ZKAesKeySchedule sharedSchedule{};
            zk_uint8 theirs[16];
            ASSERT_TRUE(rijndael.EncryptBlock(block, theirs, 16, &sharedSchedule, shared));
            ZKCR::DeleteObject(shared);
            EXPECT_EQ(std::vector<zk_uint8>(theirs, theirs + 16), std::vector<zk_uint8>(ours, ours + 16));

            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            // ECB over a single block is the bare block function and takes no IV, hence the null
            // pointer at initialisation.
            const EVP_CIPHER* ecb = keyBytes == 16 ? EVP_aes_128_ecb() : keyBytes == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
            ASSERT_EQ(EVP_EncryptInit_ex(ctx, ecb, nullptr, key, nullptr), 1);
            EVP_CIPHER_CTX_set_padding(ctx, 0);
            zk_uint8 oracle[16];
            int n = 0;
            // With padding off, one whole block comes straight out of the update call and no final
            // call is needed.
            ASSERT_EQ(EVP_EncryptUpdate(ctx, oracle, &n, block, 16), 1);
            EVP_CIPHER_CTX_free(ctx);
            EXPECT_EQ(std::vector<zk_uint8>(oracle, oracle + 16), std::vector<zk_uint8>(ours, ours + 16));
        }
    }
}

}  // namespace AesCoreTest
