/*
 * Both fills reset the caller's record before copying anything, so no value from an earlier fill
 * survives.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeCombatStatusStandIn.h"

#include "Title/Source/Game/FrontEnd/InGame/FeEquipInfoSource.h"

void FeFillCombatStatusStandIn(const PlayerGameData::StatusBlock& block, FeCombatStatus& out) {
    out = FeCombatStatus();
    for (zk_int32 n = 0; n < 9; ++n) out.words[n] = block.effectiveAttributes[n];
    out.words[12] = block.derived.hitPointValue;
    out.words[13] = block.derived.g3;
    // SetReal overwrites words 14 and 15 together, so neither can carry a separate integer.
    out.SetReal(14, block.derived.g4);
}

void FeFillEquipmentSumStandIn(const PlayerGameData::StatusBlock& block, FeEquipmentSumStatus& out) {
    (void)block;
    out = FeEquipmentSumStatus();
}
