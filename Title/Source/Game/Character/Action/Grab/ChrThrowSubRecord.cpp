/*
 * Counts the throws started and keeps just the latest one's direction, scaled direction and value.
 */
#include "Title/Source/Game/Character/Action/Grab/ChrThrowSubRecord.h"

void ChrThrowSubRecord::StartThrow(const Vector4& direction, const Vector4& scaledDirection, zk_int32 value) {
    ++throwCount;
    throwDirection = direction;
    throwScaledDirection = scaledDirection;
    throwValue = value;
}
