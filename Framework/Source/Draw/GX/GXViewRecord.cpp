#include "Framework/Source/Draw/GX/GXViewRecord.h"

#include <cmath>

Matrix44 GXViewRecord::GetViewMatrix() const { return Matrix44::Inverse(&world); }

Matrix44 GXViewRecord::GetProjectionMatrix() const {
    zk_float32 a = aspect;
    if (a == 0.0f) a = height != 0 ? static_cast<zk_float32>(width) / static_cast<zk_float32>(height) : 1.0f;
    const zk_float32 c = std::cos(fieldOfView * 0.5f) / std::sin(fieldOfView * 0.5f);
    const zk_float32 q = farDistance / (farDistance - nearDistance);
    Matrix44 m{};
    m.row[0] = {c / a, 0, 0, 0};
    m.row[1] = {0, c, 0, 0};
    m.row[2] = {0, 0, q, 1};
    m.row[3] = {0, 0, -q * nearDistance, 0};
    return m;
}
