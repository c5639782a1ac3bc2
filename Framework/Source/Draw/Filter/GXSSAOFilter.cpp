/*
 * Computes screen-space ambient occlusion from a depth texture and leaves it in a half-size result
 * target. Initialize must come first: it takes a depth and an occlusion target per level from the
 * pool. Record stores the textures with a copy of the parameters, and Draw unpacks them at replay
 * into a Frame that the passes share. DrawFrame then reduces depth level by level, draws occlusion
 * for levels with a weight, combines them and may blur the outcome into the result.
 */
#include "Framework/Source/Draw/Filter/GXSSAOFilter.h"

#include <cmath>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXSSAOFilterDetail {

using namespace GXFilterStates;

constexpr zk_uint32 kClampPoint[] = {kAddressU,    kAddressClamp, kAddressV,    kAddressClamp,  kMinFilter,
                                     kFilterPoint, kMagFilter,    kFilterPoint, kMaxAnisotropy, 1};
constexpr zk_uint32 kClampLinear[] = {kAddressU,     kAddressClamp, kAddressV,     kAddressClamp,  kMinFilter,
                                      kFilterLinear, kMagFilter,    kFilterLinear, kMaxAnisotropy, 1};
constexpr zk_uint32 kPassStates[] = {kDepthTest, 0, kAlphaBlend, 0, kAlphaTest, 0, kCull, kCullNone};

constexpr zk_float32 kInvSqrtTwoPi = 0.3989422804f;
constexpr zk_int32 kWhiteTexture = 0;

constexpr zk_float32 kDiagonalTaps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr zk_float32 kAxisTaps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
// The integer points with |x| + |y| of at most 2, without the centre: 13 - 1 = 12.
constexpr zk_float32 kTwelveTaps[12][2] = {{0, -2}, {-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {-1, 0},
                                           {1, 0},  {2, 0},   {-1, 1}, {0, 1},  {1, 1},  {0, 2}};

// A missing or empty texture counts as 1 by 1, so callers can divide by the size without a zero
// check.
void TextureSize(ZKGR::ZKTexture2D* texture, zk_float32* w, zk_float32* h) {
    *w = texture != nullptr && texture->GetWidth() != 0 ? zk_float32(texture->GetWidth()) : 1.0f;
    *h = texture != nullptr && texture->GetHeight() != 0 ? zk_float32(texture->GetHeight()) : 1.0f;
}

ZKGR::ZKSurface* SurfaceOf(ZKGR::ZKTexture2D* texture) {
    return texture != nullptr ? texture->GetSurface(0) : nullptr;
}

ZKGR::ZKTexture2D* TextureOf(Texture2D* holder) {
    return holder != nullptr ? holder->GetTexture2D() : nullptr;
}

// Bilateral taps (x * width / w, y * width / h, gaussian(x, y), 0).
void BilateralTaps(const zk_float32 (*taps)[2], zk_int32 count, zk_float32 width, zk_float32 w, zk_float32 h,
                   zk_float32* out) {
    // The weight depends on the unscaled tap, not on width: (1, 0) gives exp(-0.5) * 0.3989 =
    // 0.242 and (1, 1) gives exp(-1) * 0.3989 = 0.147. For width 2 on a 960 by 540 image, tap (1,
    // 1) lands 2/960 and 2/540 away.
    for (zk_int32 i = 0; i < count; ++i) {
        const zk_float32 x = taps[i][0], y = taps[i][1];
        out[4 * i + 0] = x * width / w;
        out[4 * i + 1] = y * width / h;
        out[4 * i + 2] = std::exp(-(x * x + y * y) / 2.0f) * kInvSqrtTwoPi;
        out[4 * i + 3] = 0.0f;
    }
}

}  // namespace GXSSAOFilterDetail

// What one replayed draw works with.
struct GXSSAOFilter::Frame {
    IDrawContext* context;
    const GXSSAOCommand& command;
    // The values copied when the draw was recorded, not the filter's current parameters.
    const GXSSAOParameters& p;
    zk_float32 p22;
    zk_float32 p32;
};

GXSSAOFilter::GXSSAOFilter(GXFilterServices* services, RenderTargetPool* pool, ZKKR::ZKAllocator* allocator)
    : m_services(services), m_pool(pool), m_result(allocator) {}

GXSSAOFilter::~GXSSAOFilter() {
    Finalize();
}

// Level 0 has half the given size and each further level halves it again: 1920 by 1080 gives 960
// by 540, then 480 by 270. A target that could not be made turns the return value false, but the
// filter still counts as initialized and passes lacking a target are skipped.
bool GXSSAOFilter::Initialize(zk_uint32 width, zk_uint32 height) {
    Finalize();
    bool complete = m_pool != nullptr;
    if (m_pool != nullptr) {
        m_pool->BeginBatch();
        for (Texture2D** set : {m_depth, m_occlusion}) {
            for (zk_int32 level = 0; level < kGXSSAOLevelCount; ++level) {
                set[level] = m_pool->Acquire(zk_int32(width >> (level + 1)), zk_int32(height >> (level + 1)),
                                             kGXFormatA8R8G8B8, 1);
                complete = complete && set[level] != nullptr;
            }
        }
        m_pool->EndBatch();
    }
    GXRenderToTextureParams params;
    params.width = width >> 1;
    params.height = height >> 1;
    params.colorFormat = kGXFormatA8R8G8B8;
    params.depthFormat = kGXFormatNone;
    // CreateEx stands left of && so that the result target is made even when the pool came up
    // short.
    complete = m_result.CreateEx(params) && complete;
    m_initialized = 1;
    return complete;
}

// Targets go back to the pool they came from, and the pointers are cleared so that a second call
// returns nothing twice. The destructor runs this too, so the pool has to outlive the filter.
void GXSSAOFilter::Finalize() {
    for (Texture2D** set : {m_depth, m_occlusion}) {
        for (zk_int32 level = 0; level < kGXSSAOLevelCount; ++level) {
            if (m_pool != nullptr && set[level] != nullptr) m_pool->Release(set[level]);
            set[level] = nullptr;
        }
    }
    m_initialized = 0;
    m_result.Release();
}

ZKGR::ZKTexture2D* GXSSAOFilter::GetDepthTarget(zk_int32 level) const {
    return level >= 0 && level < kGXSSAOLevelCount ? GXSSAOFilterDetail::TextureOf(m_depth[level]) : nullptr;
}

ZKGR::ZKTexture2D* GXSSAOFilter::GetOcclusionTarget(zk_int32 level) const {
    return level >= 0 && level < kGXSSAOLevelCount ? GXSSAOFilterDetail::TextureOf(m_occlusion[level])
                                                   : nullptr;
}

void GXSSAOFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "SSAO")) return;
    registry.AddParameter(group, "Alpha", MetaInfoFloat(&parameters.alpha, 0.0f, 1.0f, 0.01f, 1.0f), 0, 1, 1);
}

bool GXSSAOFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                          ZKGR::ZKTexture2D* fullDepth, ZKGR::ZKTexture2D* halfDepth) {
    if (m_initialized == 0 || list == nullptr) return false;
    const GXSSAOCommand command{fullDepth, halfDepth, parameters};
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

// Each entry is (x, y, 1/d, d), with d the distance from the centre in units of r. Pattern A takes
// the axes at r and the diagonals at 1.4142 r; pattern B stays on the axes at r and 2r, so r = 3
// yields (-6, 0, 0.5, 2) among others.
void GXSSAOFilter::SamplePattern(bool patternB, zk_float32 r, zk_float32 out[8][4]) {
    const zk_float32 a[8][4] = {{-r, 0, 1, 1},
                                {0, r, 1, 1},
                                {r, 0, 1, 1},
                                {0, -r, 1, 1},
                                {-r, r, 0.7071f, 1.4142135f},
                                {-r, -r, 0.7071f, 1.4142135f},
                                {r, r, 0.7071f, 1.4142135f},
                                {r, -r, 0.7071f, 1.4142135f}};
    const zk_float32 b[8][4] = {{-r, 0, 1, 1},       {0, r, 1, 1},         {r, 0, 1, 1},
                                {0, -r, 1, 1},       {-2 * r, 0, 0.5f, 2}, {0, 2 * r, 0.5f, 2},
                                {2 * r, 0, 0.5f, 2}, {0, -2 * r, 0.5f, 2}};
    const zk_float32(*from)[4] = patternB ? b : a;
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c) out[i][c] = from[i][c];
}

// m_initialized is tested again because Finalize may have run between recording and replay.
void GXSSAOFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<GXSSAOCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr ||
        m_services == nullptr || m_initialized == 0)
        return;
    const Matrix44& projection = context->drawContext->GetProjectionMatrix();
    Frame frame{context->drawContext, *command, command->parameters, projection.row[2].z,
                projection.row[3].z};
    DrawFrame(frame);
}

void GXSSAOFilter::DrawFrame(Frame& frame) const {
    using namespace GXSSAOFilterDetail;
    if (m_services->FindPixelShader(kDepthScale2x2ConvertLinearPs) == nullptr) return;
    const GXSSAOParameters& p = frame.p;
    IDrawContext* context = frame.context;
    // depthRange has to be non-zero. Register 32 is set here because DepthPass does not upload it;
    // OcclusionPass later rewrites it with the same first two terms and its radius.
    const zk_float32 depthTerms[4] = {frame.p22, frame.p32 / p.depthRange, 0.0f, 0.0f};
    context->SetPixelShaderConstantF(32, 1, depthTerms);
    MarkerScope marker(context, 16, 112);

    ZKGR::ZKTexture2D* halfDepth = TextureOf(m_depth[kGXSSAOHalf]);
    if (frame.command.halfDepth != nullptr)
        DepthPass(frame, kDepthConverLinearPs, frame.command.halfDepth, halfDepth);
    else
        DepthPass(frame, kDepthScale2x2ConvertLinearPs, frame.command.fullDepth, halfDepth);

    const bool eighth = p.levelWeight[kGXSSAOEighth] > 0.0f;
    const bool quarter = p.levelWeight[kGXSSAOQuarter] > 0.0f;
    // Eighth depth is reduced from quarter depth, so quarter depth is needed even when only the
    // eighth level has a weight. Half, quarter and eighth weights of (1, 0, 1) build both depths
    // but draw no quarter occlusion.
    if (eighth || quarter)
        DepthPass(frame, kDepthScale2x2MaxPs, halfDepth, TextureOf(m_depth[kGXSSAOQuarter]));
    if (eighth)
        DepthPass(frame, kDepthScale2x2Ps, TextureOf(m_depth[kGXSSAOQuarter]),
                  TextureOf(m_depth[kGXSSAOEighth]));

    if (eighth) OcclusionLevel(frame, kGXSSAOEighth, kPatternA, 3);
    if (quarter) OcclusionLevel(frame, kGXSSAOQuarter, kPatternA, 2);

    ZKGR::ZKTexture2D* work = m_services->GetWorkTexture(0);
    // Blurring the half level needs its occlusion in a texture of its own, and an eighth level
    // needs the three-texture combine, so both cases use separate passes. Otherwise the code below
    // computes the half level and combines it in a single pass.
    if (eighth || p.levelBlur[kGXSSAOHalf] > 0.0f) {
        if (p.levelWeight[kGXSSAOHalf] > 0.0f) OcclusionLevel(frame, kGXSSAOHalf, kPatternB, 0);
        // The blur reads the combined image and writes the result target, so the combine goes to a
        // work texture first. OcclusionLevel has finished with work texture 0 by then.
        if (p.bilateralWidth1 > 0.0f) {
            CombinePass(frame, SurfaceOf(work));
            BilateralBlur(frame, work);
        } else {
            CombinePass(frame, m_result.GetColorSurface());
        }
        return;
    }

    // Bound before the pass begins: OcclusionPass itself sets only texture 0 and registers 32, 33
    // and 36 to 43, so texture 1 and register 34 set here carry through to its draw.
    context->SetTexture(1, TextureOf(m_occlusion[kGXSSAOQuarter]));
    context->SetSamplerStates(1, kClampLinear, 5);
    const zk_float32 s = p.intensity * p.qualityScale;
    const zk_float32 curve[4] = {p.curve1, p.curve2, 0.0f, 0.0f};
    const zk_float32 weights[4] = {p.levelWeight[kGXSSAOHalf] * s, p.levelWeight[kGXSSAOQuarter] * s,
                                   p.levelWeight[kGXSSAOEighth] * s, 1.0f};
    context->SetPixelShaderConstantF(33, 1, curve);
    context->SetPixelShaderConstantF(34, 1, weights);
    const zk_float32 radius = p.sampleRadius[kGXSSAOHalf];
    if (p.bilateralWidth1 > 0.0f) {
        OcclusionPass(frame, kScreenSpaceAOAndCombinePs, halfDepth, radius, kPatternB, SurfaceOf(work));
        BilateralBlur(frame, work);
    } else {
        OcclusionPass(frame, kScreenSpaceAOAndCombinePs, halfDepth, radius, kPatternB,
                      m_result.GetColorSurface());
    }
}

// With a blur, occlusion goes to a work texture and the blur writes the level's own target, so
// later passes read m_occlusion[level] either way.
void GXSSAOFilter::OcclusionLevel(Frame& frame, zk_int32 level, Pattern pattern, zk_int32 workIndex) const {
    using namespace GXSSAOFilterDetail;
    ZKGR::ZKTexture2D* depth = TextureOf(m_depth[level]);
    ZKGR::ZKTexture2D* occlusion = TextureOf(m_occlusion[level]);
    const zk_float32 blur = frame.p.levelBlur[level];
    const zk_float32 radius = frame.p.sampleRadius[level];
    if (blur > 0.0f) {
        ZKGR::ZKTexture2D* work = m_services->GetWorkTexture(workIndex);
        OcclusionPass(frame, kScreenSpaceAOPs, depth, radius, pattern, SurfaceOf(work));
        // The manager's blur draws into the current target when given none: never let it.
        if (work != nullptr && occlusion != nullptr)
            m_services->GaussianBlur(frame.context, work, blur, SurfaceOf(occlusion));
    } else {
        OcclusionPass(frame, kScreenSpaceAOPs, depth, radius, pattern, SurfaceOf(occlusion));
    }
}

// True means two pushes are outstanding and the caller must finish with EndPass. On false nothing
// has been pushed or set, so the caller returns without EndPass.
bool GXSSAOFilter::BeginPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKSurface* destination) const {
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(shader);
    ZKGR::ZKVertexShader* vertex = GXFilterServices::AsVertexShader(m_services->GetQuadVertexShader());
    // A pass with nowhere to draw is skipped like one without its program.
    if (pixel == nullptr || vertex == nullptr || destination == nullptr) return false;
    frame.context->PushRenderTarget(0, destination);
    // Keeps a depth buffer bound by the caller, possibly of another size, out of the pass.
    frame.context->PushDepthStencil(nullptr);
    frame.context->SetPixelShader(pixel);
    frame.context->SetVertexShader(vertex);
    return true;
}

void GXSSAOFilter::EndPass(Frame& frame) const {
    m_services->DrawFullScreenQuad(frame.context, 0.0f, 0.0f, 1.0f, 1.0f);
    frame.context->PopRenderTarget(0);
    frame.context->PopDepthStencil();
}

bool GXSSAOFilter::DepthPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKTexture2D* source,
                             ZKGR::ZKTexture2D* destination) const {
    using namespace GXSSAOFilterDetail;
    if (source == nullptr || !BeginPass(frame, shader, SurfaceOf(destination))) return false;
    zk_float32 w, h;
    TextureSize(source, &w, &h);
    // Half a source texel each way. When the destination is half as large, its pixel centres fall
    // on the corner shared by four source texels, and these offsets reach the four texel centres:
    // 0.5/960 and 0.5/540 for a 960 by 540 source.
    const zk_float32 offsets[16] = {-0.5f / w, -0.5f / h, 0, 0, 0.5f / w, -0.5f / h, 0, 0,
                                    -0.5f / w, 0.5f / h,  0, 0, 0.5f / w, 0.5f / h,  0, 0};
    frame.context->SetPixelShaderConstantF(36, 4, offsets);
    // The other passes set no render states and so run with these unless a call in between changes
    // them.
    frame.context->SetRenderStates(kPassStates, 4);
    frame.context->SetTexture(0, source);
    frame.context->SetSamplerStates(0, kClampPoint, 5);
    EndPass(frame);
    return true;
}

// Two radii with different jobs: kernelRadius spaces the taps in source texels, while sampleRadius
// goes to the shader unchanged in the third term of register 32.
bool GXSSAOFilter::OcclusionPass(Frame& frame, const zk_wchar* shader, ZKGR::ZKTexture2D* source,
                                 zk_float32 sampleRadius, Pattern pattern,
                                 ZKGR::ZKSurface* destination) const {
    using namespace GXSSAOFilterDetail;
    if (source == nullptr || !BeginPass(frame, shader, destination)) return false;
    const GXSSAOParameters& p = frame.p;
    const zk_float32 c32[4] = {frame.p22, frame.p32 / p.depthRange, sampleRadius, 0.0f};
    const zk_float32 c33[4] = {p.curve1, p.curve2, 0.0f, 0.0f};
    zk_float32 entries[8][4];
    SamplePattern(pattern == kPatternB, p.kernelRadius, entries);
    zk_float32 sum = 0.0f;
    // The sum has to be complete before the division below. Pattern A adds up to 4 + 4 * 0.7071 =
    // 6.828, giving weights 0.146 and 0.104; pattern B to 4 + 4 * 0.5 = 6, giving 0.167 and 0.083.
    for (const auto& e : entries) sum += e[2];
    zk_float32 w, h;
    TextureSize(source, &w, &h);
    for (auto& e : entries) {
        e[0] /= w;
        e[1] /= h;
        e[2] /= sum;
    }
    frame.context->SetPixelShaderConstantF(32, 1, c32);
    frame.context->SetPixelShaderConstantF(33, 1, c33);
    frame.context->SetPixelShaderConstantF(36, 8, &entries[0][0]);
    frame.context->SetTexture(0, source);
    frame.context->SetSamplerStates(0, kClampPoint, 5);
    EndPass(frame);
    return true;
}

bool GXSSAOFilter::CombinePass(Frame& frame, ZKGR::ZKSurface* destination) const {
    using namespace GXSSAOFilterDetail;
    const GXSSAOParameters& p = frame.p;
    const bool eighth = p.levelWeight[kGXSSAOEighth] > 0.0f;
    if (!BeginPass(frame, eighth ? kCombineAO3TexturePs : kCombineAOTexturePs, destination))
        return false;
    const zk_float32 c33[4] = {p.curve1, p.curve2, 0.0f, 0.0f};
    const zk_float32 c34[4] = {p.levelWeight[kGXSSAOHalf], p.levelWeight[kGXSSAOQuarter],
                               p.levelWeight[kGXSSAOEighth], 1.0f};
    frame.context->SetPixelShaderConstantF(33, 1, c33);
    frame.context->SetPixelShaderConstantF(34, 1, c34);
    ZKGR::ZKTexture2D* white = m_services->GetDefaultTexture(kWhiteTexture);
    for (zk_int32 level = 0; level < kGXSSAOLevelCount; ++level) {
        // A level without weight was not drawn in this frame and its target may hold old contents,
        // so the default texture takes its slot.
        frame.context->SetTexture(level, p.levelWeight[level] > 0.0f ? TextureOf(m_occlusion[level]) : white);
        frame.context->SetSamplerStates(level, kClampLinear, 5);
    }
    EndPass(frame);
    return true;
}

// False tells BilateralBlur that the destination was not written. Source and destination have to
// be different textures.
bool GXSSAOFilter::FourTapPass(Frame& frame, zk_float32 width, bool diagonal, ZKGR::ZKTexture2D* source,
                               ZKGR::ZKSurface* destination) const {
    using namespace GXSSAOFilterDetail;
    if (source == nullptr || !BeginPass(frame, kBilateralBlurAO4Ps, destination)) return false;
    zk_float32 w, h;
    TextureSize(source, &w, &h);
    zk_float32 taps[16];
    BilateralTaps(diagonal ? kDiagonalTaps : kAxisTaps, 4, width, w, h, taps);
    frame.context->SetPixelShaderConstantF(36, 4, taps);
    frame.context->SetTexture(0, source);
    frame.context->SetSamplerStates(0, kClampPoint, 5);
    EndPass(frame);
    return true;
}

void GXSSAOFilter::BilateralBlur(Frame& frame, ZKGR::ZKTexture2D* image) const {
    using namespace GXSSAOFilterDetail;
    const GXSSAOParameters& p = frame.p;
    ZKGR::ZKSurface* result = m_result.GetColorSurface();
    if (p.fourTapBilateral != 0) {
        // Half-size depth serves as scratch because occlusion no longer needs it by now. After a
        // two-step blur, GetDepthTarget for that level therefore returns blurred occlusion, not
        // depth.
        ZKGR::ZKTexture2D* scratch = TextureOf(m_depth[kGXSSAOHalf]);
        ZKGR::ZKTexture2D* source = image;
        // The diagonal step is optional. If its width is zero or the pass is skipped, the axis
        // step reads the incoming image instead of a scratch texture that was not written.
        if (p.bilateralWidth2 > 0.0f &&
            FourTapPass(frame, p.bilateralWidth2, true, image, SurfaceOf(scratch)))
            source = scratch;
        FourTapPass(frame, p.bilateralWidth1, false, source, result);
        return;
    }
    if (image == nullptr || !BeginPass(frame, kBilateralBlurAOWithDepthNormalPs, result)) return;
    zk_float32 w, h;
    TextureSize(image, &w, &h);
    zk_float32 taps[48];
    BilateralTaps(kTwelveTaps, 12, p.bilateralWidth1, w, h, taps);
    frame.context->SetPixelShaderConstantF(36, 12, taps);
    frame.context->SetTexture(0, image);
    frame.context->SetSamplerStates(0, kClampPoint, 5);
    EndPass(frame);
}
