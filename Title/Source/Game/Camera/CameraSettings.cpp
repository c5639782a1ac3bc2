/*
 * Unpacks the two option words into the settings, one byte each; a flag byte counts as set for
 * every nonzero value, not just 1.
 */
#include "Title/Source/Game/Camera/CameraSettings.h"

namespace CameraSettingsDetail {
// Byte(0x32000100, 3) gives 0x32, which is 50.
zk_uint8 Byte(zk_uint32 word, zk_uint32 index) { return static_cast<zk_uint8>(word >> (8 * index)); }
}  // namespace CameraSettingsDetail

void CameraSettings::Refresh(zk_uint32 word0, zk_uint32 word1) {
    using CameraSettingsDetail::Byte;
    speed = Byte(word0, 3);
    keepPitchOnReset = Byte(word0, 2) == 0;
    reverseHorizontal = Byte(word0, 1) != 0;
    reverseVertical = Byte(word0, 0) != 0;
    lockOnOption = Byte(word1, 3) != 0;
    impactShake = Byte(word1, 2) != 0;
    wallAvoidance = Byte(word1, 1) != 0;
}
