// The flicker draw entity: one quad with up to four textures whose coordinates scroll at speeds
// given by curves, combined in the pixel program by the action's modes (one to three layers). It
// shares the blink's host structure, draw-state routines and program choice. Draw is O(1).
#pragma once

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/DrawEntity/SfxFxCustomDrawEntityHost.h"

struct SfxUserDataRecord;
namespace ZKGR {
class ZKTextureBase;
}
namespace FX4CG {
class FXCGShaderContextEntity;
}
struct DrawEntityReleaseList;
namespace FFX {
class FXRGBAParam;
}

// The flicker's once-read action parameters (the entity squares the attenuation distances).
struct SfxFxFlickerSettings : SfxFxDrawStateRoutines::QuadSettings {
    // Parameters 13 and 14 name a texture (they decide the layer count).
    zk_int32 textureId1 = 0;
    zk_int32 textureId2 = 0;
    zk_int32 combineModes[3] = {0, 0, 0};
    zk_float32 values[6] = {0, 0, 0, 0, 0, 0};
    // Parameter 49 is 0: layer 0 stays put.
    bool noScroll = false;
    zk_float32 featherDistance = -1.0f;
};

// The frame record the host writes for each draw.
struct alignas(16) SfxFxFlickerFrameParams {
    zk_float32 elapsed;
    zk_float32 pad0[3];
    PosQuat placement;
    Matrix34 world;
    zk_float32 width;
    zk_float32 height;
    zk_float32 pad1[2];
    Vector4 colourA;
    Vector4 colours[3];
    // Speed u, speed v, offset u, offset v of layers 0, 1 and 2.
    zk_float32 layers[12];
    zk_float32 layer3Speed[2];
    zk_float32 register40[2];
    Vector4 colourB;
    zk_int32 signSwitch;
    zk_float32 register42[4];
};
#define SFX_FLICKER_AT(field, offset) offsetof(SfxFxFlickerFrameParams, field) == (offset)
static_assert(SFX_FLICKER_AT(placement, 16) && SFX_FLICKER_AT(world, 48) && SFX_FLICKER_AT(width, 96) &&
                  SFX_FLICKER_AT(colourA, 112) && SFX_FLICKER_AT(colours, 128) && SFX_FLICKER_AT(layers, 176) &&
                  SFX_FLICKER_AT(layer3Speed, 224) && SFX_FLICKER_AT(register40, 232) &&
                  SFX_FLICKER_AT(colourB, 240) && SFX_FLICKER_AT(signSwitch, 256) && SFX_FLICKER_AT(register42, 260),
              "the flicker's frame record keeps its layout");
#undef SFX_FLICKER_AT

class SfxFxDrawEntityFlicker : public FX4CG::FXCGDrawEntity {
public:
    static constexpr zk_int32 kVertexSize = 96;
    static constexpr zk_int32 kProgramBase = 99;

    // Takes one reference of each texture (any may be none).
    SfxFxDrawEntityFlicker(void* instanceNode, ZKKR::ZKAllocator* owner, FX4CG::FXCGShaderContextEntity* shaderContext,
                           ZKGR::ZKTextureBase* const textures[4], const SfxFxFlickerSettings& settings);
    ~SfxFxDrawEntityFlicker() override;

    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override;
    void DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs, const SfxFxFlickerFrameParams& frame,
                  const SfxUserDataRecord* attachment);

    // 1 without the second texture, 3 with the third, else 2.
    static zk_int32 LayerCount(zk_int32 textureId1, zk_int32 textureId2);
    zk_int32 GetLayerCount() const { return m_layerCount; }
    zk_float32 GetRunningTime() const { return m_time; }
    zk_int32 SelectProgram() const;

private:
    FX4CG::FXCGShaderContextEntity* m_shaderContext;
    ZKGR::ZKTextureBase* m_textures[4];
    SfxFxFlickerSettings m_settings;
    zk_int32 m_layerCount;
    zk_float32 m_time = 0.0f;
};

// Action 20001's host.
class SfxFxDrawEntityHostFlicker : public SfxFxCustomDrawEntityHost {
public:
    // allocator: where the entity is made (none made leaves the host without one, and its Draw
    // then draws nothing).
    SfxFxDrawEntityHostFlicker(SfxSystem* sfx, const FFX::FXParamList* params, const zk_float32* start,
                               FFX::FXEffectInstance* node, ZKKR::ZKAllocator* allocator,
                               DrawEntityReleaseList* releaseList, FX4CG::FXCGShaderContextEntity* shaderContext);

    bool Draw(FX4CG::FXCGDrawPass* pass) override;

private:
    SfxFxDrawStateRoutines::QuadParams m_quad;
    const FFX::FXRGBAParam* m_colours[3] = {nullptr, nullptr, nullptr};
    // Parameters 28 to 39, then 41 and 42.
    const FFX::FXFloatSequenceParam* m_layerCurves[14] = {};
    zk_int32 m_layerCount = 1;
    zk_float32 m_register40[2] = {0.0f, 0.0f};
    zk_int32 m_signSwitch = 0;
    zk_float32 m_register42[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
