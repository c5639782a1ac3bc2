/*
 * Reads single list entries as an int, a float, a parameter object or a colour, converting between
 * number types where needed. The list-and-index methods fetch the entry through FXParamList::Get,
 * which gives null for a bad index, and leave the conversion to IntOf, FloatOf or ValueObjectOf. A
 * missing list or entry gives 0 or null in the plain forms and the caller's fallback in the Or
 * forms. Sequences are reduced to one value: the minimum for numbers, the value at time 0 for
 * colours.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamListValues.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {

// The plain getter passes a missing entry as null, so the casts must accept null and match
// nothing. An entry of any other kind also gives 0.
zk_int32 FXParamListValues::IntOf(const FXParam* entry) {
    if (const FXIntParam* i = CastParam<FXIntParam>(entry)) return i->GetValue(nullptr);
    // A plain cast of a float outside the int range would be undefined, hence SaturateToInt.
    if (const FXFloatParam* f = CastParam<FXFloatParam>(entry)) return SaturateToInt(f->GetValue(nullptr));
    if (const FXIntSequenceParam* i = CastParam<FXIntSequenceParam>(entry)) return i->GetMinValue(nullptr);
    if (const FXFloatSequenceParam* f = CastParam<FXFloatSequenceParam>(entry))
        return SaturateToInt(f->GetMinValue(nullptr));
    return 0;
}

zk_float32 FXParamListValues::FloatOf(const FXParam* entry) {
    if (const FXFloatParam* f = CastParam<FXFloatParam>(entry)) return f->GetValue(nullptr);
    // Ints beyond 2^24 may be rounded: 16777217 becomes 16777216.
    if (const FXIntParam* i = CastParam<FXIntParam>(entry)) return static_cast<zk_float32>(i->GetValue(nullptr));
    if (const FXFloatSequenceParam* f = CastParam<FXFloatSequenceParam>(entry)) return f->GetMinValue(nullptr);
    if (const FXIntSequenceParam* i = CastParam<FXIntSequenceParam>(entry))
        return static_cast<zk_float32>(i->GetMinValue(nullptr));
    return 0.0f;
}

FXParam* FXParamListValues::ValueObjectOf(const FXParam* entry) {
    return entry != nullptr ? entry->Resolve(nullptr) : nullptr;
}

zk_int32 FXParamListValues::GetParamType(const FXParamList* list, zk_int32 index) {
    const FXParam* entry = list != nullptr ? list->Get(index) : nullptr;
    return entry != nullptr ? entry->GetParamType() : 0;
}

zk_int32 FXParamListValues::GetIntValue(const FXParamList* list, zk_int32 index) {
    return IntOf(list != nullptr ? list->Get(index) : nullptr);
}

zk_float32 FXParamListValues::GetFloatValue(const FXParamList* list, zk_int32 index) {
    return FloatOf(list != nullptr ? list->Get(index) : nullptr);
}

FXParam* FXParamListValues::GetValueObject(const FXParamList* list, zk_int32 index) {
    return ValueObjectOf(list != nullptr ? list->Get(index) : nullptr);
}

// The fallback stands for a missing entry only; an entry that is present but not numeric still
// gives 0.
zk_int32 FXParamListValues::GetIntOr(const FXParamList* list, zk_int32 index, zk_int32 fallback) {
    const FXParam* entry = list != nullptr ? list->Get(index) : nullptr;
    return entry != nullptr ? IntOf(entry) : fallback;
}

zk_float32 FXParamListValues::GetFloatOr(const FXParamList* list, zk_int32 index, zk_float32 fallback) {
    const FXParam* entry = list != nullptr ? list->Get(index) : nullptr;
    return entry != nullptr ? FloatOf(entry) : fallback;
}

// An entry that resolves to null gives null, not the fallback.
FXParam* FXParamListValues::GetValueObjectOr(const FXParamList* list, zk_int32 index, FXParam* fallback) {
    const FXParam* entry = list != nullptr ? list->Get(index) : nullptr;
    return entry != nullptr ? ValueObjectOf(entry) : fallback;
}

// Unlike the numeric forms, an entry of the wrong type also takes the fallback, as does a failed
// cast. A missing entry gets type 0 and ends there too, so out is written on every path.
void FXParamListValues::GetColorOr(const FXParamList* list, zk_int32 index, Vector4* out, const Vector4& fallback) {
    const FXParam* entry = list != nullptr ? list->Get(index) : nullptr;
    const zk_int32 type = entry != nullptr ? entry->GetParamType() : 0;
    if (type == 7) {
        if (const FXRGBAParam* colour = CastParam<FXRGBAParam>(entry)) {
            *out = colour->Evaluate(nullptr);
            return;
        }
    } else if (type == 9) {
        if (const FXRGBASequenceParam* curve = CastParam<FXRGBASequenceParam>(entry)) {
            curve->Evaluate(out, nullptr, 0.0f);
            return;
        }
    }
    *out = fallback;
}

}  // namespace FFX
