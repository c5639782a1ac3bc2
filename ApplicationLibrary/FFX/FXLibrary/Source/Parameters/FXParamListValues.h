// What the block builders of emitters, movements and appearances read of a parameter list: the
// entries by fixed index, as plain values or value objects. count says how many entries the list
// has (the builder substitutes its default for an absent one), headCount how many its format
// defines (entries that later formats added are read only when headCount is above their index).
// Every accessor checks the index against count and answers 0 or null (or the fallback) for an
// absent entry. O(1) each; lists are only read here.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Vector4;

namespace FFX {

class FXParam;
struct FXParamList;

class FXParamListValues {
public:
    // The entry's family number (0 for an absent entry).
    static zk_int32 GetParamType(const FXParamList* list, zk_int32 index);
    // The plain value of an int (float) entry, converted for the other family: a value kind's
    // value, a sequence's least value (a constant sequence's value, a range's lower end, without
    // a draw); 0 for any other entry.
    static zk_int32 GetIntValue(const FXParamList* list, zk_int32 index);
    static zk_float32 GetFloatValue(const FXParamList* list, zk_int32 index);
    // The entry's value object (what it resolves to without an instance).
    static FXParam* GetValueObject(const FXParamList* list, zk_int32 index);
    static zk_int32 GetIntOr(const FXParamList* list, zk_int32 index, zk_int32 fallback);
    static zk_float32 GetFloatOr(const FXParamList* list, zk_int32 index, zk_float32 fallback);
    static FXParam* GetValueObjectOr(const FXParamList* list, zk_int32 index, FXParam* fallback);
    // *out = the colour of a colour entry (type 7) or a colour curve (type 9) at time 0, without
    // an instance; the fallback for an absent entry or one of another type.
    static void GetColorOr(const FXParamList* list, zk_int32 index, Vector4* out, const Vector4& fallback);

    // The same of one entry (null: 0 or null), for builders that keep the entries themselves.
    static zk_int32 IntOf(const FXParam* entry);
    static zk_float32 FloatOf(const FXParam* entry);
    static FXParam* ValueObjectOf(const FXParam* entry);
};

}  // namespace FFX
