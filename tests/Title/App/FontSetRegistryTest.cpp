#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Resource/FontSystemHooks.h"
#include "Title/Source/App/FontSetRegistry.h"

namespace FontSetRegistryTest {

int g_finishedFrames = 0;
void CountFrame() { ++g_finishedFrames; }

std::vector<uint8_t> SmallCcm2() {
    ZKTest::Ccm2Font font;
    ZKTest::Ccm2Glyph a;
    a.code = 'A';
    font.glyphs = {a};
    return ZKTest::WriteCcm2(font);
}

TEST(FontSetRegistry, FontBinderSetsReachTheFontSystemUnderTheirKey) {
    g_finishedFrames = 0;
    // The sets and their fonts live on the counting allocator: each must go home exactly once.
    ZKTest::CountingAllocator counting;
    ZKKR::ZKAllocator* heap = &counting;
    ZKGR::ZKFontSystem system(GetSystemHeapAllocator());
    const FontSystemOps* ops = nullptr;
    const std::vector<uint8_t> file = SmallCcm2();
    const zk_uint32 size = static_cast<zk_uint32>(file.size());
    {
        FontSetRegistry registry(&system, CountFrame);
        FontSetRegistry::Install(&registry);
        ops = FontSystemHooks::GetFontSystem();
        ASSERT_NE(ops, nullptr);

        ASSERT_TRUE(ops->addFontSet(7, ops->createFontSet(heap), file.data(), size));
        EXPECT_EQ(g_finishedFrames, 1);
        ZKGR::ZKFontData* font = system.GetFontTable().Find(7);
        ASSERT_NE(font, nullptr);
        ZKGR::ZKGlyphMetrics m{};
        EXPECT_TRUE(font->GetGlyph('A', 0, m));
        EXPECT_EQ(ops->fontSetSize(registry.Find(7)), size);

        // A taken key and bytes that are no font are refused (the set destroyed); the first stays.
        EXPECT_FALSE(ops->addFontSet(7, ops->createFontSet(heap), file.data(), size));
        const std::vector<uint8_t> junk(64, 'x');
        EXPECT_FALSE(ops->addFontSet(8, ops->createFontSet(heap), junk.data(), 64));
        EXPECT_EQ(system.GetFontTable().Find(7), font);
        EXPECT_EQ(system.GetFontTable().Find(8), nullptr);
        EXPECT_EQ(g_finishedFrames, 1);

        ops->removeFontSet(7);
        EXPECT_EQ(system.GetFontTable().Find(7), nullptr);
        EXPECT_EQ(registry.GetCount(), 0u);

        ASSERT_TRUE(ops->addFontSet(9, ops->createFontSet(heap), file.data(), size));
    }
    // The registry's end removes its fonts and the hooks.
    EXPECT_EQ(system.GetFontTable().Find(9), nullptr);
    EXPECT_EQ(FontSystemHooks::GetFontSystem(), nullptr);
    // A set handed over with no registry behind the hooks is destroyed.
    EXPECT_FALSE(ops->addFontSet(10, ops->createFontSet(heap), file.data(), size));
    EXPECT_EQ(counting.live, 0);
}

}  // namespace FontSetRegistryTest
