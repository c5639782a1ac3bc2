// The file font sets: a font binder's glyph entry and page packs, loose glyph and page files with
// the last-page pack, the binder file on disk, the page bytes they add up, and the renderer each
// loaded set attaches and takes down with everything it built.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FontBinderWriter.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/System/FileFontSet.h"
#include "Framework/Source/Memory/Memory.h"

namespace FileFontSetTest {

using ZKTest::Bytes;

// ReadFake is handed to FileFontSet::Create as a plain function and can carry no state, so the
// fake disk and the log of reads live at namespace scope. SetUp empties both, which keeps one
// test's files out of the next.
std::map<std::u16string, Bytes> g_files;
std::vector<std::u16string> g_reads;
// Stands in for the disk. The path is logged before the lookup, so a read that misses still shows
// in g_reads and tests can check which files were tried as well as which were found.
bool ReadFake(Memory& memory, const zk_wchar* path) {
    g_reads.push_back(path);
    auto found = g_files.find(path);
    if (found == g_files.end()) return false;
    // An empty file counts as a successful read and leaves memory untouched. The size test comes
    // first because data() of an empty vector may be null.
    return found->second.empty() || memory.CopyFrom(found->second.data(), found->second.size());
}

// Each test drives one set at a time through NewSet. The set has to be gone before the allocator
// and heap counts are checked, so TearDown destroys it first and then expects both to be back at
// zero; a page, renderer or font block left behind fails the test that leaked it.
class FileFontSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.Ready());
        g_files.clear();
        g_reads.clear();
    }
    void TearDown() override {
        FontSet::Destroy(set);
        set = nullptr;
        EXPECT_EQ(counting.live, 0);
        EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
    }
    // Replaces the current set, so a reference or font pointer taken from the earlier one is dead
    // after this call. The first call in a test passes null to Destroy.
    FileFontSet& NewSet() {
        FontSet::Destroy(set);
        set = FileFontSet::Create(heap.get(), device.Get(), &counting, ReadFake);
        return *set;
    }
    // The binder bytes are local and freed on return, so everything the tests read from the set
    // afterwards must have been copied or built during Load.
    bool LoadBinder(const ZKTest::FontBinderSpec& spec) {
        const Bytes binder = ZKTest::WriteFontBinder(spec);
        return NewSet().Load(2, binder.data(), static_cast<zk_uint32>(binder.size()));
    }
    // The width of each page's texture, 0 for an empty page.
    std::vector<zk_uint32> PageWidths() const {
        std::vector<zk_uint32> widths;
        ZKGR::ZKRasterFontData* font = set->GetFontData();
        for (zk_int32 page = 0; page < font->GetPageCount(); ++page) {
            ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
            EXPECT_TRUE(font->GetTexture(page, texture, 0));
            widths.push_back(texture.Get() != nullptr ? texture->GetWidth() : 0);
        }
        return widths;
    }
    static Bytes Pack(zk_uint32 edge) { return ZKTest::MakeFontPagePack("FeFont_page", edge, edge); }

    ZKTest::HeadlessDrawDeviceScope device;
    // The pages and the renderer.
    ZKTest::CountingAllocator counting;
    // The set, its font and its binder reading: a heap, as the font binders' data heap is (the
    // binder reader gives its decompressor back to the heap that owns the block).
    ZKTest::BufferHeap heap{1u << 22};
    // Stays null until the first NewSet. TearDown also runs when SetUp's assertion fails, and then
    // destroys null.
    FileFontSet* set = nullptr;
};

// The glyph file's page count decides how many pages the font has, not the number of page entries:
// three pages with one pack give widths 4, 0, 0, and one page with two packs gives just 4. Pages
// that are compressed, empty or unbuildable stay empty without failing the load.
TEST_F(FileFontSetTest, ABinderLoadsItsGlyphEntryAndThePagesItsEntriesHold) {
    const zk_uint8 present = ZKTest::kBinder4EntryPresent;
    const zk_uint8 compressed = ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed;
    struct Case {
        const char* what;
        std::string glyphName;
        zk_uint8 glyphFlags;
        zk_uint16 pageCount;
        std::vector<Bytes> pages;
        zk_uint8 pageFlags;
        std::vector<zk_uint32> widths;
    };
    const Case cases[] = {
        {"the glyph name's extension in capitals", ".CCM", present, 1, {Pack(4)}, present, {4}},
        {"three pages, one page entry", "FeFont.ccm", present, 3, {Pack(4)}, present, {4, 0, 0}},
        {"more page entries than pages", "x\\FeFont.ccm", present, 1, {Pack(4), Pack(8)}, present, {4}},
        {"compressed page entries", "FeFont.ccm", present, 2, {Pack(4), Pack(8)}, compressed, {0, 0}},
        {"empty and unbuildable page entries", "FeFont.ccm", present, 2, {Bytes{}, Bytes(40, 7)}, present, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZKTest::FontBinderSpec spec;
        spec.glyphName = c.glyphName;
        spec.glyphFlags = c.glyphFlags;
        spec.glyphs = ZKTest::MakeFontGlyphFile(c.pageCount);
        spec.pages = c.pages;
        spec.pageFlags = c.pageFlags;
        ASSERT_TRUE(LoadBinder(spec));
        EXPECT_EQ(set->GetId(), 2u);
        ASSERT_NE(set->GetFontData(), nullptr);
        EXPECT_EQ(PageWidths(), c.widths);
        zk_uint32 bytes = 0;
        // Pack makes square pages, so the width serves as the height as well.
        for (zk_uint32 width : c.widths) bytes += ZKTest::FontPageBytes(width, width);
        EXPECT_EQ(set->GetTotalSize(), bytes);
        ASSERT_NE(set->GetRenderer(), nullptr);
        EXPECT_EQ(set->GetFontData()->GetRenderer(), set->GetRenderer());
        ZKGR::ZKGlyphMetrics metrics{};
        EXPECT_TRUE(set->GetFontData()->GetGlyph('A', 0, metrics));
    }
    // Loading from memory must not touch the file reader.
    EXPECT_TRUE(g_reads.empty());
}

// Each case spoils one thing in a binder that otherwise loads, except the last three, which spoil
// the binder itself. FeFont.ccm.bak shows that the extension must end the name, not just occur in
// it.
TEST_F(FileFontSetTest, ABinderWithoutAUsableGlyphEntryLoadsNothing) {
    ZKTest::FontBinderSpec good;
    good.glyphs = ZKTest::MakeFontGlyphFile(1);
    good.pages = {Pack(4)};
    struct Case {
        const char* what;
        Bytes bytes;
    };
    ZKTest::FontBinderSpec tpfFirst = good;
    tpfFirst.glyphName = "FeFont.tpf";
    ZKTest::FontBinderSpec ccmInName = good;
    ccmInName.glyphName = "FeFont.ccm.bak";
    ZKTest::FontBinderSpec compressed = good;
    compressed.glyphFlags = ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed;
    ZKTest::FontBinderSpec notAFont = good;
    notAFont.glyphs = Bytes(64, 'x');
    ZKTest::FontBinderSpec emptyGlyphs = good;
    emptyGlyphs.glyphs = {};
    Bytes cut = ZKTest::WriteFontBinder(good);
    // The shortened size is also the size passed to Load, so the reader is told the truth about
    // how much it has.
    cut.resize(40);
    const Case cases[] = {
        {"entry 0 a texture pack", ZKTest::WriteFontBinder(tpfFirst)},
        {"entry 0 not ending in .ccm", ZKTest::WriteFontBinder(ccmInName)},
        {"entry 0 stored compressed", ZKTest::WriteFontBinder(compressed)},
        {"entry 0 not a glyph file", ZKTest::WriteFontBinder(notAFont)},
        {"entry 0 empty", ZKTest::WriteFontBinder(emptyGlyphs)},
        {"no binder", Pack(4)},
        {"a cut binder", cut},
        {"no entries", ZKTest::Binder4Writer().Build().bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(NewSet().Load(3, c.bytes.data(), static_cast<zk_uint32>(c.bytes.size())));
        EXPECT_EQ(set->GetFontData(), nullptr);
        EXPECT_EQ(set->GetRenderer(), nullptr);
        EXPECT_EQ(set->GetTotalSize(), 0u);
    }
    EXPECT_FALSE(NewSet().LoadFromMemory(nullptr, 0));
    // A set that loads again gives up what its first load built.
    const Bytes binder = ZKTest::WriteFontBinder(good);
    ASSERT_TRUE(NewSet().LoadFromMemory(binder.data(), static_cast<zk_uint32>(binder.size())));
    const Bytes bad = ZKTest::WriteFontBinder(notAFont);
    // Called on the same set, not through NewSet, which would start from an empty set and make the
    // null check below prove nothing.
    EXPECT_FALSE(set->LoadFromMemory(bad.data(), static_cast<zk_uint32>(bad.size())));
    EXPECT_EQ(set->GetFontData(), nullptr);
}

// The glyph file is read first because its page count, 3, sets which page files are tried: 0000 to
// 0002, then 1000. The missing 0001 leaves page 1 empty and does not stop the load. Pack 1000
// lands on page 2, the last, so its width goes from 8 to 16.
TEST_F(FileFontSetTest, LoosePagesFollowTheGlyphFileAndPack1000ReplacesTheLastPage) {
    g_files[u"font/Small.ccm"] = ZKTest::MakeFontGlyphFile(3);
    g_files[u"font/Small_0000.tpf"] = Pack(4);
    g_files[u"font/Small_0002.tpf"] = Pack(8);
    g_files[u"font/Small_1000.tpf"] = Pack(16);
    ASSERT_TRUE(NewSet().LoadFromFile(u"font/Small"));
    EXPECT_EQ(g_reads, (std::vector<std::u16string>{u"font/Small.ccm", u"font/Small_0000.tpf", u"font/Small_0001.tpf",
                                                   u"font/Small_0002.tpf", u"font/Small_1000.tpf"}));
    EXPECT_EQ(PageWidths(), (std::vector<zk_uint32>{4, 0, 16}));
    // The replaced page's texture is gone and counts no more.
    EXPECT_EQ(set->GetTotalSize(), ZKTest::FontPageBytes(4, 4) + ZKTest::FontPageBytes(16, 16));
    EXPECT_NE(set->GetRenderer(), nullptr);

    // A last-page pack that does not build leaves the page as page loading made it.
    g_files[u"font/Small_1000.tpf"] = Bytes(16, 1);
    ASSERT_TRUE(NewSet().LoadFromFile(u"font/Small"));
    EXPECT_EQ(PageWidths(), (std::vector<zk_uint32>{4, 0, 8}));

    g_reads.clear();
    // Without a glyph file the load stops after that one read; no page file is tried.
    EXPECT_FALSE(NewSet().LoadFromFile(u"font/Big"));
    EXPECT_EQ(g_reads, (std::vector<std::u16string>{u"font/Big.ccm"}));
    g_files[u"font/Big.ccm"] = Bytes(32, 'x');
    EXPECT_FALSE(NewSet().LoadFromFile(u"font/Big"));
}

// Entry 2 is the last glyph file before the first pack at entry 3, so it wins over entry 1, and
// pages count from the pack: page 0 is entry 3. Unlike the binders loaded from memory above,
// compressed glyph and page entries are accepted here.
TEST_F(FileFontSetTest, ABinderFileTakesTheLastGlyphFileBeforeTheFirstPack) {
    ZKTest::Ccm2Font oneGlyph;
    oneGlyph.pageCount = 2;
    oneGlyph.glyphs = {ZKTest::Ccm2Glyph{}};
    // The code tells the glyph files apart: this one holds only Z, while those from
    // MakeFontGlyphFile hold A.
    oneGlyph.glyphs[0].code = 'Z';
    const zk_uint8 compressed = ZKTest::kBinder4EntryPresent | ZKTest::kBinder4EntryCompressed;
    ZKTest::Binder4Writer writer;
    writer.AddEntry("readme.txt", Bytes(8, 't'), ZKTest::kBinder4EntryPresent, 0);
    writer.AddEntry("first.ccm", ZKTest::MakeFontGlyphFile(2), ZKTest::kBinder4EntryPresent, 1);
    writer.AddEntry("second.CCM", ZKTest::WriteCcm2(oneGlyph), compressed, 2);
    writer.AddEntry("page_0000.tpf", Pack(4), compressed, 3);
    writer.AddEntry("late.ccm", ZKTest::MakeFontGlyphFile(2), ZKTest::kBinder4EntryPresent, 4);
    g_files[u"font/Small.bnd"] = writer.Build().bytes;
    ASSERT_TRUE(NewSet().LoadFromFile(u"font/Small.bnd"));
    ZKGR::ZKGlyphMetrics metrics{};
    EXPECT_TRUE(set->GetFontData()->GetGlyph('Z', 0, metrics));
    EXPECT_FALSE(set->GetFontData()->GetGlyph('A', 0, metrics));
    // Page 1 is entry 4, the glyph file after the pack: no texture builds from it.
    EXPECT_EQ(PageWidths(), (std::vector<zk_uint32>{4, 0}));
    EXPECT_EQ(set->GetTotalSize(), ZKTest::FontPageBytes(4, 4));

    // With the pack at entry 0 no glyph file comes before it, and the one after it does not count,
    // so the load fails.
    ZKTest::Binder4Writer packFirst;
    packFirst.AddEntry("page_0000.tpf", Pack(4), ZKTest::kBinder4EntryPresent, 0);
    packFirst.AddEntry("font.ccm", ZKTest::MakeFontGlyphFile(1), ZKTest::kBinder4EntryPresent, 1);
    g_files[u"font/PackFirst.BND"] = packFirst.Build().bytes;
    EXPECT_FALSE(NewSet().LoadFromFile(u"font/PackFirst.BND"));
    EXPECT_FALSE(NewSet().LoadFromFile(u"font/Missing.bnd"));
    g_files[u"font/Junk.bnd"] = Bytes(64, 'j');
    EXPECT_FALSE(NewSet().LoadFromFile(u"font/Junk.bnd"));
}

}  // namespace FileFontSetTest
