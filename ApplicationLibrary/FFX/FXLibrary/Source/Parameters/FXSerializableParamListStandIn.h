// Stand-in for: effect data model serialisable parameter lists and their accessors
// The serialised parameter list of one emitter, movement or appearance definition as its block
// builder reads it, until the effect data model lands: the entries are parameter objects (the
// list does not own them), count says how many are present and headCount how many the list's
// format defines. The accessors read entry index; unlike the data model's they check index
// against count, answering 0 or null (or the fallback) for an absent entry.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXParam;

struct FXSerializableParamList {
    FXParam** entries = nullptr;
    zk_int32 count = 0;
    zk_int32 headCount = 0;

    // The entry's family number (0 for an absent entry).
    static zk_int32 GetParamType(const FXSerializableParamList* list, zk_int32 index);
    // The plain value of an int (float) entry, converted for the other family: a value kind's
    // value, a sequence's least value (a constant sequence's value, a range's lower end, without
    // a draw); 0 for any other entry.
    static zk_int32 GetIntValue(const FXSerializableParamList* list, zk_int32 index);
    static zk_float32 GetFloatValue(const FXSerializableParamList* list, zk_int32 index);
    // The entry's value object (what it resolves to without an instance).
    static FXParam* GetValueObject(const FXSerializableParamList* list, zk_int32 index);
    static zk_int32 GetIntOr(const FXSerializableParamList* list, zk_int32 index, zk_int32 fallback);
    static zk_float32 GetFloatOr(const FXSerializableParamList* list, zk_int32 index, zk_float32 fallback);
    static FXParam* GetValueObjectOr(const FXSerializableParamList* list, zk_int32 index, FXParam* fallback);
};

}  // namespace FFX
