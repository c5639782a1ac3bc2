#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/FilterTestSupport.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"

namespace RaveloDrawSceneTest {

// A draw state over a headless device; every block it takes must be back when it goes.
class DrawState : public ZKTest::HeadlessDeviceTest {
protected:
    static RaveloDrawSceneSetup MakeSetup(zk_uint32 width, zk_uint32 height, zk_uint32 flags) {
        RaveloDrawSceneSetup setup;
        setup.width = width;
        setup.height = height;
        setup.shadowMapWidth = 256;
        setup.shadowMapHeight = 256;
        setup.featureFlags = flags;
        return setup;
    }
};

TEST_F(DrawState, ReflectionNeedsItsSetUpFlagEvenWhenForced) {
    RaveloDrawScene state(&m_allocator);
    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, 0xFFFFFFFFu & ~RaveloDrawScene::kFeatureReflection)));
    state.reflectionForced = 1;
    RaveloDrawSceneEnvironment environment;
    environment.forceShadowsAndReflections = true;
    state.SetEnvironment(environment);
    state.Update(0.1f);
    EXPECT_FALSE(state.IsReflectionPassScheduled());
    EXPECT_FALSE(state.GetTarget(RaveloDrawScene::kTargetReflection).IsCreated());
    EXPECT_EQ(state.reflectionEnabled, 0);

    // The same set-up with the flag: a half-size reflection target, and a forced pass runs.
    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, 0xFFFFFFFFu)));
    const GXRenderToTexture& reflection = state.GetTarget(RaveloDrawScene::kTargetReflection);
    ASSERT_TRUE(reflection.IsCreated());
    EXPECT_EQ(reflection.GetWidth(), 64u);
    EXPECT_EQ(reflection.GetHeight(), 32u);
    EXPECT_TRUE(state.IsReflectionPassScheduled());
    // ...but never with the water surface quality below 2.
    environment.waterSurfaceQuality = 1;
    state.SetEnvironment(environment);
    EXPECT_FALSE(state.IsReflectionPassScheduled());
}

TEST_F(DrawState, HysteresisThresholdsScaleWithTheSizeInIntegers) {
    struct Case {
        zk_uint32 width, height;
        zk_int32 upper, lower;
    };
    const Case cases[] = {{1280, 720, 500, 400}, {2560, 1440, 2000, 1600}, {1920, 1080, 1125, 900},
                          {1000, 700, 379, 303}, {1, 1, 0, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        RaveloDrawScene state(&m_allocator);
        // Every flag, so a minimised window's empty targets are made (or refused) too.
        ASSERT_TRUE(state.Setup(MakeSetup(c.width, c.height, 0xFFFFFFFFu)));
        EXPECT_EQ(state.halfResolutionUpper, c.upper) << c.width << "x" << c.height;
        EXPECT_EQ(state.halfResolutionLower, c.lower) << c.width << "x" << c.height;
    }
}

// The hysteresis alone, on a state that was never set up (thresholds set by hand).
TEST(DrawStateHalfResolution, EntersAboveUpperAndLeavesAfterThirtyOneLowFrames) {
    for (zk_int32 effects : {1, 2}) {
        const zk_uint32 n = effects < 2 ? 1 : 4;
        RaveloDrawScene state(nullptr);
        RaveloDrawSceneEnvironment environment;
        environment.effectsQuality = effects;
        state.SetEnvironment(environment);
        state.halfResolutionUpper = 500;
        state.halfResolutionLower = 400;

        EXPECT_FALSE(state.IsHalfResolutionNeededFor(500 * n)) << "at the threshold stays low";
        EXPECT_TRUE(state.IsHalfResolutionNeededFor(500 * n + 1));
        EXPECT_EQ(state.halfResolutionCounter, 0);
        EXPECT_EQ(state.halfResolutionLastValue, static_cast<zk_int32>(500 * n + 1));
        // Frames at or above n x lower do not count.
        EXPECT_TRUE(state.IsHalfResolutionNeededFor(400 * n));
        EXPECT_EQ(state.halfResolutionCounter, 0);
        // The state is left on the low frame whose counter before the increment was 31.
        for (zk_int32 frame = 0; frame < 31; ++frame) {
            EXPECT_TRUE(state.IsHalfResolutionNeededFor(400 * n - 1)) << frame;
        }
        EXPECT_EQ(state.halfResolutionCounter, 31);
        EXPECT_TRUE(state.IsHalfResolutionNeededFor(400 * n + 5));
        EXPECT_FALSE(state.IsHalfResolutionNeededFor(0));
    }
}

TEST(DrawStateHalfResolution, ForcedAndDisabledBytes) {
    RaveloDrawScene state(nullptr);
    state.halfResolutionUpper = 500;
    state.halfResolutionForced = 1;
    EXPECT_TRUE(state.IsHalfResolutionNeededFor(0));
    state.halfResolutionEnabled = 0;
    EXPECT_FALSE(state.IsHalfResolutionNeededFor(1000000));
    EXPECT_EQ(state.halfResolutionState, 0);
    EXPECT_EQ(state.halfResolutionCounter, 0);
    // Without a timer result the measured value is 0.
    state.halfResolutionEnabled = 1;
    state.halfResolutionForced = 0;
    EXPECT_FALSE(state.IsHalfResolutionNeeded());
    EXPECT_EQ(state.halfResolutionLastValue, 0);
}

TEST_F(DrawState, ReflectionRedrawWithoutASurfaceOnlyWhenForced) {
    RaveloDrawScene state(&m_allocator);
    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, 0xFFFFFFFFu)));
    // Nothing found last frame: neither the timer nor camera speed nor quality redraws.
    RaveloDrawSceneEnvironment environment;
    environment.qualityLevel = 3;
    state.SetEnvironment(environment);
    state.cameraAngularSpeed = 10.0f;
    state.SetReportedPixelCount(128 * 64);
    state.Update(1.0f);
    EXPECT_EQ(state.reflectionRedraw, 0);
    EXPECT_FALSE(state.IsReflectionPassScheduled());
    state.reflectionForced = 1;
    EXPECT_TRUE(state.IsReflectionPassScheduled());
    state.reflectionForced = 0;
    environment.forceShadowsAndReflections = true;
    state.SetEnvironment(environment);
    state.Update(0.0f);
    EXPECT_TRUE(state.IsReflectionPassScheduled());
}

TEST_F(DrawState, ReflectionRedrawWithASurface) {
    RaveloDrawScene state(&m_allocator);
    ASSERT_TRUE(state.Setup(MakeSetup(100, 100, 0xFFFFFFFFu)));
    state.reflectionFound = 1;

    // The timer: 0.01 step + dt; past the 0.05 interval it redraws and keeps at most one interval.
    state.Update(0.0f);
    EXPECT_EQ(state.reflectionRedraw, 0);
    state.Update(1.0f);
    EXPECT_EQ(state.reflectionRedraw, 1);
    EXPECT_FLOAT_EQ(state.reflectionTimer, 0.05f);

    // Camera speed redraws only when the reflective pixels cover more than 5% of the screen.
    state.reflectionInterval = 100.0f;
    state.reflectionTimer = 0.0f;
    state.cameraLinearSpeed = 3.0f;
    state.SetReportedPixelCount(500);  // exactly 5% of 100 x 100
    state.Update(0.0f);
    EXPECT_EQ(state.reflectionRedraw, 0);
    EXPECT_EQ(state.pixelQueryCount, 500);
    state.SetReportedPixelCount(600);
    state.Update(0.0f);
    EXPECT_EQ(state.reflectionRedraw, 1);
}

TEST(DrawStateStatistics, NewKeyCostsNothingAndRingSumsTheLastNine) {
    RaveloDrawScene state(nullptr);
    EXPECT_EQ(state.GetGroupSortValue(34, 7), 0u);
    RaveloDrawGroupStatistics* statistics = state.GetGroupStatistics(34, 7);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(state.GetGroupStatistics(34, 7), statistics);
    EXPECT_NE(state.GetGroupStatistics(7, 34), statistics);
    for (zk_uint64 ticks = 1; ticks <= 12; ++ticks) statistics->Add(ticks);
    EXPECT_EQ(state.GetGroupSortValue(34, 7), 4u + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12);
    state.Reset();
    EXPECT_EQ(state.GetGroupStatisticsCount(), 0u);
    EXPECT_EQ(state.GetGroupSortValue(34, 7), 0u);
}

TEST(DrawStateView, CameraSpeedsNeedAPreviousView) {
    RaveloDrawScene state(nullptr);
    ViewParam view{};
    view.InitDefault();
    state.BeginView(0.5f, view);
    EXPECT_EQ(state.cameraLinearSpeed, 0.0f);
    EXPECT_EQ(state.cameraAngularSpeed, 0.0f);

    state.hasPreviousView = 1;
    state.previousView = view;
    // One unit along x and a quarter turn about y in half a second.
    view.world.row[0] = Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    view.world.row[2] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    view.world.row[3].x += 1.0f;
    state.BeginView(0.5f, view);
    EXPECT_NEAR(state.cameraLinearSpeed, 2.0f, 1e-5f);
    EXPECT_NEAR(state.cameraAngularSpeed, 3.14159265f, 1e-3f);
}

TEST(DrawStateView, ShadowsThisFrameFollowSwitchQualityAndCascades) {
    RaveloDrawScene state(nullptr);
    ViewParam view{};
    view.InitDefault();
    RaveloDrawSceneEnvironment environment;
    state.SetEnvironment(environment);
    // Cascades on but the cascaded-shadow scene never set up: no shadows.
    state.BeginView(0.016f, view);
    EXPECT_EQ(state.shadowsThisFrame, 0);
    state.cascadeSwitch = 0;
    state.BeginView(0.016f, view);
    EXPECT_EQ(state.shadowsThisFrame, 1);
    EXPECT_EQ(state.shadowsJustTurnedOn, 1);
    EXPECT_FALSE(state.IsCascadeReusable(0));
    state.BeginView(0.016f, view);
    EXPECT_EQ(state.shadowsJustTurnedOn, 0);
    environment.shadowQuality = 0;
    state.SetEnvironment(environment);
    state.BeginView(0.016f, view);
    EXPECT_EQ(state.shadowsThisFrame, 0);
}

// The feature predicates read the switches, the previous view and the governor's features
// (2 motion output, 3 lens motion, 4 motion pass), and the settings copied by Update.
TEST(DrawStateView, FeaturePredicates) {
    RaveloDrawScene state(nullptr);
    RaveloDrawSceneEnvironment environment;
    state.SetEnvironment(environment);
    state.Update(0.0f);
    EXPECT_TRUE(state.IsSsaoUsable());
    environment.ssaoSetting = 0;
    state.SetEnvironment(environment);
    state.Update(0.0f);
    EXPECT_FALSE(state.IsSsaoUsable());
    environment.ssaoSetting = 1;
    environment.governorValues[1] = 0.0f;
    state.SetEnvironment(environment);
    state.Update(0.0f);
    EXPECT_FALSE(state.IsSsaoUsable());

    EXPECT_FALSE(state.IsMotionPassActive()) << "no previous view";
    state.hasPreviousView = 1;
    EXPECT_TRUE(state.IsMotionPassActive());
    EXPECT_TRUE(state.IsMotionOutputActive());
    EXPECT_FALSE(state.IsLensMotionActive()) << "lens simulation and its motion switch are off";
    state.lensSimulationSwitch = 1;
    state.lensMotionSwitch = 1;
    EXPECT_TRUE(state.IsLensMotionActive());
    struct Case {
        zk_uint32 features;
        bool pass, output, lens;
    };
    const Case cases[] = {{~(1u << 4), false, false, false},
                          {~(1u << 2), true, false, true},
                          {~(1u << 3), true, true, false}};
    for (const Case& c : cases) {
        environment.governorFeatures = c.features;
        state.SetEnvironment(environment);
        EXPECT_EQ(state.IsMotionPassActive(), c.pass) << std::hex << c.features;
        EXPECT_EQ(state.IsMotionOutputActive(), c.output) << std::hex << c.features;
        EXPECT_EQ(state.IsLensMotionActive(), c.lens) << std::hex << c.features;
    }
    environment.governorFeatures = ~0u;
    state.SetEnvironment(environment);
    state.noMotionOutput = 1;
    state.noLensMotion = 1;
    EXPECT_FALSE(state.IsMotionOutputActive());
    EXPECT_FALSE(state.IsLensMotionActive());
}

TEST_F(DrawState, FlagsDecideTargetsAndSwitches) {
    using S = RaveloDrawScene;
    RaveloDrawScene state(&m_allocator);
    state.SetDevice(m_device);
    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, S::kFeatureShadows | S::kFeatureHalfSize1)));
    EXPECT_TRUE(state.GetGpuTimer().IsActive());
    EXPECT_TRUE(state.GetTarget(S::kTargetMain).IsCreated());
    EXPECT_NE(state.GetMainColourSurface(), nullptr);
    EXPECT_TRUE(state.GetTarget(S::kTargetLightPrePass).IsCreated());
    EXPECT_EQ(state.GetTarget(S::kTargetLightAccumulationA).GetDepthSurface(),
              state.GetTarget(S::kTargetLightPrePass).GetDepthSurface());
    // 0x010 is in the depth-scale group: half-size target 1 shares its half-size depth.
    EXPECT_EQ(state.depthScaleSwitch, 1);
    EXPECT_EQ(state.GetTarget(S::kTargetHalf1).GetDepthSurface(),
              state.GetDepthScaleFilter().GetHalf().GetDepthSurface());
    EXPECT_FALSE(state.GetTarget(S::kTargetHalf2).IsCreated());
    EXPECT_FALSE(state.GetTarget(S::kTargetAnotherWorld).IsCreated());
    EXPECT_EQ(state.ssaoSwitch, 0);
    EXPECT_EQ(state.antiAliasingSwitch, 0);
    EXPECT_EQ(state.shadowsSwitch, 1);
    // Without screen-space shadow and cascades those flags are dropped from the saved record.
    EXPECT_EQ(state.GetSetup().featureFlags, S::kFeatureShadows | S::kFeatureHalfSize1);
    EXPECT_FALSE(state.GetCascadedShadowScene().IsInitialized());

    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, S::kFeatureShadows | S::kFeatureScreenSpaceShadow |
                                                   S::kFeatureCascades | S::kFeatureAnotherWorld)));
    EXPECT_TRUE(state.GetCascadedShadowScene().IsInitialized());
    EXPECT_EQ(state.GetCascadedShadowScene().GetWidth(), 256u);
    EXPECT_TRUE(state.GetScreenSpaceShadow().IsCreated());
    EXPECT_EQ(state.anotherWorldTargetPresent, 1);
    EXPECT_TRUE(state.GetTarget(S::kTargetAnotherWorld).IsCreated());
    state.Release();
    EXPECT_FALSE(state.IsSetUp());
    EXPECT_FALSE(state.GetGpuTimer().IsActive());
    EXPECT_FALSE(state.GetTarget(S::kTargetMain).IsCreated());
}

TEST_F(DrawState, ReconfigureKeepsSwitchesTheNewFlagsAllow) {
    using S = RaveloDrawScene;
    RaveloDrawScene state(&m_allocator);
    ASSERT_TRUE(state.Setup(MakeSetup(128, 64, 0xFFFFFFFFu)));
    state.ssaoSwitch = 0;        // switched off by the user, kept across the change
    state.antiAliasingSwitch = 0;
    state.lightsSwitch = 0;
    state.frameCounter = 77;
    ASSERT_TRUE(state.Reconfigure(MakeSetup(256, 128, 0xFFFFFFFFu & ~S::kFeatureSsao)));
    EXPECT_EQ(state.ssaoSwitch, 0);
    EXPECT_EQ(state.antiAliasingSwitch, 0);
    EXPECT_EQ(state.lightsSwitch, 0);
    EXPECT_EQ(state.frameCounter, 77);
    EXPECT_EQ(state.GetTarget(S::kTargetMain).GetWidth(), 256u);

    // A switch whose flag is gone stays as Setup left it.
    state.shadowsSwitch = 1;
    ASSERT_TRUE(state.Reconfigure(MakeSetup(256, 128, 0)));
    EXPECT_EQ(state.shadowsSwitch, 0);
}

}  // namespace RaveloDrawSceneTest
