#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/BufferHeap.h"

namespace ZKBinder4HeaderTest {

using ZKIO::ZKBinder4Entry;
using ZKIO::ZKBinder4Header;
using ZKTest::Binder4File;
using ZKTest::Binder4Options;
using ZKTest::Binder4Writer;
using ZKTest::Bytes;

Binder4File Build(const std::vector<std::string>& names, const Binder4Options& options = {}) {
    Binder4Writer writer(options);
    zk_uint32 id = 0;
    for (const std::string& name : names) writer.AddEntry(name, Bytes{1, 2, 3}, ZKTest::kBinder4EntryPresent, id++);
    return writer.Build();
}

std::u16string W(const char* text) { return ZKTest::Widen(text); }

TEST(ZKBinder4HeaderView, FlaggedHeadersAttachOnlyWhenAccepted) {
    Binder4Options options;
    options.flagByteA = 1;
    Binder4File file = Build({"a.bin"}, options);
    ZKBinder4Header view;
    EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), -14);
    EXPECT_EQ(view.GetHeaderBlock(), nullptr);
    ZKBinder4Header constructed(file.bytes.data(), file.bytes.size(), false);
    EXPECT_EQ(constructed.GetHeaderBlock(), nullptr);
    EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), true, nullptr), 0);
    EXPECT_EQ(view.GetHeaderBlock(), file.bytes.data());
    EXPECT_TRUE(view.IsFlagByteASet());
    EXPECT_FALSE(view.IsFlagByteBSet());

    options.flagByteA = 0;
    options.flagByteB = 2;
    file = Build({"a.bin"}, options);
    EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), -14);
    EXPECT_EQ(view.GetHeaderBlock(), nullptr);
}

TEST(ZKBinder4HeaderView, MagicDecidesAndADetachedViewFailsSoftly) {
    Binder4File file = Build({"a.bin"});
    ZKBinder4Header view;
    EXPECT_EQ(view.Open(nullptr, 0, false, nullptr), -2);
    file.bytes[3] = '3';
    EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), -2);
    std::copy_n("BHF4", 4, file.bytes.begin());
    EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), 0);

    ZKBinder4Header detached;
    ZKBinder4Entry entry;
    EXPECT_EQ(detached.GetEntryByIndex(0, &entry), -4);
    EXPECT_EQ(detached.GetEntryById(0, &entry), -4);
    EXPECT_EQ(detached.GetEntryByName("a.bin", &entry), -4);
    EXPECT_EQ(detached.GetEntryByName(u"a.bin", &entry), -4);
    EXPECT_FALSE(detached.Exists(""));
    EXPECT_FALSE(detached.IsDirectory(u""));
    EXPECT_FALSE(detached.BuildIndex(nullptr));
    EXPECT_EQ(detached.GetEntryCount(), 0u);
    EXPECT_EQ(detached.GetVersion(), nullptr);
    EXPECT_EQ(detached.GetHeaderSize(), 0u);
    EXPECT_FALSE(detached.IsUnicode());
    EXPECT_EQ(detached.FindDirectory(u""), 0xFFFFFFFFu);
}

TEST(ZKBinder4HeaderView, AccessorsExposeTheFixedHeader) {
    Binder4Options options;
    options.format = 0x01 | 0x04 | 0x10 | 0x20 | 0x40;
    options.unicode = true;
    options.wordAt08 = 0x12345678;
    options.extraFlags = 1;
    const Binder4File file = Build({"a", "b"}, options);
    const ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    EXPECT_EQ(view.GetEntryCount(), 2u);
    EXPECT_EQ(view.GetWordAt08(), 0x12345678u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.GetVersion()), 8), std::string(options.version, 8));
    EXPECT_EQ(view.GetEntrySize(), file.entrySize);
    EXPECT_EQ(view.GetHeaderSize(), file.headerSize);
    EXPECT_TRUE(view.IsUnicode());
    EXPECT_TRUE(view.HasIds());
    EXPECT_TRUE(view.HasNames());
    EXPECT_FALSE(view.HasLongOffsets());
    EXPECT_TRUE(view.HasUncompressedSizes());
    EXPECT_EQ(view.GetNameKind(), 3u);
    EXPECT_TRUE(view.HasFormatBit0());
    EXPECT_TRUE(view.HasExtraBit0());
}

// The record fields sit where the format says; values are planted in the raw record so the
// cursor is checked against the layout, not against the writer.
TEST(ZKBinder4HeaderView, RecordFieldsFollowTheFormat) {
    struct Case {
        zk_uint8 format;
        zk_uint32 dataAt;
        bool longOffset;
        zk_int32 idAt;
        zk_uint32 nameAt;
    };
    const Case cases[] = {
        {0x04 | 0x08 | 0x40 | 0x20, 0x18, true, 0x20, 0x24},
        {0x20, 0x10, false, -1, 0x14},
        {0x40 | 0x10, 0x10, false, 0x14, 0x18},
        {0x08 | 0x20, 0x10, true, -1, 0x18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        Binder4Options options;
        options.format = c.format;
        options.extraEntryBytes = 16;
        Binder4Writer writer(options);
        writer.AddEntry("first", Bytes(5, 1), ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed, 7);
        writer.AddEntry("second", Bytes(5, 2), ZKTest::kBinder4EntryPresent, 9);
        Binder4File file = writer.Build();
        zk_uint8* record = file.bytes.data() + 64 + file.entrySize;  // record 1
        ZKUT::StoreLittleEndian64(record + 8, 0x0000000500000040ull);
        if (c.longOffset)
            ZKUT::StoreLittleEndian64(record + c.dataAt, 0x0000000700000010ull);
        else
            ZKUT::StoreLittleEndian32(record + c.dataAt, 0x10);
        if (c.idAt >= 0) ZKUT::StoreLittleEndian32(record + c.idAt, 0xABCD);
        const zk_uint32 nameOffset = ZKUT::LoadLittleEndian32(file.bytes.data() + 64 + c.nameAt);  // record 0's name
        ZKUT::StoreLittleEndian32(record + c.nameAt, nameOffset);

        ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
        ASSERT_NE(view.GetHeaderBlock(), nullptr);
        ZKBinder4Entry entry;
        ASSERT_EQ(view.GetEntryByIndex(1, &entry), 0);
        EXPECT_EQ(entry.GetStoredSize(), 0x0000000500000040ull);
        EXPECT_EQ(entry.GetDataOffset(), c.longOffset ? 0x0000000700000010ull : 0x10u);
        EXPECT_EQ(entry.GetDataOffset32(), 0x10u);
        EXPECT_EQ(entry.GetData(), file.bytes.data() + 0x10);
        EXPECT_EQ(entry.GetId(), c.idAt >= 0 ? 0xABCDu : 0u);
        EXPECT_STREQ(entry.GetNarrowName(), "first");
        EXPECT_EQ(entry.GetUncompressedSize(), 0u);  // not compressed
        ASSERT_EQ(view.GetEntryByIndex(0, &entry), 0);
        EXPECT_TRUE(entry.IsCompressed());
        EXPECT_EQ(entry.GetUncompressedSize(), (c.format & 0x04) ? 5u : 0u);
    }
}

TEST(ZKBinder4HeaderView, CursorsDecodeFlagsNamesAndWalk) {
    Binder4Options options;
    options.unicode = true;
    Binder4Writer writer(options);
    ZKTest::Binder4EntrySpec spec;
    spec.wideName = u"\u30c7\u30fc\u30bf.bin";
    spec.flags = ZKTest::kBinder4EntrySealed;
    spec.plain = Bytes(40, 7);
    spec.id = 1;
    writer.AddEntry(spec);
    writer.AddEntry("absent.bin", Bytes(3, 1), 0, 2);
    const Binder4File file = writer.Build();
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    ZKBinder4Entry entry;
    ASSERT_EQ(view.GetEntryByIndex(0, &entry), 0);
    EXPECT_TRUE(entry.IsPresent() && entry.IsCompressed() && entry.IsEnciphered() && entry.HasDigest());
    EXPECT_TRUE(entry.HasIds());
    EXPECT_EQ(entry.GetNarrowName(), nullptr);
    ZKTX::ZKWString name;
    ASSERT_TRUE(entry.GetNameW(name));
    EXPECT_EQ(std::u16string(name.c_str()), spec.wideName);
    EXPECT_EQ(entry.GetStoredSize(), file.stored[0].size());
    EXPECT_EQ(entry.GetUncompressedSize(), 40u);

    ZKBinder4Entry next = entry + 1;
    EXPECT_EQ(next.GetIndex(), 1u);
    EXPECT_FALSE(next.IsPresent());
    EXPECT_EQ(next.GetData(), nullptr);
    EXPECT_TRUE(entry < next);
    ++entry;
    EXPECT_TRUE(entry == next);
    --entry;
    EXPECT_EQ(entry.GetIndex(), 0u);
    ZKBinder4Entry other(file.bytes.data() + 0, 0);
    ZKBinder4Entry elsewhere;
    EXPECT_FALSE(elsewhere == other);
    EXPECT_FALSE(elsewhere < other || other < elsewhere);

    // A binder without names: accessors answer null and GetNameW false.
    options.format = 0x04 | 0x40;
    Binder4Writer plain(options);
    plain.AddEntry("unused", Bytes(1, 1));
    const Binder4File nameless = plain.Build();
    ZKBinder4Header bare(nameless.bytes.data(), nameless.bytes.size(), false);
    ASSERT_EQ(bare.GetEntryByIndex(0, &entry), 0);
    name.assign(u"kept");
    EXPECT_FALSE(entry.GetNameW(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"kept");
    EXPECT_EQ(bare.GetEntryByName("unused", &entry), -12);
}

TEST(ZKBinder4HeaderView, Binder3CursorLocatesItsFields) {
    // Header: format 0x08|0x30|0x40|0x04 at 0x0C; records from 32, 28 bytes each.
    Bytes header(32 + 2 * 28 + 8, 0);
    header[0x0C] = 0x08 | 0x20 | 0x40 | 0x04;
    zk_uint8* record = header.data() + 32 + 28;
    record[0] = 0xC0;
    ZKUT::StoreLittleEndian32(record + 4, 300);
    ZKUT::StoreLittleEndian64(record + 8, 0x100000020ull);
    ZKUT::StoreLittleEndian32(record + 16, 42);
    ZKUT::StoreLittleEndian32(record + 20, 32 + 56);
    ZKUT::StoreLittleEndian32(record + 24, 900);
    std::copy_n("n.bin", 6, header.begin() + 32 + 56);

    ZKIO::ZKBinder3Entry entry(header.data(), 1);
    EXPECT_EQ(entry.GetRecordSize(), 28u);
    EXPECT_TRUE(entry.IsPresent() && entry.IsCompressed());
    EXPECT_EQ(entry.GetStoredSize(), 300u);
    EXPECT_EQ(entry.GetDataOffset(), 0x100000020ull);
    EXPECT_EQ(entry.GetId(), 42u);
    EXPECT_STREQ(entry.GetNarrowName(), "n.bin");
    EXPECT_EQ(entry.GetUncompressedSize(), 900u);
    --entry;
    EXPECT_EQ(entry.GetIndex(), 0u);

    header[0x0C] = 0x20;  // 32-bit offsets, names only: 16-byte records, name offset at 12
    ZKIO::ZKBinder3Entry small(header.data(), 0);
    EXPECT_EQ(small.GetRecordSize(), 16u);
    EXPECT_EQ(small.GetUncompressedSize(), 0u);
    EXPECT_EQ(small.GetId(), 0u);
    small.Set(nullptr, 3);
    EXPECT_FALSE(small.IsValid());
    ++small;
    EXPECT_EQ(small.GetIndex(), 0u);
}

TEST(ZKBinder4HeaderView, CloseFreesIndexAndCacheButKeepsTheHeaderUntilDetached) {
    ZKTest::BufferHeap heap(1 << 16);
    const Binder4File file = Build({"d\\a.bin", "d\\b.bin"});
    ZKBinder4Header view;
    ASSERT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, heap.get()), 0);
    const zk_uint32 withCache = heap->GetAllocatedBlockCount();
    EXPECT_GE(withCache, 2u);  // the cache and its sharing record
    ASSERT_TRUE(view.BuildIndex(heap.get()));
    const zk_uint8* image = view.GetIndexImage();
    EXPECT_EQ(heap->GetAllocatedBlockCount(), withCache + 1);
    // A second Open keeps the index as it is.
    ASSERT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), 0);
    EXPECT_EQ(view.GetIndexImage(), image);
    view.Close();
    EXPECT_FALSE(view.HasIndex());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(view.GetHeaderBlock(), file.bytes.data());
    ZKBinder4Entry entry;
    EXPECT_EQ(view.GetEntryByName("d/b.bin", &entry), 0);
    EXPECT_EQ(entry.GetIndex(), 1u);
    view.Detach();
    EXPECT_EQ(view.GetHeaderBlock(), nullptr);
    EXPECT_EQ(view.GetBlockSize(), 0u);
    EXPECT_EQ(view.GetEntryCount(), 0u);
    EXPECT_EQ(view.GetEntryByName("d/b.bin", &entry), ZKBinder4Header::kDetached);
}

TEST(ZKBinder4HeaderIds, EmptyBinderAndTheOrderOfChecks) {
    const Binder4File empty = Build({});
    ZKBinder4Header view(empty.bytes.data(), empty.bytes.size(), false);
    ASSERT_NE(view.GetHeaderBlock(), nullptr);
    ZKBinder4Entry entry;
    EXPECT_EQ(view.GetEntryByIndex(0, &entry), -3);
    EXPECT_EQ(view.GetEntryById(0, &entry), -3);
    EXPECT_EQ(view.GetEntryByName("a", &entry), -12);
    EXPECT_TRUE(view.Exists(""));
    EXPECT_FALSE(view.Exists("a"));
    EXPECT_EQ(view.GetEntryById(0, nullptr), -2);
    EXPECT_EQ(view.GetEntryByIndex(0, nullptr), -2);

    Binder4Options options;
    options.format = 0x04 | 0x20;
    const Binder4File noIds = Build({"a"}, options);
    ZKBinder4Header idless(noIds.bytes.data(), noIds.bytes.size(), false);
    EXPECT_EQ(idless.GetEntryById(0, &entry), -5);
    EXPECT_EQ(idless.GetEntryById(0, nullptr), -2);
    // A detached view answers before the cursor is looked at; an empty binder before its format.
    EXPECT_EQ(ZKBinder4Header().GetEntryById(0, nullptr), -4);
    const Binder4File emptyNoIds = Build({}, options);
    ZKBinder4Header emptyIdless(emptyNoIds.bytes.data(), emptyNoIds.bytes.size(), false);
    ASSERT_NE(emptyIdless.GetHeaderBlock(), nullptr);
    EXPECT_EQ(emptyIdless.GetEntryById(0, &entry), -3);
}

TEST(ZKBinder4HeaderIds, BinarySearchFindsEveryIdAndRejectsTheRest) {
    Binder4Writer writer;
    // Added in reverse; the writer sorts records by id.
    for (zk_int32 i = 199; i >= 0; --i) writer.AddEntry("e" + std::to_string(i), Bytes(1, 0), 0x40, zk_uint32(2 * i));
    const Binder4File file = writer.Build();
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    ZKBinder4Entry entry;
    for (zk_uint32 id = 0; id <= 398; id += 2) {
        ASSERT_EQ(view.GetEntryById(id, &entry), 0) << id;
        EXPECT_EQ(entry.GetId(), id);
        EXPECT_EQ(entry.GetIndex(), id / 2);
    }
    for (zk_uint32 id = 1; id < 398; id += 2) EXPECT_EQ(view.GetEntryById(id, &entry), -12) << id;
    EXPECT_EQ(view.GetEntryById(399, &entry), -3);
    EXPECT_EQ(view.GetEntryById(0xFFFFFFFF, &entry), -3);

    Binder4Writer small;
    small.AddEntry("a", Bytes(1, 0), 0x40, 5);
    small.AddEntry("b", Bytes(1, 0), 0x40, 9);
    small.AddEntry("c", Bytes(1, 0), 0x40, 12);
    const Binder4File three = small.Build();
    ZKBinder4Header threeView(three.bytes.data(), three.bytes.size(), false);
    EXPECT_EQ(threeView.GetEntryById(4, &entry), -3);
    EXPECT_EQ(threeView.GetEntryById(13, &entry), -3);
    EXPECT_EQ(threeView.GetEntryById(10, &entry), -12);
    ASSERT_EQ(threeView.GetEntryById(9, &entry), 0);
    EXPECT_EQ(entry.GetIndex(), 1u);
}

TEST(ZKBinder4HeaderIds, UnsortedIdsEndTheSearchWithoutLooping) {
    Binder4Options options;
    options.sortById = false;
    Binder4Writer writer(options);
    const zk_uint32 ids[] = {0, 900, 5, 800, 3, 700, 1, 600, 2, 500, 4, 400, 6, 300, 7, 1000};
    for (zk_uint32 id : ids) writer.AddEntry("x", Bytes(1, 0), 0x40, id);
    const Binder4File file = writer.Build();
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    ZKBinder4Entry entry;
    for (zk_uint32 id = 0; id <= 1000; ++id) {
        const zk_int32 result = view.GetEntryById(id, &entry);
        EXPECT_TRUE(result == 0 || result == -12) << id;
        if (result == 0) {
            EXPECT_EQ(entry.GetId(), id);
        }
    }
}

TEST(ZKBinder4HeaderNames, CaseSlashesAndOneLeadingSeparatorAreIgnored) {
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        Binder4Options options;
        options.unicode = unicode;
        const Binder4File file = Build({"chr\\c0000\\c0000.anibnd", "chr\\c0000\\c0000.chrbnd", "other.bin"}, options);
        ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
        for (bool indexed : {false, true}) {
            SCOPED_TRACE(indexed);
            if (indexed) {
                ASSERT_TRUE(view.BuildIndex(nullptr));
            }
            const char* narrow[] = {"CHR/C0000/C0000.CHRBND", "/chr/c0000/c0000.chrbnd", "\\Chr\\C0000\\c0000.ChrBnd"};
            for (const char* name : narrow) {
                ZKBinder4Entry entry;
                ASSERT_EQ(view.GetEntryByName(name, &entry), 0) << name;
                EXPECT_EQ(entry.GetIndex(), 1u);
                ASSERT_EQ(view.GetEntryByName(W(name).c_str(), &entry), 0) << name;
                EXPECT_EQ(entry.GetIndex(), 1u);
            }
            ZKBinder4Entry entry;
            EXPECT_EQ(view.GetEntryByName("//chr/c0000/c0000.chrbnd", &entry), indexed ? 0 : -12);
            EXPECT_EQ(view.GetEntryByName("chr/c0000/c0000.chr", &entry), -12);
            EXPECT_EQ(view.GetEntryByName("chr/c0000", &entry), -12);
            EXPECT_EQ(view.GetEntryByName(static_cast<const char*>(nullptr), &entry), -2);
            EXPECT_EQ(view.GetEntryByName("other.bin", nullptr), -2);
        }
    }
}

TEST(ZKBinder4HeaderNames, DirectoriesWithAndWithoutTheIndex) {
    const Binder4File file = Build({"sfx\\a.fev", "sfx\\sub\\b.fsb", "top.bin"});
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    EXPECT_TRUE(view.IsDirectory("sfx\\"));
    EXPECT_TRUE(view.IsDirectory(u"sfx/"));
    EXPECT_FALSE(view.IsDirectory("sfx"));
    EXPECT_TRUE(view.IsDirectory(""));
    EXPECT_TRUE(view.Exists("sfx\\"));
    EXPECT_TRUE(view.Exists("SFX/SUB/"));
    EXPECT_FALSE(view.Exists("sfx\\none\\"));
    EXPECT_TRUE(view.Exists("sfx/sub/B.FSB"));
    EXPECT_FALSE(view.Exists("sfx/sub/b.fs"));
    ASSERT_TRUE(view.BuildIndex(nullptr));
    EXPECT_TRUE(view.IsDirectory("sfx"));
    EXPECT_TRUE(view.IsDirectory(u"SFX\\sub"));
    EXPECT_FALSE(view.IsDirectory("top.bin"));
    EXPECT_FALSE(view.IsDirectory("none"));
    EXPECT_TRUE(view.Exists("sfx"));
    EXPECT_TRUE(view.Exists(u"top.bin"));
    EXPECT_FALSE(view.Exists("sfx\\none"));
}

TEST(ZKBinder4HeaderNames, ARepeatedExistsIsAnsweredFromTheCache) {
    ZKTest::BufferHeap heap(1 << 16);
    Binder4File file = Build({"param\\a.param", "param\\b.param"});
    ZKBinder4Header view;
    ASSERT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, heap.get()), 0);
    EXPECT_TRUE(view.Exists("param\\b.param"));
    EXPECT_EQ(view.GetCacheFlags() & 0x22u, 0x22u);
    // The record's name changes under the view: only a new scan can notice.
    ZKBinder4Entry entry;
    ASSERT_EQ(view.GetEntryByIndex(1, &entry), 0);
    file.bytes[entry.GetNameOffset() + 6] = 'x';
    EXPECT_TRUE(view.Exists("param\\b.param"));
    EXPECT_FALSE(view.Exists("PARAM\\b.param"));
    EXPECT_EQ(view.GetCacheFlags() & 0x22u, 0x20u);

    EXPECT_FALSE(view.IsDirectory(u"param"));
    EXPECT_EQ(view.GetCacheFlags() & 0xCCu, 0xC0u);  // the wide question also stored its narrow form
    // Without a cache allocator nothing is cached.
    ZKBinder4Header plain(file.bytes.data(), file.bytes.size(), false);
    EXPECT_TRUE(plain.Exists("param\\a.param"));
    EXPECT_EQ(plain.GetCacheFlags(), 0u);
}

TEST(ZKBinder4HeaderNames, NonAsciiNamesConvertBothWays) {
    // "データ\\表.bin" as UTF-16 and as code page 932 bytes.
    const std::u16string wide = u"\u30c7\u30fc\u30bf\\\u8868.bin";
    const std::string narrow = "\x83\x66\x81\x5b\x83\x5e\\\x95\x5c.bin";
    for (bool unicode : {false, true}) {
        SCOPED_TRACE(unicode);
        Binder4Options options;
        options.unicode = unicode;
        Binder4Writer writer(options);
        ZKTest::Binder4EntrySpec spec;
        spec.name = narrow;
        spec.wideName = wide;
        writer.AddEntry("first.bin", Bytes(1, 0));
        writer.AddEntry(spec);
        const Binder4File file = writer.Build();
        ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
        for (bool indexed : {false, true}) {
            SCOPED_TRACE(indexed);
            if (indexed) {
                ASSERT_TRUE(view.BuildIndex(nullptr));
            }
            ZKBinder4Entry entry;
            ASSERT_EQ(view.GetEntryByName(narrow.c_str(), &entry), 0);
            EXPECT_EQ(entry.GetIndex(), 1u);
            ASSERT_EQ(view.GetEntryByName(wide.c_str(), &entry), 0);
            EXPECT_EQ(entry.GetIndex(), 1u);
        }
    }
}

TEST(ZKBinder4HeaderNames, Utf16NamesFoldOnlyTrueCasePairs) {
    Binder4Options options;
    options.unicode = true;
    Binder4Writer writer(options);
    const std::u16string names[] = {u"\u0131.bin", u"\u00e9t\u00e9.bin", u"\u0444\\\u0101.bin"};
    for (const std::u16string& name : names) {
        ZKTest::Binder4EntrySpec spec;
        spec.wideName = name;
        writer.AddEntry(spec);
    }
    const Binder4File file = writer.Build();
    ZKBinder4Header view(file.bytes.data(), file.bytes.size(), false);
    struct Case {
        const char16_t* asked;
        zk_int32 result;
        zk_uint32 index;
    };
    const Case cases[] = {
        {u"\u00c9T\u00c9.BIN", 0, 1},   // Latin-1 capitals
        {u"\u0424/\u0100.bin", 0, 2},   // Cyrillic, Latin Extended-A
        {u"\u0130.bin", -12, 0},         // capital I with dot is not the capital of the dotless i
        {u"I.bin", -12, 0},
    };
    for (const Case& c : cases) {
        ZKBinder4Entry entry;
        EXPECT_EQ(view.GetEntryByName(c.asked, &entry), c.result) << int(c.asked[0]);
        if (c.result == 0) {
            EXPECT_EQ(entry.GetIndex(), c.index);
        }
    }
}

TEST(ZKBinder4HeaderSafety, MalformedBlocksAreRefusedAndTheViewStaysDetached) {
    using ZKTest::Binder4Fault;
    const Binder4Fault faults[] = {Binder4Fault::kCountPastBlock, Binder4Fault::kHeaderSizePastBlock,
                                   Binder4Fault::kEntrySizeTooSmall, Binder4Fault::kNameOffsetPastBlock,
                                   Binder4Fault::kUnterminatedName, Binder4Fault::kBadMagic};
    for (bool unicode : {false, true}) {
        for (Binder4Fault fault : faults) {
            SCOPED_TRACE(int(fault) * 2 + unicode);
            Binder4Options options;
            options.unicode = unicode;
            Binder4Writer writer(options);
            writer.AddEntry("a\\one.bin", Bytes(4, 1));
            writer.AddEntry("a\\two.bin", Bytes(4, 2));
            const Binder4File file = writer.Build(fault);
            ZKBinder4Header view;
            EXPECT_EQ(view.Open(file.bytes.data(), file.bytes.size(), false, nullptr), -2);
            EXPECT_EQ(view.GetHeaderBlock(), nullptr);
            ZKBinder4Header constructed(file.bytes.data(), file.bytes.size(), false);
            EXPECT_EQ(constructed.GetHeaderBlock(), nullptr);
        }
    }
}

TEST(ZKBinder4HeaderSafety, EveryTruncationIsRefusedOrReadInBounds) {
    Binder4Options options;
    options.oneBlock = false;  // the header block alone
    const Binder4File file = Build({"a\\one.bin", "b\\two.bin", "three.bin"}, options);
    for (zk_size_t size = 0; size <= file.bytes.size(); ++size) {
        // A block of exactly size bytes on the heap, so a read past it is caught.
        std::vector<zk_uint8> block(file.bytes.begin(), file.bytes.begin() + size);
        ZKBinder4Header view;
        const zk_int32 result = view.Open(size ? block.data() : file.bytes.data(), size, false, nullptr);
        if (size < file.headerSize) {
            EXPECT_EQ(result, -2) << size;
            continue;
        }
        ASSERT_EQ(result, 0);
        ZKBinder4Entry entry;
        EXPECT_EQ(view.GetEntryByName("b/two.bin", &entry), 0);
        EXPECT_TRUE(view.BuildIndex(nullptr));
        EXPECT_EQ(view.GetEntryByName("three.bin", &entry), 0);
    }
}

}  // namespace ZKBinder4HeaderTest
