#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"

#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

namespace SfxFxFlickerDetail {

struct Vertex {
    zk_float32 position[4];
    zk_float32 colour[4];
    zk_float32 layers01[4];
    zk_float32 layer2[4];
    zk_float32 layer3[4];
    zk_float32 size[4];
};
static_assert(sizeof(Vertex) == SfxFxDrawEntityFlicker::kVertexSize, "flicker vertices are 96 bytes");

void SetPixel(IDrawContext* context, zk_uint32 reg, zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) {
    const zk_float32 v[4] = {x, y, z, w};
    context->SetPixelShaderConstantF(reg, 1, v);
}

zk_float32 Flag(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace SfxFxFlickerDetail

SfxFxDrawEntityFlicker::SfxFxDrawEntityFlicker(void* instanceNode, ZKKR::ZKAllocator* owner,
                                               FX4CG::FXCGShaderContextEntity* shaderContext,
                                               ZKGR::ZKTextureBase* const textures[4],
                                               const SfxFxFlickerSettings& settings)
    : FX4CG::FXCGDrawEntity(instanceNode, owner),
      m_shaderContext(shaderContext),
      m_settings(settings),
      m_layerCount(LayerCount(settings.textureId1, settings.textureId2)) {
    for (zk_int32 i = 0; i < 4; ++i) {
        m_textures[i] = textures != nullptr ? textures[i] : nullptr;
        if (m_textures[i] != nullptr) m_textures[i]->AddRef();
    }
    if (m_settings.nearEnd >= 0.0f) m_settings.nearEnd *= m_settings.nearEnd;
    if (m_settings.farStart >= 0.0f) m_settings.farStart *= m_settings.farStart;
    if (m_settings.featherDistance == 0.0f) m_settings.featherDistance = 0.001f;
    if (m_settings.noScroll) m_settings.values[0] = m_settings.values[1] = 1.0f;
}

SfxFxDrawEntityFlicker::~SfxFxDrawEntityFlicker() {
    for (ZKGR::ZKTextureBase* texture : m_textures)
        if (texture != nullptr) texture->Unref();
}

zk_int32 SfxFxDrawEntityFlicker::LayerCount(zk_int32 textureId1, zk_int32 textureId2) {
    if (textureId1 == 0) return 1;
    return textureId2 != 0 ? 3 : 2;
}

zk_int32 SfxFxDrawEntityFlicker::SelectProgram() const {
    namespace R = SfxFxDrawStateRoutines;
    return R::SelectQuadProgram(kProgramBase, R::FeatherOf(m_settings.depthFeather, m_settings.volumeFeather),
                                m_settings.overlay, m_settings.frameMode != 1);
}

void SfxFxDrawEntityFlicker::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    SfxFxDrawStateRoutines::DrawInputs inputs;
    if (data == nullptr || !SfxFxDrawStateRoutines::ReadDrawInputs(context, pair, &inputs)) return;
    const auto* node = static_cast<const FFX::FXEffectInstance*>(instance);
    DrawWith(inputs, *static_cast<const SfxFxFlickerFrameParams*>(data),
             SfxFxDrawStateRoutines::FindAttachmentRecord(node));
}

void SfxFxDrawEntityFlicker::DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs,
                                      const SfxFxFlickerFrameParams& frame, const SfxUserDataRecord* attachment) {
    namespace R = SfxFxDrawStateRoutines;
    using SfxFxFlickerDetail::Flag;
    using SfxFxFlickerDetail::SetPixel;
    using SfxFxFlickerDetail::Vertex;
    if (attachment == nullptr || inputs.context == nullptr) return;
    IDrawContext* dc = inputs.context;
    R::SetQuadStates(dc, true);
    R::SetLinearSampler(dc, 0, m_settings.noScroll);
    dc->SetTexture(0, m_textures[0]);
    const zk_int32 stages[3] = {1, 3, 7};
    for (zk_int32 i = 0; i < 3; ++i) {
        R::SetLinearSampler(dc, stages[i], false);
        dc->SetTexture(stages[i], m_textures[i + 1]);
    }
    R::SetSceneTexture(dc, inputs.sceneTexture);
    R::SetDepthConstants(dc, inputs.nearDistance, inputs.farDistance);
    R::SetupBlend(dc, m_settings.blendMode, inputs.drawGroup, inputs.additiveGroup, inputs.sceneTexture);
    // Layer constants.
    const zk_int32 m16 = m_settings.combineModes[0], m17 = m_settings.combineModes[1], m18 = m_settings.combineModes[2];
    SetPixel(dc, 202, Flag(m17 == 0), Flag(m17 == 1), Flag(m17 == 2), Flag(m16 == 1 || m16 == 2));
    SetPixel(dc, 203, Flag(m18 == 0), Flag(m18 == 1), Flag(m18 == 2), Flag(m16 == 1));
    SetPixel(dc, 204, 1.0f, 1.0f, 1.0f, Flag(!(m16 == 0 && m17 == 1)));
    SetPixel(dc, 205, 0.0f, 0.0f, 0.0f, 0.0f);
    SetPixel(dc, 206, 1.0f, 1.0f, 1.0f, Flag(!((m16 == 0 || m16 == 2) && m18 == 1)));
    SetPixel(dc, 207, 0.0f, 0.0f, 0.0f, 0.0f);
    for (zk_int32 i = 0; i < 3; ++i)
        SetPixel(dc, 208 + i, frame.colours[i].x, frame.colours[i].y, frame.colours[i].z, frame.colours[i].w);
    const zk_float32* values = m_settings.values;
    SetPixel(dc, 211, values[0], values[1], values[2], values[3]);
    SetPixel(dc, 212, values[4], values[5], 1.0f, 1.0f);
    R::SetColourConstant(dc, frame.colourB);
    R::SetDistanceAttenuation(dc, R::AttachmentCentre(*attachment), frame.placement.position, m_settings.nearEnd,
                              m_settings.farStart, -1.0f, -1.0f);
    SetPixel(dc, 40, frame.register40[0], frame.register40[1], m_layerCount >= 2 ? 1.0f : -1.0f,
             m_layerCount > 2 ? 1.0f : -1.0f);
    SetPixel(dc, 41, 0.0f, frame.signSwitch != 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
    SetPixel(dc, 42, frame.register42[0], frame.register42[1], frame.register42[2], frame.register42[3]);
    const Matrix34 quadFrame = R::BuildFrame(m_settings.frameMode, frame.world, inputs.camera);
    R::PrepareShaderContext(m_shaderContext, dc);
    if (m_shaderContext != nullptr) m_shaderContext->SelectSimpleProgram(SelectProgram(), nullptr);
    if (m_settings.depthFeather) R::SetFeatherConstant(dc, m_settings.featherDistance);
    R::SetTargetSize(dc);
    R::SetShaderConstantTable(dc, inputs.system);
    if (m_shaderContext != nullptr) m_shaderContext->SetViewProjectionMatrix(inputs.viewProjection);
    // Texture offsets at the running time.
    const zk_float32 t = m_time;
    zk_float32 offset[4][2];
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        const zk_float32* curve = frame.layers + 4 * layer;
        offset[layer][0] = curve[0] * t + curve[2];
        offset[layer][1] = curve[1] * t + curve[3];
    }
    if (m_settings.noScroll) offset[0][0] = offset[0][1] = 0.0f;
    offset[3][0] = frame.layer3Speed[0] * t;
    offset[3][1] = frame.layer3Speed[1] * t;
    Vector4 corners[4];
    R::BuildCorners(quadFrame, frame.width, frame.height, false, corners);
    const zk_float32 cu[4] = {0.0f, 1.0f, 0.0f, 1.0f}, cv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const zk_float32 size = (frame.width + frame.height) * 0.5f;
    const Vector4& a = frame.colourA;
    Vertex vertices[4];
    for (zk_int32 i = 0; i < 4; ++i) {
        const Vector4& p = corners[i];
        vertices[i] = Vertex{{p.x, p.y, p.z, 1.0f},
                             {a.x, a.y, a.z, a.w},
                             {offset[0][0] + cu[i], offset[0][1] + cv[i], offset[1][0] + cu[i], offset[1][1] + cv[i]},
                             {offset[2][0] + cu[i], offset[2][1] + cv[i], 0.0f, 0.0f},
                             {offset[3][0] + cu[i], offset[3][1] + cv[i], cu[i], cv[i]},
                             {size, 0.0f, 0.0f, 0.0f}};
    }
    dc->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(Vertex));
    m_time += frame.elapsed;
}
