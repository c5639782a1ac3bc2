/*
 * Draws a full-screen shadow term from scene depth and a shadow map, then optionally blurs it back
 * and forth between two textures. The two record overrides cast to the concrete shadow type and
 * call the matching draw, which loads matrices and parameters, draws the quad and then blurs. The
 * quad goes to whatever render target the caller has bound, while the blur binds its own. Pixel
 * constant 60 is shared between the quad and the blur, so that order is fixed. Readers should take
 * the output from GetResultTexture with the blur settings unchanged since the draw.
 */
#include "Title/Source/Graphics/Draw/AppScreenSpaceShadow.h"

#include <cmath>
#include <string>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXCascadedShadowScene.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/GXShadowMap.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"

namespace AppScreenSpaceShadowDetail {

// Every whole-texel offset with |x| + |y| of at most 2, except the centre (0, 0), which is not in
// the table.
constexpr zk_float32 kBlurTaps[12][2] = {{0, -2}, {-1, -1}, {0, -1}, {1, -1}, {-2, 0}, {-1, 0},
                                         {1, 0},  {2, 0},   {-1, 1}, {0, 1},  {1, 1},  {0, 2}};
constexpr zk_float32 kInvSqrtTwoPi = 0.3989422804f;
const std::u16string kGroup = u"Filter";

// Registers start.. start+3 hold the matrix transposed (one column per register).
void SetTransposed(IDrawContext* dc, zk_uint32 start, const Matrix44& m) {
    Matrix44 t;
    Matrix44::Transpose(&t, &m);
    // Sends 16 floats from the first row's x, so the four rows must lie next to each other in
    // memory.
    dc->SetPixelShaderConstantF(start, 4, &t.row[0].x);
}

void Sampler(IDrawContext* dc, zk_int32 sampler, zk_uint32 filter) {
    using namespace GXFilterStates;
    // The given filter serves both magnification and minification; the mip filter is always set to
    // 0.
    const zk_uint32 states[] = {kMagFilter, filter, kMinFilter, filter, kMipFilter, 0};
    dc->SetSamplerStates(sampler, states, 3);
}

ZKGR::ZKSurface* SurfaceOf(ZKGR::ZKTexture2D* texture) { return texture != nullptr ? texture->GetSurface(0) : nullptr; }

}  // namespace AppScreenSpaceShadowDetail

AppScreenSpaceShadow::AppScreenSpaceShadow(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : GXScreenSpaceShadow(allocator, services) {
    // DrawShadowQuad reads element 1 as its stencil switch, so the stencil test is on unless the
    // flag is cleared.
    keepDepth[1] = 1;
}

AppFlverShaderSystem* AppScreenSpaceShadow::Shaders() const {
    return m_shaders != nullptr ? m_shaders : AppFlverShaderSystem::Current();
}

ZKGR::ZKTexture2D* AppScreenSpaceShadow::GetResultTexture() const {
    // The test has to match Blur's early return and its pass order. Three passes go A to B, B to
    // A, A to B and end in B; a radius of 0 means no pass ran, so the quad's output in A is the
    // result.
    return blurRadius > 0.0f && (blurPassCount & 1u) != 0 ? GetTextureB() : GetTextureA();
}

void AppScreenSpaceShadow::DrawCascadedRecord(GXDrawExecContext* context, const void* shadow,
                                              ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* texture) {
    // The pointer arrives untyped and the cast is unchecked: the caller must pass a cascaded scene
    // here and a single map to DrawSingleRecord.
    DrawCascaded(context, static_cast<const GXCascadedShadowScene*>(shadow), depth, texture);
}

void AppScreenSpaceShadow::DrawSingleRecord(GXDrawExecContext* context, const void* shadow, ZKGR::ZKTexture2D* depth,
                                            ZKGR::ZKTexture2D* texture) {
    DrawSingle(context, static_cast<const GXShadowMap*>(shadow), depth, texture);
}

// Both draws must fill m_parameters before calling this, because it uploads them as they are.
void AppScreenSpaceShadow::SetViewConstants(GXDrawExecContext* context) {
    IDrawContext* dc = context->drawContext;
    const Matrix44& projection = context->projectionMatrix;
    const Matrix44 inverse = Matrix44::Inverse(&projection);
    AppScreenSpaceShadowDetail::SetTransposed(dc, 32, inverse);
    // The order is crossed: vector 0 goes to register 21 and vector 1 to register 20.
    dc->SetPixelShaderConstantF(21, 1, &m_parameters[0].x);
    dc->SetPixelShaderConstantF(20, 1, &m_parameters[1].x);
    // The two projection terms that turn a stored depth back into a view-space depth.
    const zk_float32 depthTerms[4] = {projection.row[2].z, projection.row[3].z, 0.0f, 0.0f};
    dc->SetPixelShaderConstantF(60, 1, depthTerms);
}

void AppScreenSpaceShadow::DrawSingle(GXDrawExecContext* context, const GXShadowMap* map, ZKGR::ZKTexture2D* depth,
                                      ZKGR::ZKTexture2D* texture) {
    if (context == nullptr || context->drawContext == nullptr || map == nullptr) return;
    map->GetParameterVectors(m_parameters);
    SetViewConstants(context);
    const Matrix44 inverse = Matrix44::Inverse(&context->projectionMatrix);
    // Multiplied in the order the position travels: out of projection into view space, through the
    // camera matrix into the world, then into the light's space.
    const Matrix44 toShadow = inverse.Multiply(&context->cameraMatrix).Multiply(&map->GetLightMatrix());
    AppScreenSpaceShadowDetail::SetTransposed(context->drawContext, 36, toShadow);
    DrawShadowQuad(context, pcfKernel == 1 ? u"ScreenSpaceShadow_PCF9" : u"ScreenSpaceShadow_PCF4", depth,
                   map->GetDepthTexture(), texture);
    // Must follow the quad, because the blur overwrites register 60, where SetViewConstants put
    // the depth terms.
    Blur(context);
}

void AppScreenSpaceShadow::DrawCascaded(GXDrawExecContext* context, const GXCascadedShadowScene* scene,
                                        ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* texture) {
    if (context == nullptr || context->drawContext == nullptr || scene == nullptr) return;
    const GXCascadedShadowConstants& c = scene->GetConstants();
    // The scene's fade vector and cascade 0's colour vector, laid out as a single map's two.
    m_parameters[0] = {c.farFade.x, c.farFade.y, c.halfTexel.x, c.halfTexel.y};
    m_parameters[1] = c.colour;
    SetViewConstants(context);
    IDrawContext* dc = context->drawContext;
    const Matrix44 inverse = Matrix44::Inverse(&context->projectionMatrix);
    const Matrix44 toWorld = inverse.Multiply(&context->cameraMatrix);
    // Each matrix takes four registers, so the cascades start at 36, 40, 44 and 48 and end at 51,
    // just before the split distances at 52.
    for (zk_uint32 i = 0; i < 4; ++i)
        AppScreenSpaceShadowDetail::SetTransposed(dc, 36 + 4 * i, toWorld.Multiply(&c.textureMatrices[i]));
    dc->SetPixelShaderConstantF(52, 1, &c.splits.x);
    DrawShadowQuad(context,
                   pcfKernel == 1 ? u"ScreenSpaceCascadedShadow_PCF9" : u"ScreenSpaceCascadedShadow_PCF4", depth,
                   c.depthTexture, texture);
    Blur(context);
}

void AppScreenSpaceShadow::DrawShadowQuad(GXDrawExecContext* context, const char16_t* pixelName,
                                          ZKGR::ZKTexture2D* depth, ZKGR::ZKTexture2D* shadowMap,
                                          ZKGR::ZKTexture2D* texture) {
    using namespace AppScreenSpaceShadowDetail;
    using namespace GXFilterStates;
    AppFlverShaderSystem* shaders = Shaders();
    if (shaders == nullptr || m_services == nullptr) return;
    const AppFlverVertexProgram vertex = shaders->GetVertexShader(kGroup, u"ScreenSpaceShadow");
    const AppFlverPixelProgram pixel = shaders->GetPixelShader(kGroup, pixelName);
    // Leaves before any state is touched, so with a program missing the target is not even
    // cleared.
    if (!vertex || !pixel) return;
    IDrawContext* dc = context->drawContext;
    dc->SetVertexShader(vertex.get());
    dc->SetPixelShader(pixel.get());
    dc->SetRenderState(kAlphaBlend, 0);
    dc->SetRenderState(kAlphaTest, 0);
    const bool depthTest = keepDepth[0] != 0, stencil = keepDepth[1] != 0;
    if (depthTest) {
        const zk_uint32 states[] = {kDepthTest, 1, kDepthFunc, 5, kDepthWrite, 0};
        dc->SetRenderStates(states, 3);
    } else {
        dc->SetRenderState(kDepthTest, 0);
    }
    if (stencil) {
        // The same nine states as the decal renderer's stencil test, but with comparison 3 instead
        // of 2. The write mask is 0, so the quad tests the stencil without changing it.
        const zk_uint32 states[] = {9, 1, 10, 0, 11, 3, 15, 0, 16, 0, 17, 0, 12, 1, 13, 255, 14, 0};
        dc->SetRenderStates(states, 9);
    } else {
        const zk_uint32 states[] = {9, 0, 14, 0};
        dc->SetRenderStates(states, 2);
    }
    // Pixels that the depth or stencil test rejects keep this white instead of the target's
    // earlier contents.
    dc->Clear(1, 0xFFFFFFFFu, 1.0f, 0, nullptr);
    dc->SetTexture(1, depth);
    // Depth is point sampled because a blend across an edge would give a depth that belongs to
    // neither surface.
    Sampler(dc, 1, kFilterPoint);
    dc->SetTexture(13, shadowMap);
    Sampler(dc, 13, kFilterLinear);
    dc->SetTexture(12, texture);
    Sampler(dc, 12, kFilterLinear);
    m_services->DrawFullScreenQuadAtDepth(dc, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    // Puts back only what was switched on above, so later draws do not inherit the depth or
    // stencil test.
    if (depthTest) {
        const zk_uint32 states[] = {kDepthTest, 0, kDepthFunc, 3, kDepthWrite, 0};
        dc->SetRenderStates(states, 3);
    }
    if (stencil) {
        const zk_uint32 states[] = {9, 0, 14, 0};
        dc->SetRenderStates(states, 2);
    }
}

void AppScreenSpaceShadow::Blur(GXDrawExecContext* context) {
    using namespace AppScreenSpaceShadowDetail;
    // The negated comparison also treats a NaN radius as no blur.
    if (!(blurRadius > 0.0f) || blurPassCount == 0) return;
    IDrawContext* dc = context->drawContext;
    ZKGR::ZKTexture2D* a = GetTextureA();
    ZKGR::ZKTexture2D* b = GetTextureB();
    // A missing or zero-sized texture counts as 1 wide, which keeps the divisions below from
    // dividing by zero.
    const zk_float32 w = a != nullptr && a->GetWidth() != 0 ? zk_float32(a->GetWidth()) : 1.0f;
    const zk_float32 h = a != nullptr && a->GetHeight() != 0 ? zk_float32(a->GetHeight()) : 1.0f;
    zk_float32 taps[12][4];
    for (int i = 0; i < 12; ++i) {
        const zk_float32 x = kBlurTaps[i][0], y = kBlurTaps[i][1];
        // Converts texel offsets to texture coordinates: radius 2, x of -1 and width 1280 give -2
        // / 1280 = -0.0015625.
        taps[i][0] = blurRadius * x / w;
        taps[i][1] = blurRadius * y / h;
        // The weight uses the unscaled offset, so the radius spreads the taps without changing
        // their weights. Squared distance 1 gives about 0.242, 2 gives 0.147 and 4 gives 0.054.
        taps[i][2] = std::exp(-0.5f * (x * x + y * y)) * kInvSqrtTwoPi;
        taps[i][3] = 0.0f;
    }
    const zk_float32 step[4] = {blurRadius / w, blurRadius / h, 0.0f, 0.0f};
    dc->SetPixelShaderConstantF(60, 1, step);
    dc->SetPixelShaderConstantF(61, 12, &taps[0][0]);
    AppFlverVertexProgram vertex;
    AppFlverPixelProgram pixel;
    if (AppFlverShaderSystem* shaders = Shaders(); shaders != nullptr) {
        vertex = shaders->GetVertexShader(kGroup, u"ScreenSpaceShadow");
        pixel = shaders->GetPixelShader(kGroup, u"ScreenSpaceShadow_Blur");
    }
    for (zk_uint32 pass = 0; pass < blurPassCount; ++pass) {
        // Even passes read A and write B, odd passes the reverse, so each pass reads what the one
        // before it wrote.
        ZKGR::ZKTexture2D* source = (pass & 1u) == 0 ? a : b;
        ZKGR::ZKSurface* destination = SurfaceOf((pass & 1u) == 0 ? b : a);
        dc->PushRenderTarget(0, destination);
        // With no depth-stencil surface bound, the blur covers the whole target. The pushes and
        // pops stay paired even when a missing program skips the quad.
        dc->PushDepthStencil(nullptr);
        if (vertex && pixel && m_services != nullptr) {
            dc->SetVertexShader(vertex.get());
            dc->SetPixelShader(pixel.get());
            dc->SetTexture(1, source);
            Sampler(dc, 1, GXFilterStates::kFilterPoint);
            m_services->DrawFullScreenQuadAtDepth(dc, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
        }
        dc->PopDepthStencil();
        dc->PopRenderTarget(0);
    }
}
