/*
 * Builds small CCM and CCM2 font files in memory, loads them through the font factory and checks
 * glyph lookup, kerning, texture slots and the refusal of damaged input. A test fills a source
 * description, turns it into bytes with a writer, sometimes patches or shortens those bytes, and
 * then queries the resulting font. A refused file still yields a font object, so tests ask
 * IsLoaded instead of looking for null. Fonts draw on the fixture's counting allocator and most
 * are held by Keep until TearDown, which releases them and expects nothing to be left live.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM2.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/PanicText.h"

namespace {

using ZKGR::ZKFontData;
using ZKGR::ZKGlyphMetrics;
using ZKTest::Ccm2Font;
using ZKTest::Ccm2Glyph;
using ZKTest::CcmFont;
using ZKTest::CcmGlyph;

// Every test gets a fresh allocator and font list, so a leak shows up in the test that caused it.
class ZKFontDataTest : public ::testing::Test {
protected:
    // The fonts must go first: their memory counts as live until the last reference is dropped.
    void TearDown() override {
        for (ZKFontData* font : m_fonts) font->Unref();
        EXPECT_EQ(m_allocator.live, 0);
    }
    // Holds one reference for the test's length.
    template <class T>
    T* Keep(T* font) {
        EXPECT_NE(font, nullptr);
        // The one reference taken here is matched by the one Unref in TearDown, so a test must not
        // release a kept font itself.
        font->AddRef();
        m_fonts.push_back(font);
        return font;
    }
    // Returned by value and often used as a temporary. Fonts outlive the factory that made them
    // but not m_allocator, whose address it passes on.
    ZKGR::ZKFontDataFactory Factory() { return ZKGR::ZKFontDataFactory(&m_allocator); }

    ZKTest::CountingAllocator m_allocator;
    std::vector<ZKFontData*> m_fonts;
};

// Three ranges over five glyphs, each range given as first code, last code and index of its first
// glyph. Code 0x43 is two past 0x41, so it maps to glyph 0 + 2; 0x41 + 4096 maps to glyph 3 and
// 0x7A to glyph 4.
CcmFont TwoRangeCcm() {
    CcmFont font;
    font.ranges = {{0x41, 0x43, 0}, {0x41 + 4096, 0x41 + 4096, 3}, {0x7A, 0x7A, 4}};
    // Width 10 + i tells the glyphs apart, so a lookup test can see which one it got. The ranges
    // use indices 0 to 4, which makes 5 the first index past the table.
    for (int i = 0; i < 5; ++i) {
        CcmGlyph glyph;
        glyph.width = static_cast<int16_t>(10 + i);
        glyph.advance = static_cast<int16_t>(20 + i);
        glyph.bearing = static_cast<int16_t>(i);
        font.glyphs.push_back(glyph);
    }
    return font;
}

Ccm2Font KerningCcm2() {
    Ccm2Font font;
    Ccm2Glyph a;
    a.code = 'A';
    a.bearing = 1;
    a.advance = 12;
    // Pairs are stored with the left-hand glyph and keyed by the code that follows it. V has no
    // pairs of its own, which gives the tests a direction without kerning.
    a.kerning = {{'T', 5}, {'V', -2}};
    Ccm2Glyph v;
    v.code = 'V';
    v.bearing = 3;
    v.advance = 11;
    font.glyphs = {a, v};
    return font;
}

TEST_F(ZKFontDataTest, TheFactoryChoosesTheKindByVersionAndTheLoadersRefuseOtherVersions) {
    CcmFont ccm = TwoRangeCcm();
    ccm.version = 0x10002;
    const auto wrongCcm = ZKTest::WriteCcm(ccm);
    const auto ccm2 = ZKTest::WriteCcm2(KerningCcm2());

    ZKGR::ZKFontDataFactory factory = Factory();
    EXPECT_FALSE(Keep(factory.CreateCCM(wrongCcm.data(), wrongCcm.size()))->IsLoaded());
    // A well-formed file of the other kind must be refused as well, not just an unknown version.
    EXPECT_FALSE(Keep(factory.CreateCCM(ccm2.data(), ccm2.size()))->IsLoaded());

    ZKFontData* made = Keep(factory.Create(ccm2.data(), ccm2.size(), false, 1));
    EXPECT_EQ(made->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKGR::ZKFontDataCCM2>());
    ccm.version = 0x10001;
    const auto goodCcm = ZKTest::WriteCcm(ccm);
    made = Keep(factory.Create(goodCcm.data(), goodCcm.size(), true, 1));
    EXPECT_EQ(made->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKGR::ZKFontDataCCM>());
    // The cast gives both list elements the same pointer type, without which the loop's list could
    // not be deduced. The two cases are an unknown version and no data at all.
    for (const auto* data : {&wrongCcm, static_cast<const std::vector<uint8_t>*>(nullptr)}) {
        made = Keep(factory.Create(data ? data->data() : nullptr, data ? data->size() : 0, false, 1));
        // Create answers unusable data with a working fallback font, whereas CreateCCM and
        // CreateCCM2 return an unloaded font of their own kind.
        EXPECT_EQ(made->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<ZKGR::ZKRasterFontData>());
        ZKGlyphMetrics metrics{};
        EXPECT_TRUE(made->GetGlyph(0x1234, 0, metrics));  // the fallback font draws anything
        EXPECT_EQ(metrics.advance, 1);
    }
}

// Apart from this one byte both files are the same as ones that load elsewhere in these tests, so
// the empty result comes from the byte alone.
TEST_F(ZKFontDataTest, ByteAt0x1DOtherThanZeroLeavesEitherKindEmpty) {
    CcmFont ccm = TwoRangeCcm();
    ccm.byte1D = 1;
    Ccm2Font ccm2 = KerningCcm2();
    ccm2.byte1D = 1;
    const auto ccmFile = ZKTest::WriteCcm(ccm);
    const auto ccm2File = ZKTest::WriteCcm2(ccm2);
    ZKGR::ZKFontDataFactory factory = Factory();
    for (ZKGR::ZKRasterFontData* font :
         {static_cast<ZKGR::ZKRasterFontData*>(Keep(factory.CreateCCM(ccmFile.data(), ccmFile.size()))),
          static_cast<ZKGR::ZKRasterFontData*>(Keep(factory.CreateCCM2(ccm2File.data(), ccm2File.size())))}) {
        ZKGlyphMetrics metrics{};
        EXPECT_FALSE(font->GetGlyph('A', 0, metrics));
        EXPECT_EQ(font->GetHeight(), 0);
        EXPECT_EQ(font->GetCharCodeKind(), 0);
        EXPECT_EQ(font->GetPageCount(), 0);
        // With a page count of 0 even page 0 is out of range.
        EXPECT_FALSE(font->SetTexture(0, nullptr, 0));
    }
}

TEST_F(ZKFontDataTest, CcmFindsCodesSharingABucketAndSingleCodeRanges) {
    const auto file = ZKTest::WriteCcm(TwoRangeCcm());
    auto* font = Keep(Factory().CreateCCM(file.data(), file.size()));
    ASSERT_TRUE(font->IsLoaded());
    EXPECT_EQ(font->GetHeight(), 16);
    EXPECT_EQ(font->GetPageCount(), 1);
    struct Case {
        zk_uint32 code;
        bool found;
        // Follows from the glyph index: 0x41 + 4096 is glyph 3, so width 13 and advance 23.
        int width;
    } cases[] = {{0x41, true, 10}, {0x43, true, 12}, {0x41 + 4096, true, 13}, {0x7A, true, 14},
                 {0x44, false, 0}, {0x41 + 8192, false, 0}, {0x40, false, 0}};
    for (const Case& c : cases) {
        ZKGlyphMetrics metrics{};
        EXPECT_EQ(font->GetGlyph(c.code, 0, metrics), c.found) << c.code;
        if (!c.found) continue;
        EXPECT_EQ(metrics.width, c.width) << c.code;
        EXPECT_EQ(metrics.advance, c.width + 10) << c.code;
        EXPECT_EQ(metrics.height, 16);
        EXPECT_EQ(metrics.ascent, 16);
        EXPECT_NE(metrics.glyph, nullptr);
    }
}

// Having no ranges is valid and differs from being refused: the font counts as loaded. Code 0 is
// the telling query, since a zero-filled entry could be mistaken for it.
TEST_F(ZKFontDataTest, CcmWithNoRangesLoadsAndFindsNothing) {
    CcmFont empty;
    const auto file = ZKTest::WriteCcm(empty);
    auto* font = Keep(Factory().CreateCCM(file.data(), file.size()));
    EXPECT_TRUE(font->IsLoaded());
    ZKGlyphMetrics metrics{};
    EXPECT_FALSE(font->GetGlyph(0, 0, metrics));
}

// The tables are checked against the file: links hold at most 65536 codes, a range may not run
// backwards, and glyph indices and offsets must lie in the file.
TEST_F(ZKFontDataTest, CcmRefusesTablesThatDoNotFitTheFile) {
    struct Case {
        const char* name;
        CcmFont font;
        size_t cut;  // bytes dropped from the end of the buffer (the header still claims them)
    };
    CcmFont tooMany = TwoRangeCcm();
    // The first range already covers 65536 codes, and the single code 70000 brings the total to
    // 65537.
    tooMany.ranges = {{0, 65535, 0}, {70000, 70000, 0}};
    CcmFont backwards = TwoRangeCcm();
    backwards.ranges = {{0x43, 0x41, 0}};
    CcmFont pastGlyphs = TwoRangeCcm();
    // Five glyphs give valid indices 0 to 4, so 5 is the nearest bad value.
    pastGlyphs.ranges = {{0x41, 0x41, 5}};
    CcmFont negativeIndex = TwoRangeCcm();
    negativeIndex.ranges = {{0x41, 0x41, -1}};
    const Case cases[] = {{"over 65536 codes", tooMany, 0},
                          {"last below first", backwards, 0},
                          {"glyph index past the table", pastGlyphs, 0},
                          {"negative glyph index", negativeIndex, 0},
                          {"buffer shorter than the header says", TwoRangeCcm(), 1}};
    for (const Case& c : cases) {
        auto file = ZKTest::WriteCcm(c.font);
        // Only the size passed in shrinks; the bytes themselves stay complete, so the loader has
        // to go by the size it is told.
        auto* font = Keep(Factory().CreateCCM(file.data(), file.size() - c.cut));
        EXPECT_FALSE(font->IsLoaded()) << c.name;
    }
    // A range table offset past the end.
    auto file = ZKTest::WriteCcm(TwoRangeCcm());
    ZKTest::PatchU32(file, 0x14, 0x7FFFFFF0);
    EXPECT_FALSE(Keep(Factory().CreateCCM(file.data(), file.size()))->IsLoaded());
    // The largest table the links allow loads.
    CcmFont full;
    // Two ranges of 32768 codes reach the limit of 65536 exactly while sharing one set of glyphs.
    // Code 65535 maps to 0 + (65535 - 32768) = 32767, the last of the 32768 glyphs.
    full.ranges = {{0, 32767, 0}, {32768, 65535, 0}};
    full.glyphs.resize(32768);
    const auto fullFile = ZKTest::WriteCcm(full);
    auto* fullFont = Keep(Factory().CreateCCM(fullFile.data(), fullFile.size()));
    ZKGlyphMetrics metrics{};
    EXPECT_TRUE(fullFont->GetGlyph(65535, 0, metrics));
}

TEST_F(ZKFontDataTest, Ccm2FindsOnlyCodesInTheTable) {
    Ccm2Font source;
    for (zk_uint32 code : {0x30u, 0x41u, 0x42u, 0x3042u}) {
        Ccm2Glyph glyph;
        glyph.code = code;
        glyph.width = static_cast<int16_t>(code & 0xFF);
        source.glyphs.push_back(glyph);
    }
    const auto file = ZKTest::WriteCcm2(source);
    auto* font = Keep(Factory().CreateCCM2(file.data(), file.size()));
    ZKGlyphMetrics metrics{};
    for (zk_uint32 code : {0x30u, 0x41u, 0x42u, 0x3042u}) {
        EXPECT_TRUE(font->GetGlyph(code, 0, metrics)) << code;
        EXPECT_EQ(metrics.width, static_cast<int16_t>(code & 0xFF));
    }
    // The misses cover each way a search can fail: below the first code, in the gap between 0x42
    // and 0x3042, and above the last code up to the largest 32-bit value.
    for (zk_uint32 code : {0x00u, 0x2Fu, 0x43u, 0x3043u, 0xFFFFFFFFu}) EXPECT_FALSE(font->GetGlyph(code, 0, metrics)) << code;
}

TEST_F(ZKFontDataTest, Ccm2KerningComesFromThePreviousGlyphsPairs) {
    const auto file = ZKTest::WriteCcm2(KerningCcm2());
    auto* font = Keep(Factory().CreateCCM2(file.data(), file.size(), true, 1));
    ZKGlyphMetrics plain{};
    ZKGlyphMetrics kerned{};
    ASSERT_TRUE(font->GetGlyph('V', 0, plain));
    ASSERT_TRUE(font->GetGlyph('V', 'A', kerned));
    // The pair (A, V) holds -2 and shifts bearing and advance alike: 3 becomes 1 and 11 becomes 9.
    EXPECT_EQ(kerned.bearing, plain.bearing - 2);
    EXPECT_EQ(kerned.advance, plain.advance - 2);
    ZKGlyphMetrics a{};
    ZKGlyphMetrics aAfterV{};
    ASSERT_TRUE(font->GetGlyph('A', 0, a));
    // Order matters: V has no pair for A, so A keeps bearing 1 and advance 12.
    ASSERT_TRUE(font->GetGlyph('A', 'V', aAfterV));
    EXPECT_EQ(aAfterV.bearing, a.bearing);
    EXPECT_EQ(aAfterV.advance, a.advance);
}

TEST_F(ZKFontDataTest, Ccm2RefusesOffsetsAndCountsOutsideTheFile) {
    const auto good = ZKTest::WriteCcm2(KerningCcm2());
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
    } cases[] = {{"glyph count past the file", 0x10, 1000},
                 {"glyph table past the file", 0x18, static_cast<uint32_t>(good.size())},
                 {"glyphs but no table", 0x18, 0},
                 {"resolved table past the file", 0x14, static_cast<uint32_t>(good.size() + 1)},
                 {"rectangle past the file", 0x20 + 4, static_cast<uint32_t>(good.size() - 4)},
                 {"kerning count past the file", 0x20 + 0x10, 0x20000000},
                 {"kerning offset past the file", 0x20 + 0x14, 0xFFFFFFF8}};
    for (const auto& c : cases) {
        // A new copy per case keeps each file damaged in one field only.
        auto file = good;
        ZKTest::PatchU32(file, c.offset, c.value);
        EXPECT_FALSE(Keep(Factory().CreateCCM2(file.data(), file.size()))->IsLoaded()) << c.name;
    }
    // The unpatched file loads, so the refusals above are due to the patched values.
    EXPECT_TRUE(Keep(Factory().CreateCCM2(good.data(), good.size()))->IsLoaded());
}

TEST_F(ZKFontDataTest, Ccm2CharCodeKindOutsideZeroToTwoIsRefusedAtLoad) {
    Ccm2Font source = KerningCcm2();
    source.codeKind = 2;
    auto file = ZKTest::WriteCcm2(source);
    EXPECT_EQ(Keep(Factory().CreateCCM2(file.data(), file.size(), true, 1))->GetCharCodeKind(), 2);
    source.codeKind = 3;
    file = ZKTest::WriteCcm2(source);
    EXPECT_FALSE(Keep(Factory().CreateCCM2(file.data(), file.size(), true, 1))->IsLoaded());
}

TEST_F(ZKFontDataTest, TextureSetsCountAtLeastOneAndCheckPageAndSet) {
    Ccm2Font source = KerningCcm2();
    source.pageCount = 2;
    const auto file = ZKTest::WriteCcm2(source);
    // A request below one is raised to one set, not refused.
    for (zk_int32 requested : {0, -1}) {
        auto* font = Keep(Factory().CreateCCM2(file.data(), file.size(), false, requested));
        EXPECT_EQ(font->GetTextureSetCount(), 1);
    }
    auto* font = Keep(Factory().CreateCCM2(file.data(), file.size(), false, 2));
    EXPECT_FALSE(font->SetTexture(2, nullptr, 0));   // page == page count
    EXPECT_FALSE(font->SetTexture(0, nullptr, 2));   // set == set count
    EXPECT_FALSE(font->SetTexture(-1, nullptr, 0));
    // A null texture is accepted in a valid slot, so the three refusals above come from the
    // indices and not from the null.
    EXPECT_TRUE(font->SetTexture(1, nullptr, 1));
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
    // An empty slot still reports success; callers must check the pointer as well as the result.
    EXPECT_TRUE(font->GetTexture(1, texture, 1));
    EXPECT_EQ(texture.Get(), nullptr);
}

// Each kind holds one reference per slot it fills: a replaced texture is released, a texture
// handed out carries its own reference, and the font's end releases what it still holds.
TEST_F(ZKFontDataTest, FontsReleaseEveryTextureReferenceTheyTake) {
    Ccm2Font ccm2Source = KerningCcm2();
    ccm2Source.pageCount = 2;
    CcmFont ccmSource = TwoRangeCcm();
    ccmSource.pageCount = 2;
    const auto ccm2File = ZKTest::WriteCcm2(ccm2Source);
    const auto ccmFile = ZKTest::WriteCcm(ccmSource);
    ZKGR::ZKFontDataFactory factory = Factory();
    // These fonts bypass Keep because each must end inside the loop, where the texture counts can
    // be read afterwards.
    ZKGR::ZKRasterFontData* const fonts[] = {factory.CreateCCM(ccmFile.data(), ccmFile.size(), true, 2),
                                             factory.CreateCCM2(ccm2File.data(), ccm2File.size(), true, 2),
                                             factory.CreateUnknownLetter()};
    using Texture = ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D>;
    for (ZKGR::ZKRasterFontData* font : fonts) {
        ASSERT_NE(font, nullptr);
        font->AddRef();
        Texture first(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, nullptr, &m_allocator));
        Texture second(ZKGR::NewGfxObject<ZKGR::ZKTexture2D>(&m_allocator, nullptr, &m_allocator));
        ASSERT_TRUE(font->SetTexture(0, first.Get(), 0));
        ASSERT_TRUE(font->SetTexture(0, first.Get(), 0));  // the same texture again holds one reference
        // One reference is held by the local pointer and one by the slot.
        EXPECT_EQ(first->GetRefCount(), 2);
        {
            // The scope drops the handed-out reference before the slot is replaced; otherwise the
            // count of 1 expected below would be 2.
            Texture handedOut;
            ASSERT_TRUE(font->GetTexture(0, handedOut, 0));
            EXPECT_EQ(handedOut.Get(), first.Get());
            EXPECT_EQ(first->GetRefCount(), 3);
        }
        ASSERT_TRUE(font->SetTexture(0, second.Get(), 0));
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), 2);
        // A font with a single page has no page 1 to fill, so this step is skipped for it.
        if (font->GetPageCount() > 1) {
            ASSERT_TRUE(font->SetTexture(1, first.Get(), 1));  // the last page of the last set
        }
        // Drops the font's only reference. Both textures are then back to the count of 1 held by
        // the local pointers.
        font->Unref();
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), 1);
    }
}

TEST_F(ZKFontDataTest, ANullAllocatorStops) {
    // Constructs the font directly, without the factory, so the null reaches the constructor; the
    // message must match exactly.
    EXPECT_EQ(ZKTest::PanicText([] { ZKGR::ZKFontDataCCM font(nullptr, false, 1); }), "pAllocator is null.");
}

}  // namespace
