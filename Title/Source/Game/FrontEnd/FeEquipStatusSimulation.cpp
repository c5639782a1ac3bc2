/*
 * Builds a private copy of a character's equipment, special effects and status record, so that a
 * menu can try a change without writing to the character. The constructor fills the copies from
 * the character or from a block the caller hands in, and each slot change then reloads the
 * effects, rewrites the copied set and recomputes. Ring conflicts are checked against the copied
 * set, while the item store tells which slot already wears an inventory entry. The effect list is
 * owned here and goes back in Release, which the destructor also calls.
 */
#include "Title/Source/Game/FrontEnd/FeEquipStatusSimulation.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeEquipStatusSimulationDetail {

// The application heap the effect list is made on ("TempHeap").
constexpr zk_int32 kTempHeapId = kAppHeapTemp;

// The weights of the equipment rows.
constexpr ParamRowField<zk_float32> kWeaponWeight{32};
constexpr ParamRowField<zk_float32> kArmourWeight{52};
constexpr ParamRowField<zk_float32> kRingWeight{0};

// The texts of a ring conflict: the same ring, and a ring of the same family (id / 10).
constexpr zk_int32 kRingConflictCategory = 7;
constexpr zk_int32 kSameRingText = 2224010;
constexpr zk_int32 kSameFamilyText = 2224020;

// The row is looked up by paramId, whereas the ring conflict check compares itemId. An invalid
// entry, another item type or a missing row weighs 0, so a sum over slots needs no checks of its
// own.
zk_float32 WeightOf(const CharacterManager* characters, const EquipSetEntry& entry) {
    if (!entry.IsValid()) return 0.0f;
    const void* row = nullptr;
    switch (entry.ref.itemType) {
        case kEquipItemTypeWeapon:
            row = characters->GetWeaponParam(entry.ref.paramId);
            return row != nullptr ? ReadRow(row, kWeaponWeight) : 0.0f;
        case kEquipItemTypeProtector:
            row = characters->GetArmorParam(entry.ref.paramId);
            return row != nullptr ? ReadRow(row, kArmourWeight) : 0.0f;
        case kEquipItemTypeRing:
            row = characters->GetRingParam(entry.ref.paramId);
            return row != nullptr ? ReadRow(row, kRingWeight) : 0.0f;
        default:
            return 0.0f;
    }
}

// The empty record a slot takes when its entry moves elsewhere.
EquipSetEntry EmptyRecord() {
    EquipSetEntry record;
    record.ref = EquipSlotRef::Init(255, 0);
    record.quantity = 0;
    record.level = 0;
    record.attribute = 0;
    record.durability = -1.0f;
    return record;
}

// One slot of the set rewritten as given (no bare-hand filling: the simulation keeps what it is told).
void WriteSlot(EquipSet& set, zk_int32 slot, const EquipSetEntry& record) {
    // An out-of-range slot is dropped silently; the callers still recompute afterwards.
    if (slot < 0 || slot >= kEquipSlotCount) return;
    // The set is replaced as a whole through Assign, so all slots are copied out first and only
    // the one record differs when they go back.
    EquipSetEntry entries[kEquipSlotCount];
    for (zk_int32 i = 0; i < kEquipSlotCount; ++i) entries[i] = set.GetEntry(i);
    entries[slot] = record;
    set.Assign(entries);
}

// Null when the game world, its data manager or the inventory is absent; the conflict check and
// the slot search both accept a null store.
ItemInventory2* ItemStore() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

}  // namespace FeEquipStatusSimulationDetail

// Each worn ring is tested for the same id first and for the same family second, before the next
// slot is looked at. With candidate 1203, a worn 1203 gives the same-ring text and a worn 1207 the
// family text, since both divide to 120. If 1207 sits in an earlier slot than 1203, the family
// text is the answer.
FeRingConflict FeCheckRingConflict(const EquipSet& set, zk_int32 slot, const EquipSetEntry& candidate,
                                   ItemInventory2* store, const InventoryEntry* entry) {
    FeRingConflict result;
    // The ring slots are the half-open range from kEquipSlotRings to kEquipSlotItems; outside it,
    // or for an item that is no ring, the default result means no conflict.
    if (slot < kEquipSlotRings || slot >= kEquipSlotItems || candidate.ref.itemType != kEquipItemTypeRing) return result;
    const zk_int32 id = static_cast<zk_int32>(candidate.ref.itemId);
    for (zk_int32 other = kEquipSlotRings; other < kEquipSlotItems; ++other) {
        if (other == slot) continue;
        const EquipSetEntry& worn = set.GetEntry(other);
        if (!worn.IsValid()) continue;
        // The same inventory entry is being moved, not worn twice, so its present slot must not
        // block it. Both the store and the entry are needed to tell.
        if (store != nullptr && entry != nullptr && store->GetEntryInEquipmentSlot(other) == entry) continue;
        const zk_int32 wornId = static_cast<zk_int32>(worn.ref.itemId);
        if (wornId == id) return {1, FeEquipStatusSimulationDetail::kRingConflictCategory,
                                  FeEquipStatusSimulationDetail::kSameRingText};
        if (wornId / 10 == id / 10) return {1, FeEquipStatusSimulationDetail::kRingConflictCategory,
                                            FeEquipStatusSimulationDetail::kSameFamilyText};
    }
    return result;
}

zk_int32 FeFindEquippedSlot(ItemInventory2* store, const InventoryEntry* entry) {
    if (store == nullptr || entry == nullptr) return -1;
    for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot)
        if (store->GetEntryInEquipmentSlot(slot) == entry) return slot;
    return -1;
}

// The total is also 0 when there is no game world or character manager, so 0 does not prove that
// the set is empty.
zk_float32 FeEquipSetWeightTotal(const EquipSet& set) {
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return 0.0f;
    zk_float32 total = 0.0f;
    for (zk_int32 slot : kEquipDurabilitySlots)
        total += FeEquipStatusSimulationDetail::WeightOf(characters, set.GetEntry(slot));
    return total;
}

// The block and the character are kept as plain pointers and read again at each effect reload, so
// both must outlive the simulation or its Release.
FeEquipStatusSimulation::FeEquipStatusSimulation(CharacterCtrl* character, PlayerGameData* gameData,
                                                 const FeEquipBlock* block)
    : m_character(character), m_gameData(gameData), m_block(block) {
    // 1-2: the links, an empty set, an owner bound to the simulated record only.
    m_paramSet.Reset();
    m_effects = nullptr;
    m_owner.Detach();
    // The owner keeps the address of m_status, so the record is later filled by assignment in
    // place and the binding still holds. It must be attached before the effect list is created on
    // it.
    m_owner.AttachPreview(character, &m_status);
    // 3: the effect list on the temporary heap; a refusal leaves the comparison without effects.
    ZKKR::ZKAllocator* heap = GetHeapAllocator(FeEquipStatusSimulationDetail::kTempHeapId);
    m_effects = heap != nullptr ? SpEffectCtrl::Create(heap, &m_owner) : nullptr;
    if (m_effects == nullptr) AppLog::Line("equipment simulation: no effect list (temporary heap refused); compared without effects");
    // 4: the effects.
    ReloadEffects();
    // 5: the equipment.
    const EquipSet* source = block != nullptr ? block->equipment : nullptr;
    // The character's own equipment is used only when no block was given. A block whose equipment
    // is null leaves the simulated set empty.
    if (source == nullptr && block == nullptr && character != nullptr && character->GetEquipData() != nullptr)
        source = character->GetEquipData()->GetSet();
    if (source != nullptr) {
        EquipSetEntry entries[kEquipSlotCount];
        for (zk_int32 slot = 0; slot < kEquipSlotCount; ++slot) entries[slot] = source->GetEntry(slot);
        m_paramSet.Assign(entries);
    }
    // 6: the character's status record.
    if (character != nullptr && character->GetStatusRecord() != nullptr) m_status = *character->GetStatusRecord();
    // 7-9.
    Recompute();
}

FeEquipStatusSimulation::~FeEquipStatusSimulation() { Release(); }

// Game data handed to the constructor takes precedence; otherwise it is looked up from the
// character at each call.
PlayerGameData* FeEquipStatusSimulation::GetGameData() const {
    return m_gameData != nullptr ? m_gameData : PlayerCtrl::GameDataOf(m_character);
}

// A block takes the place of the character entirely: when its effects are null, nothing is copied,
// and the character's effects are not used instead.
void FeEquipStatusSimulation::ReloadEffects() {
    if (m_effects == nullptr) return;
    const SpEffectCtrl* source = nullptr;
    if (m_block != nullptr) {
        source = m_block->effects;
    } else if (m_character != nullptr && m_character->GetSpEffectCtrl() != nullptr) {
        source = m_character->GetSpEffectCtrl()->GetEngine();
    }
    if (source != nullptr) m_effects->CopyFrom(*source);
}

void FeEquipStatusSimulation::Recompute() {
    // The player's values over the simulated equipment; without game data the record keeps its
    // copied (or built) state.
    if (const PlayerGameData* data = GetGameData()) {
        // The block is copied afresh from the game data each time, so the recomputation works on
        // the copy and starts from the current values.
        m_playerStatus = data->GetStatusBlock();
        data->RecomputeStatus(m_playerStatus);
    }
    if (m_effects != nullptr) m_effects->ApplyActionsTo(&m_status);
}

void FeEquipStatusSimulation::SetCandidate(zk_int32 slot, const FeItemData& item, const InventoryEntry* entry) {
    const EquipSetEntry record = item.ToEquipRecord();
    ItemInventory2* store = FeEquipStatusSimulationDetail::ItemStore();
    // Checked before anything is written, so a conflicting ring leaves set, effects and status
    // untouched. The caller gets no answer and must call FeCheckRingConflict itself to learn the
    // reason.
    if (FeCheckRingConflict(m_paramSet, slot, record, store, entry).conflict != 0) return;
    ReloadEffects();
    const zk_int32 worn = FeFindEquippedSlot(store, entry);
    // The old slot is emptied before the new one is written. Moving a ring from slot 16 to 17
    // leaves 16 empty; when both are the same slot, the opposite order would erase the candidate.
    if (worn >= 0 && worn < kEquipSlotCount) FeEquipStatusSimulationDetail::WriteSlot(m_paramSet, worn, FeEquipStatusSimulationDetail::EmptyRecord());
    FeEquipStatusSimulationDetail::WriteSlot(m_paramSet, slot, record);
    Recompute();
}

// Unlike SetCandidate, this checks no ring conflict and empties no other slot: the record is
// written as given.
void FeEquipStatusSimulation::SetSlotRecord(zk_int32 slot, const EquipSetEntry& record) {
    ReloadEffects();
    FeEquipStatusSimulationDetail::WriteSlot(m_paramSet, slot, record);
    Recompute();
}

void FeEquipStatusSimulation::SetHeldWeaponRecord(zk_int32 hand, const EquipSetEntry& record) {
    const EquipData* equip = m_character != nullptr ? m_character->GetEquipData() : nullptr;
    // Without equipment data the index is 0, so the slot equals the hand. Otherwise hand 1 with
    // weapon index 2 gives 1 + 2 * 2 = slot 5.
    const zk_int32 index = equip != nullptr ? equip->GetCurrentWeaponIndex(hand) : 0;
    SetSlotRecord(hand + 2 * index, record);
}

void FeEquipStatusSimulation::Release() {
    m_paramSet.SetOwner(nullptr);
    // The list was created on m_owner, so it is destroyed while the owner is still attached.
    if (m_effects != nullptr) {
        // Destroy frees the list to the allocator it was made on: the heap that owns its address.
        SpEffectCtrl::Destroy(m_effects);
        // Nulling the pointer makes a second Release, such as the destructor's after an explicit
        // one, skip the destruction.
        m_effects = nullptr;
    }
    m_owner.Detach();
    m_gameData = nullptr;
    m_character = nullptr;
    m_block = nullptr;
}
