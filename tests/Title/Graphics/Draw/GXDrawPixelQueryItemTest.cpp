#include "Title/Source/Graphics/Draw/GXDrawPixelQueryItem.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/App/AppSubsystems.h"

namespace GXDrawPixelQueryItemTest {

namespace d3dt = plat::d3d9::testing;

// The immediate context of the replay, counting the query calls it issues.
class QueryContext : public DrawContext {
public:
    QueryContext() : DrawContext(nullptr) {}
    bool BeginQuery(ZKGR::ZKQuery* query) override {
        ++begins;
        return DrawContext::BeginQuery(query);
    }
    bool EndQuery(ZKGR::ZKQuery* query) override {
        ++ends;
        return DrawContext::EndQuery(query);
    }
    zk_int32 begins = 0;
    zk_int32 ends = 0;
};

// A headless draw system on a manual clock; the item's queries are made on its device.
class PixelQueryItemTest : public ::testing::Test {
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
        ASSERT_TRUE(item.Initialize());
    }
    void TearDown() override {
        item.Finalize();
        m_subsystems.FinalizeDrawSystem();
        SetAppSubsystems(nullptr);
        ZKKR::SetClock(nullptr);
        ZKKR::InitializePerformanceFrequency();
        EXPECT_EQ(d3dt::LiveObjectCount(), m_liveBefore);
    }

    // One frame: the begin command, pixels drawn, the end command, present.
    void Frame(DWORD pixels) {
        const zk_uint32 begin[2] = {GXDrawPixelQueryItem::kKindBegin, 0};
        const zk_uint32 end[2] = {GXDrawPixelQueryItem::kKindEnd, 0};
        item.Draw(&exec, begin);
        d3dt::SetOcclusionPixels(pixels);
        item.Draw(&exec, end);
        m_device->GetD3DDevice()->Present(nullptr, nullptr, nullptr, nullptr);
    }

    GraphicsTestSupport::CountingAllocator m_allocator;
    ZKKR::ZKManualClock m_clock{1000000};
    AppSubsystems m_subsystems;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    zk_int32 m_liveBefore = 0;
    GXDrawPixelQueryItem item;
    QueryContext context;
    GXDrawExecContext exec{&context};
};

TEST_F(PixelQueryItemTest, RecordedBeginAndEndReplayAsQueryCalls) {
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 34, nullptr);
    list.SetCommandKey(3, 0);
    EXPECT_TRUE(item.RecordBegin(&list));
    list.CloseCommand();
    list.SetCommandKey(3, 9);
    EXPECT_TRUE(item.RecordEnd(&list));
    list.CloseCommand();
    EXPECT_FALSE(item.RecordBegin(nullptr));
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
    EXPECT_EQ(context.begins, 1);
    EXPECT_EQ(context.ends, 1);
    EXPECT_EQ(item.GetQuery().GetIndex(), 1);
}

TEST_F(PixelQueryItemTest, CountsArriveFourBeginsLaterAndPendingOnesAreLost) {
    // The first four begins find no issued query: nothing is read, the result stays 0.
    for (DWORD k = 1; k <= 4; ++k) Frame(100 * k);
    EXPECT_EQ(item.GetResult(), 0);
    EXPECT_EQ(d3dt::GetQueryCounters().reads, 0);
    Frame(500);
    EXPECT_EQ(item.GetResult(), 100);  // the first frame's count
    for (DWORD k = 6; k <= 8; ++k) Frame(100 * k);
    EXPECT_EQ(item.GetResult(), 400);

    // A query still pending when its slot comes round is issued again: its count is lost and
    // the result keeps its value.
    d3dt::SetOcclusionLatency(100);
    for (DWORD k = 9; k <= 12; ++k) Frame(100 * k);  // still reading frames 5 to 8
    EXPECT_EQ(item.GetResult(), 800);
    d3dt::SetOcclusionLatency(1);
    const zk_int32 beginsBefore = context.begins;
    for (DWORD k = 13; k <= 16; ++k) {
        Frame(100 * k);  // finds frame k-4's query pending
        EXPECT_EQ(item.GetResult(), 800) << k;
    }
    EXPECT_EQ(context.begins, beginsBefore + 4);
    Frame(1700);
    EXPECT_EQ(item.GetResult(), 1300);  // frames 9 to 12 never arrive

    // A lost device reads as 0.
    d3dt::LoseDevice();
    Frame(1);
    EXPECT_EQ(item.GetResult(), 0);
    d3dt::AllowReset();
    ASSERT_EQ(m_device->CheckDevice(), 0);
}

TEST_F(PixelQueryItemTest, OtherKindsDoNothing) {
    const zk_uint32 other[2] = {2, 0};
    item.Draw(&exec, other);
    item.Draw(&exec, nullptr);
    item.Draw(nullptr, other);
    EXPECT_EQ(context.begins + context.ends, 0);
    EXPECT_EQ(item.GetQuery().GetIndex(), 0);

    GXMSAAScaleRender msaa;
    msaa.Draw(&exec, other);
    EXPECT_EQ(context.begins + context.ends, 0);
}

}  // namespace GXDrawPixelQueryItemTest
