// Renders the scene into the six faces of a cube map from one position, through the whole frame
// of the framework draw system with a draw state of its own, and turns the result into a
// pre-filtered RGBM environment cube. The main view's targets, filters and frame-to-frame state
// are never touched. A capture costs six full frames of an edge-by-edge view plus one cube blur.
//
// Main thread only: each face's frame is recorded and replayed before the next one starts.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace ZKKR {
class ZKAllocator;
}
class GXFilterServices;
class IDrawContext;
struct ViewParam;

// The argument of Create.
struct CubeEnvironmentCaptureSetup {
    zk_uint32 edge = 64;
};

class CubeEnvironmentCapture {
public:
    static constexpr zk_uint32 kShadowMapSize = 256;
    // Shadows, screen-space shadow, half-size target 2, measured-section target, shadow cascades
    // and the reflection target.
    static constexpr zk_uint32 kFeatureFlags = 0x3A5;
    // The tone map's "none" operator.
    static constexpr zk_uint32 kToneMapOperatorNone = 5;

    // services: what the capture's post-effects draw through (null: they set up but cannot draw).
    // Nothing is made on the device yet.
    explicit CubeEnvironmentCapture(ZKKR::ZKAllocator* allocator, GXFilterServices* services = nullptr);
    ~CubeEnvironmentCapture();
    CubeEnvironmentCapture(const CubeEnvironmentCapture&) = delete;
    CubeEnvironmentCapture& operator=(const CubeEnvironmentCapture&) = delete;

    // Makes the shared depth surface, the cube target, both cubes and the draw state for the
    // edge; false (with whatever was made released again) when the edge is 0 or the device gives
    // one of them not.
    bool Create(const CubeEnvironmentCaptureSetup& setup);
    // Fills the view (already given its defaults) with the edge-sized 90-degree view of the face
    // from the position, and points the draw state's main target at that face of the cube target.
    void SetFaceView(zk_int32 face, const Vector4& position, zk_float32 farDistance, zk_float32 nearDistance,
                     ViewParam* view);
    // The draw state's device resources, the cube target and both cubes; Create may follow.
    void Release();
    // Release, then the cubes and the shared depth surface are let go.
    void Destroy();

    // One capture: the main view's clear colour, six faces drawn through drawSystem's DrawView
    // with the cube-capture scene mask, then the blur with the given level-0 intensity into rgbm
    // (null: the capture's own RGBM cube). False when the capture is not created.
    bool Capture(RaveloDrawSystem* drawSystem, IDrawContext* context, const RaveloDrawSystem::IDrawScene* scene,
                 const Vector4& position, zk_float32 farDistance, zk_float32 nearDistance, zk_float32 intensity,
                 ZKGR::ZKTextureCube* rgbm = nullptr);

    // Mip levels of both cubes: log2(edge / 8) + 1, at least 1, so the smallest level is 8 by 8.
    static zk_uint32 LevelCount(zk_uint32 edge);

    zk_uint32 GetEdge() const { return m_edge; }
    bool IsCreated() const { return m_created; }
    RaveloDrawScene& GetDrawState() { return m_drawState; }
    GXRenderToCubeTexture& GetCubeTarget() { return m_cubeTarget; }
    ZKGR::ZKTextureCube* GetRgbmCube() const { return m_rgbm.Get(); }
    ZKGR::ZKTextureCube* GetFilteredCube() const { return m_filtered.Get(); }
    ZKGR::ZKSurface* GetDepthSurface() const { return m_depth.Get(); }

    // Read and written by the callers (the level-0 intensity before each blur).
    GXCubeMapBlurSettings blurSettings;

private:
    ZKKR::ZKAllocator* GfxAllocator() const;
    bool MakeCube(ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube>& cube, zk_int32 format, zk_uint32 levels);
    // The draw state's settings a capture needs: reflection every face, no pixel query, a tone map
    // that never adapts, blooms or grades.
    void AdjustDrawState();

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_edge = 0;
    bool m_created = false;
    RaveloDrawScene m_drawState;
    GXRenderToCubeTexture m_cubeTarget;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> m_rgbm;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSurface> m_depth;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> m_filtered;
};
