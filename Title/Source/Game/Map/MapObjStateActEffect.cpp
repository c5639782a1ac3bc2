/*
 * Settles an effect's start from its owner and the action's values alone, keeping no state.
 */
#include "Title/Source/Game/Map/MapObjStateActEffect.h"

MapObjEffectStart ResolveMapObjEffectStart(const MapObjEffectOwner& owner, zk_int32 firstDummyPolygon,
                                           zk_int32 secondDummyPolygon, zk_int32 targetKind, zk_int32 thirdValue,
                                           zk_int32 startVariant) {
    using namespace MapObjStateActEffect;
    MapObjEffectStart out;
    // The remaining fields are filled in even when nothing starts, so callers must test this one
    // first.
    out.starts = startVariant == 0 || startVariant == 1;
    out.withStartValue = startVariant == 1;
    out.targetValue = targetKind == 0 ? -1 : (targetKind == 1 ? -2 : thirdValue);
    out.dummyPolygon = (owner.instanceFlags & kSecondDummyPolygonFlag) != 0 ? secondDummyPolygon : firstDummyPolygon;
    const zk_int32 area = (owner.mapId >> 24) & 0xFF;
    const zk_int32 block = (owner.mapId >> 16) & 0xFF;
    // Checked last so that it overrides the flag's choice. Map id 0x0A220000 splits into area 10
    // and block 34.
    if (owner.mapId != -1 && owner.modelId == kFixedModelId && area == kFixedArea && block == kFixedBlock)
        out.dummyPolygon = kFixedDummyPolygon;
    return out;
}
