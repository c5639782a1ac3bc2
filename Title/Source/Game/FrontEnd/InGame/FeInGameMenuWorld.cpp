/*
 * Supplies the base world's sound playback, the shared default world, and the guarded helpers
 * through which menu pages reach the camera and gestures. Each helper first asks the world whether
 * the camera manager or local player exists and forwards only then, so pages can call them without
 * checking.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"

#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

namespace FeInGameMenuWorldRules {
constexpr zk_int32 kMenuCameraKind = 7;
constexpr zk_int32 kGestureSlotCount = 8;
}  // namespace FeInGameMenuWorldRules

void FeInGameMenuWorld::PlaySound(zk_int32 number) { PlaySoundNumber(number); }

FeInGameMenuWorld& FeInGameMenuWorld::GetDefault() {
    static FeInGameMenuWorld world;
    return world;
}

zk_int32 FeRequestMenuCamera(FeInGameMenuWorld& world) {
    if (!world.HasCameraManager()) return 0;
    return world.QueryCameraOperator(FeInGameMenuWorldRules::kMenuCameraKind);
}

// Handle 0 is FeRequestMenuCamera's answer without a camera manager, so a page may pass back
// whatever it kept.
void FeEndMenuCamera(FeInGameMenuWorld& world, zk_int32 handle) {
    if (world.HasCameraManager() && handle != 0) world.EndCameraOperator(handle);
}

void FePlayGestureSlot(FeInGameMenuWorld& world, zk_int32 index) {
    if (index < 0 || index >= FeInGameMenuWorldRules::kGestureSlotCount || !world.HasLocalPlayer()) return;
    world.RequestGestureOfSlot(EquipSlotOfGroup44(index));
}

void FePlayGesture(FeInGameMenuWorld& world, zk_int32 gesture) {
    if (world.HasLocalPlayer()) world.RequestGesture(gesture);
}
