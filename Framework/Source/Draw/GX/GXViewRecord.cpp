/*
 * Derives the view and projection matrices from the recorded camera values on each call.
 */
#include "Framework/Source/Draw/GX/GXViewRecord.h"

Matrix44 GXViewRecord::GetViewMatrix() const { return Matrix44::Inverse(&world); }

Matrix44 GXViewRecord::GetProjectionMatrix() const {
    zk_float32 a = aspect;
    // 1280 by 720 gives about 1.78; zero height falls back to 1.
    if (a == 0.0f) a = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 1.0f;
    return MakePerspectiveProjection(fieldOfView, a, nearDistance, farDistance);
}
