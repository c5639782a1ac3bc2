/*
 * Runs the player's inventory over a bag list, a coffer list for items of kind 1, a shop record
 * and a countdown. Most operations pair a check, which gathers reason bits in m_result, with an
 * action that goes ahead only if that word is not negative. Saved data passes through Load, which
 * fills m_block, and then RebuildFromBlock, which turns records into entries before it links
 * equipment slots to them. Item rows are read through one cursor shared with the lists, and
 * effects on the rest of the game go through m_services.
 */
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Services/TrophyManager.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ItemInventory2ManagerDetail {
// These four bits belong to two different bytes: unique and storable are tested in the item row's
// flags, discardable and droppable in the usage row's detail flags.
constexpr zk_uint8 kUniqueFlag = 1u << 0;
constexpr zk_uint8 kDiscardable = 1u << 1;
constexpr zk_uint8 kDroppable = 1u << 2;
constexpr zk_uint8 kStorable = 1u << 3;
// CheckDrop refuses these two ids only while QuerySessionDrop answers 1.
constexpr zk_int32 kProtectedDropItems[2] = {62060000, 62050000};
// Both ends are included, so four armour ids are refused by CheckHoldable.
constexpr zk_int32 kUnholdableArmorFirst = 11001100;
constexpr zk_int32 kUnholdableArmorLast = 11001103;
constexpr ParamRowField<zk_int32> kWeaponTypeId{16};
constexpr ParamRowField<zk_int32> kWeaponTypePropertyCode{304};
// The achievement of each collection group 0-5; groups above 5 unlock nothing.
constexpr zk_int32 kGroupAchievements[6] = {13, 13, 14, 15, 16, 17};
// The item-pack's three parameters for a drop.
constexpr zk_float32 kPackParameters[3] = {4.0f, 1.8f, 0.5f};
// Items of this kind become steps of m_countdown in Acquire and never reach AddOne.
constexpr zk_int32 kCountdownKind = 11;
constexpr zk_int32 kCofferKind = 1;
constexpr zk_int32 kRemoveAllCount = 999;
// Slots here run from 0 to 49, the numbering ConvertEquipSlotOrder produces for EquipSlotAcquire.
constexpr zk_int32 kSlotCount = 50;
// The first id selects the base effect and the other three the variant; see RemoveSpecialArmorSet.
constexpr zk_int32 kSpecialArmor[4] = {21330100, 21330101, 21330102, 21330103};
constexpr zk_int32 kSpecialSetEffect = 60405030;
constexpr zk_int32 kSpecialSetVariantEffect = 60406030;
// Slots 0 to 41 are filled from the bag, 42 to 49 from the coffer.
constexpr zk_int32 kFirstCofferSlot = 42;
// Bits 28 and 2 of the result word: the item is not held in slots or went to the countdown.
constexpr zk_uint32 kNoSlotEntry = 0x10000000u | 0x00000004u;
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_float32> kArmorMaxDurability{56};
constexpr ParamRowField<zk_float32> kRingMaxDurability{4};
// Gives null while there is no game world, so callers test it before reading a parameter row.
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
// Item ids whose acquisition unlocks an achievement of its own.
constexpr zk_int32 kAchievementItems[2][2] = {{40510000, 2}, {50910000, 3}};
}  // namespace ItemInventory2ManagerDetail

namespace IIMD = ItemInventory2ManagerDetail;

// ---- The world around the manager

zk_int32 ItemInventory2Services::QuerySessionDrop() const {
    // The online session manager's drop query has not landed: without it no session refuses.
    return 0;
}

// Copies the requests into one map item pack and has the map create it. The three numbers become
// the pack's gravity, forward speed and deceleration, in that order.
void ItemInventory2Services::DropItemPack(const ItemAddRequest* items, zk_int32 count, zk_float32 a, zk_float32 b,
                                          zk_float32 c) {
    GameWorld* game = GetGameWorld();
    MapManager* map = game != nullptr ? game->GetMapManager() : nullptr;
    if (map == nullptr || items == nullptr) return;
    // The dropped items lie in a kind-2 pack at the player's feet.
    MapItemPackRequest request;
    request.kind = 2;
    // Stops at the pack's capacity as well as at count; requests past a full pack are not copied.
    for (zk_int32 i = 0; i < count && !request.contents.IsFull(); ++i) {
        MapItemPackEntry entry;
        entry.itemId = static_cast<zk_uint32>(items[i].itemId);
        entry.value = items[i].durability;
        // A negative count becomes 0 before the cast, since -1 would turn into 65535 as an
        // unsigned 16-bit number.
        entry.quantity = static_cast<zk_uint16>(items[i].count > 0 ? items[i].count : 0);
        request.contents.Append(entry);
    }
    const CharacterCtrl* player = game->GetLocalPlayerCharacter();
    // Without a player the pack is still created, with the position and creator the request starts
    // with.
    if (player != nullptr) {
        request.matrix = player->GetWorldMatrix();
        request.creator = GameEntityHandle::FromCharacter(player);
    }
    request.gravity = a;
    request.forwardSpeed = b;
    request.deceleration = c;
    map->GetItemPackSystem()->Create(request);
}

void ItemInventory2Services::RequestSave(SaveRequestCode code) {
    GameWorld* game = GetGameWorld();
    if (SaveLoadSystem* save = game != nullptr ? game->GetSaveLoadSystem() : nullptr) save->RequestSave(code);
}

void ItemInventory2Services::UnlockTrophy(zk_int32 number) {
    GameWorld* game = GetGameWorld();
    if (AppTrophyManager* trophies = game != nullptr ? game->GetAppTrophyManager() : nullptr) trophies->UnlockTrophy(number);
}

// Does nothing when the world, the player or its effect control is absent, so it may be called at
// any stage.
void ItemInventory2Services::ApplyPlayerEffect(zk_int32 effectId) {
    GameWorld* game = GetGameWorld();
    CharacterCtrl* player = game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
    ChrSpEffectCtrl* effects = player != nullptr ? player->GetSpEffectCtrl() : nullptr;
    if (effects == nullptr) return;
    SpEffectRequest request;
    request.effectId = effectId;
    effects->AddSpEffect(request);
}

// ---- Life

ItemInventory2Manager::ItemInventory2Manager(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor)
    : m_allocator(allocator),
      m_cursor(cursor),
      m_services(nullptr),
      m_bag(allocator, cursor),
      m_coffer(allocator, cursor),
      m_shop(allocator, cursor),
      m_countdown(allocator, cursor) {
    // Replaces the null set above with the game's own services. From here on m_services is never
    // null, which is why it is called without a test.
    SetServices(nullptr);
    ClearBlock();
}

ItemInventory2Manager::~ItemInventory2Manager() = default;

// Null selects a static default shared by all managers. A services object passed in is not owned
// and must outlive its use here.
void ItemInventory2Manager::SetServices(ItemInventory2Services* services) {
    static ItemInventory2Services gameServices;
    m_services = services != nullptr ? services : &gameServices;
}

void ItemInventory2Manager::ClearBlock() {
    std::memset(m_block, 0, sizeof(m_block));
    // Must follow the zero fill. Each slot holds a 16-bit record index, and 0 would name the first
    // record, so an empty slot is 0xFFFF.
    std::memset(m_block + ItemInventory2BagList::kSlotRecordIndexOffset, 0xFF, 2 * ItemInventory2ListBase::kSlotCount);
}

// Clears the block before handing it to the bag and the coffer, so they start from an empty image.
// Clearing kPlayStarted also closes AcquireIfEnabled until PlayStartRefresh runs again.
bool ItemInventory2Manager::Reset() {
    ClearBlock();
    m_bag.Reset(m_block);
    m_coffer.Reset(m_block);
    m_shop.ResetShop();
    m_countdown.Reset();
    m_flags &= static_cast<zk_uint8>(~kPlayStarted);
    m_stacksNeeded = 0;
    m_multiplayUseTime = 0.0f;
    m_result = 0;
    m_room = kAllFit;
    m_state = kStateReady;
    return true;
}

// Converts a saved block of the given version into the current layout. The inventory is reset
// first, so a failed load leaves it empty and ready, not holding the former items. After a
// successful load the lists are still empty until RebuildFromBlock runs.
InventoryBlockLoad ItemInventory2Manager::Load(const zk_uint8* bytes, zk_size_t size, zk_int32 version) {
    Reset();
    zk_uint8* scratch = nullptr;
    // Only version 105 gets the extra working buffer; for other versions Convert receives null.
    if (version == 105 && m_allocator != nullptr)
        scratch = static_cast<zk_uint8*>(m_allocator->Allocate(InventoryBlockConversion::kBlockSize));
    // Converting into a separate buffer keeps m_block untouched unless the whole conversion
    // succeeds.
    zk_uint8* converted =
        m_allocator != nullptr ? static_cast<zk_uint8*>(m_allocator->Allocate(InventoryBlockConversion::kBlockSize)) : nullptr;
    InventoryBlockLoad result = InventoryBlockLoad::kWrongSize;
    // Without a buffer nothing can be converted. The answer is then kUnknownVersion if the version
    // has no block size, otherwise kWrongSize.
    if (converted != nullptr) result = InventoryBlockConversion::Convert(bytes, size, version, converted, scratch);
    else if (InventoryBlockConversion::BlockSizeOf(version) == 0) result = InventoryBlockLoad::kUnknownVersion;
    if (result == InventoryBlockLoad::kLoaded) {
        std::memcpy(m_block, converted, sizeof(m_block));
        m_state = kStateLoaded;
    }
    if (converted != nullptr) m_allocator->Free(converted);
    if (scratch != nullptr) m_allocator->Free(scratch);
    return result;
}

// Reads as many bytes as the version's block has and passes them to the other Load. The temporary
// buffer is freed on each path.
InventoryBlockLoad ItemInventory2Manager::Load(ZKIO::ZKInputStream& stream, zk_int32 version) {
    const zk_size_t size = InventoryBlockConversion::BlockSizeOf(version);
    zk_uint8* bytes =
        size != 0 && m_allocator != nullptr ? static_cast<zk_uint8*>(m_allocator->Allocate(size)) : nullptr;
    // A null buffer covers an unknown version, a missing allocator and a failed allocation.
    // ReadExact is not called in those cases.
    if (bytes == nullptr || !stream.ReadExact(bytes, static_cast<zk_uint32>(size))) {
        if (bytes != nullptr) m_allocator->Free(bytes);
        // The other Load is not reached on this path, so the reset it would have done happens
        // here.
        Reset();
        return size == 0 ? InventoryBlockLoad::kUnknownVersion : InventoryBlockLoad::kWrongSize;
    }
    const InventoryBlockLoad result = Load(bytes, size, version);
    m_allocator->Free(bytes);
    return result;
}

// The countdown is kept outside the block, so its current value is stored just before the block is
// handed out. The pointer leads into the manager and is not the caller's to free.
const zk_uint8* ItemInventory2Manager::GetSaveBlock() {
    const zk_float32 value = m_countdown.GetValue();
    zk_uint32 bits = 0;
    // Copying the bytes keeps the exact float bits without a type-punned read; the store then
    // fixes the byte order.
    std::memcpy(&bits, &value, sizeof(bits));
    ZKUT::StoreLittleEndian32(m_block + kCountdownOffset, bits);
    return m_block;
}

// Call it when play begins: it sets the flag AcquireIfEnabled tests, opens the maximum number of
// attunement slots and forgets earlier purchases.
bool ItemInventory2Manager::PlayStartRefresh() {
    m_flags |= kPlayStarted;
    m_bag.SetAttunementSlots(ItemInventory2BagList::kMaxAttunementSlots);
    m_shop.ClearPurchases();
    return true;
}

// ---- Rebuilding from the block

void ItemInventory2Manager::RestoreRecord(const zk_uint8* record, zk_int32 recordIndex) {
    // A record starts with its item id as four little-endian bytes.
    const zk_int32 itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    if (m_cursor == nullptr) return;
    // The selection has to come first, because ItemRow and GetFlags answer for the selected item.
    m_cursor->SelectItem(itemId);
    const void* item = m_cursor->ItemRow();
    // An item gone from the parameters, or no longer storable, stays out.
    if (item == nullptr || (m_cursor->GetFlags() & ItemParamCursor::kItemById) == 0) return;
    if ((ReadRow(item, ItemParamRow::kFlags) & IIMD::kStorable) == 0) return;
    if (m_bag.KindOf(itemId) == 1)
        m_coffer.RestoreEntry(record, recordIndex);
    else
        m_bag.RestoreEntry(record, recordIndex);
}

// Turns the saved record index of a slot back into an equipped entry. An index that names the
// wrong list, an empty entry or an item without a use id leaves the slot empty, both in the list
// and in the block.
void ItemInventory2Manager::RestoreSlot(zk_int32 slot) {
    zk_uint8* at = m_block + ItemInventory2BagList::kSlotRecordIndexOffset + 2 * slot;
    const zk_int32 value = ZKUT::LoadLittleEndian16(at);
    const bool gesture = ItemInventory2ListBase::IsGestureSlot(slot);
    // A bag slot may only name a bag record, a gesture slot only a coffer record.
    const bool inside = gesture ? m_coffer.OwnsRecordIndex(value) : m_bag.OwnsRecordIndex(value);
    InventoryEntry* entry = nullptr;
    if (inside) entry = gesture ? m_coffer.GetOwnEntry(value) : m_bag.GetOwnEntry(value);
    if (entry != nullptr && entry->itemId != 0 && m_bag.GetUseItemId(entry) != 0) {
        if (gesture) {
            m_coffer.EquipGesture(slot, entry->itemId, value);
            // The slot is read back because equipping may be refused; only a slot that really
            // holds the entry keeps its saved index.
            if (m_coffer.GetGestureSlot(slot) == entry) return;
        } else {
            m_bag.EquipEntry(slot, entry->itemId, value);
            if (m_bag.GetSlot(slot) == entry) return;
        }
    }
    if (gesture)
        m_coffer.UnequipGestureSlot(slot);
    else
        m_bag.UnequipSlot(slot);
    // Erases the stale index so that the next save does not carry it on.
    ZKUT::StoreLittleEndian16(at, 0xFFFF);
}

// Rebuilds both lists from m_block: bag records, coffer records, slots, selections, then the
// countdown. Records come before slots because a slot can only be linked to an entry that already
// exists.
bool ItemInventory2Manager::RebuildFromBlock() {
    if (m_state < kStateLoaded || m_state > kStateReady) return false;
    for (zk_int32 r = 0; r < ItemInventory2BagList::kEntryCount; ++r) {
        const zk_uint8* record = m_block + ItemRecordArray::kRecordSize * r;
        // The id is compared as signed, so a record of 0 or of all one bits (-1) counts as empty.
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record)) > 0) RestoreRecord(record, r);
    }
    // Coffer records lie in their own part of the block but continue the shared index numbering at
    // kFirstRecordIndex, so one index identifies the list as well as the entry.
    for (zk_int32 p = 0; p < ItemInventory2CofferList::kEntryCount; ++p) {
        const zk_uint8* record = m_block + ItemInventory2CofferList::kRecordsOffset + ItemRecordArray::kRecordSize * p;
        if (static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record)) > 0)
            RestoreRecord(record, ItemInventory2CofferList::kFirstRecordIndex + p);
    }
    m_bag.SetExtraAttunement(m_block[ItemInventory2BagList::kExtraAttunementOffset]);
    // Both selections are copied out before the slots are restored and written back afterwards, so
    // equipping cannot change what was saved.
    zk_uint8 quick = m_block[ItemInventory2BagList::kSelectedQuickItemOffset];
    zk_uint8 spell = m_block[ItemInventory2BagList::kSelectedSpellOffset];
    // Valid positions are 0 to 9 for quick items and 0 to 13 for spells; a larger saved number
    // becomes no selection.
    if (quick > 9) quick = ItemInventory2BagList::kNoSelection;
    if (spell > 13) spell = ItemInventory2BagList::kNoSelection;
    for (zk_int32 slot = 0; slot < ItemInventory2ListBase::kSlotCount; ++slot) RestoreSlot(slot);
    m_block[ItemInventory2BagList::kSelectedSpellOffset] = spell;
    m_block[ItemInventory2BagList::kSelectedQuickItemOffset] = quick;
    m_bag.SelectQuickItemFrom(quick);
    m_bag.SetSelectedSpell(spell);
    zk_uint32 bits = ZKUT::LoadLittleEndian32(m_block + kCountdownOffset);
    zk_float32 value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    // NaN is unequal to itself, so a damaged value is left out. The value is added, not set, and
    // relies on the reset that Load makes first.
    if (value == value) m_countdown.Add(value);
    return true;
}

// Each category takes two bytes, so category 3 is stored 6 bytes into the settings. Outside the
// range nothing is written.
bool ItemInventory2Manager::SetCategorySortSetting(zk_int32 category, zk_int16 value) {
    if (category < 0 || category >= kSortCategoryCount) return false;
    ZKUT::StoreLittleEndian16(m_block + kSortSettingOffset + 2 * category, static_cast<zk_uint16>(value));
    return true;
}

// The cast back to signed restores negative settings. A category outside the range reads as 0, the
// same as a setting never made.
zk_int16 ItemInventory2Manager::GetCategorySortSetting(zk_int32 category) const {
    if (category < 0 || category >= kSortCategoryCount) return 0;
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(m_block + kSortSettingOffset + 2 * category));
}

// ---- Routing

ItemInventory2ListBase* ItemInventory2Manager::ContainerOf(zk_int32 recordIndex) {
    // An index neither list owns gives null, and the callers treat that as no entry.
    if (m_bag.OwnsRecordIndex(recordIndex)) return &m_bag;
    if (m_coffer.OwnsRecordIndex(recordIndex)) return &m_coffer;
    return nullptr;
}

// An entry with item id 0 is an unused place and is answered as null, so callers need only one
// test.
InventoryEntry* ItemInventory2Manager::GetEntry(zk_int32 recordIndex) {
    ItemInventory2ListBase* container = ContainerOf(recordIndex);
    InventoryEntry* entry = container != nullptr ? container->GetOwnEntry(recordIndex) : nullptr;
    return entry != nullptr && entry->itemId != 0 ? entry : nullptr;
}

zk_int32 ItemInventory2Manager::GetHeldQuantity(zk_int32 recordIndex) {
    const InventoryEntry* entry = GetEntry(recordIndex);
    return entry != nullptr ? entry->GetPieces() : 0;
}

// ---- Discarding and dropping

bool ItemInventory2Manager::CheckDiscard(zk_int32 recordIndex, zk_int32 count, bool restart) {
    namespace R = ItemInventoryResult;
    // With restart false the reasons of several entries gather in one word, as CheckDiscardMany
    // needs.
    if (restart) m_result = 0;
    const InventoryEntry* entry = GetEntry(recordIndex);
    // UsageRow below answers for the current selection, so the cursor is set here first. Without
    // an entry it is put on index 0 instead of being left on an earlier item.
    if (m_cursor != nullptr) {
        if (entry != nullptr)
            m_cursor->SelectItem(entry->itemId);
        else
            m_cursor->SelectItemByIndex(0);
    }
    if (entry == nullptr) m_result |= R::kNoEntry;
    if (count > kPerRequestMaximum) m_result |= R::kCountAboveMaximum;
    if (count < 1) m_result |= R::kCountBelowOne;
    if (entry != nullptr) {
        if (count > entry->GetPieces()) m_result |= R::kMoreThanHeld;
        const void* usage = m_cursor != nullptr ? m_cursor->UsageRow() : nullptr;
        // An item without a usage row has no flags and therefore cannot be discarded.
        const zk_uint8 flags = usage != nullptr ? ReadRow(usage, ItemUsageParamRow::kDetailFlags) : 0;
        // Pieces of origin 1 stay with the player whatever the flags say.
        if ((flags & IIMD::kDiscardable) == 0 || entry->origin == 1) m_result |= R::kNotDiscardable;
    }
    // A refusal is a word with its top bit set, which reads as negative. Bits below it alone do
    // not stop the action.
    return static_cast<zk_int32>(m_result) >= 0;
}

// A drop must also pass the discard rules, so CheckDiscard runs first and leaves its reasons in
// m_result. The drop rules add their own bit.
bool ItemInventory2Manager::CheckDrop(zk_int32 recordIndex, zk_int32 count, bool restart) {
    CheckDiscard(recordIndex, count, restart);
    const InventoryEntry* entry = GetEntry(recordIndex);
    const void* usage = m_cursor != nullptr && entry != nullptr ? m_cursor->GetItemUsageRow(entry->itemId) : nullptr;
    const zk_uint8 flags = usage != nullptr ? ReadRow(usage, ItemUsageParamRow::kDetailFlags) : 0;
    bool allowed = false;
    if (entry != nullptr && (flags & IIMD::kDroppable) != 0 && entry->origin != 1) {
        allowed = true;
        // The session is asked only when the entry is one of the two protected items.
        for (zk_int32 protectedId : IIMD::kProtectedDropItems)
            if (entry->itemId == protectedId && m_services->QuerySessionDrop() == 1) allowed = false;
    }
    if (!allowed) m_result |= ItemInventoryResult::kNotDroppable;
    return static_cast<zk_int32>(m_result) >= 0;
}

// Tests each entry for its whole quantity. The list ends after n indexes or at the first one
// IsListedIndex rejects, so a shorter list can be closed with such an index.
bool ItemInventory2Manager::CheckDiscardMany(const zk_int32* recordIndexes, zk_int32 n) {
    m_result = 0;
    for (zk_int32 i = 0; recordIndexes != nullptr && i < n && IsListedIndex(recordIndexes[i]); ++i)
        CheckDiscard(recordIndexes[i], GetHeldQuantity(recordIndexes[i]), false);
    return static_cast<zk_int32>(m_result) >= 0;
}

bool ItemInventory2Manager::CheckDropMany(const zk_int32* recordIndexes, zk_int32 n) {
    m_result = 0;
    for (zk_int32 i = 0; recordIndexes != nullptr && i < n && IsListedIndex(recordIndexes[i]); ++i)
        CheckDrop(recordIndexes[i], GetHeldQuantity(recordIndexes[i]), false);
    return static_cast<zk_int32>(m_result) >= 0;
}

// Removes pieces without any check; the callers have run theirs. The cursor is put on the item
// before the list changes, while the entry still holds its id.
void ItemInventory2Manager::RemoveEntryPieces(zk_int32 recordIndex, zk_int32 count) {
    const InventoryEntry* entry = GetEntry(recordIndex);
    ItemInventory2ListBase* container = ContainerOf(recordIndex);
    if (entry == nullptr || container == nullptr) return;
    if (m_cursor != nullptr) m_cursor->SelectItem(entry->itemId);
    container->RemoveFromEntry(recordIndex, count);
}

bool ItemInventory2Manager::Discard(zk_int32 recordIndex, zk_int32 count) {
    if (!CheckDiscard(recordIndex, count)) return false;
    RemoveEntryPieces(recordIndex, count);
    return true;
}

// All or nothing: one refused entry keeps the whole list. Quantities are read again at removal, so
// an entry already gone counts 0 and is passed over.
bool ItemInventory2Manager::DiscardMany(const zk_int32* recordIndexes, zk_int32 n) {
    if (!CheckDiscardMany(recordIndexes, n)) return false;
    for (zk_int32 i = 0; i < n && IsListedIndex(recordIndexes[i]); ++i)
        RemoveEntryPieces(recordIndexes[i], GetHeldQuantity(recordIndexes[i]));
    return true;
}

// The request is built before the pieces are removed, because it is filled from the entry. The
// save request comes last, when the inventory has its final contents.
bool ItemInventory2Manager::Drop(zk_int32 recordIndex, zk_int32 count) {
    if (!CheckDrop(recordIndex, count)) return false;
    ItemAddRequest request;
    m_bag.BuildAddRequest(request, recordIndex, count);
    m_services->DropItemPack(&request, 1, IIMD::kPackParameters[0], IIMD::kPackParameters[1], IIMD::kPackParameters[2]);
    RemoveEntryPieces(recordIndex, count);
    m_services->RequestSave(SaveRequestCode::WorldChange);
    return true;
}

// Each listed entry is checked, even those past the eighth. With ten valid indexes, eight entries
// go into the pack and two stay held.
bool ItemInventory2Manager::DropMany(const zk_int32* recordIndexes, zk_int32 n) {
    if (!CheckDropMany(recordIndexes, n)) return false;
    // A drop takes at most eight entries: the pack holds no more.
    ItemAddRequest requests[kMaxDropItems];
    zk_int32 taken = 0;
    for (zk_int32 i = 0; i < n && taken < kMaxDropItems && IsListedIndex(recordIndexes[i]); ++i)
        m_bag.BuildAddRequest(requests[taken++], recordIndexes[i], GetHeldQuantity(recordIndexes[i]));
    m_services->DropItemPack(requests, taken, IIMD::kPackParameters[0], IIMD::kPackParameters[1], IIMD::kPackParameters[2]);
    // Runs over taken, not n, so just the entries copied into the pack are removed.
    for (zk_int32 i = 0; i < taken; ++i) RemoveEntryPieces(recordIndexes[i], GetHeldQuantity(recordIndexes[i]));
    m_services->RequestSave(SaveRequestCode::WorldChange);
    return true;
}

// ---- Capacity

bool ItemInventory2Manager::FinishRoomCheck(const ItemAddRequest& request, zk_int32 freeCapacity, zk_int32 pieces,
                                            zk_int32 stacks, zk_uint32 failure) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(request.itemId) : nullptr;
    const zk_int32 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    const zk_int32 kind = m_bag.KindOf(request.itemId);
    const zk_uint8 typeFlags = GetItemTypeFlags(GetItemTypeIndex(static_cast<zk_uint32>(kind)));
    // Kinds with flag value 4 may fill every held stack and every free place: with 3 free, 2
    // stacks, a maximum of 10 and 15 pieces, room is 5 * 10 - 15 = 35. Other kinds have one total:
    // a maximum of 99 with 95 held leaves 4. The 64-bit product cannot overflow.
    const zk_int64 room = (typeFlags & 4u) != 0 ? static_cast<zk_int64>(freeCapacity + stacks) * maximum - pieces
                                                : static_cast<zk_int64>(maximum) - pieces;
    const zk_int32 count = request.count;
    if (room < count) {
        m_result |= failure;
        // Tells the caller how many pieces would still fit. Holding more than the maximum gives a
        // negative room, which is reported as 0.
        m_room = room < 0 ? 0 : static_cast<zk_int32>(room);
        return false;
    }
    m_result |= ItemInventoryResult::kFits;
    m_room = kAllFit;
    // Rounds up: 250 pieces at a maximum of 99 need 2 full stacks and 1 more, so 3. The sum grows
    // over the requests of one CheckAcquire, which zeroes it. Testing the maximum avoids a
    // division by zero.
    if (maximum > 0) m_stacksNeeded = static_cast<zk_uint16>(m_stacksNeeded + count / maximum + (count % maximum != 0 ? 1 : 0));
    return true;
}

// Tests a request against a stack already held. If that stack cannot take it all, the pieces of
// the item are counted and FinishRoomCheck decides.
bool ItemInventory2Manager::CheckStackRoom(const InventoryEntry& entry, const ItemAddRequest& request) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(request.itemId) : nullptr;
    const zk_uint8 flags = item != nullptr ? ReadRow(item, ItemParamRow::kFlags) : 0;
    if ((flags & IIMD::kUniqueFlag) != 0) {
        m_result |= ItemInventoryResult::kUniqueHeld;
        m_room = 0;
        return false;
    }
    // With 90 in the stack and a maximum of 99, a request for 9 returns at once. A request for 10
    // goes on, and if this is the only stack of kind 2, 8 or 9 it is refused with room 9.
    const zk_int32 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    // The request fits the stack it joins: nothing to note.
    if (static_cast<zk_int32>(entry.GetQuantity()) + request.count <= maximum) return true;
    zk_int32 pieces = 0;
    zk_int32 stacks = 0;
    m_bag.CountPieces(pieces, stacks, request.itemId, 3);
    return FinishRoomCheck(request, m_bag.GetRoomLeftFor(request, 0), pieces, stacks, ItemInventoryResult::kStackDoesNotFit);
}

// Works in two steps: the list for the item's kind must exist and have a place, then the number of
// pieces is measured. The first failure sets m_room to 0, since not even one piece fits.
bool ItemInventory2Manager::CheckNewItemRoom(const ItemAddRequest& request) {
    const bool coffer = m_bag.KindOf(request.itemId) == 1;
    const bool takes = coffer ? m_coffer.HasRoom(1) && m_coffer.RouteList(request.itemId) != nullptr
                              : m_bag.HasRoomFor(request, 0) && m_bag.RouteList(request.itemId) != nullptr;
    if (!takes) {
        m_result |= ItemInventoryResult::kListRefuses;
        m_room = 0;
        return false;
    }
    zk_int32 pieces = 0;
    zk_int32 stacks = 0;
    zk_int32 freeCapacity = 0;
    if (coffer) {
        m_coffer.CountPieces(pieces, stacks, request.itemId, 3);
        freeCapacity = m_coffer.GetRoomLeft(0);
    } else {
        m_bag.CountPieces(pieces, stacks, request.itemId, 3);
        freeCapacity = m_bag.GetRoomLeftFor(request, request.origin == 2 ? 1 : 0);
    }
    return FinishRoomCheck(request, freeCapacity, pieces, stacks, ItemInventoryResult::kNewItemDoesNotFit);
}

// Sets kNotHoldable for the listed armour ids and for weapons whose menu category has no bag list.
// Without the character manager the weapon part is skipped.
bool ItemInventory2Manager::CheckHoldable(zk_int32 itemId) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    // An id without a row is not refused here; CheckOne reports it with its own bit.
    if (item == nullptr) return true;
    const zk_int32 armorId = ReadRow(item, ItemParamRow::kArmorParamId);
    const zk_int32 weaponId = ReadRow(item, ItemParamRow::kWeaponParamId);
    bool holdable = armorId < IIMD::kUnholdableArmorFirst || armorId > IIMD::kUnholdableArmorLast;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (holdable && weaponId >= 0 && characters != nullptr) {
        const void* weapon = characters->GetWeaponParam(weaponId);
        const void* type = weapon != nullptr ? characters->GetWeaponTypeParam(ReadRow(weapon, IIMD::kWeaponTypeId)) : nullptr;
        const zk_int32 code = type != nullptr ? ReadRow(type, IIMD::kWeaponTypePropertyCode) : -1;
        if (ItemInventory2ListBase::IsWeaponCode(code)) {
            // This moves the cursor's menu category, so a caller must not rely on an earlier
            // category selection. The cursor is not null here, since the item row came from it.
            m_cursor->SelectMenuCategory(code);
            const void* menu = m_cursor->MenuCategoryRow();
            // A bag list number of 0xFF means no list shows this weapon category.
            if (menu != nullptr && ReadRow(menu, MenuCategoryIconRow::kBagList) == 0xFF) holdable = false;
        }
    }
    if (!holdable) m_result |= ItemInventoryResult::kNotHoldable;
    return holdable;
}

// Asks only for presence, so no entry pointer is passed. The kind must be the item's own, because
// it decides which of the two lists is searched.
bool ItemInventory2Manager::IsHeld(zk_int32 itemId, zk_int32 kind) {
    ItemSearchRequest search;
    search.itemId = itemId;
    search.mode = 0;
    search.scope = 0xFF;
    search.originFilter = 0;
    return kind == 1 ? m_coffer.FindEntry(nullptr, search) : m_bag.FindEntry(nullptr, search);
}

// Items without the unique flag are passed over, however many are held.
bool ItemInventory2Manager::IsUniqueItemHeld(const ItemAddRequest* requests, zk_int32 n) {
    for (zk_int32 i = 0; requests != nullptr && i < n; ++i) {
        const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(requests[i].itemId) : nullptr;
        if (item == nullptr || (ReadRow(item, ItemParamRow::kFlags) & IIMD::kUniqueFlag) == 0) continue;
        if (IsHeld(requests[i].itemId, m_bag.KindOf(requests[i].itemId))) return true;
    }
    return false;
}

// ---- Acquisition

InventoryEntry* ItemInventory2Manager::Find(zk_int32 itemId, zk_int32 kind, zk_uint8 mode, zk_uint8 originFilter) {
    ItemSearchRequest search;
    search.itemId = itemId;
    search.mode = mode;
    search.scope = 0xFF;
    search.originFilter = originFilter;
    InventoryEntry* entry = nullptr;
    const bool found = kind == IIMD::kCofferKind ? m_coffer.FindEntry(&entry, search) : m_bag.FindEntry(&entry, search);
    // The pointer is used only after a successful search, so null always means not found.
    return found ? entry : nullptr;
}

// Gathers in m_result the reasons against one request. Most tests carry on after a failure so that
// the word lists several reasons at once.
bool ItemInventory2Manager::CheckOne(const ItemAddRequest& request, bool reset) {
    namespace R = ItemInventoryResult;
    if (reset) m_result = 0;
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(request.itemId) : nullptr;
    if (request.count > m_perRequestMaximum) m_result |= R::kCountAboveMaximum;
    if (request.count == 0) m_result |= R::kCountBelowOne;
    // The tests below read the item's row, so a missing row ends the check here.
    if (item == nullptr) {
        m_result |= R::kNotInItemParam;
        return false;
    }
    if (!IsKindRowPresent(request.itemId)) m_result |= R::kKindRowMissing;
    // The answer is ignored on purpose of flow: the function has already put its bit into
    // m_result, which the final test reads.
    CheckHoldable(request.itemId);
    const zk_int32 kind = m_bag.KindOf(request.itemId);
    // Countdown items take no place in a list, so the room checks are skipped.
    if (kind == IIMD::kCountdownKind) {
        m_result |= R::kToCountdown;
        return static_cast<zk_int32>(m_result) >= 0;
    }
    // A copy is tested so that a unique item can be cut to one piece without changing the caller's
    // request.
    ItemAddRequest tested = request;
    const InventoryEntry* stack = nullptr;
    // Asking for several of a unique item is noted and then tested as one piece; Acquire makes the
    // same cut when it adds. A unique item does not look for a stack to join.
    if ((ReadRow(item, ItemParamRow::kFlags) & IIMD::kUniqueFlag) != 0) {
        if (tested.count >= 2) {
            m_result |= R::kUniqueCountedOnce;
            tested.count = 1;
        }
        if (Find(request.itemId, kind, 0, 0) != nullptr) m_result |= R::kUniqueAlreadyHeld;
    } else {
        stack = Find(request.itemId, kind, 1, 0);
    }
    if (request.origin == 1 && Find(request.itemId, kind, 0, 1) != nullptr) m_result |= R::kOriginOneHeld;
    // Only kinds 2, 8 and 9 join a held stack. Other kinds need a place of their own even if the
    // same id is held.
    if (stack != nullptr && (kind == 2 || kind == 8 || kind == 9))
        CheckStackRoom(*stack, tested);
    else
        CheckNewItemRoom(tested);
    return static_cast<zk_int32>(m_result) >= 0;
}

// Checks a whole list as one purchase, so that requests which fit singly but not together are
// refused. The first request's origin decides for the list: nonzero means one by one, zero means
// merged by id.
bool ItemInventory2Manager::CheckAcquire(const ItemAddRequest* requests, zk_int32 n) {
    if (requests == nullptr || n < 1) {
        m_result |= ItemInventoryResult::kCountBelowOne;
        return false;
    }
    m_result = 0;
    m_stacksNeeded = 0;
    if (requests[0].origin != 0) {
        for (zk_int32 i = 0; i < n; ++i) CheckOne(requests[i], false);
        return static_cast<zk_int32>(m_result) >= 0;
    }
    // Equal ids are checked as one request of their summed count, in increasing id order.
    struct Merged {
        zk_int32 itemId;
        zk_int32 count;
    };
    Merged merged[kMaxRequests];
    zk_int32 distinct = 0;
    const zk_int32 taken = n < kMaxRequests ? n : kMaxRequests;
    // Two requests of 60 for an item with a maximum of 99 would each pass alone; merged, 120 is
    // tested. Ids 30, 10, 30 with counts 1, 2, 4 become {10, 2} and {30, 5}.
    for (zk_int32 i = 0; i < taken; ++i) {
        zk_int32 at = 0;
        while (at < distinct && merged[at].itemId < requests[i].itemId) ++at;
        if (at < distinct && merged[at].itemId == requests[i].itemId) {
            merged[at].count += requests[i].count;
            continue;
        }
        // Moves the larger ids up from the end, so none is overwritten before it has been copied.
        for (zk_int32 j = distinct; j > at; --j) merged[j] = merged[j - 1];
        merged[at] = {requests[i].itemId, requests[i].count};
        ++distinct;
    }
    for (zk_int32 i = 0; i < distinct; ++i) {
        ItemAddRequest request;
        request.itemId = merged[i].itemId;
        // The sum is held at what a signed 16-bit count can say, so it still exceeds the limit.
        request.count = static_cast<zk_int16>(merged[i].count > 0x7FFF ? 0x7FFF : merged[i].count);
        // The results add up because reset is false; one bad item refuses the list.
        CheckOne(request, false);
    }
    return static_cast<zk_int32>(m_result) >= 0;
}

// Gives the whole list or none of it. The achievement notices come before the items are added, so
// NotifyAcquired cannot expect to find the new item in a list.
bool ItemInventory2Manager::Acquire(const ItemAddRequest* requests, zk_int32 n, bool silent) {
    for (zk_int32 i = 0; requests != nullptr && i < n; ++i) {
        for (const auto& [itemId, achievement] : IIMD::kAchievementItems)
            if (requests[i].itemId == itemId) m_services->UnlockTrophy(achievement);
        NotifyAcquired(requests[i].itemId);
    }
    if (requests == nullptr || n < 1 || n > kMaxRequests) return false;
    // Must precede the loop, since the adding below does not test for room again.
    if (!CheckAcquire(requests, n)) return false;
    for (zk_int32 i = 0; i < n; ++i) {
        const void* item = m_cursor->GetItemRow(requests[i].itemId);
        if (m_bag.KindOf(requests[i].itemId) == IIMD::kCountdownKind) {
            m_countdown.AddSteps(requests[i].count);
            continue;
        }
        ItemAddRequest request = requests[i];
        // Matches CheckOne, which tested a unique item as a single piece.
        if (item != nullptr && (ReadRow(item, ItemParamRow::kFlags) & IIMD::kUniqueFlag) != 0) request.count = 1;
        AddOne(request);
    }
    // Silent leaves out just the save request; the achievements above are raised either way.
    if (!silent) m_services->RequestSave(SaveRequestCode::ItemAcquired);
    return true;
}

// Adds one item at its full durability. The count is held within 16 bits, because a plain cast
// would turn 40000 into -25536.
bool ItemInventory2Manager::AcquireItem(zk_int32 itemId, zk_int32 count, zk_uint8 origin, bool silent) {
    ItemAddRequest request;
    request.origin = origin;
    request.itemId = itemId;
    request.durability = GetMaxDurability(itemId);
    request.count = static_cast<zk_int16>(count < -0x8000 ? -0x8000 : count > 0x7FFF ? 0x7FFF : count);
    return Acquire(&request, 1, silent);
}

// Refuses until PlayStartRefresh has set the flag and never requests a save.
bool ItemInventory2Manager::AcquireIfEnabled(zk_int32 itemId, zk_int32 count) {
    return (m_flags & kPlayStarted) != 0 && AcquireItem(itemId, count, 0, true);
}

bool ItemInventory2Manager::BuyShopLine(ShopLine* line, zk_int32 count) {
    if (line == nullptr || count < 1 || count > kPerRequestMaximum) return false;
    // The stock is checked before the items are given, so a refused purchase gives nothing.
    const zk_int32 stock = line->GetStock();
    // A negative stock means no limit, so it is not compared with the count.
    if (stock >= 0 && stock < count) return false;
    ItemAddRequest request;
    request.itemId = line->itemId;
    request.count = static_cast<zk_int16>(count);
    if (!Acquire(&request, 1, true)) return false;
    // Comes after the successful Acquire, so a full inventory does not use up the line's stock.
    m_shop.RecordPurchase(line, count);
    return true;
}

// A null entry empties the slot. Below slot 42 the bag is changed, from 42 on the coffer; a slot
// outside 0 to 49 is ignored.
void ItemInventory2Manager::EquipEntryInSlot(zk_int32 slot, const InventoryEntry* entry) {
    if (slot < 0 || slot >= IIMD::kSlotCount) return;
    if (slot < IIMD::kFirstCofferSlot) {
        if (entry != nullptr)
            m_bag.EquipEntry(slot, entry->itemId, entry->recordIndex);
        else
            m_bag.UnequipSlot(slot);
    } else if (entry != nullptr) {
        m_coffer.EquipGesture(slot, entry->itemId, entry->recordIndex);
    } else {
        m_coffer.UnequipGestureSlot(slot);
    }
}

// Acquires one item and links it to a slot. If the item is refused but already held, the held
// entry is equipped instead, and the answer is still false.
bool ItemInventory2Manager::AcquireIntoSlot(zk_int32 slot, const ItemAddRequest& request, bool silent) {
    // For origin 2 the slot is emptied before the room is checked.
    if (request.origin == 2) EquipEntryInSlot(slot, nullptr);
    const bool coffer = m_bag.KindOf(request.itemId) == IIMD::kCofferKind;
    bool acquired = Acquire(&request, 1, silent);
    if (acquired) {
        // The last added entry is meaningful only if the item went into a list, so results with
        // these bits skip it.
        if ((m_result & IIMD::kNoSlotEntry) == 0)
            EquipEntryInSlot(slot, coffer ? m_coffer.GetLastAdded() : m_bag.GetLastAdded());
    } else if (const InventoryEntry* held = Find(request.itemId, m_bag.KindOf(request.itemId), 0, 0)) {
        EquipEntryInSlot(slot, held);
    }
    // Runs after both branches, so it also undoes a held entry equipped just above.
    if ((m_result & IIMD::kNoSlotEntry) != 0) EquipEntryInSlot(slot, nullptr);
    return acquired;
}

// Refuses until the state is kStateReady. An item id of 0 or less is a way to empty the slot, and
// it answers false since nothing was acquired.
bool ItemInventory2Manager::EquipSlotAcquire(zk_int32 equipSlot, zk_int32 itemId, zk_int32 count, zk_uint8 upgradeLevel,
                                             zk_uint8 customAttribute, zk_uint8 origin) {
    if (m_state != kStateReady) return false;
    // The caller's slot order differs from the one the lists use, so the converted number is the
    // one tested and passed on.
    const zk_int32 slot = ConvertEquipSlotOrder(equipSlot);
    if (slot < 0 || slot >= IIMD::kSlotCount) return false;
    if (itemId <= 0) {
        EquipEntryInSlot(slot, nullptr);
        return false;
    }
    ItemAddRequest request;
    request.origin = origin;
    request.itemId = itemId;
    request.durability = GetMaxDurability(itemId);
    request.count = static_cast<zk_int16>(count < -0x8000 ? -0x8000 : count > 0x7FFF ? 0x7FFF : count);
    request.upgradeLevel = upgradeLevel;
    request.customAttribute = customAttribute;
    return AcquireIntoSlot(slot, request, true);
}

// An item that is not storable is left out without a word to the caller. The kind picks the same
// list that CheckNewItemRoom measured.
void ItemInventory2Manager::AddOne(const ItemAddRequest& request) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(request.itemId) : nullptr;
    if (item == nullptr || (ReadRow(item, ItemParamRow::kFlags) & IIMD::kStorable) == 0) return;
    if (m_bag.KindOf(request.itemId) == IIMD::kCofferKind)
        m_coffer.AddItem(request);
    else
        m_bag.AddItem(request);
}

// ---- Removal

zk_int32 ItemInventory2Manager::CheckCanRemove(zk_int32 itemId, zk_int32 count, bool reset) {
    namespace R = ItemInventoryResult;
    if (reset) m_result = 0;
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    if (item == nullptr) m_result |= R::kNotInItemParam;
    if (count > m_perRequestMaximum) m_result |= R::kCountAboveMaximum;
    if (count < 1) m_result |= R::kCountBelowOne;
    const zk_int32 kind = m_bag.KindOf(itemId);
    if (const InventoryEntry* entry = Find(itemId, kind, 3, 0)) {
        // An entry of a kind that does not stack is one piece, whatever its quantity field says.
        const zk_int32 pieces = m_bag.IsStackableKind(itemId) ? entry->GetQuantity() : 1;
        if (count >= pieces) m_result |= R::kTakesWholeEntry;
    } else {
        m_result |= R::kNotHeld;
    }
    // The total covers all entries of the item, unlike the single entry above. With three
    // single-piece entries, removing 2 sets kTakesWholeEntry but not kMoreThanHeld.
    zk_int32 held = 0;
    if (kind == IIMD::kCofferKind) {
        held = m_coffer.CountPiecesOnly(itemId, 3);
    } else {
        zk_int32 stacks = 0;
        m_bag.CountPieces(held, stacks, itemId, 3);
    }
    if (held < count) m_result |= R::kMoreThanHeld;
    // The held total is returned even when the check fails, so the verdict has to be read from
    // m_result, as CanRemove does.
    return held;
}

bool ItemInventory2Manager::CanRemove(zk_int32 itemId, zk_int32 count) {
    CheckCanRemove(itemId, count, true);
    return static_cast<zk_int32>(m_result) >= 0;
}

// The kind chooses the list here just as it did for the count in CheckCanRemove, so both look at
// the same entries.
bool ItemInventory2Manager::RemoveItem(zk_int32 itemId, zk_int32 count) {
    if (!CanRemove(itemId, count)) return false;
    if (m_bag.KindOf(itemId) == IIMD::kCofferKind)
        m_coffer.RemoveByItemId(itemId, count);
    else
        m_bag.RemoveByItemId(itemId, count);
    return true;
}

// Checks for one piece and then removes with a count of 999. Checking 999 itself would be refused
// with kMoreThanHeld whenever fewer are held.
bool ItemInventory2Manager::RemoveAllOf(zk_int32 itemId) {
    if (!CanRemove(itemId, 1)) return false;
    if (m_bag.KindOf(itemId) == IIMD::kCofferKind)
        m_coffer.RemoveByItemId(itemId, IIMD::kRemoveAllCount);
    else
        m_bag.RemoveByItemId(itemId, IIMD::kRemoveAllCount);
    return true;
}

// ---- Between the bag and the warehouse

bool ItemInventory2Manager::CheckCanMoveEntry(zk_int32 recordIndex, zk_int32 count) {
    namespace R = ItemInventoryResult;
    m_result = 0;
    const InventoryEntry* entry = GetEntry(recordIndex);
    if (count > m_perRequestMaximum) m_result |= R::kCountAboveMaximum;
    // A count of -1 is let through: it stands for the whole entry and is resolved in MoveEntry.
    if (count < 1 && count != -1) m_result |= R::kCountBelowOne;
    const void* item = entry != nullptr && m_cursor != nullptr ? m_cursor->GetItemRow(entry->itemId) : nullptr;
    if (item == nullptr) {
        m_result |= R::kNotInItemParam;
        return false;
    }
    // A count of -1 never trips this test, since it is below the number of pieces.
    if (entry->GetPieces() < count) m_result |= R::kMoreThanHeld;
    const void* type = m_cursor->GetItemTypeRow(entry->itemId);
    if (type == nullptr || (ReadRow(type, ItemTypeParamRow::kMoveFlags) & 2u) == 0) m_result |= R::kTypeDoesNotMove;
    const bool inBag = m_bag.OwnsRecordIndex(recordIndex);
    // The move is the bag's affair, so an entry of the coffer is refused, as is one with nothing
    // movable.
    if (!inBag || m_bag.GetMovableCount(recordIndex) == 0) m_result |= R::kCannotChangeSides;
    return static_cast<zk_int32>(m_result) >= 0;
}

// Moves pieces between bag and warehouse, either by switching the whole entry over or by moving a
// count. Which one depends on the movable count, the item's maximum and the request.
bool ItemInventory2Manager::MoveEntry(zk_int32 recordIndex, zk_int32 count) {
    const InventoryEntry* entry = GetEntry(recordIndex);
    if (entry == nullptr || !CheckCanMoveEntry(recordIndex, count)) return false;
    const zk_int32 movable = m_bag.GetMovableCount(recordIndex);
    const void* item = m_cursor->GetItemRow(entry->itemId);
    const zk_int32 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    const zk_int32 pieces = entry->GetPieces();
    zk_int32 moved = 0;
    // With room for a full stack, a request for all pieces switches the entry over and a smaller
    // one moves just that count; -1 is kept and switches it over below.
    if (movable == maximum) {
        if (count == pieces) {
            m_bag.ToggleWarehouse(recordIndex);
            return true;
        }
        moved = count;
    } else {
        // With less room the count is cut: 60 pieces, 40 movable and a request for 50 move 40, and
        // kMovedFewer is noted. Here -1 becomes the number of pieces first.
        moved = count < 0 ? pieces : count;
        if (moved > movable) moved = movable;
    }
    // Still negative only for a count of -1 in the first branch, so the whole entry changes sides.
    if (moved < 0) {
        m_bag.ToggleWarehouse(recordIndex);
    } else {
        if (moved != count) m_result |= ItemInventoryResult::kMovedFewer;
        m_bag.MoveCount(recordIndex, moved);
    }
    return static_cast<zk_int32>(m_result) >= 0;
}

// Takes the four special armour items away and applies an effect if one of them was worn. The worn
// slots are read before the removal, which would empty them.
void ItemInventory2Manager::RemoveSpecialArmorSet() {
    zk_int32 effect = 0;
    for (zk_int32 part = 0; part < 4; ++part) {
        const InventoryEntry* worn = m_bag.GetSlot(ItemInventory2ListBase::kFirstArmorSlot + part);
        const zk_int32 itemId = worn != nullptr ? worn->itemId : 0;
        // A variant piece wins whatever the order: the base piece sets its effect only while none
        // is set, and a later variant replaces it.
        if (itemId == IIMD::kSpecialArmor[1] || itemId == IIMD::kSpecialArmor[2] || itemId == IIMD::kSpecialArmor[3])
            effect = IIMD::kSpecialSetVariantEffect;
        else if (itemId == IIMD::kSpecialArmor[0] && effect == 0)
            effect = IIMD::kSpecialSetEffect;
    }
    // Removes the items whether worn or merely held; RemoveAllOf simply answers false for an id
    // the player lacks.
    for (zk_int32 itemId : IIMD::kSpecialArmor) RemoveAllOf(itemId);
    if (effect != 0) m_services->ApplyPlayerEffect(effect);
}

// Call once a frame with the time passed; both the multiplayer use time and the countdown run on
// it.
void ItemInventory2Manager::Update(zk_float32 frameTime) {
    UpdateMultiplayUseTime(frameTime);
    m_countdown.CountDown(frameTime);
}

// ---- Item rows

bool ItemInventory2Manager::IsKindRowPresent(zk_int32 itemId) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    const CharacterManager* characters = IIMD::Characters();
    if (item == nullptr) return false;
    // The kind tells which parameter table the item's own id field leads into. For these kinds a
    // missing character manager counts as a missing row.
    switch (m_bag.KindOf(itemId)) {
        case 3:
        case 4:
            return characters != nullptr && characters->GetWeaponParam(ReadRow(item, ItemParamRow::kWeaponParamId)) != nullptr;
        case 5:
            return characters != nullptr && characters->GetArmorParam(ReadRow(item, ItemParamRow::kArmorParamId)) != nullptr;
        case 6:
            return characters != nullptr && characters->GetRingParam(ReadRow(item, ItemParamRow::kRingParamId)) != nullptr;
        case 7:
            return characters != nullptr && characters->GetSpellParam(ReadRow(item, ItemParamRow::kSpellParamId)) != nullptr;
        case 9:
            return characters != nullptr && characters->GetArrowParam(ReadRow(item, ItemParamRow::kArrowParamId)) != nullptr;
        default:
            // Kinds not listed have no second row to look for, so the item row alone is enough.
            return true;
    }
}

// Follows the item to its weapon, armour or ring row and reads the maximum there. Other kinds, and
// a missing row or manager, give 0.
zk_float32 ItemInventory2Manager::GetMaxDurability(zk_int32 itemId) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    const CharacterManager* characters = IIMD::Characters();
    if (item == nullptr || characters == nullptr) return 0.0f;
    const void* row = nullptr;
    switch (m_bag.KindOf(itemId)) {
        case 3:
        case 4:
            row = characters->GetWeaponParam(ReadRow(item, ItemParamRow::kWeaponParamId));
            return row != nullptr ? ReadRow(row, IIMD::kWeaponMaxDurability) : 0.0f;
        case 5:
            row = characters->GetArmorParam(ReadRow(item, ItemParamRow::kArmorParamId));
            return row != nullptr ? ReadRow(row, IIMD::kArmorMaxDurability) : 0.0f;
        case 6:
            row = characters->GetRingParam(ReadRow(item, ItemParamRow::kRingParamId));
            return row != nullptr ? ReadRow(row, IIMD::kRingMaxDurability) : 0.0f;
        default:
            return 0.0f;
    }
}

// Finds the item whose row refers to the given parameter id. The kind numbers are this function's
// own and do not match KindOf: 1 is a weapon here and 5 an arrow. Kind 6 already is an item id,
// and kind 4 is refused.
zk_int32 ItemInventory2Manager::ItemIdBySubParameter(zk_int32 value, zk_int32 kind) const {
    if (value <= 0 || kind < 1 || kind > 8 || kind == 4) return 0;
    if (kind == 6) return value;
    if (m_cursor == nullptr || m_cursor->GetContainer() == nullptr) return 0;
    // The weapon field serves kind 1; each other accepted kind replaces it below.
    ParamRowField<zk_int32> field = ItemParamRow::kWeaponParamId;
    if (kind == 2) field = ItemParamRow::kArmorParamId;
    if (kind == 3) field = ItemParamRow::kRingParamId;
    if (kind == 5) field = ItemParamRow::kArrowParamId;
    if (kind == 7) field = ItemParamRow::kSpellParamId;
    if (kind == 8) field = ItemParamRow::kGestureParamId;
    const ParamTable table = m_cursor->GetContainer()->GetItemParam();
    // The table is scanned in row order, so the first match wins if several items share the
    // parameter id.
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView row = table.GetRow(i);
        if (!row.IsEmpty() && ReadRow(row.data, field) == value) return static_cast<zk_int32>(row.id);
    }
    return 0;
}

// ---- Acquisition notice

void ItemInventory2Manager::NotifyAcquired(zk_int32 itemId) {
    const void* item = m_cursor != nullptr ? m_cursor->GetItemRow(itemId) : nullptr;
    if (item == nullptr) return;
    const zk_int32 group = ReadRow(item, ItemParamRow::kCollectionGroup);
    // Group 0 is no collection; the achievement table ends at group 5.
    if (group == 0 || group >= 6) return;
    // The cursor is known to be set here, because the item row above came from it.
    const ParamTable table = m_cursor->GetContainer()->GetItemParam();
    for (zk_int32 i = 0; i < table.GetRowCount(); ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty()) continue;
        if (ReadRow(row.data, ItemParamRow::kCollectionGroup) != group) continue;
        const zk_int32 member = static_cast<zk_int32>(row.id);
        // The new item counts as held without a search, as Acquire calls this before adding it.
        if (member == itemId) continue;
        // Each member is searched where its own kind keeps it.
        if (!IsHeld(member, m_bag.KindOf(member))) return;
    }
    // Reached only if the search above found every other member. With group 3 complete,
    // achievement 15 is unlocked; a group of one item unlocks at its first acquisition.
    m_services->UnlockTrophy(IIMD::kGroupAchievements[group]);
}
