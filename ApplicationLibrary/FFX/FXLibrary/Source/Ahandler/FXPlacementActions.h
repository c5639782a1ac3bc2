// The actions that move and turn the effect instance (35, 36), write integers into parameters
// (88, 100, 101, 102, 109, 112) or the instance's per-slot store (118), hand small records to the
// effect framework through the adapter (46, 49, 75, 81, 104), ask the instance's entity for its
// deadline, deletion or attachment mode (41, 51, 80, 106), and the spawn actions 83 and 86. A
// position the action needs that is missing or of another kind reads as 0
// (an integer target that is missing is not written). O(1) each; run on the thread that steps the
// instance; 36, 86 and 102 draw from that thread's generator.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

namespace FFX {
namespace FXPlacementActions {

// 118 writes the world translation three times over the store of slots k ... k + 5.
constexpr zk_int32 kWorldPositionSlots = 6;

zk_int32 PlaceByOffset(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 PlaceWithJitter(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 DeleteWhenDrawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 FollowParentMatrix(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 TimedAction(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 SetAttachmentMode(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 PlayInstanceSound(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 UpdateDeadline(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 PlaySound(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 SpawnFromList(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 SpawnAlongVector(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 MillisecondsWithJitter(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                void* run);
zk_int32 Divide(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Remainder(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 RandomInteger(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 QuadAction(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 DetachAndSpawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 MillisecondsFromSequence(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                  void* run);
zk_int32 IntegerFromSequence(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 StoreWorldPosition(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXPlacementActions
}  // namespace FFX
