/*
 * Renders the scene in six directions from one point into a half-float cube, then blurs that into
 * a filtered cube and an RGBM cube. Create must succeed before Capture does anything. Capture then
 * reuses one draw state and one depth surface for all the faces, with SetFaceView moving the
 * colour target from face to face. Release ends use until the next Create, and Destroy also drops
 * the objects themselves.
 */
#include "Title/Source/Graphics/Draw/CubeEnvironmentCapture.h"

#include <cmath>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

CubeEnvironmentCapture::CubeEnvironmentCapture(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator), m_drawState(allocator, services), m_cubeTarget(allocator) {
    // Just a starting value: Capture replaces it with its own intensity argument on every call.
    blurSettings.intensity0 = 1.0f;
    blurSettings.angle0 = 0.02617994f;
    blurSettings.angle1 = 0.07853982f;
    blurSettings.angleGrowth = 3.0f;
    blurSettings.taps = 0;
    blurSettings.shaderValue1 = 2.2f;
    blurSettings.shaderValue2 = 2.2f;
    blurSettings.downSample = 0;
    blurSettings.blurFromDestination = 1;
}

CubeEnvironmentCapture::~CubeEnvironmentCapture() { Destroy(); }

// Counts mip levels down to an edge of 8 texels. An edge of 128 has 16 eighths, log2 gives 4, and
// the result is 5 levels: 128, 64, 32, 16, 8. Edges below 8 return early because log2(0) is not
// finite. The extra 0.0001 keeps a logarithm that lands slightly under a whole number from losing
// a level when truncated.
zk_uint32 CubeEnvironmentCapture::LevelCount(zk_uint32 edge) {
    const zk_uint32 eighths = edge / 8;
    if (eighths == 0) return 1;
    const zk_float64 levels = std::log2(static_cast<zk_float64>(eighths)) + 1.0001;
    return levels < 1.0 ? 1u : static_cast<zk_uint32>(levels);
}

ZKKR::ZKAllocator* CubeEnvironmentCapture::GfxAllocator() const {
    ZKKR::ZKAllocator* resources = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    return resources != nullptr ? resources : m_allocator;
}

// Uses m_edge, so Create sets that first. On failure the reference is emptied, so a cube without a
// render target is not left behind.
bool CubeEnvironmentCapture::MakeCube(ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube>& cube, zk_int32 format,
                                      zk_uint32 levels) {
    ZKKR::ZKAllocator* allocator = GfxAllocator();
    cube.Reset(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(allocator, ZKGR::GetCurrentDrawDevice(), allocator));
    if (!cube || !cube->CreateRenderTarget(m_edge, format, levels, nullptr, nullptr)) {
        cube.Reset(nullptr);
        return false;
    }
    return true;
}

bool CubeEnvironmentCapture::Create(const CubeEnvironmentCaptureSetup& setup) {
    // Starts from nothing, so Create can be called again with another edge. It also means that a
    // call with edge 0 still drops the previous capture.
    Destroy();
    if (setup.edge == 0) return false;
    m_edge = setup.edge;
    ZKKR::ZKAllocator* allocator = GfxAllocator();
    m_depth.Reset(ZKGR::NewGfxObject<ZKGR::ZKSurface>(allocator, ZKGR::GetCurrentDrawDevice(), allocator));
    if (!m_depth || !m_depth->Create(m_edge, m_edge, kGXFormatD24S8, 0, nullptr)) {
        Destroy();
        return false;
    }
    GXRenderToCubeTextureParams cube;
    cube.edge = m_edge;
    cube.levels = 1;
    cube.colorFormat = kGXFormatA16B16G16R16F;
    cube.depthFormat = kGXFormatNone;
    // All faces can borrow one depth surface because they are drawn one after another, never
    // together.
    for (ZKGR::ZKSurface*& face : cube.borrowedDepth) face = m_depth.Get();
    const zk_uint32 levels = LevelCount(m_edge);
    // The steps stop at the first failure, and Destroy then undoes whichever of them had
    // succeeded.
    if (!m_cubeTarget.Create(cube) || !MakeCube(m_filtered, kGXFormatA16B16G16R16F, levels) ||
        !MakeCube(m_rgbm, kGXFormatA8R8G8B8, levels)) {
        Destroy();
        return false;
    }

    RaveloDrawSceneSetup state;
    state.width = m_edge;
    state.height = m_edge;
    state.shadowMapWidth = kShadowMapSize;
    state.shadowMapHeight = kShadowMapSize;
    // Both options set: the main target makes neither surface; it borrows the faces and the depth.
    state.colourSurfaceOption = 1;
    state.depthSurfaceOption = m_depth.Get();
    state.deviceSurfaceValue = 0;
    state.featureFlags = kFeatureFlags;
    for (zk_uint8& option : state.options) option = 0;
    m_drawState.Setup(state);
    GXRenderToTexture& main = m_drawState.GetTarget(RaveloDrawScene::kTargetMain);
    main.CreateWithDepth(m_edge, m_edge, kGXFormatNone, m_depth.Get(), nullptr);
    // Face 0 is just the first binding; SetFaceView replaces it before each face is drawn.
    main.SetColorSurface(m_cubeTarget.GetFace(0).GetColorSurface());
    AdjustDrawState();
    // Set last, because SetFaceView and Capture take this flag to mean that every target exists.
    m_created = true;
    return true;
}

// Turns off tone mapping and the effects tied to it. Adaptation or bloom would depend on what each
// view sees, so neighbouring faces could differ in brightness along their shared edge.
void CubeEnvironmentCapture::AdjustDrawState() {
    m_drawState.reflectionInterval = 0.0f;
    m_drawState.reflectionTimerStep = 0.0f;
    m_drawState.reflectionForced = 1;
    m_drawState.pixelQuerySwitch = 0;
    if (GXToneMapFilter* toneMap = m_drawState.GetToneMapFilter()) {
        ToneMapParam& param = toneMap->GetParam();
        param.toneMapOperator = kToneMapOperatorNone;
        param.adaptationEnabled = false;
        param.bloomEnabled = false;
        param.lightShaftsEnabled = false;
        param.starEnabled = false;
        param.colorGradingEnabled = false;
    }
}

void CubeEnvironmentCapture::SetFaceView(zk_int32 face, const Vector4& position, zk_float32 farDistance,
                                         zk_float32 nearDistance, ViewParam* view) {
    // The view is optional and is filled in even for calls that fail the test below, which guards
    // just the switch of colour target.
    if (view != nullptr) {
        view->farDistance = farDistance;
        view->nearDistance = nearDistance;
        view->width = m_edge;
        view->height = m_edge;
        view->SetCubeFace(face, position);
        view->halfTexel = 1;
    }
    if (face < 0 || face >= 6 || !m_created) return;
    m_drawState.GetTarget(RaveloDrawScene::kTargetMain)
        .SetColorSurface(m_cubeTarget.GetFace(static_cast<zk_uint32>(face)).GetColorSurface());
}

// Keeps the references and m_edge but clears m_created, so Capture returns false until Create runs
// again.
void CubeEnvironmentCapture::Release() {
    m_drawState.Release();
    m_cubeTarget.Release();
    if (m_filtered) m_filtered->Release();
    if (m_rgbm) m_rgbm->Release();
    m_created = false;
}

void CubeEnvironmentCapture::Destroy() {
    // The draw state and the cube target borrow m_depth, so they are released before its reference
    // is dropped.
    Release();
    m_filtered.Reset(nullptr);
    m_rgbm.Reset(nullptr);
    m_depth.Reset(nullptr);
    m_edge = 0;
}

bool CubeEnvironmentCapture::Capture(RaveloDrawSystem* drawSystem, IDrawContext* context,
                                     const RaveloDrawSystem::IDrawScene* scene, const Vector4& position,
                                     zk_float32 farDistance, zk_float32 nearDistance, zk_float32 intensity,
                                     ZKGR::ZKTextureCube* rgbm) {
    if (!m_created || drawSystem == nullptr) return false;
    // Copied on every capture, so the faces clear to the main view's current colour.
    m_drawState.clearColour = drawSystem->GetMainDrawState().clearColour;
    for (zk_int32 face = 0; face < 6; ++face) {
        ViewParam view;
        view.InitDefault();
        SetFaceView(face, position, farDistance, nearDistance, &view);
        drawSystem->DrawView(context, view, scene, &m_drawState);
    }
    blurSettings.intensity0 = intensity;
    // The caller's cube, if given, takes the RGBM output in place of the capture's own for this
    // call; the filtered result goes to m_filtered either way.
    drawSystem->GetCubeMapBlurFilter().Blur(context, m_cubeTarget.GetColorCube(), m_filtered.Get(),
                                            rgbm != nullptr ? rgbm : m_rgbm.Get(), blurSettings);
    return true;
}
