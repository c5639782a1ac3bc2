// How a map object starts the effect of a state's action on its effect slots: which dummy
// polygon the effect sits on, the target value its target kind stands for, and whether and how
// the start variant starts it. Pure; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// What the object knows of itself when it starts an effect.
struct MapObjEffectOwner {
    // The object's model id (1900 for o1900) and the 32-bit map id of its map.
    zk_int32 modelId = -1;
    zk_int32 mapId = -1;
    // Byte 28 of the object's instance row: bit 0x20 moves effects to their second dummy polygon.
    zk_uint8 instanceFlags = 0;
};

struct MapObjEffectStart {
    // False for start variants other than 0 and 1: nothing starts.
    bool starts = false;
    // Variant 1 hands the start value to the slot.
    bool withStartValue = false;
    zk_int32 dummyPolygon = 0;
    zk_int32 targetValue = 0;
};

namespace MapObjStateActEffect {
// The model whose effects in one map always sit on one dummy polygon.
constexpr zk_int32 kFixedModelId = 1900;
constexpr zk_int32 kFixedArea = 10;
constexpr zk_int32 kFixedBlock = 34;
constexpr zk_int32 kFixedDummyPolygon = 252;
constexpr zk_uint8 kSecondDummyPolygonFlag = 0x20;
}  // namespace MapObjStateActEffect

// Target kinds 0 and 1 stand for the target values -1 and -2; other kinds keep the third value.
MapObjEffectStart ResolveMapObjEffectStart(const MapObjEffectOwner& owner, zk_int32 firstDummyPolygon,
                                           zk_int32 secondDummyPolygon, zk_int32 targetKind, zk_int32 thirdValue,
                                           zk_int32 startVariant);
