// The handler functions of the basic action table that chain actions, create child effects,
// delete children and choose among weighted candidates, with the no-operation entry. Each is
// entered only through the table (or ExecuteAction) with the table's calling convention.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

namespace FFX {
namespace FXBasicActions {

// Ids 17, 67, 68, 115: taken, nothing done.
zk_int32 NoOperation(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 48: every descendant queued for deletion.
zk_int32 DeleteDescendants(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 52: runs an action with an effect parameter as its run argument.
zk_int32 RunWithEffect(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 54 and 111: runs an action with a life limit.
zk_int32 RunLifeLimited(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 RunLifeLimitedBySequences(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                   void* run);
// 56 and 114: runs an action with a count limit from an integer sequence.
zk_int32 RunCountLimited(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 58, 94, 93, 96: one of 8, 16, 32, 64 effects chosen at random; 1 when one was created.
zk_int32 CreateRandomEffect8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 CreateRandomEffect16(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 CreateRandomEffect32(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 CreateRandomEffect64(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 79: one child effect; 1 when it was created.
zk_int32 CreateOneChild(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 87, 92, 95: the effects of a list of 16, 32, 64 effect parameters.
zk_int32 CreateEffectList16(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 CreateEffectList32(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
zk_int32 CreateEffectList64(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 98: runs an action, then another on every child the first created.
zk_int32 FollowUpNewChildren(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 99: deletes the direct children that were not moved here from another parent.
zk_int32 DeleteOwnChildren(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 103: runs the action parameter an integer selects.
zk_int32 RunSelected(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 110: reads parameter 0's list; 1 when it has one.
zk_int32 ReadParamList(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXBasicActions
}  // namespace FFX
