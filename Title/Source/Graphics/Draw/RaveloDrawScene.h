// What one rendered view keeps from frame to frame: its render targets and filters, its shadow
// switches, the planar-reflection bookkeeping, the previous frame's view, the GPU timer with the
// half-resolution decision, and the per-group execution statistics that order the parallel
// replay. Only the main thread changes it; the pass tasks read it while they record.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Filter/GXAntiAliasingFilter.h"
#include "Framework/Source/Draw/Filter/GXCascadedShadowScene.h"
#include "Framework/Source/Draw/Filter/GXDepthScaleFilter.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/Filter/GXSSAOFilter.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/Graphics/Filter/AppFogFilter.h"
#include "Title/Source/Graphics/Filter/AppLightFilter.h"
#include "Title/Source/Graphics/Draw/AppScreenSpaceShadow.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"
#include "Title/Source/Graphics/Draw/DrawTimeQuery.h"
#include "Title/Source/Graphics/Draw/GXDrawPixelQueryItem.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKSurface;
}  // namespace ZKGR
class GXFilterServices;
class GXToneMapFilter;
class GXLensFlareFilter;
class GXLensSimulationFilter;
class MetaInfoRegistry;
class AppVolumeFogFilter;
class AppVignettingFilter;
class AppBlackOutFilter;

// The argument of Setup, kept in the draw state.
struct RaveloDrawSceneSetup {
    zk_uint32 width = 0;
    zk_uint32 height = 0;
    zk_uint32 shadowMapWidth = 2048;
    zk_uint32 shadowMapHeight = 2048;
    zk_int32 colourSurfaceOption = 0;
    const void* depthSurfaceOption = nullptr;
    zk_int32 deviceSurfaceValue = 0;
    zk_uint32 featureFlags = 0xFFFFFFFFu;
    // Four general options, cascade option 1, two options, cascade option 2, depth-scale options 1
    // and 2, the screen-space-shadow option.
    zk_uint8 options[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// What the draw state reads from the rest of the application each frame: the graphics
// configuration, the draw system's quality level and settings, and the quality governor's
// feature switches and values. The draw system fills it before Update and BeginView.
struct RaveloDrawSceneEnvironment {
    zk_int32 shadowQuality = 2;        // "ShadowQuality"
    zk_int32 effectsQuality = 2;       // "EffectsQuality"
    zk_int32 waterSurfaceQuality = 2;  // "WaterSurfaceQuality"
    zk_int32 qualityLevel = 0;         // the draw system's quality level
    bool forceShadowsAndReflections = false;
    // Quality governor: feature switches (bit n = feature n on) and the five values handed to the
    // anti-aliasing filter, SSAO, lens simulation and the tone map (two).
    zk_uint32 governorFeatures = 0xFFFFFFFFu;
    zk_float32 governorValues[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // The draw system's anti-aliasing, SSAO and lens-simulation settings (non-zero: on).
    zk_int32 antiAliasingSetting = 1;
    zk_int32 ssaoSetting = 1;
    zk_int32 lensSimulationSetting = 1;
    zk_int32 motionOutputSetting = 1;
    zk_int32 lensMotionSetting = 1;
};

// The execution statistics of one (stage, pass) group: ten running sums of task ticks.
using RaveloDrawGroupStatistics = MtTaskTimingRing;

class RaveloDrawScene {
public:
    static constexpr zk_uint32 kFeatureShadows = 0x001;
    static constexpr zk_uint32 kFeatureSsao = 0x002;
    static constexpr zk_uint32 kFeatureScreenSpaceShadow = 0x004;
    static constexpr zk_uint32 kFeatureAntiAliasing = 0x008;
    static constexpr zk_uint32 kFeatureHalfSize1 = 0x010;
    static constexpr zk_uint32 kFeatureHalfSize2 = 0x020;
    static constexpr zk_uint32 kFeatureLensSimulation = 0x040;
    static constexpr zk_uint32 kFeatureMeasuredSection = 0x080;
    static constexpr zk_uint32 kFeatureCascades = 0x100;
    static constexpr zk_uint32 kFeatureReflection = 0x200;
    static constexpr zk_uint32 kFeatureAnotherWorld = 0x400;
    static constexpr zk_uint32 kFeatureDepthScaleGroup = 0x4F2;
    static constexpr zk_int32 kHalfResolutionFrameLimit = 30;
    static constexpr zk_uint32 kReflectionReferenceArea = 921600;

    // The render targets, in their fixed order.
    enum Target : zk_int32 {
        kTargetMain,
        kTargetFullColour15,
        kTargetHalf1,
        kTargetLightPrePass,
        kTargetLightAccumulationA,
        kTargetLightAccumulationB,
        kTargetMeasuredSection,
        kTargetReflection,
        kTargetAnotherWorld,
        kTargetHalf2,
        kTargetHalf3,
        kTargetCount
    };

    // services: the post-effects' seam (null: the filters set up but cannot draw).
    explicit RaveloDrawScene(ZKKR::ZKAllocator* allocator, GXFilterServices* services = nullptr);
    virtual ~RaveloDrawScene();
    RaveloDrawScene(const RaveloDrawScene&) = delete;
    RaveloDrawScene& operator=(const RaveloDrawScene&) = delete;

    void SetEnvironment(const RaveloDrawSceneEnvironment& environment) { m_environment = environment; }
    const RaveloDrawSceneEnvironment& GetEnvironment() const { return m_environment; }
    // The device the GPU timer runs on (null: no timer, no measured result).
    void SetDevice(ZKGR::ZKDrawDevice* device) { m_device = device; }

    // Creates the targets and sets the filters up for the record's size and flags; true.
    bool Setup(const RaveloDrawSceneSetup& setup);
    // Setup on a size or settings change, keeping the switches the new flags still allow.
    bool Reconfigure(const RaveloDrawSceneSetup& setup);
    void Release();
    void Reset();
    void Update(zk_float32 dt);
    void BeginView(zk_float32 lastFrameTime, const ViewParam& view);
    // Whether the scene passes draw at half resolution (the GPU timer's hysteresis).
    bool IsHalfResolutionNeeded();
    // The hysteresis step for a measured value in microseconds.
    bool IsHalfResolutionNeededFor(zk_uint32 value);
    // The statistics record of (stage << 16 | pass), zeroed on first use; null only when it cannot
    // be allocated.
    RaveloDrawGroupStatistics* GetGroupStatistics(zk_uint32 stage, zk_uint32 pass);
    // The cost that orders a group in the parallel replay: the sum of its last nine measurements.
    zk_uint64 GetGroupSortValue(zk_uint32 stage, zk_uint32 pass);
    zk_uint32 GetGroupStatisticsCount() const { return static_cast<zk_uint32>(m_statistics.size()); }
    bool IsCascadeReusable(zk_int32 cascade) const;
    bool IsSsaoUsable() const;
    bool IsMotionPassActive() const;
    bool IsMotionOutputActive() const;
    bool IsLensMotionActive() const;
    // Whether the REFLECT pass runs this frame: reflection set up, redraw or forced, and the water
    // quality high enough.
    bool IsReflectionPassScheduled() const;
    // The frame's feedback: the pixel count the reflection query reported last.
    void SetReportedPixelCount(zk_int32 count) { reportedPixelCount = count; }

    bool IsSetUp() const { return setUp != 0; }
    const RaveloDrawSceneSetup& GetSetup() const { return m_setup; }
    GXRenderToTexture& GetTarget(Target target) { return m_targets[target]; }
    const GXRenderToTexture& GetTarget(Target target) const { return m_targets[target]; }
    // The main colour and depth surfaces passes render into (null until set up).
    ZKGR::ZKSurface* GetMainColourSurface() const;
    ZKGR::ZKSurface* GetMainDepthSurface() const;
    ZKGR::ZKSurface* GetLightPrePassSurface() const;

    GXSSAOFilter& GetSsaoFilter() { return m_ssao; }
    GXCascadedShadowScene& GetCascadedShadowScene() { return m_cascades; }
    AppScreenSpaceShadow& GetScreenSpaceShadow() { return m_screenSpaceShadow; }
    GXAntiAliasingFilter& GetAntiAliasingFilter() { return m_antiAliasing; }
    GXDepthScaleFilter& GetDepthScaleFilter() { return m_depthScale; }
    GXToneMapFilter* GetToneMapFilter() const { return m_toneMap; }
    GXLensSimulationFilter* GetLensSimulationFilter() const { return m_lensSimulation; }
    GXLensFlareFilter* GetLensFlareFilter() const { return m_lensFlare; }
    AppFogFilter* GetFogFilter() const { return m_fog; }
    AppVolumeFogFilter* GetVolumeFogFilter() const { return m_volumeFog; }
    AppLightFilter* GetLightFilter() const { return m_lightFilter; }
    AppVignettingFilter* GetVignettingFilter() const { return m_vignetting; }
    AppBlackOutFilter* GetBlackOutFilter() const { return m_blackOut; }
    MetaInfoRegistry* GetSharedResources() const { return m_sharedResources; }
    // What the post-effects draw through; null when the draw state was made without it.
    GXFilterServices* GetFilterServices() const { return m_services; }
    DrawTimeQuery& GetGpuTimer() { return m_gpuTimer; }
    // Counts the pixels the main stage draws between its begin and end at pass 33.
    GXDrawPixelQueryItem& GetPixelQuery() { return m_pixelQuery; }

    // State the draw system reads and writes each frame.
    zk_uint8 setUp = 0;
    zk_uint8 sharedResourcesBound = 0;
    zk_uint32 clearColour = 0xFF003020u;
    zk_uint32 anotherWorldClearColour = 0xFF000000u;
    zk_int32 renderMode = 1;  // 0 forward, 1 light pre-pass
    zk_int32 shadowMode = 1;
    zk_uint8 ssaoSwitch = 1;
    zk_uint8 halfSize1Switch = 1;
    zk_uint8 antiAliasingSwitch = 1;
    zk_uint8 shadowsSwitch = 1;
    zk_uint8 cascadeSwitch = 1;
    zk_uint8 lightsSwitch = 1;
    zk_uint8 dynamicShadowsSwitch = 1;
    zk_uint8 depthScaleSwitch = 0;
    zk_uint8 lensSimulationSwitch = 0;
    zk_uint8 measuredSectionSwitch = 0;
    zk_uint8 depthOfFieldSwitch = 0;
    zk_float32 reflectionInterval = 0.05f;
    zk_float32 reflectionTimerStep = 0.01f;
    zk_uint8 reflectionForced = 0;
    zk_uint8 anotherWorld = 0;
    zk_uint8 halfSize3Ready = 0;
    zk_uint8 hasPreviousView = 0;
    ViewParam previousView{};
    zk_uint8 lensMotionSwitch = 0;
    zk_uint8 lensFlag1 = 1;
    zk_uint8 reflectionEnabled = 0;
    zk_uint8 reflectionFound = 0;
    zk_uint8 sceneCopyRequest = 0;
    Vector4 reflectionPlane{0.0f, 1.0f, 0.0f, 0.0f};
    zk_int32 reflectionMask = 0;
    zk_float32 reflectionTimer = 0.0f;
    zk_float32 angularSpeedThreshold = 0.0872665f;
    zk_float32 linearSpeedThreshold = 2.0f;
    zk_uint8 reflectionRedraw = 0;
    zk_uint8 anotherWorldTargetPresent = 0;
    zk_float32 keptValue = 0.3f;
    zk_int32 frameCounter = 0;
    zk_uint8 shadowsThisFrame = 0;
    zk_uint8 shadowsJustTurnedOn = 0;
    zk_float32 cameraLinearSpeed = 0.0f;
    zk_float32 cameraAngularSpeed = 0.0f;
    zk_int32 pixelQueryCount = 0;  // latched from the reported count by the reflection refresh
    zk_int32 minimumScreenShare = 5;
    zk_uint8 noMotionOutput = 0;
    zk_uint8 noLensMotion = 0;
    // Half-resolution hysteresis.
    zk_uint8 halfResolutionEnabled = 1;
    zk_uint8 halfResolutionForced = 0;
    zk_int32 halfResolutionUpper = 0x7FFFFFFF;
    zk_int32 halfResolutionLower = 0;
    zk_int32 halfResolutionFrameLimit = kHalfResolutionFrameLimit;
    zk_int32 halfResolutionLastValue = 0;
    zk_uint8 halfResolutionState = 0;
    zk_int32 halfResolutionCounter = 0;
    zk_int32 reportedPixelCount = 0;
    zk_uint8 pixelQuerySwitch = 1;

protected:
    template <class T, class... Args>
    T* NewOnAllocator(Args&&... args);
    template <class T>
    void DeleteOnAllocator(T*& object);
    void ApplyDepthScaleTarget(GXRenderToTexture& target, zk_uint32 width, zk_uint32 height, zk_int32 colour);
    bool GovernorFeature(zk_int32 index) const { return (m_environment.governorFeatures >> index & 1u) != 0; }
    void RefreshReflection(zk_float32 dt);

    ZKKR::ZKAllocator* m_allocator;
    RaveloDrawSceneSetup m_setup;
    RaveloDrawSceneEnvironment m_environment;
    GXFilterServices* m_services;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    GXRenderToTexture m_targets[kTargetCount];
    GXSSAOFilter m_ssao;
    GXCascadedShadowScene m_cascades;
    AppScreenSpaceShadow m_screenSpaceShadow;
    GXAntiAliasingFilter m_antiAliasing;
    GXToneMapFilter* m_toneMap = nullptr;
    GXDepthScaleFilter m_depthScale;
    GXLensSimulationFilter* m_lensSimulation = nullptr;
    GXLensFlareFilter* m_lensFlare = nullptr;
    AppFogFilter* m_fog = nullptr;
    AppVolumeFogFilter* m_volumeFog = nullptr;
    AppLightFilter* m_lightFilter = nullptr;
    AppVignettingFilter* m_vignetting = nullptr;
    AppBlackOutFilter* m_blackOut = nullptr;
    MetaInfoRegistry* m_sharedResources = nullptr;
    DrawTimeQuery m_gpuTimer;
    GXDrawPixelQueryItem m_pixelQuery;
    std::map<zk_uint32, RaveloDrawGroupStatistics> m_statistics;
};
