// What the screen overlays (vignetting, black-out) share: a four-vertex strip over the whole frame,
// blended by its source alpha without the depth test.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"

namespace AppScreenOverlay {

// Render state 65: the engine's screen-quad marker, no device effect here.
constexpr zk_int32 kScreenQuadState = 65;
constexpr zk_uint32 kCullClockwise = 1;

// Draws the strip with the overlay blend, then gives the depth test and the marker back.
inline void DrawBlendedStrip(IDrawContext* draw, const void* vertices, zk_uint32 stride) {
    namespace S = GXFilterStates;
    draw->PushRenderState(kScreenQuadState);
    draw->PushRenderState(static_cast<zk_int32>(S::kDepthTest));
    draw->SetRenderState(kScreenQuadState, 1);
    const zk_uint32 states[] = {S::kDepthTest,  0,
                                S::kAlphaBlend, 1,
                                S::kSrcBlend,   S::kFactorSrcAlpha,
                                S::kDestBlend,  S::kFactorInvSrcAlpha,
                                S::kBlendOp,    S::kBlendOpAdd,
                                S::kCull,       kCullClockwise};
    draw->SetRenderStates(states, 6);
    draw->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, stride);
    draw->PopRenderState(static_cast<zk_int32>(S::kDepthTest));
    draw->PopRenderState(kScreenQuadState);
}

}  // namespace AppScreenOverlay
