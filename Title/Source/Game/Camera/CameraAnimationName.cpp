/*
 * Splits the id into zero-padded decimal fields: 12034567 with variant 1 gives Cam12_03_4567_1.
 */
#include "Title/Source/Game/Camera/CameraAnimationName.h"

bool FormatCameraAnimationName(ZKTX::ZKWString* target, zk_int32 animationId, zk_int32 variant) {
    target->format(u"Cam%02d_%02d_%04d_%1d", animationId / 1000000, (animationId % 1000000) / 10000,
                   animationId % 10000, variant);
    return true;
}
