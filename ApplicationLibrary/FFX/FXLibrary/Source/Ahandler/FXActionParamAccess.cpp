/*
 * Turns untyped entries of a parameter list into values a handler can use. A read goes from list
 * and index to an entry, through a checked cast to the expected family, and then to the value for
 * the given context. A step that fails yields zero, an empty command or null, except in
 * CurveOrStandBy, which can offer the handler's own sequence instead. No state is kept here
 * between reads.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

namespace FXActionParamAccessDetail {
template <class Family>
FXCommandValue ReadCommand(const FXParam* param, const FXEffectInstance* context) {
    // Starts out empty, so the early return below hands back id 0 and two null lists.
    FXCommandValue value;
    const Family* command = CastParam<Family>(param);
    if (command == nullptr) return value;
    value.id = static_cast<zk_uint32>(command->GetId(context));
    value.params = command->GetParams(context);
    value.extra = command->GetExtraParams(context);
    return value;
}
}  // namespace FXActionParamAccessDetail

FXCommandValue ReadEffectParam(const FXParam* param, const FXEffectInstance* context) {
    return FXActionParamAccessDetail::ReadCommand<FXEffectParam>(param, context);
}

FXCommandValue ReadActionParam(const FXParam* param, const FXEffectInstance* context) {
    return FXActionParamAccessDetail::ReadCommand<FXActionParam>(param, context);
}

// Only a null list is dealt with here; a null entry passes on to ReadEffectParam, whose cast turns
// it into the empty value.
FXCommandValue ReadEffectParamAt(const FXParamList* params, zk_int32 index, const FXEffectInstance* context) {
    return ReadEffectParam(params != nullptr ? params->Get(index) : nullptr, context);
}

FXCommandValue ReadActionParamAt(const FXParamList* params, zk_int32 index, const FXEffectInstance* context) {
    return ReadActionParam(params != nullptr ? params->Get(index) : nullptr, context);
}

zk_int32 ReadIntParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context) {
    const FXIntParam* param = GetActionParam<FXIntParam>(params, index);
    return param != nullptr ? param->GetValue(context) : 0;
}

zk_float32 ReadFloatParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context) {
    const FXFloatParam* param = GetActionParam<FXFloatParam>(params, index);
    return param != nullptr ? param->GetValue(context) : 0.0f;
}

FXTick ReadTickParam(const FXParamList* params, zk_int32 index, const FXEffectInstance* context) {
    const FXTickParam* param = GetActionParam<FXTickParam>(params, index);
    return param != nullptr ? param->GetValue(context) : 0.0f;
}

// Tries the sequence family first and falls back to the plain float. The instance must not be null
// when the entry is a sequence, because its totalTick is read here; the plain path only passes the
// pointer on.
zk_float32 ReadFloatNow(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance) {
    if (const auto* sequence = GetActionParam<FXFloatSequenceParam>(params, index))
        return sequence->GetValue(instance, instance->totalTick);
    return ReadFloatParam(params, index, instance);
}

zk_int32 ReadIntNow(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance) {
    if (const auto* sequence = GetActionParam<FXIntSequenceParam>(params, index))
        return sequence->GetValue(instance, instance->totalTick);
    return ReadIntParam(params, index, instance);
}

const FXFloatSequenceParam* ResolveFloatSequence(const FXParamList* params, zk_int32 index,
                                                 const FXEffectInstance* instance) {
    const FXFloatSequenceParam* sequence = GetActionParam<FXFloatSequenceParam>(params, index);
    return sequence != nullptr ? sequence->ResolveSequence(instance) : nullptr;
}

const FXFloatSequenceParam* CurveOrStandBy(FXBasicActionHandler* self, const FXParamList* params, zk_int32 index,
                                           const FXEffectInstance* instance) {
    const FXParam* entry = params != nullptr ? params->Get(index) : nullptr;
    // The type code is tested on the entry itself, before anything is resolved. From here the
    // answer is whatever ResolveFloatSequence gives; the stand-by replaces only a missing entry or
    // one with another type code, and self is read only in that case.
    if (entry != nullptr && entry->GetParamType() == 6) return ResolveFloatSequence(params, index, instance);
    return self->GetStandByParam();
}

}  // namespace FFX
