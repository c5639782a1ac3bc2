// What the passes, the draw callbacks and the render-state routines read of the Sfx system: the
// draw group ids, the detail and quality bytes of its view record, its parameter records, and its
// sampler and scene-texture hooks. The Sfx system implements it; every query is O(1) except
// FindSecondViewByte, a parameter-table look-up.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKTextureBase;
}
class IDrawContext;
class SamplerStateDesc;
class SfxFxDefaultShaderContext;

class SfxSystemPassInterface {
public:
    static constexpr zk_int32 kDrawGroupCount = 8;

    virtual ~SfxSystemPassInterface() = default;

    // The eight renderer draw-group ids, by position (group 3 is the update's replay group).
    virtual const zk_int32* GetDrawGroupIds() const = 0;
    // The view record's distance bias (0, -5 or -10 by graphics setting).
    virtual zk_float32 GetDistanceBias() const = 0;
    // The raw detail level (0..11).
    virtual zk_uint8 GetRawDetailLevel() const = 0;
    // The view record's high-quality byte.
    virtual zk_uint8 GetHighQualityByte() const = 0;
    // Switch B of the start record: entities routed to groups 5 and 6 are not drawn.
    virtual zk_uint8 GetSwitchB() const = 0;
    // True when the effect has a Sfx parameter record; its second-view byte goes to *secondView.
    virtual bool FindSecondViewByte(zk_int32 effectId, zk_uint8* secondView) const = 0;

    // The system's GetSamplerState, GetSceneTexture and ResolveSceneTexture answers, typed for the
    // render-state routines. The address of the sampler-state table handle effects sample with.
    virtual const SamplerStateDesc* const* GetSamplerHandle() = 0;
    virtual ZKGR::ZKTextureBase* GetSceneTextureObject() = 0;
    // A copy of the renderer's current scene for this draw context, or none.
    virtual ZKGR::ZKTextureBase* ResolveSceneTextureFor(IDrawContext* drawContext) = 0;
    // The effect manager's long-lived shader context, whose system and shader manager every
    // entity draw's own context shares; none without a manager.
    virtual SfxFxDefaultShaderContext* GetDefaultShaderContext() const { return nullptr; }
};
