// What one rendered view keeps from frame to frame: its render targets and filters, its shadow
// switches, the planar-reflection bookkeeping, the previous frame's view, the GPU timer with the
// half-resolution decision, and the per-group execution statistics that order the parallel
// replay. Only the main thread changes it; the pass tasks read it while they record.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/System/MtTaskList.h"
#include "Title/Source/App/Camera/ViewParam.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
}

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
    zk_uint8 options[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// The execution statistics of one (stage, pass) group: ten running sums of task ticks.
using RaveloDrawGroupStatistics = MtTaskTimingRing;

class RaveloDrawScene {
public:
    static constexpr zk_uint32 kFeatureReflection = 0x200;

    explicit RaveloDrawScene(ZKKR::ZKAllocator* allocator);
    virtual ~RaveloDrawScene();
    RaveloDrawScene(const RaveloDrawScene&) = delete;
    RaveloDrawScene& operator=(const RaveloDrawScene&) = delete;

    bool Setup(const RaveloDrawSceneSetup& setup);
    bool Reconfigure(const RaveloDrawSceneSetup& setup);
    void Release();
    void Reset();
    void Update(zk_float32 dt);
    void BeginView(zk_float32 lastFrameTime, const ViewParam& view);
    bool IsHalfResolutionNeeded();
    // The statistics record of (stage << 16 | pass), zeroed on first use; null only when it cannot
    // be allocated.
    RaveloDrawGroupStatistics* GetGroupStatistics(zk_uint32 stage, zk_uint32 pass);
    // The cost that orders a group in the parallel replay: the sum of its last nine measurements.
    zk_uint64 GetGroupSortValue(zk_uint32 stage, zk_uint32 pass);
    bool IsCascadeReusable(zk_int32 cascade) const;

    bool IsSetUp() const { return setUp != 0; }
    const RaveloDrawSceneSetup& GetSetup() const { return m_setup; }
    // The main colour and depth surfaces passes render into (null until set up).
    ZKGR::ZKSurface* GetMainColourSurface() const;
    ZKGR::ZKSurface* GetMainDepthSurface() const;
    ZKGR::ZKSurface* GetLightPrePassSurface() const;

    // State the draw system reads and writes each frame.
    zk_uint8 setUp = 0;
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
    zk_uint8 reflectionRedraw = 0;
    zk_uint8 anotherWorldTargetPresent = 0;
    zk_int32 frameCounter = 0;
    zk_uint8 shadowsThisFrame = 0;
    zk_uint8 pixelQuerySwitch = 1;

protected:
    ZKKR::ZKAllocator* m_allocator;
    RaveloDrawSceneSetup m_setup;
};
