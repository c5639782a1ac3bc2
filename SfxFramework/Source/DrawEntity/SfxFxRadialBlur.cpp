/*
 * Draws the blur in two stages joined by a frame record. The host reads its parameters and makes
 * the entity once; its Draw then evaluates three curves at the instance's total tick and stores
 * the results in a record requested from the pass. The entity receives that record as untyped
 * data, fades it by camera distance and submits one four-vertex strip. Both sides must agree on
 * SfxFxRadialBlurFrameParams, because nothing checks the cast.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxRadialBlur.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxFxRadialBlurDetail {

struct Vertex {
    zk_float32 position[4];
    zk_float32 uv[2];
};
static_assert(sizeof(Vertex) == SfxFxDrawEntityRadialBlur::kVertexSize, "radial blur vertices are 24 bytes");

}  // namespace SfxFxRadialBlurDetail

SfxFxDrawEntityRadialBlur::SfxFxDrawEntityRadialBlur(void* instanceNode, ZKKR::ZKAllocator* owner,
                                                     FX4CG::FXCGShaderContextEntity* shaderContext,
                                                     ZKGR::ZKTextureBase* texture, bool depthTest,
                                                     zk_float32 nearFade, zk_float32 farFade)
    : FX4CG::FXCGDrawEntity(instanceNode, owner),
      m_shaderContext(shaderContext),
      m_texture(texture),
      m_depthTest(depthTest ? 1 : 0),
      m_nearFade(nearFade),
      m_farFade(farFade) {
    // The texture is bound in later draws, so the entity holds its own reference until the
    // destructor; a null texture takes none.
    if (m_texture != nullptr) m_texture->AddRef();
}

SfxFxDrawEntityRadialBlur::~SfxFxDrawEntityRadialBlur() {
    if (m_texture != nullptr) m_texture->Unref();
}

// With farFade 10, a distance of 15 gives (11 - 5) / 11, about 0.55; with nearFade 5, a distance
// of 3 gives 2 / 4 = 0.5 and replaces any far result. There is no lower clamp: beyond 2 * farFade
// + 1, or closer than 1 with a nearFade above 1, the value is negative and callers must treat it
// as invisible. The cap at 1 matters for a nearFade under 1: 0.5 at distance 0.2 would give 1.6.
zk_float32 SfxFxDrawEntityRadialBlur::FadeAt(zk_float32 d, zk_float32 nearFade, zk_float32 farFade) {
    zk_float32 f = 1.0f;
    if (farFade >= 0.0f && d > farFade) f = std::min(1.0f, ((farFade + 1.0f) - (d - farFade)) / (farFade + 1.0f));
    if (nearFade >= 0.0f && nearFade > d) f = std::min(1.0f, (d - 1.0f) / (nearFade - 1.0f));
    // A near distance of exactly 1 divides by zero: nothing is drawn there.
    return std::isnan(f) ? 0.0f : f;
}

void SfxFxDrawEntityRadialBlur::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    SfxFxDrawStateRoutines::DrawInputs inputs;
    if (data == nullptr || instance == nullptr || !SfxFxDrawStateRoutines::ReadDrawInputs(context, pair, &inputs))
        return;
    const auto* node = static_cast<const FFX::FXEffectInstance*>(instance);
    DrawWith(inputs, *static_cast<const SfxFxRadialBlurFrameParams*>(data),
             SfxFxDrawStateRoutines::FindAttachmentRecord(node));
}

void SfxFxDrawEntityRadialBlur::DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs,
                                         const SfxFxRadialBlurFrameParams& frame, const SfxUserDataRecord* attachment) {
    namespace R = SfxFxDrawStateRoutines;
    using SfxFxRadialBlurDetail::Vertex;
    if (attachment == nullptr || inputs.context == nullptr) return;
    // The world matrix keeps its translation in the w of its three rows, while the camera matrix
    // keeps the eye position in its fourth row.
    const Vector4 position{frame.world.row[0].w, frame.world.row[1].w, frame.world.row[2].w, 1.0f};
    const Vector4& eye = inputs.camera.row[3];
    const zk_float32 dx = eye.x - position.x, dy = eye.y - position.y, dz = eye.z - position.z;
    const zk_float32 f = FadeAt(std::sqrt(dx * dx + dy * dy + dz * dz), m_nearFade, m_farFade);
    // The negated test makes zero, FadeAt's negative values and NaN all leave before any draw
    // state is changed.
    if (!(f > 0.0f)) return;
    IDrawContext* dc = inputs.context;
    R::SetQuadStates(dc, m_depthTest != 0);
    R::SetLinearSampler(dc, 0, false);
    dc->SetTexture(0, m_texture);
    // The fade weakens the blur itself: strength 0.8 at a fade of 0.5 sends 0.4, while the colour
    // constant stays white.
    R::SetPixelConstant(dc, 50, frame.strength * f, 0.0f, 0.0f, 0.0f);
    R::SetSceneDepthAndBlend(inputs, 2);
    R::SetColourConstant(dc, Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    R::SetDistanceAttenuation(dc, R::AttachmentCentre(*attachment), position, -1.0f, -1.0f, -1.0f, -1.0f);
    const Matrix34 quadFrame = R::BuildFrame(1, frame.world, inputs.camera);
    FX4CG::FXCGShaderContextEntity* const shader = R::PrepareShaderContext(inputs, m_shaderContext);
    if (shader != nullptr) {
        shader->SelectSimpleProgram(kProgram, nullptr);
        shader->SetViewProjectionMatrix(inputs.viewProjection);
    }
    // Corners (-w, +h), (+w, +h), (-w, -h), (+w, -h) with the corners of [0, 1] as coordinates.
    Vector4 corners[4];
    R::BuildCorners(quadFrame, frame.width, frame.height, false, corners);
    // Same order as the corners. A strip joins vertices 0, 1, 2 and then 1, 2, 3, so this zigzag
    // fills the quad; walking round its edge would leave a gap and an overlap.
    const zk_float32 uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    Vertex vertices[4];
    for (zk_int32 i = 0; i < 4; ++i) {
        const Vector4& p = corners[i];
        vertices[i] = Vertex{{p.x, p.y, p.z, 1.0f}, {uv[i][0], uv[i][1]}};
    }
    dc->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(Vertex));
}

SfxFxDrawEntityHostRadialBlur::SfxFxDrawEntityHostRadialBlur(SfxSystem* sfx, const FFX::FXParamList* params,
                                                             const zk_float32* start, FFX::FXEffectInstance* node,
                                                             ZKKR::ZKAllocator* allocator,
                                                             DrawEntityReleaseList* releaseList,
                                                             FX4CG::FXCGShaderContextEntity* shaderContext)
    : SfxFxCustomDrawEntityHost(sfx, start, node, 2) {
    namespace R = SfxFxDrawStateRoutines;
    m_textureId = R::ReadResourceId(params, 0, node);
    // The curves are kept as pointers and evaluated on every draw, so what they point to must
    // outlive the host; the plain numbers are read only here.
    m_width = R::ReadCurve(params, 1);
    m_height = R::ReadCurve(params, 2);
    m_strength = R::ReadCurve(params, 3);
    m_depthTest = R::ReadInt(params, 4, node);
    m_depth = R::ReadFloat(params, 5, node);
    m_nearFade = R::ReadFloat(params, 6, node);
    m_farFade = R::ReadFloat(params, 7, node);
    MakeEntity<SfxFxDrawEntityRadialBlur>(allocator, releaseList, params, node, allocator, shaderContext,
                                          FindTexture(sfx, m_textureId), m_depthTest != 0, m_nearFade, m_farFade);
}

bool SfxFxDrawEntityHostRadialBlur::Draw(FX4CG::FXCGDrawPass* pass) {
    namespace R = SfxFxDrawStateRoutines;
    SfxFxDrawPass* drawPass = R::DrawablePass(*this, pass);
    if (drawPass == nullptr) return false;
    const zk_float32 now = instance->totalTick;
    // An action without its curves draws nothing rather than reading curves it was not given.
    zk_float32 width = 0.0f, height = 0.0f, strength = 0.0f;
    if (!R::EvaluateCurve(m_width, instance, now, &width) || !R::EvaluateCurve(m_height, instance, now, &height) ||
        !R::EvaluateCurve(m_strength, instance, now, &strength))
        return false;
    const Matrix34& world = instance->world;
    // Without depth testing the depth parameter is ignored and the pass's no-depth value is used.
    const zk_float32 depth = m_depthTest != 0 ? m_depth : SfxFxDrawPass::GetNoDepthValue();
    void* block = R::RequestFrameRecord(*this, drawPass, 1, depth, sizeof(SfxFxRadialBlurFrameParams));
    if (block == nullptr) return false;
    // Placement new builds the record in the pass's memory, which must be 16-byte aligned for this
    // type; the braces also zero the padding.
    auto* frame = new (block) SfxFxRadialBlurFrameParams{};
    frame->elapsed = now - m_previousTime;
    frame->placement = instance->local;
    frame->world = world;
    frame->width = width;
    frame->height = height;
    frame->strength = strength;
    m_previousTime = now;
    return true;
}
