#include "Title/Source/Game/World/Manager/ScreenFade.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"
#include "Title/Source/Game/World/Manager/ScreenQuad.h"

void ScreenFade::StartToward(zk_float32 value, zk_float32 time) {
    target = value;
    remaining = time;
    if (time <= 0.0f) {
        current = value;
        remaining = 0.0f;
    }
}

void ScreenFade::Update(zk_float32 frameTime) {
    if (remaining <= 0.0f) return;
    if (remaining - frameTime <= 0.0f) {
        current = target;
        remaining = 0.0f;
        return;
    }
    // In double precision, so a long fade at small steps lands where the float sums would drift.
    const zk_float64 share = static_cast<zk_float64>(frameTime) / static_cast<zk_float64>(remaining);
    current = static_cast<zk_float32>(static_cast<zk_float64>(current) +
                                      share * (static_cast<zk_float64>(target) - static_cast<zk_float64>(current)));
    remaining -= frameTime;
}

void ScreenFade::Draw(IDrawContext* context, const SimpleShaderSet* shaders) {
    if (!context || !(current > 0.0f)) return;
    // Without its shaders the quad would draw with whatever the last draw left bound.
    if (shaders == nullptr || shaders->GetCombination(kShaderCombination).declaration == nullptr) return;
    // Alpha blending over whatever is drawn, no depth test, no culling.
    context->SetRenderState(25, 1);
    context->SetRenderState(27, 0);
    context->SetRenderState(29, 4);
    context->SetRenderState(30, 5);
    context->SetRenderState(3, 0);
    context->SetRenderState(0, 0);
    if (!shaders->Apply(context, kShaderCombination)) return;
    ++shaderBinds;
    const zk_float32 colour[4] = {0.0f, 0.0f, 0.0f, current};
    DrawScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f, colour);
}
