/*
 * Projects a point through the matrix, then maps it to pixels with y pointing down.
 */
#include "Framework/Source/Draw/GX/ProjectToScreen.h"

bool ProjectToScreen(Vector4* out, zk_float32 width, zk_float32 height, const Matrix44& viewProjection,
                     const Vector4& point) {
    Vector4 clip;
    Vector4::Transform(&clip, &point, &viewProjection);
    if (!(clip.w > 0.0f)) return false;
    // A null out turns the call into a pure in-front-of-the-eye test.
    if (out == nullptr) return true;
    // At 1280 by 720, clip (1, 1, z, 2) lands on (960, 180).
    out->x = width * 0.5f * (clip.x / clip.w + 1.0f);
    out->y = height * 0.5f * (1.0f - clip.y / clip.w);
    out->z = clip.z / clip.w;
    out->w = 1.0f;
    return true;
}
