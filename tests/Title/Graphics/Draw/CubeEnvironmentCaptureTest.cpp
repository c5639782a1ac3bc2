// The cube environment capture: level counts, the shared depth surface, which face the draw
// state's main target writes into, the capture's own tone map, and a whole capture through the
// framework draw system.
#include <gtest/gtest.h>

#include "Title/Graphics/Draw/DrawSystemTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"

namespace CubeEnvironmentCaptureTest {

// Each level halves the edge and the chain ends before it would drop below 8: 64, 32, 16, 8 makes
// four levels, and 100, 50, 25, 12 also makes four. Edges under 8, including 0, still get one
// level.
TEST(CubeEnvironmentCapture, LevelsStopAtEightByEight) {
    const struct {
        zk_uint32 edge;
        zk_uint32 levels;
    } cases[] = {{64, 4}, {128, 5}, {16, 2}, {8, 1}, {7, 1}, {1, 1}, {0, 1}, {100, 4}};
    for (const auto& c : cases) EXPECT_EQ(CubeEnvironmentCapture::LevelCount(c.edge), c.levels) << c.edge;
}

using TargetLog = ZKTest::ScratchContext;

// Gives the draw system a scene object to call while drawing nothing, so the capture test observes
// only the state the capture itself sets.
struct EmptyScene {
    void Draw(RaveloDrawPassContext*) const {}
};

class CaptureFixture : public ZKTest::HeadlessDrawSystemFixture {};

TEST_F(CaptureFixture, FacesShareOneDepthSurfaceAndTheMainTargetFollowsSetFaceView) {
    CubeEnvironmentCapture capture(GetSystemHeapAllocator());
    ASSERT_TRUE(capture.Create(CubeEnvironmentCaptureSetup{64}));
    EXPECT_EQ(capture.GetRgbmCube()->GetLevelCount(), 4u);
    EXPECT_EQ(capture.GetFilteredCube()->GetLevelCount(), 4u);
    ZKGR::ZKSurface* depth = capture.GetDepthSurface();
    ASSERT_NE(depth, nullptr);
    for (zk_uint32 f = 0; f < 6; ++f) EXPECT_EQ(capture.GetCubeTarget().GetFace(f).GetDepthSurface(), depth);
    // Taken once and held across the calls below, so the checks see the same target object being
    // pointed at another face rather than a new one taking its place.
    GXRenderToTexture& main = capture.GetDrawState().GetTarget(RaveloDrawScene::kTargetMain);
    EXPECT_EQ(main.GetDepthSurface(), depth);

    const Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    // Faces are picked out of order, ending on the first, so the target has to follow the argument
    // and not a running count.
    for (zk_int32 f : {3, 5, 0}) {
        ViewParam view;
        view.InitDefault();
        capture.SetFaceView(f, position, 100.0f, 0.1f, &view);
        EXPECT_EQ(main.GetColorSurface(), capture.GetCubeTarget().GetFace(zk_uint32(f)).GetColorSurface());
        EXPECT_EQ(view.width, 64u);
        EXPECT_EQ(view.height, 64u);
        EXPECT_FLOAT_EQ(view.farDistance, 100.0f);
        EXPECT_FLOAT_EQ(view.nearDistance, 0.1f);
        // A quarter turn in radians: with square faces, six such views cover all directions
        // without gaps.
        EXPECT_FLOAT_EQ(view.fieldOfView, 1.5707964f);
        EXPECT_EQ(view.halfTexel, 1);
        // The fourth row of the view's world matrix carries the capture position, whose y is 2.
        EXPECT_FLOAT_EQ(view.world.row[3].y, 2.0f);
    }

    // Released, the capture can be made again at another size.
    capture.Release();
    EXPECT_FALSE(capture.IsCreated());
    ASSERT_TRUE(capture.Create(CubeEnvironmentCaptureSetup{8}));
    EXPECT_EQ(capture.GetRgbmCube()->GetLevelCount(), 1u);
    // An edge of 0 is refused here, although LevelCount answers 1 for it.
    EXPECT_FALSE(capture.Create(CubeEnvironmentCaptureSetup{0}));
}

TEST_F(CaptureFixture, TheCapturesToneMapNeverAdaptsBloomsOrGrades) {
    GXToneMapFilter* mainToneMap = m_system.GetMainDrawState().GetToneMapFilter();
    ASSERT_NE(mainToneMap, nullptr);
    // Switched on in the main view before the capture is made, so settings carried over from there
    // would show up in the capture's own parameters. The check on the main tone map further down
    // covers the other direction: turning bloom off for the capture must not reach the main view.
    mainToneMap->GetParam().adaptationEnabled = true;
    mainToneMap->GetParam().bloomEnabled = true;
    CubeEnvironmentCapture capture(GetSystemHeapAllocator());
    ASSERT_TRUE(capture.Create(CubeEnvironmentCaptureSetup{64}));
    const ToneMapParam& param = capture.GetDrawState().GetToneMapFilter()->GetParam();
    EXPECT_EQ(param.toneMapOperator, CubeEnvironmentCapture::kToneMapOperatorNone);
    EXPECT_FALSE(param.adaptationEnabled);
    EXPECT_FALSE(param.bloomEnabled);
    EXPECT_FALSE(param.lightShaftsEnabled);
    EXPECT_FALSE(param.starEnabled);
    EXPECT_FALSE(param.colorGradingEnabled);
    EXPECT_TRUE(mainToneMap->GetParam().bloomEnabled);
    const RaveloDrawScene& state = capture.GetDrawState();
    EXPECT_EQ(state.reflectionForced, 1);
    EXPECT_EQ(state.pixelQuerySwitch, 0);
    EXPECT_FLOAT_EQ(state.reflectionInterval, 0.0f);
    // Masking leaves the value unchanged only if no bit outside 0x3A5 is set. A flags word of 0x2,
    // for example, would mask to 0 and fail.
    EXPECT_EQ(state.GetSetup().featureFlags & 0x3A5u, state.GetSetup().featureFlags);
}

TEST_F(CaptureFixture, ACaptureDrawsTheSixFacesInOrderWithItsOwnDrawState) {
    CubeEnvironmentCapture capture(GetSystemHeapAllocator());
    ASSERT_TRUE(capture.Create(CubeEnvironmentCaptureSetup{64}));
    // Set after Create, so the capture can only match it by taking the main view's colour when
    // Capture runs.
    m_system.GetMainDrawState().clearColour = 0xFF102030u;
    TargetLog log;
    EmptyScene sceneObject;
    RaveloDrawSystem::TDrawScene<EmptyScene> scene(&sceneObject, RaveloDrawSystem::kCubeCaptureSceneMask);
    // The last argument is the blur intensity, found again in blurSettings below; the position's y
    // of 1 returns in the fourth row of the last view.
    EXPECT_TRUE(capture.Capture(&m_system, &log, &scene, Vector4{0, 1, 0, 1}, 100.0f, 0.1f, 0.75f));
    EXPECT_EQ(capture.GetDrawState().clearColour, 0xFF102030u);
    EXPECT_FLOAT_EQ(capture.blurSettings.intensity0, 0.75f);
    // Six frames ran in face order: the last one was face 5's (-Z), drawn into face 5.
    const RaveloDrawScene& state = capture.GetDrawState();
    EXPECT_EQ(state.hasPreviousView, 1);
    EXPECT_FLOAT_EQ(state.previousView.world.row[2].z, -1.0f);
    EXPECT_FLOAT_EQ(state.previousView.world.row[3].y, 1.0f);
    // The main target is left on the last face drawn, so code using this draw state after a
    // capture finds face 5 there until SetFaceView is called again.
    EXPECT_EQ(state.GetTarget(RaveloDrawScene::kTargetMain).GetColorSurface(),
              capture.GetCubeTarget().GetFace(5).GetColorSurface());
    EXPECT_EQ(state.GetTarget(RaveloDrawScene::kTargetMain).GetDepthSurface(), capture.GetDepthSurface());
    // The main view's own state was not drawn.
    EXPECT_EQ(m_system.GetMainDrawState().hasPreviousView, 0);

    CubeEnvironmentCapture idle(GetSystemHeapAllocator());
    // A capture that was never created reports failure, even with a working system and scene.
    EXPECT_FALSE(idle.Capture(&m_system, &log, &scene, Vector4{0, 0, 0, 1}, 1.0f, 0.1f, 1.0f));
}

}  // namespace CubeEnvironmentCaptureTest
