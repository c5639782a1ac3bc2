/*
 * Works out which effect a map object should show and where, then creates or stops it through the
 * slot control. ResolveMapObjEffectStart only computes a MapObjEffectStart from the owner and the
 * record's values; StartMapObjEffect consumes that result, and StopMapObjEffect needs just the
 * slot number. No state is kept here, so the slot number is the link between a start and its later
 * stop.
 */
#include "Title/Source/Game/Map/Object/MapObjStateActEffect.h"

#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"

MapObjEffectStart ResolveMapObjEffectStart(const MapObjEffectOwner& owner, zk_int32 firstValue,
                                           zk_int32 secondValue, zk_int32 targetKind, zk_int32 thirdValue,
                                           zk_int32 startVariant) {
    using namespace MapObjStateActEffect;
    MapObjEffectStart out;
    out.starts = startVariant == 0 || startVariant == 1;
    out.withStartValue = startVariant == 1;
    out.dummyId = targetKind == 0   ? SfxSlotCtrl::kOwnerDummyA
                  : targetKind == 1 ? SfxSlotCtrl::kOwnerDummyB
                                    : thirdValue;
    out.effectId = (owner.instanceFlags & kSecondValueFlag) != 0 ? secondValue : firstValue;
    // Map id 0x0A220000 gives area 10 and block 34, so model 1900 there gets effect 252 whatever
    // the flag chose, even when the record's value was negative.
    const zk_int32 area = (owner.mapId >> 24) & 0xFF;
    const zk_int32 block = (owner.mapId >> 16) & 0xFF;
    if (owner.mapId != -1 && owner.modelId == kFixedModelId && area == kFixedArea && block == kFixedBlock)
        out.effectId = kFixedEffect;
    return out;
}

bool StartMapObjEffect(SfxSlotCtrl& slots, zk_int32 slot, const MapObjEffectStart& start, bool follow,
                       zk_float32 startValue) {
    if (!start.starts || start.effectId < 0) return false;
    // The start value comes from prefab data: a negative or NaN fade-in shows the effect at once.
    const zk_float32 fadeIn = start.withStartValue && startValue > 0.0f ? startValue : 0.0f;
    return slots.CreateSlotSfxAtDummyPolys(slot, start.effectId, start.dummyId, !follow, fadeIn, 0);
}

void StopMapObjEffect(SfxSlotCtrl& slots, zk_int32 slot, zk_int32 stopMode, zk_float32 stopValue) {
    using namespace MapObjStateActEffect;
    if (stopMode == kStopEnd)
        slots.EndSlotSfx(slot, stopValue);
    else if (stopMode == kStopDelete)
        slots.DeleteSlotSfx(slot);
    else if (stopMode == kStopForceDelete)
        slots.ForceDeleteSlotSfx(slot);
}
