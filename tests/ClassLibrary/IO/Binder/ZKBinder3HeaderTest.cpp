/*
 * Checks the BND3 header view: which blocks it opens, how it finds entries by index, id and name,
 * and how an index changes its answers. Writer fixtures build a block in memory, some tests then
 * damage a few bytes by hand, and the view opens it in place. SetIndex or LoadIndexFile moves
 * directory questions and listings from the records to the index. Legacy headers are rewritten
 * inside the caller's block when Open is given conversion options, while the index builder leaves
 * its input unchanged. Failures are compared by error code, so a refusal for the wrong reason is
 * noticed.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3IndexBuilder.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"
#include "Fixtures/Binder3Writer.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/LargestRequestAllocator.h"

namespace ZKBinder3HeaderTest {

using ZKIO::ZKBinder3ConversionOptions;
using ZKIO::ZKBinder3Entry;
using ZKIO::ZKBinder3Header;
using ZKTest::Binder3File;
using ZKTest::Binder3Options;
using ZKTest::Binder3Writer;
using ZKTest::Bytes;

// "chr\c0000\c0000.anibnd", "chr\c0000\c0001.hkx", "sfx\a.fsb", "sfx\sub\b.fsb" (not present),
// "map.bin" (ids 3, 7, 9, 12, 15).
Binder3File Sample(const Binder3Options& options = {}) {
    Binder3Writer writer(options);
    writer.AddEntry("chr\\c0000\\c0000.anibnd", Bytes(10, 1), ZKTest::kBinder3EntryPresent, 3);
    writer.AddEntry("chr\\c0000\\c0001.hkx", Bytes(20, 2), ZKTest::kBinder3EntryPresent, 7);
    writer.AddEntry("sfx\\a.fsb", Bytes(30, 3), ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed, 9);
    // Flags of 0 leave out the present flag: lookups by name still find this entry, existence
    // checks do not.
    writer.AddEntry("sfx\\sub\\b.fsb", Bytes(5, 4), 0, 12);
    writer.AddEntry("map.bin", Bytes(6, 5), ZKTest::kBinder3EntryPresent, 15);
    return writer.Build();
}

Binder3Options Wide() {
    Binder3Options options;
    options.nameEncoding = 1;
    return options;
}

// A record is 12 bytes plus 4 for each optional field: ids (0x40), names (0x30) and uncompressed
// sizes (0x04), with 4 more when 0x08 widens the data offset. So 0x74 gives 12 + 4 + 4 + 4 = 24
// and 0x08 alone gives 12 + 4 = 16.
TEST(ZKBinder3Header, RecordFieldsFollowTheFormatByte) {
    // Format 0x74: 24-byte records with the id at 0x0C, the name offset at 0x10 and the
    // uncompressed size at 0x14.
    const Binder3File full = Sample();
    ZKBinder3Header view(full.bytes.data(), full.headerSize, false);
    ASSERT_TRUE(view.IsAttached());
    EXPECT_EQ(full.recordSize, 24u);
    EXPECT_TRUE(view.HasIds() && view.HasNames() && view.HasUncompressedSizes() && !view.HasLongOffsets());
    EXPECT_EQ(view.GetNameKind(), 3u);
    ZKBinder3Entry entry;
    ASSERT_EQ(view.GetEntryByIndex(2, &entry), 0);
    // Record 2 begins at byte 32 + 48 = 80. The entry points at the record inside the block, so
    // the block has to stay alive while entries are in use.
    const zk_uint8* record = full.bytes.data() + 32 + 2 * 24;
    EXPECT_EQ(entry.GetRecord(), record);
    EXPECT_EQ(entry.GetId(), ZKUT::LoadLittleEndian32(record + 0x0C));
    EXPECT_EQ(entry.GetId(), 9u);
    EXPECT_STREQ(entry.GetNarrowName(), reinterpret_cast<const char*>(full.bytes.data()) +
                                            ZKUT::LoadLittleEndian32(record + 0x10));
    EXPECT_STREQ(entry.GetNarrowName(), "sfx\\a.fsb");
    EXPECT_EQ(ZKUT::LoadLittleEndian32(record + 0x14), 30u);
    EXPECT_EQ(entry.GetUncompressedSize(), 30u);
    EXPECT_EQ(view.GetEntryByIndex(5, &entry), ZKBinder3Header::kOutOfRange);
    EXPECT_EQ(view.GetEntryByIndex(0, nullptr), ZKBinder3Header::kBadArgument);

    // Format 0x08 alone: 16-byte records whose data offset is the 8 bytes at 0x08.
    Binder3Options longOffsets;
    longOffsets.format = 0x08;
    Binder3File wide = Sample(longOffsets);
    EXPECT_EQ(wide.recordSize, 16u);
    // This is record 1's data offset. The value needs more than 32 bits: a reader that took four
    // bytes would see 0x3456789A. It also lies far past the block, and the header opens
    // regardless, so whoever reads the data has to check the range.
    ZKUT::StoreLittleEndian64(wide.bytes.data() + 32 + 16 + 8, 0x123456789Aull);
    ZKBinder3Header longView(wide.bytes.data(), wide.headerSize, false);
    ASSERT_EQ(longView.GetEntryByIndex(1, &entry), 0);
    EXPECT_EQ(entry.GetDataOffset(), 0x123456789Aull);
    EXPECT_FALSE(longView.HasNames());
    // Without names a lookup by name is a plain miss, while a lookup by id reports the missing ids
    // with a code of its own.
    EXPECT_EQ(longView.GetEntryByName("map.bin", &entry), ZKBinder3Header::kNotFound);
    EXPECT_EQ(longView.GetEntryById(3, &entry), ZKBinder3Header::kNoIds);

    ZKBinder3Header detached;
    EXPECT_EQ(detached.GetEntryByIndex(0, &entry), ZKBinder3Header::kDetached);
    EXPECT_EQ(detached.GetEntryById(0, &entry), ZKBinder3Header::kDetached);
    EXPECT_EQ(detached.GetEntryByName("map.bin", &entry), ZKBinder3Header::kDetached);
    EXPECT_FALSE(detached.Exists("map.bin"));
    EXPECT_EQ(detached.GetEntryCount(), 0u);
}

// An id below the first or above the last is kOutOfRange; one inside that span without a record is
// kNotFound. With the even ids 0 to 118, 41 falls between 40 and 42, while 118 = 2 * 59 belongs to
// the last record and must still be reached.
TEST(ZKBinder3Header, IdsAreFoundByHalvingThenScanning) {
    const Binder3File file = ZKTest::MakeNumberedBinder3(100, 4);  // ids 1 to 100
    ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
    ZKBinder3Entry entry;
    ASSERT_EQ(view.GetEntryById(37, &entry), 0);
    EXPECT_EQ(entry.GetId(), 37u);
    EXPECT_EQ(view.GetEntryById(0, &entry), ZKBinder3Header::kOutOfRange);
    EXPECT_EQ(view.GetEntryById(101, &entry), ZKBinder3Header::kOutOfRange);
    for (zk_uint32 id = 1; id <= 100; ++id) {
        ASSERT_EQ(view.GetEntryById(id, &entry), 0) << id;
        EXPECT_EQ(entry.GetId(), id);
    }
    // A gap inside the range is not found.
    Binder3Writer gaps;
    for (zk_uint32 i = 0; i < 60; ++i) gaps.AddEntry("f" + std::to_string(i) + ".bin", Bytes(1), ZKTest::kBinder3EntryPresent, 2 * i);
    const Binder3File even = gaps.Build();
    ZKBinder3Header evenView(even.bytes.data(), even.headerSize, false);
    EXPECT_EQ(evenView.GetEntryById(41, &entry), ZKBinder3Header::kNotFound);
    EXPECT_EQ(evenView.GetEntryById(118, &entry), 0);
}

// Open has to check the table and the names up front, because an entry hands out its name as a
// plain C string pointer into the block. Both encodings are run, since a wide name has a
// terminator of two bytes.
TEST(ZKBinder3Header, OpenRefusesBlocksThatDoNotHoldTheirRecordsAndNames) {
    const ZKTest::Binder3Fault faults[] = {ZKTest::Binder3Fault::kCountPastBlock, ZKTest::Binder3Fault::kNameOffsetPastBlock,
                                           ZKTest::Binder3Fault::kUnterminatedName, ZKTest::Binder3Fault::kBadMagic};
    for (const bool wide : {false, true}) {
        for (const ZKTest::Binder3Fault fault : faults) {
            Binder3Writer writer(wide ? Wide() : Binder3Options{});
            writer.AddEntry("a.bin", Bytes(3));
            writer.AddEntry("b.bin", Bytes(3));
            const Binder3File file = writer.Build(fault);
            ZKBinder3Header view;
            EXPECT_EQ(view.Open(file.bytes.data(), file.headerSize, false, nullptr), ZKBinder3Header::kBadArgument)
                << static_cast<int>(fault) << " wide " << wide;
            EXPECT_FALSE(view.IsAttached());
        }
    }
    const Binder3File good = Sample();
    ZKBinder3Header view;
    // The fixed header takes 32 bytes, so 31 cannot hold one whatever they contain.
    EXPECT_EQ(view.Open(good.bytes.data(), 31, false, nullptr), ZKBinder3Header::kBadArgument);
    EXPECT_EQ(view.Open(static_cast<const void*>(nullptr), 64, false, nullptr), ZKBinder3Header::kBadArgument);
    Binder3Options flagged;
    flagged.orderByteB = 1;
    const Binder3File marked = Sample(flagged);
    // One order byte is enough for a refusal unless the caller passes true to accept flagged
    // headers. The same view then opens the block after three refusals, so a failed Open leaves it
    // usable.
    EXPECT_EQ(view.Open(marked.bytes.data(), marked.headerSize, false, nullptr), ZKBinder3Header::kFlaggedRefused);
    EXPECT_EQ(view.Open(marked.bytes.data(), marked.headerSize, true, nullptr), 0);
    EXPECT_TRUE(view.IsOrderByteBSet());
    EXPECT_FALSE(view.IsOrderByteASet());
    EXPECT_FALSE(view.AreOrderBytesClear());
}

// Legacy conversion: one row per mode, variant and header.
struct LegacyCase {
    const char* what;
    bool legacy;
    zk_uint32 writerVariant;  // legacy format bit 0x01 set for 0
    // Mode, then variant. In the rows below mode 0 converts nothing, mode 1 converts legacy
    // headers and takes current ones as they are, and mode 2 takes legacy headers only. Variant 0
    // expects the mark 0x01 in the legacy format byte; 1 and 7 go with a byte that lacks it.
    ZKBinder3ConversionOptions options;
    bool acceptFlagged;
    zk_int32 open;
    // Kept apart from open because the bytes can change although Open fails: in the first row the
    // conversion sets both order bytes to 1, and the header is then refused as flagged.
    bool converted;
    zk_uint8 orderBytes;  // after a conversion
};

TEST(ZKBinder3Header, LegacyHeadersConvertInPlaceByModeAndVariant) {
    const LegacyCase cases[] = {
        {"variant 0 marks the converted header", true, 0, {1, 0}, false, ZKBinder3Header::kFlaggedRefused, true, 1},
        {"variant 0, flagged headers accepted", true, 0, {1, 0}, true, 0, true, 1},
        {"variant 1 on a marked header", true, 0, {1, 1}, true, ZKBinder3Header::kFlaggedRefused, false, 0},
        {"variant 0 on an unmarked header", true, 1, {2, 0}, true, ZKBinder3Header::kFlaggedRefused, false, 0},
        {"variant 1", true, 1, {1, 1}, false, 0, true, 0},
        {"mode 2 converts legacy headers", true, 1, {2, 7}, false, 0, true, 0},
        // Read as current, the legacy format byte asks for longer records than the block holds.
        {"mode 0 converts nothing", true, 1, {0, 1}, false, ZKBinder3Header::kBadArgument, false, 0},
        {"mode 1 accepts a current header", false, 0, {1, 0}, false, 0, false, 0},
        {"mode 2 refuses a current header", false, 0, {2, 0}, false, ZKBinder3Header::kBadArgument, false, 0},
    };
    for (const LegacyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Binder3Options options;
        options.format = 0x34;  // names of kind 3, uncompressed sizes
        options.legacy = c.legacy;
        options.legacyVariant = c.writerVariant;
        Binder3Writer writer(options);
        writer.AddEntry("a.bin", Bytes(4, 1), ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed);
        writer.AddEntry("b.bin", Bytes(4, 2), ZKTest::kBinder3EntryPresent);
        Binder3File file = writer.Build();
        const Bytes before = file.bytes;
        if (c.legacy) {
            // 0x34 is 00110100, and the legacy byte holds those bits in reverse: 00101100, or
            // 0x2C, and 0x2D with the variant 0 mark. Read as current, 0x2C has 0x20, 0x08 and
            // 0x04 set and asks for 12 + 4 + 4 + 4 = 24 bytes a record, where the converted table
            // has 20.
            EXPECT_EQ(before[0x0C], c.writerVariant == 0 ? 0x2D : 0x2C);
        }

        ZKBinder3Header view;
        EXPECT_EQ(view.Open(file.bytes.data(), file.headerSize, c.acceptFlagged, &c.options, nullptr), c.open);
        EXPECT_EQ(view.IsAttached(), c.open == 0);
        // This also covers a current header that opens in mode 1: without a conversion no byte may
        // differ, whether Open succeeded or not.
        if (!c.converted) {
            EXPECT_EQ(file.bytes, before);
            continue;
        }
        EXPECT_EQ(file.bytes[0x0C], 0x34);
        EXPECT_EQ(file.bytes[0x0D], c.orderBytes);
        EXPECT_EQ(file.bytes[0x0E], c.orderBytes);
        // The entry flags must read in the current layout too. With names and sizes but no ids a
        // record is 12 + 4 + 4 = 20 bytes, so record 1 begins at 32 + 20.
        EXPECT_EQ(file.bytes[32], ZKTest::kBinder3EntryPresent | ZKTest::kBinder3EntryCompressed);
        EXPECT_EQ(file.bytes[32 + 20], ZKTest::kBinder3EntryPresent);
        // The block stays converted: opening it again without options sees the current layout.
        ZKBinder3Header again(file.bytes.data(), file.headerSize, true);
        ZKBinder3Entry entry;
        ASSERT_EQ(again.GetEntryByName("A.BIN", &entry), 0);
        EXPECT_TRUE(entry.IsCompressed());
        EXPECT_EQ(entry.GetUncompressedSize(), 4u);
    }
}

// Conversion writes into the caller's block, so a refusal has to come before the first write;
// otherwise the block would be left neither legacy nor current.
TEST(ZKBinder3Header, ConversionRefusesATableThatWouldNotFitWithoutTouchingIt) {
    Binder3Options options;
    options.format = 0x00;  // legacy records of 12 bytes ...
    options.legacy = true;
    Binder3Writer writer(options);
    writer.AddEntry("", Bytes(4));
    Binder3File file = writer.Build();
    // 44 bytes: the fixed header and one record of 12. With 0x02 for ids and 0x20 for sizes the
    // table would end at 32 + 20 = 52. The 0x01 is the mark that variant 0 asks for, so the
    // variant gives no ground for refusal.
    file.bytes.resize(32 + 12);
    file.bytes[0x0C] = 0x01 | 0x02 | 0x20;  // ... that would grow to 20 bytes with ids and sizes
    const Bytes before = file.bytes;
    const ZKBinder3ConversionOptions convert{1, 0};
    EXPECT_EQ(ZKBinder3Header::ConvertLegacyHeader(file.bytes.data(), file.bytes.size(), convert),
              ZKBinder3Header::kBadArgument);
    EXPECT_EQ(file.bytes, before);
}

// No block is opened: the answer comes from the string alone. A name is a file when the part after
// its last separator has a dot, so the dot in a.b\c does not count, the trailing one in x. does,
// and the empty name is a directory.
TEST(ZKBinder3Header, DirectoryNamesAreDecidedByTheLastComponent) {
    ZKBinder3Header view;
    const struct {
        const char* name;
        bool directory;
    } cases[] = {{"chr\\c0000", true}, {"a.b\\c", true}, {"", true}, {"a\\b.c", false}, {"map.bin", false}, {"x.", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(view.IsDirectoryName(c.name), c.directory) << c.name;
        EXPECT_EQ(view.IsDirectoryName(ZKTest::Widen(c.name).c_str()), c.directory) << c.name;
    }
}

// Narrow and wide queries both have to work against either stored width, and the index must agree
// with the scan, so one set of expectations serves all six combinations.
TEST(ZKBinder3Header, NamesAreFoundWithoutCaseInBothEncodingsWithAndWithoutAnIndex) {
    // Encodings other than 0 and 1 are not written by the format; their names read as UTF-16.
    for (const zk_uint8 encoding : {zk_uint8(0), zk_uint8(1), zk_uint8(2)}) {
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE("encoding " + std::to_string(encoding) + (indexed ? ", indexed" : ""));
            Binder3File file = Sample(encoding != 0 ? Wide() : Binder3Options{});
            file.bytes[0x0F] = encoding;
            ZKBinder3Header view;
            ASSERT_EQ(view.Open(file.bytes.data(), file.headerSize, false, GetSystemHeapAllocator()), 0);
            if (indexed) {
                ASSERT_TRUE(view.SetIndex(nullptr));
            }
            EXPECT_EQ(view.HasIndex(), indexed);

            ZKBinder3Entry entry;
            ASSERT_EQ(view.GetEntryByName("SFX\\A.FSB", &entry), 0);
            EXPECT_EQ(entry.GetId(), 9u);
            ASSERT_EQ(view.GetEntryByName(u"chr\\C0000\\c0001.HKX", &entry), 0);
            EXPECT_EQ(entry.GetId(), 7u);
            EXPECT_EQ(view.GetEntryByName("sfx/a.fsb", &entry), ZKBinder3Header::kNotFound);  // callers rewrite "/"
            EXPECT_EQ(view.GetEntryByName("sfx\\a", &entry), ZKBinder3Header::kNotFound);
            EXPECT_EQ(view.GetEntryByName(static_cast<const char*>(nullptr), &entry), ZKBinder3Header::kBadArgument);

            // Existence: files must be present, directory names need some name beginning with them.
            for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the query cache
                EXPECT_TRUE(view.Exists("map.bin"));
                EXPECT_TRUE(view.Exists(u"MAP.BIN"));
                EXPECT_FALSE(view.Exists("sfx\\sub\\b.fsb"));  // found, but without entry flag 0x40
                // A lookup by name does not look at the present flag, so a caller that wants the
                // data has to test it separately.
                EXPECT_EQ(view.GetEntryByName("sfx\\sub\\b.fsb", &entry), 0);
                EXPECT_TRUE(view.Exists("chr\\c0000"));
                EXPECT_TRUE(view.Exists(u"sfx\\sub"));
                EXPECT_FALSE(view.Exists("chr\\c0001"));
                EXPECT_FALSE(view.Exists("missing.bin"));
            }
            EXPECT_NE(view.GetFlags() & ZKBinder3Header::kExistsNarrowValid, 0u);
            EXPECT_TRUE(view.IsDirectory("chr"));
            EXPECT_FALSE(view.IsDirectory("map.bin\\x"));
            EXPECT_FALSE(view.NamesAreRooted());
        }
    }
}

// A path can therefore count as a directory until an index is set and stop counting afterwards:
// chr\c00 begins chr\c0000\c0000.anibnd, yet no separator follows it there. For map. the dot is
// dropped, and map begins map.bin.
TEST(ZKBinder3Header, WithoutAnIndexAPrefixOfAnyNameIsADirectory) {
    // The scan compares the name's full length against the beginning of every entry name, a
    // trailing "." dropped; the index knows only whole directories.
    const Binder3File file = Sample();
    ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
    EXPECT_TRUE(view.IsDirectory("chr\\c00"));
    EXPECT_TRUE(view.IsDirectory("map."));
    ASSERT_TRUE(view.SetIndex(nullptr));
    EXPECT_FALSE(view.IsDirectory("chr\\c00"));
    EXPECT_TRUE(view.IsDirectory("chr\\c0000"));
}

// 0x54 lacks bit 0x20 of 0x74, so its name kind is not 3 and the names do not count as rooted,
// even though both begin with a separator. Lookups take the name as stored in either case, leading
// separator included.
TEST(ZKBinder3Header, RootedNamesNeedKindThreeAndALeadingSeparator) {
    for (const zk_uint8 format : {zk_uint8(0x74), zk_uint8(0x54)}) {
        Binder3Options options;
        options.format = format;
        Binder3Writer writer(options);
        writer.AddEntry("\\param\\a.param", Bytes(2), ZKTest::kBinder3EntryPresent, 1);
        writer.AddEntry("\\param\\b.param", Bytes(2), ZKTest::kBinder3EntryPresent, 2);
        const Binder3File file = writer.Build();
        ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
        EXPECT_EQ(view.NamesAreRooted(), format == 0x74);
        EXPECT_TRUE(view.Exists("\\param\\b.param"));
        ASSERT_TRUE(view.SetIndex(nullptr));
        ZKBinder3Entry entry;
        ASSERT_EQ(view.GetEntryByName("\\param\\b.param", &entry), 0);
        EXPECT_EQ(entry.GetId(), 2u);
    }
}

// A listing covers one level, so sfx\sub\b.fsb shows up just as its directory, with a trailing
// separator. Unlike lookups by name, listing has no scan to fall back on when there is no index.
TEST(ZKBinder3Header, ListingGoesThroughTheIndexFilesFirst) {
    const Binder3File file = Sample();
    ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
    EXPECT_EQ(view.FindDirectory(u"sfx"), ZKIO::ZKBinderIndexLayout::kInvalidHandle);
    ASSERT_TRUE(view.SetIndex(nullptr));
    zk_uint32 handle = view.FindDirectory(u"sfx");
    ZKTX::ZKWString name(ZKTX::GetStringSystemAllocator());
    std::vector<std::u16string> names;
    while (view.GetNextName(handle, name)) names.emplace_back(name.c_str());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.fsb", u"sub\\"}));
    EXPECT_EQ(view.FindDirectory(u"nothing"), 0u);
}

TEST(ZKBinder3Header, IndexImagesComeFromFilesOnlyWhenWellFormed) {
    ZKTest::DiskTestFolder folder;
    const Binder3File file = Sample();
    const Bytes image = ZKTest::MakeBinder3IndexImage(file);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(ZKUT::LoadLittleEndian32(image.data()), ZKIO::ZKBinderIndexLayout::kMagicBinder3);
    // The magic is at 0 and the image's own size at 12. A loader can hold that size against the
    // length of the file, which size.bnd3fat misses by 4.
    EXPECT_EQ(ZKUT::LoadLittleEndian32(image.data() + 12), image.size());
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("a.bnd3fat"), image));
    Bytes wrongSize = image;
    ZKUT::StoreLittleEndian32(wrongSize.data() + 12, zk_uint32(image.size() + 4));
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("size.bnd3fat"), wrongSize));
    Bytes narrowImage = image;
    ZKUT::StoreLittleEndian32(narrowImage.data(), ZKIO::ZKBinderIndexLayout::kMagicBinder4);
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("magic.bnd3fat"), narrowImage));
    // Twelve bytes end just before the size field, so the length has to be checked before that
    // field is read.
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("short.bnd3fat"), Bytes(image.begin(), image.begin() + 12)));

    ZKBinder3Header view(file.bytes.data(), file.headerSize, false);
    for (const char16_t* bad : {u"title:/size.bnd3fat", u"title:/magic.bnd3fat", u"title:/short.bnd3fat", u"title:/none.bnd3fat"}) {
        EXPECT_FALSE(view.LoadIndexFile(bad));
        // A failed load must not leave an index behind, or later lookups would go through it.
        EXPECT_FALSE(view.HasIndex());
    }
    ASSERT_TRUE(view.LoadIndexFile(u"title:/a.bnd3fat"));
    EXPECT_EQ(view.GetIndexSize(), image.size());
    // An image loaded from a file sets both low flag bits. One handed to SetIndex, as further
    // below, leaves the first set and the second clear.
    EXPECT_EQ(view.GetFlags() & 3u, 3u);
    EXPECT_FALSE(view.IsDirectory("chr\\c00"));  // answered by the index
    EXPECT_TRUE(view.Exists("sfx\\a.fsb"));

    // An image naming records the header lacks finds nothing rather than reading past the table.
    Binder3Writer bigger;
    for (int i = 0; i < 8; ++i) bigger.AddEntry("x" + std::to_string(i) + ".bin", Bytes(1));
    const Bytes biggerImage = ZKTest::MakeBinder3IndexImage(bigger.Build());
    // Eight entries against the header's five: x7.bin is record 7 of the image's binder, while the
    // header's last record is 4. SetIndex accepts the image all the same, so the bound has to be
    // kept at lookup.
    ASSERT_TRUE(view.SetIndex(biggerImage.data()));
    EXPECT_EQ(view.GetFlags() & 3u, 1u);
    ZKBinder3Entry entry;
    EXPECT_EQ(view.GetEntryByName("x7.bin", &entry), ZKBinder3Header::kNotFound);
}

// A separate header file is all header, so the answer is the file's size, 4000 after padding. With
// the data in the same file the header ends where record 0's data begins, 0x800 here. 0 means that
// no size could be told. The stream is at position 0 afterwards, so a caller can go on to read
// from the start.
TEST(ZKBinder3Header, HeaderSizeOfAFileIsItsSizeOrRecordZerosDataOffset) {
    Binder3Options split;
    split.oneFile = false;
    Binder3File headerFile = Sample(split);
    headerFile.bytes.resize(4000, 0);
    headerFile.bytes[0] = 'b';  // the header-file magic is compared without case
    ZKIO::ZKMemoryInputStream bhf(headerFile.bytes.data(), zk_uint32(headerFile.bytes.size()));
    EXPECT_EQ(ZKBinder3Header::GetBinder3HeaderSize(&bhf), 4000u);
    EXPECT_EQ(bhf.GetPosition(), 0u);

    Binder3Options at800;
    at800.dataStart = 0x800;
    const Binder3File oneFile = Sample(at800);
    ZKIO::ZKMemoryInputStream bnd(oneFile.bytes.data(), zk_uint32(oneFile.bytes.size()));
    EXPECT_EQ(ZKBinder3Header::GetBinder3HeaderSize(&bnd), 0x800u);
    EXPECT_EQ(bnd.GetPosition(), 0u);

    const Binder3File empty = Binder3Writer().Build();  // no record 0
    ZKIO::ZKMemoryInputStream none(empty.bytes.data(), zk_uint32(empty.bytes.size()));
    EXPECT_EQ(ZKBinder3Header::GetBinder3HeaderSize(&none), 0u);
    // 31 bytes is one short of the fixed header, so no record can be looked at.
    ZKIO::ZKMemoryInputStream shortFile(oneFile.bytes.data(), 31);
    EXPECT_EQ(ZKBinder3Header::GetBinder3HeaderSize(&shortFile), 0u);
}

// Open converts in place, whereas the builder must not: the same const bytes go through
// ComputeImageSize and then WriteImage, and both have to find a legacy header there.
TEST(ZKBinder3IndexBuilder, ImagesOfConvertedHeadersLeaveTheCallersBlockAlone) {
    Binder3Options legacy;
    legacy.legacy = true;
    legacy.legacyVariant = 1;
    Binder3Writer writer(legacy);
    writer.AddEntry("dir\\a.bin", Bytes(2));
    const Binder3File file = writer.Build();
    const ZKIO::ZKBinder3IndexBuilder builder(nullptr);
    const ZKBinder3ConversionOptions convert{1, 1};
    zk_uint32 size = 0;
    // The size is needed first because the stream below writes into a buffer of fixed length. Both
    // calls get the same options, so they describe the same image.
    ASSERT_TRUE(builder.ComputeImageSize(size, file.bytes.data(), file.headerSize, false, &convert));
    Bytes image(size);
    {
        ZKIO::ZKMemoryOutputStream stream(image.data(), size);
        ASSERT_TRUE(builder.WriteImage(&stream, file.bytes.data(), file.headerSize, false, ZKIO::kLittleEndian, &convert));
    }
    EXPECT_EQ(file.bytes[0x0C], ZKTest::LegacyBinder3Format(ZKTest::kBinder3FormatFull, 1));
    const ZKIO::ZKBinderIndex index(image.data(), image.size());
    zk_uint32 node = 0;
    EXPECT_EQ(index.FindFile(u"dir\\a.bin", node), 0);
}

// The split header and the single file hold the same names and ids, so one expected image serves
// for both: the index does not depend on where the data lies.
TEST(ZKBinder3IndexBuilder, MakeImageFileReadsTheHeaderSizeFromTheFile) {
    ZKTest::DiskTestFolder folder;
    Binder3Options split;
    split.oneFile = false;
    const Binder3File headerFile = Sample(split);
    const Binder3File oneFile = Sample();
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("c.bhd"), headerFile.bytes));
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("c.bnd"), oneFile.bytes));
    const ZKIO::ZKBinder3IndexBuilder builder(nullptr);
    ASSERT_TRUE(builder.MakeImageFile(u"title:/c.bnd3fat", u"title:/c.bhd", nullptr));
    const Bytes image = ZKTest::MakeBinder3IndexImage(headerFile);
    EXPECT_EQ(folder.Read("c.bnd3fat"), std::string(image.begin(), image.end()));
    ASSERT_TRUE(builder.MakeImageFile(u"title:/d.bnd3fat", u"title:/c.bnd", nullptr));
    EXPECT_EQ(folder.Read("d.bnd3fat"), std::string(image.begin(), image.end()));
    EXPECT_FALSE(builder.MakeImageFile(u"title:/e.bnd3fat", u"title:/missing.bhd", nullptr));

    // A header size past the end of the file is refused before a block of that size is asked for.
    Bytes pastEnd = oneFile.bytes;
    // This is record 0's data offset, which a single file gives as its header size; here it claims
    // nearly 4 GB.
    ZKUT::StoreLittleEndian32(pastEnd.data() + 32 + 8, 0xFFFFFF00u);
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("p.bnd"), pastEnd));
    ZKTest::LargestRequestAllocator heap;
    EXPECT_FALSE(ZKIO::ZKBinder3IndexBuilder(&heap).MakeImageFile(u"title:/p.bnd3fat", u"title:/p.bnd", nullptr));
    // The return value alone would not show this, since a failed huge allocation could give false
    // as well. A largest request under 64 KB proves that the claimed size was not asked for.
    EXPECT_LT(heap.Largest(), 0x10000u);
}

}  // namespace ZKBinder3HeaderTest
