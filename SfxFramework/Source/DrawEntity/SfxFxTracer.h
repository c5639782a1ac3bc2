// The tracer draw entity: a textured ribbon behind a moving effect instance. Every frame with time
// passing it samples the instance position and that position moved along the attachment's offset
// vector by the width, ages the ring, subdivides the trail along Hermite curves in world space and
// draws it as one triangle strip of 36-byte clip-space vertices, optionally fading to transparent
// at its oldest end. Draw is O(samples x parts).
#pragma once

#include "SfxFramework/Source/DrawEntity/SfxFxTrailHost.h"

// The frame record the host writes for each draw.
struct alignas(16) SfxFxTracerFrameParams {
    zk_float32 elapsed = 0.0f;
    // Direct3D colour (bytes B, G, R, A).
    zk_uint32 colour = 0;
    zk_float32 width = 0.0f;
    zk_float32 life = 0.0f;
    PosQuat placement{};
    Matrix34 world{};
};

// The tracer's 36-byte vertex (declaration 13).
struct SfxFxTracerVertex {
    zk_float32 position[4];
    zk_float32 uv[4];
    zk_uint32 colour;
};
static_assert(sizeof(SfxFxTracerVertex) == 36, "tracer vertices are 36 bytes");

class SfxFxDrawEntityTracer : public FX4CG::FXCGDrawEntity {
public:
    static constexpr zk_int32 kProgram = 119;
    static constexpr zk_int32 kBlendMode = 4;

    // Takes one reference of texture; the ring takes min(capacity, 100) samples of owner.
    SfxFxDrawEntityTracer(void* instanceNode, ZKKR::ZKAllocator* owner, FX4CG::FXCGShaderContextEntity* shaderContext,
                          ZKGR::ZKTextureBase* texture, zk_int32 capacity, zk_float32 density, bool alphaFade);
    ~SfxFxDrawEntityTracer() override;

    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    // The draw with its inputs resolved; no attachment record draws nothing.
    void DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs, const SfxFxTracerFrameParams& frame,
                  const SfxUserDataRecord* attachment);

    const SfxFxTrailCore::Ring& GetRing() const { return m_ring; }

private:
    FX4CG::FXCGShaderContextEntity* m_shaderContext;
    ZKGR::ZKTextureBase* m_texture;
    zk_float32 m_density;
    zk_uint8 m_alphaFade;
    SfxFxTrailCore::Ring m_ring;
};

// Action 20003's host: reads the parameters once, makes the entity and writes its frame record
// each frame from the life, colour and width curves evaluated at the time since the last one.
class SfxFxDrawEntityHostTracer : public SfxFxTrailHost {
public:
    SfxFxDrawEntityHostTracer(SfxSystem* sfx, const FFX::FXParamList* params, const zk_float32* start,
                              FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                              DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);

    bool Draw(FX4CG::FXCGDrawPass* pass) override;

    // The record of one frame from the curves at elapsed; false when a curve is missing.
    bool FillFrame(zk_float32 elapsed, SfxFxTracerFrameParams* frame) const;

private:
    const FFX::FXRGBASequenceParam* m_colour = nullptr;
};
