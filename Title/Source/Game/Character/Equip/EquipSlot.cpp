/*
 * Describes the 52 equipment slots through one constant table and turns slots, item ids and
 * parameter ids into one another. Item ids become parameter ids through the ItemParam table, and
 * those ids with their item type form the references that entries carry. Validity rests on the id
 * and type alone, and both normalising and the durability look-up start from that test. The file
 * keeps no mutable state, and the functions that read rows fetch the managers again on each call.
 */
#include "Title/Source/Game/Character/Equip/EquipSlot.h"

#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

namespace EquipSlotTable {

// These aliases fill the kind column of kRows; M marks ammunition, since A marks armour.
constexpr EquipSlotKind W = kEquipSlotKindWeapon;
constexpr EquipSlotKind A = kEquipSlotKindArmour;
constexpr EquipSlotKind Q = kEquipSlotKindQuiver;
constexpr EquipSlotKind M = kEquipSlotKindAmmunition;
constexpr EquipSlotKind R = kEquipSlotKindRing;
constexpr EquipSlotKind I = kEquipSlotKindItem;
constexpr EquipSlotKind S = kEquipSlotKindSpell;
constexpr EquipSlotKind G = kEquipSlotKindGesture;

// Indexed directly by slot number, so the row order must agree with the kEquipSlot group
// constants. In the weapon rows the last column names the other hand's slot: slot 4 (L_hand3)
// gives 5 and slot 5 gives 4. In the other rows it repeats the index within the group.
constexpr EquipSlotInfo kRows[kEquipSlotCount] = {
    {"L_hand1", W, kEquipItemTypeWeapon, 0, 1},
    {"R_hand1", W, kEquipItemTypeWeapon, 1, 0},
    {"L_hand2", W, kEquipItemTypeWeapon, 2, 3},
    {"R_hand2", W, kEquipItemTypeWeapon, 3, 2},
    {"L_hand3", W, kEquipItemTypeWeapon, 4, 5},
    {"R_hand3", W, kEquipItemTypeWeapon, 5, 4},
    {"Helmet", A, kEquipItemTypeProtector, 0, 0},
    {"Armor", A, kEquipItemTypeProtector, 1, 1},
    {"Guntlet", A, kEquipItemTypeProtector, 2, 2},
    {"Leggings", A, kEquipItemTypeProtector, 3, 3},
    {"Quiver0", Q, kEquipItemTypeNone, 0, 0},
    {"Quiver1", Q, kEquipItemTypeNone, 1, 1},
    {"Arrow1", M, kEquipItemTypeAmmunition, 0, 0},
    {"Arrow2", M, kEquipItemTypeAmmunition, 1, 1},
    {"Bolt1", M, kEquipItemTypeAmmunition, 2, 2},
    {"Bolt2", M, kEquipItemTypeAmmunition, 3, 3},
    {"Ring[0]", R, kEquipItemTypeRing, 0, 0},
    {"Ring[1]", R, kEquipItemTypeRing, 1, 1},
    {"Ring[2]", R, kEquipItemTypeRing, 2, 2},
    {"Ring[3]", R, kEquipItemTypeRing, 3, 3},
    {"Item[0]", I, kEquipItemTypeGoods, 0, 0},
    {"Item[1]", I, kEquipItemTypeGoods, 1, 1},
    {"Item[2]", I, kEquipItemTypeGoods, 2, 2},
    {"Item[3]", I, kEquipItemTypeGoods, 3, 3},
    {"Item[4]", I, kEquipItemTypeGoods, 4, 4},
    {"Item[5]", I, kEquipItemTypeGoods, 5, 5},
    {"Item[6]", I, kEquipItemTypeGoods, 6, 6},
    {"Item[7]", I, kEquipItemTypeGoods, 7, 7},
    {"Item[8]", I, kEquipItemTypeGoods, 8, 8},
    {"Item[9]", I, kEquipItemTypeGoods, 9, 9},
    {"Spell[0]", S, kEquipItemTypeSpell, 0, 0},
    {"Spell[1]", S, kEquipItemTypeSpell, 1, 1},
    {"Spell[2]", S, kEquipItemTypeSpell, 2, 2},
    {"Spell[3]", S, kEquipItemTypeSpell, 3, 3},
    {"Spell[4]", S, kEquipItemTypeSpell, 4, 4},
    {"Spell[5]", S, kEquipItemTypeSpell, 5, 5},
    {"Spell[6]", S, kEquipItemTypeSpell, 6, 6},
    {"Spell[7]", S, kEquipItemTypeSpell, 7, 7},
    {"Spell[8]", S, kEquipItemTypeSpell, 8, 8},
    {"Spell[9]", S, kEquipItemTypeSpell, 9, 9},
    {"Spell[10]", S, kEquipItemTypeSpell, 10, 10},
    {"Spell[11]", S, kEquipItemTypeSpell, 11, 11},
    {"Spell[12]", S, kEquipItemTypeSpell, 12, 12},
    {"Spell[13]", S, kEquipItemTypeSpell, 13, 13},
    {"Gesture[0]", G, kEquipItemTypeGesture, 0, 0},
    {"Gesture[1]", G, kEquipItemTypeGesture, 1, 1},
    {"Gesture[2]", G, kEquipItemTypeGesture, 2, 2},
    {"Gesture[3]", G, kEquipItemTypeGesture, 3, 3},
    {"Gesture[4]", G, kEquipItemTypeGesture, 4, 4},
    {"Gesture[5]", G, kEquipItemTypeGesture, 5, 5},
    {"Gesture[6]", G, kEquipItemTypeGesture, 6, 6},
    {"Gesture[7]", G, kEquipItemTypeGesture, 7, 7},
};

// Its kind matches no branch of NormalizeWith, so an entry for a slot out of range passes through
// unchanged.
constexpr EquipSlotInfo kInvalidRow = {"Invalid", kEquipSlotKindNone, kEquipItemTypeNone, 0, 0};

// The inventory positions of slots 0..19; slots 20..51 sit two places earlier.
constexpr zk_int32 kInventoryOrder[20] = {1, 0, 3, 2, 5, 4, 6, 7, 8, 9, -1, -1, 14, 15, 16, 17, 10, 11, 12, 13};
// The two quiver slots have no inventory position, which shifts all later groups: slot 20 becomes
// 18 and slot 51 becomes 49.
constexpr zk_int32 kInventoryOffsetAfterRings = 2;

// Where an ItemParam row keeps the equipment parameter id of each item type (goods use the item
// id itself: -1).
constexpr zk_int32 kItemParamIdAt[7] = {20, 24, 32, 28, -1, 36, 40};

// The maximum durability fields of the weapon, armour and ring rows.
constexpr ParamRowField<zk_float32> kWeaponMaxDurability{40};
constexpr ParamRowField<zk_float32> kArmourMaxDurability{56};
constexpr ParamRowField<zk_float32> kRingMaxDurability{4};

// Wraps a reference as one item at level 0. The negative durability makes GetDurability read the
// maximum from the parameter row instead of a stored value.
EquipSetEntry MakeSingle(const EquipSlotRef& ref) {
    EquipSetEntry entry;
    entry.ref = ref;
    entry.quantity = 1;
    entry.level = 0;
    entry.attribute = 0;
    entry.durability = -1.0f;
    return entry;
}

// An invalid entry is replaced only in weapon and armour slots; elsewhere it comes back as it was,
// so an empty ring or item slot stays empty. For example, an empty slot 8 is armour with index 2
// and receives 11001100 + 2 = 11001102.
EquipSetEntry NormalizeWith(zk_int32 slot, const EquipSetEntry& entry, zk_int32 bareHandId) {
    if (entry.IsValid()) return entry;
    const EquipSlotInfo& info = GetEquipSlotInfo(slot);
    if (info.kind == kEquipSlotKindWeapon) return MakeSingle(EquipSlotRef::Init(info.itemType, bareHandId));
    if (info.kind == kEquipSlotKindArmour)
        return MakeSingle(EquipSlotRef::Init(info.itemType, kEquipBareArmourBaseId + info.indexInGroup));
    return entry;
}

}  // namespace EquipSlotTable

zk_int32 GetEquipSlotCount() {
    return kEquipSlotCount;
}

// The range test comes before the indexing, and both results refer to constants, so the reference
// stays usable for the whole run.
const EquipSlotInfo& GetEquipSlotInfo(zk_int32 slot) {
    return slot >= 0 && slot < kEquipSlotCount ? EquipSlotTable::kRows[slot] : EquipSlotTable::kInvalidRow;
}

// Weapon pairs swap hands (slot 0 gives 1, slot 1 gives 0), and rings come before ammunition: slot
// 16 gives 10 while slot 12 gives 14. Quiver slots 10 and 11 give -1, so a caller must test the
// result before using it as an index.
zk_int32 ConvertEquipSlotOrder(zk_int32 slot) {
    if (slot < 0 || slot >= kEquipSlotCount) return -1;
    if (slot < kEquipSlotItems) return EquipSlotTable::kInventoryOrder[slot];
    return slot - EquipSlotTable::kInventoryOffsetAfterRings;
}

zk_int32 GetItemEquipParamId(zk_uint8 type, zk_int32 itemId) {
    if (itemId <= 0) return 0;
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    // The type is bounded here because it indexes the seven offsets of kItemParamIdAt below; 255
    // would read far outside them.
    if (data == nullptr || type > kEquipItemTypeGesture) return 0;
    // The container keeps only tables whose rows reach the last of these fields.
    const void* row = data->GetItemParams().GetTable(Item2ParamContainer::kItemParam).FindRow(static_cast<zk_uint32>(itemId));
    // This test comes before the goods case, so a goods id is also answered with 0 when it has no
    // ItemParam row.
    if (row == nullptr) return 0;
    const zk_int32 at = EquipSlotTable::kItemParamIdAt[type];
    // Goods have offset -1 and return the item id itself. A ring, type 2, reads its id at byte 32
    // of the row.
    if (at < 0) return itemId;
    return ReadRow(row, ParamRowField<zk_int32>{static_cast<zk_uint32>(at)});
}

EquipSlotRef EquipSlotRef::Init(zk_uint8 type, zk_int32 paramId) {
    EquipSlotRef ref;
    ref.itemId = 0;
    ref.paramId = paramId;
    ref.itemType = type;
    return ref;
}

// Keeps the item id even when the look-up fails; paramId is then 0, which makes an entry holding
// this reference invalid.
EquipSlotRef EquipSlotRef::InitFromItem(zk_uint8 type, zk_int32 itemId) {
    EquipSlotRef ref;
    ref.itemId = static_cast<zk_uint32>(itemId);
    ref.paramId = GetItemEquipParamId(type, itemId);
    ref.itemType = type;
    return ref;
}

// Tests only the id and the type, not whether a parameter row exists, so a valid entry can still
// have a maximum durability of 0.
bool EquipSetEntry::IsValid() const {
    return ref.paramId > 0 && ref.itemType <= kEquipItemTypeGesture;
}

EquipSetEntry EquipSetEntry::MakeBareHand() {
    return EquipSlotTable::MakeSingle(EquipSlotRef::Init(kEquipItemTypeWeapon, kEquipBareHandWeaponId));
}

zk_float32 EquipSetEntry::GetDurability(const EquipSetEntry& entry) {
    if (!entry.IsValid()) return 0.0f;
    // A stored 0 is a real value, a fully worn item, and is returned as such; only a negative
    // value falls through to the row's maximum.
    if (entry.durability >= 0.0f) return entry.durability;
    return GetMaxDurability(entry.ref.itemType, entry.ref.paramId);
}

zk_float32 EquipSetEntry::GetMaxDurability(zk_uint8 type, zk_int32 paramId) {
    if (type > kEquipItemTypeGesture || paramId <= 0) return 0.0f;
    GameWorld* game = GetGameWorld();
    const CharacterManager* characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    if (characters == nullptr) return 0.0f;
    const void* row = nullptr;
    // Each table keeps its maximum at a different offset, so the type must match the table the id
    // belongs to. Ammunition, goods, spells and gestures take the default and answer 0.
    switch (type) {
        case kEquipItemTypeWeapon:
            row = characters->GetWeaponParam(paramId);
            return row != nullptr ? ReadRow(row, EquipSlotTable::kWeaponMaxDurability) : 0.0f;
        case kEquipItemTypeProtector:
            row = characters->GetArmorParam(paramId);
            return row != nullptr ? ReadRow(row, EquipSlotTable::kArmourMaxDurability) : 0.0f;
        case kEquipItemTypeRing:
            row = characters->GetRingParam(paramId);
            return row != nullptr ? ReadRow(row, EquipSlotTable::kRingMaxDurability) : 0.0f;
        default:
            return 0.0f;
    }
}

EquipSetEntry EquipSetEntry::Normalize(zk_int32 slot, const EquipSetEntry& entry) {
    return EquipSlotTable::NormalizeWith(slot, entry, kEquipBareHandWeaponId);
}

// Differs from Normalize only in weapon slots, where the filler is 3405000 instead of 3400000;
// armour slots get the same bare pieces.
EquipSetEntry EquipSetEntry::NormalizeAlt(zk_int32 slot, const EquipSetEntry& entry) {
    return EquipSlotTable::NormalizeWith(slot, entry, kEquipBareHandWeaponAltId);
}
