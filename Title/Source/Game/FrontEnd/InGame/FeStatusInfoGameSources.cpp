#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

std::u16string FeStatusInfoGameSources::GetPlayerName() const {
    const zk_wchar* name = FeGetLocalPlayerName();
    return name != nullptr ? std::u16string(name) : std::u16string();
}

zk_int32 FeStatusInfoGameSources::GetPlayerFlagByte() const { return FeLocalPlayerAccessor().GetFlagByte(); }

zk_int32 FeStatusInfoGameSources::GetPlayerLevel() const { return FeLocalPlayerAccessor().GetLevel(); }

zk_int32 FeStatusInfoGameSources::GetPlayerAttribute(zk_int32 index) const {
    if (index < 0 || index >= 10) return 0;
    return FeLocalPlayerAccessor().GetStatusBlock().effectiveAttributes[index];
}

zk_int32 FeStatusInfoGameSources::GetSavedEquipmentItem(zk_int32 slot) const {
    if (slot < 0 || slot >= SaveSlotPlayerSummary::kEquipSlotCount) return 0;
    GameWorld* world = GetGameWorld();
    GameDataManager* gameData = world != nullptr ? world->GetGameDataManager() : nullptr;
    const SaveSlotSummaryTable* slots = gameData != nullptr ? gameData->GetSaveSlotSummaries() : nullptr;
    const zk_uint8* entry = slots != nullptr ? slots->GetCurrentEntry() : nullptr;
    if (entry == nullptr) return 0;
    const zk_uint8* p = entry + SaveSlotSummaryTable::kEquipAt + 4 * slot;
    return static_cast<zk_int32>(static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
                                 static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24);
}
