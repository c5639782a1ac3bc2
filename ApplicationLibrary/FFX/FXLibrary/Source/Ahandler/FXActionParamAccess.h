// The one way action handlers and the action preprocessor read an action's parameters. Effect
// data fixes which kind of parameter stands at each position, but the data comes from files: a
// position past the list's end or holding a parameter of another family reads as absent, and the
// handler then does nothing with it instead of reading past the list or through a wrong type.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

namespace FFX {

class FXBasicActionHandler;
class FXEffectInstance;
class FXFloatSequenceParam;

// Entry index of params when it is of family T (or derives from it); null past the count, for a
// null list or entry, or for a parameter of another family.
template <class T>
T* GetActionParam(const FXParamList* params, zk_int32 index) {
    return params != nullptr ? CastParam<T>(params->Get(index)) : nullptr;
}

// What an effect or action parameter names: the effect key or action id (0: none), the parameter
// list to create or run it with and the second list.
struct FXCommandValue {
    zk_uint32 id = 0;
    FXParamList* params = nullptr;
    FXParamList* extra = nullptr;
};

// The value of an effect parameter (family FXEffectParam) or action parameter (FXActionParam)
// object for the context (a reference reads its target); empty (id 0) for null or another family.
FXCommandValue ReadEffectParam(const FXParam* param, const FXEffectInstance* context);
FXCommandValue ReadActionParam(const FXParam* param, const FXEffectInstance* context);
// The same for entry index of params.
FXCommandValue ReadEffectParamAt(const FXParamList* params, zk_int32 index, const FXEffectInstance* context);
FXCommandValue ReadActionParamAt(const FXParamList* params, zk_int32 index, const FXEffectInstance* context);

// Scalar reads for the context (GetValue); 0 when the entry is absent or of another family.
zk_int32 ReadIntParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context);
zk_float32 ReadFloatParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context);
FXTick ReadTickParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context);

// A float sequence's value at the instance's total tick, or a plain float's; 0 when absent or of
// another kind (effect data may hold either where a float is expected). The same for integers.
zk_float32 ReadFloatNow(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance);
zk_int32 ReadIntNow(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance);
// The float sequence at index resolved for the instance; null when the entry is none.
const FXFloatSequenceParam* ResolveFloatSequence(const FXParamList* params, zk_int32 index,
                                                 const FXEffectInstance* instance);
// A curve slot: the resolved sequence when the entry is a float sequence (type code 6), else the
// handler's stand-by parameter.
const FXFloatSequenceParam* CurveOrStandBy(FXBasicActionHandler* self, const FXParamList* params, zk_int32 index,
                                           const FXEffectInstance* instance);

}  // namespace FFX
