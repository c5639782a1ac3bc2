/*
 * Pre-filters a cube map in three passes: an optional in-place reduction of the source's mip
 * chain, a cone blur into each face and level of the destination, and a conversion of that result
 * into the RGBM cube. A recorded command carries the texture pointers and settings until Draw
 * unpacks it and hands them to Blur, which sets the pass order. Each pass draws full-screen quads
 * whose vertex constants turn quad coordinates into cube directions. The passes share sampler 0,
 * whose level selection they pin to one mip and which Blur resets at the end.
 */
#include "Framework/Source/Draw/Filter/GXCubeMapBlurFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"

namespace GXCubeMapBlurFilterDetail {

// Each face maps (u, v) to a direction: rows for x, y, z as coefficients of (u, v, 1).
constexpr zk_float32 kFaceRows[6][12] = {
    {0, 0, 1, 0, 0, -2, 1, 0, -2, 0, 1, 0},   // (1, 1-2v, 1-2u)
    {0, 0, -1, 0, 0, -2, 1, 0, 2, 0, -1, 0},  // (-1, 1-2v, 2u-1)
    {2, 0, -1, 0, 0, 0, 1, 0, 0, 2, -1, 0},   // (2u-1, 1, 2v-1)
    {2, 0, -1, 0, 0, 0, -1, 0, 0, -2, 1, 0},  // (2u-1, -1, 1-2v)
    {2, 0, -1, 0, 0, -2, 1, 0, 0, 0, 1, 0},   // (2u-1, 1-2v, 1)
    {-2, 0, 1, 0, 0, -2, 1, 0, 0, 0, -1, 0},  // (1-2u, 1-2v, -1)
};
// Up vector per face, in the row order of kFaceRows: the direction in which v falls. The two y
// faces need a z axis, because y is parallel to their centre direction; on face 2, z is 2v-1, so v
// = 0 gives -z.
constexpr zk_float32 kFaceUp[6][4] = {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}};

zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace GXCubeMapBlurFilterDetail

// Picks the level that is about twice as wide as the destination face, by taking the whole log2 of
// sourceSize / (2 * edge). A 256 source and a 32 face give 256 / 64 = 4, hence level 2, which is
// 64 wide. The 64-bit divisor cannot wrap for a large edge.
zk_uint32 GXCubeMapBlurFilter::SourceLevel(zk_uint32 sourceSize, zk_uint32 sourceLevels, zk_uint32 edge,
                                           bool reduce) {
    // A zero edge would divide by zero, and zero levels would wrap the sourceLevels - 1 limit
    // below.
    if (!reduce || edge == 0 || sourceLevels == 0) return 0;
    const zk_uint64 quotient = zk_uint64(sourceSize) / (2ull * edge);
    if (quotient < 2) return 0;
    zk_uint32 level = 0;
    for (zk_uint64 q = quotient; q > 1; q >>= 1) ++level;
    return std::min(level, sourceLevels - 1);
}

// Level 0 has its own angle; later levels grow geometrically from angle1. With angle1 = 0.1 and
// angleGrowth = 2, level 1 gets 0.1 and level 3 gets 0.1 * 2^2 = 0.4.
zk_float32 GXCubeMapBlurFilter::ConeAngle(const GXCubeMapBlurSettings& settings, zk_uint32 level) {
    const zk_float32 angle =
        level == 0 ? settings.angle0
                   : settings.angle1 * std::pow(settings.angleGrowth, static_cast<zk_float32>(level - 1));
    constexpr zk_float32 kHalfPi = 1.57079632679f;
    if (!(angle > 0.0f)) return 0.0f;  // NaN too
    return std::min(angle, kHalfPi);
}

// A non-zero taps setting overrides the estimate, which is four taps per source texel in the share
// of pi that the angle covers. An angle of 0.05 over 32 texels gives 2.04, so 2 taps; a zero angle
// still gets 1 and a wide cone stops at 9.
zk_int32 GXCubeMapBlurFilter::TapCount(const GXCubeMapBlurSettings& settings, zk_float32 angle, zk_uint32 size) {
    zk_float64 taps = settings.taps;
    if (settings.taps == 0) taps = std::floor(angle / 3.14159265358979 * zk_float64(size) * 4.0);
    return static_cast<zk_int32>(std::clamp(taps, 1.0, 9.0));
}

// The clamp keeps the name within the nine per-count programs even if the caller passes an
// unclamped count; 5 gives "CubeMapBlur_BlurFace5PS.fpo".
std::string GXCubeMapBlurFilter::BlurProgramName(zk_int32 taps) {
    char name[48];
    std::snprintf(name, sizeof name, "CubeMapBlur_BlurFace%s%dPS.fpo", "", std::clamp(taps, 1, 9));
    return name;
}

// Only the pointers and settings are copied, so the three textures and this filter must stay alive
// until the list is replayed.
bool GXCubeMapBlurFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                 ZKGR::ZKTextureCube* source, ZKGR::ZKTextureCube* destination,
                                 ZKGR::ZKTextureCube* rgbm, const GXCubeMapBlurSettings& settings) {
    const CubeMapBlurCommand command{source, destination, rgbm, settings};
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void GXCubeMapBlurFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    const auto* command = GXFilterRecord::Unpack<CubeMapBlurCommand>(passRecord);
    if (context == nullptr || command == nullptr) return;
    Blur(context->drawContext, command->source, command->destination, command->rgbm, command->settings);
}

void GXCubeMapBlurFilter::Blur(IDrawContext* context, ZKGR::ZKTextureCube* source, ZKGR::ZKTextureCube* destination,
                               ZKGR::ZKTextureCube* rgbm, const GXCubeMapBlurSettings& settings) const {
    if (context == nullptr || m_services == nullptr || source == nullptr || destination == nullptr || rgbm == nullptr) {
        return;
    }
    // Must come before the blur, since BlurFace then reads the reduced levels. It overwrites
    // levels 1 and up of the caller's source cube.
    if (settings.downSample != 0) DownSample(context, source);
    const zk_uint32 levels = std::min(rgbm->GetLevelCount(), destination->GetLevelCount());
    // Levels form the outer loop because a level blurred from the destination reads the one before
    // it, and a cone near a border can reach neighbouring faces, so all six must be finished
    // first. For a 128 destination, level 3 has edge 16 and SourceLevel gives 128 / 32 = 4, so
    // level 2.
    for (zk_uint32 level = 0; level < levels; ++level) {
        ZKGR::ZKTextureCube* read = level > 0 && settings.blurFromDestination != 0 ? destination : source;
        for (zk_uint32 face = 0; face < 6; ++face) {
            BlurFace(context, read, destination, face, level, level == 0 ? settings.intensity0 : 1.0f, settings);
        }
    }
    ConvertToRgbm(context, destination, rgbm);
    // The passes leave sampler 0 biased and limited to the last level they read; without this
    // reset, later draws through that sampler would inherit both settings.
    context->SetSamplerState(0, GXFilterStates::kMipLodBias, 0);
    context->SetSamplerState(0, GXFilterStates::kMaxMipLevel, 0);
}

void GXCubeMapBlurFilter::DownSample(IDrawContext* context, ZKGR::ZKTextureCube* source) const {
    using namespace GXCubeMapBlurFilterDetail;
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(kDownSamplePs);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kCubeMapBlurVs);
    if (pixel == nullptr || vertex == nullptr || source->GetLevelCount() < 2) return;
    for (zk_uint32 face = 0; face < 6; ++face) {
        // Levels must ascend: each samples level - 1 of the same cube, which from level 2 on was
        // written by the previous turn.
        for (zk_uint32 level = 1; level < source->GetLevelCount(); ++level) {
            ZKGR::ZKSurface* target = source->GetSurface(face, level);
            if (target == nullptr) continue;
            context->PushRenderTarget(0, target);
            context->PushDepthStencil(nullptr);
            context->SetVertexShaderConstantF(32, 3, kFaceRows[face]);
            context->SetTexture(0, source);
            // The large negative bias pulls selection towards the biggest mip while kMaxMipLevel
            // forbids anything bigger than level - 1, so together they pin the read to that level
            // and keep it off the one being rendered.
            const zk_uint32 sampler[] = {GXFilterStates::kMinFilter,     GXFilterStates::kFilterLinear,    GXFilterStates::kMagFilter,   GXFilterStates::kFilterLinear,
                                         GXFilterStates::kMipLodBias, FloatBits(-13.0f), GXFilterStates::kMaxMipLevel, level - 1};
            context->SetSamplerStates(0, sampler, 4);
            context->SetVertexShader(vertex);
            context->SetPixelShader(pixel);
            m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
            context->PopDepthStencil();
            context->PopRenderTarget(0);
        }
    }
}

void GXCubeMapBlurFilter::BlurFace(IDrawContext* context, ZKGR::ZKTextureCube* source,
                                   ZKGR::ZKTextureCube* destination, zk_uint32 face, zk_uint32 level,
                                   zk_float32 intensity, const GXCubeMapBlurSettings& settings) const {
    using namespace GXCubeMapBlurFilterDetail;
    ZKGR::ZKSurface* target = destination->GetSurface(face, level);
    if (target == nullptr) return;
    const zk_uint32 edge = std::max(1u, destination->GetWidth() >> level);
    // Smaller source levels are used only when this filter fills them, by down-sampling or by
    // blurring earlier destination levels. Otherwise the read stays at level 0, as the source's
    // other levels may hold nothing useful.
    const bool reduce = settings.downSample != 0 || source == destination;
    const zk_uint32 sourceLevel = SourceLevel(source->GetWidth(), source->GetLevelCount(), edge, reduce);
    const zk_uint32 sourceSize = reduce ? std::max(1u, source->GetWidth() >> sourceLevel) : source->GetWidth();
    const zk_float32 angle = ConeAngle(settings, level);
    // Counted on the level actually read: a reduced source has fewer texels under the same cone
    // and so needs fewer taps.
    const zk_int32 taps = TapCount(settings, angle, sourceSize);
    const std::string name = BlurProgramName(taps);
    // Widening character by character is enough because the program name is pure ASCII.
    const std::u16string wide(name.begin(), name.end());
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(wide.c_str());
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kCubeMapBlurVs);
    // Leaving here, before anything is pushed, keeps the render target and depth stacks balanced.
    if (pixel == nullptr || vertex == nullptr) return;

    // Four registers from 32 on: cone cosine, face up vector, shader values, intensity.
    // shaderValue2 is sent as its reciprocal, so 4 becomes 0.25, and zero is sent as 0 instead of
    // dividing by it.
    const zk_float32 pixelConstants[16] = {std::cos(angle),
                                           0,
                                           0,
                                           0,
                                           kFaceUp[face][0],
                                           kFaceUp[face][1],
                                           kFaceUp[face][2],
                                           kFaceUp[face][3],
                                           settings.shaderValue1,
                                           settings.shaderValue2 != 0.0f ? 1.0f / settings.shaderValue2 : 0.0f,
                                           0,
                                           0,
                                           intensity,
                                           0,
                                           0,
                                           0};
    context->SetPixelShaderConstantF(32, 4, pixelConstants);
    context->SetVertexShaderConstantF(32, 3, kFaceRows[face]);
    context->PushRenderTarget(0, target);
    context->PushDepthStencil(nullptr);
    const zk_uint32 states[] = {GXFilterStates::kDepthTest,         0, GXFilterStates::kAlphaBlend, 0,
                                GXFilterStates::kAlphaTest, 0, GXFilterStates::kCull,         GXFilterStates::kCullNone};
    context->SetRenderStates(states, 4);
    context->SetTexture(0, source);
    const zk_uint32 sampler[] = {GXFilterStates::kMinFilter,     GXFilterStates::kFilterLinear,    GXFilterStates::kMagFilter,   GXFilterStates::kFilterLinear,
                                 GXFilterStates::kMipFilter,     GXFilterStates::kFilterLinear,    GXFilterStates::kMipLodBias, FloatBits(-13.0f),
                                 GXFilterStates::kMaxMipLevel,   sourceLevel};
    context->SetSamplerStates(0, sampler, 5);
    context->SetVertexShader(vertex);
    context->SetPixelShader(pixel);
    // Texel centres of the face edges; a one-texel face has no edge spacing to correct.
    const zk_float32 h = edge > 1 ? 0.5f / zk_float32(edge - 1) : 0.0f;
    // Widening the quad by h puts the outermost texel centres exactly on 0 and 1, so adjoining
    // faces evaluate the same directions along their shared border. With edge 16, h = 1/30 and the
    // first centre lies at -1/30 + (0.5/16) * (16/15) = 0.
    m_services->DrawFullScreenQuad(context, 0.0f - h, 0.0f - h, 1.0f + h, 1.0f + h);
    context->PopDepthStencil();
    context->PopRenderTarget(0);
}

// Copies level for level: the sampler is pinned to the destination level with the same index as
// the one written, so no further filtering between mips takes place. If a program is missing, the
// RGBM cube keeps its old contents.
void GXCubeMapBlurFilter::ConvertToRgbm(IDrawContext* context, ZKGR::ZKTextureCube* destination,
                                        ZKGR::ZKTextureCube* rgbm) const {
    using namespace GXCubeMapBlurFilterDetail;
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(kBlurFaceRGBtoRGBM1Ps);
    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kCubeMapBlurVs);
    if (pixel == nullptr || vertex == nullptr) return;
    for (zk_uint32 face = 0; face < 6; ++face) {
        for (zk_uint32 level = 0; level < rgbm->GetLevelCount(); ++level) {
            ZKGR::ZKSurface* target = rgbm->GetSurface(face, level);
            if (target == nullptr) continue;
            context->PushRenderTarget(0, target);
            context->SetVertexShaderConstantF(32, 3, kFaceRows[face]);
            context->SetTexture(0, destination);
            const zk_uint32 sampler[] = {GXFilterStates::kMinFilter,     GXFilterStates::kFilterLinear,    GXFilterStates::kMagFilter,   GXFilterStates::kFilterLinear,
                                         GXFilterStates::kMipLodBias, FloatBits(-13.0f), GXFilterStates::kMaxMipLevel, level};
            context->SetSamplerStates(0, sampler, 4);
            context->SetVertexShader(vertex);
            context->SetPixelShader(pixel);
            m_services->DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
            context->PopRenderTarget(0);
        }
    }
}
