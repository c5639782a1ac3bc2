/*
 * Maps a rectangle from screen units, where y grows downward, to clip space, where y grows upward,
 * and submits it as one strip; shaders and render states must already be set by the caller.
 */
#include "Title/Source/Game/World/Manager/ScreenQuad.h"

#include "Framework/Source/Draw/Context/IDrawContext.h"

void DrawScreenQuad(IDrawContext* context, zk_float32 x0, zk_float32 y0, zk_float32 x1, zk_float32 y1,
                    const zk_float32 (&colour)[4]) {
    if (context == nullptr) return;
    // For example, x 0.25 becomes -0.5, while y 0.25 becomes 0.5.
    const zk_float32 left = x0 * 2.0f - 1.0f, right = x1 * 2.0f - 1.0f;
    const zk_float32 top = 1.0f - y0 * 2.0f, bottom = 1.0f - y1 * 2.0f;
    const zk_float32 corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    zk_float32 vertices[4][8];
    for (int i = 0; i < 4; ++i) {
        vertices[i][0] = corners[i][0];
        vertices[i][1] = corners[i][1];
        vertices[i][2] = 0.0f;
        vertices[i][3] = 1.0f;
        for (int c = 0; c < 4; ++c) vertices[i][4 + c] = colour[c];
    }
    context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, kScreenQuadStride);
}
