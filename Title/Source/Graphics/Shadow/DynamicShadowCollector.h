// Hands shadowed point and spot lights their shadow maps for one frame at a time out of one square
// shadow atlas. Each granted region becomes one shadow view record (the shadow camera, the atlas
// target and the region to clear and draw into); the framework draw system turns each record into
// one dynamic-shadow pass. BeginFrame empties the list and frees the whole atlas at once.
//
// Cost: a request is one or six quad-tree allocations and appends; BeginFrame is O(nodes of the
// tree). The list keeps its storage across frames. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Graphics/QuadtreeAtlasAllocator.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Platform/Win32Ui/WinTypes.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKTexture2D;
}

// What DynamicShadowCollector::Configure reads. The callers double the three sizes when the
// graphics configuration's "ShadowQuality" is above 2.
struct DynamicShadowConfig {
    zk_uint32 spotRegionSize;  // side of a spot light's region at size class 0, in pixels
    zk_uint32 pointFaceSize;   // side of one cube face of a point light at size class 0
    zk_uint32 atlasSize;       // width and height of the atlas target
    zk_uint32 atlasEnabled;    // non-zero: the atlas is created and regions are handed out
    zk_uint32 shadowMapMode;   // 1: cleared to white and never a cube flag

    // 512, 256, 1024, enabled, mode 0.
    void SetDefaults();
};

// One shadow view of the frame: what a dynamic-shadow pass draws and where.
struct alignas(16) DynamicShadowView {
    ViewParam camera;               // viewport = the region's size
    GXRenderToTexture* target;      // the atlas target
    ZKGR::ZKTexture2D* texture;     // the atlas target's colour texture
    zk_int32 cubeFace;              // 0 for a spot light, 0 to 5 for a point light's faces
    zk_uint32 clearColor;           // ARGB
    zk_uint32 clearFlags;           // 3: colour and depth
    ZKGR::ZKTexture2D* scratchTexture;  // always null here
    RECT clearRect;                 // the whole region, atlas pixels
    zk_uint32 cubeFlag;             // the requesting light's, 0 in shadow-map mode 1
    zk_uint8 maskChoice;            // the requesting light's
};

// The atlas target and the quad tree of free square regions over it.
class ShadowAtlasPage {
public:
    // What Create makes: the tree's size and smallest block, then the target's parameters.
    struct Description {
        zk_uint32 atlasSize;
        zk_uint32 smallestBlock;
        GXRenderToTextureParams target;
    };

    explicit ShadowAtlasPage(ZKKR::ZKAllocator* allocator);
    ShadowAtlasPage(const ShadowAtlasPage&) = delete;
    ShadowAtlasPage& operator=(const ShadowAtlasPage&) = delete;

    // Releases the tree, builds it anew and creates the target; false (not created) on failure.
    bool Create(const Description& description);
    // A square region of side (taken up to a power of two); false when none is left or the page
    // is not created.
    bool Allocate(RECT* rect, zk_uint32 side);
    // Every region is free again.
    void Reset();
    // Frees the tree, destroys the target, not created.
    void Release();

    bool IsCreated() const { return m_created != 0; }
    GXRenderToTexture& GetTarget() { return m_target; }
    const ZKGR::QuadtreeAtlasAllocator& GetTree() const { return m_tree; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKGR::QuadtreeAtlasAllocator m_tree;
    GXRenderToTexture m_target;
    zk_uint8 m_created = 0;
};

// The camera matrix of cube face 0 to 5 (+X, -X, +Y, -Y, +Z, -Z) at position: rows right, up,
// forward (w 0) and (p.x, p.y, p.z, 1); any other face gives zero direction rows. Writes and
// returns out.
Matrix44* CubeFaceCameraMatrix(Matrix44* out, zk_int32 face, const Vector4& position);

class DynamicShadowCollector {
public:
    static constexpr zk_uint32 kMaxShadowViews = 24;
    static constexpr zk_int32 kGuardBand = 3;  // pixels a cube face's caller rectangle is shrunk by

    // What a point request answers: the atlas target (or null) and a cube target, always null.
    struct PointShadowResult {
        GXRenderToTexture* target;
        GXRenderToTexture* cubeTarget;
    };

    // A null allocator means the system heap.
    explicit DynamicShadowCollector(ZKKR::ZKAllocator* allocator);
    ~DynamicShadowCollector();
    DynamicShadowCollector(const DynamicShadowCollector&) = delete;
    DynamicShadowCollector& operator=(const DynamicShadowCollector&) = delete;

    // Frees the list, the tree and the atlas target.
    void Release();
    // Creates the atlas when the configuration enables it and takes its values; always true.
    bool Configure(const DynamicShadowConfig& config);
    // Empties the list and frees every region of the atlas.
    void BeginFrame();

    // One region of side (spot region size >> sizeClass); null when the list is full, the atlas is
    // off or not created, or no region is left. outRect may be null.
    GXRenderToTexture* RequestSpotShadow(const ViewParam& camera, zk_int32 sizeClass, RECT* outRect,
                                         zk_uint32 cubeFlag, zk_uint8 maskChoice);
    // Six face regions of side (point face size >> sizeClass), one record per face; outRects gets
    // the six regions shrunk by the guard band. A request failing part-way keeps the regions it took.
    PointShadowResult RequestPointShadow(const Vector4& centre, const Matrix44& rotation, zk_float32 nearDistance,
                                         zk_float32 farDistance, zk_int32 sizeClass, RECT* outRects,
                                         zk_uint32 cubeFlag, zk_uint8 maskChoice);

    const DynamicShadowView* GetShadowViews() const { return m_views.data(); }
    zk_int32 GetShadowViewCount() const { return static_cast<zk_int32>(m_views.size()); }
    zk_uint32 GetShadowMapMode() const { return m_shadowMapMode; }
    zk_uint32 GetAtlasEnabled() const { return m_atlasEnabled; }
    const DynamicShadowConfig& GetConfig() const { return m_config; }
    ShadowAtlasPage& GetAtlasPage() { return m_page; }

private:
    bool CanHandOut() const { return m_atlasEnabled != 0 && m_page.IsCreated(); }
    // Size classes are 0 to 3; anything that cannot shift a size is refused.
    static bool ValidSizeClass(zk_int32 sizeClass) { return sizeClass >= 0 && sizeClass < 32; }
    void AppendView(const ViewParam& camera, const RECT& region, zk_int32 face, zk_uint32 cubeFlag,
                    zk_uint8 maskChoice);

    ZKKR::ZKAllocator* m_allocator;
    ShadowAtlasPage m_page;
    ZKUT::PODVector<DynamicShadowView> m_views;
    zk_uint32 m_maxViews = kMaxShadowViews;
    zk_uint32 m_shadowMapMode = 1;
    zk_uint32 m_atlasEnabled = 0;
    DynamicShadowConfig m_config;
};
