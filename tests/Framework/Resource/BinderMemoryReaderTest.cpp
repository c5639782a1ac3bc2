/*
 * Runs BinderMemoryReader over binder images that Binder4Writer builds in memory, and compares
 * what it gives with the byte patterns put in. A test opens the reader on an image, picks an entry
 * with one of the seek calls and then asks for its name, size, stored bytes or contents, so a read
 * depends on the seek before it. Failure cases copy a built image and overwrite chosen record
 * fields through RecordAt and Put64, which leaves the rest of the image well formed. The reader
 * looks into the caller's bytes, so an image has to outlive its use by the reader.
 */
#include "Framework/Source/Resource/BinderMemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/LargestRequestAllocator.h"
#include "Fixtures/WideText.h"
#include "Framework/Source/Memory/Memory.h"

namespace BinderMemoryReaderTest {

using ZKTest::Binder4File;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

// Bytes step by 7 and wrap at 256, so Pattern(5, 9) is 9, 16, 23, 30, 37. The i >> 5 term adds one
// more every 32 bytes; without it the sequence would repeat every 256 bytes and a read from a
// wrong offset could pass.
Bytes Pattern(size_t size, zk_uint8 seed) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = zk_uint8(seed + i * 7 + (i >> 5));
    return bytes;
}

// Three entries: two plain, one deflated and long enough to compress well.
const Bytes kFirst = Pattern(40, 1);
// One repeated byte deflates to far fewer than 3000 bytes, which the tests need to tell the stored
// size from the inflated one.
const Bytes kPacked = Bytes(3000, 'z');
const Bytes kLast = Pattern(5, 9);

// The ids 30, 10 and 20 match neither the order of adding nor the record numbers, so a look-up by
// id that in truth used a position would find the wrong entry.
Binder4File BuildSample(Binder4Options options) {
    Binder4Writer writer(options);
    writer.AddEntry("chr\\first.bin", kFirst, ZKTest::kBinder4EntryPresent, 30);
    writer.AddEntry("chr\\packed.bin", kPacked, ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 10);
    writer.AddEntry("last.bin", kLast, ZKTest::kBinder4EntryPresent, 20);
    return writer.Build();
}

// The record holding the added entry number added.
zk_uint32 RecordOf(const Binder4File& file, zk_uint32 added) {
    // recordOrder maps a record to the entry added, and the tests need the reverse. The writer may
    // order records differently from the AddEntry calls, so an added number must not be passed to
    // SeekEntry directly.
    for (zk_uint32 r = 0; r < file.recordOrder.size(); ++r)
        if (file.recordOrder[r] == added) return r;
    // No such record: the value lies far past the sample's three records, so a seek with it is
    // refused.
    return ~0u;
}

// Writes the low byte first: 0x40000000 becomes 00 00 00 40 00 00 00 00. The eight bytes from at
// on must already exist, since the vector is not grown.
void Put64(Bytes& bytes, size_t at, zk_uint64 value) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = zk_uint8(value >> (8 * i));
}

// Record field offsets of the full format (uncompressed sizes, 64-bit offsets, ids, names).
constexpr size_t kStoredField = 8;
constexpr size_t kUncompressedField = 16;
constexpr size_t kDataField = 24;

// Records follow a 64-byte header back to back, so record 2 starts at 64 + 2 * entrySize. The
// field offsets above are added to this.
size_t RecordAt(const Binder4File& file, zk_uint32 record) { return 64 + size_t(record) * file.entrySize; }

// Returns just the bytes the reader reports, so one comparison with the expected bytes checks both
// length and contents.
Bytes Read(BinderMemoryReader& reader, zk_uint32 capacity) {
    // The extra last byte is a guard: it lies right after the capacity the reader is told of and
    // has to keep its 0xEE. It also gives a capacity of 0 a real buffer to point at.
    Bytes out(capacity + 1, 0xEE);
    const zk_uint32 got = reader.ReadEntryInto(out.data(), capacity);
    EXPECT_EQ(out[capacity], 0xEE) << "wrote past the capacity";
    out.resize(got);
    return out;
}

// What a reader must answer when nothing is open, shared by the states never opened, open refused
// and closed. The id 10 and the name last.bin do exist in the sample, so an index left over from
// an earlier open would show up here as a successful seek.
void ExpectClosedAnswers(BinderMemoryReader& reader) {
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(reader.GetEntryCount(), 0u);
    EXPECT_EQ(reader.GetVersionNumber(), 0u);
    EXPECT_FALSE(reader.SeekEntry(0));
    EXPECT_FALSE(reader.SeekEntryById(10));
    EXPECT_FALSE(reader.SeekEntryByName(u"last.bin"));
    EXPECT_EQ(reader.GetEntryData(), nullptr);
    EXPECT_EQ(reader.GetEntrySize(), 0u);
    EXPECT_EQ(reader.GetEntryNameWide(), nullptr);
    EXPECT_EQ(reader.GetEntryNameNarrow(), nullptr);
    // Filled beforehand, so the check tells a string left alone from one that was emptied.
    ZKTX::ZKWString name(u"kept");
    reader.GetEntryName(name);
    EXPECT_EQ(ZKTest::Text(name), u"kept");
    zk_uint8 byte = 0xEE;
    EXPECT_EQ(reader.ReadEntryInto(&byte, 1), 0u);
    EXPECT_EQ(byte, 0xEE);
    Memory memory;
    EXPECT_EQ(reader.ReadEntry(memory), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
}

// Runs the same seeks and reads over four record layouts, as the name width and the optional id
// field change where the reader finds things in a record.
TEST(BinderMemoryReaderTest, ListsFindsAndReadsEntriesOfEveryNameAndIdLayout) {
    struct Case {
        const char* label;
        bool unicode;
        zk_uint8 format;
    };
    const Case cases[] = {
        {"UTF-16 names, ids", true, ZKTest::kBinder4FormatFull},
        {"8-bit names, ids", false, ZKTest::kBinder4FormatFull},
        {"UTF-16 names, no ids", true, ZKTest::kBinder4FormatFull & ~ZKTest::kBinder4FormatIds},
        {"8-bit names, no ids, 32-bit offsets", false,
         ZKTest::kBinder4FormatUncompressedSizes | ZKTest::kBinder4FormatNames20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Binder4Options options;
        options.unicode = c.unicode;
        options.format = c.format;
        const Binder4File file = BuildSample(options);
        // An image without the id field cannot answer any look-up by id, so the expectations below
        // turn on this flag.
        const bool ids = (c.format & ZKTest::kBinder4FormatIds) != 0;

        BinderMemoryReader reader(nullptr);
        ASSERT_TRUE(reader.Open(file.bytes.data(), zk_uint32(file.bytes.size())));
        EXPECT_EQ(reader.GetEntryCount(), 3u);
        // Opening selects no entry; a seek has to come before any read.
        EXPECT_FALSE(reader.HasEntry());

        ASSERT_TRUE(reader.SeekEntryByName(u"CHR/First.bin"));  // case and separator folded
        // The capacity of 100 exceeds the 40 bytes of the entry, so the read stops at the entry's
        // size.
        EXPECT_EQ(Read(reader, 100), kFirst);
        ZKTX::ZKWString name;
        reader.GetEntryName(name);
        EXPECT_EQ(ZKTest::Text(name), u"chr\\first.bin");
        // The raw name pointers follow the image's encoding: exactly one of the two is set.
        // GetEntryName gives wide text for both encodings.
        EXPECT_EQ(reader.GetEntryNameWide() != nullptr, c.unicode);
        EXPECT_EQ(reader.GetEntryNameNarrow() != nullptr, !c.unicode);
        if (!c.unicode) {
            EXPECT_STREQ(reader.GetEntryNameNarrow(), "chr\\first.bin");
        }

        EXPECT_EQ(reader.SeekEntryById(20), ids);
        if (ids) {
            EXPECT_EQ(Read(reader, 100), kLast);
        }
        // No entry has id 21. A failed seek also drops the entry selected before, so a later read
        // cannot return the old one by mistake.
        EXPECT_FALSE(reader.SeekEntryById(21));
        EXPECT_FALSE(reader.HasEntry());

        ASSERT_TRUE(reader.SeekEntry(RecordOf(file, 1)));
        EXPECT_EQ(reader.GetEntrySize(), kPacked.size());
        EXPECT_EQ(Read(reader, 5000), kPacked);
        // Record numbers run from 0 to 2, which makes 3 the first one refused.
        EXPECT_FALSE(reader.SeekEntry(3));
        EXPECT_FALSE(reader.SeekEntryByName(u"missing.bin"));
    }
}

// A deflated entry has two sizes. GetEntryData points at the stored form, while GetEntrySize and
// the reads speak of the inflated form, so the two must not be combined in one copy.
TEST(BinderMemoryReaderTest, CompressedEntriesShowStoredBytesAndInflateUpToTheCapacity) {
    const Binder4File file = BuildSample({});
    const zk_uint32 record = RecordOf(file, 1);
    BinderMemoryReader reader(nullptr);
    ASSERT_TRUE(reader.Open(file.bytes.data(), zk_uint32(file.bytes.size())));
    ASSERT_TRUE(reader.SeekEntryByName(u"chr\\packed.bin"));

    // The data pointer shows the deflated bytes; the size is the inflated one.
    const Bytes& stored = file.stored[record];
    // Checked first, because the comparisons below only tell stored from inflated bytes when their
    // lengths differ.
    ASSERT_LT(stored.size(), kPacked.size());
    ASSERT_NE(reader.GetEntryData(), nullptr);
    EXPECT_EQ(0, std::memcmp(reader.GetEntryData(), stored.data(), stored.size()));
    EXPECT_EQ(reader.GetEntrySize(), kPacked.size());

    // The stream holds 3000 bytes but only 10 fit; a full buffer ends the inflating and still
    // counts as a good read.
    EXPECT_EQ(Read(reader, 10), Bytes(kPacked.begin(), kPacked.begin() + 10));
    EXPECT_EQ(Read(reader, 1), Bytes(1, 'z'));
    // A capacity beyond the entry stops at its uncompressed size; a second read starts afresh.
    EXPECT_EQ(Read(reader, 4000), kPacked);
    EXPECT_EQ(Read(reader, 0), Bytes());

    Memory memory;
    // ReadEntry allocates the block itself, sized from the entry's uncompressed size, so the
    // memory ends up with exactly 3000 bytes.
    EXPECT_EQ(reader.ReadEntry(memory), kPacked.size());
    ASSERT_EQ(memory.GetSize(), kPacked.size());
    EXPECT_EQ(0, std::memcmp(memory.GetData(), kPacked.data(), kPacked.size()));

    // The aligned read must both place the block on a 64-byte boundary and mark the memory as
    // aligned.
    Memory aligned;
    EXPECT_EQ(reader.ReadEntryAligned(aligned, 64), kPacked.size());
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(aligned.GetData()) % 64, 0u);
    EXPECT_TRUE(aligned.IsAligned());

    // A plain entry copies what fits.
    ASSERT_TRUE(reader.SeekEntryByName(u"last.bin"));
    EXPECT_EQ(Read(reader, 3), Bytes(kLast.begin(), kLast.begin() + 3));
}

// With oneBlock off the writer puts the contents into file.data, and data offsets count from the
// start of that block instead of from the start of the header image.
TEST(BinderMemoryReaderTest, SplitBinderReadsFromTheSeparateDataBlock) {
    Binder4Options options;
    options.oneBlock = false;
    const Binder4File file = BuildSample(options);
    ASSERT_FALSE(file.data.empty());
    BinderMemoryReader reader(nullptr);
    ASSERT_TRUE(reader.OpenSplit(file.bytes.data(), zk_uint32(file.bytes.size()), file.data.data(),
                                 zk_uint32(file.data.size())));
    const Bytes* expected[] = {&kFirst, &kPacked, &kLast};
    for (zk_uint32 added = 0; added < 3; ++added) {
        ASSERT_TRUE(reader.SeekEntry(RecordOf(file, added)));
        // Compares addresses, not contents: the reader hands out a pointer into the caller's data
        // block, for the deflated entry too.
        EXPECT_EQ(reader.GetEntryData(), file.data.data() + file.dataOffsets[RecordOf(file, added)]);
        EXPECT_EQ(Read(reader, 5000), *expected[added]);
    }
    Memory memory;
    // ReadEntryByName seeks and reads in one call, and reports an unknown name as 0 bytes.
    EXPECT_EQ(reader.ReadEntryByName(memory, u"last.bin"), kLast.size());
    EXPECT_EQ(reader.ReadEntryByName(memory, u"none.bin"), 0u);
}

// An entry may end exactly where the data block ends but not one byte later. The check has to hold
// for sums that overflow 64 bits as well.
TEST(BinderMemoryReaderTest, EntriesReachingPastTheDataBlockReadNothing) {
    Binder4Options options;
    options.oneBlock = false;
    const Binder4File file = BuildSample(options);
    const zk_uint64 dataSize = file.data.size();
    // The deflated entry where it was written, in a data block that ends with it or one byte
    // before its end: the stream itself stays whole, so only the range check can refuse it.
    const zk_uint32 packed = RecordOf(file, 1);
    const zk_uint64 packedOffset = file.dataOffsets[packed];
    const zk_uint64 packedStored = file.stored[packed].size();
    struct Case {
        const char* label;
        zk_uint32 added;
        zk_uint64 offset;
        zk_uint64 stored;
        zk_uint64 block;  // the data block's size as the reader is given it
        size_t read;      // bytes a read of up to 100 gives
    };
    // The 40-byte entry at dataSize - 40 ends at the block's end and is read whole; at dataSize -
    // 39 it ends one byte past and gives nothing. In the wrapping case the offset is 2^64 - 9, and
    // adding 40 gives 31, which a plain comparison of the sum would accept. The deflated entry
    // that fits gives 100 bytes because the read below asks for no more.
    const Case cases[] = {
        {"plain, ends at the block's end", 0, dataSize - 40, 40, dataSize, 40},
        {"plain, one byte past", 0, dataSize - 39, 40, dataSize, 0},
        {"deflated, ends at the block's end", 1, packedOffset, packedStored, packedOffset + packedStored,
         100},
        {"deflated, one byte past", 1, packedOffset, packedStored, packedOffset + packedStored - 1, 0},
        {"offset past the block", 2, dataSize + 1, 0, dataSize, 0},
        {"offset plus size wraps", 0, ~zk_uint64(0) - 8, 40, dataSize, 0},
        {"size alone larger than the block", 0, 0, dataSize + 1, dataSize, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh copy for each case, so that one case's changed fields do not reach the next.
        Binder4File bent = file;
        const size_t record = RecordAt(bent, RecordOf(bent, c.added));
        Put64(bent.bytes, record + kDataField, c.offset);
        Put64(bent.bytes, record + kStoredField, c.stored);
        BinderMemoryReader reader(nullptr);
        ASSERT_TRUE(reader.OpenSplit(bent.bytes.data(), zk_uint32(bent.bytes.size()), bent.data.data(),
                                     zk_uint32(c.block)));
        // The seek succeeds even for a bad range; the range is refused only when the data is asked
        // for.
        ASSERT_TRUE(reader.SeekEntry(RecordOf(bent, c.added)));
        EXPECT_EQ(reader.GetEntryData() != nullptr, c.read != 0);
        EXPECT_EQ(Read(reader, 100).size(), c.read);
    }
}

// The first two bytes are skipped and the other six are taken as decimal digits by subtracting
// '0', whatever they are.
TEST(BinderMemoryReaderTest, VersionNumberReadsSixBytesAsDigitsWithoutCheckingThem) {
    struct Case {
        const char* version;
        zk_uint32 number;
    };
    // In the third case 'A' counts as 17 and 'R' as 34, so the number is 1700000 + 10000 + 7000 +
    // 3400 + 40 = 1720440.
    const Case cases[] = {
        {"xx123456", 123456},
        {"07000000", 0},
        {"26A17R40", 17 * 100000 + 1 * 10000 + 7 * 1000 + ('R' - '0') * 100 + 4 * 10 + 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Binder4Options options;
        // Copies the eight characters without a terminating zero.
        std::memcpy(options.version, c.version, 8);
        const Binder4File file = BuildSample(options);
        BinderMemoryReader reader(nullptr);
        ASSERT_TRUE(reader.Open(file.bytes.data(), zk_uint32(file.bytes.size())));
        EXPECT_EQ(reader.GetVersionNumber(), c.number);
    }
}

// Each refusal follows a good open, to show that nothing of the earlier image stays reachable.
TEST(BinderMemoryReaderTest, RefusedHeadersLeaveTheReaderClosed) {
    const Binder4File good = BuildSample({});
    Binder4Options flagged;
    flagged.flagByteB = 1;
    Binder4Writer badMagic;
    badMagic.AddEntry("a", Bytes{1});
    const Binder4File bad[] = {BuildSample(flagged), badMagic.Build(ZKTest::Binder4Fault::kBadMagic),
                               badMagic.Build(ZKTest::Binder4Fault::kHeaderSizePastBlock)};

    BinderMemoryReader reader(nullptr);
    ExpectClosedAnswers(reader);
    for (const Binder4File& file : bad) {
        ASSERT_TRUE(reader.Open(good.bytes.data(), zk_uint32(good.bytes.size())));
        ASSERT_TRUE(reader.SeekEntry(0));
        // A failed open also closes what was open before.
        EXPECT_FALSE(reader.Open(file.bytes.data(), zk_uint32(file.bytes.size())));
        ExpectClosedAnswers(reader);
    }
    // One byte less than the 64-byte header, so the image is refused although what is there is
    // well formed.
    EXPECT_FALSE(reader.Open(good.bytes.data(), 63));
    EXPECT_FALSE(reader.Open(nullptr, 0));

    ASSERT_TRUE(reader.Open(good.bytes.data(), zk_uint32(good.bytes.size())));
    ASSERT_TRUE(reader.SeekEntry(0));
    reader.Close();
    ExpectClosedAnswers(reader);
}

// The uncompressed size comes from the image and decides how much ReadEntry allocates, so it is
// checked against 32 bits, the stored size and what the stream really gives. After each failure
// the memory must be left without a block.
TEST(BinderMemoryReaderTest, StatedSizesTheHeapRefusesOrTheStreamLacksFailCleanly) {
    const Binder4File file = BuildSample({});
    const zk_uint32 packed = RecordOf(file, 1);
    // Small on purpose: 64 KiB holds the true 3000 bytes easily but not the 1 GiB stated below.
    ZKTest::BufferHeap heap(64 * 1024);

    // A huge uncompressed size: the exact-size block is refused, nothing is kept.
    Binder4File huge = file;
    Put64(huge.bytes, RecordAt(huge, packed) + kUncompressedField, 0x40000000);
    BinderMemoryReader reader(heap.get());
    ASSERT_TRUE(reader.Open(huge.bytes.data(), zk_uint32(huge.bytes.size())));
    ASSERT_TRUE(reader.SeekEntry(packed));
    Memory memory(heap.get());
    EXPECT_EQ(reader.ReadEntry(memory), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_EQ(reader.ReadEntryAligned(memory, 16), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
    // Sizes beyond 32 bits are not asked of the heap at all: neither whole nor cut to their low 32
    // bits, which here name the entry's true size.
    Put64(huge.bytes, RecordAt(huge, packed) + kUncompressedField, 0x100000000ull + kPacked.size());
    ASSERT_TRUE(reader.SeekEntry(packed));
    // Passes requests on to the heap and remembers the largest, so 0 means that no allocation was
    // tried.
    ZKTest::LargestRequestAllocator recorder(heap.get());
    Memory recorded(&recorder);
    EXPECT_EQ(reader.ReadEntry(recorded), 0u);
    EXPECT_EQ(reader.ReadEntryAligned(recorded, 16), 0u);
    EXPECT_EQ(recorder.Largest(), 0u);
    // Nor are sizes the stored bytes cannot inflate to (deflate reaches 1032 bytes per stored byte),
    // though the heap could grant them.
    const zk_uint64 storedSize = file.stored[packed].size();
    ZKTest::LargestRequestAllocator generous;
    Memory granted(&generous);
    // For s stored bytes the two sizes divide by 1032 to s + 1 and to s. With 20 stored bytes,
    // 21672 is refused and 21671 is still asked for. The refused size goes first, while Largest is
    // still 0.
    for (const zk_uint64 stated : {storedSize * 1032 + 1032, storedSize * 1032 + 1031}) {
        Put64(huge.bytes, RecordAt(huge, packed) + kUncompressedField, stated);
        ASSERT_TRUE(reader.Open(huge.bytes.data(), zk_uint32(huge.bytes.size())));
        ASSERT_TRUE(reader.SeekEntry(packed));
        // The result is ignored, as the stream does not fill the stated size; only the request
        // made of the allocator matters.
        reader.ReadEntry(granted);
        EXPECT_EQ(generous.Largest(), stated > storedSize * 1032 + 1031 ? 0u : stated) << stated;
    }
    granted.Free();

    // A stated size larger than what the stream inflates to: a read into a caller's buffer reports
    // what it got, but a block sized from the entry would keep an unwritten tail, so that read
    // fails and keeps no block, plain or aligned.
    Binder4File longer = file;
    Put64(longer.bytes, RecordAt(longer, packed) + kUncompressedField, kPacked.size() + 100);
    ASSERT_TRUE(reader.Open(longer.bytes.data(), zk_uint32(longer.bytes.size())));
    ASSERT_TRUE(reader.SeekEntry(packed));
    EXPECT_EQ(Read(reader, kPacked.size() + 100).size(), kPacked.size());
    // Taken before the two failing reads; the same figure afterwards shows that they gave back the
    // block they had allocated.
    const zk_uint32 freeBefore = heap.get()->GetFreeSize();
    EXPECT_EQ(reader.ReadEntry(memory), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_EQ(reader.ReadEntryAligned(memory, 16), 0u);
    EXPECT_EQ(memory.GetData(), nullptr);
    EXPECT_EQ(heap.get()->GetFreeSize(), freeBefore);

    // Bytes that are no deflate stream inflate to nothing.
    Binder4File broken = file;
    // In a one-block image data offsets count from the start of the file, so this one indexes
    // broken.bytes directly.
    const size_t at = size_t(broken.dataOffsets[packed]);
    std::memset(broken.bytes.data() + at, 0xFF, broken.stored[packed].size());
    ASSERT_TRUE(reader.Open(broken.bytes.data(), zk_uint32(broken.bytes.size())));
    ASSERT_TRUE(reader.SeekEntry(packed));
    EXPECT_EQ(Read(reader, 100).size(), 0u);
    // The reader is declared before broken and outlives it, so it lets go of those bytes while
    // they still exist.
    reader.Close();
}

// The range is checked before memory is allocated, for the plain entry as well as the deflated
// one.
TEST(BinderMemoryReaderTest, EntriesPastTheDataBlockAskTheHeapForNothing) {
    const Binder4File file = BuildSample({});
    // A stated size far beyond the image: the bytes cannot be there, so no block of that size is due.
    for (zk_uint32 added : {0u, 1u}) {
        SCOPED_TRACE(added);
        Binder4File bent = file;
        const size_t record = RecordAt(bent, RecordOf(bent, added));
        // Stored and uncompressed size get the same value. That ratio is one deflate could reach,
        // which leaves the range as the reason to refuse.
        Put64(bent.bytes, record + kStoredField, 0x40000000);
        Put64(bent.bytes, record + kUncompressedField, 0x40000000);
        ZKTest::BufferHeap heap(64 * 1024);
        ZKTest::LargestRequestAllocator recorder(heap.get());
        BinderMemoryReader reader(heap.get());
        ASSERT_TRUE(reader.Open(bent.bytes.data(), zk_uint32(bent.bytes.size())));
        ASSERT_TRUE(reader.SeekEntry(RecordOf(bent, added)));
        Memory memory(&recorder);
        EXPECT_EQ(reader.ReadEntry(memory), 0u);
        EXPECT_EQ(reader.ReadEntryAligned(memory, 16), 0u);
        // Only a request of the stated size is ruled out; smaller ones are left open.
        EXPECT_LT(recorder.Largest(), zk_size_t(0x40000000));
    }
}

}  // namespace BinderMemoryReaderTest
