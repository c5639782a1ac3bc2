/*
 * Answers geometry questions for an emitter that is one point and copies its attributes out. The
 * point has no extent of its own, so bounds come entirely from the margin passed in.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"

#include <cmath>

namespace ZKLY {

void LYFmodPointEmitter::Translate(const LYVector3& by) {
    position.x += by.x;
    position.y += by.y;
    position.z += by.z;
}

zk_float32 LYFmodPointEmitter::DistanceTo(const LYVector3& p) {
    zk_float32 dx = position.x - p.x;
    zk_float32 dy = position.y - p.y;
    zk_float32 dz = position.z - p.z;
    zk_float32 d2 = dx * dx + dy * dy + dz * dz;
    if (d2 == 0.0f || std::isinf(d2)) return d2;
    return std::sqrt(d2);
}

void LYFmodPointEmitter::GetBoundingSphere(Sphere* sphere, zk_float32 margin) {
    // The centre goes in the first three parts and the radius in the fourth.
    sphere->centerRadius = Vector4{position.x, position.y, position.z, margin};
}

Aabb LYFmodPointEmitter::GetBounds(zk_float32 margin) {
    // With x at 5 and a margin of 2, the box spans 3 to 7.
    return Aabb{{position.x - margin, position.y - margin, position.z - margin, 1.0f},
                {position.x + margin, position.y + margin, position.z + margin, 1.0f}};
}

bool LYFmodPointEmitter::CopyAttributes(LY3DAttributes* record) {
    record->position = position;
    record->orientation = orientation;
    record->velocity = velocity;
    record->attributesFlag = attributesFlag;
    return true;
}

}  // namespace ZKLY
