// How a map object starts and stops the effects of a state's actions on its effect slots. The
// effect record's id is the slot number (a negative group number: every effect made under it is
// addressed together); its chosen "dummy polygon" value is the effect to create; its third value,
// by target kind, is where the effect is placed (the slot control's two owner placements, or a
// dummy-polygon id of the model). O(1) plus the slot control's work.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SfxSlotCtrl;

// What the object knows of itself when it starts an effect.
struct MapObjEffectOwner {
    // The object's model id (1900 for o1900) and the 32-bit map id of its map.
    zk_int32 modelId = -1;
    zk_int32 mapId = -1;
    // Byte 28 of the object's instance row: bit 0x20 takes the record's second value as the effect.
    zk_uint8 instanceFlags = 0;
};

struct MapObjEffectStart {
    // False for start variants other than 0 and 1: nothing starts.
    bool starts = false;
    // Variant 1 fades the effect in over the start value (a value not above 0 shows it at once,
    // as variant 0 does).
    bool withStartValue = false;
    // The effect to create (negative: none) and the dummy id it is placed at.
    zk_int32 effectId = -1;
    zk_int32 dummyId = 0;
};

namespace MapObjStateActEffect {
// The model whose effects in one map are always the same one.
constexpr zk_int32 kFixedModelId = 1900;
constexpr zk_int32 kFixedArea = 10;
constexpr zk_int32 kFixedBlock = 34;
constexpr zk_int32 kFixedEffect = 252;
constexpr zk_uint8 kSecondValueFlag = 0x20;
// Stop modes: end the slot's effects (they play out), delete them, force-delete them.
constexpr zk_int32 kStopEnd = 0;
constexpr zk_int32 kStopDelete = 1;
constexpr zk_int32 kStopForceDelete = 2;
}  // namespace MapObjStateActEffect

// Target kinds 0 and 1 stand for the owner placements -1 and -2; other kinds place the effect at
// the third value as a dummy-polygon id.
MapObjEffectStart ResolveMapObjEffectStart(const MapObjEffectOwner& owner, zk_int32 firstValue,
                                           zk_int32 secondValue, zk_int32 targetKind, zk_int32 thirdValue,
                                           zk_int32 startVariant);

// Creates the effect under the slot number (a group number at every dummy polygon of the id, or
// one effect at an owner placement); follow false keeps each effect where it was made. False when
// nothing was started (a variant that starts nothing, no effect, no dummy polygon of the id, no
// ready effect system).
bool StartMapObjEffect(SfxSlotCtrl& slots, zk_int32 slot, const MapObjEffectStart& start, bool follow,
                       zk_float32 startValue);
// Stop mode 0 ends the slot's effects with the stop value as end mode, 1 deletes them, 2
// force-deletes them; other modes do nothing.
void StopMapObjEffect(SfxSlotCtrl& slots, zk_int32 slot, zk_int32 stopMode, zk_float32 stopValue);
