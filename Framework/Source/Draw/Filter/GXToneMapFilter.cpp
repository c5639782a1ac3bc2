/*
 * Turns the scene image into the final tone-mapped picture, with optional eye adaptation, bloom,
 * star glare, light shafts and colour grading. The main thread edits one parameter set; recording
 * copies it into a command, and the replay reads its settings from that copy. A replay shrinks the
 * source, updates the adapted luminance, builds a filmic table from it, adds the enabled glare
 * effects into one shared target and then composes everything into the destination. This order
 * matters, because each stage samples what the stages before it wrote. The adaptation textures,
 * their index and the reset flag carry state from one replay to the next.
 */
#include "Framework/Source/Draw/Filter/GXToneMapFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKFloatMath.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXToneMapFilterDetail {

using namespace GXFilterStates;

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kDegree = 0.017453292f;

// The sampler and state tables are flat lists of state and value pairs; the count passed with them
// is the number of pairs, not of entries.
constexpr zk_uint32 kClampLinear[] = {kAddressU, kAddressClamp, kAddressV, kAddressClamp, kMinFilter, kFilterLinear,
                                      kMagFilter, kFilterLinear, kMipFilter, kFilterLinear};
constexpr zk_uint32 kClampPoint[] = {kAddressU, kAddressClamp, kAddressV, kAddressClamp, kMinFilter, kFilterPoint,
                                     kMagFilter, kFilterPoint, kMipFilter, kFilterPoint};
// Taps outside the image read black, so the star and shaft blurs do not drag the edge pixels
// inward as clamping would.
constexpr zk_uint32 kBorderBlack[] = {kAddressU, kAddressBorder, kAddressV, kAddressBorder, kBorderColor, 0xff000000u,
                                      kMinFilter, kFilterLinear, kMagFilter, kFilterLinear, kMipFilter, kFilterLinear};
constexpr zk_uint32 kTable[] = {kAddressU, kAddressClamp, kAddressV, kAddressClamp, kMinFilter, kFilterLinear,
                                kMagFilter, kFilterLinear, kMipFilter, kFilterPoint};
constexpr zk_uint32 kLookup[] = {kAddressU, kAddressClamp, kAddressV, kAddressClamp, kAddressW, kAddressClamp,
                                 kMinFilter, kFilterLinear, kMagFilter, kFilterLinear, kMipFilter, kFilterLinear};
constexpr zk_uint32 kBaseStates[] = {kDepthTest, 0, kAlphaBlend, 0, kAlphaTest, 0, kCull, kCullNone};
// Source plus destination, which lets bloom, stars and shafts pile up in the glare target in turn.
// Passes using it switch blending off again before they end.
constexpr zk_uint32 kAddBlend[] = {kAlphaBlend, 1, kBlendOp, kBlendOpAdd, kSrcBlend, kFactorOne, kDestBlend, kFactorOne};

// Takes the table by array reference so the pair count follows from its size: the 12 entries of
// kLookup give 6 pairs. A plain pointer would not compile here.
template <std::size_t N>
void Sampler(IDrawContext* c, zk_int32 stage, const zk_uint32 (&pairs)[N]) {
    c->SetSamplerStates(stage, pairs, static_cast<zk_int32>(N / 2));
}

void Constant(IDrawContext* c, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    const zk_float32 v[4] = {x, y, z, w};
    c->SetPixelShaderConstantF(reg, 1, v);
}

void Splat(IDrawContext* c, zk_uint32 reg, zk_float32 x) { Constant(c, reg, x, x, x, x); }

// c35..c38: the four half-texel (or full-texel) neighbours of a w x h source.
void Corners(IDrawContext* c, zk_float32 scale, zk_float32 w, zk_float32 h) {
    // Offsets are in texture coordinates: a scale of 0.5 on a source 640 wide gives 0.5 / 640,
    // about 0.00078.
    const zk_float32 dx = scale / w;
    const zk_float32 dy = scale / h;
    const zk_float32 v[16] = {-dx, -dy, 0, 0, dx, -dy, 0, 0, -dx, dy, 0, 0, dx, dy, 0, 0};
    c->SetPixelShaderConstantF(35, 4, v);
}

// Answers 1 for a missing texture, because the callers divide by the result.
zk_float32 Width(const Texture2D* t) {
    const ZKGR::ZKTexture2D* g = t != nullptr ? t->GetTexture2D() : nullptr;
    return g != nullptr ? static_cast<zk_float32>(g->GetWidth()) : 1.0f;
}

zk_float32 Height(const Texture2D* t) {
    const ZKGR::ZKTexture2D* g = t != nullptr ? t->GetTexture2D() : nullptr;
    return g != nullptr ? static_cast<zk_float32>(g->GetHeight()) : 1.0f;
}

void SetVector(ZKMT::ZK_VECTOR4AL& v, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    v.v[0] = x;
    v.v[1] = y;
    v.v[2] = z;
    v.v[3] = w;
}

// Returns a texture with one reference and, through surface, its level-0 surface with another;
// both must be given back, the surface with DropSurface. On failure surface is not written, so the
// caller's pointer has to be null beforehand.
Texture2D* MakeOwned(zk_uint32 w, zk_uint32 h, ZKGR::ZKSurface** surface) {
    auto* texture = new Texture2D(nullptr);
    if (!texture->CreateRenderTarget(w, h, GXToneMapFilter::kLuminanceFormat, 1)) {
        texture->Release();
        return nullptr;
    }
    *surface = texture->GetSurface(0);
    return texture;
}

// Takes the pointer by reference and nulls it, so dropping the same slot twice does nothing the
// second time.
void DropSurface(ZKGR::ZKSurface*& surface) {
    if (surface != nullptr) surface->Unref();
    surface = nullptr;
}

}  // namespace GXToneMapFilterDetail

// Leaves the colour table alone; ResetColors fills that separately, and a parameter reset
// therefore keeps the current colours.
void StarGlareParam::Reset() {
    std::memset(lines, 0, sizeof(lines));
    std::memset(reserved, 0, sizeof(reserved));
    alpha = 1.0f;
    lineCount = 2;
    passCount = 2;
    length = 1.0f;
    attenuation = 0.8f;
    angle = 0.0f;
    chromaticAberration = 0.1f;
    colorCoefficient = 1.0f;
}

void StarGlareParam::ResetColors() {
    using namespace GXToneMapFilterDetail;
    static const zk_float32 kColors[8][3] = {{0.5f, 0.5f, 0.5f}, {0.8f, 0.3f, 0.3f}, {1.0f, 0.2f, 0.2f},
                                             {0.5f, 0.2f, 0.6f}, {0.2f, 0.2f, 1.0f}, {0.2f, 0.3f, 0.7f},
                                             {0.2f, 0.6f, 0.2f}, {0.3f, 0.5f, 0.3f}};
    for (int i = 0; i < 8; ++i) SetVector(colors[i], kColors[i][0], kColors[i][1], kColors[i][2], 0.0f);
}

// Spreads the lines evenly over a full turn, in radians: 4 lines get 0, 90, 180 and 270 degrees.
// With a count of 0 the loop body never runs, so the division by n is never reached.
void StarGlareParam::FillLines() {
    using namespace GXToneMapFilterDetail;
    // The count comes from a tunable limited to 8, but the table must never be overrun.
    const zk_uint32 n = std::min<zk_uint32>(lineCount, 8);
    for (zk_uint32 i = 0; i < n; ++i) {
        lines[i].passCount = passCount;
        lines[i].length = length;
        lines[i].attenuation = attenuation;
        lines[i].angle = static_cast<zk_float32>(i) * (360.0f / static_cast<zk_float32>(n)) * kDegree;
    }
}

void ToneMapParam::Reset() {
    using namespace GXToneMapFilterDetail;
    averageLuminance = 0.6f;
    SetVector(luminanceBalance, 1, 1, 1, 0);
    maxLuminance = 10.0f;
    SetVector(scaler, 1.1f, 1.1f, 1.1f, 0);
    toneMapOperator = 0;
    adaptationEnabled = false;
    adaptationSpeed = 1.0f;
    sensitivityDim = 1.0f;
    sensitivityBright = 1.0f;
    luminanceCentre = 0.2f;
    adaptationMinimum = 0.001f;
    adaptationMaximum = 20.0f;
    extendedFilmicTable = true;
    const zk_float32 filmicDefaults[6] = {0.8f, 0.3f, 0.04f, 0.11f, 0.01f, 0.3f};
    std::memcpy(filmic, filmicDefaults, sizeof(filmic));
    gamma = 2.2f;
    bloomEnabled = true;
    bloomAlpha = 1.0f;
    SetVector(brightPassThreshold, 1, 1, 1, 1);
    SetVector(bloomColorScale, 1, 1, 1, 1);
    bloomSaturation = 0.0f;
    bloomColorCoefficient = 1.0f;
    bloomBlurWidth = 1.0f;
    bloomCombine[0] = 1.0f;
    bloomCombine[1] = 0.5f;
    bloomCombine[2] = 0.25f;
    lightShaftsEnabled = false;
    lightShaftAlpha = 1.0f;
    shaftSuppression = 0.6f;
    shaftAttenuation = 0.9f;
    shaftSuppression2 = 0.08f;
    shaftAttenuation2 = 0.99f;
    // Angles are in radians. Shafts begin to turn parallel at 30 degrees from the view axis and
    // are fully parallel at 60; the fade-out below runs from 100 to 160 degrees.
    parallelStartAngle = kPi / 6.0f;
    parallelEndAngle = kPi / 3.0f;
    parallelLength = 1.0f;
    fadeOutStartAngle = 1.7453293f;
    fadeOutEndAngle = 2.7925268f;
    convergence = 8.0f;
    starEnabled = false;
    star.Reset();
    colorGradingEnabled = true;
    showPalette = false;
    forceParallelShafts = false;
}

GXToneMapFilter::GXToneMapFilter(void* owner, GXFilterServices* services, ZKKR::ZKAllocator* allocator)
    : m_owner(owner), m_services(services), m_grading(allocator) {
    // Needed in addition to Reset, which does not touch the star colours.
    m_param.star.ResetColors();
    m_param.Reset();
}

GXToneMapFilter::~GXToneMapFilter() { Finalize(); }

// Answers true even when some targets are missing: their surfaces stay null and BeginPass then
// refuses the passes that would draw into them.
bool GXToneMapFilter::Initialize(zk_uint32 width, zk_uint32 height) {
    using namespace GXToneMapFilterDetail;
    // Gives the old targets back first; otherwise the loops below would overwrite pointers that
    // still hold references.
    if (m_initialized) Finalize();
    m_width = width;
    m_height = height;
    // The fresh adaptation textures hold no usable history, so the first draw has to run one of
    // the reset programs.
    m_resetAdaptation = true;
    const zk_int32 w = static_cast<zk_int32>(width);
    const zk_int32 h = static_cast<zk_int32>(height);
    // One row per target index, so the order must match the Target enum. For 1280 x 720 the sizes
    // are 640 x 360, 320 x 180, 160 x 90 and 80 x 45. The two smallest are rounded up and never go
    // below 16 a side.
    const zk_int32 sizes[kTargetCount][2] = {
        {w >> 1, h >> 1}, {w >> 2, h >> 2}, {w >> 2, h >> 2}, {w >> 2, h >> 2}, {w >> 2, h >> 2},
        {w >> 2, h >> 2}, {w >> 2, h >> 2},
        {std::max((w + 7) >> 3, 16), std::max((h + 7) >> 3, 16)}, {std::max((w + 7) >> 3, 16), std::max((h + 7) >> 3, 16)},
        {std::max((w + 15) >> 4, 16), std::max((h + 15) >> 4, 16)}, {std::max((w + 15) >> 4, 16), std::max((h + 15) >> 4, 16)},
        {256, 1}, {w >> 2, h >> 2}, {w >> 2, h >> 2}, {w >> 2, h >> 2}};
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    if (pool != nullptr) {
        pool->BeginBatch();
        for (zk_int32 i = 0; i < kTargetCount; ++i) {
            // A target the pool cannot supply stays empty and every pass drawing into it is skipped.
            m_targets[i] = pool->Acquire(sizes[i][0], sizes[i][1], kTargetFormat, 1);
            // The surface reference is held for as long as the target and is dropped in
            // ReleaseAll.
            m_surfaces[i] = m_targets[i] != nullptr ? m_targets[i]->GetSurface(0) : nullptr;
        }
        pool->EndBatch();
    }
    for (zk_int32 k = 0; k < 4; ++k) {
        // The sides come out as 64, 16, 16 and 16, since 4 and 1 are raised to the minimum.
        // DrawLuminance fills only a 4 x 4 and a 1 x 1 corner of the last two.
        const zk_uint32 side = static_cast<zk_uint32>(std::max(64 >> (2 * k), 16));
        m_luminance[k] = MakeOwned(side, side, &m_luminanceSurfaces[k]);
    }
    // Two textures, because the new adapted value is computed from the previous one and a pass
    // cannot read the texture it draws into.
    for (zk_int32 k = 0; k < 2; ++k) m_adaptation[k] = MakeOwned(16, 16, &m_adaptationSurfaces[k]);
    m_grading.SetFilterManager(m_services != nullptr ? m_services->GetFilterManager() : nullptr);
    m_grading.Initialize();
    m_initialized = true;
    return true;
}

void GXToneMapFilter::ReleaseAll() {
    using namespace GXToneMapFilterDetail;
    // The pool is looked up again here, so the services object must still be alive when the filter
    // is finalized or destroyed.
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    for (zk_int32 i = 0; i < kTargetCount; ++i) {
        // Surfaces go before the textures they belong to, and before the pool gets the target back
        // and may hand it to someone else.
        DropSurface(m_surfaces[i]);
        if (pool != nullptr) pool->Release(m_targets[i]);
        m_targets[i] = nullptr;
    }
    for (zk_int32 k = 0; k < 4; ++k) {
        DropSurface(m_luminanceSurfaces[k]);
        ReleaseGraphicsObject(m_luminance[k]);
    }
    for (zk_int32 k = 0; k < 2; ++k) {
        DropSurface(m_adaptationSurfaces[k]);
        ReleaseGraphicsObject(m_adaptation[k]);
    }
}

void GXToneMapFilter::Finalize() {
    m_grading.Finalize();
    ReleaseAll();
    m_width = 0;
    m_height = 0;
    m_initialized = false;
}

// Also restarts the adaptation, so the picture does not drift slowly from a value reached under
// the old settings.
void GXToneMapFilter::ResetParameters() {
    m_param.Reset();
    m_grading.Reset();
    m_resetAdaptation = true;
}

// The entries are given addresses inside m_param, so an edit changes the live set and reaches the
// screen with the next recorded draw. The filter has to outlive any use of these entries.
void GXToneMapFilter::RegisterTunables(MetaInfoRegistry& registry) {
    using namespace GXToneMapFilterDetail;
    ToneMapParam& p = m_param;
    StarGlareParam& s = p.star;
    // Degrees per radian. The angle entries are stored in radians, with a range up to pi and a
    // step of one degree, and take this as their extra factor.
    const zk_float32 deg = 57.29578f;
    zk_int32 g = -1;
    if (registry.AddGroup(&g, "ToneMap")) {
        registry.AddParameter(g, "AvgLuminance", MetaInfoFloat(&p.averageLuminance, 0.01f, 40.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "LuminanceBalance", MetaInfoVector4(&p.luminanceBalance, 0.5f, 2.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "MaxLuminance", MetaInfoFloat(&p.maxLuminance, 0.1f, 20.0f, 0.1f), 1, 1, 1);
        registry.AddParameter(g, "Scaler", MetaInfoVector4(&p.scaler, 0.9f, 1.2f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "高輝度抽出しきい値", MetaInfoVector4(&p.brightPassThreshold, 0.0f, 10.0f, 0.01f), 1, 1, 1);
    }
    if (registry.AddGroup(&g, "動的順応")) {
        registry.AddParameter(g, "動的順応有効", MetaInfoBool(&p.adaptationEnabled), 1, 1, 1);
        registry.AddParameter(g, "順応速度", MetaInfoFloat(&p.adaptationSpeed, 0.0f, 100.0f, 0.1f), 1, 1, 1);
        registry.AddParameter(g, "順応最低輝度", MetaInfoFloat(&p.adaptationMinimum, 0.0001f, 10.0f, 0.001f), 1, 1, 1);
        registry.AddParameter(g, "順応最高輝度", MetaInfoFloat(&p.adaptationMaximum, 0.001f, 20.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "順応輝度中心", MetaInfoFloat(&p.luminanceCentre, 0.0001f, 10.0f, 0.001f), 1, 1, 1);
        registry.AddParameter(g, "順応感度-暗", MetaInfoFloat(&p.sensitivityDim, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "順応感度-明", MetaInfoFloat(&p.sensitivityBright, 0.1f, 1.0f, 0.01f), 1, 1, 1);
    }
    if (registry.AddGroup(&g, "Bloom")) {
        registry.AddParameter(g, "Bloom有効", MetaInfoBool(&p.bloomEnabled), 0, 1, 1);
        registry.AddParameter(g, "ブルームアルファ", MetaInfoFloat(&p.bloomAlpha, 0.0f, 1.0f, 0.01f), 3, 1, 1);
        registry.AddParameter(g, "ブルームカラースケール", MetaInfoVector4(&p.bloomColorScale, 0.0f, 20.0f, 0.1f), 3, 1, 1);
        registry.AddParameter(g, "ブルームカラー係数", MetaInfoFloat(&p.bloomColorCoefficient, 0.01f, 20.0f, 0.01f), 3, 1, 1);
        registry.AddParameter(g, "ブルーム彩度制御", MetaInfoFloat(&p.bloomSaturation, 0.0f, 1.0f, 0.01f), 3, 1, 1);
        const char* combine[3] = {"ブルーム結合係数0", "ブルーム結合係数1", "ブルーム結合係数2"};
        for (int i = 0; i < 3; ++i)
            registry.AddParameter(g, combine[i], MetaInfoFloat(&p.bloomCombine[i], 0.01f, 2.0f, 0.01f), 3, 1, 1);
    }
    if (registry.AddGroup(&g, "ライトシャフト")) {
        registry.AddParameter(g, "ライトシャフトアルファ", MetaInfoFloat(&p.lightShaftAlpha, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト有効", MetaInfoBool(&p.lightShaftsEnabled), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト抑制値", MetaInfoFloat(&p.shaftSuppression, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト減衰", MetaInfoFloat(&p.shaftAttenuation, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト抑制値2", MetaInfoFloat(&p.shaftSuppression2, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト減衰2", MetaInfoFloat(&p.shaftAttenuation2, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト収束度", MetaInfoFloat(&p.convergence, 0.0f, 16.0f, 0.1f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト平行長さ", MetaInfoFloat(&p.parallelLength, 0.0f, 2.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト平行開始する角度", MetaInfoFloat(&p.parallelStartAngle, 0.0f, kPi, kDegree, deg), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフト平行完了する角度", MetaInfoFloat(&p.parallelEndAngle, 0.0f, kPi, kDegree, deg), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフトフェードアウト開始する角度", MetaInfoFloat(&p.fadeOutStartAngle, 0.0f, kPi, kDegree, deg), 1, 1, 1);
        registry.AddParameter(g, "ライトシャフトフェードアウト完了する角度", MetaInfoFloat(&p.fadeOutEndAngle, 0.0f, kPi, kDegree, deg), 1, 1, 1);
    }
    if (registry.AddGroup(&g, "Starグレア")) {
        registry.AddParameter(g, "Starグレア有効", MetaInfoBool(&p.starEnabled), 1, 1, 1);
        registry.AddParameter(g, "アルファ", MetaInfoFloat(&s.alpha, 0.1f, 1.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "線の数", MetaInfoUInt(&s.lineCount, 1u, 8u, 1u), 1, 1, 1);
        registry.AddParameter(g, "パス数", MetaInfoUInt(&s.passCount, 1u, 8u, 1u), 1, 1, 1);
        registry.AddParameter(g, "長さ", MetaInfoFloat(&s.length, 0.1f, 10.0f, 0.1f), 1, 1, 1);
        registry.AddParameter(g, "減衰", MetaInfoFloat(&s.attenuation, 0.1f, 10.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "角度", MetaInfoFloat(&s.angle, -kPi, kPi, kDegree, deg), 1, 1, 1);
        registry.AddParameter(g, "色収差", MetaInfoFloat(&s.chromaticAberration, 0.1f, 10.0f, 0.01f), 1, 1, 1);
        registry.AddParameter(g, "カラー係数", MetaInfoFloat(&s.colorCoefficient, 0.01f, 20.0f, 0.01f), 1, 1, 1);
    }
    if (registry.AddGroup(&g, "カラーグレーディング")) {
        registry.AddParameter(g, "カラーグレーディング有効", MetaInfoBool(&p.colorGradingEnabled), 1, 1, 1);
        m_grading.RegisterTunables(registry, g);
    }
}

// Freezes everything the replay needs from the main thread: parameters, fade multipliers and
// grading state. Later changes to m_param do not reach a draw that is already recorded.
bool GXToneMapFilter::RecordToneMap(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                    ZKGR::ZKTexture2D* source, ZKGR::ZKSurface* destination,
                                    ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* second,
                                    const Vector4& lightDirection, zk_uint8 suppressGrading) {
    if (list == nullptr) return false;
    ToneMapDrawCommand command{};
    command.param = m_param;
    // Works on the copy, so the per-line table always agrees with the line count, length and
    // attenuation of this very draw.
    command.param.star.FillLines();
    command.source = source;
    command.depth = depth;
    command.second = second;
    command.destination = destination;
    command.lightDirection = lightDirection;
    command.suppressGrading = suppressGrading;
    command.bloomMultiplier = m_bloomMultiplier;
    command.lightShaftMultiplier = m_lightShaftMultiplier;
    // The controller fades on the main thread; the frame keeps the state it had when recorded.
    command.gradingInUse = (m_grading.GetSettings().mode != 0 || m_grading.GetFadeTime() > 0.0f) ? 1 : 0;
    // The volume is taken now together with the in-use flag, so both describe the same moment of a
    // fade.
    command.gradingLookup = m_grading.GetCurrentVolume();
    command.kind = 0;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// Records a draw that shows only the grading volume. The tone-map fields keep their initial
// values, since kind 1 never reads them.
bool GXToneMapFilter::RecordPalette(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey) {
    if (list == nullptr) return false;
    ToneMapDrawCommand command{};
    command.gradingLookup = m_grading.GetCurrentVolume();
    command.kind = 1;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// Kind selects the path: 0 runs the whole tone-map chain, 1 only the palette display. Any other
// kind draws nothing.
void GXToneMapFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<ToneMapDrawCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    if (command->kind == 0) DrawToneMap(context->drawContext, *command);
    else if (command->kind == 1) DrawPalette(context->drawContext, 1, command->gradingLookup);
}

// Smooth 0 to 1 ramp from a to b. For a 30, b 60 and x 37.5, t is 0.25 and the result 0.15625.
// When a equals b one of the first two tests always answers for an ordinary x, so the division by
// zero is never reached.
zk_float32 GXToneMapFilter::SmoothStep(zk_float32 a, zk_float32 b, zk_float32 x) {
    if (x <= a) return 0.0f;
    if (x >= b) return 1.0f;
    const zk_float32 t = (x - a) / (b - a);
    return t * t * (3.0f - 2.0f * t);
}

void GXToneMapFilter::GaussianWeights(zk_float32 blurWidth, zk_float32 out[7]) {
    using namespace GXToneMapFilterDetail;
    const zk_float32 sigma = 1.5f * blurWidth;
    zk_float32 sum = 0.0f;
    for (int k = -3; k <= 3; ++k) {
        const zk_float32 w = std::exp(-static_cast<zk_float32>(k * k) / (2.0f * sigma * sigma)) /
                             std::sqrt(2.0f * kPi * sigma * sigma);
        out[k + 3] = w;
        sum += w;
    }
    // A width of 0 makes the sum NaN, which fails the first test; the weights then become 1 at the
    // centre and 0 elsewhere, so the blur passes the image through unchanged.
    for (int k = 0; k < 7; ++k) out[k] = sum > 0.0f && std::isfinite(sum) ? out[k] / sum : (k == 3 ? 1.0f : 0.0f);
}

// Builds the file name of the final program. Operator 3 without a lookup gives
// ToneMap_ReinhardToneMapPS.fpo, and with one the letters LUT go before the extension. False means
// out was not written.
bool GXToneMapFilter::FinalProgramName(zk_uint32 op, bool tableToneMap, bool lookup, zk_wchar* out,
                                       zk_uint32 capacity) {
    // Entry 0 is null because operator 0 picks between two names by tableToneMap and never reads
    // the array.
    static const char* const kNames[7] = {nullptr,
                                          "ToneMap_ExpToneMapPS",
                                          "ToneMap_DivideToneMapPS",
                                          "ToneMap_ReinhardToneMapPS",
                                          "ToneMap_RGBMEncodePS",
                                          "ToneMap_NonePS",
                                          "ToneMap_GammaPS"};
    if (op > 6 || out == nullptr || capacity == 0) return false;
    const char* base = op == 0 ? (tableToneMap ? "ToneMap_TabledToneMap" : "ToneMap_FilmicToneMapPS") : kNames[op];
    char narrow[64];
    const int n = std::snprintf(narrow, sizeof(narrow), "%s%s.fpo", base, lookup ? "LUT" : "");
    // n does not count the terminator, so n equal to capacity is already too long; the loop below
    // copies n + 1 characters to include it.
    if (n < 0 || static_cast<zk_uint32>(n) >= capacity) return false;
    for (int i = 0; i <= n; ++i) out[i] = static_cast<zk_wchar>(narrow[i]);
    return true;
}

// Maps a pass to a colour row counted back from the last pass, capped at 2: five passes use rows
// 2, 2, 2, 1, 0. The guard comes first because the unsigned subtraction would wrap for a pass past
// the end.
zk_uint32 GXToneMapFilter::StarColorRow(zk_uint32 passCount, zk_uint32 pass) {
    if (pass >= passCount) return 0;
    return std::min<zk_uint32>(passCount - 1 - pass, 2);
}

ZKGR::ZKTexture2D* GXToneMapFilter::Tex(Target t) const {
    return m_targets[t] != nullptr ? m_targets[t]->GetTexture2D() : nullptr;
}

// Checks both programs and the destination before it changes any state. After false nothing was
// pushed, so EndPass must be called only when this returned true.
bool GXToneMapFilter::BeginPass(IDrawContext* c, const zk_wchar* pixelName, ZKGR::ZKSurface* dest) const {
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(pixelName);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kToneMapVs);
    if (pixel == nullptr || vertex == nullptr || dest == nullptr) return false;
    c->PushRenderTarget(0, dest);
    // These passes cover their target without depth, and a scene depth surface of another size
    // must not stay bound with it.
    c->PushDepthStencil(nullptr);
    c->SetVertexShader(vertex);
    c->SetPixelShader(pixel);
    return true;
}

void GXToneMapFilter::EndPass(IDrawContext* c) const {
    // Pops in the reverse order of BeginPass.
    c->PopDepthStencil();
    c->PopRenderTarget(0);
}

// tu1 and tv1 are the texture coordinates at the far corner. DownSample passes values other than 1
// when the sizes are not exactly 2 to 1.
void GXToneMapFilter::Quad(IDrawContext* c, zk_float32 tu1, zk_float32 tv1) const {
    m_services->DrawFullScreenQuad(c, 0.0f, 0.0f, tu1, tv1);
}

// Uploads the shared constants first and then runs the passes; several registers, such as c61 to
// c69, are set only here and used by programs bound much later.
void GXToneMapFilter::DrawToneMap(IDrawContext* c, const ToneMapDrawCommand& command) {
    using namespace GXToneMapFilterDetail;
    const ToneMapParam& p = command.param;
    // Swaps the roles of the two adaptation textures: DrawAdaptation writes the slot at this index
    // and reads the other, which holds the result of the last replay. It must happen once per draw
    // and before any pass that samples the adapted value.
    m_adaptationIndex = 1 - m_adaptationIndex;
    c->SetRenderStates(kBaseStates, 4);

    Constant(c, 32, 1.0f / (p.averageLuminance * p.luminanceBalance.v[0]),
             1.0f / (p.averageLuminance * p.luminanceBalance.v[1]), 1.0f / (p.averageLuminance * p.luminanceBalance.v[2]),
             1.0f / (p.averageLuminance * p.luminanceBalance.v[3]));
    c->SetPixelShaderConstantF(33, 1, p.scaler.v);
    Constant(c, 34, p.maxLuminance, 0, 0, 0);
    // The speed is per second and is scaled by a fixed sixtieth, whatever the real frame time: a
    // speed of 1 uploads about 0.0167.
    Constant(c, 51, p.adaptationSpeed * 0.016666668f, 0, 0, 0);
    if (p.adaptationEnabled) Constant(c, 52, p.sensitivityDim, p.sensitivityBright, p.luminanceCentre, 0);
    else Constant(c, 52, 1, 1, 0, 0);
    c->SetPixelShaderConstantF(53, 1, p.brightPassThreshold.v);
    Constant(c, 54, p.bloomColorScale.v[0], p.bloomColorScale.v[1], p.bloomColorScale.v[2], p.bloomSaturation);
    Splat(c, 61, p.bloomAlpha * command.bloomMultiplier);
    Splat(c, 63, p.star.alpha);
    Splat(c, 64, p.bloomColorCoefficient);
    Constant(c, 65, p.bloomCombine[0], p.bloomCombine[1], p.bloomCombine[2], 0);
    Splat(c, 66, p.star.colorCoefficient);
    Constant(c, 68, p.filmic[0], p.filmic[1], p.filmic[2], p.filmic[3]);
    Constant(c, 69, p.filmic[4], p.filmic[5], 1.0f / p.gamma, 1);
    if (p.adaptationEnabled) Constant(c, 72, p.adaptationMinimum, p.adaptationMaximum, 0, 0);
    else Constant(c, 72, 0, 10, 0, 0);
    for (zk_int32 s = 0; s < 8; ++s) c->SetSamplerState(s, kMaxAnisotropy, 1);

    // An effect runs only when it is switched on and its strength is above 0. The multiplier comes
    // from the command, so fading it to 0 also saves the passes.
    const bool bloom = p.bloomEnabled && p.bloomAlpha * command.bloomMultiplier > 0.0f;
    const bool shafts = p.lightShaftsEnabled && p.lightShaftAlpha * command.lightShaftMultiplier > 0.0f;
    const bool star = p.starEnabled && p.star.alpha > 0.0f;
    const bool anyGlare = bloom || shafts || star;

    Shafts shaft{};
    // The shaft constants depend on the camera matrices of the draw context, so they are worked
    // out at replay and not when recording.
    if (p.lightShaftsEnabled) {
        shaft = ComputeShafts(c, command);
        c->SetPixelShaderConstantF(55, 1, shaft.c55);
        c->SetPixelShaderConstantF(70, 1, shaft.c70);
        c->SetPixelShaderConstantF(71, 1, shaft.c71);
        if (shaft.visible) {
            c->SetPixelShaderConstantF(56, 1, shaft.c56);
            c->SetPixelShaderConstantF(62, 1, shaft.c62);
        }
    }

    {
        MarkerScope marker(c, 16, 112);
        // The effects add into this target, so it has to start black; otherwise the glare of
        // earlier frames would keep building up.
        if (anyGlare && Surf(kGlare) != nullptr) {
            c->PushRenderTarget(0, Surf(kGlare));
            c->Clear(DrawContextEnums::kClearTarget, 0, 1.0f, 0, nullptr);
            c->PopRenderTarget(0);
        }
        // Glare needs only the half-size image this makes first; the reduction to a single
        // luminance value follows only with adaptation on.
        if (p.adaptationEnabled || anyGlare) DrawLuminance(c, command);
        DrawAdaptation(c, p);

        // Rebuilt in every draw because it samples the adapted luminance, which DrawAdaptation has
        // just written. The bright pass, the star and shaft composites and the final pass all read
        // the table afterwards.
        if (BeginPass(c, p.extendedFilmicTable ? kWriteFilmicToneMappingTableExPs
                                               : kWriteFilmicToneMappingTablePs,
                      Surf(kFilmicTable))) {
            c->SetTexture(1, m_adaptation[m_adaptationIndex] ? m_adaptation[m_adaptationIndex]->GetTexture2D() : nullptr);
            Sampler(c, 1, kClampLinear);
            Quad(c);
            EndPass(c);
        }

        // Bloom and stars share this extraction from the half-size image. Shafts do not need it,
        // as they start from their own sky mask.
        if ((bloom || star) && BeginPass(c, kBrightPassAndScalePs, Surf(kBrightPass))) {
            Corners(c, 0.5f, Width(m_targets[kHalf]), Height(m_targets[kHalf]));
            c->SetTexture(0, Tex(kHalf));
            Sampler(c, 0, kClampLinear);
            c->SetTexture(1, m_adaptation[m_adaptationIndex] ? m_adaptation[m_adaptationIndex]->GetTexture2D() : nullptr);
            Sampler(c, 1, kClampLinear);
            c->SetTexture(3, Tex(kFilmicTable));
            Sampler(c, 3, kClampLinear);
            Quad(c);
            EndPass(c);
        }
        if (bloom) DrawBloom(c, p);
        if (star) DrawStar(c, p);
        if (p.lightShaftsEnabled && shaft.visible && shafts) DrawShafts(c, command, shaft);
        // Comes after all the glare passes, since it reads the sum they left. The flag tells it
        // whether that target was cleared and filled in this draw.
        DrawFinal(c, command, anyGlare);
        // Drawn after the final pass has popped its target, so the palette lands in whatever
        // target the caller has bound.
        if (p.showPalette) DrawPalette(c, 0, command.gradingLookup);
        // Leaves no texture bound for reading, since several of them become render targets again
        // in the next draw.
        for (zk_int32 s = 0; s < 8; ++s) c->SetTexture(s, nullptr);
    }
}

// Finds where the light sits on screen, which way the shafts run there and how strong they are. It
// only reads the context; DrawToneMap uploads the returned registers.
GXToneMapFilter::Shafts GXToneMapFilter::ComputeShafts(IDrawContext* c, const ToneMapDrawCommand& command) const {
    const ToneMapParam& p = command.param;
    const Matrix44& m = c->GetCameraMatrix();
    const Matrix44& view = c->GetViewMatrix();
    const Matrix44& projection = c->GetProjectionMatrix();
    zk_float32 aspect = 1.0f;
    if (c->GetViewportWidth() > 0 && c->GetViewportHeight() > 0)
        aspect = static_cast<zk_float32>(c->GetViewportWidth()) / static_cast<zk_float32>(c->GetViewportHeight());
    const Vector4& l = command.lightDirection;

    // Stands in for the light's position: a point 4000 units from the camera position in row 3,
    // along the light direction. It then goes through view and projection like any other point.
    const Vector4 sun{m.row[3].x + 4000.0f * l.x, m.row[3].y + 4000.0f * l.y, m.row[3].z + 4000.0f * l.z, 1.0f};
    Vector4 viewed;
    Vector4 clip;
    Vector4::Transform(&viewed, &sun, &view);
    Vector4::Transform(&clip, &viewed, &projection);
    // The light direction measured along the camera's own axes. The first two give the direction
    // on screen, the third the cosine of the angle to the view axis.
    const zk_float32 d0 = l.x * m.row[0].x + l.y * m.row[0].y + l.z * m.row[0].z;
    const zk_float32 d1 = l.x * m.row[1].x + l.y * m.row[1].y + l.z * m.row[1].z;
    const zk_float32 cosine = l.x * m.row[2].x + l.y * m.row[2].y + l.z * m.row[2].z;
    // Rounding or a direction that is not quite unit length can push the cosine slightly outside
    // -1 to 1, where the arc cosine has no value.
    const zk_float32 theta = ZKKR::FastAcos(std::clamp(cosine, -1.0f, 1.0f));

    zk_float32 dx = -d0;
    zk_float32 dy = d1;
    const zk_float32 length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
        // Dividing by the aspect ratio makes the step equally long on screen in both directions:
        // at 16:9 a purely horizontal step of length 1 becomes 0.5625 in texture width.
        dx = dx / length * p.parallelLength / aspect;
        dy = dy / length * p.parallelLength;
    } else {
        // The light lies exactly along the view axis, so there is no sideways direction and
        // normalizing would divide by zero.
        dx = 0.0f;
        dy = 0.0f;
    }
    // k blends from shafts that converge on the light to parallel ones: 0 up to 30 degrees and 1
    // from 60 with the defaults. v fades the effect out at larger angles and is 0.5 at 130
    // degrees.
    zk_float32 k = SmoothStep(p.parallelStartAngle, p.parallelEndAngle, theta);
    const zk_float32 v = 1.0f - SmoothStep(p.fadeOutStartAngle, p.fadeOutEndAngle, theta);
    if (p.forceParallelShafts) k = 1.0f;

    Shafts out{};
    if (clip.z > 0.0f) {
        // Converts from clip space to texture coordinates, where y runs downward: x 0.5 and y 0.5
        // become 0.75 and 0.25. The clamp keeps the position finite in size when the light is
        // almost level with the camera plane.
        const zk_float32 x = std::clamp(clip.x / clip.w, -1000.0f, 1000.0f);
        const zk_float32 y = std::clamp(clip.y / clip.w, -1000.0f, 1000.0f);
        out.c55[0] = 0.5f + 0.5f * x;
        out.c55[1] = 0.5f - 0.5f * y;
    } else {
        // Behind the camera the projection would mirror the light, so a point far out along the
        // screen direction replaces it. From that distance the shafts are practically parallel,
        // hence k is forced to 1.
        out.c55[0] = 0.5f + 500.0f * dx;
        out.c55[1] = 0.5f - 500.0f * dy;
        k = 1.0f;
    }
    out.c70[0] = dx;
    out.c70[1] = dy;
    out.c70[2] = k;
    out.c71[0] = aspect;
    // The tunable may go down to 0; the floor keeps the uploaded value above it.
    out.c71[1] = std::max(p.convergence, 0.0001f);
    out.c71[2] = 1.0f;
    out.visible = v > 0.0f;
    out.c56[0] = p.shaftSuppression;
    out.c56[1] = p.shaftAttenuation;
    // The light's fade-out angle and the recorded multiplier both scale the strength, so either
    // one at 0 removes the shafts.
    const zk_float32 strength = p.lightShaftAlpha * v * command.lightShaftMultiplier;
    for (zk_float32& lane : out.c62) lane = strength;
    return out;
}

// Shrinks the source to the half-size image and, with adaptation on, reduces that to one average
// luminance in the corner of the last luminance texture.
void GXToneMapFilter::DrawLuminance(IDrawContext* c, const ToneMapDrawCommand& command) {
    using namespace GXToneMapFilterDetail;
    if (BeginPass(c, kDownSample2x2RGBMPs, Surf(kHalf))) {
        c->SetTexture(0, command.source);
        Sampler(c, 0, kClampLinear);
        Quad(c);
        EndPass(c);
    }
    if (!command.param.adaptationEnabled) return;
    if (BeginPass(c, kColorToLuminancePs, m_luminanceSurfaces[0])) {
        // A quarter of a destination texel. On the 64-wide target the steps are 1/256, so the 16
        // taps at -1.5 to 1.5 steps spread evenly over the area that one output texel covers.
        const zk_float32 dx = 1.0f / (4.0f * Width(m_luminance[0]));
        const zk_float32 dy = 1.0f / (4.0f * Height(m_luminance[0]));
        const zk_float32 steps[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
        zk_float32 offsets[64] = {};
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                offsets[(row * 4 + col) * 4 + 0] = steps[col] * dx;
                offsets[(row * 4 + col) * 4 + 1] = steps[row] * dy;
            }
        }
        c->SetPixelShaderConstantF(35, 16, offsets);
        c->SetTexture(0, Tex(kHalf));
        Sampler(c, 0, kClampLinear);
        Quad(c);
        EndPass(c);
    }
    // Side of the square written by each reduction: 64 goes to 16, 16 to 4 and 4 to 1, with four
    // source texels per output texel in each direction.
    const zk_int32 area[3] = {16, 4, 1};
    for (zk_int32 k = 0; k < 3; ++k) {
        if (!BeginPass(c, kScaleLuminancePs, m_luminanceSurfaces[k + 1])) continue;
        const zk_float32 w = Width(m_luminance[k]);
        const zk_float32 h = Height(m_luminance[k]);
        Corners(c, 1.0f, w, h);
        c->SetTexture(0, m_luminance[k] ? m_luminance[k]->GetTexture2D() : nullptr);
        Sampler(c, 0, kClampLinear);
        const zk_float32 a = static_cast<zk_float32>(area[k]);
        // The end coordinate limits reading to the part the previous step filled. The first two
        // steps give 1; the last gives 4 * 1 / 16 = 0.25, the 4 x 4 corner of a 16-wide texture.
        m_services->DrawScreenRect(c, 0, 0, area[k], area[k], 0.0f, 0.0f, 4.0f * a / w, 4.0f * a / h);
        EndPass(c);
    }
}

// Writes the adapted luminance for this draw into the current slot. It also runs with adaptation
// off, because the later passes sample that slot either way.
void GXToneMapFilter::DrawAdaptation(IDrawContext* c, const ToneMapParam& p) {
    using namespace GXToneMapFilterDetail;
    const zk_uint32 i = m_adaptationIndex;
    // The reset flag picks the program that does not continue from history: with adaptation on a
    // copy of the measured value, with it off a plain reset. Without the flag the value moves on
    // from the previous one.
    const zk_wchar* name = p.adaptationEnabled
                               ? (m_resetAdaptation ? kAdaptedLuminanceCopyPs : kAdaptedLuminancePs)
                               : (m_resetAdaptation ? kResetAdaptedLuminancePs
                                                    : kResetSmoothAdaptedLuminancePs);
    ZKGR::ZKTexture2D* previous = m_adaptation[1 - i] ? m_adaptation[1 - i]->GetTexture2D() : nullptr;
    if (BeginPass(c, name, m_adaptationSurfaces[i])) {
        c->SetRenderStates(kBaseStates, 4);
        if (p.adaptationEnabled) {
            c->SetTexture(0, m_luminance[3] ? m_luminance[3]->GetTexture2D() : nullptr);
            Sampler(c, 0, kClampPoint);
            c->SetTexture(1, previous);
            Sampler(c, 1, kClampPoint);
        } else {
            // With adaptation off DrawLuminance has not measured anything, so the previous value
            // is the only input.
            c->SetTexture(0, previous);
            Sampler(c, 0, kClampPoint);
        }
        Quad(c);
        EndPass(c);
    }
    // Cleared after use, so one request restarts the adaptation for a single draw.
    m_resetAdaptation = false;
}

// One direction of a separable blur; a full blur takes a horizontal and a vertical call. Source
// and dest must be different targets, which is why each bloom size has a scratch partner.
void GXToneMapFilter::Blur(IDrawContext* c, Target source, Target dest, bool vertical, const zk_float32 weights[7]) const {
    using namespace GXToneMapFilterDetail;
    if (!BeginPass(c, vertical ? kBloomGaussBlurVPs : kBloomGaussBlurPs, Surf(dest))) return;
    const zk_float32 w = Width(m_targets[source]);
    const zk_float32 h = Height(m_targets[source]);
    zk_float32 taps[28];
    for (int k = -3; k <= 3; ++k) {
        zk_float32* t = taps + (k + 3) * 4;
        // Taps are whole source texels apart: on a source 320 wide the outermost horizontal tap
        // lies 3/320 away.
        t[0] = vertical ? 0.0f : static_cast<zk_float32>(k) / w;
        t[1] = vertical ? static_cast<zk_float32>(k) / h : 0.0f;
        t[2] = weights[k + 3];
        t[3] = 1.0f;
    }
    c->SetPixelShaderConstantF(35, 7, taps);
    c->SetTexture(0, Tex(source));
    Sampler(c, 0, kClampLinear);
    Quad(c);
    EndPass(c);
}

void GXToneMapFilter::DownSample(IDrawContext* c, Target source, Target dest) const {
    using namespace GXToneMapFilterDetail;
    if (!BeginPass(c, kDownSample2x2RGBMtoRGBMPs, Surf(dest))) return;
    const zk_float32 w = Width(m_targets[source]);
    const zk_float32 h = Height(m_targets[source]);
    Corners(c, 0.5f, w, h);
    c->SetTexture(0, Tex(source));
    Sampler(c, 0, kClampLinear);
    // Keeps an exact step of two source texels per output texel when the smaller size was rounded
    // up. A source 321 wide with a dest of 161 ends at 322 / 321, a little past the edge, where
    // clamping takes over.
    Quad(c, 2.0f * Width(m_targets[dest]) / w, 2.0f * Height(m_targets[dest]) / h);
    EndPass(c);
}

// Each level is blurred before it is shrunk, so the smaller levels carry ever wider halos. Each
// blur ends in the level's own target, which the next reduction and the composite read.
void GXToneMapFilter::DrawBloom(IDrawContext* c, const ToneMapParam& p) {
    using namespace GXToneMapFilterDetail;
    zk_float32 weights[7];
    GaussianWeights(p.bloomBlurWidth, weights);
    Blur(c, kBrightPass, kBloomScratch, false, weights);
    Blur(c, kBloomScratch, kBloomQuarter, true, weights);
    DownSample(c, kBloomQuarter, kBloomEighth);
    Blur(c, kBloomEighth, kEighthScratch, false, weights);
    Blur(c, kEighthScratch, kBloomEighth, true, weights);
    DownSample(c, kBloomEighth, kBloomSixteenth);
    Blur(c, kBloomSixteenth, kSixteenthScratch, false, weights);
    Blur(c, kSixteenthScratch, kBloomSixteenth, true, weights);

    if (!BeginPass(c, kBloomCompositePs, Surf(kGlare))) return;
    c->SetRenderStates(kAddBlend, 4);
    c->SetTexture(0, Tex(kBloomQuarter));
    Sampler(c, 0, kClampLinear);
    c->SetTexture(6, Tex(kBloomEighth));
    Sampler(c, 6, kClampLinear);
    c->SetTexture(7, Tex(kBloomSixteenth));
    Sampler(c, 7, kClampLinear);
    const zk_float32 wq = Width(m_targets[kBloomQuarter]), hq = Height(m_targets[kBloomQuarter]);
    // The inverse of the stretch in DownSample, so the three levels line up: 321 against 161 gives
    // 0.5 * 321 / 161, about 0.997, and 1 when the sizes are exact halves. The sixteenth level has
    // gone through two halvings, hence 0.25.
    Constant(c, 67, 0.5f * wq / Width(m_targets[kBloomEighth]), 0.5f * hq / Height(m_targets[kBloomEighth]),
             0.25f * wq / Width(m_targets[kBloomSixteenth]), 0.25f * hq / Height(m_targets[kBloomSixteenth]));
    Quad(c);
    c->SetRenderState(kAlphaBlend, 0);
    c->SetTexture(0, nullptr);
    c->SetTexture(6, nullptr);
    c->SetTexture(7, nullptr);
    EndPass(c);
}

// Draws each line as a chain of directional blurs between two targets and adds only the last
// result to the glare. A line with 0 passes adds nothing.
void GXToneMapFilter::DrawStar(IDrawContext* c, const ToneMapParam& p) {
    using namespace GXToneMapFilterDetail;
    const StarGlareParam& s = p.star;
    const zk_float32 w = Width(m_targets[kBrightPass]);
    const zk_float32 h = Height(m_targets[kBrightPass]);
    const zk_float32 grey[4] = {0.63f, 0.63f, 0.63f, 0.0f};
    zk_float32 rows[3][8][4];
    for (int r = 0; r < 3; ++r) {
        const zk_float32 t = static_cast<zk_float32>(r + 1) / 3.0f;
        for (int j = 0; j < 8; ++j) {
            // Blends from grey towards the tap's colour. Row 2 has t = 1 and is plain grey, while
            // row 0, used by the last pass, is tinted most.
            for (int ch = 0; ch < 4; ++ch)
                rows[r][j][ch] = grey[ch] + s.chromaticAberration * (1.0f - t) * (s.colors[j].v[ch] - grey[ch]);
        }
    }
    // Base of the attenuation exponent. It falls as the target grows, because a step of one texel
    // is then a smaller part of the picture: with w + h = 500 it is about 0.319.
    const zk_float32 s0 = (std::atan(0.39269909f) + 0.1f) * 280.0f / (w + h) * 1.2f;
    // Repeats the limit of FillLines, since lines has only 8 entries and those past the limit were
    // never filled.
    const zk_uint32 lineCount = std::min<zk_uint32>(s.lineCount, 8);
    for (zk_uint32 line = 0; line < lineCount; ++line) {
        const StarGlareLine& l = s.lines[line];
        const zk_float32 angle = l.angle - s.angle;
        // Dividing by the target size turns a length in texels into texture coordinates.
        zk_float32 stepX = std::sin(angle) * l.length / w;
        zk_float32 stepY = std::cos(angle) * l.length / h;
        zk_float32 scale = s0;
        Target source = kBrightPass;
        Target dest = kStarPing;
        Target spare = kStarPong;
        for (zk_uint32 pass = 0; pass < l.passCount; ++pass) {
            // c35..c42 carry the taps; c43..c50 are uploaded zero so the program never reads stale values.
            zk_float32 taps[64] = {};
            const zk_uint32 row = StarColorRow(l.passCount, pass);
            for (int j = 0; j < 8; ++j) {
                const zk_float32 ox = static_cast<zk_float32>(j) * stepX;
                const zk_float32 oy = static_cast<zk_float32>(j) * stepY;
                // Taps that reach 0.9 of the picture or more keep a weight of 0. Tap 0 has no
                // offset and always stays.
                if (std::fabs(ox) >= 0.9f || std::fabs(oy) >= 0.9f) continue;
                // The power falls with the tap's distance along the line and is 1 at tap 0. The
                // pass factor gives 0.5 in the first pass and 1 in the second.
                const zk_float32 weight = std::pow(l.attenuation, static_cast<zk_float32>(j) * scale) *
                                          rows[row][j][0] * static_cast<zk_float32>(pass + 1) * 0.5f;
                taps[j * 4 + 0] = ox;
                taps[j * 4 + 1] = oy;
                taps[j * 4 + 2] = weight;
            }
            if (BeginPass(c, kStarBlurPs, Surf(dest))) {
                c->SetRenderState(kAlphaBlend, 0);
                c->SetTexture(0, Tex(source));
                Sampler(c, 0, kBorderBlack);
                c->SetSamplerState(0, kMaxAnisotropy, 1);
                c->SetPixelShaderConstantF(35, 16, taps);
                Quad(c);
                EndPass(c);
            }
            // Reads dest, so it has to come before the swap below. Earlier passes are only
            // intermediate results and are not added.
            if (pass + 1 == l.passCount && BeginPass(c, kStarCompositePs, Surf(kGlare))) {
                c->SetRenderStates(kAddBlend, 4);
                c->SetTexture(0, Tex(dest));
                Sampler(c, 0, kClampLinear);
                c->SetSamplerState(0, kMaxAnisotropy, 1);
                c->SetTexture(3, Tex(kFilmicTable));
                Sampler(c, 3, kClampLinear);
                c->SetSamplerState(3, kMaxAnisotropy, 1);
                Quad(c);
                c->SetRenderState(kAlphaBlend, 0);
                EndPass(c);
            }
            // Eight taps were covered, so the next pass steps eight times as far: offsets 0 to 7,
            // then 0, 8, up to 56, together a streak of 64 steps. The exponent grows alike, so
            // attenuation still follows the distance.
            stepX *= 8.0f;
            stepY *= 8.0f;
            scale *= 8.0f;
            // The result becomes the next input and the two star targets trade places. The bright
            // pass is read only by the first pass and stays intact for the next line.
            source = dest;
            std::swap(dest, spare);
        }
    }
}

// Masks the sky, blurs the mask twice along the shafts and adds the result to the glare. The blurs
// go from A to B and back, so the composite finds the final image in A.
void GXToneMapFilter::DrawShafts(IDrawContext* c, const ToneMapDrawCommand& command, const Shafts& shafts) {
    using namespace GXToneMapFilterDetail;
    const ToneMapParam& p = command.param;
    if (BeginPass(c, kSkyMaskPs, Surf(kSkyMask))) {
        Corners(c, 0.5f, Width(m_targets[kHalf]), Height(m_targets[kHalf]));
        c->SetTexture(0, Tex(kHalf));
        Sampler(c, 0, kClampLinear);
        c->SetTexture(4, command.depth);
        // Depth is read unfiltered, as a blend across an edge would be a depth that belongs to
        // neither surface.
        Sampler(c, 4, kClampPoint);
        Quad(c);
        EndPass(c);
    }
    if (Surf(kShaftA) != nullptr) m_services->CopyTexture(c, Surf(kShaftA), Tex(kSkyMask));
    if (BeginPass(c, kLightShaftBlurPs, Surf(kShaftB))) {
        c->SetPixelShaderConstantF(56, 1, shafts.c56);
        c->SetTexture(0, Tex(kShaftA));
        Sampler(c, 0, kBorderBlack);
        Quad(c);
        EndPass(c);
    }
    if (BeginPass(c, kLightShaftBlurPs, Surf(kShaftA))) {
        // Replaces the first blur's pair in c56. The first pass uploads its own pair every time,
        // so the order of lines and draws cannot mix them up.
        Constant(c, 56, p.shaftSuppression2, p.shaftAttenuation2, 0, 0);
        c->SetTexture(0, Tex(kShaftB));
        Sampler(c, 0, kBorderBlack);
        Quad(c);
        EndPass(c);
    }
    if (BeginPass(c, kLightShaftCompositePs, Surf(kGlare))) {
        c->SetRenderStates(kAddBlend, 4);
        c->SetTexture(0, Tex(kShaftA));
        Sampler(c, 0, kClampLinear);
        c->SetTexture(3, Tex(kFilmicTable));
        Sampler(c, 3, kClampLinear);
        Quad(c);
        c->SetRenderState(kAlphaBlend, 0);
        EndPass(c);
    }
}

// Writes the picture to the recorded destination. An operator above 6 or a missing program leaves
// the destination untouched.
void GXToneMapFilter::DrawFinal(IDrawContext* c, const ToneMapDrawCommand& command, bool anyGlare) {
    using namespace GXToneMapFilterDetail;
    const ToneMapParam& p = command.param;
    // Grading needs the tunable, a mode or fade in progress when recorded, and no suppression by
    // the caller; otherwise the program without the lookup is chosen.
    const bool lookup = p.colorGradingEnabled && command.gradingInUse != 0 && command.suppressGrading == 0;
    zk_wchar name[64];
    if (!FinalProgramName(p.toneMapOperator, m_tableToneMap, lookup, name, 64)) return;
    if (!BeginPass(c, name, command.destination)) return;
    c->SetRenderStates(kBaseStates, 4);
    static const zk_uint32 kSourcePoint[] = {kAddressU, kAddressClamp, kAddressV, kAddressClamp, kMinFilter,
                                             kFilterPoint, kMagFilter, kFilterPoint, kMipFilter, kFilterPoint};
    c->SetTexture(0, command.source);
    Sampler(c, 0, kSourcePoint);
    c->SetTexture(1, m_adaptation[m_adaptationIndex] ? m_adaptation[m_adaptationIndex]->GetTexture2D() : nullptr);
    Sampler(c, 1, kClampPoint);
    // Without glare the target was not cleared in this draw and may hold an older picture, so a
    // black texture takes its place and the program still adds nothing.
    c->SetTexture(2, anyGlare ? Tex(kGlare) : m_services->GetDefaultTexture(kBlackDefaultTexture));
    Sampler(c, 2, kClampLinear);
    c->SetTexture(3, Tex(kFilmicTable));
    Sampler(c, 3, kTable);
    c->SetTexture(5, command.gradingLookup);
    Sampler(c, 5, kLookup);
    Quad(c);
    c->SetTexture(5, nullptr);
    EndPass(c);
}

// Shows the lookup volume as a 64 x 64 block of slices with reference bars to its right. It pushes
// no target of its own. Kind 0 sends the bars through the lookup program too, while kind 1 uses a
// separate program for them.
void GXToneMapFilter::DrawPalette(IDrawContext* c, zk_int32 kind, ZKGR::ZKTextureBase* lookup) {
    using namespace GXToneMapFilterDetail;
    ZKGR::ZKPixelShader* slices = m_services->FindPixelShader(kind == 1 ? kDrawPalettePs : kDrawLUTPs);
    ZKGR::ZKPixelShader* bars = m_services->FindPixelShader(kind == 1 ? kDrawGouraudPs : kDrawLUTPs);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kToneMapVs);
    if (vertex == nullptr) return;
    c->SetRenderState(kAlphaBlend, 0);
    c->SetRenderState(kAlphaTest, 0);
    c->SetTexture(5, lookup);
    Sampler(c, 5, kLookup);
    c->SetVertexShader(vertex);
    if (slices != nullptr) {
        c->SetPixelShader(slices);
        for (zk_int32 i = 0; i < 16; ++i) {
            // Dividing by 15 makes the 16 slices run from exactly 0 to 1. Slice 5 has a depth of
            // 0.333 and is drawn at left 16, top 16 in the 4 x 4 grid.
            const zk_float32 x = static_cast<zk_float32>(i) / 15.0f;
            const zk_float32 corners[16] = {0, 0, x, 1, 1, 0, x, 1, 0, 1, x, 1, 1, 1, x, 1};
            c->SetPixelShaderConstantF(57, 4, corners);
            const zk_int32 left = 16 * (i % 4);
            const zk_int32 top = 16 * (i / 4);
            m_services->DrawScreenRect(c, left, top, left + 16, top + 16, 0.0f, 0.0f, 1.0f, 1.0f);
        }
    }
    if (bars != nullptr) {
        c->SetPixelShader(bars);
        // Four corner colours in the order used for the slices: the first two are black and the
        // last two white, so the bar is a grey ramp from one end to the other.
        const zk_float32 ramp[16] = {0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const zk_float32 black[16] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        const zk_float32 white[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        c->SetPixelShaderConstantF(57, 4, ramp);
        m_services->DrawScreenRect(c, 64, 0, 72, 64, 0.0f, 0.0f, 1.0f, 1.0f);
        c->SetPixelShaderConstantF(57, 4, black);
        m_services->DrawScreenRect(c, 72, 0, 80, 32, 0.0f, 0.0f, 1.0f, 1.0f);
        c->SetPixelShaderConstantF(57, 4, white);
        m_services->DrawScreenRect(c, 72, 32, 80, 64, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // Releases the stage so the volume is not left bound for later draws.
    c->SetTexture(5, nullptr);
}
