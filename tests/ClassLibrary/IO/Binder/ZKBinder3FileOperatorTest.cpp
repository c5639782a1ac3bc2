/*
 * Checks how single entries of a BND3 binder are read through a file operator, with the binder
 * built in memory or written to a test folder. A writer fixture makes the bytes, a header opens
 * them in place, and the operator resolves a path such as bnd:/data/a.bin to an entry and reads it
 * from the shared stream or file. Operators hold references on a device, so several tests compare
 * its count before and after. The error numbers are part of what is checked: -15 for a refused
 * mode, -5 for reading while closed, -2 for an unsupported call.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3FileOperator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileEnumeratorSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileEnumerator.h"
#include "Fixtures/Binder3Writer.h"
#include "Fixtures/DcxWriter.h"

namespace ZKBinder3FileOperatorTest {

using ZKIO::ZKBinder3FileOperator;
using ZKIO::ZKBinder3Header;
using ZKTest::Binder3File;
using ZKTest::Binder3Options;
using ZKTest::Binder3Writer;
using ZKTest::Bytes;

// The i / 251 term breaks the pattern of i * 7, which would otherwise repeat every 256 bytes: byte
// 0 is seed and byte 256 is seed + 1. A read that lands 256 bytes off therefore cannot compare
// equal by accident.
Bytes Counting(size_t size, zk_uint8 seed = 0) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = zk_uint8(seed + i * 7 + i / 251);
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t at, size_t size) { return Bytes(bytes.begin() + at, bytes.begin() + at + size); }

// A reference-counted device that stands in for the BND3 device: it lists through the provider
// over its view and is never released to zero (the test holds the first reference).
class CountingDevice : public ZKIO::ZKFileDevice {
public:
    // No Release in this class pairs with this AddRef. It keeps the count above zero however many
    // operators come and go, which matters because the device is a plain member of MemoryBinder
    // and must not be deleted through its count.
    explicit CountingDevice(const ZKBinder3Header* header) : m_enumerator(header) {
        EnableReferenceCount();
        AddRef();
    }
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString&, const zk_wchar*, FileHandle*, ZKKR::ZKAllocator*, bool) override {
        return nullptr;
    }
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return &m_enumerator; }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override { return 0; }

private:
    ZKIOD::ZKBinder3FileEnumeratorSPI m_enumerator;
};

// "data\a.bin" (100 plain bytes), "data\z.bin" (5000 bytes compressed), "data\empty.bin",
// "data\gone.bin" (no entry flag 0x40), "data\sub\c.bin", in one memory block.
struct MemoryBinder {
    Bytes plain = Counting(100);
    Bytes inflated = Counting(5000, 3);
    // Members are built top down and destroyed bottom up, so header exists before device takes its
    // address, and file outlives the header and stream that read its bytes. The object points into
    // itself: a copy would still refer to the original.
    Binder3File file;
    ZKBinder3Header header;
    ZKIO::ZKMemoryInputStream memory;
    CountingDevice device{&header};

    explicit MemoryBinder(const Binder3Options& options = {}) {
        Binder3Writer writer(options);
        writer.AddEntry("data\\a.bin", plain, ZKTest::kBinder3EntryPresent, 1);
        writer.AddEntry("data\\z.bin", inflated, ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed, 2);
        writer.AddEntry("data\\empty.bin", Bytes(), ZKTest::kBinder3EntryPresent, 3);
        writer.AddEntry("data\\gone.bin", Bytes(4), 0, 4);
        writer.AddEntry("data\\sub\\c.bin", Bytes(4, 9), ZKTest::kBinder3EntryPresent, 5);
        file = writer.Build();
        // Opened in place, so nothing may resize or replace file.bytes afterwards. The stream
        // covers the whole block, header included, because data offsets count from the start of
        // the file.
        EXPECT_EQ(header.Open(file.bytes.data(), file.headerSize, false, nullptr), 0);
        memory.Open(file.bytes.data(), zk_uint32(file.bytes.size()));
    }
    // As the device's memory creater makes it, with the reference the device takes for it.
    std::unique_ptr<ZKBinder3FileOperator> Operator(const char16_t* path) {
        // Taken before the operator exists and given up when the operator is destroyed, not by the
        // caller. Without it the count would end one too low for each operator made here.
        device.AddRef();
        return std::make_unique<ZKBinder3FileOperator>(ZKTX::ZKWString(path), &device, nullptr, &header, &memory, nullptr);
    }
};

// Reads advance by what was delivered, so three requests of 30 leave 10 for the fourth. Seek
// targets outside 0 to 100, the stored size, are clamped and still succeed; an unknown origin such
// as 3 fails and leaves the position alone.
TEST(ZKBinder3FileOperator, ReadsAPlainEntryInChunksAndSeeksWithinItsStoredSize) {
    MemoryBinder binder;
    auto op = binder.Operator(u"bnd:/data/a.bin");
    EXPECT_TRUE(op->IsFile());
    EXPECT_EQ(op->GetSize(), 100u);
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(op->GetEntryPath(), ZKTX::ZKWString(u"data\\a.bin"));
    EXPECT_EQ(op->GetDevicePart(), ZKTX::ZKWString(u"bnd"));
    Bytes buffer(30);
    Bytes all;
    for (const zk_int32 expected : {30, 30, 30, 10}) {
        ASSERT_EQ(op->Read(buffer.data(), 30), expected);
        all.insert(all.end(), buffer.begin(), buffer.begin() + expected);
        EXPECT_FALSE(op->IsEndOfFile());
    }
    EXPECT_EQ(all, binder.plain);
    // At the end the window answers 0 with its error; the end-of-file bit is set only past the end.
    EXPECT_EQ(op->Read(buffer.data(), 30), 0);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_FALSE(op->IsEndOfFile());
    EXPECT_EQ(op->GetRemainingSize(), 0u);

    EXPECT_TRUE(op->Seek(false, 10, 2));
    EXPECT_EQ(op->GetPosition(), 100u);
    EXPECT_TRUE(op->Seek(false, 40, 0));
    // Origin 1 counts from the current position: 40 - 150 = -110, cut to 0.
    EXPECT_TRUE(op->Seek(false, -150, 1));
    EXPECT_EQ(op->GetPosition(), 0u);
    EXPECT_FALSE(op->Seek(false, 5, 3));
    EXPECT_EQ(op->GetPosition(), 0u);
    EXPECT_TRUE(op->Seek(true, 95, 0));
    EXPECT_EQ(op->GetRemainingSize(), 5u);
    EXPECT_EQ(op->Read(buffer.data(), 0), 0);
    ASSERT_EQ(op->Read(buffer.data(), 30), 5);
    EXPECT_EQ(Slice(buffer, 0, 5), Slice(binder.plain, 95, 5));
    EXPECT_TRUE(op->Close());
}

TEST(ZKBinder3FileOperator, OpenRefusesWritesMissingPathsAndDirectoriesAndKeepsDeviceReferencesBalanced) {
    MemoryBinder binder;
    const zk_int32 idle = binder.device.GetReferenceCount();
    const struct {
        const char16_t* path;
        zk_uint32 mode;
        zk_int32 error;
    } refusals[] = {
        {u"bnd:/data/a.bin", ZKIO::kFileOpenWrite, -15},
        {u"bnd:/data/a.bin", ZKIO::kFileOpenRead | ZKIO::kFileOpenAppend, -15},
        {u"bnd:/data/missing.bin", ZKIO::kFileOpenRead, -4},
        {u"bnd:/data/gone.bin", ZKIO::kFileOpenRead, -4},  // found, but not present
        {u"bnd:/data", ZKIO::kFileOpenRead, -1},           // some name begins with it
        {u"bnd:/dat", ZKIO::kFileOpenRead, -1},
        {u"bnd:/nothing", ZKIO::kFileOpenRead, -4},
        {u"data\\a.bin", ZKIO::kFileOpenRead, -4},  // no ":": resolves to nothing
        {u"bnd:", ZKIO::kFileOpenRead, -4},
    };
    for (const auto& r : refusals) {
        auto op = binder.Operator(r.path);
        // Already includes the reference the operator itself holds, so a failed Open has to come
        // back to exactly this number.
        const zk_int32 held = binder.device.GetReferenceCount();
        EXPECT_FALSE(op->Open(r.mode)) << std::string(r.path, r.path + std::char_traits<char16_t>::length(r.path));
        EXPECT_EQ(op->GetError(), r.error);
        EXPECT_EQ(binder.device.GetReferenceCount(), held);
        EXPECT_FALSE(op->IsOpen());
        // Closing what never opened succeeds, but a read after it fails with -5, which replaces
        // the error that Open left.
        EXPECT_TRUE(op->Close());
        Bytes buffer(4);
        EXPECT_EQ(op->Read(buffer.data(), 4), -1);
        EXPECT_EQ(op->GetError(), -5);
    }
    EXPECT_EQ(binder.device.GetReferenceCount(), idle);

    auto op = binder.Operator(u"bnd:data/sub/c.bin");
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(binder.device.GetReferenceCount(), idle + 2);  // its own and the open file's
    EXPECT_TRUE(op->Close());
    EXPECT_EQ(binder.device.GetReferenceCount(), idle + 1);
    // A second Close succeeds and must not release again, or the count after reset would fall
    // below idle.
    EXPECT_TRUE(op->Close());
    op.reset();
    EXPECT_EQ(binder.device.GetReferenceCount(), idle);

    // Directory questions need no Open. No entry is named data\sub; it counts as a directory
    // because data\sub\c.bin begins with it.
    auto directory = binder.Operator(u"bnd:/data/sub");
    EXPECT_TRUE(directory->Exists());
    EXPECT_TRUE(directory->IsDirectory());
    EXPECT_FALSE(directory->IsFile());
    EXPECT_EQ(directory->GetSize(), 0u);
}

// An entry of 32 bytes at 0xFFFFFFFFFFFFFFF0 would end at 0x10 after wrapping around 64 bits,
// which looks like a place inside the block. Open has to notice the wrap, since comparing just the
// end with the stream's size would let it through.
TEST(ZKBinder3FileOperator, AWrappingDataOffsetFailsTheOpen) {
    Binder3Options options;
    options.format = 0x08 | 0x20;  // 64-bit offsets, names
    Binder3Writer writer(options);
    writer.AddEntry("a.bin", Counting(32));
    Binder3File file = writer.Build();
    ZKUT::StoreLittleEndian64(file.bytes.data() + 32 + 8, 0xFFFFFFFFFFFFFFF0ull);
    ZKBinder3Header header(file.bytes.data(), file.headerSize, false);
    ZKIO::ZKMemoryInputStream memory(file.bytes.data(), zk_uint32(file.bytes.size()));
    ZKBinder3FileOperator op(ZKTX::ZKWString(u"bnd:/a.bin"), nullptr, nullptr, &header, &memory, nullptr);
    EXPECT_FALSE(op.Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(op.GetError(), -1);
    EXPECT_FALSE(op.IsOpen());
}

// The calls are wrapped so that false means refused, whatever the operator's own return type:
// Write has to return 0, Truncate is judged by the error alone, and GetLastWriteTime must not
// leave a universal time behind.
TEST(ZKBinder3FileOperator, UnsupportedOperationsReportNotSupported) {
    MemoryBinder binder;
    auto op = binder.Operator(u"bnd:/data/a.bin");
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    ZKUT::ZKDateTime time;
    const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
        {"CanWrite", [&] { return op->CanWrite(); }},
        {"SetReadOnly", [&] { return op->SetReadOnly(true); }},
        {"Write", [&] { return op->Write("x", 1) != 0; }},
        {"WriteAsync", [&] { return op->WriteAsync("x", 1); }},
        {"Delete", [&] { return op->Delete(); }},
        {"Rename", [&] { return op->Rename("b.bin"); }},
        {"CreateDirectory", [&] { return op->CreateDirectory(); }},
        {"Probe", [&] { return op->Probe(); }},
        {"Flush", [&] { return op->Flush(); }},
        {"Truncate", [&] { op->Truncate(); return false; }},
        {"GetLastWriteTime", [&] { op->GetLastWriteTime(time); return time.IsUniversal(); }},
    };
    for (const auto& [name, call] : calls) {
        // Cleared each time, because the call before already left -2 and would hide one that sets
        // no error.
        op->SetError(0);
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(op->GetError(), -2) << name;
    }
    EXPECT_EQ(op->GetMaxSize(), 0u);
    EXPECT_TRUE(op->Close());
}

TEST(ZKBinder3FileOperator, CompressedEntriesPositionInInflatedBytes) {
    // Positions of a compressed entry count the bytes reads deliver, up to its uncompressed size,
    // as the entry reader does; partial reads and seeks then land where they say.
    MemoryBinder binder;
    auto op = binder.Operator(u"bnd:/data/z.bin");
    EXPECT_EQ(op->GetSize(), 5000u);
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    Bytes all;
    Bytes buffer(700);
    // With full buffers this takes seven reads of 700 and one of 100. The position is compared
    // after each of them, so it has to count inflated bytes and not the compressed ones consumed.
    for (;;) {
        // At the end the inflation has nothing more to give: -1 with error 0.
        const zk_int32 got = op->Read(buffer.data(), 700);
        if (got <= 0) {
            EXPECT_EQ(op->GetError(), 0);
            break;
        }
        all.insert(all.end(), buffer.begin(), buffer.begin() + got);
        EXPECT_EQ(op->GetPosition(), all.size());
    }
    EXPECT_EQ(all, binder.inflated);
    EXPECT_FALSE(op->IsEndOfFile());
    EXPECT_TRUE(op->Seek(false, -1200, 2));
    EXPECT_EQ(op->GetPosition(), 3800u);
    ASSERT_EQ(op->Read(buffer.data(), 100), 100);
    EXPECT_EQ(Slice(buffer, 0, 100), Slice(binder.inflated, 3800, 100));
    EXPECT_TRUE(op->Seek(false, 10, 0));  // backwards: the inflation starts over
    ASSERT_EQ(op->Read(buffer.data(), 100), 100);
    EXPECT_EQ(Slice(buffer, 0, 100), Slice(binder.inflated, 10, 100));
    EXPECT_TRUE(op->Close());

    // One request of GetSize bytes reads it whole.
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    Bytes whole(5000);
    EXPECT_EQ(op->Read(whole.data(), 5000), 5000);
    EXPECT_EQ(whole, binder.inflated);
    EXPECT_TRUE(op->Close());
}

// A stored size of 0 is no failure: Read answers 0 with error 0, where a closed operator answers
// -1. ReadAsync returns false all the same, so false from it does not by itself mean a damaged
// entry.
TEST(ZKBinder3FileOperator, EmptyEntriesOpenAndReadAsEmpty) {
    MemoryBinder binder;
    auto op = binder.Operator(u"bnd:/data/empty.bin");
    ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(op->GetSize(), 0u);
    Bytes buffer(8);
    EXPECT_EQ(op->Read(buffer.data(), 8), 0);
    EXPECT_EQ(op->GetError(), 0);
    EXPECT_FALSE(op->ReadAsync(buffer.data(), 8));
    EXPECT_TRUE(op->Close());
}

// A clone of an open operator is open as well and continues at the same position, 40 here, after
// which the two move independently. For the compressed entry this means that they cannot share one
// running inflation.
TEST(ZKBinder3FileOperator, ACloneReadsTheSameEntryOnItsOwn) {
    MemoryBinder binder;
    const zk_int32 idle = binder.device.GetReferenceCount();
    for (const char16_t* path : {u"bnd:/data/a.bin", u"bnd:/data/z.bin"}) {
        auto op = binder.Operator(path);
        const Bytes& expected = op->GetSize() == 100 ? binder.plain : binder.inflated;
        ASSERT_TRUE(op->Open(ZKIO::kFileOpenRead));
        Bytes buffer(40);
        ASSERT_EQ(op->Read(buffer.data(), 40), 40);
        ZKIO::ZKFileOperator* clone = op->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->IsOpen());
        EXPECT_EQ(clone->GetPosition(), 40u);
        // Two operators with two references each: their own and the one for the open file.
        EXPECT_EQ(binder.device.GetReferenceCount(), idle + 4);
        ASSERT_EQ(clone->Read(buffer.data(), 20), 20);
        EXPECT_EQ(Slice(buffer, 0, 20), Slice(expected, 40, 20));
        ASSERT_EQ(op->Read(buffer.data(), 10), 10);  // the original's position did not move
        EXPECT_EQ(Slice(buffer, 0, 10), Slice(expected, 40, 10));
        EXPECT_TRUE(clone->Close());
        // Clone returns a raw pointer that the caller owns and has to delete with the clone's own
        // allocator. This also gives back the clone's device reference, which the count below
        // relies on.
        ZKKR::DeleteObject(clone, clone->GetAllocator());
        EXPECT_TRUE(op->Close());
        op.reset();
        EXPECT_EQ(binder.device.GetReferenceCount(), idle);
    }
}

// In the other tests bnd:/data/a.bin resolves to data\a.bin, with the separator after the colon
// dropped. Here the header reports rooted names, so it stays and the lookup matches
// \param\a.param.
TEST(ZKBinder3FileOperator, RootedBindersKeepTheLeadingSeparator) {
    Binder3Options options;  // name kind 3
    Binder3Writer writer(options);
    writer.AddEntry("\\param\\a.param", Counting(12), ZKTest::kBinder3EntryPresent, 1);
    const Binder3File file = writer.Build();
    ZKBinder3Header header(file.bytes.data(), file.headerSize, false);
    ZKIO::ZKMemoryInputStream memory(file.bytes.data(), zk_uint32(file.bytes.size()));
    ASSERT_TRUE(header.NamesAreRooted());
    ZKBinder3FileOperator rooted(ZKTX::ZKWString(u"bnd:/param/a.param"), nullptr, nullptr, &header, &memory, nullptr);
    ASSERT_TRUE(rooted.Open(ZKIO::kFileOpenRead));
    EXPECT_EQ(rooted.GetEntryPath(), ZKTX::ZKWString(u"\\param\\a.param"));
    EXPECT_EQ(rooted.GetSize(), 12u);
    EXPECT_TRUE(rooted.Close());
}

// The entry starts at 0x800 in the file, so position 0x200 is file offset 0xA00 and can be
// transferred, while position 100 is 0x864 and is refused. The second half reads the same file
// synchronously through a handle opened elsewhere.
TEST(ZKBinder3FileOperator, AsynchronousReadsFromAFileStartOnSectors) {
    ZKTest::DiskTestFolder folder;
    Binder3Options options;
    options.dataStart = 0x800;
    options.dataAlignment = 0x800;
    Binder3Writer writer(options);
    const Bytes plain = Counting(0x400, 5);
    writer.AddEntry("a.bin", plain, ZKTest::kBinder3EntryPresent, 1);
    const Binder3File file = writer.Build();
    ASSERT_EQ(file.dataOffsets[0], 0x800u);
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("x.bnd"), file.bytes));
    ZKBinder3Header header(file.bytes.data(), file.headerSize, false);
    const ZKTX::ZKWString dataPath(u"title:/x.bnd");

    ZKBinder3FileOperator own(ZKTX::ZKWString(u"bnd:/a.bin"), nullptr, nullptr, &header, dataPath, nullptr);
    ASSERT_TRUE(own.Open(ZKIO::kFileOpenRead | ZKIO::kFileOpenAsynchronous));
    EXPECT_GT(own.GetReadAlignment(), 0u);
    EXPECT_GT(own.GetWriteAlignment(), 0u);
    Bytes buffer(0x100);
    ASSERT_TRUE(own.Seek(false, 100, 0));
    EXPECT_FALSE(own.ReadAsync(buffer.data(), 0x100));
    ASSERT_TRUE(own.Seek(false, 0x200, 0));
    ASSERT_TRUE(own.ReadAsync(buffer.data(), 0x100));
    zk_uint32 pending = 1;
    zk_uint32 done = 0;
    // The condition does all the work: it polls until nothing is pending or the query itself
    // fails. A failure also ends the loop, and the checks on done and the buffer then catch it.
    while (own.GetAsyncResult(&pending, &done) && pending != 0) {
    }
    EXPECT_EQ(done, 0x100u);
    EXPECT_EQ(buffer, Slice(plain, 0x200, 0x100));
    EXPECT_EQ(own.GetPosition(), 0x300u);
    EXPECT_TRUE(own.Close());
    EXPECT_EQ(own.GetReadAlignment(), 0u);  // only while open for asynchronous transfers

    // Through a copy of a handle the device keeps open.
    FileHandle shared(u"title:/x.bnd", GetSystemHeapAllocator());
    ZKIO::ZKFileInputStream sharedStream;
    ASSERT_TRUE(sharedStream.Open(&shared, false));
    ZKBinder3FileOperator copied(ZKTX::ZKWString(u"bnd:/a.bin"), nullptr, nullptr, &header, &shared, nullptr);
    ASSERT_TRUE(copied.Open(ZKIO::kFileOpenRead));
    ASSERT_TRUE(copied.Seek(false, 0x3F0, 0));
    // The entry ends at 0x400, so from 0x3F0 the request for 0x100 is cut to 0x10.
    ASSERT_EQ(copied.Read(buffer.data(), 0x100), 0x10);
    EXPECT_EQ(Slice(buffer, 0, 0x10), Slice(plain, 0x3F0, 0x10));
    EXPECT_TRUE(copied.Close());
    sharedStream.Close();
}

// The enumerator returns names with the path that was asked for, the provider returns them bare,
// such as c.bin. Files come before subdirectories, which end in a separator. gone.bin is listed
// although it cannot be opened, so being listed does not mean being present.
TEST(ZKBinder3FileEnumeratorSPI, ListsFilesThenSubdirectoriesThroughTheIndexOnly) {
    MemoryBinder binder;
    auto op = binder.Operator(u"bnd:/data");
    ZKIO::ZKFileEnumerator enumerator;
    ZKIO::ZKFilePathVector listed{ZKStdAllocator<ZKTX::ZKWString>(GetSystemHeapAllocator())};
    EXPECT_FALSE(op->InitEnumerator(enumerator).GetAll(listed));  // no index yet
    // With a null image the header builds the index from its own names.
    ASSERT_TRUE(binder.header.SetIndex(nullptr));
    ASSERT_TRUE(op->InitEnumerator(enumerator).GetAll(listed));
    std::vector<std::u16string> names;
    for (const ZKTX::ZKWString& name : listed) names.emplace_back(name.c_str());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"bnd:/data/a.bin", u"bnd:/data/z.bin", u"bnd:/data/empty.bin",
                                                  u"bnd:/data/gone.bin", u"bnd:/data/sub\\"}));

    ZKIOD::ZKBinder3FileEnumeratorSPI provider(&binder.header);
    ZKIO::ZKFileSearch search = 0;
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    EXPECT_FALSE(provider.FindFirst(u"no-colon", search, name));
    EXPECT_FALSE(provider.FindFirst(u"bnd:/missing\\", search, name));
    EXPECT_EQ(search, 0u);
    ASSERT_TRUE(provider.FindFirst(u"bnd:\\data\\sub\\", search, name));
    EXPECT_EQ(name, ZKTX::ZKWString(u"c.bin"));
    EXPECT_FALSE(provider.FindNext(search, name));
    provider.Close(search);

    // A binder without names lists nothing, even with an index at hand.
    Binder3Options idsOnly;
    // 0x44 is the full format 0x74 without 0x30, the bits for names. The image set below comes
    // from the named binder and does know data\, so an index alone is not enough to list.
    idsOnly.format = 0x44;
    MemoryBinder unnamed(idsOnly);
    unnamed.header.SetIndex(binder.header.GetIndexImage());
    ZKIOD::ZKBinder3FileEnumeratorSPI nameless(&unnamed.header);
    EXPECT_FALSE(nameless.FindFirst(u"bnd:/data\\", search, name));
}

}  // namespace ZKBinder3FileOperatorTest
