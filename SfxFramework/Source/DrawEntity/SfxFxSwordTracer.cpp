/*
 * Turns the recent positions of a blade into textured strips. The host evaluates its curves into a
 * frame record, and the entity's Draw resolves that record and the attachment for DrawWith.
 * DrawWith first advances the ring of samples, then converts the ring to records, subdivides those
 * into trail points and builds vertices from the points. The ring and the blade point count
 * persist between frames, while the records, points and vertices are scratch memory for one draw.
 * Each stage reads the result of the one before, so their order is fixed.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"

#include <algorithm>
#include <cmath>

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

namespace SfxFxSwordTracerDetail {

inline constexpr zk_int32 kDepthFunc = 7;
inline constexpr zk_uint32 kLessEqual = 3;
inline constexpr zk_int32 kSampler = 4;
inline constexpr zk_int32 kBlendMode = 1;

// The normalised 2D difference b - a; (0, 0) for none. A point on the camera's plane has an
// infinite screen position (its w is 0): a difference that is not finite also gives (0, 0), never
// a NaN for the programs.
void Direction(const Vector4& a, const Vector4& b, zk_float32 out[2]) {
    // From (1, 1) to (4, 5) the difference is (3, 4) and the length 5, giving (0.6, 0.8). Two
    // infinite inputs can subtract to NaN, which fails the "greater than 0" test below; an
    // infinite length passes that test and is caught by isfinite.
    const zk_float32 x = b.x - a.x, y = b.y - a.y;
    const zk_float32 length = std::sqrt(x * x + y * y);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        out[0] = out[1] = 0.0f;
        return;
    }
    out[0] = x / length;
    out[1] = y / length;
}

}  // namespace SfxFxSwordTracerDetail

SfxFxDrawEntitySwordTracer::SfxFxDrawEntitySwordTracer(void* instanceNode, ZKKR::ZKAllocator* owner,
                                                       FX4CG::FXCGShaderContextEntity* shaderContext,
                                                       ZKGR::ZKTextureBase* texture1, ZKGR::ZKTextureBase* texture2,
                                                       zk_int32 capacity, zk_float32 density, zk_float32 keptFloat,
                                                       zk_uint8 keptFlag)
    : FX4CG::FXCGDrawEntity(instanceNode, owner),
      m_shaderContext(shaderContext),
      m_texture1(texture1),
      m_texture2(texture2),
      m_density(density),
      m_keptFloat(keptFloat),
      m_keptFlag(keptFlag) {
    // Either texture may be null; the host passes none as the second when its id is 0 or less. The
    // null tests here match those in the destructor, so references stay balanced.
    if (m_texture1 != nullptr) m_texture1->AddRef();
    if (m_texture2 != nullptr) m_texture2->AddRef();
    // The ring's memory comes from owner, so the allocator must still be alive when the destructor
    // calls Free. A ring left with capacity 0 is legal and makes DrawWith return at once.
    m_ring.Allocate(owner, capacity);
}

SfxFxDrawEntitySwordTracer::~SfxFxDrawEntitySwordTracer() {
    m_ring.Free();
    if (m_texture2 != nullptr) m_texture2->Unref();
    if (m_texture1 != nullptr) m_texture1->Unref();
}

// The context is used twice: to resolve the inputs, and again as the target that the blend set-up
// reads.
void SfxFxDrawEntitySwordTracer::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    SfxFxDrawStateRoutines::DrawInputs inputs;
    if (data == nullptr || !SfxFxDrawStateRoutines::ReadDrawInputs(context, pair, &inputs)) return;
    const auto* node = static_cast<const FFX::FXEffectInstance*>(instance);
    DrawWith(inputs, context, *static_cast<const SfxFxSwordTracerFrameParams*>(data),
             SfxFxDrawStateRoutines::FindAttachmentRecord(node));
}

// A life of 0 or less adds no sample but still ages the ring, so the trail already laid down runs
// out after emission stops. Push comes before Age, so a new sample is already in the ring when
// this frame's time is applied.
void SfxFxDrawEntitySwordTracer::SampleAndAge(const SfxFxSwordTracerFrameParams& frame,
                                              const SfxUserDataRecord& attachment) {
    if (frame.life > 0.0f) {
        SfxFxTrailCore::Sample sample;
        auto& record = const_cast<SfxUserDataRecord&>(attachment);
        if (attachment.pointCount >= 2) {
            // All kMaxPoints slots are copied whatever pointCount says; DrawWith uses just the
            // first m_bladePoints of them.
            for (zk_int32 k = 0; k < SfxFxTrailCore::kMaxPoints; ++k) {
                const SfxUserDataPoint& p = record.Point(k);
                sample.points[k] = Vector4{p.x, p.y, p.z, 0.0f};
            }
            // The count is fixed by the first sample and capped at 4, so a record with 6 points
            // gives 4. One count serves the whole trail because the strips join point k of one
            // sample to point k of the next.
            if (m_bladePoints == 0) m_bladePoints = std::min<zk_uint8>(attachment.pointCount, 4);
        } else {
            // A blade from the instance along the offset vector, as long as the width.
            const Vector4 at = SfxFxTrailCore::InstancePosition(frame.placement, frame.world);
            const SfxUserDataPoint& offset = attachment.targetPosition;
            sample.points[0] = Vector4{at.x, at.y, at.z, 0.0f};
            // Despite its name, targetPosition is used as a direction here: an offset of (0, 1, 0)
            // with a width of 1.5 puts the second point 1.5 above the first along y.
            sample.points[1] = Vector4{at.x + offset.x * frame.width, at.y + offset.y * frame.width,
                                       at.z + offset.z * frame.width, 0.0f};
            if (m_bladePoints == 0) m_bladePoints = 2;
        }
        sample.life = frame.life;
        sample.width = frame.width;
        sample.colour1 = frame.colour1;
        sample.colour2 = frame.colour2;
        m_ring.Push(sample);
    }
    m_ring.Age(frame.elapsed);
}

void SfxFxDrawEntitySwordTracer::DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs,
                                          const FX4CG::FXCGDrawContext* target,
                                          const SfxFxSwordTracerFrameParams& frame,
                                          const SfxUserDataRecord* attachment) {
    namespace R = SfxFxDrawStateRoutines;
    namespace T = SfxFxTrailCore;
    using namespace SfxFxSwordTracerDetail;
    if (m_ring.GetCapacity() == 0 || instance == nullptr || attachment == nullptr) return;
    // BeginFrame decides whether this call advances the ring; when it says no, the stored samples
    // are drawn again unchanged. This runs before the context is tested, so the trail keeps moving
    // even on a call that cannot draw.
    if (m_ring.BeginFrame(frame.elapsed)) SampleAndAge(frame, *attachment);
    const zk_int32 count = m_ring.GetCount();
    if (m_bladePoints == 0 || count < 2 || inputs.context == nullptr) return;

    T::Shape shape;
    shape.points = m_bladePoints;
    T::Scratch recordBlock(count <= T::kSmallTrail, sizeof(T::Record) * static_cast<zk_size_t>(count));
    // Subdivide is told the record count but not the size of this block, so the block must hold
    // the most it can write: kMaxParts + 1 points for each sample. Changes to the subdivision
    // limit must keep the two in step.
    T::Scratch pointBlock(false, sizeof(T::TrailPoint) * static_cast<zk_size_t>(count) * (T::kMaxParts + 1));
    auto* records = static_cast<T::Record*>(recordBlock.Get());
    auto* points = static_cast<T::TrailPoint*>(pointBlock.Get());
    if (records == nullptr || points == nullptr) return;
    T::BuildRecords(m_ring, shape, inputs.viewProjection, records);
    const zk_int32 made = T::Subdivide(records, count, shape, m_density, inputs.viewProjection, points);

    IDrawContext* dc = inputs.context;
    R::SetLinearSampler(dc, kSampler, true);
    dc->SetRenderState(R::State::kAlphaTest, 0);
    // Depth is tested but not written, so nearer geometry hides the ribbon while the ribbon hides
    // nothing drawn after it. Culling is off because a swing can turn either face of the ribbon to
    // the camera.
    dc->SetRenderState(R::State::kDepthWrite, 0);
    dc->SetRenderState(R::State::kDepthTest, 1);
    dc->SetRenderState(kDepthFunc, kLessEqual);
    dc->SetRenderState(R::State::kCull, R::State::kCullNone);
    R::SetBlendStates(dc, R::State::kOpAdd, R::State::kFactorSrcAlpha, R::State::kFactorInvSrcAlpha);
    dc->SetTexture(0, m_texture1);
    FX4CG::FXCGShaderContextEntity* const shader = R::PrepareShaderContext(inputs, m_shaderContext);
    if (shader != nullptr) {
        // Variants 0 to 2 select programs 96 to 98; a larger value selects none here.
        if (frame.variant <= 2) shader->SelectSimpleProgram(kProgram + frame.variant, nullptr);
        shader->ApplyBlendMode(kBlendMode, target);
        shader->SetViewProjectionMatrix(inputs.viewProjection);
    }
    // A strip needs two trail points.
    if (made < 2) return;
    T::Scratch vertexBlock(false, sizeof(SfxFxSwordTracerVertex) * 2 * static_cast<zk_size_t>(made));
    auto* vertices = static_cast<SfxFxSwordTracerVertex*>(vertexBlock.Get());
    if (vertices == nullptr) return;
    // Each pair of neighbouring blade points gets a strip, so 4 points make 3 strips and 2 points
    // make 1. The directions are declared outside the inner loop so that the last trail point can
    // reuse them.
    for (zk_int32 k = 0; k + 1 < m_bladePoints; ++k) {
        zk_float32 dirA[2] = {0.0f, 0.0f}, dirB[2] = {0.0f, 0.0f};
        for (zk_int32 j = 0; j < made; ++j) {
            const T::TrailPoint& p = points[j];
            // The last point keeps the directions of the pair before it.
            if (j + 1 < made) {
                Direction(p.screen[k], points[j + 1].screen[k], dirA);
                Direction(p.screen[k + 1], points[j + 1].screen[k + 1], dirB);
            }
            const zk_float32 v = 1.0f - p.trail;
            const Vector4& a = p.world[k];
            const Vector4& b = p.world[k + 1];
            // Even vertices lie on edge k and odd ones on edge k + 1, so trail point 3 fills slots
            // 6 and 7. Positions stay in world space with w = 1, which is why the shader context
            // was given the view-projection matrix.
            vertices[2 * j] = SfxFxSwordTracerVertex{{a.x, a.y, a.z, 1.0f}, p.blade[k], v, {dirA[0], dirA[1]},
                                                     p.colour1, p.colour2};
            vertices[2 * j + 1] = SfxFxSwordTracerVertex{{b.x, b.y, b.z, 1.0f}, p.blade[k + 1], v,
                                                         {dirB[0], dirB[1]}, p.colour1, p.colour2};
        }
        // The block is refilled for the next pair, so each strip is submitted inside the loop. The
        // count is in vertices: 5 trail points give 10 vertices, or 8 triangles.
        dc->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, static_cast<zk_uint32>(2 * made), vertices,
                            sizeof(SfxFxSwordTracerVertex));
    }
}

SfxFxDrawEntityHostSwordTracer::SfxFxDrawEntityHostSwordTracer(SfxSystem* sfx, const FFX::FXParamList* params,
                                                               const zk_float32* start, FFX::FXEffectInstance* node,
                                                               ZKKR::ZKAllocator* allocator,
                                                               DrawEntityReleaseList* releaseList,
                                                               FX4CG::FXCGShaderContextEntity* shaderContext)
    : SfxFxTrailHost(sfx, start, node) {
    namespace R = SfxFxDrawStateRoutines;
    const zk_int32 textureId1 = R::ReadResourceId(params, 0, node);
    const zk_int32 textureId2 = R::ReadResourceId(params, 1, node);
    const zk_int32 capacity = R::ReadInt(params, 2, node);
    m_life = R::ReadCurve(params, 3);
    const zk_float32 density = R::ReadFloat(params, 4, node);
    const zk_float32 keptFloat = R::ReadFloat(params, 5, node);
    m_colour1 = R::ReadColourCurve(params, 6);
    m_colour2 = R::ReadColourCurve(params, 7);
    m_width = R::ReadCurve(params, 8);
    const zk_int32 keptFlag = R::ReadInt(params, 9, node);
    // The second texture is looked up only for an id above 0.
    ZKGR::ZKTextureBase* const texture2 = textureId2 > 0 ? FindTexture(sfx, textureId2) : nullptr;
    // From node on, the arguments follow the order of the entity's constructor.
    MakeEntity<SfxFxDrawEntitySwordTracer>(allocator, releaseList, params, node, allocator, shaderContext,
                                           FindTexture(sfx, textureId1), texture2, capacity, density, keptFloat,
                                           static_cast<zk_uint8>(keptFlag));
}

// The elapsed time serves twice: the curves are evaluated at it, and it is stored as the amount by
// which the ring ages. All four curves are evaluated before the first write, so a false result
// leaves the record untouched.
bool SfxFxDrawEntityHostSwordTracer::FillFrame(zk_float32 elapsed, SfxFxSwordTracerFrameParams* frame) const {
    namespace R = SfxFxDrawStateRoutines;
    Vector4 colour1, colour2;
    zk_float32 life = 0.0f, width = 0.0f;
    // An action without its curves draws nothing rather than reading curves it was not given.
    if (!R::EvaluateCurve(m_life, instance, elapsed, &life) || !R::EvaluateColour(m_colour1, instance, elapsed, &colour1) ||
        !R::EvaluateColour(m_colour2, instance, elapsed, &colour2) || !R::EvaluateCurve(m_width, instance, elapsed, &width))
        return false;
    frame->elapsed = elapsed;
    frame->colour1 = SfxFxTrailCore::PackColour(colour1);
    frame->colour2 = SfxFxTrailCore::PackColour(colour2);
    frame->width = width;
    frame->life = life;
    // Without an instance, placement and world keep the values the caller put there.
    if (instance != nullptr) {
        frame->placement = instance->local;
        frame->world = instance->world;
    }
    frame->variant = 0;
    return true;
}

// m_previousTime goes in by address because the shared routine works across frames and the host
// owns that time.
bool SfxFxDrawEntityHostSwordTracer::Draw(FX4CG::FXCGDrawPass* pass) {
    return SfxFxDrawStateRoutines::DrawTrailFrame<SfxFxSwordTracerFrameParams>(*this, pass, &m_previousTime);
}
