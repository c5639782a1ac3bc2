// The game's tunable fog: the distance and height fog the scene shaders apply (written into the
// draw system's fog record 0 every frame, with timed transitions when its mode flags change) and
// a screen fog: a layered, scrolling fog texture that moves with the game manager's current
// camera, drawn over the frame in up to three passes.
//
// Contract: RegisterTunables, CreateResources, ReleaseResources, Update and Record run on the main
// thread or the frame's filter pass task. Record copies everything the replayed draw reads into the
// frame's data, so the draw command thread replaying frame n never reads values the update of frame
// n + 1 is changing. Update is O(1); one draw item per recorded frame, three screen quads.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class MetaInfoRegistry;
class SceneFogRecordTable;
class Texture2D;
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKVertexDeclaration;
}  // namespace ZKGR

// The screen-fog vertex: position, texture coordinates 0 and 1 (32 bytes).
struct AppFogVertex {
    zk_float32 x, y, z, w;
    zk_float32 u0, v0;
    zk_float32 u1, v1;
};
static_assert(sizeof(AppFogVertex) == 32, "the screen fog's stride is 32 bytes");

// What the replayed draw reads: the recorded parameters and a copy of the filter's screen-fog values
// of the frame that recorded it.
struct AppFogDrawBlock {
    static constexpr zk_int32 kLayers = 5;
    ZKGR::ZKSurface* target;
    ZKGR::ZKTexture2D* depthTexture;
    ZKGR::ZKTexture2D* filterTexture1;
    ZKGR::ZKTexture2D* filterTexture2;
    zk_float32 aspect;
    ZKGR::ZKTexture2D* firstTarget;
    ZKGR::ZKTexture2D* secondTarget;
    ZKMT::ZK_COLOR_32 colour;
    zk_float32 distance;
    zk_float32 heightBase;
    zk_float32 heightStrength;
    zk_float32 alpha;
    zk_float32 contrast;
    zk_float32 horizontalScroll;
    zk_float32 verticalScroll;
    zk_float32 upScroll;
    zk_float32 sideScroll;
    zk_float32 crossFadePeriod, crossFadeTime;
    zk_float32 wavePeriod1, waveTime1;
    zk_float32 wavePeriod2, waveTime2;
    zk_float32 waveAspect;
    zk_float32 waveStrength;
    zk_float32 zoomMinimum, zoomMaximum;
    zk_float32 layerDepths[kLayers];
    zk_float32 layerOffsets[kLayers];
    zk_uint8 compositePass;
};

class alignas(16) AppFogFilter : public GXFilterBase {
public:
    static constexpr zk_int32 kLayers = AppFogDrawBlock::kLayers;
    static constexpr zk_float32 kTransitionSeconds = 2.0f;
    static constexpr zk_int32 kTargetFormat = 6;
    // Render states 65 (screen-quad marker) and 66 (fog pass marker): engine states with no device
    // effect here.
    static constexpr zk_int32 kScreenQuadState = 65;
    static constexpr zk_int32 kFogPassState = 66;
    static constexpr const zk_wchar* kWorldVertexProgram = u"Fog_World_Vs.vpo";
    static constexpr const zk_wchar* kWorldPixelProgram = u"Fog_World_Ps.fpo";
    static constexpr const zk_wchar* kLayerVertexProgram = u"Fog_Vs.vpo";
    static constexpr const zk_wchar* kLayerPixelProgram = u"Fog_Ps.fpo";
    static constexpr const zk_wchar* kLastVertexProgram = u"Fog_Last_Vs.vpo";
    static constexpr const zk_wchar* kLastPixelProgram = u"Fog_Last_Ps.fpo";

    // services: programs, filter textures and the render-target pool (null: nothing is drawn).
    explicit AppFogFilter(GXFilterServices* services = nullptr);
    ~AppFogFilter() override;
    AppFogFilter(const AppFogFilter&) = delete;
    AppFogFilter& operator=(const AppFogFilter&) = delete;

    // The draw system's fog records (null: Update writes no record and moves no transition).
    void SetFogRecords(SceneFogRecordTable* records) { m_records = records; }
    SceneFogRecordTable* GetFogRecords() const { return m_records; }
    // The camera the screen fog moves with: the game's current camera (GetCurrentCamera: the game
    // manager's, rows side, up, forward, position); null without a game manager or a current camera.
    static const Matrix44* GetFollowedCamera();

    // The three vertex declarations and the two screen-fog targets of that size; true.
    bool CreateResources(zk_uint32 width, zk_uint32 height);
    void ReleaseResources();
    // Group "フォグ".
    void RegisterTunables(MetaInfoRegistry& registry);
    void Update(zk_float32 frameTime);
    // One draw item under (key, subKey) with this frame's values, only when the screen fog shows;
    // false when nothing was recorded.
    bool Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, zk_float32 aspect,
                ZKGR::ZKTexture2D* depthTexture, ZKGR::ZKSurface* target);
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // Whether the screen fog shows: its flag set, its alpha above 0 and its colour's alpha byte not 0.
    bool IsScreenFogVisible() const;

    zk_float32 GetModeTransitionTime() const { return m_modeTransition; }
    zk_float32 GetCurveTransitionTime() const { return m_curveTransition; }
    zk_float32 GetLayerDepth(zk_int32 i) const { return m_layerDepths[i]; }
    zk_float32 GetLayerOffset(zk_int32 i) const { return m_layerOffsets[i]; }
    zk_float32 GetLayerDepthOffset() const { return m_layerDepthOffset; }
    zk_float32 GetHorizontalScroll() const { return m_horizontalScroll; }
    zk_float32 GetVerticalScroll() const { return m_verticalScroll; }
    zk_float32 GetUpScroll() const { return m_upScroll; }
    zk_float32 GetSideScroll() const { return m_sideScroll; }
    Texture2D* GetFirstTarget() const { return m_firstTarget; }
    Texture2D* GetSecondTarget() const { return m_secondTarget; }
    ZKGR::ZKVertexDeclaration* GetDeclaration(zk_int32 i) const { return m_declarations[i].Get(); }

    // Tunables.
    ZKMT::ZK_COLOR_32 colour{0xFF000000u};
    zk_float32 distance = 1.0f;
    zk_float32 heightBase = 0.0f;
    zk_float32 heightStrength = 1.0f;
    zk_float32 alpha = 0.0f;
    zk_float32 contrast = 0.0f;
    zk_float32 curve = 0.0f;
    ZKMT::ZK_COLOR_32 screenColour{0xFFFFFFFFu};
    zk_float32 screenDistance = 1.0f;
    zk_float32 screenHeightBase = 0.0f;
    zk_float32 screenHeightStrength = 1.0f;
    zk_float32 screenAlpha = 0.0f;
    zk_float32 screenContrast = 0.0f;
    bool attenuateUpward = true;
    bool heightFirst = false;
    bool curveLast = false;
    bool compositePass = true;
    bool drawScreenFog = false;
    zk_int32 textureId1 = 2;
    zk_int32 textureId2 = 3;
    zk_float32 crossFadePeriod = 3.0f;
    zk_float32 wavePeriod1 = 6.0f;
    zk_float32 wavePeriod2 = 7.0f;
    zk_float32 forwardFrontBack = 0.1f;
    zk_float32 forwardUpDown = 0.1f;
    zk_float32 forwardLeftRight = 0.05f;
    zk_float32 zoomMinimum = 0.1f;
    zk_float32 zoomMaximum = 1.0f;
    zk_float32 rotationFactor = 0.5f;
    zk_float32 horizontalScrollFactor = 0.4f;
    zk_float32 verticalScrollFactor = 1.0f;
    zk_float32 waveAspect = 1.0f;
    zk_float32 waveStrength = 1.0f;

private:
    void UpdateRecord(zk_float32 frameTime);
    void UpdateScreenFog(zk_float32 frameTime);

    GXFilterServices* m_services;
    SceneFogRecordTable* m_records = nullptr;
    bool m_previousAttenuateUpward = false;
    bool m_previousHeightFirst = false;
    bool m_previousCurveLast = false;
    zk_float32 m_modeTransition = 0.0f;
    zk_float32 m_curveTransition = 0.0f;
    zk_float32 m_snapshotAlpha = 0.0f;
    zk_float32 m_snapshotCurve = 0.0f;
    zk_float32 m_snapshotDistance = 0.0f;
    zk_float32 m_crossFadeTime = 0.0f;
    zk_float32 m_waveTime1 = 0.0f;
    zk_float32 m_waveTime2 = 0.0f;
    Vector4 m_lastCameraPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lastHeadingAxis{0.0f, 0.0f, 1.0f, 0.0f};
    zk_float32 m_lastHeading = 0.0f;
    zk_float32 m_layerDepthOffset = 0.0f;
    zk_float32 m_upScroll = 0.0f;
    zk_float32 m_sideScroll = 0.0f;
    zk_float32 m_horizontalScroll = 0.0f;
    zk_float32 m_verticalScroll = 0.0f;
    zk_float32 m_layerDepths[kLayers] = {};
    zk_float32 m_layerOffsets[kLayers] = {};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declarations[3];
    Texture2D* m_firstTarget = nullptr;
    Texture2D* m_secondTarget = nullptr;
};
