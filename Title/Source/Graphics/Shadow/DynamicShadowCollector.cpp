/*
 * Carves square regions out of one atlas and records a shadow view for each region granted.
 * Configure builds the page, a quad tree of free regions paired with a render target; after that
 * each frame starts with BeginFrame and the lights' requests follow. A request checks the room in
 * the view list and the state of the page, takes its regions from the tree and then appends its
 * records through AppendView. The records point at the page's own target, so they hold only until
 * the next BeginFrame or Release.
 */
#include "Title/Source/Graphics/Shadow/DynamicShadowCollector.h"

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

void DynamicShadowConfig::SetDefaults() {
    spotRegionSize = 512;
    pointFaceSize = 256;
    atlasSize = 1024;
    atlasEnabled = 1;
    shadowMapMode = 0;
}

ShadowAtlasPage::ShadowAtlasPage(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_tree(allocator), m_target(allocator) {}

bool ShadowAtlasPage::Create(const Description& description) {
    m_tree.Clear();
    m_created = 0;
    // The tree comes first and the target second: a target that fails has the tree cleared behind
    // it, and m_created is set only when both exist.
    if (!m_tree.Initialize(description.atlasSize, description.smallestBlock)) return false;
    if (!m_target.CreateEx(description.target)) {
        m_tree.Clear();
        return false;
    }
    m_created = 1;
    return true;
}

bool ShadowAtlasPage::Allocate(RECT* rect, zk_uint32 side) {
    if (m_created == 0) return false;
    const ZKGR::QuadtreeAtlasTile tile = m_tree.Allocate(side);
    if (tile.node == nullptr) return false;
    rect->left = tile.left;
    rect->top = tile.top;
    rect->right = tile.right;
    rect->bottom = tile.bottom;
    return true;
}

void ShadowAtlasPage::Reset() {
    // Regions are never given back one by one: the whole frame's are freed at once.
    if (m_created != 0) m_tree.Reset();
}

void ShadowAtlasPage::Release() {
    m_tree.Clear();
    m_created = 0;
    m_target.Release();
}

Matrix44* CubeFaceCameraMatrix(Matrix44* out, zk_int32 face, const Vector4& position) {
    ViewParam view{};
    view.SetCubeFace(face, position);
    *out = view.world;
    return out;
}

DynamicShadowCollector::DynamicShadowCollector(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()), m_page(m_allocator), m_views(m_allocator) {
    // m_atlasEnabled is still 0 here, so these defaults hand nothing out until Configure has run.
    m_config.SetDefaults();
}

DynamicShadowCollector::~DynamicShadowCollector() { Release(); }

void DynamicShadowCollector::Release() {
    m_views.Deallocate();
    m_page.Release();
}

bool DynamicShadowCollector::Configure(const DynamicShadowConfig& config) {
    // With the atlas off an existing page is left alone; m_atlasEnabled being 0 is enough for
    // CanHandOut to refuse.
    if (config.atlasEnabled != 0) {
        ShadowAtlasPage::Description description{};
        description.atlasSize = config.atlasSize;
        // A 1024 atlas gets blocks down to 32, which is just the default point face at size class
        // 3: 256 >> 3.
        description.smallestBlock = config.atlasSize >> 5;
        description.target.width = config.atlasSize;
        description.target.height = config.atlasSize;
        description.target.colorFormat = kGXFormatA8R8G8B8;
        description.target.depthFormat = kGXFormatD24X8;
        // A failure leaves the page not created: every request then answers null.
        m_page.Create(description);
    }
    m_config = config;
    m_atlasEnabled = config.atlasEnabled;
    m_shadowMapMode = config.shadowMapMode;
    return true;
}

void DynamicShadowCollector::BeginFrame() {
    m_views.clear();
    if (m_page.IsCreated()) m_page.Reset();
}

void DynamicShadowCollector::AppendView(const ViewParam& camera, const RECT& region, zk_int32 face,
                                        zk_uint32 cubeFlag, zk_uint8 maskChoice) {
    DynamicShadowView view{};
    view.camera = camera;
    view.camera.width = static_cast<zk_uint32>(region.right - region.left);
    view.camera.height = static_cast<zk_uint32>(region.bottom - region.top);
    view.target = &m_page.GetTarget();
    view.texture = m_page.GetTarget().GetColorTexture();
    view.cubeFace = face;
    const bool whiteClear = m_shadowMapMode == 1;
    view.clearColor = whiteClear ? 0xFFFFFFFFu : 0x000000FFu;
    view.cubeFlag = whiteClear ? 0u : cubeFlag;
    view.clearFlags = 3;
    view.scratchTexture = nullptr;
    view.clearRect = region;
    view.maskChoice = maskChoice;
    m_views.push_back(view);
}

GXRenderToTexture* DynamicShadowCollector::RequestSpotShadow(const ViewParam& camera, zk_int32 sizeClass,
                                                             RECT* outRect, zk_uint32 cubeFlag,
                                                             zk_uint8 maskChoice) {
    // The list is checked before the atlas, so a full list costs no region.
    if (m_views.size() >= m_maxViews) return nullptr;
    if (!CanHandOut() || !ValidSizeClass(sizeClass)) return nullptr;
    RECT region{};
    if (!m_page.Allocate(&region, m_config.spotRegionSize >> sizeClass)) return nullptr;
    AppendView(camera, region, 0, cubeFlag, maskChoice);
    if (outRect != nullptr) *outRect = region;
    return &m_page.GetTarget();
}

DynamicShadowCollector::PointShadowResult DynamicShadowCollector::RequestPointShadow(
    const Vector4& centre, const Matrix44& rotation, zk_float32 nearDistance, zk_float32 farDistance,
    zk_int32 sizeClass, RECT* outRects, zk_uint32 cubeFlag, zk_uint8 maskChoice) {
    const PointShadowResult none{nullptr, nullptr};
    // Six records go in or none: with 18 views the sum is 24 and passes, with 19 the request is
    // refused.
    if (m_views.size() + 6 > m_maxViews) return none;
    if (!CanHandOut() || !ValidSizeClass(sizeClass)) return none;
    RECT regions[6];
    const zk_uint32 side = m_config.pointFaceSize >> sizeClass;
    // The six regions are secured before the first AppendView, so a failed request adds no record
    // to the list.
    for (RECT& region : regions) {
        // Regions taken before a failure stay taken until the next BeginFrame.
        if (!m_page.Allocate(&region, side)) return none;
    }
    // The faces are built at the origin because only their direction rows are used; row 3 is set
    // from centre below.
    const Vector4 origin{0.0f, 0.0f, 0.0f, 1.0f};
    for (zk_int32 face = 0; face < 6; ++face) {
        Matrix44 faceMatrix;
        CubeFaceCameraMatrix(&faceMatrix, face, origin);
        ViewParam camera;
        camera.InitDefault();
        for (zk_int32 row = 0; row < 3; ++row) Vector4::Transform(&camera.world.row[row], &faceMatrix.row[row], &rotation);
        camera.world.row[3] = {centre.x, centre.y, centre.z, 1.0f};
        camera.nearDistance = nearDistance;
        camera.farDistance = farDistance;
        const RECT& region = regions[face];
        camera.width = static_cast<zk_uint32>(region.right - region.left);
        camera.height = static_cast<zk_uint32>(region.bottom - region.top);
        // Widen the view so that the region shrunk by the guard band covers exactly 90 degrees; the
        // band keeps filtering at the face edges inside the face's own pixels.
        const zk_int32 half = (region.bottom - region.top) / 2;
        // A 256 face has half 128, so the tangent is 128 / 125 and the view about 91.4 degrees;
        // 125 pixels from the centre the tangent is exactly 1, which is 45 degrees a side.
        camera.fieldOfView = 2.0f * std::atan(static_cast<zk_float32>(half) / static_cast<zk_float32>(half - kGuardBand));
        // A face from 256 to 512 answers 259 to 509, while its record keeps the full region for
        // viewport and clear. outRects needs room for six rectangles and, unlike the spot
        // request's outRect, may not be null.
        outRects[face] = {region.left + kGuardBand, region.top + kGuardBand, region.right - kGuardBand,
                          region.bottom - kGuardBand};
        AppendView(camera, region, face, cubeFlag, maskChoice);
    }
    return PointShadowResult{&m_page.GetTarget(), nullptr};
}
