/*
 * Builds DCX files in memory, feeds them to AutoProfileDecStream from buffers and streams, and
 * checks the output, the result codes and the heap use. The usual order is Initialize once, then
 * Begin or Open, then a destination, then Decompress or Read. Decompress answers 0 while work is
 * left and 1 when done, and with either 1 or a data or output error the reader closes itself, so
 * one reader can go on to the next file. Many tests go through DecompressToBuffer, which runs that
 * whole path and returns an Outcome. CountingHeap adds a view of which objects the reader
 * allocates, told apart by size.
 */
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/IO/Compression/EdgeDecompressionStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/Compression/ZlibDecompressionStream.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/BufferHeap.h"

namespace ZKSimpleDecompressionUtilityTest {

using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;
using ZKTest::Bytes;
using ZKTest::DataKind;
using ZKTest::DcxAlgorithm;
using ZKTest::DcxLayout;
using ZKTest::DcxOptions;

// Random and text runs in turn, so Edge files hold both stored and deflated blocks.
Bytes MixedData(zk_size_t size, zk_uint32 seed) {
    Bytes out;
    zk_uint32 part = 0;
    while (out.size() < size) {
        // The last run is cut to what is left: 150000 bytes come out as three runs of 40000 and
        // one of 30000.
        const zk_size_t n = std::min<zk_size_t>(40000, size - out.size());
        // The seed moves on with each run, so two runs of the same kind are not made from the same
        // seed.
        const Bytes piece = ZKTest::SeededBytes(n, seed + part, part % 2 == 0 ? DataKind::kText : DataKind::kRandom);
        out.insert(out.end(), piece.begin(), piece.end());
        ++part;
    }
    return out;
}

// Decompresses a whole file into a buffer of the given size (the stated size when 0), calling
// Decompress(false) until it stops answering 0, at most a few times.
struct Outcome {
    // False when Begin refused the file. The other fields then keep their initial values, so a
    // result of 0 alone does not tell a refusal from unfinished work.
    bool begun = false;
    zk_int32 result = 0;
    // Counts only the calls that answered 0. A file finished by the first call leaves it at 0.
    zk_int32 calls = 0;
    Bytes data;
};

Outcome DecompressToBuffer(AutoProfileDecStream& dcx, const Bytes& file, zk_uint32 size = 0,
                           const ZKCM::ZKCompressionAttribute* attribute = nullptr) {
    Outcome outcome;
    outcome.begun = dcx.Begin(file.data(), zk_uint32(file.size()), attribute);
    if (!outcome.begun) return outcome;
    // The stated size is known only after Begin has read the header. The spare byte keeps data()
    // pointing at real storage even for a stated size of 0; it lies outside the size handed to
    // SetOutputBuffer.
    outcome.data.resize(size != 0 ? size : dcx.GetUncompressedSize() + 1);
    EXPECT_TRUE(dcx.SetOutputBuffer(outcome.data.data(), size != 0 ? size : dcx.GetUncompressedSize()));
    // The counter moves only after an answer of 0, and the eighth such answer ends the loop. A
    // reader that never finishes therefore leaves result at 0 and fails the caller's check, where
    // an open loop would hang.
    do {
        outcome.result = dcx.Decompress(false);
    } while (outcome.result == 0 && ++outcome.calls < 8);
    // Drops the spare byte so that data can be compared with the original as a whole.
    if (size == 0) outcome.data.resize(outcome.data.size() - 1);
    return outcome;
}

// Counts the allocations and releases that pass through to a test heap.
class CountingHeap : public ZKKR::ZKForwardingAllocator {
public:
    explicit CountingHeap(ZKKR::ZKAllocator* heap) : ZKKR::ZKForwardingAllocator(heap) {}
    // Sizes are kept as the caller asked for them, so a test can recognise an object by its
    // sizeof. Tests clear the list between files to count one file at a time.
    std::vector<zk_size_t> sizes;  // of every allocation
    int releases = 0;
    // Matches the exact size only. A block of another type with the same size would be counted
    // too.
    int Made(zk_size_t size) const { return int(std::count(sizes.begin(), sizes.end(), size)); }

    void* Allocate(zk_size_t n) override { return Count(GetTarget()->Allocate(n), n); }
    void* AllocateAligned(zk_size_t n, zk_size_t a) override { return Count(GetTarget()->AllocateAligned(n, a), n); }
    void Free(void* b) override {
        // Freeing null releases nothing, so it is not counted, but it is still passed on.
        if (b != nullptr) ++releases;
        GetTarget()->Free(b);
    }
    void* AllocateBack(zk_size_t n) override { return Count(GetTarget()->AllocateBack(n), n); }
    void* AllocateAlignedBack(zk_size_t n, zk_size_t a) override {
        return Count(GetTarget()->AllocateAlignedBack(n, a), n);
    }

private:
    // Runs after the target has answered: a failed request returns null and leaves no entry, so
    // sizes lists only blocks that were really handed out.
    void* Count(void* block, zk_size_t size) {
        if (block != nullptr) sizes.push_back(size);
        return block;
    }
};

// Writes the same data in each layout and reads it back with a new reader, so no stream or table
// from an earlier case can help a later one.
TEST(AutoProfileDecStream, DecompressesBothLayoutsAndAlgorithms) {
    // Five runs of 40000 bytes: text in the first, third and fifth, random in the second and
    // fourth.
    const Bytes data = MixedData(200000, 7);
    struct Case {
        const char* name;
        DcxOptions options;
        bool callerAttribute;  // DCP-first files get their table from the caller
    };
    DcxOptions dflt;
    DcxOptions gap16 = dflt;
    gap16.gap = 16;  // A and B differ by 24 with an 8-byte DCA section
    DcxOptions longProfile = dflt;
    // The profile is 32 bytes without extras, so this makes 48 and moves everything behind it by
    // 16.
    longProfile.extraProfileBytes = 16;
    DcxOptions edge;
    edge.algorithm = DcxAlgorithm::kEdge;
    edge.level = 6;
    DcxOptions edgeSmall = edge;
    // 200000 bytes in blocks of 16384 give 13 blocks, the last holding 3392 bytes, so a short
    // final block is covered.
    edgeSmall.blockSize = 16384;
    edgeSmall.alignment = 2048;
    edgeSmall.gap = 5;
    DcxOptions edgeOlderTable = edge;
    edgeOlderTable.alternateEdgeTable = true;
    DcxOptions first;
    // Here the 32-byte profile comes first and the 12-byte DCS follows, so the header ends at byte
    // 44 before any alignment.
    first.layout = DcxLayout::kDcpFirst;
    DcxOptions first16 = first;
    first16.alignment = 16;  // header 44 bytes, raised to 48
    DcxOptions firstEdge = first;
    firstEdge.algorithm = DcxAlgorithm::kEdge;
    DcxOptions firstLong = first16;
    firstLong.extraProfileBytes = 30;  // header 74 bytes, raised to 80
    const Case cases[] = {
        {"DCX DFLT", dflt, false},
        {"DCX DFLT with a 16-byte gap", gap16, false},
        {"DCX DFLT with a 48-byte profile", longProfile, false},
        {"DCX EDGE", edge, false},
        {"DCX EDGE 16 KiB blocks, 2048 alignment, gap", edgeSmall, false},
        {"DCX EDGE older table", edgeOlderTable, false},
        {"DCP-first DFLT alignment 1", first, false},
        {"DCP-first DFLT alignment 16", first16, false},
        {"DCP-first EDGE", firstEdge, true},
        {"DCP-first DFLT 62-byte profile", firstLong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZKTest::DcxFile file = ZKTest::WriteDcx(data, c.options);
        AutoProfileDecStream dcx;
        ASSERT_TRUE(dcx.Initialize(nullptr));
        // The table is passed only where the file itself has none; without it Begin refuses a
        // DCP-first Edge file, as the malformed header test shows.
        const Outcome outcome = DecompressToBuffer(
            dcx, file.bytes, 0,
            c.callerAttribute ? ZKCM::ZKCompressionAttribute::FromBytes(file.attribute.data()) : nullptr);
        ASSERT_TRUE(outcome.begun);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_TRUE(outcome.data == data);
        EXPECT_EQ(dcx.GetUncompressedSize(), data.size());
        EXPECT_EQ(dcx.GetCompressedSize(), file.compressedSize);
        // Decompress has closed the file on its own by answering 1, before Finish is called. The
        // two sizes above must still be readable in that state.
        EXPECT_FALSE(dcx.IsOpen());
        dcx.Finish();
    }
}

TEST(AutoProfileDecStream, TheDataStartsWhereTheHeaderSays) {
    // Each file decompresses only when the reader lands exactly on the first data byte.
    const Bytes data = ZKTest::SeededBytes(5000, 3, DataKind::kText);
    DcxOptions options;
    options.gap = 16;
    ZKTest::DcxFile file = ZKTest::WriteDcx(data, options);
    // The DCS starts at 24 and takes 12 bytes, the profile at 36 takes 32, and the DCA at 68 takes
    // 8, which makes 76. The gap of 16 then puts the data at 92.
    EXPECT_EQ(file.dataOffset, 76u + 16u);
    EXPECT_EQ(ZKTest::GetBigEndian32(file.bytes, ZKTest::kDcxValueBOffset) -
                  ZKTest::GetBigEndian32(file.bytes, ZKTest::kDcxValueAOffset),
              24u);
    // Value B shifted by one makes the reader start at byte 91 or 93 where the data starts at 92.
    // Either a refusal or a failed or wrong decompression will do; only a correct result would
    // show that B was ignored.
    for (int delta : {-1, 1}) {
        SCOPED_TRACE(delta);
        Bytes moved = file.bytes;
        ZKTest::PutBigEndian32(moved, ZKTest::kDcxValueBOffset,
                               ZKTest::GetBigEndian32(moved, ZKTest::kDcxValueBOffset) + delta);
        AutoProfileDecStream dcx;
        dcx.Initialize(nullptr);
        const Outcome outcome = DecompressToBuffer(dcx, moved);
        EXPECT_FALSE(outcome.begun && outcome.result == 1 && outcome.data == data);
    }

    DcxOptions first;
    first.layout = DcxLayout::kDcpFirst;
    first.alignment = 16;
    file = ZKTest::WriteDcx(data, first);
    // The header ends at 44, and the next multiple of 16 is 48, which leaves four fill bytes.
    EXPECT_EQ(file.dataOffset, 48u);
    // The same file read with alignment 1 or 0 skips nothing and so meets the fill bytes.
    for (zk_uint16 alignment : {0, 1}) {
        SCOPED_TRACE(alignment);
        Bytes noFill = file.bytes;
        ZKTest::PutBigEndian16(noFill, ZKTest::kProfileAlignmentOffset, alignment);
        AutoProfileDecStream dcx;
        dcx.Initialize(nullptr);
        // Only the result is checked, so it does not matter whether Begin or Decompress notices
        // the wrong start.
        EXPECT_NE(DecompressToBuffer(dcx, noFill).result, 1);
        // Without fill bytes 44 to 47 the data begins right behind the header, where alignments 0
        // and 1 both look, so the same header now reads correctly.
        noFill.erase(noFill.begin() + 44, noFill.begin() + 48);
        EXPECT_EQ(DecompressToBuffer(dcx, noFill).result, 1);
    }
}

TEST(AutoProfileDecStream, RefusesMalformedHeadersWithMinus1000) {
    const Bytes data = ZKTest::SeededBytes(3000, 11, DataKind::kText);
    const Bytes dcx = ZKTest::WriteDcx(data).bytes;
    DcxOptions firstOptions;
    firstOptions.layout = DcxLayout::kDcpFirst;
    const Bytes first = ZKTest::WriteDcx(data, firstOptions).bytes;
    DcxOptions edgeFirst = firstOptions;
    edgeFirst.algorithm = DcxAlgorithm::kEdge;
    // The bytes are taken by value: each case gets its own changed copy, and dcx and first stay
    // whole for the other cases.
    auto patched = [](Bytes bytes, zk_size_t offset, zk_uint32 value) {
        ZKTest::PutBigEndian32(bytes, offset, value);
        return bytes;
    };
    auto withByte = [](Bytes bytes, zk_size_t offset, zk_uint8 value) {
        // at() throws when the offset lies outside the file, so a wrong offset in a case cannot
        // write past the buffer.
        bytes.at(offset) = value;
        return bytes;
    };
    // Setting B equal to A leaves a distance of 0, less than the 8 bytes of the DCA section that
    // must fit between them.
    const zk_uint32 a = ZKTest::GetBigEndian32(dcx, ZKTest::kDcxValueAOffset);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Offsets 24, 36 and 68 are the DCS, profile and DCA of the DCX layout; in the DCP-first
    // layout the profile is at 0 and the DCS at 32. The lengths 43 and 75 are one byte less than
    // the smallest headers, 44 and 76. The huge sizes matter because a 32-bit sum wraps: 36 +
    // 0xFFFFFFF0 gives 20, which looks as if it fitted the input.
    const Case cases[] = {
        {"43 bytes", ZKTest::Truncated(first, 43)},
        {"DCX layout of 75 bytes", ZKTest::Truncated(dcx, 75)},
        {"version 0x00010001", patched(dcx, ZKTest::kDcxVersionOffset, 0x00010001)},
        {"no DCX magic", withByte(dcx, 2, 'Y')},
        {"DCS tag wrong", withByte(dcx, 24 + 2, 'T')},
        {"DCP-first DCS tag wrong", withByte(first, 32 + 3, 1)},
        {"DCX profile without DCP magic", withByte(dcx, 36 + 3, 1)},
        {"unknown algorithm", patched(dcx, 36 + ZKTest::kProfileAlgorithmOffset, 0x4C5A4D41)},
        {"level 0", withByte(dcx, 36 + ZKTest::kProfileLevelOffset, 0)},
        {"profile longer than the input", patched(dcx, 36 + ZKTest::kProfileSizeOffset, 0xFFFFFFF0u)},
        {"DCP-first profile longer than the input", patched(first, ZKTest::kProfileSizeOffset, 0x7FFFFFFFu)},
        {"DCA shorter than its head", patched(dcx, 68 + 4, 4)},
        {"DCA longer than the input", patched(dcx, 68 + 4, 0x80000000u)},
        {"data before the DCA end", patched(dcx, ZKTest::kDcxValueBOffset, a)},
        {"data beyond the input", patched(dcx, ZKTest::kDcxValueBOffset, 0xFFFFFFFFu)},
        {"DCP-first fill beyond the input",
         withByte(withByte(ZKTest::Truncated(first, 50), ZKTest::kProfileAlignmentOffset, 0x40), 29, 0)},
        {"DCP-first Edge without a table", ZKTest::WriteDcx(data, edgeFirst).bytes},
    };
    // One reader takes all the cases in turn, so anything left behind by a refused header would
    // show in the next case.
    AutoProfileDecStream reader;
    ASSERT_TRUE(reader.Initialize(nullptr));
    // Taken after Initialize and before the first Begin, so a difference in the loop can only come
    // from reading a header.
    const zk_uint32 temporaryFree = ZKKR::TemporaryHeapGetFreeSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(reader.Begin(c.bytes.data(), zk_uint32(c.bytes.size()), nullptr));
        EXPECT_EQ(reader.GetError(), -1000);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(ZKKR::TemporaryHeapGetFreeSize(), temporaryFree);  // header scratch released
    }
    // Nothing stayed open: a sound file still reads.
    const Outcome outcome = DecompressToBuffer(reader, dcx);
    EXPECT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.data == data);
    // The -1000 of the last refusal must not outlive a successful file.
    EXPECT_EQ(reader.GetError(), 0);
}

TEST(AutoProfileDecStream, KeepsTheDecompressionStreamWhileAlgorithmAndLevelStay) {
    ZKTest::BufferHeap buffer(1 << 20);
    CountingHeap heap(buffer.get());
    const Bytes data = ZKTest::SeededBytes(20000, 5, DataKind::kText);
    DcxOptions level9;
    DcxOptions level1;
    level1.level = 1;
    DcxOptions edge1 = level1;
    edge1.algorithm = DcxAlgorithm::kEdge;
    const zk_size_t zlibStream = sizeof(ZKCM::Zlib::ZlibDecompressionStream);
    const zk_size_t edgeStream = sizeof(ZKCM::Edge::EdgeDecompressionStream);

    // Declared after both heaps, so it is destroyed first and its heap still exists for whatever
    // it releases then.
    AutoProfileDecStream dcx;
    ASSERT_TRUE(dcx.Initialize(&heap));
    ASSERT_EQ(DecompressToBuffer(dcx, ZKTest::WriteDcx(data, level9).bytes).result, 1);
    EXPECT_EQ(heap.Made(zlibStream), 1);
    // Blocks that stay allocated between files, the kept stream among them. It is the mark for
    // spotting growth later.
    const zk_uint32 liveAfterFirst = buffer->GetAllocatedBlockCount();

    struct Step {
        const char* name;
        // A reference, not a copy: the loop compares its address with that of edge1 to recognise
        // the Edge step.
        const DcxOptions& options;
        int newZlibStreams;
        int newEdgeStreams;
    };
    // The order matters, since each step is judged against the stream left by the step before.
    // Only one stream is kept, so going back to level 1 after Edge has to make the zlib stream
    // anew.
    const Step steps[] = {
        {"same algorithm and level", level9, 0, 0},
        {"another level", level1, 1, 0},
        {"another algorithm", edge1, 0, 1},
        {"back to zlib", level1, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        heap.sizes.clear();
        ASSERT_EQ(DecompressToBuffer(dcx, ZKTest::WriteDcx(data, step.options).bytes).result, 1);
        EXPECT_EQ(heap.Made(zlibStream), step.newZlibStreams);
        EXPECT_EQ(heap.Made(edgeStream), step.newEdgeStreams);
        // An Edge file's DCA section also carries its block table, so its copy is not 8 bytes
        // long.
        if (&step.options != &edge1) {
            EXPECT_EQ(heap.Made(8), 1);  // the 8-byte DCA section's copy
        }
    }
    // The stream kept from file to file holds no more memory after each file than after the first.
    ASSERT_EQ(DecompressToBuffer(dcx, ZKTest::WriteDcx(data, level9).bytes).result, 1);
    EXPECT_EQ(buffer->GetAllocatedBlockCount(), liveAfterFirst);

    // A refused header keeps the stream of the earlier file.
    heap.releases = 0;
    // Plain text has no DCX or DCP magic, so the header is refused before any stream is chosen.
    EXPECT_FALSE(dcx.Begin(data.data(), zk_uint32(data.size()), nullptr));
    EXPECT_EQ(heap.releases, 0);
    heap.sizes.clear();
    ASSERT_EQ(DecompressToBuffer(dcx, ZKTest::WriteDcx(data, level9).bytes).result, 1);
    EXPECT_EQ(heap.Made(zlibStream), 0);

    // Finish is what gives the kept stream back: the heap must be empty while dcx itself still
    // exists.
    dcx.Finish();
    EXPECT_EQ(buffer->GetAllocatedBlockCount(), 0u);
}

TEST(AutoProfileDecStream, StreamModeAndSingleSteps) {
    const Bytes data = MixedData(150000, 9);
    for (DcxAlgorithm algorithm : {DcxAlgorithm::kDeflate, DcxAlgorithm::kEdge}) {
        SCOPED_TRACE(int(algorithm));
        DcxOptions options;
        options.algorithm = algorithm;
        const Bytes file = ZKTest::WriteDcx(data, options).bytes;
        ZKIO::ZKMemoryInputStream input(file.data(), zk_uint32(file.size()));
        ZKIO::ZKMemoryOutputStream output(nullptr, 4096, true, 0);
        AutoProfileDecStream dcx;
        dcx.Initialize(nullptr);
        ASSERT_TRUE(dcx.Begin(&input, &output, 10000, nullptr));
        // Counts the steps that answered 0. The limit of 1000 ends the loop for a reader that
        // makes no progress; result is then still 0 and the check below fails.
        int steps = 0;
        zk_int32 result = 0;
        while ((result = dcx.Decompress(true)) == 0 && steps < 1000) ++steps;
        EXPECT_EQ(result, 1);
        // The lower bound is the data size divided by the chunk size: 150000 / 10000 = 15.
        EXPECT_GE(steps, 15);  // at most 10000 bytes a read, one read or one write a step
        ASSERT_EQ(output.GetSize(), data.size());
        EXPECT_EQ(std::memcmp(output.GetData(), data.data(), data.size()), 0);
        EXPECT_FALSE(dcx.IsOpen());
    }
}

TEST(AutoProfileDecStream, ReadsAsAnInputStream) {
    const Bytes data = ZKTest::SeededBytes(70000, 13, DataKind::kText);
    DcxOptions options;
    options.algorithm = DcxAlgorithm::kEdge;
    // 70000 bytes make two full blocks and a third of 4464 bytes, so reading has to pass from
    // block to block.
    options.blockSize = 32768;
    const ZKTest::DcxFile written = ZKTest::WriteDcx(data, options);
    const Bytes& file = written.bytes;
    AutoProfileDecStream dcx;
    ZKCM::ZKCompressionResult result;
    // The calls from here to Initialize reach a reader that has neither a heap nor a file. They
    // must still answer: an empty but well-formed result, -1 from Read and a size of 0.
    dcx.GetResult(&result);
    EXPECT_TRUE(result.HasMagic());
    EXPECT_EQ(result.GetUncompressedSize(), 0u);
    EXPECT_EQ(dcx.Read(&result, 1), -1);
    EXPECT_EQ(dcx.GetUncompressedSize(), 0u);

    dcx.Initialize(nullptr);
    ZKIO::ZKMemoryInputStream input(file.data(), zk_uint32(file.size()));
    const zk_uint32 temporaryFree = ZKKR::TemporaryHeapGetFreeSize();
    ASSERT_TRUE(dcx.Open(&input, nullptr));
    EXPECT_EQ(ZKKR::TemporaryHeapGetFreeSize(), temporaryFree);  // header scratch released
    EXPECT_FALSE(dcx.Open(&input, nullptr));  // already open
    Bytes out;
    // 777 does not divide the block size: 42 full reads reach byte 32634, and the next one crosses
    // the block end at 32768.
    zk_uint8 chunk[777];
    zk_int32 count;
    while ((count = dcx.Read(chunk, sizeof chunk)) > 0) out.insert(out.end(), chunk, chunk + count);
    // The end of the data is -1, not 0, and the loop above stops at either, so the value needs its
    // own check.
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(out == data);
    EXPECT_EQ(dcx.GetProducedSize(), data.size());
    EXPECT_EQ(dcx.GetConsumedSize(), written.compressedSize);  // every block, fill included
    ZKCM::ZKCompressionProfile profile;
    EXPECT_TRUE(dcx.GetProfile(&profile));
    EXPECT_TRUE(profile.HasAlgorithm("EDGE"));
    dcx.Close();
    EXPECT_FALSE(dcx.IsOpen());

    // Read from a block and closed without End: the next block still opens.
    ASSERT_TRUE(dcx.Begin(file.data(), zk_uint32(file.size()), nullptr));
    dcx.Close();
    // Begin succeeds only if Close really detached the file, since a reader that is still open
    // refuses another.
    EXPECT_TRUE(dcx.Begin(file.data(), zk_uint32(file.size()), nullptr));
    dcx.End();
}

TEST(AutoProfileDecStream, DestinationRules) {
    const Bytes data = ZKTest::SeededBytes(9000, 17, DataKind::kText);
    const Bytes file = ZKTest::WriteDcx(data).bytes;
    AutoProfileDecStream dcx;
    dcx.Initialize(nullptr);
    EXPECT_EQ(dcx.Decompress(false), 1);  // nothing open: nothing to do

    // Open only: no destination yet, and nothing is closed by asking.
    ASSERT_TRUE(dcx.Begin(file.data(), zk_uint32(file.size()), nullptr));
    EXPECT_EQ(dcx.Decompress(false), ZKCM::kCompressorNoDestination);
    EXPECT_TRUE(dcx.IsOpen());
    // The size comes from the header, so the buffer can be made after Begin and before any data is
    // decompressed.
    Bytes out(dcx.GetUncompressedSize());
    ASSERT_TRUE(dcx.SetOutputBuffer(out.data(), zk_uint32(out.size())));
    EXPECT_EQ(dcx.Decompress(false), 1);
    EXPECT_TRUE(out == data);
    // Closed with a destination set: no new one until the next Begin.
    EXPECT_TRUE(dcx.SetOutputBuffer(out.data(), 10));
    // The same call is refused the second time, because the one above has already set a
    // destination.
    EXPECT_FALSE(dcx.SetOutputBuffer(out.data(), 10));

    // An output stream chosen after the header was read.
    ASSERT_TRUE(dcx.Begin(file.data(), zk_uint32(file.size()), nullptr));
    ZKIO::ZKMemoryOutputStream output(nullptr, 1024, true, 0);
    ASSERT_TRUE(dcx.SetOutputStream(&output, 512));
    EXPECT_EQ(dcx.Decompress(false), 1);
    ASSERT_EQ(output.GetSize(), data.size());
    EXPECT_EQ(std::memcmp(output.GetData(), data.data(), data.size()), 0);

    // A destination larger than the data: finished when the data ends at its stated size.
    Bytes roomy(data.size() + 100, 0xEE);
    // This form of Begin takes the destination along with the file, so no SetOutputBuffer call
    // follows.
    ASSERT_TRUE(dcx.Begin(file.data(), zk_uint32(file.size()), roomy.data(), zk_uint32(roomy.size()), nullptr));
    EXPECT_EQ(dcx.Decompress(false), 1);
    EXPECT_EQ(std::memcmp(roomy.data(), data.data(), data.size()), 0);
    // The last of the 100 extra bytes keeps its fill value, so the reader did not write up to the
    // end of the buffer it was given.
    EXPECT_EQ(roomy.back(), 0xEE);
}

// Input that ends early or is corrupt gives -65536, and a destination buffer that is too small
// gives -65535. One reader runs through all the cases, so each failure must leave it ready for the
// next Begin.
TEST(AutoProfileDecStream, ShortDataAndShortOutputEndWithAnError) {
    const Bytes data = MixedData(120000, 21);
    for (DcxAlgorithm algorithm : {DcxAlgorithm::kDeflate, DcxAlgorithm::kEdge}) {
        DcxOptions options;
        options.algorithm = algorithm;
        const ZKTest::DcxFile file = ZKTest::WriteDcx(data, options);
        AutoProfileDecStream dcx;
        dcx.Initialize(nullptr);
        struct Case {
            const char* name;
            Bytes bytes;
            zk_uint32 size;  // destination size; 0: the stated size
            zk_int32 result;
        };
        // The header promises one byte more than the data yields and the buffer has room for it,
        // so the reader runs out of input and not of space.
        Bytes statedTooLarge = file.bytes;
        ZKTest::PutBigEndian32(statedTooLarge, file.dcsOffset + ZKTest::kDcsUncompressedOffset,
                               zk_uint32(data.size() + 1));
        Bytes corrupt = file.bytes;
        // XOR with a nonzero value changes every one of the 40 bytes, whatever it held. They lie
        // near the start of the first run, which is text and therefore deflated.
        for (zk_size_t i = file.dataOffset + 100; i < file.dataOffset + 140; ++i) corrupt[i] ^= 0x5A;
        const Case cases[] = {
            {"cut in the first block", ZKTest::Truncated(file.bytes, file.dataOffset + 50), 0, -65536},
            {"cut near the end", ZKTest::Truncated(file.bytes, file.bytes.size() - 40), 0, -65536},
            {"cut after the header", ZKTest::Truncated(file.bytes, file.dataOffset), 0, -65536},
            {"stated size above the data", statedTooLarge, zk_uint32(data.size() + 1), -65536},
            {"corrupt data", corrupt, 0, -65536},
            {"destination one byte short", file.bytes, zk_uint32(data.size() - 1), -65535},
            {"destination of one byte", file.bytes, 1, -65535},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (algorithm == DcxAlgorithm::kEdge ? " (EDGE)" : " (DFLT)"));
            const Outcome outcome = DecompressToBuffer(dcx, c.bytes, c.size);
            ASSERT_TRUE(outcome.begun);
            EXPECT_EQ(outcome.result, c.result);
            // At most one call may answer 0 before the error is reported.
            EXPECT_LE(outcome.calls, 1);
            EXPECT_FALSE(dcx.IsOpen());
            EXPECT_NE(dcx.GetError(), 0);
        }

        // Stream mode: a cut file, and an output that fills.
        const Bytes cut = ZKTest::Truncated(file.bytes, file.bytes.size() / 2);
        ZKIO::ZKMemoryOutputStream growing(nullptr, 4096, true, 0);
        ASSERT_TRUE(dcx.Begin(cut.data(), zk_uint32(cut.size()), &growing, 0, nullptr));
        EXPECT_EQ(dcx.Decompress(false), -65536);
        Bytes small(1000);
        // This stream writes into a fixed block of 1000 bytes, far less than the 120000 to come. A
        // full output stream is reported as -65536, unlike a full destination buffer.
        ZKIO::ZKMemoryOutputStream full(small.data(), zk_uint32(small.size()));
        ASSERT_TRUE(dcx.Begin(file.bytes.data(), zk_uint32(file.bytes.size()), &full, 0, nullptr));
        EXPECT_EQ(dcx.Decompress(false), -65536);
        EXPECT_FALSE(dcx.IsOpen());
    }
}

}  // namespace ZKSimpleDecompressionUtilityTest
