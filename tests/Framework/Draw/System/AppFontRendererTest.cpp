// The font renderer: font sets by id into the font system's table, the frame waits around every
// change, the two font shader files, and the font hooks the font binder resources call through
// the draw system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/FontBinderWriter.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/FileFontSet.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/FontSystemHooks.h"

namespace AppFontRendererTest {

int g_finishedFrames = 0;
void CountFrame() { ++g_finishedFrames; }

std::vector<std::u16string> g_reads;
std::vector<std::u16string> g_present;
bool ReadRecorded(Memory& memory, const zk_wchar* path) {
    g_reads.push_back(path);
    for (const std::u16string& present : g_present) {
        if (present == path) return memory.CopyFrom("prog", 4);
    }
    return false;
}

// A one-page font binder whose glyph 'A' lies on its 4 x 4 page.
std::vector<uint8_t> SmallFontBinder() {
    ZKTest::FontBinderSpec spec;
    spec.glyphs = ZKTest::MakeFontGlyphFile(1);
    spec.pages = {ZKTest::MakeFontPagePack("FeFont_0000", 4, 4)};
    return ZKTest::WriteFontBinder(spec);
}

// A set that records its destruction and loads as told.
class RecordingFontSet : public FontSet {
public:
    RecordingFontSet(ZKKR::ZKAllocator* allocator, bool succeed, int* destroyed)
        : FontSet(allocator), m_succeed(succeed), m_destroyed(destroyed) {}
    ~RecordingFontSet() override { ++*m_destroyed; }
    bool LoadFromMemory(const void*, zk_uint32 size) override {
        loadedWith = size;
        return m_succeed;
    }
    bool LoadFromFile(const zk_wchar*) override { return m_succeed; }
    zk_uint32 loadedWith = 0;

private:
    bool m_succeed;
    int* m_destroyed;
};

class AppFontRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_finishedFrames = 0;
        g_reads.clear();
        g_present.clear();
    }
    RecordingFontSet* MakeSet(bool succeed) {
        void* memory = counting.Allocate(sizeof(RecordingFontSet));
        return new (memory) RecordingFontSet(&counting, succeed, &destroyed);
    }

    ZKTest::CountingAllocator counting;
    // The file sets and what they read with: a heap, as the font binders' data heap is (the binder
    // reader gives its decompressor back to the heap that owns the block).
    ZKTest::BufferHeap sets{1u << 22};
    int destroyed = 0;
    ZKGR::ZKFontSystem system{GetSystemHeapAllocator()};
};

TEST_F(AppFontRendererTest, ShadersReadTheFragmentFileOnlyAfterTheVertexFileAndAlwaysSucceed) {
    struct Case {
        std::vector<std::u16string> present;
        size_t reads;
        bool vertex;
        bool fragment;
    };
    const Case cases[] = {
        {{}, 1, false, false},
        {{u"title:/font/Fragment.fxo"}, 1, false, false},
        {{u"title:/font/Vertex.fxo"}, 2, true, false},
        {{u"title:/font/Vertex.fxo", u"title:/font/Fragment.fxo"}, 2, true, true},
    };
    for (const Case& c : cases) {
        g_reads.clear();
        g_present = c.present;
        AppFontRenderer renderer(&system, &counting, CountFrame, ReadRecorded);
        system.SetBeginFlags(0);
        EXPECT_TRUE(renderer.LoadShaders());
        ASSERT_EQ(g_reads.size(), c.reads);
        EXPECT_EQ(g_reads[0], u"title:/font/Vertex.fxo");
        EXPECT_EQ(renderer.GetVertexShaderData() != nullptr, c.vertex);
        EXPECT_EQ(renderer.GetFragmentShaderData() != nullptr, c.fragment);
        EXPECT_EQ(renderer.GetGlyphFlags(), 136u);
        // The font renderers build their shaders from what the environment holds.
        const ZKGR::ZKFontEnvironment& environment = ZKGR::ZKFontEnvironment::Instance();
        EXPECT_EQ(environment.GetVertexShaderCode(), renderer.GetVertexShaderData());
        EXPECT_EQ(environment.GetVertexShaderCodeSize(), c.vertex ? 4u : 0u);
        EXPECT_EQ(environment.GetPixelShaderCode(), renderer.GetFragmentShaderData());
        renderer.ClearFonts();
        EXPECT_EQ(environment.GetVertexShaderCode(), nullptr);
        EXPECT_EQ(environment.GetPixelShaderCode(), nullptr);
    }
    EXPECT_EQ(counting.live, 0);
}

TEST_F(AppFontRendererTest, ATakenIdOrAFailedSetIsDestroyedAndTheOldFontStays) {
    const std::vector<uint8_t> file = SmallFontBinder();
    const zk_uint32 size = static_cast<zk_uint32>(file.size());
    {
        AppFontRenderer renderer(&system, &counting, CountFrame, ReadRecorded);
        FileFontSet* first = FileFontSet::Create(sets.get(), nullptr, &counting);
        ASSERT_TRUE(renderer.AddFont(7, first, file.data(), size));
        EXPECT_EQ(first->GetId(), 7u);
        EXPECT_EQ(g_finishedFrames, 1);
        ZKGR::ZKFontData* font = system.GetFontTable().Find(7);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font, first->GetFontData());

        RecordingFontSet* second = MakeSet(true);
        EXPECT_FALSE(renderer.AddFont(7, second, file.data(), size));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(g_finishedFrames, 1) << "a taken id is refused before any page is made";
        // A load may make pages before it fails, so it too waits for the frame being drawn.
        EXPECT_FALSE(renderer.AddFont(8, MakeSet(false), file.data(), size));
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(system.GetFontTable().Find(7), font);
        EXPECT_EQ(system.GetFontTable().Find(8), nullptr);
        EXPECT_EQ(g_finishedFrames, 2);

        // Removing an id never registered waits for nothing.
        renderer.RemoveFont(99);
        EXPECT_EQ(g_finishedFrames, 2);
        renderer.RemoveFont(7);
        EXPECT_EQ(g_finishedFrames, 3);
        EXPECT_EQ(system.GetFontTable().Find(7), nullptr);
        EXPECT_EQ(renderer.GetCount(), 0u);

        ASSERT_TRUE(renderer.AddFont(9, MakeSet(true), file.data(), size));
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(counting.live, 0);
    EXPECT_EQ(sets->GetAllocatedBlockCount(), 0u);
}

TEST_F(AppFontRendererTest, FontHooksGoThroughTheDrawSystemAndFreeTheSetWhenNoRendererTakesIt) {
    const std::vector<uint8_t> file = SmallFontBinder();
    const zk_uint32 size = static_cast<zk_uint32>(file.size());
    const FontSystemOps* ops = nullptr;
    // The sets the hooks make build their pages on the font system's device.
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    ZKGR::ZKFontSystem fonts(device.Get(), GetSystemHeapAllocator());
    {
        AppFontRenderer renderer(&fonts, &counting, CountFrame, ReadRecorded);
        AppFontRenderer::Install(&renderer);
        ops = FontSystemHooks::GetFontSystem();
        ASSERT_NE(ops, nullptr);
        DrawSystem drawSystem;
        SetDrawSystem(&drawSystem);

        // No renderer behind the draw system: the hook frees the set once and registers nothing.
        EXPECT_FALSE(drawSystem.HasFontRenderer());
        EXPECT_FALSE(ops->addFontSet(6, MakeSet(true), file.data(), size));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(renderer.GetCount(), 0u);
        ops->removeFontSet(6);

        drawSystem.SetFontRenderer(renderer.GetFontLink());
        EXPECT_TRUE(drawSystem.HasFontRenderer());
        ASSERT_TRUE(ops->addFontSet(7, ops->createFontSet(sets.get()), file.data(), size));
        ZKGR::ZKFontData* font = fonts.GetFontTable().Find(7);
        ASSERT_NE(font, nullptr);
        ZKGR::ZKGlyphMetrics m{};
        EXPECT_TRUE(font->GetGlyph('A', 0, m));
        EXPECT_EQ(ops->fontSetSize(renderer.Find(7)), ZKTest::FontPageBytes(4, 4));
        // The set's renderer draws the font: the glyph renderer makes none of its own.
        EXPECT_NE(renderer.Find(7)->GetRenderer(), nullptr);
        EXPECT_EQ(fonts.GetRenderer().GetRenderer(font), renderer.Find(7)->GetRenderer());
        EXPECT_EQ(fonts.GetRenderer().GetOwnedRendererCount(), 0);
        // A registered id: the renderer destroys the new set (once) and the old font stays.
        EXPECT_FALSE(ops->addFontSet(7, MakeSet(true), file.data(), size));
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(fonts.GetFontTable().Find(7), font);
        const std::vector<uint8_t> junk(64, 'x');
        EXPECT_FALSE(ops->addFontSet(8, ops->createFontSet(sets.get()), junk.data(), 64));
        ops->removeFontSet(7);
        EXPECT_EQ(renderer.GetCount(), 0u);
        ASSERT_TRUE(ops->addFontSet(9, ops->createFontSet(sets.get()), file.data(), size));

        drawSystem.SetFontRenderer(nullptr);
        SetDrawSystem(nullptr);
    }
    // The renderer's end removes its fonts and the hooks; the default draw system takes no set.
    EXPECT_EQ(fonts.GetFontTable().Find(9), nullptr);
    EXPECT_EQ(FontSystemHooks::GetFontSystem(), nullptr);
    EXPECT_FALSE(ops->addFontSet(10, MakeSet(true), file.data(), size));
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(counting.live, 0);
    EXPECT_EQ(sets->GetAllocatedBlockCount(), 0u);
}

}  // namespace AppFontRendererTest
