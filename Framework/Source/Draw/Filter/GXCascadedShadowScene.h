// The sun's shadow in four cascades, each fitted to a slice of the camera frustum and drawn into
// one quadrant of a single shadow map (0 top left, 1 top right, 2 bottom left, 3 bottom right).
//
// Concurrency: the four cascades may be recorded on different workers at once. RecordCascade of
// cascade i writes only cascade i's light view volume, state record and atlas matrix; cascade 0
// alone also publishes the scene-wide constants. Replay reads only the frame's cascade record and
// the map. Parameters change on the main thread between frames. Fits and records are O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/Filter/GXShadowMap.h"
#include "Framework/Source/Draw/GX/GXCommandRunner.h"
#include "Framework/Source/Draw/GX/GXLightViewVolume.h"
#include "Framework/Source/Draw/GX/GXViewRecord.h"

class GXDrawCommandList;
class GXViewVolume;
class MetaInfoRegistry;
namespace ZKKR {
class ZKAllocator;
}

// Near, far fade and split distances, in metres, plus one further word kept with them.
struct GXCascadeDistances {
    zk_float32 nearDistance = 0.1f;
    zk_float32 farFadeStart = 1000.0f;
    zk_float32 farFadeDistance = 10.0f;
    zk_float32 split01 = 10.0f;
    zk_float32 split12 = 30.0f;
    zk_float32 split23 = 100.0f;
    zk_uint32 extra = 0;
};

// What one cascade computed last: its map, a copy of its parameters, its light matrices, the
// direction it was begun with and the lookup constants the lighting reads.
struct GXCascadeState {
    GXShadowMap* map = nullptr;
    GXCascadeParams params;
    Matrix44 lightView;
    Matrix44 lightProjection;
    Vector4 lightDirection{0, 0, 0, 0};
    zk_float32 fadeScale = 1.0f;
    Vector4 fadeVector{0, 0, 0, 0};
    Vector4 colourVector{0, 0, 0, 0};
    Matrix44 lookupMatrix;
};

// The cascade's record in the pass's frame memory: everything the replay of its begin and end
// reads, so nothing recorded points back into the scene's changing state.
struct GXCascadeRecord {
    Vector4 toLight;
    zk_float32 volumeLength;
    zk_uint32 flip;
    zk_uint32 index;
    zk_uint32 mapWidth;   // the requested size, which the quadrants divide
    zk_uint32 mapHeight;
    Matrix44 lightView;
    Matrix44 lightProjection;
};

// The constants the lighting shaders look the shadows up with (all zero until cascade 0 records).
struct GXCascadedShadowConstants {
    Vector4 farFade{0, 0, 0, 0};   // (far fade end, 1 / far fade distance, 0, 0)
    Vector4 halfTexel{0, 0, 0, 0}; // (0.5 / width, 0.5 / height, 0, 0)
    Vector4 splits{0, 0, 0, 0};    // (split 0-1, split 1-2, split 2-3, far fade end)
    Vector4 colour{0, 0, 0, 0};    // cascade 0's colour vector and smoothing
    Matrix44 textureMatrices[4]{};
    ZKGR::ZKTexture2D* depthTexture = nullptr;
};

class GXCascadedShadowScene : public GXDrawItem {
public:
    static constexpr zk_int32 kCascadeCount = 4;
    static constexpr zk_int32 kRenderStateScissorTest = 54;
    static constexpr zk_int32 kRenderStateSlopeDepthBias = 55;
    static constexpr zk_int32 kRenderStateColourWrite = 57;

    explicit GXCascadedShadowScene(ZKKR::ZKAllocator* allocator = nullptr);
    ~GXCascadedShadowScene() override;
    GXCascadedShadowScene(const GXCascadedShadowScene&) = delete;
    GXCascadedShadowScene& operator=(const GXCascadedShadowScene&) = delete;

    // (Re)creates the map at the size (colour format 6, half size on) and points every cascade at
    // it; answers the map's creation result. flag1 and flag2 are kept with the size.
    bool Initialize(zk_uint32 width, zk_uint32 height, zk_uint8 flag1, zk_uint8 flag2);
    // Drops the map; the cascades hold none and the scene is not drawn until Initialize.
    void Release();
    bool IsInitialized() const { return m_initialized != 0; }

    // Stores the distances, then forces each split at least 0.1 above the previous bound and the
    // far fade start at least 0.1 above the last split.
    void SetDistances(const GXCascadeDistances& distances);
    const GXCascadeDistances& GetDistances() const { return m_distances; }
    // The camera's view with near and far set to the cascade's slice; an index outside 0-3 gives
    // the slice (0.01, 100). The far distance never exceeds the camera's.
    void GetCascadeViewParam(GXViewRecord* out, const GXViewRecord& camera, zk_int32 cascade) const;
    // Whether the cascade keeps last frame's content on a frame of this counter.
    bool IsCascadeSkipped(zk_int32 frameCounter, zk_int32 cascade) const;
    void SetCascadeSkipped(zk_int32 row, zk_int32 cascade, bool skipped);

    // Records cascade i's set-up over the pass: its light view volume becomes the pass's test
    // volume, its light matrices the pass's camera, and begin (pass 0, sub-key 1) and end (pass
    // 63, sub-key 0) commands enclose the casters. False when the scene has no map, the index is
    // outside 0-3 or the pass's memory ran out.
    bool RecordCascade(GXDrawCommandList* list, const Vector4& toLight, zk_int32 cascade);
    // Replay of a begin (kind 0) or end (kind 1) record.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    // Group "カスケードシャドウ" with the distances and each cascade's tuning.
    void RegisterParams(MetaInfoRegistry& registry);

    // The two fits, on a view volume (camera world matrix included) and the direction toward the
    // light. origin receives the light origin in the light basis (after any snapping).
    static void ComputeUniform(const GXViewVolume& volume, const Vector4& toLight, zk_float32 extraDepth,
                               bool pixelAlignment, zk_uint32 resolution, bool depth16, Matrix44* view,
                               Matrix44* projection, Vector4* origin);
    static void ComputePsm(const GXViewVolume& volume, const Vector4& toLight, zk_float32 perspective,
                           Matrix44* view, Matrix44* projection);
    // The light basis the uniform fit uses: rows x, y, z (z = -toLight).
    static void LightBasis(const Vector4& toLight, Vector4* x, Vector4* y, Vector4* z);

    GXCascadeParams& GetCascadeParams(zk_int32 cascade) { return m_params[cascade & 3]; }
    const GXCascadeState& GetCascadeState(zk_int32 cascade) const { return m_states[cascade & 3]; }
    const GXLightViewVolume& GetLightViewVolume(zk_int32 cascade) const { return m_volumes[cascade & 3]; }
    const GXCascadedShadowConstants& GetConstants() const { return m_constants; }
    const Vector4& GetLightDirection() const { return m_lightDirection; }
    GXShadowMap& GetShadowMap() { return m_map; }
    const GXShadowMap& GetShadowMap() const { return m_map; }
    zk_uint32 GetWidth() const { return m_width; }
    zk_uint32 GetHeight() const { return m_height; }

private:
    struct PassBlock;
    void ComputeCascade(GXCascadeState& state, const GXViewVolume& volume, const Vector4& toLight,
                        Matrix44* view, Matrix44* projection) const;
    void BeginCascade(GXDrawExecContext* context, const GXCascadeRecord& record);
    void EndCascade(GXDrawExecContext* context);

    ZKKR::ZKAllocator* m_allocator;
    GXShadowMap m_map;
    GXLightViewVolume m_volumes[kCascadeCount];
    GXCascadeParams m_params[kCascadeCount];
    GXCascadeState m_states[kCascadeCount];
    Vector4 m_lightDirection{1, 0, 0, 0};
    GXCascadeDistances m_distances;
    GXCascadedShadowConstants m_constants;
    zk_uint32 m_width = 0;
    zk_uint32 m_height = 0;
    zk_uint8 m_flags[2] = {0, 0};
    zk_uint8 m_initialized = 0;
    zk_uint8 m_skip[4][kCascadeCount] = {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
};
