/*
 * Feeds the status card with the local player's data and with up to two preview characters. The
 * player's values come from the local player accessors, the saved equipment from the current save
 * summary entry, and item checks from the item parameter rows. A preview keeps only a character
 * handle and its type: GetPreview obtains the character from the character manager and binds it,
 * the preview's methods resolve the handle anew on each call, and DeletePreview gives the
 * character back. Calls made while the world, a manager or the character is absent answer null, 0
 * or false, or do nothing.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeStatusInfoGameSourcesDetail {

// Answers null both without a world and when the world has no manager, so callers need a single
// test.
GameDataManager* GameData() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetGameDataManager() : nullptr;
}

CharacterManager* Characters() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetCharacterManager() : nullptr;
}

// Whether an item class (the item parameter row's type byte) fills a slot of the card's category.
bool ClassFitsCategory(zk_int32 itemClass, zk_int32 category) {
    // Category 2 covers four item classes (2 to 5) and category 1 two; the others take exactly
    // one. Category 4 has no case and therefore accepts nothing, like any number outside the list.
    switch (category) {
        case 1: return itemClass == 0 || itemClass == 1;
        case 2: return itemClass >= 2 && itemClass <= 5;
        case 3: return itemClass == 7;
        case 5: return itemClass == 6;
        case 6: return itemClass == 8;
        case 7: return itemClass == 9;
        default: return false;
    }
}

}  // namespace FeStatusInfoGameSourcesDetail

// ---- Preview

bool FeStatusInfoGamePreview::Resolves() const { return m_handle.IsSet() && m_handle.GetCharacter() != nullptr; }

// Resolved on every call instead of being stored, because the character can go away while the
// preview still holds its handle. Callers must test for null.
ChrAsmCtrl* FeStatusInfoGamePreview::Assembly() const {
    CharacterCtrlBase* character = m_handle.IsSet() ? m_handle.GetCharacter() : nullptr;
    return character != nullptr ? character->GetAppearance() : nullptr;
}

bool FeStatusInfoGamePreview::HasController() const {
    const ChrAsmCtrl* assembly = Assembly();
    return assembly != nullptr && assembly->HasComponents();
}

void FeStatusInfoGamePreview::ApplyAppearance(const zk_uint8* block, zk_uint32 word) {
    ChrAsmCtrl* assembly = Assembly();
    if (block == nullptr || assembly == nullptr || !assembly->HasComponents()) return;
    // A shared assembly's appearance is its source's: another player's looks would become the
    // local player's.
    if (assembly->IsShared()) return;
    // The record is the 160 bytes of the block followed by the word, lowest byte first: with a
    // record size of 164, word 0x04030201 fills bytes 160 to 163 with 1, 2, 3, 4. The caller's
    // block must have at least 160 readable bytes.
    zk_uint8 record[ChrAsmAppearanceBlock::kSize];
    constexpr zk_uint32 kBlockBytes = 160;
    // Keeps the second loop within the word's four bytes, so the shift is at most 24. A larger
    // record would need another source for its remaining bytes.
    static_assert(ChrAsmAppearanceBlock::kSize >= kBlockBytes && ChrAsmAppearanceBlock::kSize <= kBlockBytes + 4,
                  "the record's block and word cover the appearance record");
    for (zk_uint32 i = 0; i < kBlockBytes; ++i) record[i] = block[i];
    for (zk_uint32 i = kBlockBytes; i < ChrAsmAppearanceBlock::kSize; ++i)
        record[i] = static_cast<zk_uint8>(word >> (8 * (i - kBlockBytes)));
    assembly->SetAppearance(&record);
}

void FeStatusInfoGamePreview::SetEquipment(zk_int32 slot, zk_int32 itemId) {
    ChrAsmCtrl* assembly = Assembly();
    if (assembly == nullptr || slot < 0 || slot >= kEquipSlotCount) return;
    // The assembly wears parameter ids: the item's row names the one of the slot's table.
    ChrEquipId id;
    // The kind has to be set first, since it selects the parameter table in which the next line
    // looks up the item. The slot was range-checked above, before it is used to read the slot's
    // info.
    id.kind = GetEquipSlotInfo(slot).itemType;
    id.itemId = GetItemEquipParamId(static_cast<zk_uint8>(id.kind), itemId);
    assembly->ApplyEquipment(slot, id);
}

void FeStatusInfoGamePreview::SetMotion(zk_int32 motion) {
    CharacterCtrlBase* character = m_handle.IsSet() ? m_handle.GetCharacter() : nullptr;
    // Playing it again starts the motion from its first frame, with no blend.
    if (character != nullptr) character->PlayAnimation(0, motion, 0.0f);
}

bool FeStatusInfoGamePreview::IsLoading() const {
    const ChrAsmCtrl* assembly = Assembly();
    // False here means that there is nothing to wait for, not that a figure is visible;
    // HasController tells the two apart. With components, loading lasts until both the model and
    // the equipment are ready.
    if (assembly == nullptr || !assembly->HasComponents()) return false;
    return !assembly->IsModelComplete() || !assembly->IsEquipmentReady();
}

// ---- Sources

std::u16string FeStatusInfoGameSources::GetPlayerName() const {
    // The name is copied into the returned string, so the caller does not depend on the player's
    // own buffer. No name gives an empty string.
    const zk_wchar* name = FeGetLocalPlayerName();
    return name != nullptr ? std::u16string(name) : std::u16string();
}

zk_int32 FeStatusInfoGameSources::GetPlayerTextNumber() const {
    // The progress record keeps the value as 16 bits (its save summary does too).
    return static_cast<zk_uint16>(FeGetLocalPlayerStartValue());
}

zk_int32 FeStatusInfoGameSources::GetPlayerOriginByte() const {
    return FeLocalPlayerAccessor().GetAffiliationRef().GetCurrent();
}

zk_int32 FeStatusInfoGameSources::GetPlayerFlagByte() const { return FeLocalPlayerAccessor().GetFlagByte(); }

zk_int32 FeStatusInfoGameSources::GetPlayerLevel() const { return FeLocalPlayerAccessor().GetLevel(); }

zk_int32 FeStatusInfoGameSources::GetPlayerAttribute(zk_int32 index) const {
    // The block is indexed directly, so only 0 to 9 may pass; other indices read as 0.
    if (index < 0 || index >= 10) return 0;
    return FeLocalPlayerAccessor().GetStatusBlock().effectiveAttributes[index];
}

zk_int32 FeStatusInfoGameSources::GetLiveEquipmentIcon(zk_int32 slot) const {
    if (slot < 0 || slot >= kEquipSlotCount) return 0;
    // Goes from the equip slot to the item worn there now, then to that item's icon id, unlike
    // GetSavedEquipmentItem, which reads the save summary and answers an item id.
    return FeItemReference::FromSlot(FeEquippedItemOf(slot)).GetIconId();
}

zk_int32 FeStatusInfoGameSources::GetSavedEquipmentItem(zk_int32 slot) const {
    // Checked against the summary's own slot count, not the live kEquipSlotCount, because the
    // offset below is into the summary entry.
    if (slot < 0 || slot >= SaveSlotPlayerSummary::kEquipSlotCount) return 0;
    GameDataManager* gameData = FeStatusInfoGameSourcesDetail::GameData();
    const SaveSlotSummaryTable* slots = gameData != nullptr ? gameData->GetSaveSlotSummaries() : nullptr;
    const zk_uint8* entry = slots != nullptr ? slots->GetCurrentEntry() : nullptr;
    if (entry == nullptr) return 0;
    // Each slot takes four bytes, lowest first, so slot 2 starts 8 bytes after kEquipAt and the
    // bytes E8 03 00 00 give 1000. Assembling them one by one works at any alignment, and the
    // unsigned casts keep the shift by 24 out of the sign bit.
    const zk_uint8* p = entry + SaveSlotSummaryTable::kEquipAt + 4 * slot;
    return static_cast<zk_int32>(static_cast<zk_uint32>(p[0]) | static_cast<zk_uint32>(p[1]) << 8 |
                                 static_cast<zk_uint32>(p[2]) << 16 | static_cast<zk_uint32>(p[3]) << 24);
}

bool FeStatusInfoGameSources::IsKnownItem(zk_int32 itemId, zk_int32 category) const {
    // Ids of 0 and below mean no item and are turned away before any table is searched.
    if (itemId <= 0) return false;
    GameDataManager* gameData = FeStatusInfoGameSourcesDetail::GameData();
    ItemInventory2* inventory = gameData != nullptr ? gameData->GetItemInventory() : nullptr;
    ItemParamCursor* cursor = inventory != nullptr ? inventory->GetCursor() : nullptr;
    const void* row = cursor != nullptr ? cursor->GetItemRow(itemId) : nullptr;
    // A missing id selects the table's first row, which GetItemRow answers as none.
    if (row == nullptr) return false;
    // An existing item is still refused when its class does not suit the category: class 7 passes
    // for category 3 but not for category 2.
    return FeStatusInfoGameSourcesDetail::ClassFitsCategory(ReadRow(row, ItemParamRow::kItemClass), category);
}

zk_int32 FeStatusInfoGameSources::GetItemIcon(zk_int32 itemId, zk_int32 category) const {
    // The id is passed through unchanged once IsKnownItem accepts it; an unknown item or one of
    // the wrong category gives 0.
    return IsKnownItem(itemId, category) ? itemId : 0;
}

bool FeStatusInfoGameSources::IsPlayerModelReady() const {
    CharacterCtrl* player = LocalPlayerCharacter();
    const ChrAsmCtrl* assembly = player != nullptr ? player->GetAppearance() : nullptr;
    // Looks at the model only. Equipment still being prepared does not hold this back, whereas
    // FeStatusInfoGamePreview::IsLoading waits for both.
    return assembly != nullptr && assembly->HasComponents() && assembly->IsModelComplete();
}

FeStatusInfoPreview* FeStatusInfoGameSources::GetPreview(zk_int32 number, zk_int32 type, zk_int32 width,
                                                         zk_int32 height) {
    // The number indexes m_previews directly, so anything but 0 and 1 must be stopped here.
    if (number != 0 && number != 1) return nullptr;
    FeStatusInfoGamePreview& preview = m_previews[number];
    // The type alone decides on reuse; width and height count only when a character is requested
    // from the manager. A matching type whose character is gone falls through and is requested
    // again.
    if (preview.GetType() == type && preview.Resolves()) return &preview;
    // A number asked for with another type gives its old character back first, so rebinding
    // never leaves a preview figure behind.
    if (preview.Resolves()) DeletePreview(number);
    CharacterManager* characters = FeStatusInfoGameSourcesDetail::Characters();
    if (characters == nullptr) return nullptr;
    ChrHandle handle;
    handle.FromEntityHandle(characters->GetPreviewCharacter(type, width, height));
    // The handle is proved to resolve before it is bound, so a failed request returns null without
    // storing a dead handle.
    if (!handle.IsSet() || handle.GetCharacter() == nullptr) return nullptr;
    preview.Bind(handle, type);
    return &preview;
}

void FeStatusInfoGameSources::DeletePreview(zk_int32 number) {
    if (number != 0 && number != 1) return;
    FeStatusInfoGamePreview& preview = m_previews[number];
    CharacterCtrlBase* character = preview.GetHandle().IsSet() ? preview.GetHandle().GetCharacter() : nullptr;
    CharacterManager* characters = FeStatusInfoGameSourcesDetail::Characters();
    if (character != nullptr && characters != nullptr) characters->DeleteCharacter(character);
    // Runs even when no character was left to delete, so the entry forgets its handle and type
    // either way, and a second call for the same number finds type -1.
    preview.Bind(ChrHandle(), -1);
}
