/*
 * Checks the device that serves a binder's entries as files. Devices are built over memory blocks,
 * over files or by mounting an image; a path such as bnd:/dir/a.bin is turned into an operator,
 * which is opened, read and compared with the known plain bytes. SampleBinder gives many of the
 * tests the same entries, so different backings can be held against one another. The later tests
 * cover lifetime: an operator that closes waits for its queued read, and a device owned by its
 * mount lives on until the last open handle lets go.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4FileDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/IO/Binder/BinderDeviceOptions.h"
#include "ClassLibrary/IO/Binder/BinderDeviceTestSupport.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileOperator.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/FakeFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKFileSystem.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/CryptoTestSupport.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/TraceCapture.h"

namespace ZKBinder4FileDeviceTest {

using ZKIO::ZKBinder4FileDevice;
using ZKIO::ZKBinder4FileOperator;
using ZKTest::Bytes;

using ZKBinderDeviceTestSupport::List;
using ZKBinderDeviceTestSupport::Narrow;
using ZKBinderDeviceTestSupport::Plain;
using ZKBinderDeviceTestSupport::ReadAll;
using ZKBinderDeviceTestSupport::ReadThroughHandle;
using ZKBinderDeviceTestSupport::Wide;

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Polls of an asynchronous read before a test gives up on the worker.
constexpr long kPollLimit = 200000000;

// The binder most tests use: plain, compressed, digest and sealed entries in two directories.
struct SampleBinder {
    // Every entry has its own size and seed, so a look-up that served the wrong entry would show
    // in both length and content.
    Bytes a = Plain(100, 1), b = Plain(5000, 2), c = Plain(300, 3), d = Plain(777, 4);
    // The options change the layout and the format but not the entries, so a one-block and a split
    // binder built from one sample must read alike.
    ZKTest::Binder4File Build(ZKTest::Binder4Options options = {}) const {
        ZKTest::Binder4Writer writer(options);
        // Names are stored with backslashes and without a mount name. The tests ask for them with
        // either slash and in any letter case.
        writer.AddEntry("dir\\a.bin", a, ZKTest::kBinder4EntryPresent, 1);
        writer.AddEntry("dir\\b.bin", b, ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 2);
        writer.AddEntry("dir\\sub\\c.bin", c, ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryDigest, 3);
        // Sealed includes enciphered, so this entry reads as plain bytes only on a device that was
        // given the key.
        writer.AddEntry("top.bin", d, ZKTest::kBinder4EntrySealed, 4);
        writer.AddEntry("gone.bin", a, 0, 5);  // named but without the present flag
        return writer.Build();
    }
};

// Options that carry the test key, so that enciphered entries read.
BinderDeviceOptions KeyedOptions() {
    BinderDeviceOptions options;
    // The options carry just a pointer and a length. The device makes its own copy of the bytes,
    // which the key test below checks by comparing addresses.
    options.key = ZKTest::Binder4TestKey().data();
    options.keySize = static_cast<zk_uint32>(ZKTest::Binder4TestKey().size());
    return options;
}

// The result owns the operator and is null when the device makes none, for instance for a name the
// binder lacks, so callers test it before use.
ZKBinderDeviceTestSupport::OperatorPtr<ZKBinder4FileOperator> Operator(ZKIO::ZKFileDevice& device,
                                                                       const std::u16string& path) {
    return ZKBinderDeviceTestSupport::MakeOperator<ZKBinder4FileOperator>(device, path);
}

// The header block ("BHF4") and the data block of a split binder.
ZKTest::Binder4Options SplitOptions() {
    ZKTest::Binder4Options options;
    // The writer then puts the entries' bytes into a block of their own, and their offsets count
    // from the start of that block instead of from the header.
    options.oneBlock = false;
    // Copies exactly four characters, which leaves out the literal's terminating zero.
    std::copy_n("BHF4", 4, options.magic);
    return options;
}

// A fresh manager that makes the binder image providers, over a temporary folder, with AES.
class BinderDeviceTest : public ZKBinderDeviceTestSupport::MountingTest {
protected:
    // A member, so that an AES provider is registered throughout each test; the key alone is not
    // enough to read enciphered entries.
    ZKCryptoTestSupport::AesProviderScope aes;
};

// A device that names a native file behind every path, at a fixed offset.
class NativeLocationDevice : public ZKTest::FakeFileDevice {
public:
    explicit NativeLocationDevice(ZKTest::FakeStore* store) : FakeFileDevice(store) {}
    bool GetNativeLocation(const ZKTX::ZKWString&, ZKTX::ZKWString& nativePath, zk_uint64& offset) override {
        nativePath.assign(u"/native/big.bin");
        // Not zero, so that a binder device which left out the data file's own offset would give a
        // wrong sum.
        offset = 0x20000;
        return true;
    }
};

// A device derived the way the framework derives its own, that can drop its creater.
class CreaterlessDevice : public ZKBinder4FileDevice {
public:
    using ZKBinder4FileDevice::ZKBinder4FileDevice;
    // Reaches the base class's replacement call from a derived class and leaves the device with no
    // creater at all, the state the panic test needs.
    void DropCreater() { ReplaceOperatorCreater(nullptr); }
};

// Counts its destructions.
struct CountedDevice : ZKBinder4FileDevice {
    using ZKBinder4FileDevice::ZKBinder4FileDevice;
    ~CountedDevice() override { ++destroyed; }
    // Static, so it can be read after the device itself is gone. It keeps counting across devices,
    // so a test sets it to 0 before it starts.
    static inline int destroyed = 0;
};


TEST_F(BinderDeviceTest, EveryBackingServesTheSameEntries) {
    const SampleBinder sample;
    const ZKTest::Binder4File one = sample.Build();
    const ZKTest::Binder4File split = sample.Build(SplitOptions());
    // If the header filled the whole file, the one-file case below could not tell a view of the
    // header from a view of everything.
    ASSERT_LT(one.headerSize, one.bytes.size());
    WriteFile("one.bnd", one.bytes);
    WriteFile("Two.BHD", split.bytes);
    WriteFile("Two.bdt", split.data);
    const std::u16string onePath = folder.WideNative("one.bnd"), dataPath = folder.WideNative("Two.bdt");
    // The caller's handle is open (a stream opened it) for the device's life.
    FileHandle dataHandle(dataPath.c_str(), nullptr);
    ZKIO::ZKFileInputStream dataStream(&dataHandle, false);
    ASSERT_TRUE(dataStream.IsOpen());

    BinderDeviceOptions keyed = KeyedOptions();
    BinderDeviceOptions keepOpen = KeyedOptions();
    // Building the index here as well means that the cases look names up both with an index and
    // without one.
    keepOpen.flags = BinderDeviceOptions::kKeepDataOpen | BinderDeviceOptions::kBuildIndex;
    struct Case {
        const char* name;
        // Builds the device only when the loop reaches its case, so just one device exists at a
        // time. The caller takes ownership of the pointer.
        std::function<ZKBinder4FileDevice*()> make;
        // The expected backing: 0 when everything is in memory, 4 for a header in memory with its
        // data behind a path, 1 for a single file, and 3 for a header file with a data file beside
        // it.
        zk_uint32 kind;
        zk_size_t headerBlock;  // what the view holds: a one-file binder's stated header size only
    };
    // The three cases of kind 4 differ in who opens the data file and for how long, which must not
    // change the kind they report.
    const std::vector<Case> cases = {
        {"one block", [&] { return new ZKBinder4FileDevice(one.bytes.data(), one.bytes.size(), &keyed); }, 0,
         one.bytes.size()},
        {"header and data blocks",
         [&] {
             return new ZKBinder4FileDevice(split.bytes.data(), split.bytes.size(), split.data.data(),
                                            split.data.size(), &keyed);
         },
         0, split.bytes.size()},
        {"data path",
         [&] { return new ZKBinder4FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), &keyed); }, 4,
         split.bytes.size()},
        {"data kept open",
         [&] { return new ZKBinder4FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), &keepOpen); },
         4, split.bytes.size()},
        {"caller's handle",
         [&] {
             return new ZKBinder4FileDevice(split.bytes.data(), split.bytes.size(), dataPath.c_str(), &dataHandle,
                                            &keyed);
         },
         4, split.bytes.size()},
        {"one file", [&] { return new ZKBinder4FileDevice(onePath.c_str(), &keyed); }, 1, one.headerSize},
        {"header file", [&] { return new ZKBinder4FileDevice(folder.WideNative("Two.BHD").c_str(), &keepOpen); }, 3,
         split.bytes.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the raw pointer, so each device is destroyed before the next case builds its
        // own.
        std::unique_ptr<ZKBinder4FileDevice> device(c.make());
        EXPECT_EQ(device->GetBackingKind(), c.kind);
        EXPECT_EQ(device->GetHeader().GetBlockSize(), c.headerBlock);
        EXPECT_TRUE(device->HasWorker());
        // The paths mix both slashes and letter cases, and one has no slash behind the colon; each
        // must find its entry. The device is asked directly, so bnd need not be mounted.
        const std::pair<const char16_t*, const Bytes*> entries[] = {
            {u"bnd:/dir/a.bin", &sample.a}, {u"bnd:\\dir\\b.bin", &sample.b}, {u"bnd:DIR/SUB/c.bin", &sample.c},
            {u"bnd:/top.bin", &sample.d}};
        for (const auto& [path, plain] : entries) {
            SCOPED_TRACE(Narrow(path));
            auto op = Operator(*device, path);
            ASSERT_NE(op, nullptr);
            ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
            EXPECT_EQ(op->GetSize(), plain->size());
            // 97 divides none of the four sizes, so each entry ends with a short read: 100 bytes
            // come as 97 and 3, 777 as eight times 97 and 1.
            EXPECT_EQ(ReadAll(*op, 97), *plain);
            EXPECT_TRUE(op->Close());
        }
        // Only a device that holds its data in memory has no data path.
        EXPECT_EQ(device->GetDataPath().empty(), c.kind == 0);
    }
}

TEST_F(BinderDeviceTest, CreateOperatorRewritesSlashesAndServesOnlyNamesTheBinderHolds) {
    const ZKTest::Binder4File file = SampleBinder().Build();
    ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), nullptr);
    // The device lives on the stack, so the mount must not own it. Unmounting hands the same
    // pointer back further down.
    ZKIO::MountFileDevice(u"bnd", &device, false);

    ZKTX::ZKWString path(u"bnd:/dir/sub/c.bin");
    zk_int32 error = 1;
    // The path is passed as a string that can be changed: the slashes are rewritten in the
    // caller's own string as well as in the one the operator keeps.
    ZKIO::ZKFileOperator* op = ZKIO::CreateFileOperator(path, nullptr, nullptr, &error);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(Wide(path), u"bnd:\\dir\\sub\\c.bin");
    EXPECT_EQ(Wide(op->GetPathString()), u"bnd:\\dir\\sub\\c.bin");
    // The caller owns a raw operator and has to return it to the allocator that the operator
    // itself names.
    ZKKR::DeleteObject(op, op->GetAllocator());

    EXPECT_EQ(Operator(device, u"bnd:/dir/nothing.bin"), nullptr);
    EXPECT_EQ(Operator(device, u"bnd:"), nullptr);
    EXPECT_EQ(Operator(device, u"dir/a.bin"), nullptr);  // no mount name
    EXPECT_EQ(device.GetMediaType(ZKTX::ZKWString(u"bnd:/dir/a.bin"), false), ZKIO::kFileMediaFixedDisk);
    // Any mount name will do here, as x shows, and letter case does not matter. Without a mount
    // name the same entry is not found.
    EXPECT_TRUE(device.ContainsPath(u"x:/DIR/A.BIN"));
    EXPECT_FALSE(device.ContainsPath(u"dir/a.bin"));

    EXPECT_EQ(ZKIO::UnmountFileDevice(u"bnd"), &device);

    // A directory prefix gives a directory operator that cannot be opened (without an index a
    // directory path ends in a separator).
    BinderDeviceOptions indexed;
    indexed.flags = BinderDeviceOptions::kBuildIndex;
    ZKBinder4FileDevice withIndex(file.bytes.data(), file.bytes.size(), &indexed);
    for (auto [each, path] : {std::pair{&device, u"bnd:/dir/sub/"}, std::pair{&withIndex, u"bnd:/dir/sub"}}) {
        SCOPED_TRACE(Narrow(path));
        auto directory = Operator(*each, path);
        ASSERT_NE(directory, nullptr);
        EXPECT_TRUE(directory->IsDirectory());
        EXPECT_TRUE(directory->Exists());
        EXPECT_FALSE(directory->IsFile());
        // The error is the general failure and not the one for a missing path, because the
        // directory does exist and merely has no content to open.
        EXPECT_FALSE(directory->Open(ZKIO::kFileOpenRead));
        EXPECT_EQ(directory->GetError(), ZKIO::kStreamErrorFailure);
    }
}

TEST_F(BinderDeviceTest, OperatorRefusesWritingAndFollowsTheReadRules) {
    const SampleBinder sample;
    const ZKTest::Binder4File file = sample.Build();
    ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), nullptr);
    auto op = Operator(device, u"bnd:/dir/a.bin");
    ASSERT_NE(op, nullptr);

    char buffer[200];
    // Reading before Open fails with an error of its own, which keeps it apart from the -1 that
    // marks the end of an open entry.
    EXPECT_EQ(op->Read(buffer, 10), -1);
    EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorNotOpen);
    EXPECT_TRUE(op->Close());  // closing a closed operator succeeds
    EXPECT_EQ(op->GetError(), 0);
    // Asking for write access is refused even when read access is asked for too. The cast gives
    // both values one type, which the braced list needs.
    for (zk_uint32 mode : {ZKIO::kFileOpenWrite | ZKIO::kFileOpenRead, zk_uint32(ZKIO::kFileOpenAppend)}) {
        EXPECT_FALSE(op->Open(mode));
        EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorReadOnlyArchive);
    }
    // Each call is brought to the form where false means refused. Write gives a count and Truncate
    // gives nothing, so for Truncate the error code is the only evidence.
    const std::vector<std::pair<const char*, std::function<bool()>>> refused = {
        {"CanWrite", [&] { return op->CanWrite(); }},
        {"SetReadOnly", [&] { return op->SetReadOnly(true); }},
        {"WriteAsync", [&] { return op->WriteAsync(buffer, 1); }},
        {"Delete", [&] { return op->Delete(); }},
        {"Flush", [&] { return op->Flush(); }},
        {"Rename", [&] { return op->Rename("x.bin"); }},
        {"CreateDirectory", [&] { return op->CreateDirectory(); }},
        {"Write", [&] { return op->Write(buffer, 1) != 0; }},
        {"Truncate", [&] { op->Truncate(); return false; }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        // Cleared before each call, so that the error left by the previous one cannot make this
        // one pass.
        op->SetError(0);
        EXPECT_FALSE(call());
        EXPECT_EQ(op->GetError(), ZKIO::kStreamErrorNotSupported);
    }

    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_TRUE(op->IsOpen());
    // A read of nothing succeeds with 0 while bytes are left. The same call at the end of the
    // entry gives -1, as checked below.
    EXPECT_EQ(op->Read(buffer, 0), 0);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_EQ(op->Read(buffer, 60), 60);
    EXPECT_EQ(op->GetRemainingSize(), 40u);
    // Ten bytes back from the current position, 60 - 10 = 50. That leaves 50 of the 100 bytes, so
    // the following request for 200 gets 50.
    EXPECT_TRUE(op->Seek(false, -10, 1));
    EXPECT_EQ(op->GetPosition(), 50u);
    EXPECT_EQ(op->Read(buffer, 200), 50);
    EXPECT_EQ(std::string(buffer, 50), AsString(Bytes(sample.a.begin() + 50, sample.a.end())));
    EXPECT_TRUE(op->IsEndOfFile());
    // The stale error shows that a read at the end clears it. A caller can thus tell the end (-1
    // with error 0) from a failure (-1 with an error set).
    op->SetError(7);
    EXPECT_EQ(op->Read(buffer, 10), -1);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_EQ(op->Read(buffer, 0), -1);  // at the end even a read of nothing is the end
    EXPECT_TRUE(op->Close());
    EXPECT_FALSE(op->IsOpen());

    // Missing paths, entries without the present flag and paths without a mount name do not exist.
    for (const char16_t* path : {u"bnd:/gone.bin"}) {
        auto missing = Operator(device, path);
        ASSERT_NE(missing, nullptr);  // the name is found, so the device makes an operator
        EXPECT_FALSE(missing->Exists());
        EXPECT_FALSE(missing->Open(ZKIO::kFileOpenRead));
        EXPECT_EQ(missing->GetError(), ZKIO::kStreamErrorNotFound);
    }
    const ZKTX::ZKWString noMount(u"top.bin");
    // Built by hand, because the device makes no operator for a path without a mount name; the
    // operator has to answer for such a path by itself.
    ZKBinder4FileOperator bare(noMount, &device, nullptr, nullptr, &device.GetHeader(), nullptr, 0, file.bytes.data(),
                               static_cast<zk_uint32>(file.bytes.size()));
    EXPECT_FALSE(bare.Exists());
    EXPECT_FALSE(bare.IsFile());
    EXPECT_FALSE(bare.IsDirectory());
    EXPECT_FALSE(bare.Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(bare.GetError(), ZKIO::kStreamErrorNotFound);
}

// A compressed entry whose stream inflates past its uncompressed size (a damaged size field)
// reads no more than the size it answers, in chunks of any length.
TEST_F(BinderDeviceTest, ACompressedEntryReadsNoMoreThanItsSize) {
    const Bytes plain = Plain(1000, 9);
    ZKTest::Binder4Writer writer;
    writer.AddEntry("e.bin", plain, ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 1);
    ZKTest::Binder4File file = writer.Build();
    // The first record's uncompressed size, 1000 as written, now 500.
    const std::size_t field = ZKIO::ZKBinder4Layout::kHeaderSize + ZKIO::ZKBinder4Layout::kRecordUncompressedSizeOffset;
    // Proves that the offset hits the size field before it is overwritten. The low byte comes
    // first, so 1000 is 0xE8, 0x03 and 500 becomes 0xF4, 0x01; the higher bytes are zero for both
    // numbers and stay as they are.
    ASSERT_EQ(file.bytes[field] | (file.bytes[field + 1] << 8), 1000);
    file.bytes[field] = 500 & 0xFF;
    file.bytes[field + 1] = 500 >> 8;
    ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), nullptr);
    // Chunks of 97 meet the limit partway through a read (five make 485, then 15 remain), while
    // 4096 asks for more than the limit at once.
    for (zk_uint32 chunk : {97u, 4096u}) {
        SCOPED_TRACE(chunk);
        auto op = Operator(device, u"bnd:/e.bin");
        ASSERT_NE(op, nullptr);
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
        EXPECT_EQ(op->GetSize(), 500u);
        EXPECT_EQ(ReadAll(*op, chunk), Bytes(plain.begin(), plain.begin() + 500));
        EXPECT_TRUE(op->IsEndOfFile());
    }
}

TEST_F(BinderDeviceTest, SizesDependOnFlagsAndModeAndProbeReportsAMatchedDigest) {
    const Bytes plain = Plain(1000, 9);
    struct Case {
        const char* name;
        zk_uint8 flags;
        zk_uint8 format;
        zk_uint64 size;      // GetSize after a plain open
        // The expected answer of Probe, true in just those cases whose flags include a digest.
        bool probe;
    };
    // Without the field for the uncompressed size the padding cannot be told from data, so the
    // size is that of the cipher text: 1000 bytes padded to the next multiple of 16 make 1008.
    const zk_uint8 full = ZKTest::kBinder4FormatFull, noSizes = ZKTest::kBinder4FormatFull & ~ZKTest::kBinder4FormatUncompressedSizes;
    const zk_uint8 present = ZKTest::kBinder4EntryPresent;
    // An enciphered entry of 1000 bytes is stored as a 16-byte IV and 1008 bytes of cipher text.
    const std::vector<Case> cases = {
        {"plain", present, full, 1000, false},
        {"compressed", present | ZKTest::kBinder4EntryCompressed, full, 1000, false},
        {"digest", present | ZKTest::kBinder4EntryDigest, full, 1000, true},
        {"enciphered", present | ZKTest::kBinder4EntryEnciphered, full, 1000, false},
        {"enciphered, digest", present | ZKTest::kBinder4EntryEnciphered | ZKTest::kBinder4EntryDigest, full, 1000, true},
        {"enciphered, no size field", present | ZKTest::kBinder4EntryEnciphered, noSizes, 1008, false},
        {"sealed", ZKTest::kBinder4EntrySealed, full, 1000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZKTest::Binder4Options options;
        options.format = c.format;
        ZKTest::Binder4Writer writer(options);
        writer.AddEntry("e.bin", plain, c.flags, 1);
        ZKTest::Binder4File file = writer.Build();
        const BinderDeviceOptions keyed = KeyedOptions();
        ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), &keyed);
        auto op = Operator(device, u"bnd:/e.bin");
        ASSERT_NE(op, nullptr);
        // Probe is called on an operator that has not been opened, and the Open that follows must
        // still start at the first byte.
        EXPECT_EQ(op->Probe(), c.probe);
        // Once everything is read, the operator is at its end: reads give -1 with error 0.
        auto expectAtEnd = [&op] {
            char byte;
            EXPECT_TRUE(op->IsEndOfFile());
            EXPECT_EQ(op->GetRemainingSize(), 0u);
            op->SetError(7);
            EXPECT_EQ(op->Read(&byte, 1), -1);
            EXPECT_EQ(op->GetError(), 0);
        };
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
        EXPECT_EQ(op->GetSize(), c.size);
        const Bytes read = ReadAll(*op, 333);
        if (c.format == full) {
            EXPECT_EQ(read, plain);
        } else {
            // The last eight of these 1008 bytes lie past the plain data, so only the length is
            // compared.
            EXPECT_EQ(read.size(), c.size);
        }
        expectAtEnd();
        // Opens again without closing first. This mode serves the entry as stored, so both the
        // size and the bytes include any digest, IV and padding.
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead | ZKIO::kFileOpenFirstOption));
        EXPECT_EQ(op->GetSize(), file.stored[0].size());
        EXPECT_EQ(ReadAll(*op, 333), file.stored[0]);
        expectAtEnd();
    }

    // A changed byte behind the digest: the entry still reads, but the digest no longer matches.
    ZKTest::Binder4Writer writer;
    writer.AddEntry("e.bin", plain, present | ZKTest::kBinder4EntryDigest, 1);
    ZKTest::Binder4File file = writer.Build();
    // Offset 20 is past the 16 digest bytes, so this changes the data and leaves the digest as it
    // was.
    file.bytes[file.dataOffsets[0] + 20] ^= 1;
    ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), nullptr);
    auto op = Operator(device, u"bnd:/e.bin");
    EXPECT_FALSE(op->Probe());
    // A digest that does not match is an answer and not a failure, so no error is set.
    EXPECT_EQ(op->GetError(), 0);
}

TEST_F(BinderDeviceTest, KeyBytesOfTheOptionsReachEveryOperator) {
    const ZKTest::Binder4File file = SampleBinder().Build();
    const Bytes& key = ZKTest::Binder4TestKey();
    ASSERT_EQ(key.size(), 16u);
    BinderDeviceOptions withKey;
    withKey.key = key.data();
    withKey.keySize = 16;
    ZKBinder4FileDevice keyed(file.bytes.data(), file.bytes.size(), &withKey);
    // The second entry is plain and needs no key, but its operator is given one too.
    for (const char16_t* path : {u"bnd:/top.bin", u"bnd:/dir/a.bin"}) {
        auto op = Operator(keyed, path);
        ASSERT_NE(op, nullptr);
        ASSERT_EQ(op->GetKeySize(), 16u);
        EXPECT_NE(op->GetKey(), static_cast<const void*>(key.data()));  // the device's own copy
        EXPECT_EQ(Bytes(static_cast<const zk_uint8*>(op->GetKey()), static_cast<const zk_uint8*>(op->GetKey()) + 16), key);
    }
    // Options filled in by half: here a length without a pointer, below a pointer with length 0.
    // Both must count as no key, and the operator then reports null together with 0.
    BinderDeviceOptions nullKey;
    nullKey.keySize = 16;
    BinderDeviceOptions emptyKey;
    emptyKey.key = key.data();
    for (const BinderDeviceOptions* options : {&nullKey, &emptyKey}) {
        ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), options);
        // The entry is enciphered, yet its operator is made without a key; creating an operator
        // does not depend on being able to read the entry.
        auto op = Operator(device, u"bnd:/top.bin");
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->GetKey(), nullptr);
        EXPECT_EQ(op->GetKeySize(), 0u);
    }
}

TEST_F(BinderDeviceTest, NativeLocationAddsTheDataFilesOwnOffset) {
    ZKTest::Binder4Options options;
    options.oneBlock = false;
    ZKTest::Binder4Writer writer(options);
    writer.AddEntry("first.bin", Plain(0x1000, 1), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("second.bin", Plain(10, 2), ZKTest::kBinder4EntryPresent, 2);
    const ZKTest::Binder4File file = writer.Build();
    // The first entry's 0x1000 bytes put the second one at this offset. The sum expected below,
    // 0x20000 + 0x1000 = 0x21000, rests on it.
    ASSERT_EQ(file.dataOffsets[1], 0x1000u);

    ZKTest::FakeStore store;
    NativeLocationDevice* pack = new (ZKKR::GetDefaultHeap()) NativeLocationDevice(&store);
    ZKIO::MountFileDevice(u"pack", pack, false);
    // No file is put behind this data path, since the test asks only where the path lies and reads
    // nothing from it.
    ZKBinder4FileDevice device(file.bytes.data(), file.bytes.size(), u"pack:/x.bdt", nullptr);
    ZKTX::ZKWString native(u"");
    zk_uint64 offset = 0;
    ASSERT_TRUE(device.GetNativeLocation(ZKTX::ZKWString(u"bnd:/second.bin"), native, offset));
    EXPECT_EQ(Wide(native), u"/native/big.bin");
    EXPECT_EQ(offset, 0x21000u);
    // A name the binder lacks has no location, and neither has a path without a mount name, even
    // when the rest of it matches an entry.
    EXPECT_FALSE(device.GetNativeLocation(ZKTX::ZKWString(u"bnd:/third.bin"), native, offset));
    EXPECT_FALSE(device.GetNativeLocation(ZKTX::ZKWString(u"second.bin"), native, offset));
    // Unmounted before it is destroyed, so that the mount table never points to a dead device. The
    // mount did not own the device, so the test has to destroy it.
    ZKIO::UnmountFileDevice(u"pack");
    ZKTest::FakeFileDevice::Destroy(pack);

    // A memory device has no data path to name.
    ZKBinder4FileDevice memory(file.bytes.data(), file.bytes.size(), file.data.data(), file.data.size(), nullptr);
    EXPECT_FALSE(memory.GetNativeLocation(ZKTX::ZKWString(u"bnd:/second.bin"), native, offset));
}

TEST_F(BinderDeviceTest, WithoutACreaterOperatorsAndMediaTypesPanic) {
    const ZKTest::Binder4File file = SampleBinder().Build();
    CreaterlessDevice device(file.bytes.data(), file.bytes.size(), nullptr);
    device.DropCreater();
    // The path must name an entry the binder holds, or the call would end at the look-up and never
    // need the creater. The two calls panic with different messages.
    EXPECT_EQ(ZKTest::PanicText([&] { Operator(device, u"bnd:/top.bin"); }), "m_pOperatorCreater is NULL...");
    EXPECT_EQ(ZKTest::PanicText([&] { device.GetMediaType(ZKTX::ZKWString(u"bnd:/top.bin"), false); }),
              "m_pOperatorCreater is not Initialized...");
    EXPECT_EQ(Operator(device, u"bnd:/nothing.bin"), nullptr);  // the look-up comes first
}

TEST_F(BinderDeviceTest, ImageFilesMountByTheirHeadAndServeThroughFileHandles) {
    const SampleBinder sample;
    WriteFile("one.bnd", sample.Build().bytes);
    const ZKTest::Binder4File split = sample.Build(SplitOptions());
    WriteFile("Pack.Bhd", split.bytes);
    WriteFile("Pack.bdt", split.data);
    WriteFile("long.bnd", SampleBinder().Build().bytes);
    // The front of the header stays intact, so the file is still recognised as a binder, but its
    // block ends one byte before the stated header size.
    ZKTest::Binder4File tooLong = SampleBinder().Build();
    tooLong.bytes.resize(tooLong.headerSize);  // the header-size field is then the whole file...
    tooLong.bytes.pop_back();                  // ...and one byte more
    WriteFile("short.bnd", tooLong.bytes);
    WriteFile("noise.bin", Plain(300, 5));

    const BinderDeviceOptions keyed = KeyedOptions();
    ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"one", folder.WideNative("one.bnd").c_str(), true, &keyed));
    EXPECT_EQ(ReadThroughHandle(u"one:/dir/b.bin"), sample.b);
    EXPECT_EQ(ReadThroughHandle(u"one:/top.bin"), sample.d);

    // The header file, whatever the case of its extension, reads its data from the ".bdt" beside it.
    ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"split", folder.WideNative("Pack.Bhd").c_str(), true, nullptr));
    // No key was given for this mount, and none is needed: the entry has a digest but is not
    // enciphered.
    EXPECT_EQ(ReadThroughHandle(u"split:/dir/sub/c.bin"), sample.c);
    EXPECT_EQ(ZKIO::GetFileMediaType(u"split:/dir/a.bin", false), ZKIO::kFileMediaFixedDisk);

    {
        ZKTest::TraceCapture trace;
        // Tracing is on for the mount alone, so the captured text comes from that one call.
        ZKKR::TraceSetEnabled(true);
        // Mounting succeeds although the header is cut short. The damage shows in the trace and in
        // handles that do not open.
        ASSERT_TRUE(ZKIO::MountFileDeviceImage(u"short", folder.WideNative("short.bnd").c_str(), true, nullptr));
        ZKKR::TraceSetEnabled(false);
        EXPECT_NE(trace.Text().find("serves nothing"), std::string::npos) << trace.Text();
        FileHandle handle(u"short:/top.bin", nullptr);
        EXPECT_FALSE(handle.IsOpen());
    }
    // Unlike the shortened binder, a file without a binder's head and a file that does not exist
    // are turned down at the mount itself.
    EXPECT_FALSE(ZKIO::MountFileDeviceImage(u"noise", folder.WideNative("noise.bin").c_str(), true, nullptr));
    EXPECT_FALSE(ZKIO::MountFileDeviceImage(u"none", folder.WideNative("missing.bnd").c_str(), true, nullptr));
    // Unmounting gives null here, while a device that its caller still owns is handed back.
    for (const char16_t* name : {u"one", u"split", u"short"}) EXPECT_EQ(ZKIO::UnmountFileDevice(name), nullptr);
}

TEST_F(BinderDeviceTest, EnumeratorListsFilesThenSubdirectoriesOnlyWithNamesAndAnIndex) {
    const SampleBinder sample;
    const ZKTest::Binder4File named = sample.Build();
    ZKTest::Binder4Options noNames;
    noNames.format = ZKTest::kBinder4FormatFull & ~ZKTest::kBinder4FormatNames20;
    const ZKTest::Binder4File nameless = sample.Build(noNames);
    BinderDeviceOptions indexed;
    indexed.flags = BinderDeviceOptions::kBuildIndex;

    auto list = [](ZKIO::ZKFileDevice& device, const char16_t* folderPath) {
        std::vector<std::u16string> names;
        auto op = Operator(device, folderPath);
        // No operator and an operator with nothing to list both give an empty result, so an empty
        // list does not say which of the two happened.
        if (op == nullptr) return names;
        ZKIO::ZKFileEnumerator enumerator;
        op->InitEnumerator(enumerator);
        ZKTX::ZKWString name(u"");
        while (enumerator.Next(name)) names.push_back(Wide(name));
        return names;
    };
    ZKBinder4FileDevice device(named.bytes.data(), named.bytes.size(), &indexed);
    // Only direct children are listed: the file inside sub does not appear, and sub itself comes
    // last with a separator behind it. The names are full paths with the mount name and
    // backslashes, even though the folder was asked for with slashes.
    EXPECT_EQ(list(device, u"bnd:/dir"),
              (std::vector<std::u16string>{u"bnd:\\dir\\a.bin", u"bnd:\\dir\\b.bin", u"bnd:\\dir\\sub\\"}));
    EXPECT_EQ(list(device, u"bnd:/dir/sub/"), (std::vector<std::u16string>{u"bnd:\\dir\\sub\\c.bin"}));

    ZKBinder4FileDevice unindexed(named.bytes.data(), named.bytes.size(), nullptr);
    EXPECT_TRUE(list(unindexed, u"bnd:/dir").empty());
    // This device asks for an index as well, so the missing names are the one reason why the
    // search below finds nothing.
    ZKBinder4FileDevice withoutNames(nameless.bytes.data(), nameless.bytes.size(), &indexed);
    ZKIO::ZKFileSearch search = 0;
    ZKTX::ZKWString name(u"");
    EXPECT_FALSE(withoutNames.GetEnumeratorSPI()->FindFirst(u"bnd:\\dir\\", search, name));
}

TEST_F(BinderDeviceTest, AsynchronousReadsAreServedByTheDevicesWorker) {
    // The worker's step pauses go to a clock that does not wait.
    struct ManualClockScope {
        ZKKR::ZKManualClock clock;
        ManualClockScope() { ZKKR::SetClock(&clock); }
        ~ManualClockScope() { ZKKR::SetClock(nullptr); }
    } manualClock;
    const SampleBinder sample;
    WriteFile("one.bnd", sample.Build().bytes);
    // Declared after the clock and so destroyed before it, which keeps the manual clock in place
    // for as long as the device can use it.
    ZKBinder4FileDevice device(folder.WideNative("one.bnd").c_str(), nullptr);
    ASSERT_TRUE(device.HasWorker());
    for (const auto& [path, plain] : {std::pair{u"bnd:/dir/a.bin", &sample.a}, std::pair{u"bnd:/dir/sub/c.bin", &sample.c}}) {
        SCOPED_TRACE(Narrow(path));
        auto op = Operator(device, path);
        ASSERT_NE(op, nullptr);
        // The operator is opened for asynchronous reading here, before ReadAsync is called on it.
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead | ZKIO::kFileOpenAsynchronous));
        Bytes buffer(plain->size());
        ASSERT_TRUE(op->ReadAsync(buffer.data(), static_cast<zk_uint32>(buffer.size())));
        // Starts at 1 so that the loop polls at least once.
        zk_uint32 pending = 1, done = 0;
        // A real worker thread does the reading, so the result has to be polled for. The limit
        // turns a worker that never finishes into a failed check on pending instead of a test that
        // hangs.
        for (long i = 0; i < kPollLimit && pending != 0; ++i) {
            ASSERT_TRUE(op->GetAsyncResult(&pending, &done));
            std::this_thread::yield();
        }
        EXPECT_EQ(pending, 0u);
        EXPECT_EQ(done, plain->size());
        EXPECT_EQ(buffer, *plain);
        // The finished read moves the operator's position, just as a synchronous read of the whole
        // entry would.
        EXPECT_EQ(op->GetPosition(), plain->size());
        EXPECT_TRUE(op->IsEndOfFile());
    }
}

TEST_F(BinderDeviceTest, ClosingReopeningOrDestroyingAnOperatorWaitsForItsQueuedRead) {
    // The worker pauses before each step, so the read is still queued when the operator closes;
    // closing (or opening again) must wait for it rather than free the streams and the buffer
    // under the worker.
    const SampleBinder sample;
    WriteFile("one.bnd", sample.Build().bytes);
    ZKBinder4FileDevice device(folder.WideNative("one.bnd").c_str(), nullptr);
    ASSERT_TRUE(device.HasWorker());
    enum class End { kClose, kReopen, kDestroy };
    for (const End end : {End::kClose, End::kReopen, End::kDestroy}) {
        SCOPED_TRACE(end == End::kClose ? "closed" : end == End::kReopen ? "reopened" : "destroyed");
        auto op = Operator(device, u"bnd:/dir/a.bin");
        ASSERT_NE(op, nullptr);
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead | ZKIO::kFileOpenAsynchronous));
        Bytes buffer(sample.a.size());
        ASSERT_TRUE(op->ReadAsync(buffer.data(), static_cast<zk_uint32>(buffer.size())));
        // Each way of ending has to wait by itself: the reopened operator is not closed first, and
        // the destroyed one gets no call at all before its destructor runs.
        if (end == End::kDestroy)
            op.reset();
        else if (end == End::kReopen)
            EXPECT_TRUE(op->Open(ZKIO::kFileOpenRead));
        else
            EXPECT_TRUE(op->Close());
        // Checked at once and without polling, so the bytes are all there only if the call above
        // waited for the read. The buffer is a local of the loop body and outlives the operator in
        // the destroyed case.
        EXPECT_EQ(buffer, sample.a);
    }
}

TEST_F(BinderDeviceTest, AnUnmountedOwnedDeviceOutlivesItsOpenOperatorsAndJoinsItsWorker) {
    const SampleBinder sample;
    WriteFile("one.bnd", sample.Build().bytes);
    CountedDevice::destroyed = 0;
    // Taken from the system heap because the mount below becomes its owner; nothing in this test
    // deletes it.
    CountedDevice* device = new (GetSystemHeapAllocator()) CountedDevice(folder.WideNative("one.bnd").c_str(), nullptr);
    ASSERT_TRUE(device->HasWorker());
    ZKIO::MountFileDevice(u"live", device, true);
    {
        FileHandle handle(u"live:/dir/b.bin", nullptr);
        ZKIO::ZKFileInputStream stream(&handle, false);
        ASSERT_TRUE(stream.IsOpen());
        // The mount gives up the device while a stream is still open on it. Null means that the
        // pointer is not handed back to the caller.
        EXPECT_EQ(ZKIO::UnmountFileDevice(u"live"), nullptr);
        EXPECT_EQ(CountedDevice::destroyed, 0);
        // The mount's hold is gone, and the one reference left keeps the device alive for the open
        // file. Reading the pointer is valid only up to the end of this block.
        EXPECT_EQ(device->GetReferenceCount(), 1);
        Bytes buffer(sample.b.size());
        // The entry is compressed and is read after the unmount, so the device must still be able
        // to reach and inflate its data.
        EXPECT_EQ(stream.Read(buffer.data(), static_cast<zk_uint32>(buffer.size())), static_cast<zk_int32>(sample.b.size()));
        EXPECT_EQ(buffer, sample.b);
        stream.Close();
    }
    // The stream and the handle ended with the block and released the last reference, which
    // destroys the device exactly once. A device deleted at the unmount would have been counted
    // earlier, and a leaked one not at all.
    EXPECT_EQ(CountedDevice::destroyed, 1);
}

}  // namespace ZKBinder4FileDeviceTest
