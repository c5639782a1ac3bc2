/*
 * Replays recorded occlusion query commands, first on a logging context and then on a test
 * Direct3D 9 device. Each frame runs BeginFrame, then Test, which queues queries, then a recording
 * that is merged and replayed. Because the replay comes after Test, an answer fetched in one frame
 * reaches the entry's state in the next. Handle state 2 means asked and waiting, 3 means answered;
 * the entry then becomes 4, visible, or 1, hidden.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Draw/GX/GXDrawPassTestSupport.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace SGVisbReplayTestDetail {
namespace d3dt = plat::d3d9::testing;
using GXDrawPassTestSupport::LoggingContext;
using SGFixtures::CameraView;
using SGFixtures::Cube;

class ReadyShader : public SGVisbQueryBoxShader {
public:
    bool IsReady() const override { return true; }
    // Sets nothing, so the shader adds no lines of its own to the log.
    void Apply(IDrawContext*) const override {}
};

// Records the tester's and the system's commands for one frame's pass and replays them on the
// context, as the draw command thread would.
void RecordAndReplay(SGVisbTester* tester, SGVisbTestSystem* system, IDrawContext* context) {
    GXDrawPassTestSupport::Frame frame;
    GXDrawCommandBuffer buffer(&frame.manager, &frame.linear);
    GXDrawCommandList list;
    list.Begin(&buffer, 0, 1, nullptr);
    // The tester records this frame's queries first; the system then sees to handles that were
    // released while still waiting for an answer.
    tester->Draw(&list, 26);
    system->Draw(&list, 26);
    // The keys have to leave the buffer before the merge, whose entries the runner then executes.
    buffer.FlushKeys();
    ASSERT_TRUE(frame.manager.Merge());
    GXDrawExecContext exec(context);
    GXCommandRunner runner(frame.manager.GetMergedEntries(), frame.manager.GetMergedCount());
    runner.Run(&exec);
}

TEST(SGVisibilityReplay, TesterPassesSetTheQueryBoxStatesAndPutThemBack) {
    SGVisbTestSystem system(nullptr);
    ReadyShader shader;
    SGVisbTester* tester = system.CreateTester();
    tester->SetQueryBoxShader(&shader);
    tester->Register(Cube(0, 0, 50, 1));
    tester->BeginFrame();
    tester->Test(CameraView(0, 0, 0, 0));
    ASSERT_EQ(tester->GetQueuedEntryCount(), 1u);
    LoggingContext log;
    RecordAndReplay(tester, &system, &log);
    // The push comes before the changes, so that the pop at the end brings the old value back.
    const std::vector<std::string> states = {"push rs 57", "rs 57=0", "rs 6=1", "rs 7=3", "rs 8=0",
                                             "rs 25=0",    "rs 3=0",  "rs 0=2", "rs 9=0"};
    // Stops here on a short log; the slice below would run past its end.
    ASSERT_GE(log.log.size(), states.size());
    EXPECT_EQ(std::vector<std::string>(log.log.begin(), log.log.begin() + states.size()), states);
    // The box's transform goes to registers 0-3 between the states and their restoration.
    const auto box = std::find_if(log.log.begin(), log.log.end(),
                                  [](const std::string& line) { return line.rfind("vsc 0 4 ", 0) == 0; });
    EXPECT_NE(box, log.log.end());
    EXPECT_EQ(log.log.back(), "pop rs 57");
    system.DestroyTester(tester);
}

class SGVisibilityDeviceReplay : public GraphicsTestSupport::GraphicsDeviceTest {};

TEST_F(SGVisibilityDeviceReplay, QueriesBeginEndAndFetchTheirCountOnTheDevice) {
    d3dt::SetOcclusionLatency(1);
    d3dt::SetOcclusionPixels(11);
    {
        // The inner scope ends the system and the context before the pixel count is cleared and
        // the fixture is torn down.
        SGVisbTestSystem system(Allocator());
        system.SetDevice(Device());
        ReadyShader shader;
        SGVisbTester* tester = system.CreateTester();
        tester->SetQueryBoxShader(&shader);
        SGVisbTestEntry* entry = tester->Register(Cube(0, 0, 50, 1));
        DrawContext context(Device());
        const GXViewVolume view = CameraView(0, 0, 0, 0);
        const auto frame = [&]() {
            tester->BeginFrame();
            tester->Test(view);
            RecordAndReplay(tester, &system, &context);
        };

        // The counters may already hold counts, so the checks look at the difference from this
        // reading.
        const d3dt::QueryCounters before = d3dt::GetQueryCounters();
        frame();  // begin, box, end on the device
        SGVisbTestQueryHandle* handle = SGVisbTester::GetEntryHandle(entry);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->GetState(), 2);
        EXPECT_EQ(d3dt::GetQueryCounters().begins, before.begins + 1);
        EXPECT_EQ(d3dt::GetQueryCounters().ends, before.ends + 1);
        frame();  // not answered before a present: the fetch keeps waiting
        EXPECT_EQ(handle->GetState(), 2);
        // With the latency of 1 set above, the answer becomes available after this present.
        Native()->Present(nullptr, nullptr, nullptr, nullptr);
        frame();  // the fetch takes the device's count
        EXPECT_EQ(handle->GetState(), 3);
        EXPECT_EQ(handle->GetResult(), 11u);
        // Test now reads the stored 11, one more than the ten samples that still hide an entry.
        frame();
        EXPECT_EQ(entry->GetState(), 4);
        EXPECT_TRUE(entry->IsVisible());
        system.DestroyTester(tester);
    }
    // The pixel count is set through a free function, not on one device, so it is cleared for the
    // tests that follow.
    d3dt::ClearOcclusionPixels();
}

TEST_F(SGVisibilityDeviceReplay, AQueryInFlightAcrossALostAndResetDeviceAnswersNoSamples) {
    d3dt::SetOcclusionLatency(1);
    d3dt::SetOcclusionPixels(11);
    {
        SGVisbTestSystem system(Allocator());
        system.SetDevice(Device());
        ReadyShader shader;
        SGVisbTester* tester = system.CreateTester();
        tester->SetQueryBoxShader(&shader);
        SGVisbTestEntry* entry = tester->Register(Cube(0, 0, 50, 1));
        DrawContext context(Device());
        const auto frame = [&]() {
            tester->BeginFrame();
            tester->Test(CameraView(0, 0, 0, 0));
            RecordAndReplay(tester, &system, &context);
        };
        frame();
        SGVisbTestQueryHandle* handle = SGVisbTester::GetEntryHandle(entry);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(handle->GetState(), 2);
        // The reset gives the query a new device query that was never ended: no answer comes.
        LoseAndReset();
        // The fetch settles the handle with 0, though 11 pixels are configured, so the entry
        // doesn't wait for ever on a query that can't answer.
        frame();
        EXPECT_EQ(handle->GetState(), 3);
        EXPECT_EQ(handle->GetResult(), 0u);
        frame();
        // The zero counts like a real answer and hides the entry.
        EXPECT_EQ(entry->GetState(), 1);
        EXPECT_FALSE(entry->IsVisible());
        system.DestroyTester(tester);
    }
    d3dt::ClearOcclusionPixels();
}

}  // namespace SGVisbReplayTestDetail
