// The frame-time graph: the sliding window that keeps one sample before its start, one sample per
// clock value, the minimum and maximum recomputed only when a dropped sample held one, a line of
// a dead graph; the application module's classes; and the application's feed of the graph and
// its line from each update.
#include <gtest/gtest.h>

#include <cfloat>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "GuiFramework/GUIAllocators.h"
#include "Title/App/AppTestSupport.h"
#include "Title/Source/App/AppModule.h"
#include "Title/Source/App/CustomGUIHeapList.h"
#include "Title/Source/App/GUITimeGraph.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"

namespace GUITimeGraphTest {

using GuiFramework::GUINew;
using GuiFramework::GUIString;
using GuiFramework::TGUIObjectPtr;
typedef std::vector<std::pair<zk_float32, zk_float32>> Samples;

Samples SamplesOf(const GUITimeGraphLine& line) {
    Samples out;
    for (const GUITimeGraphLine::Sample& s : line.GetSamples()) out.emplace_back(s.time, s.value);
    return out;
}

class TimeGraphTest : public ::testing::Test {
protected:
    TimeGraphTest() : graph(GUINew<GUITimeGraph>(GUIString(u"frame"))), line(GUINew<GUITimeGraphLine>(graph.Get())) {}
    ~TimeGraphTest() override {
        line.Reset();
        graph.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Moves the clock to t and adds the value there.
    void At(zk_float32 t, zk_float32 value) {
        graph->AdvanceTime(t - graph->GetClock());
        line->AddSample(value);
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<GUITimeGraph> graph;
    TGUIObjectPtr<GUITimeGraphLine> line;
};

TEST_F(TimeGraphTest, StartsEmptyAtClockZeroWithAOneSecondWindow) {
    EXPECT_EQ(graph->GetClock(), 0.0f);
    EXPECT_EQ(graph->GetWindowLength(), 1.0f);
    EXPECT_TRUE(line->GetSamples().empty());
    EXPECT_EQ(line->GetMinimum(), FLT_MAX);
    EXPECT_EQ(line->GetMaximum(), -FLT_MAX);
    EXPECT_EQ(line->GetMinimum(), 3.4028235e38f);
    graph->AdvanceTime(0.25f);
    graph->AdvanceTime(0.5f);
    EXPECT_EQ(graph->GetClock(), 0.75f);
}

TEST_F(TimeGraphTest, TheWindowKeepsTheLastSampleBeforeItsStart) {
    struct Case {
        zk_float32 window;
        std::vector<zk_float32> times;
        std::vector<zk_float32> kept;
    };
    const Case cases[] = {
        // Window start 1: the sample at 0 is the one before it and stays.
        {2.0f, {0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 2.0f, 3.0f}},
        // Window start 1.5: the first inside is 2, so 1 stays and only 0 goes.
        {2.0f, {0.0f, 1.0f, 2.0f, 3.0f, 3.5f}, {1.0f, 2.0f, 3.0f, 3.5f}},
        {1.0f, {0.0f, 0.5f, 1.0f, 2.0f}, {0.5f, 1.0f, 2.0f}},
        // Two samples are never trimmed, however old the first.
        {1.0f, {0.0f, 50.0f}, {0.0f, 50.0f}},
        // A long pause drops all but the newest two.
        {1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 100.0f}, {0.75f, 100.0f}},
    };
    for (const Case& c : cases) {
        TGUIObjectPtr<GUITimeGraph> g(GUINew<GUITimeGraph>(GUIString(u"g")));
        TGUIObjectPtr<GUITimeGraphLine> l(GUINew<GUITimeGraphLine>(g.Get()));
        g->SetWindowLength(c.window);
        for (zk_float32 t : c.times) {
            g->AdvanceTime(t - g->GetClock());
            l->AddSample(t * 10.0f);
        }
        std::vector<zk_float32> kept;
        for (const auto& s : SamplesOf(*l)) kept.push_back(s.first);
        EXPECT_EQ(kept, c.kept) << "window " << c.window << ", last " << c.times.back();
    }
}

TEST_F(TimeGraphTest, OneSamplePerClockValueAndTheRangeRecomputedOnlyWhenItsHolderLeaves) {
    graph->SetWindowLength(1.0f);
    At(0.0f, 5.0f);
    At(1.0f, 2.0f);
    At(2.0f, 10.0f);
    At(2.0f, 7.0f);  // same clock: the value is replaced
    EXPECT_EQ(SamplesOf(*line), (Samples{{0.0f, 5.0f}, {1.0f, 2.0f}, {2.0f, 7.0f}}));
    EXPECT_EQ(line->GetMaximum(), 10.0f) << "the replaced value still counts";
    // Dropping 5, which is neither extreme, leaves the range as it was.
    At(3.0f, 3.0f);
    EXPECT_EQ(SamplesOf(*line), (Samples{{1.0f, 2.0f}, {2.0f, 7.0f}, {3.0f, 3.0f}}));
    EXPECT_EQ(line->GetMinimum(), 2.0f);
    EXPECT_EQ(line->GetMaximum(), 10.0f);
    // Dropping 2, the minimum, recomputes both over what is left.
    At(4.0f, 4.0f);
    EXPECT_EQ(SamplesOf(*line), (Samples{{2.0f, 7.0f}, {3.0f, 3.0f}, {4.0f, 4.0f}}));
    EXPECT_EQ(line->GetMinimum(), 3.0f);
    EXPECT_EQ(line->GetMaximum(), 7.0f);
    // Dropping 7, the maximum, does too.
    At(5.0f, 6.0f);
    EXPECT_EQ(line->GetMinimum(), 3.0f);
    EXPECT_EQ(line->GetMaximum(), 6.0f);
}

TEST_F(TimeGraphTest, ALineWithoutALiveGraphIgnoresSamples) {
    TGUIObjectPtr<GUITimeGraphLine> orphan(GUINew<GUITimeGraphLine>(nullptr));
    orphan->AddSample(1.0f);
    EXPECT_TRUE(orphan->GetSamples().empty());
    EXPECT_EQ(orphan->GetMaximum(), -FLT_MAX);

    line->AddSample(1.0f);
    graph->EndLife();
    line->AddSample(2.0f);
    EXPECT_EQ(SamplesOf(*line), (Samples{{0.0f, 1.0f}}));
    EXPECT_EQ(line->GetGraph(), nullptr);
    // The line's weak reference keeps the dead graph readable after its last strong one goes.
    graph.Reset();
    line->AddSample(3.0f);
    EXPECT_EQ(line->GetSamples().size(), 1u);
}

TEST_F(TimeGraphTest, TheApplicationModuleRegistersItsFourClasses) {
    RegisterTitleAppModule();
    RegisterTitleAppModule();
    const std::pair<const char*, ZKRF::ZKRuntimeClass*> rows[] = {
        {"GUITimeGraph", ZKRF::GetRuntimeClassOf<GuiFramework::GUIWidget>()},
        {"GUITimeGraphLine", ZKRF::GetRuntimeClassOf<GuiFramework::GUIObject>()},
        {"CustomGUIHeapList", ZKRF::FindRuntimeClassByName("GUIHeapList")},
        {"AppFlverIblTextureGUIProxy", ZKRF::FindRuntimeClassByName("GUITextureBase")},
    };
    for (const auto& [name, base] : rows) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        ASSERT_NE(base, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), base) << name;
        EXPECT_EQ(cls->FindConstructorSet(), nullptr) << name;
    }
    EXPECT_EQ(graph->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUITimeGraph"));
    EXPECT_EQ(line->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("GUITimeGraphLine"));
    // The proxy and the heap list answer their own classes and are destroyed through the GUI's.
    TGUIObjectPtr<AppFlverIblTextureGUIProxy> proxy(GUINew<AppFlverIblTextureGUIProxy>());
    EXPECT_EQ(proxy->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("AppFlverIblTextureGUIProxy"));
    EXPECT_EQ(proxy->GetFormat(), GuiFramework::GUITextureBase::kFormatUnknown);
    TGUIObjectPtr<CustomGUIHeapList> heaps(GUINew<CustomGUIHeapList>(GUIString(u"heaps")));
    EXPECT_EQ(heaps->GetRuntimeClass(), ZKRF::FindRuntimeClassByName("CustomGUIHeapList"));
}

using AppTestSupport::AppTest;

// A graph that counts its destructions.
class CountedTimeGraph : public GUITimeGraph {
public:
    CountedTimeGraph() : GUITimeGraph(GUIString(u"counted")) {}
    ~CountedTimeGraph() override { ++destroyed; }
    static inline int destroyed = 0;
};

TEST_F(AppTest, EachUpdateFeedsTheFrameTimeGraphWhileItIsSetAndAlive) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetFrameTimeGraph(), nullptr);
    EXPECT_EQ(app->GetFrameTimeGraphLine(), nullptr);
    TGUIObjectPtr<GUITimeGraph> graph(GUINew<GUITimeGraph>(GUIString(u"frame")));
    TGUIObjectPtr<GUITimeGraphLine> line(GUINew<GUITimeGraphLine>(graph.Get()));
    ASSERT_TRUE(graph && line);
    app->Update(0.25f);
    EXPECT_EQ(graph->GetClock(), 0.0f) << "not set: not fed";

    // The line alone is not fed either: it follows the graph.
    app->SetFrameTimeGraph(nullptr, line.Get());
    app->Update(0.25f);
    EXPECT_TRUE(line->GetSamples().empty());

    app->SetFrameTimeGraph(graph.Get(), nullptr);
    app->Update(0.25f);
    EXPECT_EQ(graph->GetClock(), 0.25f);
    EXPECT_TRUE(line->GetSamples().empty());

    // The clock moves first, then the frame timer's rate is sampled at the new clock.
    app->SetFrameTimeGraph(graph.Get(), line.Get());
    app->Update(0.5f);
    EXPECT_EQ(graph->GetClock(), 0.75f);
    ASSERT_EQ(line->GetSamples().size(), 1u);
    EXPECT_EQ(line->GetSamples()[0].time, 0.75f);
    EXPECT_EQ(line->GetSamples()[0].value, app->GetFrameTimer().GetFramesPerSecond());

    // A dead line stops the sampling, a dead graph the whole feed.
    line->EndLife();
    app->Update(0.25f);
    EXPECT_EQ(graph->GetClock(), 1.0f);
    graph->EndLife();
    app->Update(0.25f);
    EXPECT_EQ(graph->GetClock(), 1.0f);

    // Finalising lets both go while the GUI heap they live on is still there.
    EXPECT_EQ(graph->GetStrongCount(), 2u);
    line.Reset();
    graph.Reset();
    const int destroyedBefore = CountedTimeGraph::destroyed;
    app->SetFrameTimeGraph(GUINew<CountedTimeGraph>(), nullptr);
    DestroyWindow(window);
    window = nullptr;
    EXPECT_EQ(app->GetFrameTimeGraph(), nullptr);
    EXPECT_EQ(CountedTimeGraph::destroyed, destroyedBefore + 1);
    Stop();
}

}  // namespace GUITimeGraphTest
