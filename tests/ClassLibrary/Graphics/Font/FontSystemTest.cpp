/*
 * Exercises the font system from laying out text to the draw calls that reach the device, with
 * most attention on the built-in fallback font held under id -1. A code that the other fonts lack
 * is laid out in that font until a replacement code is set. The font table, the glyph renderer and
 * the tests share reference-counted fonts, so much of the checking concerns who still holds a font
 * and when its renderer goes away. Tests that draw use a device fixture and read back the recorded
 * draws.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "ClassLibrary/Graphics/Font/ZKFallbackLetterImage.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/FallbackLetterTpf.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"

namespace FontSystemTest {

TEST(FontSystem, BuiltInFallbackImageIsTheWritersImage) {
    const ZKTest::Bytes expected = ZKTest::MakeFallbackLetterTpf();
    const ZKTest::Bytes embedded(ZKGR::GetFallbackLetterTpf(),
                                 ZKGR::GetFallbackLetterTpf() + ZKGR::GetFallbackLetterTpfSize());
    // On a mismatch the expected bytes are printed as array source, sixteen to a line, ready to
    // replace the embedded table.
    if (embedded != expected) {
        std::string text;
        // Each item, such as 0xFF and its comma, takes five characters and the terminator.
        char buffer[8];
        for (size_t i = 0; i < expected.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "0x%02X,", expected[i]);
            text += (i % 16 == 0 ? "\n    " : " ");
            text += buffer;
        }
        ADD_FAILURE() << "embedded image differs; the writers make:" << text;
    }
}

}  // namespace FontSystemTest

namespace FontSystemTest {

using ZKTest::ScriptedFont;

// The text compatibility state and the font environment are shared by the whole process, so the
// fixture sets them before each test and clears them afterwards.
class FontSystemOnDevice : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        ZKGR::ZKTextProcessor::ResetCompatibilityForTest();
        ZKGR::ZKFontEnvironment::Instance().SetAllocator(Allocator());
    }
    void TearDown() override {
        // Undone before the base class tears down, so the shared environment no longer refers to
        // this fixture's allocator by then.
        ZKGR::ZKFontEnvironment::Instance().SetAllocator(nullptr);
        ZKGR::ZKTextProcessor::ResetCompatibilityForTest();
        GraphicsDeviceTest::TearDown();
    }
    static std::vector<ZKGR::ZKGlyphEntry> Lay(ZKGR::ZKFontSystem& system, const char16_t* text) {
        ZKGR::ZKGlyphVector* v = system.GetProcessor().CreateGlyphVector(text);
        if (v == nullptr) return {};
        // Holds the glyph vector while its entries are copied out; the Unref then gives it up, so
        // callers get plain values with nothing to release. A text for which no vector is made
        // gives an empty result.
        v->AddRef();
        std::vector<ZKGR::ZKGlyphEntry> entries(v->GetEntries(), v->GetEntries() + v->GetCount());
        v->Unref();
        return entries;
    }
};

TEST_F(FontSystemOnDevice, BuiltInFallbackDrawsMissingCodesThenReplacementCodeTakesOver) {
    ZKGR::ZKFontSystem system(Allocator());
    ScriptedFont* font = ScriptedFont::Make();
    ASSERT_TRUE(system.AddFont(0, font));
    ASSERT_TRUE(system.Initialize(Device(), nullptr));

    ZKGR::ZKUnknownLetterFontData* fallback = system.GetFallbackFont();
    ASSERT_NE(fallback, nullptr);
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
    ASSERT_TRUE(fallback->GetTexture(0, texture, 0));
    EXPECT_EQ(texture->GetWidth(), 32u);
    EXPECT_EQ(texture->GetHeight(), 32u);
    // The texture reference is dropped at once, here and after the draw, because the fixture
    // expects every graphics object to be released.
    texture.Reset(nullptr);

    // The letter a is found in font 0. The second code is missing there, so it goes to font -1 but
    // keeps its own code.
    auto entries = Lay(system, u"a\u3042");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fontId, 0);
    EXPECT_EQ(entries[1].fontId, -1);
    EXPECT_EQ(entries[1].code, 0x3042u);

    // The fallback's renderer draws the queued text; the scripted font has none, so only a text
    // in font -1 reaches the device.
    system.GetSettings().fontId = 0;
    ZKGR::ZKGlyphVector* missing = system.GetProcessor().CreateGlyphVector(u"\u3042\u3044");
    system.Enqueue(missing);
    // A null vector is ignored, so the queue still holds one text.
    system.Enqueue(nullptr);
    EXPECT_EQ(system.GetQueuedCount(), 1u);
    // Clears the earlier records so that the count below covers this queue alone.
    plat::d3d9::testing::ClearMemoryDraws();
    ASSERT_EQ(Native()->BeginScene(), D3D_OK);
    system.DrawQueue();
    ASSERT_EQ(Native()->EndScene(), D3D_OK);
    const auto draws = plat::d3d9::testing::MemoryDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Each quad is two triangles, so the two missing letters make four primitives in a single
    // draw.
    EXPECT_EQ(draws[0].primitiveCount, 4u);  // two quads
    ASSERT_TRUE(fallback->GetTexture(0, texture, 0));
    EXPECT_EQ(draws[0].textures[0], texture->GetNativeTexture());
    texture.Reset(nullptr);
    EXPECT_EQ(system.GetQueuedCount(), 0u);
    // The device keeps what the draw bound; let go so the fixture sees every object released.
    Device()->UnbindAll();

    // Setting a replacement code removes the fallback font, and the same missing letter is now
    // laid out as a question mark from font 0.
    ASSERT_TRUE(system.SetReplacementCode(u'?'));
    EXPECT_EQ(system.GetFallbackFont(), nullptr);
    EXPECT_EQ(system.GetFontTable().Find(-1), nullptr);
    entries = Lay(system, u"\u3042");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].code, static_cast<zk_uint32>(u'?'));
    EXPECT_EQ(entries[0].fontId, 0);
}

TEST_F(FontSystemOnDevice, BuiltInFallbackLeavesNothingBehind) {
    {
        ZKGR::ZKFontSystem system(Allocator());
        ASSERT_TRUE(system.Initialize(Device(), nullptr));
        // Removing font -1 by hand forgets the fallback font with it.
        EXPECT_TRUE(system.RemoveFont(-1));
        EXPECT_EQ(system.GetFallbackFont(), nullptr);
    }
}

TEST_F(FontSystemOnDevice, AFontLeavingTheTableTakesItsRendererWithIt) {
    // Held by pointer so that the test can end the system while it still holds a font.
    auto system = std::make_unique<ZKGR::ZKFontSystem>(Allocator());
    ZKGR::ZKGlyphVectorRenderer& renderer = system->GetRenderer();
    ASSERT_TRUE(system->Initialize(Device(), nullptr));
    for (int reload = 0; reload < 3; ++reload) {
        // Each call puts a new fallback font in place of the old one. The owned count staying at 1
        // shows that the renderer of the replaced font went with it.
        ASSERT_TRUE(system->SetFallbackTexture(nullptr));
        renderer.Begin(0, 2, nullptr);  // makes the fallback font's renderer
        renderer.End();
        EXPECT_EQ(renderer.GetOwnedRendererCount(), 1);
    }
    ZKGR::ZKUnknownLetterFontData* fallback = system->GetFallbackFont();
    fallback->AddRef();  // outlives the table
    // Removed while its renderer is open with a glyph pending: the glyph is drawn first.
    ZKGR::ZKGlyphVector* vector = ZKGR::ZKGlyphVector::Create(Allocator());
    vector->AddRef();
    // Zeroed apart from the font id: the test counts draws and does not look at what the glyph
    // shows.
    ZKGR::ZKGlyphEntry entry{};
    entry.fontId = -1;
    ASSERT_TRUE(vector->AddEntry(entry));
    plat::d3d9::testing::ClearMemoryDraws();
    ASSERT_EQ(Native()->BeginScene(), D3D_OK);
    renderer.Begin(0, 2, nullptr);
    renderer.Draw(*vector);
    EXPECT_TRUE(system->RemoveFont(-1));
    renderer.Draw(*vector);  // font -1 is gone: nothing more
    renderer.End();
    ASSERT_EQ(Native()->EndScene(), D3D_OK);
    // Exactly one draw: the glyph pending when the font was removed. The second Draw finds no font
    // -1 and adds nothing.
    EXPECT_EQ(plat::d3d9::testing::MemoryDraws().size(), 1u);
    vector->Unref();
    Device()->UnbindAll();
    EXPECT_EQ(renderer.GetOwnedRendererCount(), 0);
    // The font outlives its renderer, so its pointer must be cleared or it would refer to a
    // destroyed object.
    EXPECT_EQ(fallback->GetRenderer(), nullptr);
    // Still in the table when the system ends: the font kept elsewhere loses its renderer too.
    ASSERT_TRUE(system->AddFont(7, fallback));
    // Begin makes a renderer again for the same font, now under id 7, which gives the system's
    // destruction one to take away.
    renderer.Begin(0, 2, nullptr);
    renderer.End();
    EXPECT_NE(fallback->GetRenderer(), nullptr);
    system.reset();
    EXPECT_EQ(fallback->GetRenderer(), nullptr);
    // Gives up the test's own reference, the last one now that the table is gone.
    fallback->Unref();
}

TEST_F(FontSystemOnDevice, FallbackTextureWithoutDeviceFails) {
    ZKGR::ZKFontSystem system(Allocator());
    // Without Initialize the system has no device to make the texture on. The call must fail and
    // leave no half-made font in the table.
    EXPECT_FALSE(system.SetFallbackTexture(nullptr));
    EXPECT_EQ(system.GetFontTable().Find(-1), nullptr);
}

TEST(FontSystem, AddFontKeepsTheFirstAndDestructionReleasesEachFontOnce) {
    int destroyedFirst = 0, destroyedSecond = 0;
    ScriptedFont* first = ScriptedFont::Make();
    ScriptedFont* second = ScriptedFont::Make();
    first->destroyed = &destroyedFirst;
    second->destroyed = &destroyedSecond;
    // With these references the fonts survive the system, so their counts can still be read after
    // it has ended.
    first->AddRef();  // the test's own references
    second->AddRef();
    {
        ZKGR::ZKFontSystem system(GetSystemHeapAllocator());
        ASSERT_TRUE(system.AddFont(3, first));
        EXPECT_FALSE(system.AddFont(3, second));
        EXPECT_EQ(system.GetFontTable().Find(3), first);
        // Only the test's reference: the refused AddFont must not keep one of its own.
        EXPECT_EQ(second->GetRefCount(), 1);
        ASSERT_TRUE(system.AddFont(4, second));
        EXPECT_TRUE(system.RemoveFont(4));
        EXPECT_FALSE(system.RemoveFont(4));
        ASSERT_TRUE(system.AddFont(4, second));
        // One reference is the table's and one the test's.
        EXPECT_EQ(first->GetRefCount(), 2);
    }
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 1);
    // The system has given back its references without destroying fonts that the test still holds;
    // each is destroyed by the final Unref below, exactly once.
    EXPECT_EQ(destroyedFirst + destroyedSecond, 0);
    first->Unref();
    second->Unref();
    EXPECT_EQ(destroyedFirst, 1);
    EXPECT_EQ(destroyedSecond, 1);
}

}  // namespace FontSystemTest
