/*
 * Tests the authenticated AES cipher at three levels: messages under nonce material held by the
 * object, messages that bring their own nonce and header, and sealed blocks opened in one static
 * call. Expected ciphertexts and tags come from running the underlying core directly. Decryption
 * by itself does not judge a message: the tag has to be fetched or checked afterwards, whereas
 * OpenSealedBlock does both steps and reports the outcome.
 */
#include "Belko/common/src/Security/AesCypher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "Belko/common/src/Security/CwcTestSupport.h"
#include "Fixtures/SealedBlockWriter.h"

namespace AesCypherTest {

typedef std::vector<zk_uint8> Bytes;

const zk_uint8 kKey[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6, 0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

using CwcTestSupport::Message;

// Through the core with the nonce and header data the cipher is meant to use.
Message RunCore(const zk_uint8* material, const Bytes& plain) {
    return CwcTestSupport::RunCore(kKey, 16, material, material, 16, plain);
}

// SetKey's nonce material is the key under the mask; its first 11 bytes are the nonce and all 16
// the header data; Decrypt of Encrypt's output gives the plain bytes and the same tag.
TEST(AesCypher, MessagesUseTheNonceMaterialAsNonceAndHeader) {
    Cypher::AesCypher cypher;
    ASSERT_TRUE(cypher.SetKey(kKey));
    zk_uint8 material[16];
    // Worked out here from the key, so that the comparison does not rest on the object's own
    // derivation.
    for (int i = 0; i < 16; ++i) material[i] = static_cast<zk_uint8>(kKey[i] ^ Cypher::AesCypher::kNonceMaterialMask);
    EXPECT_EQ(std::memcmp(cypher.GetNonceMaterial(), material, 16), 0);

    const Bytes plain = ZKTest::SeededBytes(77, 5, ZKTest::DataKind::kText);
    Bytes work(plain.size());
    ASSERT_TRUE(cypher.Encrypt(plain.data(), work.data(), static_cast<zk_uint32>(plain.size())));
    Bytes tag(16);
    ASSERT_TRUE(cypher.GetTag(tag.data()));
    const Message expected = RunCore(material, plain);
    EXPECT_EQ(work, expected.data);
    EXPECT_EQ(tag, expected.tag);

    Cypher::AesCypher other;
    // Given the material explicitly instead of deriving it; the two ways of keying must lead to
    // the same plain bytes and tag.
    ASSERT_TRUE(other.SetKeyAndNonce(kKey, material));
    Bytes opened(work.size());
    ASSERT_TRUE(other.Decrypt(work.data(), opened.data(), static_cast<zk_uint32>(work.size())));
    Bytes openedTag(16);
    ASSERT_TRUE(other.GetTag(openedTag.data()));
    EXPECT_EQ(opened, plain);
    EXPECT_EQ(openedTag, tag);
}

TEST(AesCypher, UnkeyedOrMissingArgumentsFail) {
    Cypher::AesCypher cypher;
    zk_uint8 buffer[8] = {}, tag[16];
    EXPECT_FALSE(cypher.Encrypt(buffer, buffer, 8));
    EXPECT_FALSE(cypher.GetTag(tag));
    EXPECT_FALSE(cypher.SetKey(nullptr));
    EXPECT_FALSE(cypher.SetKeyAndNonce(kKey, nullptr));
    ASSERT_TRUE(cypher.SetKey(kKey));
    EXPECT_FALSE(cypher.Decrypt(nullptr, buffer, 8));
    // Null pointers are accepted when the length is 0: an empty message is valid and still has a
    // tag, which the next line fetches.
    EXPECT_TRUE(cypher.Decrypt(nullptr, nullptr, 0));
    EXPECT_TRUE(cypher.GetTag(tag));
}

// A message under its own nonce and header data matches the core run under them, ignores the
// nonce material, and CheckTag accepts only the exact tag.
TEST(AesCypher, MessagesUnderTheirOwnNonceAndHeader) {
    Cypher::AesCypher cypher;
    ASSERT_TRUE(cypher.SetKey(kKey));
    const zk_uint8 nonce[11] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0xFF};
    const Bytes header = ZKTest::SeededBytes(30, 2, ZKTest::DataKind::kRandom);
    const Bytes plain = ZKTest::SeededBytes(50, 4, ZKTest::DataKind::kRandom);
    Bytes work(plain.size());
    ASSERT_TRUE(cypher.EncryptMessage(nonce, header.data(), 30, plain.data(), work.data(), 50));
    Bytes tag(16);
    ASSERT_TRUE(cypher.GetTag(tag.data()));
    const Message expected = CwcTestSupport::RunCore(kKey, 16, nonce, header.data(), 30, plain);
    EXPECT_EQ(work, expected.data);
    EXPECT_EQ(tag, expected.tag);

    Cypher::AesCypher other;
    // Differs from the material SetKey derived for the first object, so a match below shows that
    // it plays no part in these messages.
    const zk_uint8 otherMaterial[16] = {0x11};
    ASSERT_TRUE(other.SetKeyAndNonce(kKey, otherMaterial));
    Bytes opened(50);
    ASSERT_TRUE(other.DecryptMessage(nonce, header.data(), 30, work.data(), opened.data(), 50));
    EXPECT_EQ(opened, plain);
    EXPECT_TRUE(other.CheckTag(tag.data()));
    for (int i = 0; i < 16; ++i) {
        Bytes wrong = tag;
        // One bit is flipped in each of the 16 positions in turn, so a comparison that skipped a
        // byte would accept one of these tags.
        wrong[i] ^= 0x40;
        EXPECT_FALSE(other.CheckTag(wrong.data())) << i;
    }
    EXPECT_FALSE(other.CheckTag(nullptr));

    // Another nonce or header byte: another tag.
    zk_uint8 nonce2[11];
    std::memcpy(nonce2, nonce, 11);
    nonce2[10] ^= 1;
    // The call succeeds even under the wrong nonce, and only CheckTag reveals the mismatch.
    // Callers must not use the opened bytes before that check.
    ASSERT_TRUE(other.DecryptMessage(nonce2, header.data(), 30, work.data(), opened.data(), 50));
    EXPECT_FALSE(other.CheckTag(tag.data()));
    Bytes header2 = header;
    header2[29] ^= 1;
    ASSERT_TRUE(other.DecryptMessage(nonce, header2.data(), 30, work.data(), opened.data(), 50));
    EXPECT_FALSE(other.CheckTag(tag.data()));

    // Hashed once, the message's tag can be had under several nonces; it is deciphered under the
    // one whose tag matched, once.
    ASSERT_TRUE(other.HashMessage(nonce2, header.data(), 30, work.data(), 50));
    Bytes candidate(16);
    // The hash was made with nonce2, yet tags can be asked for under either nonce without going
    // over the message again.
    ASSERT_TRUE(other.TagUnderNonce(nonce2, candidate.data()));
    EXPECT_NE(candidate, tag);
    ASSERT_TRUE(other.TagUnderNonce(nonce, candidate.data()));
    EXPECT_EQ(candidate, tag);
    Bytes deciphered(50);
    ASSERT_TRUE(other.DecipherUnderNonce(nonce, work.data(), deciphered.data(), 50));
    EXPECT_EQ(deciphered, plain);
    // Deciphering uses up the hashed state, so neither a second decipher nor another tag is
    // possible until HashMessage runs again.
    EXPECT_FALSE(other.DecipherUnderNonce(nonce, work.data(), deciphered.data(), 50));
    EXPECT_FALSE(other.TagUnderNonce(nonce, candidate.data()));
    ASSERT_TRUE(other.HashMessage(nonce, header.data(), 30, work.data(), 50));
    // The length must equal the hashed one: 49 is refused after hashing 50.
    EXPECT_FALSE(other.DecipherUnderNonce(nonce, work.data(), deciphered.data(), 49)) << "another length";

    EXPECT_FALSE(other.EncryptMessage(nullptr, header.data(), 30, plain.data(), work.data(), 50));
    EXPECT_FALSE(other.EncryptMessage(nonce, nullptr, 30, plain.data(), work.data(), 50));
    // A null header is allowed only together with a header length of 0.
    EXPECT_TRUE(other.EncryptMessage(nonce, nullptr, 0, plain.data(), work.data(), 50));
    // Clearing drops the key, so the same well-formed arguments are refused afterwards.
    other.Clear();
    EXPECT_FALSE(other.EncryptMessage(nonce, header.data(), 30, plain.data(), work.data(), 50));
}

TEST(AesCypher, OpenSealedBlockChecksSizeAndTag) {
    // 31 bytes: too short, whatever they hold.
    ZKUT::PODVector<zk_uint8> output;
    const Bytes empty = ZKTest::WriteSealedBlock(kKey, 1, {});
    // A block is 16 bytes of material, 16 of tag and then the ciphertext, so an empty message
    // takes 32 bytes and the 300-byte one below takes 332.
    ASSERT_EQ(empty.size(), 32u);
    EXPECT_FALSE(Cypher::AesCypher::OpenSealedBlock(kKey, empty.data(), 31, output));

    // Exactly 32 bytes: true only when the tag is that of the empty ciphertext.
    const zk_uint8 junk = 0xAB;
    // Starts out non-empty, so that a size of 0 afterwards proves the call resized it.
    output.resize(5);
    EXPECT_TRUE(Cypher::AesCypher::OpenSealedBlock(kKey, empty.data(), empty.size(), output));
    EXPECT_EQ(output.size(), 0u);
    Bytes wrongTag = empty;
    // Index 20 lies in the tag, which covers bytes 16 to 31.
    wrongTag[20] ^= junk;
    EXPECT_FALSE(Cypher::AesCypher::OpenSealedBlock(kKey, wrongTag.data(), wrongTag.size(), output));

    const Bytes plain = ZKTest::SeededBytes(300, 7, ZKTest::DataKind::kText);
    const Bytes block = ZKTest::WriteSealedBlock(kKey, 2, plain);
    ASSERT_TRUE(Cypher::AesCypher::OpenSealedBlock(kKey, block.data(), block.size(), output));
    EXPECT_EQ(Bytes(output.begin(), output.end()), plain);
    zk_uint8 otherKey[16];
    std::memcpy(otherKey, kKey, 16);
    otherKey[0] ^= 1;
    EXPECT_FALSE(Cypher::AesCypher::OpenSealedBlock(otherKey, block.data(), block.size(), output));
}

// Any one flipped bit anywhere in a block (material, tag or ciphertext) is caught; the output is
// still sized to the ciphertext.
TEST(AesCypher, OpenSealedBlockRefusesEveryFlippedBit) {
    const Bytes plain = ZKTest::SeededBytes(21, 9, ZKTest::DataKind::kRandom);
    const Bytes block = ZKTest::WriteSealedBlock(kKey, 3, plain);
    ZKUT::PODVector<zk_uint8> output;
    // 21 plain bytes make a block of 53, so 424 bits are tried. Bit 130, for example, is in byte
    // 130 / 8 = 16, the first of the tag, with mask 1 << 2.
    for (size_t bit = 0; bit < block.size() * 8; ++bit) {
        Bytes flipped = block;
        flipped[bit / 8] ^= static_cast<zk_uint8>(1 << (bit % 8));
        EXPECT_FALSE(Cypher::AesCypher::OpenSealedBlock(kKey, flipped.data(), flipped.size(), output)) << bit;
        // A refused block still leaves 21 bytes in the output, so callers have to go by the return
        // value and not by whether the output is empty.
        EXPECT_EQ(output.size(), plain.size());
    }
}

TEST(AesCypher, DestructorLeavesTheContextAllZero) {
    // The object is built inside a local array so that its bytes can still be looked at once the
    // destructor has run. The alignas is needed because a plain char array need not be aligned for
    // the class.
    alignas(Cypher::AesCypher) unsigned char storage[sizeof(Cypher::AesCypher)];
    Cypher::AesCypher* cypher = new (storage) Cypher::AesCypher();
    ASSERT_TRUE(cypher->SetKey(kKey));
    zk_uint8 data[40] = {1, 2, 3}, tag[16];
    // Encrypting and taking a tag first puts working state into the context, so the zeros found
    // later come from the destructor.
    ASSERT_TRUE(cypher->Encrypt(data, data, sizeof(data)));
    ASSERT_TRUE(cypher->GetTag(tag));
    // Both addresses are taken while the object is alive, as its methods may not be called after
    // destruction.
    const unsigned char* context = reinterpret_cast<const unsigned char*>(&cypher->GetContext());
    const unsigned char* material = cypher->GetNonceMaterial();
    cypher->~AesCypher();
    for (size_t i = 0; i < sizeof(Cypher::CwcContext); ++i) ASSERT_EQ(context[i], 0) << i;
    for (size_t i = 0; i < Cypher::AesCypher::kNonceMaterialSize; ++i) ASSERT_EQ(material[i], 0) << i;
}

}  // namespace AesCypherTest
