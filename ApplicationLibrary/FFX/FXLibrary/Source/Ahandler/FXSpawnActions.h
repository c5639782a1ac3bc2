// The spawn actions (1, 6, 11, 15, 69), the shared spawn body of actions 83 and 106 and the spawn
// installer, which picks one of the five accelerated movement kinds for a description and builds it
// in given storage. Every spawn action builds its description first, then releases the instance's
// current spawn object in extension B and installs the new one there; without extension B it does
// nothing. O(1) each; run on the thread that steps the instance.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {

class FXInstanceEntity;

// What an accelerated movement is built from. A temporary on the caller's stack.
struct FXSpawnDescription {
    FXParamList* params = nullptr;
    // The start velocity (x, y, z used).
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    // The along-velocity acceleration, the speed scale (may be null) and the gravity.
    const FXFloatSequenceParam* curve1 = nullptr;
    const FXFloatSequenceParam* curve2 = nullptr;
    const FXFloatSequenceParam* curve3 = nullptr;
    FXTick startTick = 0.0f;
    // The force-point list: empty (size 0) or one id.
    zk_int32 counts[1] = {0};
    zk_int32 countSize = 0;
    // Orient to velocity.
    zk_uint8 follow = 0;
    // The wind scale.
    zk_float32 f = 0.0f;
    // The turn angle (degrees) and the turn interval (updates, taken unsigned).
    const FXFloatSequenceParam* s = nullptr;
    zk_int32 k = 0;
    // The parent-follow ratio and its curve.
    zk_float32 g = 0.0f;
    const FXFloatSequenceParam* t = nullptr;
};

// The kind the installer builds for the description: 5 parent follow, 1 random turn, 2 the plain
// acceleration, 3 the force-field one, 4 the gravity one; the sequence tests read the
// instance's values at tick 0.
zk_int32 ChooseSpawnObjectKind(const FXSpawnDescription& description, const FXEffectInstance* instance);
// The storage the installer needs for the description, so a caller can allocate a block for it.
zk_size_t GetSpawnObjectSize(const FXSpawnDescription& description, const FXEffectInstance* instance);
// Builds the chosen kind in storage (raw, or holding only a null follower); kind 5 first switches
// an attached entity to attachment mode 0.
void InstallSpawnObject(FXInstanceEntity* entity, void* storage, const FXSpawnDescription& description);
// Destroys the object in extension B in place and leaves a null follower there, so the entity
// never holds a dead object; false without extension B.
bool ReleaseSpawnObject(FXInstanceEntity* entity);
// The body of actions 83 (mode 0) and 106 (mode 1): 8 in mode 1, 7 in mode 0, also when the
// instance has no extension B.
zk_int32 SpawnFromParams(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, zk_int32 mode);

namespace FXSpawnActions {

// 1: spawn with curves and an optional count.
zk_int32 SpawnWithCurves(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 6: spawn with a constant speed.
zk_int32 SpawnWithSpeed(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 11: back to the null follower.
zk_int32 ResetSpawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 15: a curve follower.
zk_int32 FollowCurve(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 69: an offset record for the framework.
zk_int32 RecordOffset(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXSpawnActions
}  // namespace FFX
