/*
 * Supplies the shared empty source and picks the number an equipment panel entry shows.
 */
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"

// The static is built on the first call, so the pointer is never null and callers must not delete
// it.
FePlayerHudSource* FePlayerHudSource::None() {
    static FePlayerHudSource none;
    return &none;
}

zk_int32 FeEquipPanelEntryNumber(const FePlayerHudSource::Entry& entry) {
    // Validity comes first: a default entry has owner kind -1 and would otherwise give -1 instead
    // of 0.
    if (!entry.valid) return 0;
    if (entry.ownerKind == 0) return entry.count;
    if (entry.ownerKind == 2) return entry.ownedCount;
    return -1;
}
