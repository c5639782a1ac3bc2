// The handler functions of the basic action table that assemble an instance's particle system
// from its particle part (appearances, cluster emitter and movement), attach a point light,
// control the instance (deletion, attachment mode, total tick), run further actions (lists,
// branches, a random choice) and set integer variables. Each is entered only through the table
// (or ExecuteAction) with the table's calling convention; each is O(1) except the lists, which
// are O(entries).
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

namespace FFX {
namespace FXClusterActions {

// The count limit a cluster appearance gets from its run record (limit, rate, base) and the
// part block's floats f24, f28, f32.
zk_int32 ComputeClusterCountLimit(const FXRunRecord& run, zk_float32 f24, zk_float32 f28, zk_float32 f32);

// 3, 20, 40, 43, 59, 61, 107.
zk_int32 ParticleAppearance(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 27, 66, 70, 71, 82, 108 (the same body serves every registered cluster appearance kind).
zk_int32 ClusterAppearance(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 28 ... 33, 45, 117.
zk_int32 ClusterEmitter(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 55, 84, 105.
zk_int32 ClusterMovement(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 24.
zk_int32 PointLight(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 5.
zk_int32 Delete(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 12 (parent mode, only with a parent) and 13 (world mode).
zk_int32 AttachToParent(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 Detach(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 63.
zk_int32 SetTotalTick(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 7: one of 8 actions chosen at random.
zk_int32 RandomAction8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 14 and 85: the effects of up to 8 effect parameters.
zk_int32 EffectList8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 16: the actions of up to 8 action parameters, in order.
zk_int32 ActionList8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 21: parameter 0 = max(-1, integer 1 + integer 2).
zk_int32 IntegerSum(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 22 and 23: the action chosen by comparing two integers, or a tick with the current tick.
zk_int32 IntegerBranch(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 TickBranch(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXClusterActions
}  // namespace FFX
