#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKQuery.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/App/AppSubsystems.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Title/Source/Graphics/Draw/DrawPixelQuery.h"
#include "Title/Source/Graphics/Draw/DrawTimeQuery.h"

namespace DrawQueryTestDetail {

namespace d3dt = plat::d3d9::testing;

// The draw context stand-in: issues at once, as the immediate context does, and records what it
// was asked to do; callbacks can be held back and run later, as a deferred context's are.
class RecordingContext : public DrawContext {
public:
    RecordingContext() : DrawContext(nullptr) {}
    bool BeginQuery(ZKGR::ZKQuery* query) override {
        calls.push_back("begin");
        begun.push_back(query);
        return DrawContext::BeginQuery(query);
    }
    bool EndQuery(ZKGR::ZKQuery* query) override {
        calls.push_back("end");
        return DrawContext::EndQuery(query);
    }
    void CallWithDeviceContext(DeviceContextFunction function, void* userValue, void* data) override {
        calls.push_back("callback");
        if (deferred) {
            held.push_back({function, userValue});
        } else {
            DrawContext::CallWithDeviceContext(function, userValue, data);
        }
    }
    void RunHeld() {
        const DrawDeviceRecord record{nullptr, nullptr};
        for (const auto& [function, userValue] : held) function(&record, userValue);
        held.clear();
    }
    std::vector<std::string> calls;
    std::vector<ZKGR::ZKQuery*> begun;
    std::vector<std::pair<DeviceContextFunction, void*>> held;
    bool deferred = false;
};

// A draw system with a headless device on a 1 MHz manual clock; every device object is gone
// again at the end.
class DrawQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3dt::Reset();
        m_liveBefore = d3dt::LiveObjectCount();
        ZKKR::SetClock(&m_clock);
        ZKKR::InitializePerformanceFrequency();
        SetAppSubsystems(&m_subsystems);
        AppDrawDeviceSettings settings;
        settings.allocator = &m_allocator;
        settings.width = 64;
        settings.height = 64;
        ASSERT_TRUE(m_subsystems.InitializeDrawSystem(settings));
        m_device = m_subsystems.GetDrawDevice();
    }
    void TearDown() override {
        m_subsystems.FinalizeDrawSystem();
        SetAppSubsystems(nullptr);
        ZKKR::SetClock(nullptr);
        ZKKR::InitializePerformanceFrequency();
        EXPECT_EQ(d3dt::LiveObjectCount(), m_liveBefore);
        EXPECT_EQ(m_allocator.live, 0);
    }

    void PresentFrame() { m_device->GetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr); }
    static zk_int32 LiveQueries() { return d3dt::LiveObjectCount(d3dt::kKindQuery, D3DPOOL_DEFAULT); }
    void LoseAndReset() {
        d3dt::LoseDevice();
        d3dt::AllowReset();
        ASSERT_EQ(m_device->CheckDevice(), 0);
        ASSERT_EQ(m_device->GetD3DDevice()->TestCooperativeLevel(), D3D_OK);
    }

    GraphicsTestSupport::CountingAllocator m_allocator;
    ZKKR::ZKManualClock m_clock{1000000};
    AppSubsystems m_subsystems;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    zk_int32 m_liveBefore = 0;
};

TEST_F(DrawQueryTest, PixelQueryRingReadsEachEntryFourAdvancesLater) {
    DrawPixelQuery ring;
    ASSERT_TRUE(ring.CreateQueryRing());
    EXPECT_EQ(LiveQueries(), 4);
    RecordingContext context;

    // Frame k counts 100 k pixels under weight k. Entries never issued are not read.
    auto frame = [&](zk_int32 k) {
        ring.Advance(&context, k);
        d3dt::SetOcclusionPixels(static_cast<DWORD>(100 * k));
        ring.EndCurrent(&context);
        PresentFrame();
    };
    for (zk_int32 k = 1; k <= 4; ++k) frame(k);
    EXPECT_EQ(ring.GetResult(), 0);
    EXPECT_EQ(d3dt::GetQueryCounters().reads, 0);
    const zk_int32 first = (0 + 1) & 3;
    ASSERT_EQ(context.begun.size(), 4u);
    EXPECT_EQ(context.begun[0], ring.GetEntry(first).query.Get());

    // The fifth advance is back on the first entry and reads it before beginning it again.
    frame(5);
    EXPECT_EQ(ring.GetIndex(), first);
    EXPECT_EQ(context.begun[4], context.begun[0]);
    EXPECT_EQ(ring.GetResult(), 100 * 1 * 1);
    for (zk_int32 k = 6; k <= 8; ++k) frame(k);
    EXPECT_EQ(ring.GetResult(), 100 * 4 * 4);

    // Counts not ready yet leave the last result.
    d3dt::SetOcclusionLatency(100);
    for (zk_int32 k = 9; k <= 12; ++k) frame(k);
    EXPECT_EQ(ring.GetResult(), 100 * 8 * 8);
    frame(13);
    EXPECT_EQ(ring.GetResult(), 100 * 8 * 8);

    // A lost device reads as 0 pixels and clears the flags word.
    ZKGR::ZKQuery* next = ring.GetEntry(ring.GetIndex() + 1).query.Get();
    next->SetFlags(D3DGETDATA_FLUSH);
    d3dt::LoseDevice();
    ring.Advance(&context, 1);
    EXPECT_EQ(ring.GetResult(), 0);
    EXPECT_EQ(next->GetFlags(), 0u);
    ring.EndCurrent(&context);
    // The queries give their native objects back for the reset and get new ones after it.
    d3dt::AllowReset();
    ASSERT_EQ(m_device->CheckDevice(), 0);
    EXPECT_EQ(d3dt::GetCounters().resets, 1);
    EXPECT_EQ(LiveQueries(), 4);

    ring.Release();
    EXPECT_EQ(LiveQueries(), 0);
}

TEST_F(DrawQueryTest, PixelQueryResultSaturatesWhereCountTimesWeightLeavesItsRange) {
    struct Case {
        DWORD pixels;
        zk_int32 weight;
        zk_int32 result;
    };
    const Case cases[] = {
        {300, 7, 2100},
        {300, -7, -2100},
        {100000, 100000, INT32_MAX},
        {100000, -100000, INT32_MIN},
        {0x80000000u, 1, INT32_MAX},  // a count above the result's range on its own
        {0xFFFFFFFFu, -2, INT32_MIN},
    };
    DrawPixelQuery ring;
    ASSERT_TRUE(ring.CreateQueryRing());
    RecordingContext context;
    for (const Case& c : cases) {
        ring.Clear();
        // The measured entry, then three more, then back on it, which reads it.
        for (zk_int32 k = 0; k < DrawPixelQuery::kEntries; ++k) {
            ring.Advance(&context, k == 0 ? c.weight : 1);
            d3dt::SetOcclusionPixels(c.pixels);
            ring.EndCurrent(&context);
            PresentFrame();
        }
        ring.Advance(&context, 1);
        EXPECT_EQ(ring.GetResult(), c.result) << c.pixels << " x " << c.weight;
        ring.EndCurrent(&context);
        PresentFrame();
    }
}

TEST_F(DrawQueryTest, QueryHandleReadsWithoutWaiting) {
    GpuQueryHolder handle;
    ASSERT_TRUE(handle.CreateHandleQuery());
    ASSERT_NE(handle.GetQuery(), nullptr);
    RecordingContext context;
    zk_uint32 pixels = 99;
    EXPECT_FALSE(handle.GetResult(&pixels));  // never ended

    handle.Begin(&context);
    EXPECT_EQ(handle.GetState(), GpuQueryHolder::kStateBegun);
    d3dt::SetOcclusionPixels(640);
    handle.End(&context);
    EXPECT_EQ(handle.GetState(), GpuQueryHolder::kStateEnded);
    EXPECT_FALSE(handle.GetResult(&pixels));  // not ready before a present
    EXPECT_EQ(handle.GetState(), GpuQueryHolder::kStateEnded);
    EXPECT_EQ(pixels, 99u);
    PresentFrame();
    EXPECT_TRUE(handle.GetResult(&pixels));
    EXPECT_EQ(pixels, 640u);
    EXPECT_EQ(handle.GetState(), GpuQueryHolder::kStateRead);

    handle.Begin(&context);
    handle.End(&context);
    handle.GetQuery()->SetFlags(D3DGETDATA_FLUSH);
    d3dt::LoseDevice();
    EXPECT_TRUE(handle.GetResult(&pixels));
    EXPECT_EQ(pixels, 0u);
    EXPECT_EQ(handle.GetQuery()->GetFlags(), 0u);
    EXPECT_EQ(std::vector<std::string>({"begin", "end", "begin", "end"}), context.calls);

    // A new query replaces the old one.
    d3dt::AllowReset();
    ASSERT_EQ(m_device->CheckDevice(), 0);
    ASSERT_TRUE(handle.CreateHandleQuery());
    EXPECT_EQ(LiveQueries(), 1);
}

TEST_F(DrawQueryTest, FrameTimeQueriesAnswerFourFramesLaterAndStartOverAfterAReset) {
    DrawTimeQuery timer;
    ASSERT_TRUE(timer.Create(m_device));
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(LiveQueries(), 13);
    RecordingContext context;
    context.deferred = true;

    // Each frame's measured drawing takes 2 ms; the callbacks run as the frame executes.
    auto frame = [&](zk_float32 scale = 1000.0f) {
        timer.Begin(&context, scale);
        context.RunHeld();
        m_clock.Advance(2000);
        timer.End(&context);
        context.RunHeld();
        PresentFrame();
    };
    for (zk_int32 k = 1; k <= 4; ++k) {
        frame();
        EXPECT_EQ(timer.GetLastResult(), 0.0f) << k;
    }
    EXPECT_EQ(timer.GetFrequency(), 1000000u);
    // The sets come round again; their ticks are read as they are reissued, and count from the
    // next round on.
    for (zk_int32 k = 5; k <= 8; ++k) frame();
    EXPECT_EQ(timer.GetLastResult(), 0.0f);
    frame();
    EXPECT_FLOAT_EQ(timer.GetLastResult(), 2.0f);
    EXPECT_EQ(context.calls.size(), 9u * 3u);

    // Loss gives the queries back (so the reset can succeed) and the reset makes them again: the
    // ring starts over, and four frames leave the result alone (the sets still hold their ticks,
    // so a set read before it was issued again would show under the new scale).
    LoseAndReset();
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(LiveQueries(), 13);
    for (zk_int32 i = 0; i < DrawTimeQuery::kEntries; ++i) EXPECT_FALSE(timer.GetEntry(i).issued);
    m_clock.Advance(1000);
    for (zk_int32 k = 1; k <= 4; ++k) {
        frame(500.0f);
        EXPECT_FLOAT_EQ(timer.GetLastResult(), 2.0f) << k;
    }

    // A callback recorded before a loss finds no queries and does nothing.
    timer.Begin(&context, 1.0f);
    timer.Release();
    context.RunHeld();
    EXPECT_FALSE(timer.IsActive());
    timer.End(&context);  // inactive: nothing recorded
    EXPECT_TRUE(context.held.empty());
    EXPECT_EQ(LiveQueries(), 0);
}

TEST_F(DrawQueryTest, FrameTimeCallbacksStillRecordedWhenTheTimerGoesDoNothing) {
    RecordingContext context;
    context.deferred = true;
    const zk_int32 liveBefore = m_allocator.live;
    auto timer = std::make_unique<DrawTimeQuery>();
    ASSERT_TRUE(timer->Create(m_device));
    timer->Begin(&context, 1.0f);
    timer->End(&context);
    ASSERT_EQ(context.held.size(), 3u);
    const d3dt::QueryCounters before = d3dt::GetQueryCounters();

    // The timer goes with its frame still recorded: its queries go with it, the callbacks' link
    // stays until the last of them has run, and running them touches nothing.
    timer.reset();
    EXPECT_EQ(LiveQueries(), 0);
    EXPECT_EQ(m_allocator.live, liveBefore + 1);
    context.RunHeld();
    const d3dt::QueryCounters after = d3dt::GetQueryCounters();
    EXPECT_EQ(after.ends, before.ends);
    EXPECT_EQ(after.reads, before.reads);
    EXPECT_EQ(m_allocator.live, liveBefore);

    // With nothing recorded, the timer gives its link back itself.
    timer = std::make_unique<DrawTimeQuery>();
    ASSERT_TRUE(timer->Create(m_device));
    timer->Begin(&context, 1.0f);
    timer->End(&context);
    context.RunHeld();
    timer.reset();
    EXPECT_EQ(m_allocator.live, liveBefore);
}

}  // namespace DrawQueryTestDetail
