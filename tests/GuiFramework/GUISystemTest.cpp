// The GUI system: refusal without heaps, the table defaults, scaling, cursors, the clipboard, the
// per-frame signal, timers and shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUIVertex.h"
#include "GuiFramework/GUIWindowPainter.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUITimer.h"

namespace {

using namespace GuiFramework;
typedef std::vector<std::string> Log;

class GuiSystemTest : public ::testing::Test {
protected:
    GuiSystemTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
    }
    ~GuiSystemTest() override {
        if (system) system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    bool Start() { return system->Initialize(TGUI_RECT<zk_int32>{0, 0, 800, 600}); }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
};

TEST_F(GuiSystemTest, InitializeWithoutEveryHeapAnswersZeroAndBuildsNothing) {
    for (int missing = 0; missing < 3; ++missing) {
        ZKKR::ZKAllocator** heaps[] = {&GUIObjectAllocator, &GUIStringAllocator, &GUIContainerAllocator};
        ZKKR::ZKAllocator* kept = *heaps[missing];
        *heaps[missing] = nullptr;
        EXPECT_FALSE(Start()) << missing;
        *heaps[missing] = kept;
        EXPECT_FALSE(system->HasTables());
        EXPECT_EQ(system->GetRouter(), nullptr);
    }
}

TEST_F(GuiSystemTest, DefaultsAfterInitialize) {
    ASSERT_TRUE(Start());
    const std::pair<int, int> metrics[] = {{0, 16}, {1, 3}, {7, 100}, {13, 10}, {15, 4096}, {16, 250},
                                           {20, 600}, {21, 200}, {23, 14}, {29, 1}, {30, 0}};
    for (auto [index, value] : metrics) EXPECT_EQ(system->GetMetric(index), value) << index;
    EXPECT_EQ(system->GetFloatMetric(0), 0.0f);
    EXPECT_EQ(system->GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(system->GetColor(3), 0xC80000B4u);
    EXPECT_EQ(system->GetColor(27), 0xFFDCDCDCu);
    EXPECT_EQ(system->GetColor(30), 0xFF646464u);

    const GUIFont* caption = system->GetFont(GUISystem::kFontCaption);
    EXPECT_EQ(caption->style.color, 0xFFFFFFFFu);
    EXPECT_EQ(caption->style.bold, 1);
    EXPECT_EQ(caption->style.shadow, 1);
    EXPECT_EQ(caption->style.hAlign, 0);
    EXPECT_EQ(caption->style.vAlign, 1);
    EXPECT_EQ(caption->height, 13u);
    EXPECT_EQ(system->GetFont(GUISystem::kFontCaptionInactive)->style.color, 0xFFECECECu);
    EXPECT_EQ(system->GetFont(GUISystem::kFontButton)->style.hAlign, 1);
    const GUIFont* edit = system->GetFont(GUISystem::kFontEdit);
    EXPECT_EQ(edit->style.color, 0xFF000000u);
    EXPECT_EQ(edit->style.vAlign, 0);
    EXPECT_EQ(edit->height, 12u);
    EXPECT_EQ(system->GetFont(GUISystem::kFontTooltip)->style.vAlign, 0);
}

TEST_F(GuiSystemTest, ScaleSizeTruncates) {
    ASSERT_TRUE(Start());
    system->SetMetric(GUISystem::kMetricScale, 150);
    EXPECT_EQ(system->ScaleSize(200), 300);
    EXPECT_EQ(system->ScaleSize(15), 22);
}

TEST_F(GuiSystemTest, SetCursorAsksThePlatformOnlyOnChange) {
    ASSERT_TRUE(Start());
    EXPECT_FALSE(system->SetCursor(0));
    EXPECT_TRUE(system->SetCursor(4));
    EXPECT_TRUE(system->SetCursor(4));
    EXPECT_FALSE(system->SetCursor(15));
    EXPECT_EQ(system->GetCursorKind(), 4);
    EXPECT_TRUE(system->SetCursor(6));
    EXPECT_EQ(system->cursorLog, (std::vector<zk_uint16>{4, 15, 6}));

    // The base system applies no cursor at all.
    TGUIObjectPtr<GUISystem> plain(GUINew<GUISystem>());
    EXPECT_FALSE(plain->SetCursor(2));
    EXPECT_EQ(plain->GetCursorKind(), 0);
}

TEST_F(GuiSystemTest, BaseClipboardKeepsTheLastText) {
    TGUIObjectPtr<GUISystem> plain(GUINew<GUISystem>());
    ZKTX::ZKWString text(GUIStringAllocator);
    EXPECT_FALSE(plain->GetClipboardText(text));
    EXPECT_EQ(plain->SetClipboardText(u"copied"), 1);
    EXPECT_TRUE(plain->GetClipboardText(text));
    EXPECT_EQ(std::u16string(text.c_str()), u"copied");
}

TEST_F(GuiSystemTest, UpdatePostsTheFrameTimeAndDeliversIt) {
    ASSERT_TRUE(Start());
    Log log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&log));
    ASSERT_EQ(system->Connect(system.Get(), &GUISystem::signalOnUpdate, receiver.Get(), "OnFloat", 0, 0), 1);
    ASSERT_EQ(system->Connect(system.Get(), &GUISystem::signalOnUpdate, receiver.Get(), "OnNothing", 0, 0), 1);
    EXPECT_EQ(system->Connect(system.Get(), &GUISystem::signalOnUpdate, receiver.Get(), "Missing", 0, 0), 0);
    system->Update(0.25f);
    EXPECT_EQ(log, (Log{"OnFloat(0.25)", "OnNothing()"}));
    EXPECT_DOUBLE_EQ(system->GetTime(), 0.25);
}

TEST_F(GuiSystemTest, TimerFiresOnTheFramesItsIntervalIsReachedThenEnds) {
    ASSERT_TRUE(Start());
    Log log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&log));
    TGUIObjectPtr<GUITimer> timer(GUINew<GUITimer>(system.Get(), 0.2f, 2));
    system->Connect(timer.Get(), &GUITimer::signalOnElapsed, receiver.Get(), "OnFloat", 0, 0);
    std::vector<int> fired;
    for (int frame = 1; frame <= 6; ++frame) {
        const size_t before = log.size();
        system->Update(0.15f);
        if (log.size() != before) fired.push_back(frame);
        if (frame == 4) EXPECT_TRUE(timer.IsValid());
        if (frame == 5) EXPECT_FALSE(timer.IsValid());
    }
    EXPECT_EQ(fired, (std::vector<int>{2, 4}));
    EXPECT_EQ(log, (Log{"OnFloat(0.3)", "OnFloat(0.3)"}));
}

TEST_F(GuiSystemTest, TimerRepeatCounts) {
    ASSERT_TRUE(Start());
    Log log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&log));
    TGUIObjectPtr<GUITimer> never(GUINew<GUITimer>(system.Get(), 0.0f, 0));
    TGUIObjectPtr<GUITimer> forever(GUINew<GUITimer>(system.Get(), 0.25f, -1));
    system->Connect(never.Get(), &GUITimer::signalOnElapsed, receiver.Get(), "OnInt", 0, 0);
    system->Connect(never.Get(), &GUITimer::signalOnElapsed, receiver.Get(), "OnNothing", 0, 0);
    system->Connect(forever.Get(), &GUITimer::signalOnElapsed, receiver.Get(), "OnFloat", 0, 0);
    std::vector<int> fired;
    for (int frame = 1; frame <= 9; ++frame) {
        const size_t before = log.size();
        system->Update(0.1f);
        if (log.size() != before) fired.push_back(frame);
        if (frame == 1) EXPECT_FALSE(never.IsValid());
    }
    EXPECT_EQ(fired, (std::vector<int>{3, 6, 9}));
    for (const std::string& call : log) EXPECT_EQ(call.substr(0, 11), "OnFloat(0.3") << call;
    EXPECT_EQ(forever->GetRemaining(), -1);
}

TEST_F(GuiSystemTest, ShutdownDeliversQueuedSignalsThenDropsEverything) {
    ASSERT_TRUE(Start());
    Log log;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver(GUINew<ZKTest::GuiTestReceiver>(&log));
    system->Connect(system.Get(), &GUISystem::signalOnUpdate, receiver.Get(), "OnFloat", 0, 0);
    system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(system.Get(), &GUISystem::signalOnUpdate, 2.0f));
    system->Shutdown();
    EXPECT_EQ(log, (Log{"OnFloat(2)"}));
    EXPECT_EQ(system->GetRouter(), nullptr);
    EXPECT_FALSE(system->HasTables());
    // Postings after shutdown are freed, not kept.
    system->PostSignal(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(system.Get(), &GUISystem::signalOnUpdate, 1.0f));
}

TEST_F(GuiSystemTest, ScriptedMeasureUsesSixPixelsPerUnitAndTheFontHeight) {
    ASSERT_TRUE(Start());
    GUIFont* caption = system->GetFont(GUISystem::kFontCaption);
    ASSERT_TRUE(system->BeginTextMeasure(caption, &caption->style));
    zk_float32 size[2];
    system->MeasureText(size, u"abcd");
    system->EndTextMeasure();
    EXPECT_EQ(size[0], 24.0f);
    EXPECT_EQ(size[1], 13.0f);
    system->clipboardFails = true;
    EXPECT_EQ(system->SetClipboardText(u"x"), 0);
}

// Keeps each primitive's kind and vertices.
class GuiPrimitiveLog : public GUIRenderImplBase {
public:
    struct Primitive {
        zk_uint32 kind;
        std::vector<GUIVertex> vertices;
    };
    std::vector<Primitive> primitives;
    bool DrawPrimitive(zk_uint32 kind, zk_uint32 count, const GUIVertex* vertices, zk_uint32) override {
        primitives.push_back({kind, std::vector<GUIVertex>(vertices, vertices + count)});
        return true;
    }
};

TEST_F(GuiSystemTest, CheckBoxFillsInTheEnabledOrDisabledColourAndTicksWithAStrip) {
    ASSERT_TRUE(Start());
    EXPECT_NE(system->GetPainter(), nullptr);
    for (bool enabled : {true, false}) {
        GuiPrimitiveLog log;
        GUIDrawContext context(&log);
        system->DrawCheckBox(context, {0, 0, 20, 20}, enabled, false);
        ASSERT_FALSE(log.primitives.empty());
        const zk_uint32 fill = log.primitives.back().vertices.front().color;
        EXPECT_EQ(fill, enabled ? 0xFFF0F0F0u : 0xC8404040u);
        const size_t untickedCount = log.primitives.size();

        GuiPrimitiveLog ticked;
        GUIDrawContext tickedContext(&ticked);
        system->DrawCheckBox(tickedContext, {0, 0, 20, 20}, enabled, true);
        ASSERT_EQ(ticked.primitives.size(), untickedCount + 1);
        const auto& strip = ticked.primitives.back();
        EXPECT_EQ(strip.kind, GUIRenderImplBase::kTriangleStrip);
        ASSERT_EQ(strip.vertices.size(), 4u);
        // Inner box (2, 2, 18, 18): centre (10, 10), 16 wide.
        EXPECT_EQ(strip.vertices[0].x, 6.0f);
        EXPECT_EQ(strip.vertices[0].y, 6.0f);
        EXPECT_EQ(strip.vertices[2].y, 12.0f);
        EXPECT_EQ(strip.vertices[3].x, 18.0f);
        EXPECT_EQ(strip.vertices[3].y, 2.0f);
        EXPECT_EQ(strip.vertices[3].color, 0xFF000000u);
    }
}

}  // namespace
