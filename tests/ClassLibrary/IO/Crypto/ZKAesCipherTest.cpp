/*
 * Tests AES from the inside out: the block cipher and its engines, the context that adds mode,
 * padding and IV, and the provider with the encrypters and streams it makes. Expected bytes come
 * from published vectors and from OpenSSL through EvpCrypt, because a round trip alone would miss
 * an error made alike in both directions. Buffer output is the 16-byte IV in clear followed by
 * whole blocks, and several tests read the IV from there so that OpenSSL can repeat the work. Keys
 * and plaintexts come from fixed seeds, so failures repeat. A context works on a key that the test
 * owns, so the key is declared first and destroyed last.
 */
#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AesTestSupport.h"
#include "ClassLibrary/IO/Crypto/AESEncrypter.h"
#include "ClassLibrary/IO/Crypto/AESEncryptionStream.h"
#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKFeedbackMode.h"
#include "ClassLibrary/IO/Crypto/ZKPaddingMode.h"
#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"

namespace ZKAesCipherTest {

using namespace AesTestSupport;
using ZKCR::ZKCipherParameter;
using ZKCR::AES::ZKAesCipher;

// Reads two digits at a time, so "0a1b" gives 10 and 27. An odd last digit is dropped without
// notice, and std::stoi throws on a pair that does not begin with a number.
Bytes Hex(const char* text) {
    Bytes bytes;
    for (size_t i = 0; text[i] != '\0' && text[i + 1] != '\0'; i += 2)
        bytes.push_back(static_cast<zk_uint8>(std::stoi(std::string(text + i, 2), nullptr, 16)));
    return bytes;
}

Owned<ZKCR::ZKSerialCipherKey> Key(const Bytes& bytes) {
    return Owned<ZKCR::ZKSerialCipherKey>(ZKCR::ZKSerialCipherKey::Create(
        bytes.data(), static_cast<zk_uint32>(bytes.size()), GetSystemHeapAllocator()));
}

// Borrows the key and owns only the context. The result can be null, so check it before use when
// the record itself is under test.
Owned<ZKAesCipher> Context(const ZKCipherParameter& record, const ZKCR::ZKCipherKey* key) {
    return Owned<ZKAesCipher>(ZKAesCipher::Create(&record, key, GetSystemHeapAllocator()));
}

Bytes EncryptBuffer(ZKAesCipher& context, const Bytes& plain) {
    // IV, then the input rounded up to blocks, then 16 bytes of slack that are cut off below. For
    // 17 bytes: 16 + 32 + 16 = 64, returned as 48.
    Bytes out(16 + (plain.size() + 15) / 16 * 16 + 16, 0xEE);
    EXPECT_EQ(context.EncryptBuffer(plain.data(), out.data(), static_cast<zk_uint32>(plain.size())), 0);
    out.resize(out.size() - 16);
    return out;
}

TEST(ZKAESCipherSPI, ParameterTexts) {
    struct Case {
        const char* text;
        bool known;
        zk_uint16 mode, padding, ivGenerator;
    };
    // Tokens are split at slashes and empty ones are skipped, so "//AES//ECB" still finds mode 2.
    // The first must be exactly AES; after it come mode, padding and IV generator, and further
    // tokens are ignored. An unknown or absent token takes the default 1, as XYZ does. Spelling
    // counts: "NulPadding" selects code 0 but "NullPadding" falls back to 1, and "Test" gives 0
    // while "test" gives 1.
    const Case cases[] = {
        {"AES", true, 1, 1, 1},
        {"AES/CBC/PKCS5/MWC", true, 1, 1, 1},
        {"AES/CBC/PKCS5Padding/MWC", true, 1, 1, 1},
        {"//AES//ECB", true, 2, 1, 1},
        {"AES/XYZ/Null/Test", true, 1, 0, 0},
        {"AES/Null/NulPadding/Null", true, 0, 0, 0},
        {"AES/CFB", true, 3, 1, 1},
        {"AES/OFB/PKCS5/MWC/more/tokens", true, 4, 1, 1},
        {"AES/CTR/NullPadding/test", true, 5, 1, 1},  // near misses take the defaults
        {"AES/", true, 1, 1, 1},
        {"aes", false, 0, 0, 0},
        {"AES128", false, 0, 0, 0},
        {" AES", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"Null", false, 0, 0, 0},
    };
    ZKCR::ZKAESCipherSPI provider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Owned<ZKCipherParameter> record(provider.CreateParameter(c.text, GetSystemHeapAllocator()));
        // Fatal on purpose, since a null record would be dereferenced below.
        ASSERT_EQ(record != nullptr, c.known);
        if (!c.known) continue;
        const ZKCipherParameter expected = Record(c.mode, c.padding, c.ivGenerator);
        EXPECT_EQ(0, std::memcmp(record->bytes, expected.bytes, 32));
    }
    EXPECT_EQ(provider.CreateParameter(nullptr, GetSystemHeapAllocator()), nullptr);
    EXPECT_EQ(provider.CreateParameter("AES", nullptr), nullptr);
    EXPECT_EQ(0, std::memcmp(ZKCR::GetAESCipherParameter().bytes, Record(1, 1, 1).bytes, 32));
}

TEST(ZKAESCipherSPI, RefusesRecordsOutOfRange) {
    ZKCR::ZKAESCipherSPI provider;
    auto key = Key(Bytes(16, 1));
    ZKCipherParameter noMagic = Record(1);
    noMagic.bytes[3] = 'X';
    // The first three records each push one field past its range: mode beyond 5, padding beyond 1,
    // IV generator beyond 1. The last two have a foreign algorithm and a damaged magic.
    const ZKCipherParameter bad[] = {Record(6), Record(1, 2), Record(1, 1, 2), ZKCR::GetNullCipherParameter(),
                                     noMagic};
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    for (const ZKCipherParameter& record : bad) {
        EXPECT_EQ(provider.CreateEncryptionStream(&record, key.get(), heap), nullptr);
        EXPECT_EQ(provider.CreateEncrypter(&record, key.get(), heap), nullptr);
        EXPECT_EQ(provider.CreateDecryptionStream(&record, key.get(), heap), nullptr);
        EXPECT_EQ(provider.CreateSeekableDecryptionStream(&record, key.get(), heap), nullptr);
        EXPECT_EQ(provider.CreateDecrypter(&record, key.get(), heap), nullptr);
    }
    // Sits at the edge of the ranges, with the highest mode and the lowest padding and generator
    // codes. The final call succeeds with it, which ties the two refusals before it to the missing
    // key and the missing heap.
    const ZKCipherParameter good = Record(5, 0, 0);
    EXPECT_EQ(provider.CreateDecrypter(&good, nullptr, heap), nullptr);
    // Stricter than the null cipher's provider, which accepts a null heap.
    EXPECT_EQ(provider.CreateDecrypter(&good, key.get(), nullptr), nullptr);
    Owned<ZKCR::ZKDecrypter> made(provider.CreateDecrypter(&good, key.get(), heap));
    EXPECT_NE(dynamic_cast<ZKCR::AES::AESDecrypter*>(made.get()), nullptr);
}

TEST(ZKAESCipherSPI, RegisteredAfterTheNullCipherItAnswersAES) {
    ZKCR::CipherProviderRegistry registry;
    auto key = Key(Bytes(16, 1));
    EXPECT_EQ(registry.CreateEncrypter("AES", key.get(), GetSystemHeapAllocator()), nullptr);
    ASSERT_TRUE(registry.AddCipher(ZKCR::GetAESCipherSPI()));
    Owned<ZKCR::ZKEncrypter> byName(registry.CreateEncrypter("AES", key.get(), GetSystemHeapAllocator()));
    // The AES provider refuses a null heap itself, so a result here shows that the registry put in
    // the system heap first.
    Owned<ZKCR::ZKEncrypter> byRecord(
        registry.CreateEncrypter(&ZKCR::GetAESCipherParameter(), key.get(), nullptr));
    EXPECT_NE(dynamic_cast<ZKCR::AES::AESEncrypter*>(byName.get()), nullptr);
    EXPECT_NE(dynamic_cast<ZKCR::AES::AESEncrypter*>(byRecord.get()), nullptr);
}

TEST(ZKRijndaelAlgorithm, MatchesTheStandardVectorsAndOpenSSL) {
    // The example vectors of the AES standard's appendix C: one plaintext under three keys.
    const Bytes plain = Hex("00112233445566778899aabbccddeeff");
    const Bytes key256 = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    struct Case {
        size_t keyBytes;
        const char* cipher;
    };
    const Case cases[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                          {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                          {32, "8ea2b7ca516745bfeafc49904b496089"}};
    ZKCR::AES::ZKRijndaelAlgorithm aes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyBytes);
        // The shorter keys are the first 16 or 24 bytes of the longest one, as in the standard's
        // examples.
        const Bytes keyBytes(key256.begin(), key256.begin() + static_cast<long>(c.keyBytes));
        // Sizes in bits name the same variants.
        MutableKey byBytes(keyBytes), byBits(key256);
        // GetSize now returns 128, 192 or 256. The vector really has that many bytes, the added
        // ones zero, so reading by the reported size stays in bounds; equal output shows that only
        // the leading 16, 24 or 32 bytes form the key.
        byBits.bytes.resize(c.keyBytes * 8);
        for (MutableKey* key : {&byBytes, &byBits}) {
            // A schedule for each direction, cleared by the braces, so nothing is carried over
            // from the key before.
            ZKCR::AES::ZKAesKeySchedule encryption{}, decryption{};
            zk_uint8 block[16], back[16];
            ASSERT_TRUE(aes.EncryptBlock(plain.data(), block, 16, &encryption, key));
            EXPECT_EQ(Bytes(block, block + 16), Hex(c.cipher));
            ASSERT_TRUE(aes.DecryptBlock(block, back, 16, &decryption, key));
            EXPECT_EQ(Bytes(back, back + 16), plain);
        }
        // Random blocks against OpenSSL, enciphered in place.
        const Bytes blocks = RandomBytes(16 * 64, static_cast<unsigned>(c.keyBytes));
        const Bytes randomKey = RandomBytes(c.keyBytes, 99);
        MutableKey key(randomKey);
        ZKCR::AES::ZKAesKeySchedule schedule{};
        // Source and target are the same block in the loop, so the cipher must have read its input
        // before it stores output.
        Bytes mine = blocks;
        for (size_t i = 0; i < mine.size(); i += 16)
            ASSERT_TRUE(aes.EncryptBlock(mine.data() + i, mine.data() + i, 16, &schedule, &key));
        // ECB treats blocks independently, so one OpenSSL call over 1024 bytes equals 64
        // single-block calls, and no IV is needed.
        EXPECT_EQ(mine, EvpCrypt(2, randomKey, nullptr, blocks, true));
    }
}

TEST(ZKRijndaelAlgorithm, FailsForOtherKeySizesAndUsesTheKeysCurrentBytes) {
    ZKCR::AES::ZKRijndaelAlgorithm aes;
    ZKCR::AES::ZKAesKeySchedule schedule{};
    zk_uint8 block[16] = {};
    // None of these is a length in bytes (16, 24, 32) or in bits (128, 192, 256). 15, 17, 31 and
    // 33 lie right beside valid ones.
    for (size_t size : {0, 8, 15, 17, 20, 31, 33, 64}) {
        // Built with at least one byte and then resized, so for size 0 the vector still has
        // storage and the refusal is due to the size, not to a null pointer.
        MutableKey key(Bytes(size == 0 ? 1 : size, 7));
        key.bytes.resize(size);
        EXPECT_FALSE(aes.EncryptBlock(block, block, 16, &schedule, &key)) << size;
        EXPECT_FALSE(aes.DecryptBlock(block, block, 16, &schedule, &key)) << size;
    }
    MutableKey key(Bytes(16, 1));
    // The key is good from here on, so each failure belongs to the one bad argument: no bytes, no
    // input, no schedule.
    EXPECT_FALSE(aes.EncryptBlock(block, block, 0, &schedule, &key));
    EXPECT_FALSE(aes.EncryptBlock(nullptr, block, 16, &schedule, &key));
    EXPECT_FALSE(aes.EncryptBlock(block, block, 16, nullptr, &key));

    // A key changed between blocks takes effect at the next block.
    const Bytes zero(16, 0);
    zk_uint8 out[16];
    ASSERT_TRUE(aes.EncryptBlock(zero.data(), out, 16, &schedule, &key));
    EXPECT_EQ(Bytes(out, out + 16), EvpCrypt(2, key.bytes, nullptr, zero, true));
    // One bit changes while address and length stay the same, and the same schedule object is
    // passed again. A schedule reused on the strength of pointer or size would give the old output
    // here.
    key.bytes[15] ^= 0x80;
    ASSERT_TRUE(aes.EncryptBlock(zero.data(), out, 16, &schedule, &key));
    EXPECT_EQ(Bytes(out, out + 16), EvpCrypt(2, key.bytes, nullptr, zero, true));
    // Replaces length and contents together: going from 16 to 32 bytes raises AES from 10 to 14
    // rounds, so the round count must be renewed along with the round keys.
    key.bytes = Bytes(32, 3);
    ASSERT_TRUE(aes.EncryptBlock(zero.data(), out, 16, &schedule, &key));
    EXPECT_EQ(Bytes(out, out + 16), EvpCrypt(2, key.bytes, nullptr, zero, true));
}

// The table engine against the standard's vectors, and the processor's instructions (where this
// processor has them) against both: every run form, random keys of the three sizes, random
// lengths (eight-block groups and the blocks after them), in place and apart.
TEST(ZKRijndaelAlgorithm, BothEnginesMeetTheStandardVectorsAndGiveTheSameBytes) {
    using ZKCR::AES::ZKAesEngine;
    std::vector<ZKAesEngine> engines = {ZKAesEngine::kTables};
    // The instruction engine is tested only where GetAesEngine selects it; elsewhere the list has
    // one entry and the comparisons below cover the tables alone.
    if (ZKCR::AES::GetAesEngine() == ZKAesEngine::kInstructions) engines.push_back(ZKAesEngine::kInstructions);
    const Bytes plain = Hex("00112233445566778899aabbccddeeff");
    const Bytes key256 = Hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const std::pair<size_t, const char*> vectors[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                                                      {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                                                      {32, "8ea2b7ca516745bfeafc49904b496089"}};
    for (const auto& [keyBytes, cipher] : vectors) {
        MutableKey key(Bytes(key256.begin(), key256.begin() + static_cast<long>(keyBytes)));
        ZKCR::AES::ZKAesKeySchedule forward{}, inverse{};
        // The flag picks the direction: false prepares for enciphering, true for deciphering. Both
        // engines are then run from the same two schedules, so their layout has to suit both.
        ASSERT_TRUE(ZKCR::AES::ZKRijndaelAlgorithm::PrepareSchedule(&forward, &key, false));
        ASSERT_TRUE(ZKCR::AES::ZKRijndaelAlgorithm::PrepareSchedule(&inverse, &key, true));
        for (ZKAesEngine engine : engines) {
            SCOPED_TRACE(testing::Message() << "key " << keyBytes << " engine " << static_cast<int>(engine));
            Bytes block(16), back(16);
            // The last argument counts blocks, not bytes, unlike the 16 passed to EncryptBlock.
            ZKCR::AES::EncryptBlocks(engine, forward, plain.data(), block.data(), 1);
            EXPECT_EQ(block, Hex(cipher));
            ZKCR::AES::DecryptBlocks(engine, inverse, block.data(), back.data(), 1);
            EXPECT_EQ(back, plain);
        }
    }
    std::mt19937 random(2024);
    for (int trial = 0; trial < 60; ++trial) {
        const size_t keyBytes = 16 + 8 * (random() % 3);
        // From 0 to 40 blocks. Zero checks that an empty run does nothing, and 19, for example,
        // gives two groups of eight and three single blocks.
        const size_t blocks = random() % 41;
        SCOPED_TRACE(testing::Message() << "trial " << trial << " key " << keyBytes << " blocks " << blocks);
        MutableKey key(RandomBytes(keyBytes, static_cast<unsigned>(random())));
        ZKCR::AES::ZKAesKeySchedule forward{}, inverse{};
        ASSERT_TRUE(ZKCR::AES::ZKRijndaelAlgorithm::PrepareSchedule(&forward, &key, false));
        ASSERT_TRUE(ZKCR::AES::ZKRijndaelAlgorithm::PrepareSchedule(&inverse, &key, true));
        const Bytes input = RandomBytes(16 * blocks, static_cast<unsigned>(random()));
        const Bytes iv = RandomBytes(16, static_cast<unsigned>(random()));
        // Each run form by each engine, apart and in place: output bytes then the register.
        auto run = [&](ZKAesEngine engine, int form, bool inPlace) {
            Bytes out(input.size()), chain = iv;
            Bytes in = input;
            zk_uint8* to = inPlace ? in.data() : out.data();
            if (form == 0) ZKCR::AES::EncryptBlocks(engine, forward, in.data(), to, blocks);
            if (form == 1) ZKCR::AES::DecryptBlocks(engine, inverse, in.data(), to, blocks);
            if (form == 2) ZKCR::AES::EncryptChained(engine, forward, chain.data(), in.data(), to, blocks);
            if (form == 3) ZKCR::AES::DecryptChained(engine, inverse, chain.data(), in.data(), to, blocks);
            Bytes result(to, to + input.size());
            // Appending the register makes the comparison cover it too; an engine that gave
            // correct blocks but left a wrong register would break the next chained call.
            result.insert(result.end(), chain.begin(), chain.end());
            return result;
        };
        for (int form = 0; form < 4; ++form) {
            // The reference is the table engine working apart, already checked against the
            // published vectors above.
            const Bytes expected = run(ZKAesEngine::kTables, form, false);
            for (ZKAesEngine engine : engines) {
                for (bool inPlace : {false, true}) {
                    EXPECT_EQ(run(engine, form, inPlace), expected)
                        << "form " << form << " engine " << static_cast<int>(engine) << " in place " << inPlace;
                }
            }
        }
        // The chained forms undo each other.
        Bytes cipher(input.size()), back(input.size()), chain = iv;
        ZKCR::AES::EncryptChained(engines.back(), forward, chain.data(), input.data(), cipher.data(), blocks);
        // EncryptChained works on the register it is given, so deciphering has to start again from
        // the IV.
        chain = iv;
        ZKCR::AES::DecryptChained(engines.back(), inverse, chain.data(), cipher.data(), back.data(), blocks);
        EXPECT_EQ(back, input);
    }
}

TEST(ZKAesCipher, OneShotLayoutAndPadding) {
    auto key = Key(Hex("000102030405060708090a0b0c0d0e0f"));
    // IV generator 0 yields an all-zero IV, which makes the output repeatable and simple to
    // predict.
    auto context = Context(Record(1, 1, 0), key.get());
    ASSERT_NE(context, nullptr);
    // A zero IV, in clear, then CBC: the first block is plain AES of the input.
    const Bytes zero(16, 0);
    const Bytes out = EncryptBuffer(*context, zero);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), zero);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()),
              EvpCrypt(2, Hex("000102030405060708090a0b0c0d0e0f"), nullptr, zero, true));

    // Exactly 16 + 16 * blocks bytes are written (the buffers are sized so, for the sanitizers).
    for (auto [length, written] : {std::pair{1u, 32u}, {16u, 32u}, {17u, 48u}, {32u, 48u}}) {
        const Bytes plain = RandomBytes(length, length);
        Bytes buffer(written);
        ASSERT_EQ(context->EncryptBuffer(plain.data(), buffer.data(), length), 0);
        // Exactly as long as the plaintext, so for length 17 the deciphering may not spill the
        // other 15 bytes of its last block.
        Bytes back(length);
        ASSERT_EQ(context->DecryptBuffer(buffer.data(), back.data(), length), 0);
        EXPECT_EQ(back, plain) << length;
    }
    // PKCS5 fills the rest of the 1-byte input's block with fifteen bytes of 15.
    const Bytes one = {0x42};
    const Bytes cipher = EncryptBuffer(*context, one);
    zk_uint8 whole[16];
    // Asks for the whole block instead of 1 byte, so the padding is handed out along with the
    // plaintext.
    ASSERT_EQ(context->DecryptBuffer(cipher.data(), whole, 16), 0);
    EXPECT_EQ(whole[0], 0x42);
    EXPECT_EQ(Bytes(whole + 1, whole + 16), Bytes(15, 0x0F));
    // The null padding fills zeros.
    auto nullPadded = Context(Record(2, 0, 0), key.get());
    const Bytes zeroPadded = EncryptBuffer(*nullPadded, one);
    ASSERT_EQ(nullPadded->DecryptBuffer(zeroPadded.data(), whole, 16), 0);
    EXPECT_EQ(Bytes(whole + 1, whole + 16), Bytes(15, 0));

    // Null pointers and a zero length are argument errors; an empty message is not enciphered to a
    // bare IV.
    EXPECT_EQ(context->EncryptBuffer(nullptr, whole, 1), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(context->EncryptBuffer(one.data(), whole, 0), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(context->DecryptBuffer(cipher.data(), nullptr, 1), ZKCR::kCipherResultInvalidArgument);
}

TEST(ZKAesCipher, EveryModeAndPaddingRoundTripsAndMatchesOpenSSL) {
    for (size_t keyBytes : {16, 24, 32}) {
        const Bytes keyData = RandomBytes(keyBytes, 7);
        auto key = Key(keyData);
        for (zk_uint16 mode = 0; mode <= 5; ++mode) {
            for (zk_uint16 padding = 0; padding <= 1; ++padding) {
                auto context = Context(Record(mode, padding, 0), key.get());
                ASSERT_NE(context, nullptr);
                // 160 and 300 bytes take the runs of whole blocks past eight at a time.
                for (size_t length : {1, 15, 16, 17, 100, 160, 300}) {
                    SCOPED_TRACE(testing::Message() << "key " << keyBytes << " mode " << mode << " padding "
                                                    << padding << " length " << length);
                    const Bytes plain = RandomBytes(length, static_cast<unsigned>(length + mode));
                    const Bytes cipher = EncryptBuffer(*context, plain);
                    Bytes back(length);
                    ASSERT_EQ(
                        context->DecryptBuffer(cipher.data(), back.data(), static_cast<zk_uint32>(length)),
                        0);
                    EXPECT_EQ(back, plain);
                    // Leaves 16 and 160 for the OpenSSL comparison. For other lengths the padding
                    // would have to be rebuilt first, so the round trip suffices there.
                    if (length % 16 != 0) continue;
                    // Whole blocks need no padding, so OpenSSL's modes give the same bytes.
                    EXPECT_EQ(Bytes(cipher.begin() + 16, cipher.end()),
                              EvpCrypt(mode, keyData, cipher.data(), plain, true));
                }
            }
        }
    }
}

TEST(ZKAesCipher, CounterWrapsInItsLowHalfOnly) {
    const Bytes keyData = RandomBytes(16, 3);
    auto key = Key(keyData);
    auto context = Context(Record(5, 0, 0), key.get());
    Bytes iv = Hex("0102030405060708ffffffffffffffff");
    context->SetIV(iv.data());
    // Set once before the loop. The three blocks then run on from this IV, so the counter has to
    // be kept in the context between calls.
    context->SetIVReload(true);
    Bytes blocks(48, 0);
    for (size_t i = 0; i < blocks.size(); i += 16)
        ASSERT_EQ(context->EncryptBlock(blocks.data() + i, blocks.data() + i, 16, false, 16), 0);
    // Over zero input the output is the keystream: E(counter) for counters ...ff, ...00, ...01.
    const Bytes counters = Hex(
        "0102030405060708ffffffffffffffff0102030405060708000000000000000001020304050607080000000000000001");
    EXPECT_EQ(blocks, EvpCrypt(2, keyData, nullptr, counters, true));
}

TEST(ZKAesCipher, BlockOperationsChainThroughTheContext) {
    const Bytes keyData = RandomBytes(32, 4);
    auto key = Key(keyData);
    auto context = Context(Record(1, 1, 0), key.get());
    const Bytes iv = RandomBytes(16, 5);
    context->SetIV(iv.data());
    context->SetIVReload(true);
    Bytes data = RandomBytes(40, 6);
    // Kept because the calls below overwrite data in place.
    const Bytes plain = data;
    ASSERT_EQ(context->EncryptBlock(data.data(), data.data(), 16, false, 16), 0);
    ASSERT_EQ(context->EncryptBlock(data.data() + 16, data.data() + 16, 16, false, 16), 0);
    // The last 8 bytes are padded in place with 8 bytes of 8.
    Bytes last(data.begin() + 32, data.end());
    // Room for the padding: 8 real bytes and 8 that the call fills. The fifth argument tells it
    // how many are real, and the flag before it marks the last block.
    last.resize(16);
    ASSERT_EQ(context->EncryptBlock(last.data(), last.data(), 16, true, 8), 0);
    Bytes expectedPlain = plain;
    expectedPlain.resize(48, 8);
    Bytes mine(data.begin(), data.begin() + 32);
    mine.insert(mine.end(), last.begin(), last.end());
    // A single OpenSSL CBC run over 48 bytes matches three separate calls only if the context
    // carried each cipher block over to the next.
    EXPECT_EQ(mine, EvpCrypt(1, keyData, iv.data(), expectedPlain, true));
    // 17 real bytes cannot fit in a 16-byte block, and the next call has a size of 0; both are
    // refused as arguments.
    EXPECT_EQ(context->EncryptBlock(last.data(), last.data(), 16, true, 17),
              ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(context->EncryptBlock(last.data(), last.data(), 0, false, 0),
              ZKCR::kCipherResultInvalidArgument);
}

TEST(AESEncrypter, SizeChecksAndResults) {
    ZKCR::ZKAESCipherSPI provider;
    auto key = Key(RandomBytes(16, 8));
    Owned<ZKCR::ZKEncrypter> encrypter(
        provider.CreateEncrypter(&ZKCR::GetAESCipherParameter(), key.get(), GetSystemHeapAllocator()));
    Owned<ZKCR::ZKDecrypter> decrypter(
        provider.CreateDecrypter(&ZKCR::GetAESCipherParameter(), key.get(), GetSystemHeapAllocator()));
    ASSERT_NE(encrypter, nullptr);
    ASSERT_NE(decrypter, nullptr);
    EXPECT_EQ(encrypter->GetEncryptedSize(), 0u);

    const Bytes plain = RandomBytes(17, 9);
    Bytes out(48, 0xEE);
    ASSERT_EQ(encrypter->Encrypt(out.data(), 48, plain.data(), 1), 0);
    // IV plus one block. The size is that of the output, not of the 1-byte input.
    EXPECT_EQ(encrypter->GetEncryptedSize(), 32u);
    // 17 bytes need 48: one short is refused with nothing written and the size kept.
    Bytes small(47, 0xEE);
    // The required size, 16 + 32 = 48, is checked before any work, so callers may retry with a
    // larger buffer and need not clean up the old one.
    EXPECT_EQ(encrypter->Encrypt(small.data(), 47, plain.data(), 17), ZKCR::kCipherResultBufferTooSmall);
    EXPECT_EQ(small, Bytes(47, 0xEE));
    EXPECT_EQ(encrypter->GetEncryptedSize(), 32u);
    ASSERT_EQ(encrypter->Encrypt(out.data(), 48, plain.data(), 17), 0);
    EXPECT_EQ(encrypter->GetEncryptedSize(), 48u);
    // The MWC IV is in clear at the front, so OpenSSL deciphers the blocks with it.
    Bytes padded = plain;
    // 17 bytes leave 15 free in the second block, so fifteen bytes of value 15 follow. EvpCrypt
    // does not strip padding, so they show in its answer.
    padded.resize(32, 15);
    EXPECT_EQ(EvpCrypt(1, Bytes(key->GetData(), key->GetData() + 16), out.data(),
                       Bytes(out.begin() + 16, out.end()), false),
              padded);

    Bytes back(17);
    EXPECT_EQ(decrypter->Decrypt(back.data(), 17, out.data(), 48), 0);
    EXPECT_EQ(back, plain);
    // Input shorter than the ciphertext of the wanted length is refused, not over-read.
    EXPECT_EQ(decrypter->Decrypt(back.data(), 17, out.data(), 47), ZKCR::kCipherResultBufferTooSmall);
    EXPECT_EQ(decrypter->Decrypt(back.data(), 16, out.data(), 31), ZKCR::kCipherResultBufferTooSmall);
    // Takes the front of the same 17-byte message: CBC deciphers its first block from the IV and
    // that block alone, so the later block may be left out.
    EXPECT_EQ(decrypter->Decrypt(back.data(), 16, out.data(), 32), 0);

    EXPECT_EQ(encrypter->Encrypt(nullptr, 48, plain.data(), 1), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(encrypter->Encrypt(out.data(), 0, plain.data(), 1), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(encrypter->Encrypt(out.data(), 48, plain.data(), 0), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(decrypter->Decrypt(back.data(), 0, out.data(), 48), ZKCR::kCipherResultInvalidArgument);
    EXPECT_EQ(decrypter->Decrypt(back.data(), 16, nullptr, 48), ZKCR::kCipherResultInvalidArgument);
}

TEST(AESEncrypter, MwcIVsAreFreshAtEveryCall) {
    auto key = Key(RandomBytes(16, 10));
    // The default record carries IV generator 1, so the fresh IVs come from the context itself,
    // with no call between the two buffers.
    auto context = Context(ZKCR::GetAESCipherParameter(), key.get());
    const Bytes plain(16, 0x55);
    const Bytes first = EncryptBuffer(*context, plain);
    const Bytes second = EncryptBuffer(*context, plain);
    EXPECT_NE(Bytes(first.begin(), first.begin() + 16), Bytes(second.begin(), second.begin() + 16));
    // Tells this generator from the null one, whose IV is all zero and would also repeat.
    EXPECT_NE(Bytes(first.begin(), first.begin() + 16), Bytes(16, 0));
    EXPECT_NE(first, second);
}

TEST(AESEncrypter, UnsupportedKeySizeFailsEveryProduct) {
    ZKCR::ZKAESCipherSPI provider;
    auto key = Key(RandomBytes(20, 11));
    const ZKCipherParameter& record = ZKCR::GetAESCipherParameter();
    // The product is still made: a key of 20 bytes is not refused on creation but when it is first
    // used, so callers have to check the result of each operation.
    Owned<ZKCR::ZKEncrypter> encrypter(
        provider.CreateEncrypter(&record, key.get(), GetSystemHeapAllocator()));
    Owned<ZKCR::ZKDecrypter> decrypter(
        provider.CreateDecrypter(&record, key.get(), GetSystemHeapAllocator()));
    Bytes out(64);
    const Bytes plain(17, 1);
    EXPECT_EQ(encrypter->Encrypt(out.data(), 64, plain.data(), 17), ZKCR::kCipherResultFailed);
    // The sizes are sufficient here (16 bytes want 32), so the failure can come only from the key.
    // The temporary buffer lives until the end of the full expression and so through the call.
    EXPECT_EQ(decrypter->Decrypt(out.data(), 16, Bytes(32).data(), 32), ZKCR::kCipherResultFailed);

    zk_uint8 block[64];
    ZKIO::ZKMemoryOutputStream target(block, sizeof(block));  // outlives the stream, which closes it
    Owned<ZKCR::ZKEncryptionStream> stream(
        provider.CreateEncryptionStream(&record, key.get(), GetSystemHeapAllocator()));
    ASSERT_TRUE(stream->Open(&target));
    // A stream has no result code to return here, so the failure shows as zero bytes taken.
    EXPECT_EQ(stream->Write(plain.data(), 17), 0u);
}

TEST(ZKAesCipher, KeysStayOutOfTracesAndPanics) {
    // One four-byte pattern repeated, so a short search finds a leak of even a part of the key.
    const Bytes keyData = Hex("5ec12e7b5ec12e7b5ec12e7b5ec12e7b");
    auto key = Key(keyData);
    // 13 bytes is no valid size, which drives the failing paths, where messages about the key are
    // likeliest.
    auto badKey = Key(Bytes(keyData.begin(), keyData.begin() + 13));
    ZKTest::TraceCapture trace;
    // Working and failing operations alike trace nothing of the key.
    for (ZKCR::ZKCipherKey* k :
         {static_cast<ZKCR::ZKCipherKey*>(key.get()), static_cast<ZKCR::ZKCipherKey*>(badKey.get())}) {
        auto context = Context(ZKCR::GetAESCipherParameter(), k);
        Bytes out(32);
        // Results are ignored because the second key is meant to fail. The key also serves as
        // plaintext, so a trace of the data being processed would be caught too.
        context->EncryptBuffer(keyData.data(), out.data(), 16);
        context->DecryptBuffer(out.data(), out.data(), 16);
    }
    const std::string text = trace.Text();
    EXPECT_EQ(text.find("5ec12e7b"), std::string::npos);
    EXPECT_EQ(text.find("5EC12E7B"), std::string::npos);
    // The raw bytes are searched for as well as both hex spellings, in case a trace wrote the key
    // without formatting it.
    EXPECT_EQ(text.find(std::string(keyData.begin(), keyData.begin() + 4)), std::string::npos);

    ZKCR::AES::ZKCBCMode mode;
    ZKCR::AES::ZKPKCS5PaddingMode padding;
    ZKCR::AES::ZKNullIVGenerator ivGenerator;
    // Calls the constructor directly with one argument missing, the IV generator here and the key
    // below. Comparing the whole text, whose odd spelling has to match, also proves that nothing
    // of the key was added to it.
    EXPECT_EQ(ZKTest::PanicText(
                  [&] { ZKAesCipher broken(key.get(), &mode, &padding, nullptr, GetSystemHeapAllocator()); }),
              "internal error. costructor parameter must not be null.");
    EXPECT_EQ(ZKTest::PanicText([&] {
                  ZKAesCipher broken(nullptr, &mode, &padding, &ivGenerator, GetSystemHeapAllocator());
              }),
              "internal error. costructor parameter must not be null.");
}

}  // namespace ZKAesCipherTest
