// The movie controller's state machine over the movie layer on the shared manual clock: idle
// without a file, failed opens, stops before and during playback, play requests made early, the
// published status and the bounded wind-down at destruction. The test thread steps the controller
// as the draw command thread would; movie time moves only when the test advances the clock and
// waits for the graph to deliver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/RawVideoWriter.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/MovieController.h"
#include "Platform/Com/ComTesting.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Platform/DShow/DShow.h"
#include "Platform/DShow/DShowTesting.h"

namespace MovieControllerTest {

class MovieControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        ZKKR::SetClock(&clock);
        plat::com::testing::Reset();
        plat::dshow::testing::Reset();
        RegisterDShowClasses();
        m_comBefore = plat::com::testing::Outstanding();
        DrawSystemCreationParams params;
        params.width = 64;
        params.height = 64;
        ASSERT_TRUE(system.Initialize(params));
        folder.MakeFolder("movie");
    }
    void TearDown() override {
        plat::dshow::testing::SetStopRefused(false);
        EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
        EXPECT_EQ(plat::com::testing::Outstanding(), m_comBefore);
        if (system.IsCreated()) system.Finalize();
        ZKKR::SetClock(nullptr);
        plat::d3d9::testing::Reset();
    }

    // Writes title:/movie/<name> and answers its path.
    std::u16string WriteMovie(const std::string& name, const std::vector<zk_uint8>& bytes) {
        EXPECT_TRUE(ZKTest::WriteFileBytes(folder.Native("movie/" + name), bytes));
        return u"title:/movie/" + std::u16string(name.begin(), name.end());
    }
    // Two frames at ten a second: the movie ends 0.2 s after it starts.
    std::u16string ShortMovie() { return WriteMovie("short.wmv", ZKTest::WriteRawVideo({2, 2, 10, 1, 2})); }

    // One frame step; answers the state the step left current and published.
    zk_int32 Step(MovieController& controller) {
        controller.UpdateAndPublish(MovieController::kFrameStep);
        EXPECT_EQ(controller.GetStatus().state, controller.GetState());
        return controller.GetState();
    }
    // Steps until the state is reached (at most limit steps); the states seen on the way.
    std::vector<zk_int32> StepUntil(MovieController& controller, zk_int32 state, int limit = 16) {
        std::vector<zk_int32> seen;
        for (int i = 0; i < limit; ++i) {
            seen.push_back(Step(controller));
            if (seen.back() == state) break;
        }
        return seen;
    }
    void Advance(double seconds) {
        clock.Advance(static_cast<zk_uint64>(seconds * 1e9 + 0.5));
        ASSERT_TRUE(plat::dshow::testing::WaitDelivered());
    }

    ZKKR::ZKManualClock clock;
    DrawSystem system;
    ZKTest::DiskTestFolder folder;

private:
    zk_int32 m_comBefore = 0;
};

TEST_F(MovieControllerFixture, WithoutAFileTheControllerIdlesOnTheBlackTexture) {
    MovieController controller(nullptr);
    EXPECT_EQ(controller.GetFrameTexture(), system.GetDefaultTexture(1));
    EXPECT_EQ(StepUntil(controller, -1, 10), std::vector<zk_int32>({0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(controller.HasPlayer());
    EXPECT_EQ(controller.GetFrameTexture(), system.GetDefaultTexture(1));
    const MovieStatus status = controller.GetStatus();
    EXPECT_EQ(status.finished, 0);
    EXPECT_EQ(status.position, 0.0f);
}

// A missing file and one the movie layer cannot read both fail in state 1 and come back to idle
// through state 6, without the finished flag and with the position at 0.
TEST_F(MovieControllerFixture, AFileThatFailsToOpenReturnsToIdleUnfinished) {
    const std::u16string unreadable = WriteMovie("bad.wmv", std::vector<zk_uint8>(100, 7));
    for (const std::u16string& path : {std::u16string(u"title:/movie/missing.wmv"), unreadable}) {
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        MovieController controller(nullptr);
        controller.RequestPlay();
        controller.SetFile(path.c_str(), 0);
        std::vector<zk_int32> states;
        for (int i = 0; i < 5; ++i) {
            states.push_back(Step(controller));
            EXPECT_EQ(controller.GetStatus().finished, 0);
            EXPECT_EQ(controller.GetStatus().position, 0.0f);
        }
        EXPECT_EQ(states, std::vector<zk_int32>({0, 1, 6, 1, 1}));
        EXPECT_FALSE(controller.HasPlayer());
    }
}

// Without a draw device the player cannot be initialised: the same way back through state 6.
TEST_F(MovieControllerFixture, APlayerThatCannotInitialiseFailsTheMovie) {
    const std::u16string path = ShortMovie();
    system.Finalize();
    MovieController controller(nullptr);
    controller.SetFile(path.c_str(), 0);
    std::vector<zk_int32> states;
    for (int i = 0; i < 4; ++i) states.push_back(Step(controller));
    EXPECT_EQ(states, std::vector<zk_int32>({0, 1, 6, 1}));
    EXPECT_FALSE(controller.HasPlayer());
    EXPECT_EQ(controller.GetStatus().finished, 0);
}

// The stop byte is 1 from construction, so a file set without a play request opens, goes to
// state 4 without starting and finishes through 5; an explicit stop while ready does the same.
TEST_F(MovieControllerFixture, AStopWhileReadyFinishesWithoutPlaying) {
    const std::u16string path = ShortMovie();
    for (const bool explicitStop : {false, true}) {
        SCOPED_TRACE(explicitStop ? "stop requested" : "stop byte from construction");
        plat::dshow::testing::Reset();
        MovieController controller(nullptr);
        controller.SetFile(path.c_str(), 0);
        if (explicitStop) {
            controller.RequestPlay();
            controller.RequestStop();
        }
        EXPECT_EQ(StepUntil(controller, 1, 2), std::vector<zk_int32>({0, 1}));
        std::vector<zk_int32> states;
        for (int i = 0; i < 6; ++i) states.push_back(Step(controller));
        EXPECT_EQ(states, std::vector<zk_int32>({2, 3, 4, 4, 5, 1}));
        EXPECT_EQ(controller.GetStatus().finished, 1);
        EXPECT_FLOAT_EQ(controller.GetStatus().playingTime, 2 * MovieController::kFrameStep);
        EXPECT_FALSE(controller.HasPlayer());
        EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 0);  // never started
    }
}

// A play request made in state 1 or in state 2 waits for state 3 and starts the movie there; the
// position shows only while playing, and the playing time keeps its last value after the end.
TEST_F(MovieControllerFixture, AnEarlyPlayRequestStartsTheMovieOnceReady) {
    const std::u16string path = ShortMovie();
    for (const zk_int32 requestIn : {1, 2}) {
        SCOPED_TRACE(requestIn);
        plat::dshow::testing::Reset();
        MovieController controller(nullptr);
        controller.SetFile(path.c_str(), 0);
        EXPECT_EQ(StepUntil(controller, requestIn), requestIn == 1 ? std::vector<zk_int32>({0, 1})
                                                                   : std::vector<zk_int32>({0, 1, 2}));
        controller.RequestPlay();
        if (requestIn == 1) EXPECT_EQ(Step(controller), 2);
        EXPECT_EQ(controller.GetStatus().position, 0.0f);
        EXPECT_EQ(Step(controller), 3);
        EXPECT_EQ(controller.GetStatus().position, 0.0f);
        EXPECT_EQ(Step(controller), 4);

        Advance(0.1);
        EXPECT_EQ(Step(controller), 4);
        const MovieStatus playing = controller.GetStatus();
        EXPECT_GT(playing.position, 0.0f);
        EXPECT_FLOAT_EQ(playing.playingTime, 2 * MovieController::kFrameStep);
        EXPECT_GT(plat::dshow::testing::FramesDelivered(), 0);
        EXPECT_NE(controller.GetFrameTexture(), system.GetDefaultTexture(1));
        EXPECT_NE(controller.GetFrameTexture(), nullptr);

        Advance(0.2);  // past the end: the next step takes the end event and sees the player done
        EXPECT_EQ(StepUntil(controller, 1), std::vector<zk_int32>({4, 5, 1}));
        const MovieStatus after = controller.GetStatus();
        EXPECT_EQ(after.finished, 1);
        EXPECT_EQ(after.position, 0.0f);
        EXPECT_FLOAT_EQ(after.playingTime, 3 * MovieController::kFrameStep);
    }
}

// A new file clears the finished flag of the last one when state 1 takes it up.
TEST_F(MovieControllerFixture, TheNextFileClearsTheFinishedFlag) {
    const std::u16string path = ShortMovie();
    MovieController controller(nullptr);
    controller.SetFile(path.c_str(), 0);
    StepUntil(controller, 5);
    EXPECT_EQ(Step(controller), 1);
    ASSERT_EQ(controller.GetStatus().finished, 1);
    controller.SetFile(path.c_str(), 1);
    EXPECT_EQ(Step(controller), 1);
    EXPECT_EQ(controller.GetStatus().finished, 0);
    EXPECT_TRUE(controller.HasPlayer());
    EXPECT_EQ(Step(controller), 2);
}

// Destroying a playing controller stops the movie and lets it finish through the machine's own
// steps, a frame's sleep on the shared clock after each, well within the bound.
TEST_F(MovieControllerFixture, DestroyingAPlayingControllerWindsItDown) {
    const std::u16string path = WriteMovie("long.wmv", ZKTest::WriteRawVideo({2, 2, 10, 1, 50}));
    auto* controller = new MovieController(nullptr);
    controller->RequestPlay();
    controller->SetFile(path.c_str(), 0);
    ASSERT_EQ(StepUntil(*controller, 4).back(), 4);
    Advance(0.1);
    ASSERT_EQ(Step(*controller), 4);
    const zk_uint32 sleepsBefore = clock.GetSleepCount();
    delete controller;
    const zk_uint32 sleeps = clock.GetSleepCount() - sleepsBefore;
    // Stop in state 4, end seen in state 4, player dropped in state 5.
    EXPECT_EQ(sleeps, 3u);
    EXPECT_EQ(clock.GetLastSleepMilliseconds(), 17u);
}

// A player whose graph will not stop never reports done: the destructor gives up after its 601
// steps, a frame's sleep after each, and destroys the player as it stands; nothing is left alive.
TEST_F(MovieControllerFixture, APlayerThatWillNotStopIsDestroyedAfterTheLastStep) {
    const std::u16string path = WriteMovie("long.wmv", ZKTest::WriteRawVideo({2, 2, 10, 1, 50}));
    auto* controller = new MovieController(nullptr);
    controller->RequestPlay();
    controller->SetFile(path.c_str(), 0);
    ASSERT_EQ(StepUntil(*controller, 4).back(), 4);
    Advance(0.1);
    ASSERT_EQ(Step(*controller), 4);
    plat::dshow::testing::SetStopRefused(true);
    const zk_uint32 sleepsBefore = clock.GetSleepCount();
    delete controller;
    plat::dshow::testing::SetStopRefused(false);
    EXPECT_EQ(clock.GetSleepCount() - sleepsBefore, static_cast<zk_uint32>(MovieController::kShutdownSteps));
    EXPECT_EQ(MovieController::kShutdownSteps, 601);
    EXPECT_EQ(plat::dshow::testing::LiveGraphCount(), 0);
}

// A controller without a player is destroyed at once, without stepping.
TEST_F(MovieControllerFixture, DestroyingAnIdleControllerTakesNoSteps) {
    const zk_uint32 sleepsBefore = clock.GetSleepCount();
    {
        MovieController controller(nullptr);
        Step(controller);
        Step(controller);
    }
    EXPECT_EQ(clock.GetSleepCount(), sleepsBefore);
}

// The front end's use: every call that touches the controller is a recorded callback replayed on
// the draw command thread; the main thread waits for each frame's ticket and reads the status.
struct FrontEnd {
    MovieController* controller = nullptr;
    std::u16string path;
    static void Create(const DrawDeviceRecord*, void* self) {
        static_cast<FrontEnd*>(self)->controller = new MovieController(nullptr);
    }
    static void SetFileAndPlay(const DrawDeviceRecord*, void* self) {
        FrontEnd* front = static_cast<FrontEnd*>(self);
        front->controller->SetFile(front->path.c_str(), 0);
        front->controller->RequestPlay();
    }
    static void Step(const DrawDeviceRecord*, void* self) {
        static_cast<FrontEnd*>(self)->controller->UpdateAndPublish(MovieController::kFrameStep);
    }
    static void Destroy(const DrawDeviceRecord*, void* self) {
        FrontEnd* front = static_cast<FrontEnd*>(self);
        delete front->controller;
        front->controller = nullptr;
    }
};

class MovieOnCommandThread : public MovieControllerFixture {
protected:
    void SetUp() override {
        MovieControllerFixture::SetUp();
        commands.SetDrawSystem(&system);
        ASSERT_TRUE(commands.Initialize(&allocator, nullptr, 0));
    }
    void TearDown() override {
        commands.Shutdown();
        MovieControllerFixture::TearDown();
    }
    // Records the callbacks as one list, submits it and waits until the thread has replayed it.
    void Run(std::initializer_list<IDrawContext::DeviceContextFunction> calls) {
        DrawDeferredContext context(&commands, nullptr);
        for (IDrawContext::DeviceContextFunction call : calls) context.CallWithDeviceContext(call, &front, nullptr);
        commands.WaitForTicket(commands.Submit(context.EndRecording(), true));
    }

    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem commands;
    FrontEnd front;
};

TEST_F(MovieOnCommandThread, TheMainThreadSeesPlaybackThroughTheStatusOnly) {
    front.path = ShortMovie();
    Run({&FrontEnd::Create, &FrontEnd::SetFileAndPlay, &FrontEnd::Step});
    std::vector<zk_int32> states{front.controller->GetStatus().state};
    for (int i = 0; i < 4; ++i) {
        Run({&FrontEnd::Step});
        states.push_back(front.controller->GetStatus().state);
    }
    EXPECT_EQ(states, std::vector<zk_int32>({0, 1, 2, 3, 4}));
    Advance(0.1);
    Run({&FrontEnd::Step});
    EXPECT_GT(front.controller->GetStatus().position, 0.0f);
    Advance(0.2);
    for (int i = 0; i < 3; ++i) Run({&FrontEnd::Step});
    const MovieStatus status = front.controller->GetStatus();
    EXPECT_EQ(status.state, 1);
    EXPECT_EQ(status.finished, 1);
    Run({&FrontEnd::Destroy});
    EXPECT_EQ(front.controller, nullptr);
}

}  // namespace MovieControllerTest
