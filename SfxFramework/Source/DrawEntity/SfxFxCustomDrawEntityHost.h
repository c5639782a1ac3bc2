// The base of the custom draw entities' hosts (blink, flicker, radial blur, the tracers): they
// do nothing on update and keep the instance time of the last frame whose record they wrote, so
// a frame's elapsed time spans every refused frame before it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntityHost.h"

class SfxFxCustomDrawEntityHost : public FX4CG::FXCGDrawEntityHost {
public:
    zk_int32 GetKind() const override { return m_kind; }
    void Update(FX4CG::FXCGDrawPass* pass) override { (void)pass; }

    zk_float32 GetPreviousTime() const { return m_previousTime; }

protected:
    // The previous time starts at the instance's time (0 without one).
    SfxFxCustomDrawEntityHost(SfxSystem* sfx, const zk_float32* start, FFX::FXEffectInstance* node, zk_int32 kind);

    zk_float32 m_previousTime = 0.0f;

private:
    zk_int32 m_kind;
};
