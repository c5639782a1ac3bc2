#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"

namespace FFX {

namespace FXActionParamAccessDetail {
FXCommandValue ReadCommand(const FXParam* param, const FXEffectInstance* context) {
    FXCommandValue value;
    const auto* source = dynamic_cast<const FXCommandParamSource*>(param);
    if (source == nullptr) return value;
    value.id = source->GetCommandId(context);
    value.params = source->GetCommandParams(context);
    value.extra = source->GetCommandExtraParams(context);
    return value;
}
}  // namespace FXActionParamAccessDetail

FXCommandValue ReadEffectParam(const FXParam* param, const FXEffectInstance* context) {
    return FXActionParamAccessDetail::ReadCommand(CastParam<FXEffectParam>(param), context);
}

FXCommandValue ReadActionParam(const FXParam* param, const FXEffectInstance* context) {
    return FXActionParamAccessDetail::ReadCommand(CastParam<FXActionParam>(param), context);
}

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

}  // namespace FFX
