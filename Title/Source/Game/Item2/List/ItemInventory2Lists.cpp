/*
 * Fills, saves and changes the kind bytes of held entries: durability and upgrades for equipment,
 * quantity and flask state for normal items, casts for spells. Add and Restore set the id and kind
 * bytes, then call the base, which fills the shared fields and links the entry. Later changes go
 * to the entry first and then to its saved record, so the two stay in step. Maxima are read again
 * from the param rows when needed rather than stored. The warehouse list takes over entries of all
 * these kinds and picks the record layout by the item's kind.
 */
#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/LocalPlayerSpellStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ItemInventory2Lists {

constexpr zk_float32 kEpsilon = 1.0f / 8388608.0f;  // 2^-23
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_float32> kArmorMaxDurability{56};
constexpr ParamRowField<zk_float32> kRingMaxDurability{4};
// Offset of the slot cost in a spell's row. GetMaxSpellUses reads the cast counts relative to the
// same offset, moved by the player's status column.
constexpr zk_uint32 kSpellSlotCost = 240;

// Null while there is no game world, so callers test the result before each table lookup.
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// The SpellParam row and the bytes its table holds from it on (0 without a row).
const zk_uint8* SpellRow(zk_int32 id, zk_size_t& bytes) {
    // Cleared first, so an early return leaves a length that fails the callers' bounds checks.
    bytes = 0;
    const CharacterManager* characters = Characters();
    if (characters == nullptr) return nullptr;
    const void* row = characters->GetSpellParam(id);
    if (row == nullptr) return nullptr;
    // Spell tables of short rows are kept: each read here is checked against the table instead.
    bytes = characters->GetParamTable(ChrParamSlot::SpellParam).BytesFrom(row);
    return static_cast<const zk_uint8*>(row);
}

// The item's row in the shared cursor (null without one).
const void* ItemRow(ItemParamCursor* cursor, zk_int32 itemId) {
    // After this call the cursor's TypeRow and UsageRow belong to the same item; callers in this
    // file rely on that.
    if (cursor == nullptr) return nullptr;
    cursor->SelectItem(itemId);
    return cursor->ItemRow();
}

}  // namespace ItemInventory2Lists

namespace IIL = ItemInventory2Lists;

// Keeps 0 for empty and 255 for full, and spreads the rest over 1 to 254 by rounding up: 50 of 100
// gives 127, and 0.1 of 100 gives 1, not 0. The durability should already be limited to the
// maximum. Testing for empty first also keeps a zero maximum with zero durability away from the
// division.
zk_uint8 DurabilityGauge(zk_float32 durability, zk_float32 maximum) {
    if (std::fabs(durability) <= IIL::kEpsilon) return 0;
    if (std::fabs(durability - maximum) <= IIL::kEpsilon) return 255;
    const zk_float32 scaled = std::ceil(durability / maximum * 254.0f);
    return static_cast<zk_uint8>(static_cast<zk_uint32>(SaturateToInt32(scaled)) & 0xFFu);
}

// 25 percent of 10 is 2.5, which gives 3 with a ceiling flag of 1 and 2 with any other flag.
zk_int32 PercentOf(zk_int32 value, zk_int32 percent, zk_int32 ceilingFlag) {
    const zk_float32 part = static_cast<zk_float32>(value) * static_cast<zk_float32>(percent) * 0.01f;
    const zk_float32 rounded = ceilingFlag == 1 ? std::ceil(part) : std::floor(part);
    return SaturateToInt32(rounded + 0.1f);
}

// Returns -1 when the maximum is unknown, which callers must keep apart from a true 0. The row's
// byte is multiplied and rounded up: 5 casts at 1.1 give 6. The result can pass 255, so callers
// cap it before storing it in a byte.
zk_int32 GetMaxSpellUses(zk_int32 spellParamId) {
    const LocalPlayerSpellAnswers* player = GetLocalPlayerSpellAnswers();
    zk_int8 column = 0;
    zk_float32 multiplier = 0.0f;
    if (player == nullptr || !player->Get(column, multiplier)) return -1;
    zk_size_t bytes = 0;
    const zk_uint8* row = IIL::SpellRow(spellParamId, bytes);
    // The column is signed and the row may be short, so the offset is checked at both ends before
    // the read.
    const zk_int32 at = static_cast<zk_int32>(IIL::kSpellSlotCost) + column;
    if (row == nullptr || at < 0 || static_cast<zk_size_t>(at) >= bytes) return -1;
    return SaturateToInt32(std::ceil(multiplier * static_cast<zk_float32>(row[at])));
}

// ---- Equipment

bool ItemInventory2EquipList::Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                                         zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode) {
    return ItemInventory2EachList::Initialize(cursor, records, slots, propertyCode, slotCount, quantityMode);
}

// The list's property code, not the item's class, decides which param table is asked. Codes
// outside the three ranges find no row, and maximum keeps its old value whenever the result is
// false.
bool ItemInventory2EquipList::GetMaxDurability(zk_int32 itemId, zk_float32& maximum) const {
    const CharacterManager* characters = IIL::Characters();
    const void* item = IIL::ItemRow(m_cursor, itemId);
    if (characters == nullptr || item == nullptr) return false;
    const void* row = nullptr;
    ParamRowField<zk_float32> field{0};
    if (m_propertyCode <= 398) {
        row = characters->GetWeaponParam(ReadRow(item, ItemParamRow::kWeaponParamId));
        field = IIL::kWeaponMaxDurability;
    } else if (m_propertyCode >= 400 && m_propertyCode <= 498) {
        row = characters->GetArmorParam(ReadRow(item, ItemParamRow::kArmorParamId));
        field = IIL::kArmorMaxDurability;
    } else if (m_propertyCode >= 500 && m_propertyCode <= 598) {
        row = characters->GetRingParam(ReadRow(item, ItemParamRow::kRingParamId));
        field = IIL::kRingMaxDurability;
    }
    if (row == nullptr) return false;
    maximum = ReadRow(row, field);
    return true;
}

// Needs the entry's itemId to be set, since the maximum is found through it. With no maximum
// known, durability and gauge both stay as they are.
void ItemInventory2EquipList::ClampDurability(InventoryEntry* entry) const {
    zk_float32 maximum = 0.0f;
    if (!GetMaxDurability(entry->itemId, maximum)) return;
    const zk_float32 durability = entry->GetDurability();
    // A NaN fails the first comparison, so it is caught by not being equal to itself and becomes
    // the maximum. 120 of 100 becomes 100, and the gauge then reads 255.
    if (durability > maximum || !(durability == durability)) entry->SetDurability(maximum);
    entry->Gauge() = DurabilityGauge(entry->GetDurability(), maximum);
}

ItemListResult ItemInventory2EquipList::Add(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return {};
    const void* item = IIL::ItemRow(m_cursor, request.itemId);
    // Read from the row because entry->itemClass is filled only by the base call at the end; until
    // then it may hold the class of an earlier item.
    const zk_uint8 itemClass = item != nullptr ? ReadRow(item, ItemParamRow::kItemClass) : 0;
    entry->itemId = request.itemId;
    entry->SetDurability(request.durability);
    // The low four bits take the level and the high four are kept: 0x30 with level 5 becomes 0x35.
    if (ItemClassHasReinforceLevel(itemClass))
        entry->UpgradeByte() = static_cast<zk_uint8>((entry->UpgradeByte() & 0xF0u) | (request.upgradeLevel & 0x0Fu));
    if (ItemClassHasCustomAttribute(itemClass) && request.customAttribute < kCustomAttributeCount)
        entry->AttributeByte() =
            static_cast<zk_uint8>((entry->AttributeByte() & 0xF0u) | (request.customAttribute & 0x0Fu));
    // Limits come before the write, so the record never receives a durability above a known
    // maximum.
    ClampDurability(entry);
    WriteEquipState(entry);
    // An entry of equipment holds one piece, so the request drops by one however many were asked
    // for; the rest needs further entries.
    --request.count;
    return ItemInventory2EachList::Add(entry, request);
}

// Reads back what WriteEquipState wrote. The saved durability is limited again, as the maximum
// comes from the current params, and the gauge is computed here because the record has none.
ItemListResult ItemInventory2EquipList::Restore(InventoryEntry* entry, const zk_uint8* record) {
    if (entry == nullptr || record == nullptr) return {};
    entry->itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    std::memcpy(entry->kind, record + 8, 4);
    entry->UpgradeByte() = record[12];
    entry->AttributeByte() = record[13];
    ClampDurability(entry);
    return ItemInventory2EachList::Restore(entry, record);
}

// The value replaces the durability, it is not a change to it. The record takes its copy after the
// clamp and so holds the limited value.
void ItemInventory2EquipList::SetDurability(InventoryEntry* entry, zk_float32 value) {
    if (entry == nullptr) return;
    entry->SetDurability(value);
    ClampDurability(entry);
    if (zk_uint8* record = RecordOf(entry)) std::memcpy(record + 8, entry->kind, 4);
}

// Relies on entry->itemClass, so the entry must have been through Add or Restore. A level above 15
// loses its high bits: 17 is stored as 1.
void ItemInventory2EquipList::SetReinforceLevel(InventoryEntry* entry, zk_uint8 level) {
    if (entry == nullptr) return;
    if (ItemClassHasReinforceLevel(entry->itemClass))
        entry->UpgradeByte() = static_cast<zk_uint8>((entry->UpgradeByte() & 0xF0u) | (level & 0x0Fu));
    if (zk_uint8* record = RecordOf(entry)) record[12] = entry->UpgradeByte();
}

void ItemInventory2EquipList::SetCustomAttribute(InventoryEntry* entry, zk_uint8 attribute) {
    if (entry == nullptr) return;
    // Unlike a level, an attribute out of range is not masked: the old one stays.
    if (ItemClassHasCustomAttribute(entry->itemClass) && attribute < kCustomAttributeCount)
        entry->AttributeByte() = static_cast<zk_uint8>((entry->AttributeByte() & 0xF0u) | (attribute & 0x0Fu));
    if (zk_uint8* record = RecordOf(entry)) record[13] = entry->AttributeByte();
}

// AdoptEntry calls this before it writes the header, so the record's warehouse bit is cleared
// along with the flag.
void ItemInventory2EquipList::OnAdopt(InventoryEntry* entry) {
    if (entry != nullptr) entry->flags &= static_cast<zk_uint8>(~InventoryEntry::kWarehouse);
}

// ---- Normal items and the flask

bool ItemInventory2NormalList::Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                                          zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode) {
    // A pointer left from earlier use would make the next flask look like a second one, and its
    // charges and levels would not be set up.
    m_flask = nullptr;
    m_bonusFlags = 0;
    return ItemInventory2EachList::Initialize(cursor, records, slots, propertyCode, slotCount, quantityMode);
}

// Leaves the cursor on the item, as any lookup through it does; rows of another item must be
// selected again afterwards.
bool ItemInventory2NormalList::IsFlask(zk_int32 itemId) const {
    const void* item = IIL::ItemRow(m_cursor, itemId);
    return item != nullptr && ReadRow(item, ItemParamRow::kItemTypeId) == kFlaskItemType;
}

// Usability becomes 3 for kind 1, 0 when the usage row has flag 4 set, and 1 otherwise, also
// without a usage row. The value 2 is given to the flask elsewhere. The item is selected first so
// that the type and usage rows are its own.
void ItemInventory2NormalList::SetUsabilityAndTypeFlags(InventoryEntry* entry) const {
    const void* item = IIL::ItemRow(m_cursor, entry->itemId);
    const void* type = m_cursor != nullptr ? m_cursor->TypeRow() : nullptr;
    const void* usage = m_cursor != nullptr ? m_cursor->UsageRow() : nullptr;
    if (type != nullptr && ReadRow(type, ItemTypeParamRow::kKind) == 1) entry->Usability() = 3;
    else entry->Usability() = usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & 4u) != 0 ? 0 : 1;
    const zk_int32 typeId = item != nullptr ? ReadRow(item, ItemParamRow::kItemTypeId) : 0;
    entry->TypeFlags() = typeId == 1100 ? 1u : typeId == 1130 ? 2u : typeId == 1160 ? 4u : 0u;
}

// The limit follows the flask's present uses level. It is 0 without a row, and SetFlaskCharges
// then brings the charges to 0.
zk_uint8 ItemInventory2NormalList::MaxChargesOfUsesLevel() const {
    if (m_cursor == nullptr || m_flask == nullptr) return 0;
    m_cursor->SelectFlaskLvDataRow(m_flask->FlaskLevel(kFlaskPropertyUses));
    const void* row = m_cursor->FlaskLvDataRow();
    return row != nullptr ? ReadRow(row, CordialFlaskLvDataRow::kMaxCharges) : 0;
}

void ItemInventory2NormalList::WriteFlask() const {
    // RecordOf answers null for a null entry, so this one test also covers having no flask. Bytes
    // 8 and 9 hold the quantity and are not touched.
    zk_uint8* record = RecordOf(m_flask);
    if (record == nullptr) return;
    record[10] = m_flask->FlaskCharges();
    record[11] = m_flask->FlaskLevel(kFlaskPropertyUses);
    record[12] = m_flask->FlaskLevel(kFlaskPropertyEffect);
}

ItemListResult ItemInventory2NormalList::Add(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return {};
    const void* item = IIL::ItemRow(m_cursor, request.itemId);
    const zk_int32 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    // Brings the count into 0 to maximum: 120 pieces with a maximum of 99 store 99 and leave 21 in
    // the request. Without a row the maximum is 0, and the entry is linked with no pieces.
    const zk_int32 quantity = request.count < 0 ? 0 : request.count < maximum ? request.count : maximum;
    entry->itemId = request.itemId;
    entry->SetQuantity(static_cast<zk_uint16>(quantity));
    WriteQuantity(entry);
    if (!IsFlask(request.itemId)) {
        SetUsabilityAndTypeFlags(entry);
    } else if (m_flask == nullptr) {
        // Only the first flask gets here and becomes m_flask; its levels start at the lowest the
        // reinforce rows allow, or 0 without a row.
        entry->Usability() = 2;
        for (zk_int32 p = 0; p < kFlaskPropertyCount; ++p) {
            m_cursor->SelectFlaskMaxReinforceRow(GetFlaskPropertyRow(p).value);
            const void* row = m_cursor->FlaskMaxReinforceRow();
            entry->FlaskLevel(p) = row != nullptr ? ReadRow(row, CordialFlaskMaxReinforceRow::kMinLevel) : 0;
        }
        // Must follow the levels and precede the charges: both the maximum and SetFlaskCharges
        // work through m_flask. That last call also writes the charges and levels to the record.
        m_flask = entry;
        SetFlaskCharges(MaxChargesOfUsesLevel());
    }
    request.count = static_cast<zk_int16>(request.count - quantity);
    return ItemInventory2EachList::Add(entry, request);
}

ItemListResult ItemInventory2NormalList::Restore(InventoryEntry* entry, const zk_uint8* record) {
    if (entry == nullptr || record == nullptr) return {};
    entry->itemId = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record));
    entry->SetQuantity(ZKUT::LoadLittleEndian16(record + 8));
    if (!IsFlask(entry->itemId)) {
        SetUsabilityAndTypeFlags(entry);
    } else if (m_flask == nullptr) {
        entry->Usability() = 2;
        // Charges and levels are taken as saved, without a clamp and without filling up. Bytes 10
        // to 12 match what WriteFlask stores.
        entry->FlaskCharges() = record[10];
        entry->FlaskLevel(kFlaskPropertyUses) = record[11];
        entry->FlaskLevel(kFlaskPropertyEffect) = record[12];
        m_flask = entry;
    }
    return ItemInventory2EachList::Restore(entry, record);
}

// Tops up a stack already in the list, so nothing is linked. With 90 held, a maximum of 99 and 15
// requested, 9 are taken and 6 stay in the request for another entry.
void ItemInventory2NormalList::Merge(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return;
    const void* item = IIL::ItemRow(m_cursor, entry->itemId);
    const zk_int32 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    zk_int32 room = maximum - entry->GetQuantity();
    // A stack above the maximum has no room rather than negative room, and a negative count takes
    // nothing, so merging can't shrink a stack.
    if (room < 0) room = 0;
    zk_int32 taken = request.count < room ? request.count : room;
    if (taken < 0) taken = 0;
    entry->SetQuantity(static_cast<zk_uint16>(entry->GetQuantity() + taken));
    WriteQuantity(entry);
    request.count = static_cast<zk_int16>(request.count - taken);
}

void ItemInventory2NormalList::OnAdopt(InventoryEntry* entry) {
    if (entry != nullptr) entry->flags &= static_cast<zk_uint8>(~InventoryEntry::kWarehouse);
}

zk_uint8 ItemInventory2NormalList::GetFlaskCharges() const {
    return m_flask != nullptr ? m_flask->FlaskCharges() : 0;
}

// The property is first translated through the property table; the row's value, not the property
// itself, picks the stored level.
zk_uint8 ItemInventory2NormalList::GetFlaskLevel(zk_int32 property) const {
    return m_flask != nullptr ? m_flask->FlaskLevel(GetFlaskPropertyRow(property).value) : 0;
}

// False can also mean that there is no flask, cursor or row, so it does not prove that the level
// can still rise.
bool ItemInventory2NormalList::IsFlaskLevelAtMaximum(zk_int32 property) const {
    if (m_flask == nullptr || m_cursor == nullptr) return false;
    const zk_int32 value = GetFlaskPropertyRow(property).value;
    m_cursor->SelectFlaskMaxReinforceRow(value);
    const void* row = m_cursor->FlaskMaxReinforceRow();
    return row != nullptr && m_flask->FlaskLevel(value) == ReadRow(row, CordialFlaskMaxReinforceRow::kMaxLevel);
}

// This level selects its row by index, whereas the uses level goes through SelectFlaskLvDataRow;
// the two lookups are not interchangeable. Bonus bit 0 adds a flat 100, so an effect of 250
// becomes 350, and a missing row gives 100.
zk_int32 ItemInventory2NormalList::GetFlaskEffect() const {
    if (m_flask == nullptr || m_cursor == nullptr) return 0;
    m_cursor->SelectFlaskLvDataRowByIndex(m_flask->FlaskLevel(kFlaskPropertyEffect));
    const void* row = m_cursor->FlaskLvDataRow();
    const zk_int32 effect = row != nullptr ? ReadRow(row, CordialFlaskLvDataRow::kEffect) : 0;
    return (m_bonusFlags & 1u) != 0 ? effect + 100 : effect;
}

// Every value is cut to the maximum of the current uses level, so a new level has to be stored
// before its charges are set.
void ItemInventory2NormalList::SetFlaskCharges(zk_uint8 value) {
    if (m_flask == nullptr) return;
    const zk_uint8 maximum = MaxChargesOfUsesLevel();
    m_flask->FlaskCharges() = value < maximum ? value : maximum;
    WriteFlask();
}

void ItemInventory2NormalList::UseFlaskCharge() {
    if (m_flask != nullptr) SetFlaskCharges(static_cast<zk_uint8>(m_flask->FlaskCharges() - 1));
}

void ItemInventory2NormalList::RefillFlask() {
    if (m_flask != nullptr) SetFlaskCharges(MaxChargesOfUsesLevel());
}

ItemInventory2NormalList::FlaskLevelResult ItemInventory2NormalList::SetFlaskLevel(zk_int32 property,
                                                                                   zk_int32 level) {
    if (m_flask == nullptr || m_cursor == nullptr) return {};
    const zk_int32 value = GetFlaskPropertyRow(property).value;
    m_cursor->SelectFlaskMaxReinforceRow(value);
    // Without a bounds row the level is not limited and is simply cut to a byte below.
    if (const void* bounds = m_cursor->FlaskMaxReinforceRow()) {
        const zk_int32 low = ReadRow(bounds, CordialFlaskMaxReinforceRow::kMinLevel);
        const zk_int32 high = ReadRow(bounds, CordialFlaskMaxReinforceRow::kMaxLevel);
        if (level < low) level = low;
        if (level > high) level = high;
    }
    const zk_uint8 newLevel = static_cast<zk_uint8>(level);
    const zk_uint8 oldLevel = m_flask->FlaskLevel(value);
    // Compared after the limits, so asking for more than the highest level on a flask already
    // there reports no change and writes nothing.
    if (newLevel == oldLevel) return {false, m_flask->FlaskCharges()};
    // Stored before the charges change, because SetFlaskCharges looks up its maximum by the level
    // in the entry.
    m_flask->FlaskLevel(value) = newLevel;
    if (value == kFlaskPropertyUses) {
        const void* newRow = m_cursor->FindFlaskLvDataRow(newLevel);
        const void* oldRow = m_cursor->FindFlaskLvDataRow(oldLevel);
        if (newRow != nullptr && oldRow != nullptr) {
            const zk_int32 newMax = ReadRow(newRow, CordialFlaskLvDataRow::kMaxCharges);
            const zk_int32 oldMax = ReadRow(oldRow, CordialFlaskLvDataRow::kMaxCharges);
            // Both maxima are bytes: their difference fits the 9-bit signed value it is taken as.
            const zk_int32 difference = newMax - oldMax;
            // A lower or equal maximum only cuts charges that no longer fit: 5 charges with a new
            // maximum of 3 become 3.
            if (difference <= 0) {
                if (m_flask->FlaskCharges() > newMax) m_flask->FlaskCharges() = static_cast<zk_uint8>(newMax);
            } else {
                // A higher maximum also hands out the gained charges: 3 charges, going from a
                // maximum of 5 to 7, become 5.
                SetFlaskCharges(static_cast<zk_uint8>(m_flask->FlaskCharges() + difference));
            }
        }
    }
    // Needed for effect levels and for lowered uses levels, which have not gone through
    // SetFlaskCharges.
    WriteFlask();
    return {true, m_flask->FlaskCharges()};
}

// Flags build up over calls and zero clears them all: 1 followed by 2 leaves 3, so a single flag
// can't be taken back alone.
void ItemInventory2NormalList::SetFlaskBonusFlags(zk_uint8 flags) {
    m_bonusFlags = flags == 0 ? 0 : static_cast<zk_uint8>(m_bonusFlags | flags);
}

// ---- Spells

zk_int32 ItemInventory2SpellList::SpellParamId(zk_int32 itemId) const {
    // The result is 0 without an item row, and it is then used as a spell id like any other.
    const void* item = IIL::ItemRow(m_cursor, itemId);
    return item != nullptr ? ReadRow(item, ItemParamRow::kSpellParamId) : 0;
}

ItemListResult ItemInventory2SpellList::Add(InventoryEntry* entry, ItemAddRequest& request) {
    if (entry == nullptr) return {};
    const zk_int32 spell = SpellParamId(request.itemId);
    zk_size_t bytes = 0;
    // Without a spell row the kind bytes and the saved casts stay untouched, but the entry is
    // still linked and the piece still counted.
    if (const zk_uint8* row = IIL::SpellRow(spell, bytes)) {
        const zk_int32 uses = GetMaxSpellUses(spell);
        // An unknown maximum (-1: no player, no status column) gives no casts: its byte, 255, would
        // give the most there are.
        entry->UsesLeft() = static_cast<zk_uint8>(uses < 0 ? 0 : uses > 255 ? 255 : uses);
        // A row too short to reach the slot cost gives a cost of 0 instead of a read past the
        // table.
        entry->SlotCost() = bytes > IIL::kSpellSlotCost ? row[IIL::kSpellSlotCost] : 0;
        WriteUses(entry);
    }
    --request.count;
    return ItemInventory2EachList::Add(entry, request);
}

ItemListResult ItemInventory2SpellList::Restore(InventoryEntry* entry, const zk_uint8* record) {
    if (entry == nullptr || record == nullptr) return {};
    zk_size_t bytes = 0;
    if (const zk_uint8* row = IIL::SpellRow(SpellParamId(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(record))), bytes)) {
        // The saved casts are taken as they are, without asking for the maximum, so this doesn't
        // depend on a local player. The slot cost is not in the record and comes from the row.
        entry->UsesLeft() = record[8];
        entry->SlotCost() = bytes > IIL::kSpellSlotCost ? row[IIL::kSpellSlotCost] : 0;
    }
    return ItemInventory2EachList::Restore(entry, record);
}

void ItemInventory2SpellList::OnAdopt(InventoryEntry* entry) {
    if (entry != nullptr) entry->flags &= static_cast<zk_uint8>(~InventoryEntry::kWarehouse);
}

// Returns the casts that did not fit: 3 left plus 5 with a maximum of 6 stores 6 and returns 2. A
// negative delta stops at 0 and returns 0. With the maximum unknown nothing changes. The excess is
// measured against the maximum, not against the 255 the byte can hold.
zk_int32 ItemInventory2SpellList::AddUses(InventoryEntry* entry, zk_int32 delta) {
    if (entry == nullptr) return 0;
    const zk_int32 sum = entry->UsesLeft() + delta;
    const zk_int32 maximum = GetMaxSpellUses(SpellParamId(entry->itemId));
    if (maximum < 0) return 0;
    const zk_int32 kept = sum < 0 ? 0 : sum > maximum ? maximum : sum;
    entry->UsesLeft() = static_cast<zk_uint8>(kept > 255 ? 255 : kept);
    WriteUses(entry);
    return sum > maximum ? sum - maximum : 0;
}

void ItemInventory2SpellList::RestoreUsesPercent(zk_int32 percent, zk_int32 ceilingFlag) {
    for (InventoryEntry* entry = m_first; entry != nullptr; entry = entry->next) {
        // Entries flagged as equipped are passed over; this refills the others. With 4 casts left,
        // a maximum of 10, 25 percent and rounding up, an entry gets 3 more and ends at 7.
        if ((entry->flags & InventoryEntry::kEquipped) != 0) continue;
        const zk_int32 maximum = GetMaxSpellUses(SpellParamId(entry->itemId));
        // An unknown maximum ends the walk; entries handled before it keep their new casts.
        if (maximum < 0) return;
        const zk_int32 sum = entry->UsesLeft() + PercentOf(maximum, percent, ceilingFlag);
        const zk_int32 kept = sum < 0 ? 0 : sum > maximum ? maximum : sum;
        entry->UsesLeft() = static_cast<zk_uint8>(kept > 255 ? 255 : kept);
        WriteUses(entry);
    }
}

// ---- The warehouse

void ItemInventory2RepositoryList::Adopt(InventoryEntry* entry, const InventoryEntry* source, zk_int16& count) {
    if (entry == nullptr) return;
    // With a source, the entry is a fresh one that receives a copy; without one, it must already
    // hold the item and its flags.
    if (source != nullptr) {
        entry->itemId = source->itemId;
        entry->sortKey = source->sortKey;
        entry->itemClass = source->itemClass;
        // The equipped flag is left behind on purpose of the mask: a copy in the warehouse carries
        // just the stackable and warehouse flags.
        entry->flags = static_cast<zk_uint8>((source->flags & InventoryEntry::kStackable) | InventoryEntry::kWarehouse);
        std::memcpy(entry->kind, source->kind, sizeof(entry->kind));
    }
    // Called for its effect on the cursor, so that TypeRow below is the row of this item.
    IIL::ItemRow(m_cursor, entry->itemId);
    const void* type = m_cursor != nullptr ? m_cursor->TypeRow() : nullptr;
    const zk_uint8 kind = type != nullptr ? ReadRow(type, ItemTypeParamRow::kKind) : 0;
    if (kind == 2 || kind == 8 || kind == 9) {
        // The quantity is the number of pieces moved, not the one copied from the source: 12 moved
        // out of a stack of 30 give 12 here. Lowering the source is left to the caller.
        entry->SetQuantity(static_cast<zk_uint16>(count));
        WriteQuantity(entry);
    } else if (kind == 7) {
        WriteUses(entry);
    } else {
        WriteEquipState(entry);
    }
    // Reports every piece as taken, whatever the kind; no maximum count is applied here. The base
    // then writes the header with the warehouse bit and links the entry.
    count = 0;
    ItemInventory2EachList::Adopt(entry, source, count);
}

// The counterpart of the other lists' OnAdopt: an entry moved whole through AdoptEntry gets the
// flag before its header is saved.
void ItemInventory2RepositoryList::OnAdopt(InventoryEntry* entry) {
    if (entry != nullptr) entry->flags |= InventoryEntry::kWarehouse;
}
