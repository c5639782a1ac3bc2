/*
 * Draws the flicker quad in two halves: a host that samples the action's curves once per frame,
 * and an entity that turns each sample into device calls. The host's constructor reads the
 * parameters and makes the entity with its textures and fixed settings. The host's Draw then
 * evaluates the curves and writes a frame record into the pass, and the entity's Draw receives
 * that record as its data. Scroll time is split between them: the host measures the time since its
 * last accepted frame, and the entity adds it to a running total after drawing.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"

#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxFxFlickerDetail {

// Six groups of four floats, 24 x 4 = 96 bytes, which is also the stride given to the draw call.
// layers01 packs the coordinates of layers 0 and 1; layer3 carries its own scrolled pair followed
// by the unscrolled corner coordinates.
struct Vertex {
    zk_float32 position[4];
    zk_float32 colour[4];
    zk_float32 layers01[4];
    zk_float32 layer2[4];
    zk_float32 layer3[4];
    zk_float32 size[4];
};
static_assert(sizeof(Vertex) == SfxFxDrawEntityFlicker::kVertexSize, "flicker vertices are 96 bytes");

// Turns a mode comparison into a number the pixel program can read from a constant.
zk_float32 Flag(bool on) { return on ? 1.0f : 0.0f; }

}  // namespace SfxFxFlickerDetail

// Works on its own copy of the settings, so the adjustments below do not reach the caller's.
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
        // Each reference taken here is given back once in the destructor; empty slots are skipped
        // in both places.
        if (m_textures[i] != nullptr) m_textures[i]->AddRef();
    }
    // Squares the distance once here instead of at each draw. A negative value is left as it is,
    // since squaring would lose its sign: 3 becomes 9, but -1 stays -1 rather than turning into 1.
    if (m_settings.nearEnd >= 0.0f) m_settings.nearEnd *= m_settings.nearEnd;
    if (m_settings.farStart >= 0.0f) m_settings.farStart *= m_settings.farStart;
    // Only an exact 0 is replaced; a negative distance passes through, because the feather
    // constant treats it as a case of its own.
    if (m_settings.featherDistance == 0.0f) m_settings.featherDistance = 0.001f;
    if (m_settings.noScroll) m_settings.values[0] = m_settings.values[1] = 1.0f;
}

SfxFxDrawEntityFlicker::~SfxFxDrawEntityFlicker() {
    for (ZKGR::ZKTextureBase* texture : m_textures)
        if (texture != nullptr) texture->Unref();
}

zk_int32 SfxFxDrawEntityFlicker::LayerCount(zk_int32 textureId1, zk_int32 textureId2) {
    // The first id decides alone: ids (0, 7) still give 1 layer, (5, 0) give 2 and (5, 7) give 3.
    if (textureId1 == 0) return 1;
    return textureId2 != 0 ? 3 : 2;
}

zk_int32 SfxFxDrawEntityFlicker::SelectProgram() const {
    return SfxFxDrawStateRoutines::QuadProgram(kProgramBase, m_settings);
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
    using SfxFxFlickerDetail::Vertex;
    // Leaving here also skips the time step at the end, so the scroll stands still while there is
    // no attachment record.
    if (attachment == nullptr || inputs.context == nullptr) return;
    IDrawContext* dc = inputs.context;
    R::SetQuadStates(dc, true);
    // Layer 0 is clamped when it does not scroll; scrolling coordinates leave the 0 to 1 range and
    // need wrapping.
    R::SetLinearSampler(dc, 0, m_settings.noScroll);
    dc->SetTexture(0, m_textures[0]);
    // Stage 2 is left out because the scene texture is bound there; textures 1, 2 and 3 go to
    // stages 1, 3 and 7.
    const zk_int32 stages[3] = {1, 3, 7};
    for (zk_int32 i = 0; i < 3; ++i) {
        R::SetLinearSampler(dc, stages[i], false);
        dc->SetTexture(stages[i], m_textures[i + 1]);
    }
    R::SetSceneDepthAndBlend(inputs, m_settings.blendMode);
    // Layer constants.
    const zk_int32 m16 = m_settings.combineModes[0], m17 = m_settings.combineModes[1], m18 = m_settings.combineModes[2];
    // x, y and z are a one-hot form of the second mode: mode 1 gives (0, 1, 0), and a value
    // outside 0 to 2 gives all zeros. w depends on the first mode instead.
    R::SetPixelConstant(dc, 202, Flag(m17 == 0), Flag(m17 == 1), Flag(m17 == 2), Flag(m16 == 1 || m16 == 2));
    R::SetPixelConstant(dc, 203, Flag(m18 == 0), Flag(m18 == 1), Flag(m18 == 2), Flag(m16 == 1));
    // w drops to 0 for one pairing only, first mode 0 with second mode 1.
    R::SetPixelConstant(dc, 204, 1.0f, 1.0f, 1.0f, Flag(!(m16 == 0 && m17 == 1)));
    R::SetPixelConstant(dc, 205, 0.0f, 0.0f, 0.0f, 0.0f);
    // w is 0 when the third mode is 1 and the first is 0 or 2; otherwise it is 1.
    R::SetPixelConstant(dc, 206, 1.0f, 1.0f, 1.0f, Flag(!((m16 == 0 || m16 == 2) && m18 == 1)));
    R::SetPixelConstant(dc, 207, 0.0f, 0.0f, 0.0f, 0.0f);
    for (zk_int32 i = 0; i < 3; ++i) {
        const Vector4& c = frame.colours[i];
        R::SetPixelConstant(dc, 208 + static_cast<zk_uint32>(i), c.x, c.y, c.z, c.w);
    }
    const zk_float32* values = m_settings.values;
    R::SetPixelConstant(dc, 211, values[0], values[1], values[2], values[3]);
    R::SetPixelConstant(dc, 212, values[4], values[5], 1.0f, 1.0f);
    R::SetColourConstant(dc, frame.colourB);
    R::SetDistanceAttenuation(dc, R::AttachmentCentre(*attachment), frame.placement.position, m_settings.nearEnd,
                              m_settings.farStart, -1.0f, -1.0f);
    // z and w tell the program by sign whether the second and third layers are present: two layers
    // give (1, -1).
    R::SetPixelConstant(dc, 40, frame.register40[0], frame.register40[1], m_layerCount >= 2 ? 1.0f : -1.0f,
                        m_layerCount > 2 ? 1.0f : -1.0f);
    R::SetPixelConstant(dc, 41, 0.0f, frame.signSwitch != 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
    R::SetPixelConstant(dc, 42, frame.register42[0], frame.register42[1], frame.register42[2], frame.register42[3]);
    const Matrix34 quadFrame = R::SetupQuadProgram(inputs, m_shaderContext, m_settings, SelectProgram(),
                                                   m_settings.featherDistance, frame.world);
    // Texture offsets at the running time.
    const zk_float32 t = m_time;
    // Offset = speed x time + start offset. With speed 0.5, offset 0.25 and t = 2 it is 1.25, so u
    // runs from 1.25 to 2.25 across the quad. The fourth pair has a speed but no start offset.
    zk_float32 offset[4][2];
    for (zk_int32 layer = 0; layer < 3; ++layer) {
        const zk_float32* curve = frame.layers + 4 * layer;
        offset[layer][0] = curve[0] * t + curve[2];
        offset[layer][1] = curve[1] * t + curve[3];
    }
    // Must follow the loop, as it overrides both the speed and the start offset of layer 0.
    if (m_settings.noScroll) offset[0][0] = offset[0][1] = 0.0f;
    offset[3][0] = frame.layer3Speed[0] * t;
    offset[3][1] = frame.layer3Speed[1] * t;
    Vector4 corners[4];
    R::BuildCorners(quadFrame, frame.width, frame.height, false, corners);
    // Listed in the order BuildCorners writes its corners, so (0, 0) falls on the (-w, +h) corner;
    // changing one order alone would distort the image.
    const zk_float32 cu[4] = {0.0f, 1.0f, 0.0f, 1.0f}, cv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Mean of the two sides, the same on all four vertices: 2 by 4 gives 3.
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
    // Advanced after the draw, so the first draw uses time 0 and this frame's elapsed time shows
    // in the next one.
    m_time += frame.elapsed;
}

// Plain numbers are read once here, while curves and colours are kept as pointers and evaluated
// per frame, so the parameter objects must outlive the host's draws.
SfxFxDrawEntityHostFlicker::SfxFxDrawEntityHostFlicker(SfxSystem* sfx, const FFX::FXParamList* params,
                                                       const zk_float32* start, FFX::FXEffectInstance* node,
                                                       ZKKR::ZKAllocator* allocator, DrawEntityReleaseList* releaseList,
                                                       FX4CG::FXCGShaderContextEntity* shaderContext)
    : SfxFxCustomDrawEntityHost(sfx, start, node, 2) {
    namespace R = SfxFxDrawStateRoutines;
    m_quad = R::ReadQuadParams(params, node);
    SfxFxFlickerSettings settings;
    // The cast limits the assignment to the shared base, leaving the curve pointers of m_quad
    // behind.
    static_cast<SfxFxDrawStateRoutines::QuadSettings&>(settings) = m_quad;
    zk_int32 ids[4];
    for (zk_int32 i = 0; i < 4; ++i) ids[i] = R::ReadResourceId(params, 12 + i, node);
    settings.textureId1 = ids[1];
    settings.textureId2 = ids[2];
    for (zk_int32 i = 0; i < 3; ++i) {
        settings.combineModes[i] = R::ReadInt(params, 16 + i, node);
        m_colours[i] = FFX::GetActionParam<FFX::FXRGBAParam>(params, 19 + i);
    }
    for (zk_int32 i = 0; i < 6; ++i) settings.values[i] = R::ReadFloat(params, 22 + i, node);
    for (zk_int32 i = 0; i < 12; ++i) m_layerCurves[i] = R::ReadCurve(params, 28 + i);
    m_layerCurves[12] = R::ReadCurve(params, 41);
    m_layerCurves[13] = R::ReadCurve(params, 42);
    m_register40[0] = R::ReadFloat(params, 40, node);
    m_register40[1] = R::ReadFloat(params, 43, node);
    m_signSwitch = R::ReadInt(params, 44, node);
    for (zk_int32 i = 0; i < 4; ++i) m_register42[i] = R::ReadFloat(params, 45 + i, node);
    // An absent parameter 49 reads as 0 and therefore also holds layer 0 still.
    settings.noScroll = R::ReadInt(params, 49, node) == 0;
    settings.featherDistance = R::ReadFloat(params, 50, node, -1.0f);
    m_layerCount = SfxFxDrawEntityFlicker::LayerCount(settings.textureId1, settings.textureId2);
    ZKGR::ZKTextureBase* textures[4] = {nullptr, nullptr, nullptr, nullptr};
    for (zk_int32 i = 0; i < 4; ++i) textures[i] = FindTexture(sfx, ids[i]);
    MakeEntity<SfxFxDrawEntityFlicker>(allocator, releaseList, params, node, allocator, shaderContext,
                                       static_cast<ZKGR::ZKTextureBase* const*>(textures), settings);
}

// Everything that can fail comes before the record is filled, and m_previousTime moves only on
// success. If frames at 1.0 and 2.0 are drawn but one at 1.5 is refused, the second record carries
// an elapsed time of 1.0.
bool SfxFxDrawEntityHostFlicker::Draw(FX4CG::FXCGDrawPass* pass) {
    namespace R = SfxFxDrawStateRoutines;
    SfxFxDrawPass* drawPass = R::DrawablePass(*this, pass);
    if (drawPass == nullptr) return false;
    const zk_float32 now = instance->totalTick;
    // The quad's size, colours and the first layer's curves are needed; an action without them
    // draws nothing. Curves of layers beyond the layer count may be left out and read 0.
    R::QuadValues quad;
    if (!R::EvaluateQuad(m_quad, instance, now, &quad)) return false;
    zk_float32 layers[14] = {};
    for (zk_int32 i = 0; i < 14; ++i) {
        // Four curves per layer: with two layers, a missing curve 5 drops the frame while a
        // missing curve 9 does not. Curves 12 and 13, the fourth texture's speeds, are optional at
        // any layer count.
        const bool needed = i < 4 || (i < 8 && m_layerCount >= 2) || (i < 12 && m_layerCount >= 3);
        if (!R::EvaluateCurve(m_layerCurves[i], instance, now, &layers[i]) && needed) return false;
    }
    // Blend mode 1 goes to draw group 0, all other modes to group 1.
    void* block = R::RequestFrameRecord(*this, drawPass, m_quad.blendMode == 1 ? 0 : 1, 0.0f,
                                        sizeof(SfxFxFlickerFrameParams));
    if (block == nullptr) return false;
    auto* frame = new (block) SfxFxFlickerFrameParams{};
    R::FillQuadHead(frame, instance, now - m_previousTime, quad);
    // Unlike the curves, a missing layer colour does not stop the draw; it becomes zero in all
    // four channels.
    for (zk_int32 i = 0; i < 3; ++i)
        frame->colours[i] = m_colours[i] != nullptr ? m_colours[i]->GetValue(instance) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    std::copy(layers, layers + 12, frame->layers);
    frame->layer3Speed[0] = layers[12];
    frame->layer3Speed[1] = layers[13];
    frame->register40[0] = m_register40[0];
    frame->register40[1] = m_register40[1];
    frame->signSwitch = m_signSwitch;
    std::copy(m_register42, m_register42 + 4, frame->register42);
    m_previousTime = now;
    return true;
}
