// The radial blur: a camera-facing quad centred on an effect instance whose pixel program blurs
// the already rendered scene outwards, fading with the camera's distance. The host reads its
// parameters once and evaluates its width, height and strength curves each frame into a frame
// record; the entity draws one triangle strip from it. Both are O(1) a frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"

struct DrawEntityReleaseList;
struct SfxUserDataRecord;
namespace ZKGR {
class ZKTextureBase;
}
namespace FFX {
class FXFloatSequenceParam;
struct FXParamList;
}  // namespace FFX
namespace FX4CG {
class FXCGShaderContextEntity;
}
namespace SfxFxDrawStateRoutines {
struct DrawInputs;
}

struct alignas(16) SfxFxRadialBlurFrameParams {
    zk_float32 elapsed;
    zk_float32 pad0[3];
    PosQuat placement;
    Matrix34 world;
    zk_float32 width;
    zk_float32 height;
    zk_float32 strength;
    zk_float32 pad1;
};

class SfxFxDrawEntityRadialBlur : public FX4CG::FXCGDrawEntity {
public:
    static constexpr zk_int32 kProgram = 120;
    static constexpr zk_int32 kVertexSize = 24;

    // Takes one reference of texture.
    SfxFxDrawEntityRadialBlur(void* instanceNode, ZKKR::ZKAllocator* owner,
                              FX4CG::FXCGShaderContextEntity* shaderContext, ZKGR::ZKTextureBase* texture,
                              bool depthTest, zk_float32 nearFade, zk_float32 farFade);
    ~SfxFxDrawEntityRadialBlur() override;

    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    void DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs, const SfxFxRadialBlurFrameParams& frame,
                  const SfxUserDataRecord* attachment);
    // The fade at camera distance d: far from 1 at F to 0 at 2F + 1, near (which wins) from 0 at
    // 1 to 1 at N; 1 with both negative.
    static zk_float32 FadeAt(zk_float32 d, zk_float32 nearFade, zk_float32 farFade);

private:
    FX4CG::FXCGShaderContextEntity* m_shaderContext;
    ZKGR::ZKTextureBase* m_texture;
    zk_uint8 m_depthTest;
    zk_float32 m_nearFade;
    zk_float32 m_farFade;
};

// Action 20005's host.
class SfxFxDrawEntityHostRadialBlur : public SfxFxCustomDrawEntityHost {
public:
    // allocator: where the entity is made (4-byte alignment); none made leaves the host without
    // one, and its Draw then draws nothing.
    SfxFxDrawEntityHostRadialBlur(SfxSystem* sfx, const FFX::FXParamList* params, const zk_float32* start,
                                  FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                                  DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);

    bool Draw(FX4CG::FXCGDrawPass* pass) override;

private:
    zk_int32 m_textureId = 0;
    zk_int32 m_depthTest = 0;
    zk_float32 m_nearFade = 0.0f;
    zk_float32 m_farFade = 0.0f;
    zk_float32 m_depth = 0.0f;
    const FFX::FXFloatSequenceParam* m_width = nullptr;
    const FFX::FXFloatSequenceParam* m_height = nullptr;
    const FFX::FXFloatSequenceParam* m_strength = nullptr;
};
