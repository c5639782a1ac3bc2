/*
 * Draws a two-edged ribbon between an instance's position and a second point offset from it. The
 * host evaluates life, colour and width into a frame record; the entity pushes at most one sample
 * a draw into its ring, ages the ring and rebuilds the whole strip from it. Only the ring carries
 * state from one draw to the next. Unlike the sword tracer, it sends already projected positions
 * and a single colour per vertex, so its program is given no matrix here.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxTracer.h"

#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

SfxFxDrawEntityTracer::SfxFxDrawEntityTracer(void* instanceNode, ZKKR::ZKAllocator* owner,
                                             FX4CG::FXCGShaderContextEntity* shaderContext,
                                             ZKGR::ZKTextureBase* texture, zk_int32 capacity, zk_float32 density,
                                             bool alphaFade)
    : FX4CG::FXCGDrawEntity(instanceNode, owner),
      m_shaderContext(shaderContext),
      m_texture(texture),
      m_density(density),
      m_alphaFade(alphaFade ? 1 : 0) {
    if (m_texture != nullptr) m_texture->AddRef();
    // Allocated from owner and returned by the destructor, so owner has to outlive the entity.
    m_ring.Allocate(owner, capacity);
}

SfxFxDrawEntityTracer::~SfxFxDrawEntityTracer() {
    m_ring.Free();
    if (m_texture != nullptr) m_texture->Unref();
}

// The data pointer must be a SfxFxTracerFrameParams, as the cast is unchecked. DrawWith receives
// everything resolved and tests the instance and attachment itself.
void SfxFxDrawEntityTracer::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    SfxFxDrawStateRoutines::DrawInputs inputs;
    if (data == nullptr || !SfxFxDrawStateRoutines::ReadDrawInputs(context, pair, &inputs)) return;
    const auto* node = static_cast<const FFX::FXEffectInstance*>(instance);
    DrawWith(inputs, *static_cast<const SfxFxTracerFrameParams*>(data),
             SfxFxDrawStateRoutines::FindAttachmentRecord(node));
}

void SfxFxDrawEntityTracer::DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs,
                                     const SfxFxTracerFrameParams& frame, const SfxUserDataRecord* attachment) {
    namespace R = SfxFxDrawStateRoutines;
    namespace T = SfxFxTrailCore;
    if (instance == nullptr || attachment == nullptr) return;
    // Only a call that BeginFrame accepts may change the ring; other calls redraw what it holds.
    // Ageing lies outside the life test, so a trail whose life curve has dropped to 0 still fades
    // away instead of freezing.
    if (m_ring.BeginFrame(frame.elapsed)) {
        if (frame.life > 0.0f) {
            const Vector4 a = T::InstancePosition(frame.placement, frame.world);
            const SfxUserDataPoint& offset = attachment->targetPosition;
            T::Sample sample;
            sample.points[0] = Vector4{a.x, a.y, a.z, 0.0f};
            // The second edge is the offset scaled by the width: from x = 10, an offset of 0.5 and
            // a width of 4 give x = 12. A width of 0 puts both edges on the same spot.
            sample.points[1] = Vector4{a.x + offset.x * frame.width, a.y + offset.y * frame.width,
                                       a.z + offset.z * frame.width, 0.0f};
            sample.life = frame.life;
            sample.width = frame.width;
            sample.colour1 = frame.colour;
            m_ring.Push(sample);
        }
        m_ring.Age(frame.elapsed);
    }
    const zk_int32 count = m_ring.GetCount();
    // Tested after the ring has advanced, so samples build up even while there are too few to
    // draw. It also means the scratch sizes below are never computed from a count of 0.
    if (count < 2 || inputs.context == nullptr) return;

    T::Shape shape;
    // Points matches the two positions filled in each sample; the sword tracer sets only this
    // field and leaves the other two at their defaults.
    shape.points = 2;
    shape.divide = false;
    shape.linearBias = 0;
    T::Scratch recordBlock(count <= T::kSmallTrail, sizeof(T::Record) * static_cast<zk_size_t>(count));
    // Room for kMaxParts + 1 points per sample, since Subdivide receives no size to stop at.
    T::Scratch pointBlock(false, sizeof(T::TrailPoint) * static_cast<zk_size_t>(count) * (T::kMaxParts + 1));
    auto* records = static_cast<T::Record*>(recordBlock.Get());
    auto* points = static_cast<T::TrailPoint*>(pointBlock.Get());
    // If scratch memory runs out, this draw is skipped, but the ring has already moved on and the
    // next draw can carry on from it.
    if (records == nullptr || points == nullptr) return;
    T::BuildRecords(m_ring, shape, inputs.viewProjection, records);

    IDrawContext* dc = inputs.context;
    dc->SetRenderState(R::State::kDepthWrite, 0);
    dc->SetRenderState(R::State::kDepthTest, 1);
    dc->SetRenderState(R::State::kCull, R::State::kCullNone);
    dc->SetTexture(0, m_texture);
    FX4CG::FXCGShaderContextEntity* const shader = R::PrepareShaderContext(inputs, m_shaderContext);
    if (shader != nullptr) shader->SelectSimpleProgram(kProgram, nullptr);
    R::SetupBlend(dc, kBlendMode, inputs.drawGroup, inputs.additiveGroup, inputs.sceneTexture);

    const zk_int32 made = T::Subdivide(records, count, shape, m_density, inputs.viewProjection, points);
    if (made < 2) return;
    T::Scratch vertexBlock(false, sizeof(SfxFxTracerVertex) * 2 * static_cast<zk_size_t>(made));
    auto* vertices = static_cast<SfxFxTracerVertex*>(vertexBlock.Get());
    if (vertices == nullptr) return;
    for (zk_int32 j = 0; j < made; ++j) {
        const T::TrailPoint& p = points[j];
        zk_uint32 colour = p.colour1;
        if (m_alphaFade != 0) {
            // Alpha rises along the strip by point index: with alpha 200 and 4 points it is 0, 50,
            // 100 and 150, so the last point stays below the full value. The multiplication must
            // come first, because j / made in whole numbers would be 0 for every point. The mask
            // then keeps the three colour bytes as they were.
            const zk_uint32 alpha = (colour >> 24) * static_cast<zk_uint32>(j) / static_cast<zk_uint32>(made);
            colour = (colour & 0x00FFFFFFu) | (alpha << 24);
        }
        const zk_float32 v = 1.0f - p.trail;
        const Vector4& a = p.screen[0];
        const Vector4& b = p.screen[1];
        // The screen positions keep their own w, unlike the sword tracer's world positions with w
        // = 1. The first coordinate is 0 on one edge and 1 on the other; the second runs against
        // the trail value, so a trail of 0.25 gives 0.75.
        vertices[2 * j] = SfxFxTracerVertex{{a.x, a.y, a.z, a.w}, {0.0f, v, 0.0f, 1.0f}, colour};
        vertices[2 * j + 1] = SfxFxTracerVertex{{b.x, b.y, b.z, b.w}, {1.0f, v, 0.0f, 1.0f}, colour};
    }
    dc->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, static_cast<zk_uint32>(2 * made), vertices,
                        sizeof(SfxFxTracerVertex));
}

SfxFxDrawEntityHostTracer::SfxFxDrawEntityHostTracer(SfxSystem* sfx, const FFX::FXParamList* params,
                                                     const zk_float32* start, FFX::FXEffectInstance* node,
                                                     ZKKR::ZKAllocator* allocator, DrawEntityReleaseList* releaseList,
                                                     FX4CG::FXCGShaderContextEntity* shaderContext)
    : SfxFxTrailHost(sfx, start, node) {
    namespace R = SfxFxDrawStateRoutines;
    const zk_int32 textureId = R::ReadResourceId(params, 0, node);
    const zk_int32 capacity = R::ReadInt(params, 1, node);
    // Life, colour and width stay as curves for FillFrame, whereas the capacity, density and fade
    // switch are fixed when the entity is made.
    m_life = R::ReadCurve(params, 2);
    const zk_float32 density = R::ReadFloat(params, 3, node);
    m_colour = R::ReadColourCurve(params, 4);
    m_width = R::ReadCurve(params, 5);
    const bool alphaFade = R::ReadInt(params, 6, node) != 0;
    MakeEntity<SfxFxDrawEntityTracer>(allocator, releaseList, params, node, allocator, shaderContext,
                                      FindTexture(sfx, textureId), capacity, density, alphaFade);
}

// A missing curve returns false before anything is written, so the caller never sees a half-filled
// record. The colour is packed into 32 bits here, the form in which the alpha fade later takes it
// apart.
bool SfxFxDrawEntityHostTracer::FillFrame(zk_float32 elapsed, SfxFxTracerFrameParams* frame) const {
    namespace R = SfxFxDrawStateRoutines;
    Vector4 colour;
    zk_float32 life = 0.0f, width = 0.0f;
    // An action without its curves draws nothing rather than reading curves it was not given.
    if (!R::EvaluateCurve(m_life, instance, elapsed, &life) || !R::EvaluateColour(m_colour, instance, elapsed, &colour) ||
        !R::EvaluateCurve(m_width, instance, elapsed, &width))
        return false;
    frame->elapsed = elapsed;
    frame->colour = SfxFxTrailCore::PackColour(colour);
    frame->width = width;
    frame->life = life;
    // With no instance the transforms are left as they were; DrawWith also refuses to draw without
    // one.
    if (instance != nullptr) {
        frame->placement = instance->local;
        frame->world = instance->world;
    }
    return true;
}

// The record type in the template argument must be the one that the entity's Draw casts to.
bool SfxFxDrawEntityHostTracer::Draw(FX4CG::FXCGDrawPass* pass) {
    return SfxFxDrawStateRoutines::DrawTrailFrame<SfxFxTracerFrameParams>(*this, pass, &m_previousTime);
}
