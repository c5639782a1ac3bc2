// Pure look-ups over map-object numbers and parameter rows that characters, events and map objects
// share: the default instance category of an object number and one effect set of an object's
// `MapObjectGDParam` row. O(1), no state.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The category of an object number by the number modulo 10000 (200-209 give 10, ... 1900-1999 give
// 28); 0 for numbers in no range.
zk_int32 GetDefaultInstanceCategory(zk_int32 objectNumber);

// One effect set of a GD row as its users read it.
struct MapGdEffectSet {
    zk_int32 dummyPoly = -1;
    // -1 for target selector 0, -2 for selector 1, else the set's target-value byte.
    zk_int16 targetValue = -1;
    // 1 when the set's flag byte is non-zero.
    zk_uint8 flag = 0;
};
// Set 0-5 of the row (rowSize bytes); false, out untouched, for a null row, a row too short to hold
// the sets, a set outside 0-5 or a set whose dummy polygon is -1.
bool GetGdEffectSet(const zk_uint8* row, zk_size_t rowSize, zk_int32 set, MapGdEffectSet* out);
