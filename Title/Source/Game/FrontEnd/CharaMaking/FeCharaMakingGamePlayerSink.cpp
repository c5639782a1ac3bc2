/*
 * Carries character making's results into the running game, through two routes: the world's
 * managers for status rows, the inventory and the stored name, and the local player's game data
 * for attributes, currency and derived values. No pointer is kept between calls, so a world or
 * player that goes away is noticed at the next call. Gifts take two steps: BuildGiftSet turns a
 * status row into slots, and AddItem then puts one item at a time into the inventory.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingGamePlayerSink.h"

#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeCharaMakingGamePlayerSinkDetail {

const CharacterManager* Characters() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}
GameDataManager* GameData() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetGameDataManager() : nullptr;
}
ItemInventory2* Inventory() {
    GameDataManager* data = GameData();
    return data != nullptr ? data->GetItemInventory() : nullptr;
}
PlayerGameData* LocalData() {
    // Only the result of the cast is tested, so a character that yields no PlayerCtrl ends as null
    // game data here.
    PlayerCtrl* player = PlayerCtrl::CastFrom(LocalPlayerCharacter());
    return player != nullptr ? player->GetGameData() : nullptr;
}

}  // namespace FeCharaMakingGamePlayerSinkDetail

bool FeCharaMakingGamePlayerSink::HasCharacterManager() const { return FeCharaMakingGamePlayerSinkDetail::Characters() != nullptr; }

bool FeCharaMakingGamePlayerSink::HasInventory() const { return FeCharaMakingGamePlayerSinkDetail::Inventory() != nullptr; }

const zk_uint8* FeCharaMakingGamePlayerSink::FindStatusRow(zk_int32 id, zk_size_t& rowSize) const {
    const CharacterManager* characters = FeCharaMakingGamePlayerSinkDetail::Characters();
    const void* row = characters != nullptr ? characters->GetPlayerStatusParam(id) : nullptr;
    // The size is written on both paths, so a caller never reads a stale one; without a row it is
    // 0, which BuildGiftSet turns away as too short.
    rowSize = row != nullptr ? GetChrParamRequiredRowSize(ChrParamSlot::PlayerStatusParam) : 0;
    return static_cast<const zk_uint8*>(row);
}

bool FeCharaMakingGamePlayerSink::HasStatusRecord() const { return FeCharaMakingGamePlayerSinkDetail::LocalData() != nullptr; }

void FeCharaMakingGamePlayerSink::AddCurrency(zk_int32 amount) {
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) {
        // Zero and negative amounts are dropped before the cast, because -1 would become
        // 4294967295 as an unsigned amount.
        if (amount > 0) data->AddCurrency(static_cast<zk_uint32>(amount));
    }
}

void FeCharaMakingGamePlayerSink::SetAttributes(const zk_int16 (&values)[kAttributeCount]) {
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) data->SetAttributes(values);
}

void FeCharaMakingGamePlayerSink::RecomputeStatus() {
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) data->ApplyDerivedValues();
}

void FeCharaMakingGamePlayerSink::SetAffiliation(zk_int32 affiliation, zk_int32 level) {
    (void)level;
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) data->SetAffiliation(affiliation);
}

void FeCharaMakingGamePlayerSink::ClearEquipSlot(zk_int32 slot) {
    // A null entry is what empties the slot.
    if (ItemInventory2* inventory = FeCharaMakingGamePlayerSinkDetail::Inventory()) inventory->EquipEntryInSlot(slot, nullptr);
}

void FeCharaMakingGamePlayerSink::BuildGiftSet(const zk_uint8* row, zk_size_t rowSize,
                                               FeCharaMakingGiftSlot (&slots)[kGiftSlotCount]) {
    // Resetting comes before the row test, so a rejected row leaves empty slots and not the
    // contents of an earlier call.
    for (FeCharaMakingGiftSlot& slot : slots) slot = FeCharaMakingGiftSlot();
    // The builder reads the whole row: a shorter one gives nothing.
    if (row == nullptr || rowSize < EquipSet::kPlayerStatusRowSize) return;
    EquipSetEntry entries[kEquipSlotCount];
    EquipSet::BuildFromPlayerStatus(row, entries);
    // The two limits guard different arrays, slots and entries, so the loop stays inside both
    // whichever count is smaller.
    for (zk_int32 i = 0; i < kGiftSlotCount && i < static_cast<zk_int32>(kEquipSlotCount); ++i) {
        // Skipped entries leave a gap and are not closed up: slots[i] always describes equipment
        // slot i, with the reset value where nothing was built.
        if (!entries[i].IsValid()) continue;
        slots[i].itemId = static_cast<zk_int32>(entries[i].ref.itemId);
        slots[i].quantity = entries[i].quantity;
        // The kind is taken from the slot's position and not from the item.
        slots[i].kind = static_cast<zk_int32>(GetEquipSlotInfo(i).kind);
    }
}

void FeCharaMakingGamePlayerSink::AddItem(zk_int32 slot, zk_int32 itemId, zk_int32 quantity) {
    ItemInventory2* inventory = FeCharaMakingGamePlayerSinkDetail::Inventory();
    // Ids and quantities of 0 or less mean there is nothing to add, so an empty gift slot holding
    // such values makes no request.
    if (inventory == nullptr || itemId <= 0 || quantity <= 0) return;
    ItemAddRequest request;
    request.itemId = itemId;
    // The request counts in 16 bits, so larger quantities are capped: 40000 becomes 32767, where a
    // bare cast would wrap to -25536.
    request.count = static_cast<zk_int16>(quantity > 0x7FFF ? 0x7FFF : quantity);
    inventory->EquipSlotAcquire(slot, request);
}

void FeCharaMakingGamePlayerSink::RefreshParams() {
    // This is the notifying variant; RecomputeStatus calls ApplyDerivedValues, which is the one to
    // use between steps when no notification is wanted.
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) data->ApplyDerivedValuesAndNotify();
}

void FeCharaMakingGamePlayerSink::RefreshCharacter() {
    if (PlayerGameData* data = FeCharaMakingGamePlayerSinkDetail::LocalData()) data->RefreshEquipment();
}

bool FeCharaMakingGamePlayerSink::StorePlayerName(const zk_wchar* name) {
    GameDataManager* data = FeCharaMakingGamePlayerSinkDetail::GameData();
    // The name goes to the game data manager's record and not through the local player, so this
    // look-up needs no player character. The caller learns from false that nothing was stored.
    PlayerStatusRecord* record = data != nullptr ? data->GetPlayerStatus() : nullptr;
    if (record == nullptr) return false;
    record->SetName(name);
    return true;
}
