/*
 * Reads values out of a parameter list by position, tolerating a bad index. Each accessor starts
 * from one shared lookup that turns a null list, a null array or an index outside the count into a
 * null entry. The numeric readers then try the numeric kinds in turn, and the variants with a
 * fallback repeat the lookup to choose between the plain reader and the caller's value.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSerializableParamListStandIn.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {

namespace FXSerializableParamListStandIn {
const FXParam* Entry(const FXSerializableParamList* list, zk_int32 index) {
    // With a count of 3, indices 0 to 2 are accepted and -1 or 3 gives null. An accepted slot may
    // itself hold null, so callers test the returned pointer, not the index.
    if (list == nullptr || list->entries == nullptr || index < 0 || index >= list->count) return nullptr;
    return list->entries[index];
}
}  // namespace FXSerializableParamListStandIn

zk_int32 FXSerializableParamList::GetParamType(const FXSerializableParamList* list, zk_int32 index) {
    const FXParam* entry = FXSerializableParamListStandIn::Entry(list, index);
    return entry != nullptr ? entry->GetParamType() : 0;
}

zk_int32 FXSerializableParamList::GetIntValue(const FXSerializableParamList* list, zk_int32 index) {
    const FXParam* entry = FXSerializableParamListStandIn::Entry(list, index);
    if (const FXIntParam* i = CastParam<FXIntParam>(entry)) return i->GetValue(nullptr);
    // A float goes through SaturateToInt because a plain cast of a value outside the int range is
    // undefined in C++.
    if (const FXFloatParam* f = CastParam<FXFloatParam>(entry)) return SaturateToInt(f->GetValue(nullptr));
    if (const FXIntSequenceParam* i = CastParam<FXIntSequenceParam>(entry)) return i->GetMinValue(nullptr);
    if (const FXFloatSequenceParam* f = CastParam<FXFloatSequenceParam>(entry))
        return SaturateToInt(f->GetMinValue(nullptr));
    return 0;
}

zk_float32 FXSerializableParamList::GetFloatValue(const FXSerializableParamList* list, zk_int32 index) {
    const FXParam* entry = FXSerializableParamListStandIn::Entry(list, index);
    if (const FXFloatParam* f = CastParam<FXFloatParam>(entry)) return f->GetValue(nullptr);
    // Ints beyond 2^24 in magnitude can be rounded here: 16777217 becomes 16777216.0.
    if (const FXIntParam* i = CastParam<FXIntParam>(entry)) return static_cast<zk_float32>(i->GetValue(nullptr));
    if (const FXFloatSequenceParam* f = CastParam<FXFloatSequenceParam>(entry)) return f->GetMinValue(nullptr);
    if (const FXIntSequenceParam* i = CastParam<FXIntSequenceParam>(entry))
        return static_cast<zk_float32>(i->GetMinValue(nullptr));
    return 0.0f;
}

FXParam* FXSerializableParamList::GetValueObject(const FXSerializableParamList* list, zk_int32 index) {
    const FXParam* entry = FXSerializableParamListStandIn::Entry(list, index);
    return entry != nullptr ? entry->Resolve(nullptr) : nullptr;
}

zk_int32 FXSerializableParamList::GetIntOr(const FXSerializableParamList* list, zk_int32 index, zk_int32 fallback) {
    // The fallback covers only an absent entry; one that is present but not numeric still gives
    // GetIntValue's 0.
    return FXSerializableParamListStandIn::Entry(list, index) != nullptr ? GetIntValue(list, index) : fallback;
}

zk_float32 FXSerializableParamList::GetFloatOr(const FXSerializableParamList* list, zk_int32 index,
                                               zk_float32 fallback) {
    return FXSerializableParamListStandIn::Entry(list, index) != nullptr ? GetFloatValue(list, index) : fallback;
}

FXParam* FXSerializableParamList::GetValueObjectOr(const FXSerializableParamList* list, zk_int32 index,
                                                   FXParam* fallback) {
    // A present entry that resolves to null gives null, not the fallback.
    return FXSerializableParamListStandIn::Entry(list, index) != nullptr ? GetValueObject(list, index) : fallback;
}

}  // namespace FFX
