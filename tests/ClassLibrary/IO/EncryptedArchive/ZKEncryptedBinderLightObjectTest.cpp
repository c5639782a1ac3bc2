/*
 * Drives an archive object through the cycle a loader uses: ask whether the next chunk needs
 * decryption, digest its stored bytes, decipher them in place, then advance. After the last chunk
 * the salt is added and the digest verified. The fixture's tests open one entry on a device built
 * from a header in memory and supply the stored bytes themselves. The final test mounts an archive
 * written to disk, reads it through a file operator and lets the utility find the matching object.
 */
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightObject.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightUtility.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/EncryptedArchiveWriter.h"

namespace ZKEncryptedBinderLightObjectTest {

using ZKEBL::ZKEncryptedBinderLightObject;
using ZKTest::ArchiveEntry;
using ZKTest::ArchiveRange;

constexpr uint8_t kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                              0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
// As a range's end this lets the range run to the end of the entry; as its start it puts the range
// beyond any chunk.
constexpr zk_uint64 kAllOnes = ~zk_uint64(0);

// The values start 5, 16, 27 and repeat only after 256 bytes, because 11 is odd. A piece that is
// shifted or left out therefore shows up in a comparison.
std::vector<uint8_t> Bytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 11 + 5);
    return bytes;
}

std::vector<uint8_t> Sha256(const uint8_t* data, size_t size) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    std::vector<uint8_t> out(32);
    unsigned int length = 0;
    EVP_Digest(data, size, out.data(), &length, EVP_sha256(), nullptr);
    return out;
}

// Tests read this between chunks and go on hashing, so fetching the digest must leave the running
// state unfinished.
std::vector<uint8_t> Running(const ZKEncryptedBinderLightObject& object) {
    std::vector<uint8_t> out(32);
    object.GetRunningDigest().GetDigest(out.data());
    return out;
}

// One entry "/e" of the given records, on a device that holds only the deciphered header.
class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { ZKCryptoTestSupport::EnsureCryptoReady(); }

    // Salt and entry must be set before the header is built from them. The function returns void
    // because ASSERT_TRUE leaves it with a plain return.
    void Load(const ArchiveEntry& entry, const std::string& salt = "salt") {
        writer.SetSalt(salt);
        writer.AddEntry(entry);
        const std::vector<uint8_t> header = writer.BuildPlainHeader();
        ASSERT_TRUE(device.LoadDecipheredHeader(header.data(), static_cast<zk_uint32>(header.size())));
        ASSERT_TRUE(object.Open(u"x:/e", &device));
        stored = writer.StoredBytes(0);
    }
    static ArchiveEntry Entry(size_t size) {
        ArchiveEntry entry;
        entry.name = "/e";
        entry.data = Bytes(size);
        std::memcpy(entry.key, kKey, 16);
        return entry;
    }
    // Feeds the stored bytes in chunks as the loader does; answers the chunks, deciphered.
    std::vector<uint8_t> Feed(zk_uint32 chunk) {
        // Works on a copy, so `stored` keeps the enciphered bytes. With 170 bytes and a chunk of
        // 48 the pieces are 48, 48, 48 and 26; a chunk of 0 would never end.
        std::vector<uint8_t> out = stored;
        for (zk_uint32 at = 0; at < out.size(); at += chunk) {
            const zk_uint32 n = std::min<zk_uint32>(chunk, static_cast<zk_uint32>(out.size()) - at);
            const bool needs = object.NeedsDecryption(n);
            // The digest covers the bytes as stored, so it must be updated before Decrypt
            // overwrites them. All three calls place the chunk by the object's position, which is
            // why Advance comes last.
            object.UpdateDigest(out.data() + at, n);
            if (needs) {
                EXPECT_TRUE(object.Decrypt(out.data() + at, n)) << "chunk at " << at;
            }
            object.Advance(n);
        }
        return out;
    }

    ZKTest::EncryptedArchiveWriter writer;
    // Declared before the object that is opened on it, so it is destroyed after that object.
    ZKEBL::ZKEncryptedBinderLightFileDevice device{nullptr};
    ZKEncryptedBinderLightObject object;
    std::vector<uint8_t> stored;
};

TEST_F(ObjectTest, DigestRangesAddOnlyTheirPiecesOfEachChunk) {
    ArchiveEntry entry = Entry(64);
    entry.hasDigest = true;
    entry.digestRanges = {{8, 40}};
    Load(entry, "");
    EXPECT_TRUE(object.HasDigest());
    EXPECT_FALSE(object.IsEncrypted());
    const zk_uint32 prefixEnds[] = {16, 32, 40, 40};  // bytes 8-15, 16-31, 32-39, then nothing
    for (zk_uint32 chunk = 0; chunk < 4; ++chunk) {
        object.UpdateDigest(stored.data() + 16 * chunk, 16);
        object.Advance(16);
        // The range's end is exclusive: the hashed lengths are 8, 24, 32 and again 32, the last
        // chunk adding nothing.
        EXPECT_EQ(Running(object), Sha256(stored.data() + 8, prefixEnds[chunk] - 8)) << "chunk " << chunk;
    }
    EXPECT_EQ(object.GetPosition(), 64u);
    EXPECT_TRUE(object.VerifyDigest());
}

TEST_F(ObjectTest, WholeReadsDecipherAndVerifyWhateverTheChunkSize) {
    for (zk_uint32 chunk : {16u, 32u, 48u, 160u, 1000u}) {
        SCOPED_TRACE(chunk);
        // A new writer makes this pass's entry number 0, the one Load takes the stored bytes from,
        // and a new object starts again at position 0.
        writer = ZKTest::EncryptedArchiveWriter();
        object = ZKEncryptedBinderLightObject();
        ArchiveEntry entry = Entry(170);
        entry.hasDigest = true;
        // The digest ranges may cut through cipher blocks, but the cipher ranges start and end on
        // multiples of 16. With those chunk sizes every enciphered piece is made of whole blocks;
        // bytes 160 to 169 stay plain.
        entry.digestRanges = {{0, 20}, {64, 100}, {144, kAllOnes}};
        entry.hasCipher = true;
        entry.cipherRanges = {{16, 48}, {96, 160}};
        Load(entry);
        // Without this check, a writer that enciphers nothing and an object that deciphers nothing
        // would pass together.
        ASSERT_NE(stored, Bytes(170));
        EXPECT_EQ(Feed(chunk), Bytes(170));
        object.UpdateDigestWithSalt();
        EXPECT_TRUE(object.VerifyDigest());
        EXPECT_TRUE(object.VerifyDigest());  // it finishes a copy
    }
}

TEST_F(ObjectTest, OneFlippedStoredByteFailsTheDigest) {
    ArchiveEntry entry = Entry(64);
    entry.hasDigest = true;
    entry.digestRanges = {{0, 64}};
    Load(entry);
    // Byte 33 lies in the third chunk of 16 and inside the digest range. The entry has no cipher,
    // so only the digest can notice the change.
    stored[33] ^= 1;
    Feed(16);
    object.UpdateDigestWithSalt();
    EXPECT_FALSE(object.VerifyDigest());
    EXPECT_FALSE(object.VerifyDigest());
}

// A range that begins exactly at the chunk's end overlaps it with an empty piece.
TEST_F(ObjectTest, ARangeStartingAtTheChunksEndNeedsDecryptionButDeciphersNothing) {
    ArchiveEntry entry = Entry(64);
    entry.hasCipher = true;
    entry.cipherRanges = {{16, 48}};
    Load(entry);
    std::vector<uint8_t> chunk(stored.begin(), stored.begin() + 16);
    // The chunk is [0, 16) and the range begins at 16, so the shared piece is [16, 16): it counts
    // as an overlap but has no bytes to change.
    EXPECT_TRUE(object.NeedsDecryption(16));
    EXPECT_TRUE(object.Decrypt(chunk.data(), 16));
    EXPECT_EQ(chunk, std::vector<uint8_t>(stored.begin(), stored.begin() + 16));
    object.Advance(48);  // a range ending exactly at the position overlaps emptily too
    EXPECT_TRUE(object.NeedsDecryption(16));
    // At position 49 the range's end, 48, lies behind the chunk, so not even an empty piece is
    // left.
    object.Advance(1);
    EXPECT_FALSE(object.NeedsDecryption(15));
}

TEST_F(ObjectTest, HighWordsIgnoreARangeOrOpenItToEveryChunksEnd) {
    ArchiveEntry entry = Entry(64);
    entry.hasCipher = true;
    // The first start has a low word of 0. Cut to 32 bits, that range would become [0, 64) and
    // bytes 0 to 15 would be deciphered wrongly.
    entry.cipherRanges = {{zk_uint64(1) << 32, 64}, {16, kAllOnes}};
    Load(entry);
    // The writer enciphered [16, 64) only; chunks of 32 decipher 16-31, then all of 32-63.
    EXPECT_EQ(Feed(32), Bytes(64));

    writer = ZKTest::EncryptedArchiveWriter();
    object = ZKEncryptedBinderLightObject();
    ZKEBL::ZKEncryptedBinderLightFileDevice other(nullptr);
    ArchiveEntry ignored = Entry(64);
    ignored.hasCipher = true;
    ignored.cipherRanges = {{kAllOnes, kAllOnes}};
    writer.AddEntry(ignored);
    const std::vector<uint8_t> header = writer.BuildPlainHeader();
    ASSERT_TRUE(other.LoadDecipheredHeader(header.data(), static_cast<zk_uint32>(header.size())));
    ASSERT_TRUE(object.Open(u"x:/e", &other));
    // An entry counts as encrypted because it has a cipher, even when its only range is never
    // reached. Decrypt then succeeds and leaves the chunk alone.
    EXPECT_TRUE(object.IsEncrypted());
    EXPECT_FALSE(object.NeedsDecryption(64));
    std::vector<uint8_t> chunk = Bytes(64);
    EXPECT_TRUE(object.Decrypt(chunk.data(), 64));
    EXPECT_EQ(chunk, Bytes(64));
}

TEST_F(ObjectTest, DecryptFailsForPartialBlocksAndBeforeCryptoStartUp) {
    ArchiveEntry entry = Entry(64);
    entry.hasCipher = true;
    entry.cipherRanges = {{0, 32}};
    Load(entry);
    std::vector<uint8_t> chunk = stored;
    // The same buffer is used for all three calls with no Advance between them. The final
    // comparison holds only if the two failing calls leave the bytes untouched.
    EXPECT_FALSE(object.Decrypt(chunk.data(), 20));  // the piece [0, 20) is no whole block
    ZKEBL::FinalizeCrypto();
    EXPECT_FALSE(object.Decrypt(chunk.data(), 32));
    // Crypto start-up is shared by the whole process, so it has to be restored here. The object
    // opened before the shutdown works again without being reopened.
    ZKCryptoTestSupport::EnsureCryptoReady();
    EXPECT_TRUE(object.Decrypt(chunk.data(), 32));
    const std::vector<uint8_t> plain = Bytes(64);
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin(), chunk.begin() + 32),
              std::vector<uint8_t>(plain.begin(), plain.begin() + 32));
}

TEST_F(ObjectTest, OpenFailsForUnknownEntriesAndOtherDevices) {
    ArchiveEntry entry = Entry(16);
    Load(entry);
    // Each failed Open leaves the object without an entry: it has no digest, and verifying reports
    // false rather than success.
    ZKEncryptedBinderLightObject fresh;
    EXPECT_FALSE(fresh.Open(u"x:/other", &device));
    EXPECT_FALSE(fresh.Open(u"no colon", &device));
    EXPECT_FALSE(fresh.Open(u"x:/e", nullptr));
    EXPECT_FALSE(fresh.HasDigest());
    EXPECT_FALSE(fresh.VerifyDigest());
    EXPECT_TRUE(fresh.Decrypt(nullptr, 0));  // nothing enciphered
}

// The utility finds device and entry under the resolved path, so an alias that does not keep
// the part after the colon ("menu" -> "ebltest:/menu") still gets the entry its operator reads.
TEST(EncryptedBinderLightUtilityTest, ObjectsFollowAliasesToTheEntryTheOperatorReads) {
    ZKCryptoTestSupport::EnsureCryptoReady();
    ZKTest::DiskTestFolder folder;
    ZKTest::EncryptedArchiveWriter writer;
    writer.AddSealedEntry("/menu/title.bin", Bytes(100), kKey);
    // A decoy: dropping the alias's "/menu" part would lead to this plain 7-byte entry instead of
    // the sealed one of 100 bytes. The size, cipher and digest checks below tell them apart.
    writer.AddPlainEntry("/title.bin", Bytes(7));
    ASSERT_TRUE(writer.WriteFiles(folder.root, "Menu", ZKTest::SharedArchiveKeyPair()));
    ASSERT_TRUE(ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Menu.bhd", u"title:/Menu.bdt", nullptr,
                                                 "title:/Menu.pem"));
    ASSERT_TRUE(ZKIO::SetPathAlias(u"eblmenu", u"ebltest:/menu"));
    ZKEBL::ZKEncryptedBinderLightUtility utility;

    FileHandle handle;
    handle.Open(u"eblmenu:/title.bin");
    ZKIO::ZKFileOperator* op = handle.GetActiveOperator();
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(op->Open(1));
    EXPECT_EQ(op->GetSize(), 100u);
    ZKIO::ZKEncryptedBinderLightObjectInterface* object = utility.OpenObject(u"eblmenu:/title.bin", nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsEncrypted());
    EXPECT_TRUE(object->HasDigest());
    std::vector<uint8_t> bytes;
    uint8_t chunk[32];
    // The operator hands out stored bytes and keeps its own position, so the object must advance
    // by exactly the count read. Here the reads give 32, 32, 32 and 4 bytes, and then a count of 0
    // or less ends the loop.
    for (zk_int32 n; (n = op->Read(chunk, sizeof chunk)) > 0;) {
        const bool needs = object->NeedsDecryption(n);
        object->UpdateDigest(chunk, n);
        if (needs) {
            ASSERT_TRUE(object->Decrypt(chunk, n));
        }
        object->Advance(n);
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    object->UpdateDigestWithSalt();
    EXPECT_TRUE(object->VerifyDigest());
    EXPECT_EQ(bytes, Bytes(100));
    utility.CloseObject(object, nullptr);

    // A path that leads to no archive entry yields null, whether the entry, the archive, the mount
    // or the colon is lacking. CloseObject accepts that null.
    EXPECT_EQ(utility.OpenObject(u"ebltest:/missing.bin", nullptr), nullptr);
    EXPECT_EQ(utility.OpenObject(u"title:/Menu.bdt", nullptr), nullptr);  // not an encrypted archive
    EXPECT_EQ(utility.OpenObject(u"nomount:/x", nullptr), nullptr);
    EXPECT_EQ(utility.OpenObject(u"no colon", nullptr), nullptr);
    utility.CloseObject(nullptr, nullptr);

    // The handle is closed before its archive is unmounted. Alias and mount are registered by name
    // outside this test, so the alias is pointed back at itself and the mount removed.
    handle.Close();
    ZKIO::SetPathAlias(u"eblmenu", u"eblmenu:/");
    ZKEBL::UnmountEncryptedBinderLight(u"ebltest");
}

}  // namespace ZKEncryptedBinderLightObjectTest
