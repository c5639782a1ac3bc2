/*
 * Checks how a list of glyph entries is split into runs by font and how each run is sent to that
 * font's own renderer. The routing tests need no device: recording renderers are attached to the
 * fonts and append each call to one shared log, which is compared with the expected sequence.
 * Other tests cover the arithmetic of merging vectors and the rule for duplicate ids in the font
 * table. The last tests use a real device, where the glyph-vector renderer makes the font
 * renderers itself and must detach and free them. Counting allocators show whether everything was
 * given back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/Font/FontTestSupport.h"
#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"

namespace {

using ZKGR::ZKGlyphEntry;
using ZKGR::ZKGlyphVector;

// Records what the glyph-vector renderer asks of a font's renderer.
class RecordingFontRenderer : public ZKGR::ZKFontRenderer {
public:
    // The base gets three null pointers, which works here because the overridden calls only write
    // to the log. The log is borrowed and must outlive the renderer.
    RecordingFontRenderer(std::string name, std::vector<std::string>* log)
        : ZKFontRenderer(nullptr, nullptr, nullptr), m_name(std::move(name)), m_log(log) {}
    void Begin(zk_uint32) override { m_log->push_back("begin " + m_name); }
    void End() override { m_log->push_back("end " + m_name); }
    // Logs the code but not the font; the "begin" line before it tells which font is active.
    void DrawGlyph(const ZKGlyphEntry& entry, ZKGR::ZKFontData*, const float*) override {
        m_log->push_back("draw " + std::to_string(entry.code));
    }
    void Reset() override { m_log->push_back("reset " + m_name); }
    // Opens the base class's matrix to the tests. SetMatrix is not overridden, so this is what the
    // base stored.
    const float* GetMatrix() const { return m_matrix; }

protected:
    void FlushAtEnd() override {}

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Builds a unit square whose corner i lies at (x + i % 2, y + i / 2): corner 1 is to the right of
// corner 0, corner 2 is below it, and corner 3 is at (x + 1, y + 1).
ZKGlyphEntry EntryOf(zk_int32 fontId, zk_uint32 code, float x = 0.0f, float y = 0.0f) {
    ZKGlyphEntry entry{};
    for (int i = 0; i < 4; ++i) {
        entry.x[i] = x + static_cast<float>(i % 2);
        entry.y[i] = y + static_cast<float>(i / 2);
    }
    entry.code = code;
    entry.fontId = fontId;
    entry.colour = 0xFFFFFFFF;
    return entry;
}

class ZKGlyphVectorRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids 2 and 5 leave gaps, so tests can use 0 for an extra font and 7 for one that is
        // absent.
        for (zk_int32 id : {2, 5}) {
            ZKGR::ZKFontData* font = ZKGR::ZKFontDataFactory(&m_allocator).CreateUnknownLetter();
            m_renderers.emplace_back(new RecordingFontRenderer("font " + std::to_string(id), &m_log));
            // The font gets a raw pointer while m_renderers keeps ownership. Growth of the vector
            // moves only the unique_ptrs, so the pointer stays valid.
            font->SetRenderer(m_renderers.back().get());
            ASSERT_TRUE(m_table.Add(id, font));
        }
        m_vector = ZKGlyphVector::Create(&m_allocator);
        m_vector->AddRef();
    }
    // The live count is read only after the vector and the table have let go of their objects; a
    // reference a test forgot to release shows up here.
    void TearDown() override {
        m_vector->Unref();
        m_table.Clear();
        EXPECT_EQ(m_allocator.live, 0);
    }

    // Declared first and so destroyed last, after the members that may still hand memory back to
    // it.
    ZKTest::CountingAllocator m_allocator;
    ZKGR::ZKFontTable m_table;
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<RecordingFontRenderer>> m_renderers;
    ZKGlyphVector* m_vector = nullptr;
};

TEST_F(ZKGlyphVectorRouting, EachFontChangeEndsOneRendererAndBeginsTheNext) {
    // Only the first pair spells out its type; the braced ones after it take the same type.
    for (auto [font, code] : {std::pair{2, 1u}, {2, 2u}, {5, 3u}, {2, 4u}}) m_vector->AddEntry(EntryOf(font, code));
    ZKGR::ZKGlyphVectorRenderer renderer(&m_table, nullptr, &m_allocator);
    renderer.Begin(0, 2, nullptr);
    renderer.Draw(*m_vector);
    renderer.End();
    // Font 2 is begun twice, since entries are drawn in their given order and not gathered by
    // font. Codes 1 and 2 are neighbours and share one begin/end pair.
    const std::vector<std::string> expected = {"reset font 2", "reset font 5", "begin font 2", "draw 1", "draw 2",
                                               "end font 2",   "begin font 5", "draw 3",       "end font 5",
                                               "begin font 2", "draw 4",       "end font 2"};
    EXPECT_EQ(m_log, expected);
}

// A font without a renderer (none can be made without a device) does not keep the fonts after it
// from their reset and their matrix.
TEST_F(ZKGlyphVectorRouting, AFontWithoutARendererIsPassedOverByResetsAndMatrices) {
    ZKGR::ZKFontData* bare = ZKGR::ZKFontDataFactory(&m_allocator).CreateUnknownLetter();
    // Id 0 is lower than 2 and 5, so a walk in id order meets the bare font before the others.
    ASSERT_TRUE(m_table.Add(0, bare));
    ZKGR::ZKGlyphVectorRenderer renderer(&m_table, nullptr, &m_allocator);
    renderer.Begin(0, 2, nullptr);
    const std::vector<std::string> expected = {"reset font 2", "reset font 5"};
    EXPECT_EQ(m_log, expected);
    float matrix[16] = {};
    matrix[0] = 2.0f;
    matrix[15] = 1.0f;
    renderer.SetMatrix(matrix);
    for (const auto& r : m_renderers) EXPECT_EQ(r->GetMatrix()[0], 2.0f);
    renderer.End();
}

TEST_F(ZKGlyphVectorRouting, AFontMissingFromTheTableStopsThatVector) {
    // Id 7 is not in the table. Codes 3 and 4 after it are not drawn although their fonts exist,
    // yet the renderer already begun for font 2 is still ended.
    for (auto [font, code] : {std::pair{2, 1u}, {7, 2u}, {2, 3u}, {5, 4u}}) m_vector->AddEntry(EntryOf(font, code));
    for (bool immediate : {true, false}) {
        m_log.clear();
        ZKGR::ZKGlyphVectorRenderer renderer(&m_table, nullptr, &m_allocator);
        if (immediate) {
            renderer.DrawImmediate(*m_vector, 0, 2, nullptr);
        } else {
            renderer.Begin(0, 2, nullptr);
            renderer.Draw(*m_vector);
            renderer.End();
            // DrawImmediate logs no resets, so removing them here lets both paths be compared with
            // the same list.
            m_log.erase(m_log.begin(), m_log.begin() + 2);  // the two resets of Begin
        }
        const std::vector<std::string> expected = {"begin font 2", "draw 1", "end font 2"};
        EXPECT_EQ(m_log, expected) << immediate;
    }
}

TEST_F(ZKGlyphVectorRouting, AppendMovesEntriesByTheDifferenceOfOrigins) {
    ZKGlyphVector* other = ZKGlyphVector::Create(&m_allocator);
    other->AddRef();
    other->AddEntry(EntryOf(2, 'a', 1.0f, 2.0f));
    other->SetOrigin(10.0f, 5.0f);
    m_vector->AddEntry(EntryOf(2, 'z'));

    m_vector->Append(*other);
    ASSERT_EQ(m_vector->GetCount(), 2u);
    // The origins differ by (10, 5), so x[0] becomes 1 + 10 = 11 and y[3] becomes 2 + 1 + 5 = 8.
    EXPECT_EQ(m_vector->GetEntry(1).x[0], 11.0f);
    EXPECT_EQ(m_vector->GetEntry(1).y[3], 8.0f);

    m_vector->SetOrigin(10.0f, 5.0f);  // equal origins: copied unchanged
    m_vector->Append(*other);
    EXPECT_EQ(m_vector->GetEntry(2).x[0], 1.0f);
    m_vector->AppendRecoloured(*other, 1.0f, 0.0f, 0x80FF0000);
    // The origins are equal, so only the offset given in the call counts: 1 + 1 = 2.
    EXPECT_EQ(m_vector->GetEntry(3).x[0], 2.0f);
    EXPECT_EQ(m_vector->GetEntry(3).colour, 0x80FF0000u);
    // The source grows while it is being read here, so Append has to cope with its argument being
    // the vector itself: 4 entries become exactly 8.
    m_vector->Append(*m_vector);  // appending itself doubles it
    EXPECT_EQ(m_vector->GetCount(), 8u);

    float minX, minY, maxX, maxY;
    m_vector->GetBounds(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, 0.0f);
    // The right edge of the entry moved to x = 11. Changing the origin later did not shift entries
    // already stored.
    EXPECT_EQ(maxX, 12.0f);
    EXPECT_EQ(maxY, 8.0f);
    m_vector->Clear();
    m_vector->GetBounds(minX, minY, maxX, maxY);
    // An empty vector gives an inverted box, with the minimum above the maximum, so a caller must
    // not take it for a real area.
    EXPECT_EQ(minX, FLT_MAX);
    EXPECT_EQ(maxY, -FLT_MAX);
    other->Unref();
}

TEST_F(ZKGlyphVectorRouting, TheFontTableKeepsTheFirstFontOfAnId) {
    ZKGR::ZKFontData* extra = ZKGR::ZKFontDataFactory(&m_allocator).CreateUnknownLetter();
    extra->AddRef();
    EXPECT_FALSE(m_table.Add(2, extra));
    EXPECT_NE(m_table.Find(2), extra);
    // A refused Add keeps no reference: the count is still the 1 from the AddRef above, and the
    // caller has to release the font.
    EXPECT_EQ(extra->GetRefCount(), 1);
    extra->Unref();
}

class ZKGlyphVectorOnDevice : public FontTestSupport::FontDeviceTest {};

TEST_F(ZKGlyphVectorOnDevice, TheRendererMakesOwnsAndDestroysEachFontsRenderer) {
    auto* font = Ccm2Font(1);
    auto* fallback = Hold(ZKGR::ZKFontDataFactory(Allocator()).CreateUnknownLetter());
    fallback->SetTexture(0, Texture(), 0);
    ZKGR::ZKFontTable table;
    table.Add(0, font);
    table.Add(-1, fallback);
    ZKGlyphVector* vector = ZKGlyphVector::Create(Allocator());
    vector->AddRef();
    vector->AddEntry(Entry(font, 'A', 0, 0));
    vector->AddEntry(Entry(font, 'A', 16, 0));
    vector->AddEntry(Entry(fallback, 0x3042, 32, -1));
    vector->AddEntry(Entry(fallback, 0x3043, 48, -1));
    plat::d3d9::testing::ClearMemoryDraws();
    {
        // The inner scope destroys the renderer before the fonts are examined below.
        ZKGR::ZKGlyphVectorRenderer renderer(&table, Device(), Allocator());
        renderer.Begin(0, 2, nullptr);
        EXPECT_EQ(renderer.GetOwnedRendererCount(), 2);
        renderer.Draw(*vector);
        renderer.End();
        const auto draws = plat::d3d9::testing::MemoryDraws();
        // One draw for each font, with two glyphs or 4 triangles in each; the stride of 24 marks
        // the second as the fallback font's.
        ASSERT_EQ(draws.size(), 2u);
        EXPECT_EQ(draws[0].primitiveCount, 4u);
        EXPECT_EQ(draws[1].primitiveCount, 4u);
        EXPECT_EQ(draws[1].stride, 24u);
    }
    // The fonts no longer point at the destroyed renderers.
    EXPECT_EQ(font->GetRenderer(), nullptr);
    EXPECT_EQ(fallback->GetRenderer(), nullptr);
    vector->Unref();
}

// The renderers and the list of them go back to the allocators they came from, also after
// SetDevice hands the renderer another allocator.
TEST_F(ZKGlyphVectorOnDevice, SetDeviceWithAnotherAllocatorFreesEverythingWhereItCameFrom) {
    auto* font = Ccm2Font(1);
    ZKGR::ZKFontTable table;
    table.Add(0, font);
    // Both counters are declared outside the scope below, so they are still there when the
    // renderer's destructor returns its memory.
    ZKTest::CountingAllocator first;
    ZKTest::CountingAllocator second;
    {
        ZKGR::ZKGlyphVectorRenderer renderer(&table, Device(), &first);
        renderer.Begin(0, 2, nullptr);
        ASSERT_EQ(renderer.GetOwnedRendererCount(), 1);
        // The font renderer made in Begin came from the first allocator. If it were freed through
        // the second one, the first count would stay above 0.
        renderer.SetDevice(Device(), &second);
    }
    EXPECT_EQ(first.live, 0);
    EXPECT_EQ(second.live, 0);
}

}  // namespace
