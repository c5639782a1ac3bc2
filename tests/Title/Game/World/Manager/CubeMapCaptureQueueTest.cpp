// The cube-map capture queue: when requests are served (the frame counter runs on every step and
// only a capture resets it), removal before a request is due, suspension, and a served request
// drawn through the framework draw system into its own cube.
#include <gtest/gtest.h>

#include "Title/Graphics/Draw/DrawSystemTestSupport.h"

#include <vector>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"

namespace CubeMapCaptureQueueTest {

// Which requests were called back (by their first user word), in order.
struct Served {
    static std::vector<zk_uintptr>& Tags() {
        static std::vector<zk_uintptr> tags;
        return tags;
    }
    static void Complete(const CubeMapCaptureRequest& request) { Tags().push_back(request.userWords[0]); }
};

CubeMapCaptureRequest Tagged(zk_uintptr tag) {
    CubeMapCaptureRequest request;
    request.completion = &Served::Complete;
    request.userWords[0] = tag;
    return request;
}

class QueueTest : public ::testing::Test {
protected:
    void SetUp() override { Served::Tags().clear(); }
    // Steps without a renderer; the calls (1-based) on which a request was served.
    std::vector<zk_int32> Run(zk_int32 calls) {
        std::vector<zk_int32> serving;
        for (zk_int32 call = 1; call <= calls; ++call)
            if (queue.Step(nullptr, nullptr, nullptr, nullptr)) serving.push_back(call);
        return serving;
    }
    CubeMapCaptureQueue queue{GetSystemHeapAllocator()};
};

TEST_F(QueueTest, TheCounterRunsWhileIdleSoALateRequestIsServedOnTheNextStep) {
    EXPECT_TRUE(Run(12).empty());
    EXPECT_EQ(queue.GetFrameCounter(), 12u);
    queue.Add(Tagged(7));
    EXPECT_EQ(Run(1), (std::vector<zk_int32>{1}));
    EXPECT_EQ(Served::Tags(), (std::vector<zk_uintptr>{7}));
    EXPECT_EQ(queue.GetFrameCounter(), 0u);
    EXPECT_EQ(queue.GetCount(), 0u);
}

TEST_F(QueueTest, RequestsAddedTogetherAreServedTenStepsApartOldestFirst) {
    EXPECT_EQ(queue.Add(Tagged(1)), 1);
    EXPECT_EQ(queue.Add(Tagged(2)), 2);
    EXPECT_EQ(queue.Add(Tagged(3)), 3);
    EXPECT_EQ(Run(35), (std::vector<zk_int32>{10, 20, 30}));
    EXPECT_EQ(Served::Tags(), (std::vector<zk_uintptr>{1, 2, 3}));
}

TEST_F(QueueTest, ARemovedRequestIsNeverServedAndLaterOnesMoveUp) {
    queue.Add(Tagged(1));
    const zk_int32 second = queue.Add(Tagged(2));
    queue.Add(Tagged(3));
    queue.Remove(second);
    queue.Remove(99);  // no such request
    ASSERT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue.GetRequest(1)->userWords[0], 3u);
    EXPECT_EQ(Run(30), (std::vector<zk_int32>{10, 20}));
    EXPECT_EQ(Served::Tags(), (std::vector<zk_uintptr>{1, 3}));
    // Ids are never reused.
    EXPECT_EQ(queue.Add(Tagged(4)), 4);
}

TEST(CubeMapCaptureQueue, NoAllocatorRefusesRequests) {
    CubeMapCaptureQueue queue(nullptr);
    EXPECT_EQ(queue.Add(Tagged(1)), 0);
    EXPECT_EQ(queue.GetCount(), 0u);
}

// Counts the passes a draw records.
struct CountingScene {
    void Draw(RaveloDrawPassContext*) const { ++passes; }
    mutable zk_int32 passes = 0;
};

using NullContext = ZKTest::ScratchContext;

class CaptureQueueFixture : public ZKTest::HeadlessDrawSystemFixture {
protected:
    void SetUp() override {
        Served::Tags().clear();
        HeadlessDrawSystemFixture::SetUp();
    }
};

TEST_F(CaptureQueueFixture, AServedRequestIsDrawnFromItsPositionUnlessSuspended) {
    CubeEnvironmentCapture renderer(GetSystemHeapAllocator());
    ASSERT_TRUE(renderer.Create(CubeEnvironmentCaptureSetup{64}));
    NullContext context;
    CountingScene scene;
    RaveloDrawSystem::TDrawScene<CountingScene> adapter(&scene, RaveloDrawSystem::kCubeCaptureSceneMask);
    CubeMapCaptureQueue queue(GetSystemHeapAllocator());
    CubeMapCaptureRequest request = Tagged(1);
    request.position[1] = 3.0f;
    request.farDistance = 50.0f;
    request.blurAmount = 0.25f;
    request.destination = renderer.GetRgbmCube();
    queue.Add(request);
    for (zk_int32 call = 1; call < 10; ++call) EXPECT_FALSE(queue.Step(&context, &renderer, &m_system, &adapter));
    ASSERT_TRUE(queue.Step(&context, &renderer, &m_system, &adapter));
    EXPECT_GT(scene.passes, 0);
    EXPECT_FLOAT_EQ(renderer.blurSettings.intensity0, 0.25f);
    // The last face drawn (-Z) looked from the request's position.
    const RaveloDrawScene& state = renderer.GetDrawState();
    EXPECT_FLOAT_EQ(state.previousView.world.row[3].y, 3.0f);
    EXPECT_FLOAT_EQ(state.previousView.farDistance, 50.0f);
    EXPECT_EQ(Served::Tags(), (std::vector<zk_uintptr>{1}));

    // Suspended: the request is taken off and called back, but nothing is drawn.
    scene.passes = 0;
    queue.SetSuspended(true);
    queue.Add(Tagged(2));
    for (zk_int32 call = 1; call <= 10; ++call) queue.Step(&context, &renderer, &m_system, &adapter);
    EXPECT_EQ(scene.passes, 0);
    EXPECT_EQ(Served::Tags(), (std::vector<zk_uintptr>{1, 2}));
}

}  // namespace CubeMapCaptureQueueTest
