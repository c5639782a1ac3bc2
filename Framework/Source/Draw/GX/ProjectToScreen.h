// Projection of a world point to screen pixels, for overlays that follow something in the scene
// (the HUD's markers, the sun flare). Plain arithmetic, O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

// clip = point x viewProjection (all four lanes of point, so w 0 projects a direction); false when
// clip w <= 0 (behind the eye, or not a number) and out is left alone; otherwise
// out = (width / 2 (x/w + 1), height / 2 (1 - y/w), z/w, 1) and true.
bool ProjectToScreen(Vector4* out, zk_float32 width, zk_float32 height, const Matrix44& viewProjection,
                     const Vector4& point);
