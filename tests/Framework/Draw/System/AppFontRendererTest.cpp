// The font renderer: font sets by id into the font system's table, the frame waits around every
// change, the two font shader files, and the font hooks the font binder resources call through
// the draw system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/FontSet.h"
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

std::vector<uint8_t> SmallCcm2() {
    ZKTest::Ccm2Font font;
    ZKTest::Ccm2Glyph a;
    a.code = 'A';
    font.glyphs = {a};
    return ZKTest::WriteCcm2(font);
}

// A set that records its destruction and initialises as told.
class RecordingFontSet : public FontSet {
public:
    RecordingFontSet(ZKKR::ZKAllocator* allocator, bool succeed, int* destroyed)
        : FontSet(allocator), m_succeed(succeed), m_destroyed(destroyed) {}
    ~RecordingFontSet() override { ++*m_destroyed; }
    bool Initialize(const void* data, zk_uint32 size) override {
        initializedWith = size;
        return m_succeed;
    }
    zk_uint32 initializedWith = 0;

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
    }
    EXPECT_EQ(counting.live, 0);
}

TEST_F(AppFontRendererTest, ATakenIdOrAFailedSetIsDestroyedAndTheOldFontStays) {
    const std::vector<uint8_t> file = SmallCcm2();
    const zk_uint32 size = static_cast<zk_uint32>(file.size());
    {
        AppFontRenderer renderer(&system, &counting, CountFrame, ReadRecorded);
        FileFontSet* first = FileFontSet::Create(&counting);
        ASSERT_TRUE(renderer.AddFont(7, first, file.data(), size));
        EXPECT_EQ(first->GetId(), 7u);
        EXPECT_EQ(g_finishedFrames, 1);
        ZKGR::ZKFontData* font = system.GetFontTable().Find(7);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font, first->GetFontData());

        RecordingFontSet* second = MakeSet(true);
        EXPECT_FALSE(renderer.AddFont(7, second, file.data(), size));
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(renderer.AddFont(8, MakeSet(false), file.data(), size));
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(system.GetFontTable().Find(7), font);
        EXPECT_EQ(system.GetFontTable().Find(8), nullptr);
        EXPECT_EQ(g_finishedFrames, 1);

        // Removing an id never registered waits for nothing.
        renderer.RemoveFont(99);
        EXPECT_EQ(g_finishedFrames, 1);
        renderer.RemoveFont(7);
        EXPECT_EQ(g_finishedFrames, 2);
        EXPECT_EQ(system.GetFontTable().Find(7), nullptr);
        EXPECT_EQ(renderer.GetCount(), 0u);

        ASSERT_TRUE(renderer.AddFont(9, MakeSet(true), file.data(), size));
    }
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(counting.live, 0);
}

TEST_F(AppFontRendererTest, FontHooksGoThroughTheDrawSystemAndFreeTheSetWhenNoRendererTakesIt) {
    const std::vector<uint8_t> file = SmallCcm2();
    const zk_uint32 size = static_cast<zk_uint32>(file.size());
    const FontSystemOps* ops = nullptr;
    {
        AppFontRenderer renderer(&system, &counting, CountFrame, ReadRecorded);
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
        ASSERT_TRUE(ops->addFontSet(7, ops->createFontSet(&counting), file.data(), size));
        ZKGR::ZKFontData* font = system.GetFontTable().Find(7);
        ASSERT_NE(font, nullptr);
        ZKGR::ZKGlyphMetrics m{};
        EXPECT_TRUE(font->GetGlyph('A', 0, m));
        EXPECT_EQ(ops->fontSetSize(renderer.Find(7)), size);
        // A registered id: the renderer destroys the new set (once) and the old font stays.
        EXPECT_FALSE(ops->addFontSet(7, MakeSet(true), file.data(), size));
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(system.GetFontTable().Find(7), font);
        const std::vector<uint8_t> junk(64, 'x');
        EXPECT_FALSE(ops->addFontSet(8, ops->createFontSet(&counting), junk.data(), 64));
        ops->removeFontSet(7);
        EXPECT_EQ(renderer.GetCount(), 0u);
        ASSERT_TRUE(ops->addFontSet(9, ops->createFontSet(&counting), file.data(), size));

        drawSystem.SetFontRenderer(nullptr);
        SetDrawSystem(nullptr);
    }
    // The renderer's end removes its fonts and the hooks; the default draw system takes no set.
    EXPECT_EQ(system.GetFontTable().Find(9), nullptr);
    EXPECT_EQ(FontSystemHooks::GetFontSystem(), nullptr);
    EXPECT_FALSE(ops->addFontSet(10, MakeSet(true), file.data(), size));
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(counting.live, 0);
}

}  // namespace AppFontRendererTest
