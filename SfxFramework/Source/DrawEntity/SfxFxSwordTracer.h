// The sword tracer draw entity: the ribbon a weapon's blade sweeps. Every frame with time passing
// it samples up to four blade points from the effect's attachment record (or the instance
// position and the offset vector scaled by the width), ages the ring of samples, subdivides the
// trail along Hermite curves and draws one triangle strip of 40-byte vertices per gap between
// neighbouring blade points. The host fills the frame record on the main thread; the entity draws
// when the draw list replays. Draw is O(samples x parts).
#pragma once

#include "SfxFramework/Source/DrawEntity/SfxFxTrailHost.h"

// The frame record the host writes for each draw.
struct alignas(16) SfxFxSwordTracerFrameParams {
    zk_float32 elapsed = 0.0f;
    // Direct3D colours (bytes B, G, R, A).
    zk_uint32 colour1 = 0;
    zk_uint32 colour2 = 0;
    zk_float32 width = 0.0f;
    zk_float32 life = 0.0f;
    PosQuat placement{};
    Matrix34 world{};
    // 0, 1 or 2: programs 96, 97, 98.
    zk_uint8 variant = 0;
};

// The sword tracer's 40-byte vertex (declaration 10).
struct SfxFxSwordTracerVertex {
    zk_float32 position[4];
    zk_float32 blade;
    zk_float32 trail;
    zk_float32 direction[2];
    zk_uint32 colour1;
    zk_uint32 colour2;
};
static_assert(sizeof(SfxFxSwordTracerVertex) == 40, "sword tracer vertices are 40 bytes");

class SfxFxDrawEntitySwordTracer : public FX4CG::FXCGDrawEntity {
public:
    static constexpr zk_int32 kProgram = 96;

    // Takes one reference of each texture; the ring takes min(capacity, 100) samples of owner.
    SfxFxDrawEntitySwordTracer(void* instanceNode, ZKKR::ZKAllocator* owner,
                               FX4CG::FXCGShaderContextEntity* shaderContext, ZKGR::ZKTextureBase* texture1,
                               ZKGR::ZKTextureBase* texture2, zk_int32 capacity, zk_float32 density,
                               zk_float32 keptFloat, zk_uint8 keptFlag);
    ~SfxFxDrawEntitySwordTracer() override;

    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    // The draw with its inputs resolved; no attachment record draws nothing. target: the pass's
    // draw context the blend set-up reads (none in tests).
    void DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs, const FX4CG::FXCGDrawContext* target,
                  const SfxFxSwordTracerFrameParams& frame, const SfxUserDataRecord* attachment);

    const SfxFxTrailCore::Ring& GetRing() const { return m_ring; }
    zk_int32 GetBladePoints() const { return m_bladePoints; }
    // Parameters 5 and 9 of the action: kept with the entity, not used for drawing.
    zk_float32 GetKeptFloat() const { return m_keptFloat; }
    zk_uint8 GetKeptFlag() const { return m_keptFlag; }

private:
    // Steps of one frame with time passing: push a sample (when the frame gives life), then age.
    void SampleAndAge(const SfxFxSwordTracerFrameParams& frame, const SfxUserDataRecord& attachment);

    FX4CG::FXCGShaderContextEntity* m_shaderContext;
    ZKGR::ZKTextureBase* m_texture1;
    ZKGR::ZKTextureBase* m_texture2;
    zk_float32 m_density;
    zk_float32 m_keptFloat;
    zk_uint8 m_keptFlag;
    SfxFxTrailCore::Ring m_ring;
    zk_uint8 m_bladePoints = 0;
};

// Action 20000's host: reads the parameters once, makes the entity and writes its frame record
// each frame from the life, colour and width curves evaluated at the time since the last one.
class SfxFxDrawEntityHostSwordTracer : public SfxFxTrailHost {
public:
    // allocator: where the entity is made; none made leaves the host without one (it then never
    // draws).
    SfxFxDrawEntityHostSwordTracer(SfxSystem* sfx, const FFX::FXParamList* params, const zk_float32* start,
                                   FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                   DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);

    bool Draw(FX4CG::FXCGDrawPass* pass) override;

    // The record of one frame from the curves at elapsed; false when a curve is missing.
    bool FillFrame(zk_float32 elapsed, SfxFxSwordTracerFrameParams* frame) const;

private:
    const FFX::FXRGBASequenceParam* m_colour1 = nullptr;
    const FFX::FXRGBASequenceParam* m_colour2 = nullptr;
};
