/*
 * Gives the menus read access to the local player's status, equipment and affiliation, with a
 * neutral answer wherever a link is missing. The accessor looks the player up once, at
 * construction, and its getters go on from that pointer to the game data or the equipment. The
 * small reference types each wrap one pointer and test it before use, except the attribute
 * reference, which needs a valid block. The icon functions turn effects and ailments into numeric
 * keys, and the order of those keys is the order of the list.
 */
#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"

#include <algorithm>

#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeLocalPlayerAccessorDetail {

// The block a menu shows without a player: its initial values, restored on every look.
PlayerGameData::StatusBlock& DefaultBlock() {
    // One object shared by all callers, so a reference from an earlier call sees the reset as
    // well.
    static PlayerGameData::StatusBlock block;
    block = PlayerGameData::StatusBlock{};
    return block;
}

// A weapon position as an equipment slot (the hands' current weapons resolved).
zk_int32 ResolvePosition(const EquipData* view, zk_int32 position) {
    // Only -2 and -1 stand for a hand and depend on the equipment; other positions are slots
    // already and pass unchanged.
    return position == -2 || position == -1 ? ResolveWeaponSlot(view, position) : position;
}

const EquipData* EquipOf(const PlayerGameData* data) {
    // The equipment is reached through the game data's owner, and either link may be null.
    const PlayerCtrl* owner = data != nullptr ? data->GetOwner() : nullptr;
    return owner != nullptr ? owner->GetEquipData() : nullptr;
}

}  // namespace FeLocalPlayerAccessorDetail

// ---- FeStatusSource

zk_int32 FeStatusSource::GetEquippedItemId(zk_int32 position) const {
    const EquipData* equip = FeLocalPlayerAccessorDetail::EquipOf(m_gameData);
    if (equip == nullptr) return 0;
    return equip->GetEquipItemId(FeLocalPlayerAccessorDetail::ResolvePosition(equip, position));
}

bool FeStatusSource::HoldsOverrideItem() const {
    const EquipData* equip = FeLocalPlayerAccessorDetail::EquipOf(m_gameData);
    return equip != nullptr && equip->HoldsLanternOverride(2);
}

// ---- FeAffiliationRef

bool FeAffiliationRef::GetValue(zk_int32 position) const {
    return m_record != nullptr && m_record->GetAffiliationValue(position) != 0;
}

zk_int8 FeAffiliationRef::GetCurrent() const {
    return m_record != nullptr ? static_cast<zk_int8>(m_record->GetAffiliation()) : 0;
}

bool FeAffiliationRef::IsJoined(zk_int32 position) const {
    return m_record != nullptr && m_record->GetAffiliationSeen(position);
}

// Without a record the current value is 0, so asking for id 0 then answers true.
bool FeAffiliationRef::IsCurrent(zk_int32 id) const { return GetCurrent() == id; }

// ---- FeShortArrayRef

zk_int16 FeShortArrayRef::Get(zk_int32 index) const {
    if (index < 0 || index >= PlayerGameData::kAttributeCount) return 0;
    return m_block->effectiveAttributes[index];
}

// ---- Weapon and hand references

FeWeaponEntryRecord FeWeaponPositionRef::GetEntryRecord() const {
    FeWeaponEntryRecord record;
    if (m_view == nullptr) return record;
    EquipWeaponReinforce reinforce;
    // The item id is asked by resolved slot, while the reinforcement takes the position as it
    // stands. When there is no reinforcement, the other two words keep their initial values.
    record.words[0] = m_view->GetEquipItemId(FeLocalPlayerAccessorDetail::ResolvePosition(m_view, m_position));
    if (m_view->GetWeaponReinforce(m_position, reinforce)) {
        record.words[1] = reinforce.level;
        record.words[2] = reinforce.attribute;
    }
    return record;
}

zk_float32 FeWeaponPositionRef::GetUsedFraction() const {
    if (m_view == nullptr) return 0.0f;
    const zk_float32 maximum =
        m_view->GetSlotMaxDurability(FeLocalPlayerAccessorDetail::ResolvePosition(m_view, m_position));
    // Durability 30 of 120 gives a ratio of 0.25 and so 0.75 used. A maximum of 0 is caught before
    // the division and counts as fully used, 1, whereas a missing view answers 0.
    const zk_float32 ratio = maximum > 0.0f ? m_view->GetWeaponDurability(m_position) / maximum : 0.0f;
    return ratio == 0.0f ? 1.0f : 1.0f - ratio;
}

bool FeHandRef::HasWeaponValue() const { return m_view != nullptr && m_view->GetWeaponDurability(m_position) > 0.0f; }

// Asks for a held weapon as well, so an empty hand is not reported as a worn-out weapon. It is
// therefore not the plain opposite of HasWeaponValue: with an empty hand whose durability is 0,
// both answer false.
bool FeHandRef::IsWeaponValueEmpty() const {
    return m_view != nullptr && m_view->GetHeldWeapon(m_position) != nullptr &&
           m_view->GetWeaponDurability(m_position) <= 0.0f;
}

bool FeHandRef::IsHoldModeOfHand() const {
    if (m_view == nullptr) return false;
    const zk_int32 style = m_view->GetHoldStyle();
    // Hold style 2 goes with hand value 1 and style 3 with hand value 0; with any other style
    // neither hand matches.
    return (style == 2 && m_handValue == 1) || (style == 3 && m_handValue == 0);
}

// ---- Status icons

FeStatusIconEntry FeMakeEquipIconEntry(const FeEquipEffectEntry& entry, zk_int32 stat79, zk_int32 stat5,
                                       const std::u16string& itemName) {
    // The key is a sum of separate bits. With stat79 3, mode 1, stat5 5, group 1 and index 2 it is
    // 512 + 0x80000 + 8 = 524808. Modes 0 and 2 give back the untouched entry, without key or text
    // from here.
    FeStatusIconEntry icon;
    if (entry.mode == 0 || entry.mode == 2) return icon;
    switch (stat79) {
        case 4: icon.key = 1024; break;
        case 3: icon.key = 512; break;
        case 6: icon.key = 256; break;
        default: icon.key = 128; break;
    }
    // The mode adds the largest part, so in the sorted list every mode 1 icon comes before those
    // of the other modes, whatever the smaller bits are.
    icon.key += entry.mode == 1 ? 0x80000 : 0x100000;
    if (stat5 == 5 && entry.group == 1) {
        static constexpr zk_int32 kSlotBits[4] = {4, 32, 8, 16};
        if (entry.index < 4) icon.key += kSlotBits[entry.index];
    }
    // The common text 20600 (mode 1) or 20500 carries the name; the menus format it as they draw.
    icon.text = itemName;
    return icon;
}

FeStatusIconEntry FeMakeAilmentIconEntry(zk_int32 tableIndex) {
    // All four keys lie below 0x80000, the least an equipment icon gets, so ailments sort ahead of
    // equipment. Among themselves they run backwards: index 3 comes first and index 0 last.
    static constexpr zk_int32 kKeys[4] = {0x40000, 0x20000, 0x10000, 0x8000};
    FeStatusIconEntry icon;
    if (tableIndex >= 0 && tableIndex < 4) icon.key = kKeys[tableIndex];
    return icon;
}

void FeSortStatusIcons(std::vector<FeStatusIconEntry>& list) {
    // Stable, so icons with equal keys keep the order in which they were added and do not swap
    // places between two builds of the same list.
    std::stable_sort(list.begin(), list.end(),
                     [](const FeStatusIconEntry& a, const FeStatusIconEntry& b) { return a.key < b.key; });
}

// ---- FeLocalPlayerAccessor

FeLocalPlayerAccessor::FeLocalPlayerAccessor() : m_player(PlayerCtrl::CastFrom(LocalPlayerCharacter())) {}

// The other getters of game data go through here, so a missing player and a player without data
// look the same to them.
PlayerGameData* FeLocalPlayerAccessor::GetPlayerGameData() const {
    return m_player != nullptr ? m_player->GetGameData() : nullptr;
}

zk_float32 FeLocalPlayerAccessor::GetLoadAmount() const {
    // No load record reaches the controller yet: the indicator shows nothing.
    return 0.0f;
}

zk_int32 FeLocalPlayerAccessor::GetValueA() const {
    const PlayerGameData* data = GetPlayerGameData();
    return data != nullptr ? data->valueA : 0;
}

zk_int32 FeLocalPlayerAccessor::GetValueB() const {
    const PlayerGameData* data = GetPlayerGameData();
    return data != nullptr ? data->valueB : 0;
}

bool FeLocalPlayerAccessor::CanChangeEquipment() const { return m_player != nullptr && m_player->IsEquipmentReady(); }

const PlayerGameData::StatusBlock& FeLocalPlayerAccessor::GetStatusBlock() const {
    const PlayerGameData* data = GetPlayerGameData();
    return data != nullptr ? data->GetStatusBlock() : FeLocalPlayerAccessorDetail::DefaultBlock();
}

zk_uint32 FeLocalPlayerAccessor::GetCurrency() const {
    const PlayerGameData* data = GetPlayerGameData();
    return data != nullptr ? data->GetCurrency() : 0;
}

FeStatusSource FeLocalPlayerAccessor::GetStatusSource() const {
    // The block pointer is never null: without game data it points at the default block, while the
    // data pointer beside it is null.
    return FeStatusSource(&GetStatusBlock(), GetPlayerGameData());
}

zk_uint32 FeLocalPlayerAccessor::GetLevelCost() const {
    // Leaves before the level is read, so that without a player the cost is 0 and not the cost for
    // some default level.
    if (GetPlayerGameData() == nullptr) return 0;
    zk_uint32 cost = 0;
    return PlayerGameData::GetLevelUpCost(GetLevel(), &cost) ? cost : 0;
}

zk_uint8 FeLocalPlayerAccessor::GetFlagByte() const {
    const PlayerGameData* data = GetPlayerGameData();
    return data != nullptr ? data->GetFlagByte() : 0;
}

// The character flag and the three control-state queries have no controller answering them yet.
zk_uint8 FeLocalPlayerAccessor::GetCharacterFlag() const { return 0; }
bool FeLocalPlayerAccessor::QueryControlState1() const { return false; }
bool FeLocalPlayerAccessor::QueryControlState2() const { return false; }
bool FeLocalPlayerAccessor::QueryControlState3() const { return false; }

const EquipData* FeLocalPlayerAccessor::GetEquipView() const {
    return m_player != nullptr ? m_player->GetEquipData() : nullptr;
}

std::vector<FeStatusIconEntry> FeLocalPlayerAccessor::BuildStatusIconList() const {
    // The player's equipment-effect record and ailment states do not reach the menus yet: the list
    // holds what FeMakeEquipIconEntry and FeMakeAilmentIconEntry give for them, sorted.
    std::vector<FeStatusIconEntry> list;
    FeSortStatusIcons(list);
    return list;
}

// The number is an offset into the text ids: 20600 becomes 40020600 in category 0.
FeCommonTextId FeMakeCommonTextId(zk_int32 number) { return FeCommonTextId{0, 40000000 + number}; }

FeKindValue FeMakeKindValue(zk_int32 value) { return FeKindValue{16, value}; }
