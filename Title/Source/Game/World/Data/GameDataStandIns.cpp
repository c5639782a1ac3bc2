#include "Title/Source/Game/World/Data/GameDataStandIns.h"

#include <cmath>
#include <cstring>
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace GameDataStandIns {
// Hands out the pointer itself by reference, so the setter and the readers share one slot.
const PlayerDataStandInAnswers*& Answers() {
    static const PlayerDataStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace GameDataStandIns

void SetPlayerDataStandInAnswers(const PlayerDataStandInAnswers* answers) { GameDataStandIns::Answers() = answers; }

namespace GameDataStandIns {
const void*& TierRow() {
    static const void* row = nullptr;
    return row;
}
}  // namespace GameDataStandIns

bool DamageStepTierRow::Set(const void* row, zk_size_t size) {
    // A null or short row also drops the one held before: 39 bytes leave none, 40 are kept.
    GameDataStandIns::TierRow() = row != nullptr && size >= kTierRowSize ? row : nullptr;
    return GameDataStandIns::TierRow() != nullptr;
}
const void* DamageStepTierRow::Get() {
    return GameDataStandIns::TierRow();
}

InventoryEntryTestsStandIn& GetInventoryEntryTestsStandIn() {
    static InventoryEntryTestsStandIn standIn;
    return standIn;
}

LoadedGameDataStandIn& GetLoadedGameDataStandIn() {
    static LoadedGameDataStandIn standIn;
    return standIn;
}
zk_int32 LoadedGameDataStandIn::GetLoadState() const {
    const PlayerDataStandInAnswers* answers = GameDataStandIns::Answers();
    return answers != nullptr ? answers->GetLoadState() : 0;
}
void LoadedGameDataStandIn::Refresh(bool option) { GameCallLog::AddValue("GameData", "Refresh", option ? 1 : 0); }
void LoadedGameDataStandIn::SetMapLoadByte(zk_uint8 value) {
    mapLoadByte = value;
    GameCallLog::AddValue("GameData", "SetMapLoadByte", value);
}
bool LoadedGameDataStandIn::TakeEventStartFlag() {
    // Read before clearing, so one set flag answers true to a single call.
    const bool set = eventStartFlag;
    eventStartFlag = false;
    return set;
}
void LoadedGameDataStandIn::ResetCycle() { GameCallLog::Add("GameData", "ResetCycle"); }


// ---- The player's inventory data

void PlayerInventoryData::SetReturnPositions(zk_int32 mapId, const Matrix44& place) {
    for (ReturnPosition& entry : returnPositions) {
        entry.mapId = mapId;
        entry.position[0] = place.row[3].x;
        entry.position[1] = place.row[3].y;
        entry.position[2] = place.row[3].z;
        entry.position[3] = 1.0f;
    }
    // Heading about the y axis, in radians: forward (0, 0, 1) gives 0, (1, 0, 0) about 1.57.
    returnAngle = std::atan2(place.row[2].x, place.row[2].z);
}

zk_int32 PlayerInventoryData::GetEquipSpEffectId(zk_int32 slot, zk_int32 selector) const {
    // The first match in list order wins; later duplicates are ignored.
    for (const EquipEffect& effect : equipEffects)
        if (effect.slot == slot && effect.selector == selector) return effect.effectId;
    return 0;
}

zk_int32 PlayerRewardForLevel(zk_int32 level) {
    return level * 100;
}

EquipInventoryStandIn& GetEquipInventoryStandIn() {
    static EquipInventoryStandIn s_inventory;
    return s_inventory;
}
