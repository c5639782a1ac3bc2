// Stand-in for: player game data — the combat-status and equipment-sum records the menus read, filled from the status block alone
// Until the status code computes them, the combat-status record takes the nine level attributes
// (words 0-8), the hit points (word 12), the stamina (word 13) and the load capacity (the float at
// words 14-15) from the status block; the equipment-sum record and every other word stay 0.
//
// Contract: main thread only; O(record size).
#pragma once

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"

struct FeCombatStatus;
struct FeEquipmentSumStatus;

void FeFillCombatStatusStandIn(const PlayerGameData::StatusBlock& block, FeCombatStatus& out);
void FeFillEquipmentSumStandIn(const PlayerGameData::StatusBlock& block, FeEquipmentSumStatus& out);
