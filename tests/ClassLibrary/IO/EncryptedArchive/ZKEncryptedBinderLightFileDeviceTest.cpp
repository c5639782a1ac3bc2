/*
 * Writes small encrypted archives to a test folder, mounts them and checks what comes back. An
 * archive is a header file, a data file and a key file: the mount deciphers and checks the header,
 * and a path under "ebltest:" is then hashed to find its entry, which an operator reads from the
 * data file. Operators share the mounted device and its single data stream. Other tests skip the
 * mount and call the header checks or the deciphering routines directly. The crypto start-up is
 * shared by the process, so a test that ends it has to start it again.
 */
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileDevice.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <functional>

#include "ClassLibrary/Core/Kernel/ZKHeapManager.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightCrypto.h"
#include "ClassLibrary/IO/EncryptedArchive/ZKEncryptedBinderLightFileOperator.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/EncryptedArchiveWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"

namespace ZKEncryptedBinderLightFileDeviceTest {

using ZKEBL::ZKEncryptedBinderLightFileOperator;
using ZKTest::ArchiveFault;

// Byte i is seed + 13 * i, cut to 8 bits, so seed 1 begins 1, 14, 27. The pattern repeats only
// after 256 bytes, so a read from a slightly wrong offset or from another entry shows up in a
// comparison.
std::vector<uint8_t> Bytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// The existence tests and sizes of a present or a missing operator (before any read).
void ExpectPresence(ZKIO::ZKFileOperator* op, bool present, zk_uint64 size) {
    // Presence also decides IsOpen: an operator whose entry was found counts as open before Open
    // is called. The remaining size equals the full size only while nothing has been read.
    EXPECT_EQ(op->IsFile(), present);
    EXPECT_EQ(op->IsOpen(), present);
    EXPECT_EQ(op->Exists(), present);
    EXPECT_FALSE(op->IsDirectory());
    EXPECT_FALSE(op->CanWrite());
    EXPECT_EQ(op->GetSize(), size);
    EXPECT_EQ(op->GetRemainingSize(), size);
}

// The sealed entry is written with this key, and the trace test at the end searches the output for
// its bytes.
constexpr uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class ArchiveTest : public ::testing::Test {
protected:
    // The order of the entries matters, because tests fetch them by number: StoredBytes(0) is
    // hundred.bin and StoredBytes(1) is the sealed data.bin.
    void SetUp() override {
        ZKCryptoTestSupport::EnsureCryptoReady();
        writer.AddPlainEntry("/plain/hundred.bin", Bytes(100, 1));
        writer.AddSealedEntry("/sealed/data.bin", Bytes(200, 2), kKey);
        // The hash multiplies by 37 and adds the next character. After the common slash, 97 * 37 +
        // 97 and 98 * 37 + 60 both give 3686. The sizes 10 and 20 tell the two entries apart.
        writer.AddPlainEntry("/aa", Bytes(10, 3));   // "/aa" and "/b<" share a hash
        writer.AddPlainEntry("/b<", Bytes(20, 4));
    }
    // Runs even when a failed assertion ends a test early, so no mount is left for the next one.
    // It also comes before the folder member is destroyed, so the mount goes before its files do.
    // Tests that have already unmounted simply do it twice.
    void TearDown() override { ZKEBL::UnmountEncryptedBinderLight(u"ebltest"); }

    // Writes the three files that Mount names, overwriting those of an earlier call; a fault
    // damages one chosen detail of the archive.
    bool Write(ArchiveFault fault = ArchiveFault::kNone, const ZKTest::ArchiveKeyPair& key = ZKTest::SharedArchiveKeyPair()) {
        return writer.WriteFiles(folder.root, "Test", key, fault);
    }
    bool Mount(ZKKR::ZKAllocator* heap = nullptr) {
        return ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Test.bhd", u"title:/Test.bdt", heap,
                                                "title:/Test.pem");
    }
    // Looked up afresh on each call, so it follows a remount. Do not use the result unchecked,
    // since it is null when the path is served by another type of device.
    ZKEBL::ZKEncryptedBinderLightFileDevice* Device() {
        return dynamic_cast<ZKEBL::ZKEncryptedBinderLightFileDevice*>(ZKIO::FindFileDevice(ZKTX::ZKWString(u"ebltest:/")));
    }
    // The operator a handle gets for the path.
    ZKEncryptedBinderLightFileOperator* Bind(FileHandle& handle, const char16_t* path) {
        handle.Open(path);
        return dynamic_cast<ZKEncryptedBinderLightFileOperator*>(handle.GetActiveOperator());
    }
    // Writes and mounts the sound archive and binds the handle to its 100-byte entry.
    ZKEncryptedBinderLightFileOperator* MountAndBindHundred(FileHandle& handle) {
        if (!Write() || !Mount()) return nullptr;
        return Bind(handle, u"ebltest:/plain/hundred.bin");
    }

    ZKTest::DiskTestFolder folder;
    ZKTest::EncryptedArchiveWriter writer;
};

TEST(EncryptedArchiveHashTest, NameHashSkipsTheMountNameAndFoldsCaseAndSlashes) {
    struct Case {
        const char16_t* path;
        bool hashed;
        zk_uint32 hash;
    };
    // The text after the first colon is hashed. For "/a" that is 47 * 37 + 97 = 1836, whatever the
    // mount name, the letter case or the kind of slash. In "a:b:c" the second colon is an ordinary
    // character of the name. Nothing after the colon gives 0, which is a valid hash and not a
    // failure.
    const Case cases[] = {
        {u"gamedata:/a", true, 1836},  {u"gamedata:\\A", true, 1836},
        {u"maphq:/A", true, 1836},     {u"x:", true, 0},
        {u"a:b:c", true, (('b' * 37u) + ':') * 37u + 'c'},
        {u"no colon", false, 0},       {u"", false, 0},
        {u"m:\u00C4", true, 0xC4},     // only ASCII letters fold
    };
    for (const Case& c : cases) {
        // A mark to show that a path without a colon leaves the output as it was.
        zk_uint32 hash = 12345;
        EXPECT_EQ(ZKEBL::HashEntryName(c.path, hash), c.hashed);
        EXPECT_EQ(hash, c.hashed ? c.hash : 12345u);
    }
    EXPECT_EQ(ZKTest::EncryptedArchiveWriter::HashName("/aa"), ZKTest::EncryptedArchiveWriter::HashName("/b<"));
}

TEST_F(ArchiveTest, MountsAndReadsEntriesAsStoredWithBothKeySizes) {
    const ZKTest::ArchiveKeyPair big(2048);
    for (const ZKTest::ArchiveKeyPair* key : {&ZKTest::SharedArchiveKeyPair(), &big}) {
        // Each round overwrites the files with an archive made for another key size, so the device
        // must work out the block size from the key.
        ASSERT_TRUE(Write(ArchiveFault::kNone, *key));
        ASSERT_TRUE(Mount()) << key->GetModulusSize();
        ASSERT_NE(Device(), nullptr);
        EXPECT_TRUE(Device()->IsEncryptedArchive());
        EXPECT_EQ(Device()->GetEnumeratorSPI(), nullptr);
        FileHandle handle;
        // The entry was added as /sealed/data.bin. Other letter case and a backslash still find
        // it, because both are folded before hashing.
        ZKEncryptedBinderLightFileOperator* op = Bind(handle, u"ebltest:/SEALED\\Data.bin");
        ASSERT_NE(op, nullptr);
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
        std::vector<uint8_t> got(200);
        EXPECT_EQ(op->Read(got.data(), 200), 200);
        // Entry 1 comes back as it lies in the data file: reading through the operator does not
        // decipher it.
        EXPECT_EQ(got, writer.StoredBytes(1));  // still enciphered
        EXPECT_NE(got, Bytes(200, 2));
        // The handle lets go of its operator before the unmount, and the name has to be free again
        // before the next round mounts it.
        handle.Close();
        ZKEBL::UnmountEncryptedBinderLight(u"ebltest");
    }
}

// Every bad archive mounts nothing and leaves nothing allocated on the mount's heap.
TEST_F(ArchiveTest, BadArchivesMountNothingAndLeakNothing) {
    // A heap used by nothing but the mounts, so a block left behind by one of them shows in its
    // count.
    ZKTest::BufferHeap heap(1 << 20);
    const ArchiveFault faults[] = {
        ArchiveFault::kBadMagic,           ArchiveFault::kBadByte4,         ArchiveFault::kSizeField24,
        ArchiveFault::kLengthNotMultiple,  ArchiveFault::kSubjectPublicKeyInfo, ArchiveFault::kOffsetOutOfRange,
        ArchiveFault::kZeroBuckets,        ArchiveFault::kSizeFieldPastEnd, ArchiveFault::kRecordHighWord,
        ArchiveFault::kDataOffsetTopBit,   ArchiveFault::kEntryPastData,
    };
    // The starting count to which the heap has to return after each failed mount.
    const zk_uint32 blocks = heap->GetAllocatedBlockCount();
    for (ArchiveFault fault : faults) {
        ASSERT_TRUE(Write(fault));
        EXPECT_FALSE(Mount(heap.get())) << static_cast<int>(fault);
        EXPECT_EQ(ZKIO::IndexOfMountedFileDevice(u"ebltest"), -1);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks) << static_cast<int>(fault);
    }
    // A header left in clear whose length is no multiple of the key's block: deciphering refuses
    // it, and the mount fails although the bytes as read would pass the header checks.
    ASSERT_TRUE(Write());
    std::vector<uint8_t> clear = writer.BuildPlainHeader();
    // A length that happens to be a multiple of the block size gets one more byte, so that the
    // refusal tested here is certain to apply.
    if (clear.size() % ZKTest::SharedArchiveKeyPair().GetModulusSize() == 0) clear.push_back(0);
    folder.Write("Test.bhd", std::string(clear.begin(), clear.end()));
    EXPECT_FALSE(Mount(heap.get()));
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);

    // Missing files, a key that does not fit the header, a malformed or empty header: each failure
    // says which step refused the archive.
    ASSERT_TRUE(Write());
    const ZKTest::ArchiveKeyPair other(1024);
    folder.Write("Other.pem", other.GetPkcs1PublicPem());
    struct MountCase {
        const zk_wchar* header;
        const zk_wchar* data;
        const char* key;
        ZKEBL::MountResult result;
    };
    // Each row spoils one argument and leaves the others good, so the result can name just that
    // step.
    const MountCase mounts[] = {
        {u"title:/None.bhd", u"title:/Test.bdt", "title:/Test.pem", ZKEBL::MountResult::NoHeaderFile},
        {u"title:/Test.bhd", u"title:/None.bdt", "title:/Test.pem", ZKEBL::MountResult::NoDataFile},
        {u"title:/Test.bhd", u"title:/Test.bdt", "title:/None.pem", ZKEBL::MountResult::HeaderNotDeciphered},
        {nullptr, u"title:/Test.bdt", "title:/Test.pem", ZKEBL::MountResult::BadArguments},
    };
    for (const MountCase& m : mounts) {
        // Starts as Mounted, the one value a failure must not leave, so a result that was never
        // written is noticed.
        ZKEBL::MountResult result = ZKEBL::MountResult::Mounted;
        EXPECT_FALSE(ZKEBL::MountEncryptedBinderLight(u"ebltest", m.header, m.data, heap.get(), m.key, &result));
        EXPECT_EQ(result, m.result) << ZKEBL::MountResultText(result);
    }
    // Another key either refuses the header's blocks or deciphers them into bytes that fail the
    // header's checks, depending on the two moduli.
    ZKEBL::MountResult result = ZKEBL::MountResult::Mounted;
    // The files are sound again here, and only the key is wrong.
    EXPECT_FALSE(ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Test.bhd", u"title:/Test.bdt", heap.get(),
                                                  "title:/Other.pem", &result));
    EXPECT_TRUE(result == ZKEBL::MountResult::HeaderNotDeciphered || result == ZKEBL::MountResult::HeaderMalformed)
        << ZKEBL::MountResultText(result);
    ASSERT_TRUE(Write(ArchiveFault::kZeroBuckets));
    EXPECT_FALSE(ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Test.bhd", u"title:/Test.bdt", heap.get(),
                                                  "title:/Test.pem", &result));
    EXPECT_EQ(result, ZKEBL::MountResult::HeaderMalformed);
    // An entry outside the data file is refused at the mount, which says so.
    for (ArchiveFault fault : {ArchiveFault::kDataOffsetTopBit, ArchiveFault::kEntryPastData}) {
        ASSERT_TRUE(Write(fault));
        EXPECT_FALSE(ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Test.bhd", u"title:/Test.bdt", heap.get(),
                                                      "title:/Test.pem", &result));
        EXPECT_EQ(result, ZKEBL::MountResult::EntryOutsideData) << static_cast<int>(fault);
        EXPECT_STREQ(ZKEBL::MountResultText(result), "an entry of the header lies outside the data file");
    }
    // An empty header file exists and opens, so the answer is HeaderUnreadable and not
    // NoHeaderFile.
    folder.Write("Empty.bhd", "");
    EXPECT_FALSE(ZKEBL::MountEncryptedBinderLight(u"ebltest", u"title:/Empty.bhd", u"title:/Test.bdt", heap.get(),
                                                  "title:/Test.pem", &result));
    EXPECT_EQ(result, ZKEBL::MountResult::HeaderUnreadable);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
    ASSERT_TRUE(Write());

    // A sound archive on the same heap gives everything back once unmounted.
    ASSERT_TRUE(Mount(heap.get()));
    // This gives the equal counts above their meaning: a mount does allocate from this heap, so a
    // leak would have been seen.
    EXPECT_GT(heap->GetAllocatedBlockCount(), blocks);
    ZKEBL::UnmountEncryptedBinderLight(u"ebltest");
    EXPECT_EQ(heap->GetAllocatedBlockCount(), blocks);
}

TEST_F(ArchiveTest, HeaderChecksNameWhatWasRefused) {
    // Never mounted. Plain headers go straight into it, so these checks need no key and no files.
    ZKEBL::ZKEncryptedBinderLightFileDevice device(nullptr);
    struct Case {
        ArchiveFault fault;
        ZKEBL::Bhd5HeaderCheck check;
    };
    const Case cases[] = {
        {ArchiveFault::kNone, ZKEBL::kBhd5HeaderSound},
        {ArchiveFault::kBadMagic, ZKEBL::kBhd5HeaderBadMagic},
        {ArchiveFault::kBadByte4, ZKEBL::kBhd5HeaderBadMagic},
        {ArchiveFault::kSizeField24, ZKEBL::kBhd5HeaderBadSizeField},
        {ArchiveFault::kZeroBuckets, ZKEBL::kBhd5HeaderNoBuckets},
        {ArchiveFault::kOffsetOutOfRange, ZKEBL::kBhd5HeaderOutOfRange},
        {ArchiveFault::kSizeFieldPastEnd, ZKEBL::kBhd5HeaderBadSizeField},
        {ArchiveFault::kRecordHighWord, ZKEBL::kBhd5HeaderOutOfRange},
    };
    // One device takes all the headers in turn, the sound one first. Each load must therefore
    // replace the earlier verdict, or a later case would still report the one before it.
    for (const Case& c : cases) {
        const std::vector<uint8_t> plain = writer.BuildPlainHeader(c.fault);
        EXPECT_EQ(device.LoadDecipheredHeader(plain.data(), static_cast<zk_uint32>(plain.size())),
                  c.check == ZKEBL::kBhd5HeaderSound);
        EXPECT_EQ(device.GetLastHeaderCheck(), c.check) << static_cast<int>(c.fault);
    }
    // Every cut of a sound header short of its records is refused, never read past.
    const std::vector<uint8_t> plain = writer.BuildPlainHeader();
    // Cuts run from 0 bytes to one byte short of the whole header.
    for (size_t cut = 0; cut < plain.size(); ++cut)
        EXPECT_FALSE(device.LoadDecipheredHeader(plain.data(), static_cast<zk_uint32>(cut))) << cut;

    // Without the data file at hand the header alone cannot place an entry; a read at an offset
    // with the top bit set then fails instead of reading the data file's first bytes.
    ASSERT_TRUE(Write());
    ASSERT_TRUE(device.OpenData(u"title:/Test.bdt"));
    const std::vector<uint8_t> far = writer.BuildPlainHeader(ArchiveFault::kDataOffsetTopBit);
    // The header loads although the entry's offset is bad, and FindEntry finds the entry. The bad
    // offset comes to light when it is used for a read.
    ASSERT_TRUE(device.LoadDecipheredHeader(far.data(), static_cast<zk_uint32>(far.size())));
    const zk_uint8* entry = device.FindEntry(u"x:/plain/hundred.bin");
    ASSERT_NE(entry, nullptr);
    std::vector<uint8_t> got(16, 0);
    zk_int32 error = 0;
    // A failed read gives -1, sets the error and leaves the buffer as it was.
    EXPECT_EQ(device.ReadAt(ZKEBL::Bhd5HeaderView::GetEntryDataOffset(entry), got.data(), 16, error), -1);
    EXPECT_NE(error, 0);
    EXPECT_EQ(got, std::vector<uint8_t>(16, 0));
    // The device still reads after the failure. Offset 0 is where the data of the first entry
    // starts, hence the comparison with StoredBytes(0).
    EXPECT_EQ(device.ReadAt(0, got.data(), 16, error), 16);
    const std::vector<uint8_t> stored = writer.StoredBytes(0);
    EXPECT_EQ(got, std::vector<uint8_t>(stored.begin(), stored.begin() + 16));
}

TEST_F(ArchiveTest, LookUpFindsTheFirstOfTwoEntriesWithOneHash) {
    ASSERT_TRUE(Write());
    ASSERT_TRUE(Mount());
    const zk_uint8* first = Device()->FindEntry(u"ebltest:/aa");
    ASSERT_NE(first, nullptr);
    // The look-up goes by hash alone, and both names hash alike, so "/b<" leads to the entry of
    // "/aa". The very same record is returned, with its size of 10, and the 20-byte entry cannot
    // be reached by name.
    EXPECT_EQ(Device()->FindEntry(u"ebltest:/b<"), first);
    EXPECT_EQ(ZKEBL::Bhd5HeaderView::GetEntrySize(first), 10u);
    EXPECT_EQ(Device()->FindEntry(u"ebltest:/none"), nullptr);
    // Without a colon there is no hash to look for, so the answer is null, as for an unknown name.
    EXPECT_EQ(Device()->FindEntry(u"no colon"), nullptr);
}

TEST_F(ArchiveTest, OperatorReadsClampsAndSeeksLikeAFile) {
    FileHandle handle;
    ZKEncryptedBinderLightFileOperator* op = MountAndBindHundred(handle);
    ASSERT_NE(op, nullptr);
    ExpectPresence(op, true, 100);
    // The mode is already 1 before any call to Open.
    EXPECT_EQ(op->GetOpenMode(), 1u);
    ASSERT_TRUE(op->Open(0));
    std::vector<uint8_t> buffer(64);
    EXPECT_EQ(op->Read(buffer.data(), 0), 0);
    EXPECT_EQ(op->Read(buffer.data(), 64), 64);
    const std::vector<uint8_t> entry = Bytes(100, 1);
    EXPECT_EQ(buffer, std::vector<uint8_t>(entry.begin(), entry.begin() + 64));
    EXPECT_EQ(op->GetRemainingSize(), 36u);
    // 100 - 64 = 36 bytes are left, and the short read is a success. Only the next read answers
    // -1, again with error 0.
    EXPECT_EQ(op->Read(buffer.data(), 64), 36);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_TRUE(op->IsEndOfFile());
    EXPECT_EQ(op->Read(buffer.data(), 64), -1);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_EQ(op->Read(buffer.data(), 0), -1);  // the end answers before the empty read

    struct Case {
        zk_int64 offset;
        zk_int32 origin;
        zk_uint64 expected;
    };
    // Each case starts where the one before it ended: 5, then 5 + 10 = 15, then 15 - 20, which is
    // held at 0. Every target is held within 0 to 100, even though the clamp argument is false,
    // and the extreme offsets end at the borders too. The unknown origin 7 counts from the start,
    // where the disk operator refuses an unknown origin.
    const Case cases[] = {
        {-1, 0, 0}, {101, 0, 100}, {5, 7, 5}, {10, 1, 15}, {-20, 1, 0}, {-30, 2, 70},
        {1, 2, 100}, {INT64_MIN, 1, 0}, {INT64_MAX, 1, 100}, {40, 0, 40},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(op->Seek(false, c.offset, c.origin));
        EXPECT_EQ(op->GetPosition(), c.expected) << c.offset << " from " << c.origin;
        EXPECT_EQ(op->GetError(), 0);
    }
    EXPECT_EQ(op->Read(buffer.data(), 10), 10);
    // The last case left the position at 40, so the first byte read is the entry's byte 40.
    EXPECT_EQ(buffer[0], entry[40]);
    // Opening again takes the position from 50 back to 0.
    ASSERT_TRUE(op->Open(0));
    EXPECT_EQ(op->GetPosition(), 0u);
    EXPECT_TRUE(op->Close());

    ZKUT::ZKDateTime time;
    // The time can still be asked for after Close.
    op->GetLastWriteTime(time);
    EXPECT_TRUE(time.IsUniversal());
    // The archive answers with the media type of the place its data file lies on.
    EXPECT_EQ(Device()->GetMediaType(ZKTX::ZKWString(u"ebltest:/x"), false),
              ZKIO::GetFileMediaType(u"title:/Test.bdt", false));
}

TEST_F(ArchiveTest, MissingOperatorsExistNotAndFailWithTheirErrors) {
    ASSERT_TRUE(Write());
    ASSERT_TRUE(Mount());
    FileHandle handle;
    ZKEncryptedBinderLightFileOperator* op = Bind(handle, u"ebltest:/not/there");
    ASSERT_NE(op, nullptr);
    // Made by the device directly and not through a handle, so the test owns this operator and has
    // to delete it at the end. The null check on it matters as much: a path without a colon still
    // gives an operator, just one without an entry.
    ZKIO::ZKFileOperator* noColon =
        Device()->CreateOperator(ZKTX::ZKWString(u"no colon"), nullptr, nullptr, nullptr, false);
    ASSERT_NE(noColon, nullptr);
    for (ZKIO::ZKFileOperator* each : {static_cast<ZKIO::ZKFileOperator*>(op), noColon}) {
        ExpectPresence(each, false, 0);
        EXPECT_FALSE(each->Open(1));
        // Opening says -4, not found, while closing, seeking and reading say -5, not open.
        EXPECT_EQ(each->GetError(), -4);
        EXPECT_FALSE(each->Close());
        EXPECT_EQ(each->GetError(), -5);
        // The error is cleared between the calls. Otherwise the -5 left by Close would also
        // satisfy the checks on Seek and Read.
        each->SetError(0);
        EXPECT_FALSE(each->Seek(true, 0, 0));
        EXPECT_EQ(each->GetError(), -5);
        each->SetError(0);
        char byte;
        EXPECT_EQ(each->Read(&byte, 1), -1);
        EXPECT_EQ(each->GetError(), -5);
        ZKUT::ZKDateTime time;
        each->GetLastAccessTime(time);
        EXPECT_FALSE(time.IsUniversal());
    }
    ZKKR::DeleteObject(noColon, ZKKR::GetAllocatorOf(noColon));
}

TEST_F(ArchiveTest, UnsupportedOperationsPanic) {
    FileHandle handle;
    ZKEncryptedBinderLightFileOperator* op = MountAndBindHundred(handle);
    ASSERT_NE(op, nullptr);
    ZKIO::ZKFileEnumerator enumerator;
    char byte = 0;
    zk_uint32 a = 0, b = 0;
    // Each call is wrapped so that PanicText can run it and catch its panic. Both overloads of
    // Rename are covered.
    const std::function<void()> actions[] = {
        [&] { op->InitEnumerator(enumerator); }, [&] { op->GetMaxSize(); }, [&] { op->Truncate(); },
        [&] { op->SetReadOnly(true); },          [&] { op->Write(&byte, 1); }, [&] { op->GetReadAlignment(); },
        [&] { op->GetWriteAlignment(); },        [&] { op->ReadAsync(&byte, 1); }, [&] { op->WriteAsync(&byte, 1); },
        [&] { op->GetAsyncResult(&a, &b); },     [&] { op->Delete(); }, [&] { op->Probe(); },
        [&] { op->Rename(u"x"); },               [&] { op->Rename("x"); }, [&] { op->CreateDirectory(); },
    };
    // rfind with start 0 can match only at the very beginning, so this asks whether the text
    // starts with the prefix. What follows the bracket is left open.
    for (const auto& action : actions)
        EXPECT_EQ(ZKTest::PanicText(action).rfind("encrypted binder light error!!! (", 0), 0u);
    ASSERT_TRUE(op->Open(1));
    // The length does not fit the signed result of Read. It has to be refused before a byte is
    // copied, since the buffer here holds just one.
    EXPECT_EQ(ZKTest::PanicText([&] { op->Read(&byte, 0x80000000u); }), "faild. len < 0x80000000.");
    // The refusal leaves the operator usable: the next read goes through without a panic.
    EXPECT_EQ(ZKTest::PanicText([&] { op->Read(&byte, 1); }), "(no panic)");
}

TEST_F(ArchiveTest, OperatorsKeepTheirDeviceAliveAfterTheUnmount) {
    FileHandle handle;
    ZKEncryptedBinderLightFileOperator* op = MountAndBindHundred(handle);
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(op->Open(1));
    std::vector<uint8_t> buffer(100);
    ASSERT_EQ(op->Read(buffer.data(), 30), 30);
    ZKIO::ZKFileOperator* clone = op->Clone();
    ASSERT_NE(clone, nullptr);
    // A clone starts at the position of its source, not at 0.
    EXPECT_EQ(clone->GetPosition(), 30u);
    // Three holders: the mount, the handle's operator and the clone. The unmount gives up the
    // first, so the device must live on for the other two.
    EXPECT_EQ(Device()->GetReferenceCount(), 3);
    ZKEBL::UnmountEncryptedBinderLight(u"ebltest");
    // Reads the remaining 70 bytes after the unmount, which works because the operator's own
    // reference keeps the data stream open.
    EXPECT_EQ(op->Read(buffer.data() + 30, 70), 70);
    EXPECT_EQ(buffer, Bytes(100, 1));
    // The cast to void* gives the start of the whole object, whichever base the pointer names, and
    // so the address its allocator handed out.
    ZKKR::DeleteObject(clone, ZKKR::GetAllocatorOf(dynamic_cast<void*>(clone)));
    handle.Close();  // the last reference: the device goes
}

// Readers on several threads share the device's one data stream; each gets its own entry's bytes.
TEST_F(ArchiveTest, ConcurrentReadersOfOneDeviceEachGetTheirBytes) {
    // Starts over without the fixture's entries, so the archive holds just the four below. Their
    // sizes run from 4000 to 4048 and their seeds from 0 to 150, so bytes from a neighbour's entry
    // cannot pass as one's own.
    writer = ZKTest::EncryptedArchiveWriter();
    for (int i = 0; i < 4; ++i)
        writer.AddPlainEntry("/e" + std::to_string(i), Bytes(4000 + 16 * i, static_cast<uint8_t>(i * 50)));
    ASSERT_TRUE(Write());
    ASSERT_TRUE(Mount());
    std::vector<std::thread> threads;
    // One counter for each thread, so they need no lock. The threads only count, and the main
    // thread checks the counters after the join.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable moves on while the thread runs.
        threads.emplace_back([&, t] {
            const std::u16string path = u"ebltest:/e" + std::u16string(1, char16_t(u'0' + t));
            const std::vector<uint8_t> expected = Bytes(4000 + 16 * t, static_cast<uint8_t>(t * 50));
            for (int round = 0; round < 20; ++round) {
                FileHandle handle;
                handle.Open(path.c_str());
                ZKIO::ZKFileOperator* op = handle.GetActiveOperator();
                if (op == nullptr || !op->Open(1)) {
                    ++mismatches[t];
                    continue;
                }
                std::vector<uint8_t> got;
                // Small pieces make the threads take turns often: 4000 bytes need 572 reads of 7.
                // If the device moved the shared stream and read from it in two steps that others
                // could interrupt, bytes would get mixed up.
                uint8_t chunk[7];
                // The loop also ends on a failed read. That is not overlooked, because the bytes
                // collected so far then fall short of the expected ones.
                for (zk_int32 r; (r = op->Read(chunk, sizeof chunk)) > 0;) got.insert(got.end(), chunk, chunk + r);
                if (got != expected) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Failing routines note their threads once each, from any number of threads at once.
TEST_F(ArchiveTest, FailingThreadsAreNotedOnceEach) {
    ASSERT_TRUE(Write());
    ZKEBL::FinalizeCrypto();  // empties the list
    // Deciphering needs crypto running; without it the calls below would be refused for another
    // reason than the bad block.
    ZKCryptoTestSupport::EnsureCryptoReady();
    const zk_uint32 k = ZKTest::SharedArchiveKeyPair().GetModulusSize();
    std::vector<zk_uint32> ids(6, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            ids[t] = ZKKR::GetCurrentThreadId();
            std::vector<uint8_t> block(k, 0xFF);  // above the modulus: the raw operation refuses it
            // Each thread fails three times, so 18 failures must give 6 entries. An unexpected
            // success sets the id to 0, which the check on the ids then reports.
            for (int again = 0; again < 3; ++again)
                if (ZKEBL::DecryptHeaderBlocks("title:/Test.pem", block.data(), k, block.data(), k)) ids[t] = 0;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ZKEBL::GetFailingThreadCount(), 6u);
    for (zk_uint32 id : ids) EXPECT_TRUE(ZKEBL::IsFailingThread(id)) << id;
    // The main thread has not failed since the list was emptied, so it must not be on it.
    EXPECT_FALSE(ZKEBL::IsFailingThread(ZKKR::GetCurrentThreadId()));
}

TEST_F(ArchiveTest, DecipheringRefusesBeforeCryptoStartUp) {
    ASSERT_TRUE(Write());
    const std::string header = folder.Read("Test.bhd");
    std::vector<uint8_t> bytes(header.begin(), header.end());
    uint8_t block[32] = {};
    ZKEBL::FinalizeCrypto();
    EXPECT_EQ(ZKEBL::GetCryptoAllocator(), nullptr);
    // Input and output are the same buffer here. The refusal must leave it untouched, because the
    // same bytes are deciphered successfully further down.
    EXPECT_FALSE(ZKEBL::DecryptHeaderBlocks("title:/Test.pem", bytes.data(), static_cast<zk_uint32>(bytes.size()),
                                            bytes.data(), static_cast<zk_uint32>(bytes.size())));
    EXPECT_FALSE(ZKEBL::DecryptBlocks(block, block, 32, kKey));
    EXPECT_FALSE(Mount());
    // A null allocator is refused and leaves the routines unready.
    EXPECT_FALSE(ZKEBL::InitializeCrypto(nullptr));
    EXPECT_EQ(ZKEBL::GetCryptoAllocator(), nullptr);
    // OpenSSL keeps the allocator it was routed to: another one is refused, the same one accepted.
    ZKTest::BufferHeap other(4096);
    EXPECT_FALSE(ZKEBL::InitializeCrypto(other.get()));
    // Besides being checked, this brings crypto back for the calls below and for later tests.
    EXPECT_TRUE(ZKEBL::InitializeCrypto(ZKCryptoTestSupport::CryptoAllocator()));
    zk_uint32 plain = 0;
    EXPECT_TRUE(ZKEBL::DecryptHeaderBlocks("title:/Test.pem", bytes.data(), static_cast<zk_uint32>(bytes.size()),
                                           bytes.data(), static_cast<zk_uint32>(bytes.size()), &plain));
    const zk_uint32 k = ZKTest::SharedArchiveKeyPair().GetModulusSize();
    // Each block of k bytes gives k - 1 bytes of plain header. With k = 128, two blocks of 256
    // bytes together give 254.
    EXPECT_EQ(plain, bytes.size() / k * (k - 1));
    EXPECT_EQ(std::memcmp(bytes.data(), "BHD5", 4), 0);
    // Output smaller than the input, null arguments.
    EXPECT_FALSE(ZKEBL::DecryptHeaderBlocks("title:/Test.pem", bytes.data(), k, bytes.data(), k - 1));
    EXPECT_FALSE(ZKEBL::DecryptHeaderBlocks(nullptr, bytes.data(), k, bytes.data(), k));
    // 20 is no multiple of the 16-byte block and is refused; a length of 0, two lines on, is
    // accepted and does nothing.
    EXPECT_FALSE(ZKEBL::DecryptBlocks(block, block, 20, kKey));
    EXPECT_FALSE(ZKEBL::DecryptBlocks(nullptr, block, 16, kKey));
    EXPECT_TRUE(ZKEBL::DecryptBlocks(block, block, 0, kKey));
}

// A start-up after OpenSSL's first allocation cannot route OpenSSL's memory (it stays on the C
// library's heap), but the deciphering routines take only their own blocks from the allocator, so
// they work all the same. Run in a new process, where nothing has started crypto yet.
TEST(EncryptedArchiveCryptoDeathTest, AStartUpAfterOpenSslAllocatedStillReadiesTheRoutines) {
    // The child process reports through its exit code, 0 if all three conditions hold. _Exit ends
    // it on the spot, without running the exit handlers of the test program.
    EXPECT_EXIT(
        {
            OPENSSL_free(OPENSSL_malloc(16));
            const bool started = ZKEBL::InitializeCrypto(ZKCryptoTestSupport::CryptoAllocator());
            uint8_t block[32] = {};
            const bool deciphered = ZKEBL::DecryptBlocks(block, block, 32, kKey);
            std::_Exit(started && deciphered && ZKEBL::GetCryptoAllocator() != nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Archive keys are obfuscation, not protection, but they still never reach the trace output.
TEST_F(ArchiveTest, KeysNeverReachTheTraceOutput) {
    ASSERT_TRUE(Write());
    const std::string pem = ZKTest::SharedArchiveKeyPair().GetPkcs1PublicPem();
    // Skips the BEGIN line, which is the same for every such key, and takes 40 characters of the
    // key's own text.
    const std::string body = pem.substr(pem.find('\n') + 1, 40);
    // Capturing starts before the first mount, so what is checked covers a successful mount, a
    // refused one and a call with the entry key.
    ZKTest::TraceCapture capture;
    ASSERT_TRUE(Mount());
    ZKEBL::UnmountEncryptedBinderLight(u"ebltest");
    ASSERT_TRUE(Write(ArchiveFault::kOffsetOutOfRange));
    EXPECT_FALSE(Mount());
    uint8_t block[16] = {};
    ZKEBL::DecryptBlocks(block, block, 16, kKey);
    const std::string& text = ZKTest::TraceCapture::Text();
    EXPECT_EQ(text.find(body), std::string::npos);
    // The entry key is looked for both as raw bytes, with the length given explicitly, and as the
    // hex digits of its first eight bytes.
    EXPECT_EQ(text.find(std::string(reinterpret_cast<const char*>(kKey), 16)), std::string::npos);
    EXPECT_EQ(text.find("0102030405060708"), std::string::npos);
}

}  // namespace ZKEncryptedBinderLightFileDeviceTest
