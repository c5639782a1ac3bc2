// The movie player over the game's links: a small raw movie played through movie controllers on
// the shared manual clock, with the commands and steps run as the draw command thread runs a
// frame's recorded callbacks; a missing file ends the wait; waiting commands never leak a stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/RawVideoWriter.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawCommandList.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Platform/Com/ComTesting.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DShow/DShow.h"
#include "Platform/DShow/DShowTesting.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMovieGameLinks.h"

namespace FeMovieGameLinksTest {

// Keeps the recorded callbacks of one frame and runs them in order, as the draw side replays the
// frame's list.
class FrameContext : public IDrawContext {
public:
    void CallWithDevice(DeviceFunction function, void* value) override { m_calls.push_back({function, value}); }
    void RunFrame() {
        std::vector<std::pair<DeviceFunction, void*>> calls;
        calls.swap(m_calls);
        for (auto& call : calls) call.first(nullptr, call.second);
    }
    size_t GetRecordedCount() const { return m_calls.size(); }

private:
    std::vector<std::pair<DeviceFunction, void*>> m_calls;
};

class FeMovieGameLinksFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        ZKKR::SetClock(&clock);
        plat::com::testing::Reset();
        plat::dshow::testing::Reset();
        RegisterDShowClasses();
        DrawSystemCreationParams params;
        params.width = 64;
        params.height = 64;
        ASSERT_TRUE(system.Initialize(params));
        folder.MakeFolder("movie");
    }
    void TearDown() override {
        EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
        if (system.IsCreated()) system.Finalize();
        ZKKR::SetClock(nullptr);
        plat::d3d9::testing::Reset();
    }
    // One frame: the clock moves on, the graph catches up, the player updates and the draw side
    // runs what it recorded.
    void Frame(FeMoviePlayer& player) {
        clock.Advance(16666667ull);
        ASSERT_TRUE(plat::dshow::testing::WaitDelivered());
        player.Update(context);
        context.RunFrame();
    }

    ZKKR::ZKManualClock clock;
    DrawSystem system;
    ZKTest::DiskTestFolder folder;
    FrameContext context;
    FeMovieControllerService service;
};

TEST_F(FeMovieGameLinksFixture, AShortProloguePlaysToItsEndAndIsClosedAfterItsLastStep) {
    // Six frames at thirty a second: 0.2 s of movie.
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("movie/prologue.wmv"), ZKTest::WriteRawVideo({2, 2, 30, 1, 6})));
    FeMovieGameHost host;
    FeMoviePlayer player(&service, &host, nullptr);
    ASSERT_TRUE(player.Initialize());
    ASSERT_TRUE(player.Play());
    // Open and run wait for the frame's draw list.
    EXPECT_EQ(host.GetWaitingCount(), 2u);
    EXPECT_EQ(host.GetFrameSetting(), 1u);
    int frames = 0;
    while (!player.IsEnded() && frames < 120) {
        Frame(player);
        ++frames;
    }
    ASSERT_TRUE(player.IsEnded());
    EXPECT_GT(frames, 12);  // at least the movie's 0.2 s of frames, plus opening
    player.Close();
    EXPECT_EQ(host.GetFrameSetting(), 2u);
    EXPECT_FALSE(player.IsOpen());
    // The close reaches the draw side with the next frame's list.
    EXPECT_EQ(host.GetWaitingCount(), 1u);
    Frame(player);
    EXPECT_EQ(host.GetWaitingCount(), 0u);
    EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
}

TEST_F(FeMovieGameLinksFixture, AMissingPrologueEndsTheWaitWithinAFewFrames) {
    FeMovieGameHost host;
    FeMoviePlayer player(&service, &host, nullptr);
    ASSERT_TRUE(player.Initialize());
    ASSERT_TRUE(player.Play());
    int frames = 0;
    while (!player.IsEnded() && frames < 10) {
        Frame(player);
        ++frames;
    }
    EXPECT_TRUE(player.IsEnded());
    player.Close();
    Frame(player);
}

TEST_F(FeMovieGameLinksFixture, AStopEndsThePlayingMovieAndCommandsNeverDrawnRunWithTheHost) {
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("movie/prologue.wmv"), ZKTest::WriteRawVideo({2, 2, 30, 1, 90})));
    {
        FeMovieGameHost host;
        FeMoviePlayer player(&service, &host, nullptr);
        ASSERT_TRUE(player.Initialize());
        ASSERT_TRUE(player.Play());
        for (int i = 0; i < 10; ++i) Frame(player);
        EXPECT_FALSE(player.IsEnded());
        player.StopAndClose();
        Frame(player);  // the stop runs on the draw side
        EXPECT_TRUE(player.IsOpen());
        Frame(player);  // the first update that sees the end closes
        EXPECT_FALSE(player.IsOpen());
        Frame(player);
    }
    {
        // Played but never drawn: the host runs the open, run and destroy itself.
        FeMovieGameHost host;
        {
            FeMoviePlayer player(&service, &host, nullptr);
            ASSERT_TRUE(player.Initialize());
            ASSERT_TRUE(player.Play());
        }
        EXPECT_EQ(host.GetWaitingCount(), 3u);
    }
    EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
}

TEST_F(FeMovieGameLinksFixture, TheFrameListCarriesTheStepTheQuadAndTheMovieCommandsAsRecordedCalls) {
    ASSERT_TRUE(ZKTest::WriteFileBytes(folder.Native("movie/prologue.wmv"), ZKTest::WriteRawVideo({2, 2, 30, 1, 6})));
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem commands;
    ASSERT_TRUE(commands.Initialize(&allocator, nullptr, 0));
    DrawCommandExecutor executor(system.GetDevice());
    FeMovieGameHost host;
    FeMoviePlayer player(&service, &host, nullptr);
    ASSERT_TRUE(player.Initialize());
    ASSERT_TRUE(player.Play());
    // Records one frame's update and replays it as the draw command thread does.
    auto recordAndReplay = [&]() {
        DrawDeferredContext frame(&commands, nullptr);
        player.Update(frame);
        DrawCommandList* list = frame.EndRecording();
        std::vector<zk_uint32> opcodes;
        for (const DrawCommandTestSupport::Command& command : DrawCommandTestSupport::Body(list))
            opcodes.push_back(command.opcode);
        executor.Execute(list);
        list->Release();
        return opcodes;
    };
    const std::vector<zk_uint32> first = recordAndReplay();
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first.front(), DrawCommandFormat::kOpCallWithDevice);  // the step
    EXPECT_EQ(first.back(), DrawCommandFormat::kOpCallWithDevice);   // the open and run, behind it
    EXPECT_EQ(std::count(first.begin(), first.end(), DrawCommandFormat::kOpDrawPrimitiveUP), 1);
    EXPECT_EQ(host.GetWaitingCount(), 0u);
    player.Close();
    const std::vector<zk_uint32> closing = recordAndReplay();
    EXPECT_EQ(closing, std::vector<zk_uint32>({DrawCommandFormat::kOpCallWithDevice}));  // the destroy alone
    commands.Shutdown();
}

}  // namespace FeMovieGameLinksTest
