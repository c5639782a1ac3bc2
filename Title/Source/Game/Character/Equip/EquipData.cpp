/*
 * Keeps a character's live equipment: six weapons, an override for each hand, armour, ammunition,
 * rings and spells, held as ids with pointers to their parameter rows. Equipment set entries enter
 * through ApplySetEntry, which calls the setters; these load rows and raise change flags. Update
 * turns the flags into loads and balance, reloads requested values from the inventory, then swaps
 * the two durability event lists and collects breaks from the published one. Weapon slots are
 * numbered hand + 2 * index, with hand 0 left and 1 right.
 */
#include "Title/Source/Game/Character/Equip/EquipData.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKOutputStream.h"
#include "Title/Source/Game/Character/Core/ChrEffectLink.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EquipDataDetail {

// Weights closer than this count as equal in ComputeWeaponBalance, and a maximum below it gives a
// durability ratio of 0.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;
// NotifySlotChanged refreshes the weapon effect groups in this game phase alone.
constexpr zk_int32 kRunningPhase = 3;
constexpr zk_int32 kLeftWeaponEffectGroup = 26;
constexpr zk_int32 kRightWeaponEffectGroup = 27;

// Rows are raw bytes read by offset. This reader and the ones below do not check the row, except
// F32Or0, so the caller must rule out null.
zk_int32 I32(const zk_uint8* row, zk_uint32 at) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + at));
}
zk_float32 F32(const zk_uint8* row, zk_uint32 at) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(row + at);
    zk_float32 value;
    // Copies the bits instead of casting the pointer, which the language's aliasing rules would
    // not allow.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
zk_uint16 U16(const zk_uint8* row, zk_uint32 at) {
    return ZKUT::LoadLittleEndian16(row + at);
}
zk_int16 S16(const zk_uint8* row, zk_uint32 at) {
    // The cast keeps the sign, so a stored 0xFFFF reads as -1.
    return static_cast<zk_int16>(ZKUT::LoadLittleEndian16(row + at));
}
// Lets sums and maximums treat an empty slot as 0 without a test at the call.
zk_float32 F32Or0(const zk_uint8* row, zk_uint32 at) {
    return row != nullptr ? F32(row, at) : 0.0f;
}

// Null while there is no game world, in which case Row answers null for any id.
const CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}

// A pointer to one of the manager's row getters, so the missing-manager test and the cast to bytes
// sit in one place for all the tables.
typedef const void* (CharacterManager::*RowGetter)(zk_int32) const;
const zk_uint8* Row(RowGetter getter, zk_int32 id) {
    const CharacterManager* characters = Characters();
    return characters != nullptr ? static_cast<const zk_uint8*>((characters->*getter)(id)) : nullptr;
}

// The ammunition kind a weapon type row takes (byte 53: 1 and 2 arrows of that category, 3 bolts);
// 0 for none.
zk_uint8 AmmoKind(const zk_uint8* typeRow) {
    if (typeRow == nullptr) return 0;
    const zk_uint8 kind = typeRow[53];
    // Anything outside 1 to 3 is folded to 0, so callers can test for "takes ammunition" with a
    // plain comparison to 0.
    return kind >= 1 && kind <= 3 ? kind : 0;
}
// Categories compared in this code are 1 and 2 for arrows and 4 for bolts, so a bolt's category
// differs from its weapon's kind, 3.
zk_uint8 ArrowCategory(const zk_uint8* arrowRow) {
    return arrowRow != nullptr ? arrowRow[86] : 0;
}

// Both ends are included, which is why callers pass a count minus one.
bool InRange(zk_int32 value, zk_int32 low, zk_int32 high) {
    return value >= low && value <= high;
}

// The player's item inventory the game data manager holds (null without one).
ItemInventory2* Inventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

}  // namespace EquipDataDetail

// ---- The state record

void EquipStateRecord::Encode(zk_uint8 (&out)[kSize]) const {
    // The order fixes the byte layout and must match Decode: hold style at 0, the hands' indices
    // at 4 and 8, override ids at 12 and 16, the spell at 20. The set pointer is not part of the
    // bytes. An absent override, -1, goes out as 0xFFFFFFFF.
    const zk_int32 words[6] = {holdStyle,     currentIndex[0], currentIndex[1],
                               overrideId[0], overrideId[1],   currentSpell};
    for (zk_int32 i = 0; i < 6; ++i) ZKUT::StoreLittleEndian32(out + 4 * i, static_cast<zk_uint32>(words[i]));
}

// Takes the words as they come, without range checks; ApplyState calls IsValid before it uses any
// of them.
EquipStateRecord EquipStateRecord::Decode(const zk_uint8 (&in)[kSize]) {
    EquipStateRecord record;
    record.holdStyle = EquipDataDetail::I32(in, 0);
    record.currentIndex[0] = EquipDataDetail::I32(in, 4);
    record.currentIndex[1] = EquipDataDetail::I32(in, 8);
    record.overrideId[0] = EquipDataDetail::I32(in, 12);
    record.overrideId[1] = EquipDataDetail::I32(in, 16);
    record.currentSpell = EquipDataDetail::I32(in, 20);
    return record;
}

// The indices later address arrays directly, so they are checked here. The override ids are not
// checked, because SetOverrideWeapon accepts an id without a row.
bool EquipStateRecord::IsValid() const {
    return EquipDataDetail::InRange(holdStyle, 0, 6) && EquipDataDetail::InRange(currentIndex[0], 0, 2) &&
           EquipDataDetail::InRange(currentIndex[1], 0, 2) &&
           EquipDataDetail::InRange(currentSpell, 0, EquipData::kSpellCount - 1);
}

// ---- Construction and set-up

EquipData::EquipData(EquipSet* set) : m_set(set) {}

EquipData::~EquipData() = default;

bool EquipData::Init(zk_int32 appearanceType, zk_uint8 sex, zk_uint8 bodyTextureMode, zk_int32 facePartId) {
    m_appearanceType = appearanceType;
    m_sex = sex;
    m_bodyTextureMode = bodyTextureMode;
    // Appearance types 4 and 5 ignore the face part given and keep 0.
    m_equipOption = appearanceType == 4 || appearanceType == 5 ? 0 : facePartId;
    // Style 1 is not one of the styles 0, 2 and 3 for which ComputeWeaponBalance answers 0, so
    // both hands' weights count from the start.
    m_holdStyle = 1;
    m_currentIndex[0] = 0;
    m_currentIndex[1] = 0;
    return true;
}

// Copies everything but the effect link, which the caller supplies, so the copy reports its
// changes to its own link and not to the source's.
void EquipData::CopyFrom(const EquipData& source, ChrEffectLink* effectLink) {
    // Copying onto itself just changes the link.
    if (&source == this) {
        m_effectLink = effectLink;
        return;
    }
    // Assigns the base part alone: the cast selects the kept values and leaves the members of this
    // class to the lines below. A new member of this class needs its own line here.
    static_cast<EquipKeptValues&>(*this) = source;
    breakEvents = source.breakEvents;
    m_set = source.m_set;
    m_effectLink = effectLink;
    m_holdStyle = source.m_holdStyle;
    m_currentIndex[0] = source.m_currentIndex[0];
    m_currentIndex[1] = source.m_currentIndex[1];
    m_appearanceType = source.m_appearanceType;
    m_constantOne = source.m_constantOne;
    m_drawGroups[0] = source.m_drawGroups[0];
    m_drawGroups[1] = source.m_drawGroups[1];
    m_sex = source.m_sex;
    m_bodyTextureMode = source.m_bodyTextureMode;
    m_equipOption = source.m_equipOption;
    m_flags = source.m_flags;
    m_totalLoad = source.m_totalLoad;
    m_weaponBalance = source.m_weaponBalance;
    // Entries are copied with their row pointers, so no row is looked up again and no change is
    // reported to the effect link.
    for (zk_int32 i = 0; i < 6; ++i) m_weapons[i] = source.m_weapons[i];
    for (zk_int32 i = 0; i < 2; ++i) m_overrides[i] = source.m_overrides[i];
    for (zk_int32 i = 0; i < 4; ++i) {
        m_armour[i] = source.m_armour[i];
        m_ammo[i] = source.m_ammo[i];
        m_rings[i] = source.m_rings[i];
    }
    m_armourShortfallTotal = source.m_armourShortfallTotal;
    m_armourShortfallTotal45 = source.m_armourShortfallTotal45;
    m_selectedArrowSlot = source.m_selectedArrowSlot;
    m_selectedBoltSlot = source.m_selectedBoltSlot;
    m_usesArrows = source.m_usesArrows;
    m_usesBolts = source.m_usesBolts;
    for (zk_int32 i = 0; i < kSpellCount; ++i) m_spells[i] = source.m_spells[i];
    m_currentSpell = source.m_currentSpell;
    // Both event lists travel together with the index that says which is published; copying one
    // without the other would swap their roles.
    m_events[0] = source.m_events[0];
    m_events[1] = source.m_events[1];
    m_publishedEvents = source.m_publishedEvents;
    m_pendingEvents = source.m_pendingEvents;
}

EquipData::EffectLinkHandle EquipData::GetEffectLinkHandle() const {
    EffectLinkHandle handle;
    // Without a link the handle keeps its default values.
    if (m_effectLink != nullptr) {
        handle.value = m_effectLink->GetOwnerValue();
        handle.link = m_effectLink;
    }
    return handle;
}

EquipSetEntry EquipData::GetSetEntry(zk_int32 slot) const {
    if (m_set == nullptr || !EquipDataDetail::InRange(slot, 0, kSlotCount - 1))
        return EquipSetEntry::MakeEmpty();
    return m_set->GetEntries()[slot];
}

// Builds the entry from the live weapon instead of the set, so level and durability are current.
// Slot 5 gives hand 1, index 2. An override in that hand is not looked at.
EquipSetEntry EquipData::MakeWeaponSetEntry(zk_int32 slot) const {
    if (!EquipDataDetail::InRange(slot, 0, 5)) return EquipSetEntry::MakeEmpty();
    const EquipWeaponState& weapon = Weapon(slot % 2, slot / 2);
    EquipSetEntry entry;
    entry.ref = EquipSlotRef::Init(kEquipItemTypeWeapon, weapon.paramId);
    entry.quantity = 1;
    entry.level = weapon.level;
    entry.attribute = weapon.attribute;
    entry.durability = weapon.durability;
    return entry;
}

// Gates the inventory: PlayerInventory answers null unless this holds, so equipment owned by
// others does not touch the player's items.
bool EquipData::IsPlayerOwned() const {
    return m_set != nullptr && m_set->IsOwnerPlayerType();
}

// The link may name a replacement for the bare hand; without a link the fixed id is used.
zk_int32 EquipData::GetBareHandWeaponId() const {
    return m_effectLink != nullptr ? m_effectLink->GetBareHandWeaponId() : kEquipBareHandWeaponId;
}

void EquipData::MarkSetDirty() {
    if (m_set != nullptr) m_set->MarkDirty();
}

// ---- Weapon queries

zk_int32 EquipData::GetCurrentWeaponIndex(zk_int32 hand) const {
    // An invalid hand answers 0, which is a valid index.
    return hand == 0 || hand == 1 ? m_currentIndex[hand] : 0;
}

const EquipWeaponState* EquipData::GetWeaponEntry(zk_int32 hand, zk_int32 index) const {
    return EquipDataDetail::InRange(hand, 0, 1) && EquipDataDetail::InRange(index, 0, 2)
               ? &Weapon(hand, index)
               : nullptr;
}

// The entry is returned even when no override is set; its paramId is then -1.
const EquipWeaponState* EquipData::GetOverrideEntry(zk_int32 hand) const {
    return EquipDataDetail::InRange(hand, 0, 1) ? &m_overrides[hand] : nullptr;
}

const EquipWeaponState* EquipData::GetHeldWeapon(zk_int32 selector) const {
    // Resolves the left and right selectors to the slot in use; a plain slot number passes through
    // unchanged, so the range check below is needed.
    const zk_int32 slot = ResolveWeaponSlot(this, selector);
    if (!EquipDataDetail::InRange(slot, 0, 5)) return nullptr;
    const zk_int32 hand = slot % 2;
    // An override hides all three slots of its hand. With a left override set, slots 0, 2 and 4
    // answer with the same entry.
    if (m_overrides[hand].paramId != -1) return &m_overrides[hand];
    return &Weapon(hand, slot / 2);
}

const zk_uint8* EquipData::GetWeaponRow(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->weaponRow : nullptr;
}

const zk_uint8* EquipData::GetWeaponActionCategoryRow(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->actionCategoryRow : nullptr;
}

const zk_uint8* EquipData::GetWeaponTypeRow(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->typeRow : nullptr;
}

bool EquipData::GetWeaponReinforce(zk_int32 selector, EquipWeaponReinforce& out) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    // out is left as it was when the selector names no weapon.
    if (weapon == nullptr) return false;
    out.level = weapon->level;
    out.attribute = weapon->attribute;
    out.reinforceRow = weapon->reinforceRow;
    out.statsAffectRow = weapon->statsAffectRow;
    return true;
}

zk_float32 EquipData::GetWeaponDurability(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->durability : 0.0f;
}

zk_float32 EquipData::GetWeaponShortfall(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->shortfall : 0.0f;
}

zk_float32 EquipData::GetWeaponShortfall45(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->shortfall45 : 0.0f;
}

zk_float32 EquipData::GetWeaponShortfall67(zk_int32 selector) const {
    const EquipWeaponState* weapon = GetHeldWeapon(selector);
    return weapon != nullptr ? weapon->shortfall67 : 0.0f;
}

// Compares the parameter id and not the row, so the answer stays the same after
// UpdateDurabilityVariant has exchanged the row of a broken weapon. An override in the hand makes
// it false.
bool EquipData::IsWeapon3250000(zk_int32 selector) const {
    const zk_int32 slot = ResolveWeaponSlot(this, selector);
    if (!EquipDataDetail::InRange(slot, 0, 5) || m_overrides[slot % 2].paramId != -1) return false;
    return Weapon(slot % 2, slot / 2).paramId == kEquipDurabilityVariantId;
}

zk_int32 EquipData::GetEquipItemId(zk_int32 slot) const {
    // Weapon slots answer with the override when their hand has one. The pointer cannot be null
    // here, because a slot from 0 to 5 resolves to itself.
    if (EquipDataDetail::InRange(slot, 0, 5)) return GetHeldWeapon(slot)->paramId;
    if (EquipDataDetail::InRange(slot, kEquipSlotArmour, kEquipSlotArmour + 3))
        return m_armour[slot - kEquipSlotArmour].paramId;
    if (EquipDataDetail::InRange(slot, kEquipSlotAmmunition, kEquipSlotAmmunition + 3))
        return m_ammo[slot - kEquipSlotAmmunition].paramId;
    if (EquipDataDetail::InRange(slot, kEquipSlotRings, kEquipSlotRings + 3))
        return m_rings[slot - kEquipSlotRings].paramId;
    if (EquipDataDetail::InRange(slot, kEquipSlotSpells, kEquipSlotSpells + kSpellCount - 1))
        return m_spells[slot - kEquipSlotSpells].paramId;
    return -1;
}

bool EquipData::HasOverrideWeapon(zk_int32 hand) const {
    return EquipDataDetail::InRange(hand, 0, 1) && m_overrides[hand].paramId != -1;
}

zk_int32 EquipData::GetOverrideWeaponId(zk_int32 hand) const {
    return EquipDataDetail::InRange(hand, 0, 1) ? m_overrides[hand].paramId : -1;
}

bool EquipData::HoldsLanternOverride(zk_int32 hand) const {
    // Hand 2 asks for either hand; other values outside 0 and 1 answer false.
    if (hand == 2)
        return m_overrides[0].paramId == kEquipLanternWeaponId ||
               m_overrides[1].paramId == kEquipLanternWeaponId;
    return EquipDataDetail::InRange(hand, 0, 1) && m_overrides[hand].paramId == kEquipLanternWeaponId;
}

zk_uint32 EquipData::GetCurrentWeaponKinds() const {
    // A type row counts when one of its bytes 0 to 3 or its ammunition byte 53 is set.
    const auto flagged = [](const zk_uint8* type) {
        return type != nullptr &&
               (type[0] != 0 || type[1] != 0 || type[2] != 0 || type[3] != 0 || type[53] != 0);
    };
    zk_uint32 kinds = 0;
    // Bit 0 is the right hand and bit 1 the left, the reverse of the hand numbers used elsewhere.
    // Flagged weapons in both hands give 3.
    if (flagged(GetWeaponTypeRow(kSelectorRight))) kinds |= 1u;
    if (flagged(GetWeaponTypeRow(kSelectorLeft))) kinds |= 2u;
    return kinds;
}

bool EquipData::IsHandAttachedAt10(zk_int32 hand) const {
    // A hand without a type row is not attached, whatever the hold style.
    if (!EquipDataDetail::InRange(hand, 0, 1) ||
        GetWeaponTypeRow(hand == 0 ? kSelectorLeft : kSelectorRight) == nullptr)
        return false;
    // Style 0 counts for both hands without asking the query.
    return m_holdStyle == 0 || EquipQueries::IsHandAtDummyPoly10(m_holdStyle, hand);
}

// ---- Parts of the assembled model

zk_int32 EquipData::GetPartModelId(zk_int32 partSlot) const {
    // Parts 1 to 4 are the armour pieces 0 to 3.
    if (EquipDataDetail::InRange(partSlot, 1, 4)) {
        const zk_uint8* row = m_armour[partSlot - 1].armourRow;
        return row != nullptr ? EquipDataDetail::S16(row, 14) : -1;
    }
    // Part 5 is the left hand's weapon and 6 the right's. Both go through the selectors, so an
    // override's model is shown in place of the weapon beneath.
    if (partSlot == 5 || partSlot == 6) {
        const zk_uint8* row = GetWeaponRow(partSlot == 5 ? kSelectorLeft : kSelectorRight);
        return row != nullptr ? EquipDataDetail::S16(row, 22) : -1;
    }
    return -1;
}

zk_int32 EquipData::GetPartAttachDummyPoly(zk_int32 partSlot) const {
    if (partSlot == 5 || partSlot == 6) {
        const zk_uint8* type = GetWeaponTypeRow(partSlot == 5 ? kSelectorLeft : kSelectorRight);
        if (type == nullptr) return 0;
        // The left hand's byte depends on the hold style: 51 for styles 0 and 3, 45 for style 2,
        // 39 for the others.
        if (partSlot == 5)
            return type[m_holdStyle == 0 || m_holdStyle == 3 ? 51 : m_holdStyle == 2 ? 45 : 39];
        // The right hand mirrors this, with styles 2 and 3 changing places: 49, 41 or 37.
        return type[m_holdStyle == 0 || m_holdStyle == 2 ? 49 : m_holdStyle == 3 ? 41 : 37];
    }
    // -1 marks parts without an attach point of their own, while 0 is the answer for a missing
    // type row or an unknown part.
    if (EquipDataDetail::InRange(partSlot, 0, 4) || partSlot == 7 || partSlot == 8) return -1;
    // Parts 10 and 12 move to 49 when an equipped weapon takes arrows; parts 9 and 11 stay at 49.
    if (partSlot == 10 || partSlot == 12) return m_usesArrows == 0 ? 53 : 49;
    if (partSlot == 9 || partSlot == 11) return 49;
    return 0;
}

zk_int32 EquipData::GetPartAttachValue(zk_int32 partSlot) const {
    if (partSlot == 5 || partSlot == 6) {
        const zk_uint8* type = GetWeaponTypeRow(partSlot == 5 ? kSelectorLeft : kSelectorRight);
        if (type == nullptr) return 0;
        // Reads the byte right after the one GetPartAttachDummyPoly picks for the same style, such
        // as 52 after 51. The style tests in both methods must change together.
        if (partSlot == 5)
            return type[m_holdStyle == 0 || m_holdStyle == 3 ? 52 : m_holdStyle == 2 ? 46 : 40];
        return type[m_holdStyle == 0 || m_holdStyle == 2 ? 50 : m_holdStyle == 3 ? 42 : 38];
    }
    if (EquipDataDetail::InRange(partSlot, 9, 12)) return 1;
    if (EquipDataDetail::InRange(partSlot, 0, 4) || partSlot == 7 || partSlot == 8) return -1;
    return 0;
}

// ---- Armour, rings, ammunition, spells

zk_int32 EquipData::GetArmourId(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_armour[index].paramId : -1;
}

const zk_uint8* EquipData::GetArmourRow(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_armour[index].armourRow : nullptr;
}

const zk_uint8* EquipData::GetArmourInterfereRow(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_armour[index].interfereRow : nullptr;
}

bool EquipData::GetArmourReinforce(zk_int32 index, zk_uint32& level, const zk_uint8*& reinforceRow) const {
    // level and reinforceRow keep the caller's values when the index is out of range.
    if (!EquipDataDetail::InRange(index, 0, 3)) return false;
    level = m_armour[index].level;
    reinforceRow = m_armour[index].reinforceRow;
    return true;
}

zk_float32 EquipData::GetArmourShortfall(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_armour[index].shortfall : 0.0f;
}

zk_int32 EquipData::GetRingId(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_rings[index].paramId : -1;
}

// A piece's defence and absorption follow its reinforcement row at its level.
zk_float32 EquipData::GetArmourDefence(zk_int32 index, zk_int32 kind) const {
    // The row test also covers a bad index, so the array access below is within range.
    if (GetArmourRow(index) == nullptr) return 0.0f;
    return EquipQueries::InterpolateReinforceValue(m_armour[index].reinforceRow, m_armour[index].level, kind);
}

void EquipData::GetArmourAbsorption(zk_int32 index, zk_float32 (&out)[10]) const {
    // Zeroed first, so the caller gets ten defined values even for a slot without a row.
    for (zk_int32 i = 0; i < 10; ++i) out[i] = 0.0f;
    if (GetArmourRow(index) == nullptr) return;
    EquipQueries::InterpolateArmourReinforce(m_armour[index].reinforceRow, m_armour[index].level, out);
}

const zk_uint8* EquipData::GetRingRow(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_rings[index].ringRow : nullptr;
}

const EquipAmmoState* EquipData::GetAmmoEntry(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? &m_ammo[index] : nullptr;
}

zk_int32 EquipData::GetSelectedAmmoModelId(zk_int32 kind) const {
    // Kind here is 0 for arrows and 1 for bolts, unlike ResolveAmmoSlot, where 1 and 2 are arrows
    // and 3 is bolts. Any other kind gives slot -1 and falls out at the range check.
    const zk_int32 slot = kind == 0 ? m_selectedArrowSlot : kind == 1 ? m_selectedBoltSlot : -1;
    if (!EquipDataDetail::InRange(slot, 0, 3) || m_ammo[slot].arrowRow == nullptr) return -1;
    return EquipDataDetail::U16(m_ammo[slot].arrowRow, 68);
}

zk_int32 EquipData::GetSelectedAmmoQuantity(zk_int32 kind) const {
    const zk_int32 slot = kind == 0 ? m_selectedArrowSlot : kind == 1 ? m_selectedBoltSlot : -1;
    return EquipDataDetail::InRange(slot, 0, 3) ? m_ammo[slot].quantity : 0;
}

// Turns a weapon's ammunition kind and a choice of 0 or 1 into an ammunition slot, or into a code
// naming why there is none. The callers here accept a result only after testing its range.
zk_int32 EquipData::ResolveAmmoSlot(zk_int32 kind, zk_int32 index) const {
    if (kind < 1 || kind > 3) return kEquipAmmoOtherKind;
    // A negative index gets this code as well.
    if (!EquipDataDetail::InRange(index, 0, 1)) return kEquipAmmoIndexTooLarge;
    // Arrows live in slots 0 and 1, bolts in 2 and 3, so kind 3 with index 1 is slot 3.
    const zk_int32 slot = kind == 3 ? index + 2 : index;
    const EquipAmmoState& ammo = m_ammo[slot];
    if (ammo.paramId <= 0 || ammo.arrowRow == nullptr) return kEquipAmmoEmpty;
    // Bolts carry category 4, while the two arrow kinds equal their category. An arrow of the
    // other category in the slot is refused.
    const zk_uint8 wanted = kind == 3 ? 4 : static_cast<zk_uint8>(kind);
    return EquipDataDetail::ArrowCategory(ammo.arrowRow) == wanted ? slot : kEquipAmmoCategoryDiffers;
}

const zk_uint8* EquipData::GetAmmoRow(zk_int32 kind, zk_int32 index) const {
    const zk_int32 slot = ResolveAmmoSlot(kind, index);
    return slot >= 0 ? m_ammo[slot].arrowRow : nullptr;
}

zk_int32 EquipData::GetAmmoQuantity(zk_int32 kind, zk_int32 index) const {
    const zk_int32 slot = ResolveAmmoSlot(kind, index);
    return slot >= 0 ? m_ammo[slot].quantity : 0;
}

zk_int32 EquipData::GetAmmoId(zk_int32 kind, zk_int32 index) const {
    const zk_int32 slot = ResolveAmmoSlot(kind, index);
    return slot >= 0 ? m_ammo[slot].paramId : -1;
}

zk_int32 EquipData::FindNextSpell(zk_int32 start, zk_int32 current) const {
    // A search that would begin at the current spell has gone full circle.
    if (start == current) return -1;
    // First from start to the end, then from 0 up to but not including current. The first loop can
    // still land on current when start lies below it, which ResolveSpellIndex checks for.
    for (zk_int32 i = start < 0 ? 0 : start; i < kSpellCount; ++i)
        if (m_spells[i].spellRow != nullptr) return i;
    for (zk_int32 i = 0; i < current && i < kSpellCount; ++i)
        if (m_spells[i].spellRow != nullptr) return i;
    return -1;
}

zk_int32 EquipData::ResolveSpellIndex(zk_int32 selector) const {
    if (EquipDataDetail::InRange(selector, 0, kSpellCount - 1)) return selector;
    // -1 asks for the current spell; the index is given even if that slot is empty.
    if (selector == -1)
        return EquipDataDetail::InRange(m_currentSpell, 0, kSpellCount - 1) ? m_currentSpell : -1;
    if (selector < -4 || selector > -2) return -1;
    // The first, second and third equipped spell after the current one, wrapping round; the
    // current spell itself is never one of them.
    zk_int32 index = m_currentSpell;
    // One search per step. With spells at 0, 1 and 2 alone and 1 current, -2 gives 2, -3 wraps to
    // 0, and -4 starts at the current spell and gives -1.
    for (zk_int32 step = -2; step >= selector; --step) {
        index = FindNextSpell(index + 1, m_currentSpell);
        // Reaching the current spell means there are fewer others than were asked for.
        if (index < 0 || index == m_currentSpell) return -1;
    }
    return index;
}

const zk_uint8* EquipData::GetSpellRow(zk_int32 selector) const {
    const zk_int32 index = ResolveSpellIndex(selector);
    return index >= 0 ? m_spells[index].spellRow : nullptr;
}

// ---- Loads and balance

zk_float32 EquipData::GetWeaponLoad() const {
    // Counts all six slots, in use or not; overrides add nothing.
    zk_float32 sum = 0.0f;
    for (const EquipWeaponState& weapon : m_weapons) sum += EquipDataDetail::F32Or0(weapon.weaponRow, 32);
    return sum;
}

zk_float32 EquipData::GetArmourLoad() const {
    zk_float32 sum = 0.0f;
    for (const EquipArmourState& armour : m_armour) sum += EquipDataDetail::F32Or0(armour.armourRow, 52);
    return sum;
}

// The load is the ring row's first float; a ring without a row adds 0.
zk_float32 EquipData::GetRingLoad() const {
    zk_float32 sum = 0.0f;
    for (const EquipRingState& ring : m_rings) sum += EquipDataDetail::F32Or0(ring.ringRow, 0);
    return sum;
}

// Tells which hand holds the heavier weapon, from -1 for all the weight on the left to 1 for all
// on the right. Left 2 and right 6 give (6 / 8 - 0.5) * 2 = 0.5; exchanged they give -0.5.
zk_float32 EquipData::ComputeWeaponBalance() const {
    // In these hold styles the two weights are not compared.
    if (m_holdStyle == 0 || m_holdStyle == 2 || m_holdStyle == 3) return 0.0f;
    const zk_float32 d = EquipDataDetail::F32Or0(GetWeaponRow(kSelectorLeft), 36);
    const zk_float32 e = EquipDataDetail::F32Or0(GetWeaponRow(kSelectorRight), 36);
    // Also catches two weights of 0, which would otherwise divide 0 by 0.
    if (std::fabs(d - e) <= EquipDataDetail::kEpsilon) return 0.0f;
    if (d < e) return (e / (e + d) - 0.5f) * 2.0f;
    return (d / (e + d) - 0.5f) * -2.0f;
}

// ---- Setters

void EquipData::RefreshDerivedRows(EquipWeaponState& entry) {
    // Cleared first, so a missing weapon row cannot leave rows of the former weapon behind. The
    // stats row is not handled here: RecomputeStatsRow needs the new reinforcement row and the
    // attribute.
    entry.actionCategoryRow = nullptr;
    entry.typeRow = nullptr;
    entry.reinforceRow = nullptr;
    if (entry.weaponRow == nullptr) return;
    entry.actionCategoryRow = EquipDataDetail::Row(&CharacterManager::GetWeaponActionCategoryParam,
                                                   EquipDataDetail::I32(entry.weaponRow, 12));
    entry.typeRow = EquipDataDetail::Row(&CharacterManager::GetWeaponTypeParam,
                                         EquipDataDetail::I32(entry.weaponRow, 16));
    entry.reinforceRow = EquipDataDetail::Row(&CharacterManager::GetWeaponReinforceParam,
                                              EquipDataDetail::I32(entry.weaponRow, 8));
}

void EquipData::LoadWeaponRows(EquipWeaponState& entry, zk_int32 paramId) {
    // Durability outlives the reset of the entry; level, attribute, shortfalls and the stats row
    // go back to their defaults, and the caller must set them again.
    const zk_float32 durability = entry.durability;
    entry = EquipWeaponState{};
    entry.durability = durability;
    entry.bareHand = paramId == kEquipBareHandWeaponId;
    // bareHand records what was asked for, while paramId may hold the link's replacement id.
    // NotifySlotChanged later finds these entries by the flag, not by the id.
    entry.paramId = entry.bareHand ? GetBareHandWeaponId() : paramId;
    entry.weaponRow = EquipDataDetail::Row(&CharacterManager::GetWeaponParam, entry.paramId);
    // An id without a row turns into a bare hand, so the slot does not keep an id the tables do
    // not know.
    if (entry.weaponRow == nullptr) {
        entry.bareHand = true;
        entry.paramId = kEquipBareHandWeaponId;
        entry.weaponRow = EquipDataDetail::Row(&CharacterManager::GetWeaponParam, GetBareHandWeaponId());
    }
    RefreshDerivedRows(entry);
}

void EquipData::RecomputeStatsRow(EquipWeaponState& entry) const {
    // An attribute of 10 or more (peers can send one) has no custom attribute row and gives no
    // stats row.
    entry.statsAffectRow =
        static_cast<const zk_uint8*>(EquipQueries::GetStatsAffectRow(entry.reinforceRow, entry.attribute));
}

void EquipData::SetWeapon(zk_int32 hand, zk_int32 index, zk_int32 paramId) {
    if (!EquipDataDetail::InRange(hand, 0, 1) || !EquipDataDetail::InRange(index, 0, 2)) return;
    EquipWeaponState& entry = Weapon(hand, index);
    // Read before LoadWeaponRows replaces the type row.
    const zk_uint8 oldKind = EquipDataDetail::AmmoKind(entry.typeRow);
    LoadWeaponRows(entry, paramId);
    const zk_uint8 newKind = EquipDataDetail::AmmoKind(entry.typeRow);
    m_flags.equipmentChanged = 1;
    // A weapon in a slot not in use raises equipmentChanged alone, for the load.
    if (index == m_currentIndex[hand]) m_flags.weaponsChanged = 1;
    // The choice of arrows and bolts is made anew when the old or the new weapon takes ammunition.
    // Without a set it is left alone.
    if (m_set != nullptr && (newKind != 0 || (oldKind != 0) != (newKind != 0))) SelectAmmunition();
}

void EquipData::SetArmour(zk_int32 index, zk_int32 paramId) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    EquipArmourState& armour = m_armour[index];
    armour.paramId = paramId;
    // The row decides whether the id is accepted; without one the piece becomes the bare part for
    // its index, base id + index.
    armour.armourRow = EquipDataDetail::Row(&CharacterManager::GetArmorParam, paramId);
    if (armour.armourRow == nullptr) {
        armour.paramId = kEquipBareArmourBaseId + index;
        armour.armourRow = EquipDataDetail::Row(&CharacterManager::GetArmorParam, armour.paramId);
    }
    // Cleared before the lookup, so they do not outlive the former piece when even the bare part
    // has no row.
    armour.interfereRow = nullptr;
    armour.reinforceRow = nullptr;
    if (armour.armourRow != nullptr) {
        armour.interfereRow = EquipDataDetail::Row(&CharacterManager::GetEquipInterfereParam,
                                                   EquipDataDetail::I32(armour.armourRow, 16));
        armour.reinforceRow = EquipDataDetail::Row(&CharacterManager::GetArmorReinforceParam,
                                                   EquipDataDetail::I32(armour.armourRow, 24));
    }
    armour.level = 0;
    armour.shortfall = 0.0f;
    // The totals no longer fit the new piece; they stay 0 until UpdateArmourShortfalls adds them
    // up again.
    m_armourShortfallTotal = 0.0f;
    m_armourShortfallTotal45 = 0.0f;
    m_flags.equipmentChanged = 1;
}

void EquipData::SetRing(zk_int32 index, zk_int32 paramId) {
    // The same ring again is no change and does not raise the flag.
    if (!EquipDataDetail::InRange(index, 0, 3) || m_rings[index].paramId == paramId) return;
    m_rings[index].paramId = paramId;
    m_rings[index].ringRow = EquipDataDetail::Row(&CharacterManager::GetRingParam, paramId);
    // An unknown id is kept but gets the row of id 0, unlike weapons and armour, whose id is
    // replaced too.
    if (m_rings[index].ringRow == nullptr)
        m_rings[index].ringRow = EquipDataDetail::Row(&CharacterManager::GetRingParam, 0);
    m_flags.equipmentChanged = 1;
}

void EquipData::SetAmmunition(zk_int32 index, zk_int32 paramId, zk_int32 quantity) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    EquipAmmoState& ammo = m_ammo[index];
    // Compared before the id is overwritten. A change of quantity alone marks the set dirty but
    // does not choose ammunition again.
    const bool changed = ammo.paramId != paramId;
    ammo.paramId = paramId;
    ammo.arrowRow = EquipDataDetail::Row(&CharacterManager::GetArrowParam, paramId);
    ammo.quantity = quantity;
    if (changed) SelectAmmunition();
    MarkSetDirty();
}

void EquipData::SetSpell(zk_int32 index, zk_int32 paramId) {
    if (!EquipDataDetail::InRange(index, 0, kSpellCount - 1)) return;
    m_spells[index].paramId = paramId;
    m_spells[index].spellRow = EquipDataDetail::Row(&CharacterManager::GetSpellParam, paramId);
    // A filled slot matters to the selection only while it rests on an empty slot 0; the
    // inventory's own selection is then taken over.
    if (m_spells[index].spellRow != nullptr) {
        if (m_currentSpell == 0 && m_spells[0].spellRow == nullptr) SyncCurrentSpell();
    } else if (index == m_currentSpell) {
        // The current spell was just removed, so the selection is read again from the inventory.
        SyncCurrentSpell();
    }
}

void EquipData::ApplyRingsAndSpells(const EquipSet& set) {
    for (zk_int32 i = 0; i < 4; ++i) {
        const EquipSetEntry& entry = set.GetEntry(kEquipSlotRings + i);
        // Rings whose id is unchanged are skipped, which leaves their durability and effect as
        // they are.
        if (entry.ref.paramId != GetRingId(i)) ApplySetEntry(kEquipSlotRings + i, entry);
    }
    // Stands in for the repeats of a spell found below.
    EquipSetEntry empty;
    empty.ref.itemType = kEquipItemTypeSpell;
    empty.quantity = 1;
    empty.durability = -1.0f;
    for (zk_int32 i = 0; i < kSpellCount; ++i) {
        const zk_int32 slot = kEquipSlotSpells + i;
        const EquipSetEntry& entry = set.GetEntry(slot);
        // A spell filling several slots in a row is kept in the first and emptied in the rest. The
        // comparison uses the set and not the applied spells, so in a run of three both the second
        // and the third are seen as repeats.
        const bool repeated = i > 0 && entry.ref.paramId > 0 && entry.ref.paramId == set.GetSlotParamId(slot - 1);
        ApplySetEntry(slot, repeated ? empty : entry);
    }
    // Done once more after the last slot, when all spells are in place.
    SyncCurrentSpell();
}

void EquipData::SyncCurrentSpell() {
    const ItemInventory2* inventory = PlayerInventory();
    // Without a player inventory, or with a selection out of range, the current spell becomes slot
    // 0.
    const zk_int32 slot = inventory != nullptr ? inventory->GetSelectedSpell() : -1;
    m_currentSpell = EquipDataDetail::InRange(slot, 0, kSpellCount - 1) ? slot : 0;
}

void EquipData::SyncCurrentSpellAfterRefresh() {
    SyncCurrentSpell();
}

// ---- Game-data wrappers

ItemInventory2* EquipData::PlayerInventory() const {
    return IsPlayerOwned() ? EquipDataDetail::Inventory() : nullptr;
}

zk_int32 EquipData::UseAmmo(zk_int32 kind, zk_int32 index) {
    if (PlayerInventory() == nullptr) return 0;
    EquipInventoryStandIn& inventory = GetEquipInventoryStandIn();
    const zk_int32 slot = ResolveAmmoSlot(kind, index);
    // A refused slot code also clears the inventory's ammunition state before 0 is returned.
    if (!EquipDataDetail::InRange(slot, 0, 3)) {
        inventory.ClearAmmunitionState();
        return 0;
    }
    return inventory.UseAmmunition(slot);
}

zk_int32 EquipData::QueryInventorySlot(zk_int32 value) {
    // This and the next wrappers do nothing, or answer 0, unless the equipment belongs to the
    // player.
    return PlayerInventory() != nullptr ? GetEquipInventoryStandIn().QuerySlot(value) : 0;
}

void EquipData::ResetInventoryState() {
    if (PlayerInventory() != nullptr) GetEquipInventoryStandIn().ResetState();
}

zk_int32 EquipData::GetInventoryCounter() const {
    return PlayerInventory() != nullptr ? GetEquipInventoryStandIn().GetCounter() : 0;
}

void EquipData::SetInventoryValue(zk_int32 value) {
    if (PlayerInventory() != nullptr) GetEquipInventoryStandIn().SetValue(value);
}

zk_int32 EquipData::QueryInventoryFlag() {
    return PlayerInventory() != nullptr ? GetEquipInventoryStandIn().QueryFlag() : 0;
}

void EquipData::AdvanceSpellSlot() {
    ItemInventory2* inventory = PlayerInventory();
    if (inventory == nullptr) return;
    // The inventory owns the selection; m_currentSpell is a copy and must be read again after the
    // step.
    inventory->NextSpell();
    SyncCurrentSpellAfterRefresh();
}

void EquipData::RequestInventoryReload() {
    // Just raises flags: the values are fetched by the next Update. One weapon flag is enough,
    // since Update runs the same reload for either.
    m_flags.weaponReloadA = 1;
    m_flags.armourReload = 1;
    m_flags.durabilityReload = 1;
}

void EquipData::RequestReload(Reload which) {
    switch (which) {
        case kReloadWeaponsA: m_flags.weaponReloadA = 1; break;
        case kReloadArmour: m_flags.armourReload = 1; break;
        case kReloadWeaponsB: m_flags.weaponReloadB = 1; break;
        case kReloadDurability: m_flags.durabilityReload = 1; break;
    }
}

// Brings one slot of the equipment set into the live state. The slot's kind picks the setter;
// level and durability are written afterwards, as the setters do not take them.
void EquipData::ApplySetEntry(zk_int32 slot, const EquipSetEntry& entry) {
    const EquipSlotInfo& info = GetEquipSlotInfo(slot);
    const zk_int32 index = info.indexInGroup;
    switch (info.kind) {
        case kEquipSlotKindWeapon: {
            const EquipSetEntry bare = EquipSetEntry::MakeBareHand();
            // An invalid entry empties the hand instead of leaving the former weapon in it.
            const EquipSetEntry& source = entry.IsValid() ? entry : bare;
            const zk_int32 hand = slot % 2;
            const zk_int32 handIndex = slot / 2;
            // Must come first: loading the rows resets level, attribute and stats row, which the
            // lines below fill in.
            SetWeapon(hand, handIndex, source.ref.paramId);
            EquipWeaponState& weapon = Weapon(hand, handIndex);
            weapon.level = source.level;
            weapon.attribute = source.attribute;
            // Needs both the reinforcement row from SetWeapon and the attribute just stored.
            RecomputeStatsRow(weapon);
            weapon.durability = EquipSetEntry::GetDurability(source);
            // Only the weapon in use is reported. The id comes from the entry and not the source,
            // since SetWeapon may have put a bare hand there.
            if (handIndex == m_currentIndex[hand]) NotifySlotChanged(slot, weapon.paramId, weapon.durability);
            // Last, because it chooses the row by the durability stored above.
            UpdateDurabilityVariant(hand, handIndex);
            break;
        }
        case kEquipSlotKindArmour:
            SetArmour(index, entry.ref.paramId);
            m_armour[index].level = entry.level;
            m_armour[index].durability = EquipSetEntry::GetDurability(entry);
            // Armour and rings are reported whenever they are applied, as they have no slot that
            // is out of use.
            NotifySlotChanged(slot, m_armour[index].paramId, m_armour[index].durability);
            break;
        case kEquipSlotKindAmmunition:
            SetAmmunition(index, entry.ref.paramId, entry.quantity);
            break;
        case kEquipSlotKindRing:
            SetRing(index, entry.ref.paramId);
            // Stored after SetRing, which returns early for an unchanged id; the durability is
            // still taken over.
            m_rings[index].durability = EquipSetEntry::GetDurability(entry);
            NotifySlotChanged(slot, m_rings[index].paramId, m_rings[index].durability);
            break;
        case kEquipSlotKindSpell:
            SetSpell(index, entry.ref.paramId);
            break;
        default:
            break;
    }
}

void EquipData::ReapplySetSlot(zk_int32 slot) {
    if (m_set == nullptr || !EquipDataDetail::InRange(slot, 0, kSlotCount - 1)) return;
    // Takes the set's entry again even if the id is the same, so level, attribute and durability
    // return to what the set holds.
    ApplySetEntry(slot, m_set->GetEntry(slot));
    m_set->MarkDirty();
}

bool EquipData::SetCurrentWeapon(zk_int32 hand, zk_int32 index, bool force) {
    if (!EquipDataDetail::InRange(hand, 0, 1) || !EquipDataDetail::InRange(index, 0, 2)) return false;
    zk_int32 stored = index;
    // A bare hand at the wanted index moves the choice one slot on, from 2 round to 0. It is a
    // single step: the next slot is taken even if it is bare too. force keeps the index as given.
    if (!force && Weapon(hand, index).bareHand) stored = index + 1 == 3 ? 0 : index + 1;
    const zk_int32 old = m_currentIndex[hand];
    m_currentIndex[hand] = stored;
    MarkSetDirty();
    m_flags.weaponsChanged = 1;
    if (index != old) {
        // Reports the weapon actually chosen, which can lie one slot after the one asked for.
        const EquipWeaponState& weapon = Weapon(hand, stored);
        NotifySlotChanged(hand + stored * 2, weapon.paramId, weapon.durability);
    }
    // The weapon in hand takes part in choosing the arrows, so a switch can select another
    // ammunition slot.
    SelectAmmunition();
    return true;
}

bool EquipData::SetSlotSelection(zk_int32 slot, zk_int32 value, zk_int32 flag) {
    // slot means the hand here, 0 or 1; other values are refused with false.
    return SetCurrentWeapon(slot, value, flag != 0);
}

void EquipData::SetOverrideWeapon(zk_int32 hand, zk_int32 paramId) {
    // The same id again changes nothing, so a repeated call does not restore the override's
    // durability.
    if (!EquipDataDetail::InRange(hand, 0, 1) || m_overrides[hand].paramId == paramId) return;
    EquipWeaponState& entry = m_overrides[hand];
    // Starts from a fresh entry, so removing an override with -1 also drops its rows.
    entry = EquipWeaponState{};
    entry.paramId = paramId;
    if (paramId != -1) {
        // The override keeps the id it was given (the lantern is looked for by id), with or
        // without a row.
        entry.weaponRow = EquipDataDetail::Row(&CharacterManager::GetWeaponParam, paramId);
        RefreshDerivedRows(entry);
        RecomputeStatsRow(entry);
        // A new override begins at its row's full durability, or at 0 without a row.
        entry.durability = EquipDataDetail::F32Or0(entry.weaponRow, 40);
    }
    m_flags.weaponsChanged = 1;
    m_flags.overridesChanged = 1;
    MarkSetDirty();
    if (paramId == -1) {
        // With the override gone, the weapon beneath it becomes the hand's item for the effect
        // link again.
        const EquipWeaponState& current = Weapon(hand, m_currentIndex[hand]);
        NotifySlotChanged(hand, current.paramId, current.durability);
    } else {
        NotifySlotChanged(hand, paramId, entry.durability);
    }
}

// Works out whether arrows and bolts are in use and which slot of each is selected. Weapons in
// hand weigh more than weapons merely equipped, and a filled slot more than an empty one. A
// selection that still fits is kept.
void EquipData::SelectAmmunition() {
    const zk_uint8 oldUsesArrows = m_usesArrows;
    const zk_uint8 oldUsesBolts = m_usesBolts;
    const zk_int32 oldArrow = m_selectedArrowSlot;
    const zk_int32 oldBolt = m_selectedBoltSlot;
    m_usesArrows = 0;
    m_usesBolts = 0;
    // Equipped covers all six slots, in hand just the one in use on each side. Kinds 1 and 2 are
    // tracked apart because their arrows are not exchangeable.
    bool kind1Equipped = false, kind1InHand = false, kind2Equipped = false, kind2InHand = false;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        for (zk_int32 index = 0; index < 3; ++index) {
            const EquipWeaponState& weapon = Weapon(hand, index);
            if (weapon.typeRow == nullptr) continue;
            const bool inHand = index == m_currentIndex[hand];
            switch (EquipDataDetail::AmmoKind(weapon.typeRow)) {
                case 1:
                    m_usesArrows = 1;
                    kind1Equipped = true;
                    kind1InHand = kind1InHand || inHand;
                    break;
                case 2:
                    m_usesArrows = 1;
                    kind2Equipped = true;
                    kind2InHand = kind2InHand || inHand;
                    break;
                case 3:
                    m_usesBolts = 1;
                    break;
                default:
                    break;
            }
        }
    }
    // An unused slot has an id of 0 or less. The quantity is left out of the test when an empty
    // stack may still be shown.
    const auto usable = [this](zk_int32 slot, bool needQuantity) {
        const EquipAmmoState& ammo = m_ammo[slot];
        return ammo.paramId > 0 && ammo.arrowRow != nullptr && (!needQuantity || ammo.quantity > 0);
    };
    // The bolt selection is made anew if it lies outside 2 and 3 or has run out. Slot 3 wins when
    // both are filled; when neither is, the former selection stays.
    if (m_usesBolts != 0 &&
        (m_selectedBoltSlot < 2 || m_selectedBoltSlot > 3 || m_ammo[m_selectedBoltSlot].quantity == 0)) {
        if (usable(2, true)) m_selectedBoltSlot = 2;
        if (usable(3, true)) m_selectedBoltSlot = 3;
    }
    if (m_usesArrows != 0) {
        bool reselect;
        // Asks for a row but not for a quantity, so a slot that has run out still counts as
        // selected.
        const bool selected = EquipDataDetail::InRange(m_selectedArrowSlot, 0, 1) &&
                              m_ammo[m_selectedArrowSlot].arrowRow != nullptr;
        if (selected) {
            // Category 2 arrows give way only when a kind 1 weapon is in hand and no kind 2 weapon
            // is.
            if (EquipDataDetail::ArrowCategory(m_ammo[m_selectedArrowSlot].arrowRow) == 2)
                reselect = kind1InHand && !kind2InHand;
            else
                reselect = (!kind1InHand && kind2InHand) || (!kind1Equipped && kind2Equipped);
        } else {
            // Without a valid selection, any equipped weapon that takes arrows starts the search.
            reselect = kind1Equipped || kind2Equipped;
        }
        if (reselect) {
            // The a values are filled slots of each category, the f values may be empty ones. When
            // both slots suit, slot 1 overwrites slot 0.
            zk_int32 a1 = -1, a2 = -1, f1 = -1, f2 = -1;
            for (zk_int32 slot = 0; slot < 2; ++slot) {
                if (!usable(slot, true)) continue;
                const zk_uint8 category = EquipDataDetail::ArrowCategory(m_ammo[slot].arrowRow);
                if (category == 1) a1 = slot;
                if (category == 2) a2 = slot;
            }
            // The looser search is needed only if a category has no filled slot.
            if (a1 < 0 || a2 < 0) {
                for (zk_int32 slot = 0; slot < 2; ++slot) {
                    if (!usable(slot, false)) continue;
                    const zk_uint8 category = EquipDataDetail::ArrowCategory(m_ammo[slot].arrowRow);
                    if (category == 1) f1 = slot;
                    if (category == 2) f2 = slot;
                }
            }
            zk_int32& chosen = m_selectedArrowSlot;
            // The order is the rule: filled for a weapon in hand, then empty for one in hand, then
            // the same for weapons merely equipped. With a kind 1 weapon in hand, slot 0 holding 0
            // arrows of category 1 and slot 1 holding 20 of category 2, a1 is -1 and f1 is 0, so
            // the empty but fitting slot 0 is chosen.
            if (kind1InHand && a1 >= 0)
                chosen = a1;
            else if (kind2InHand && a2 >= 0)
                chosen = a2;
            else if (kind1InHand && f1 >= 0)
                chosen = f1;
            else if (kind2InHand && f2 >= 0)
                chosen = f2;
            else if (kind1Equipped && a1 >= 0 && !kind2InHand)
                chosen = a1;
            else if (kind2Equipped && a2 >= 0 && !kind1InHand)
                chosen = a2;
            else if (kind1Equipped && f1 >= 0 && !kind2InHand)
                chosen = f1;
            else if (kind2Equipped && f2 >= 0 && !kind1InHand)
                chosen = f2;
            else if ((kind1Equipped && !kind2Equipped && f1 < 0) ||
                     (!kind1Equipped && kind2Equipped && f2 < 0))
                chosen = -1;
            else if (kind1InHand && f1 < 0)
                chosen = -1;
            else if (kind2InHand && f2 < 0)
                chosen = -1;
        }
    }
    // Compared with the values saved at the top, so running the choice without a new result does
    // not dirty the set.
    if (m_usesArrows != oldUsesArrows || m_usesBolts != oldUsesBolts || m_selectedArrowSlot != oldArrow ||
        m_selectedBoltSlot != oldBolt)
        MarkSetDirty();
}

// Gives one weapon id a different row while it is broken. Only the row is exchanged: paramId
// stays, and the check on it here still matches when the weapon is repaired and the first row
// returns.
void EquipData::UpdateDurabilityVariant(zk_int32 hand, zk_int32 index) {
    if (!EquipDataDetail::InRange(hand, 0, 1) || !EquipDataDetail::InRange(index, 0, 2)) return;
    EquipWeaponState& weapon = Weapon(hand, index);
    if (weapon.paramId != kEquipDurabilityVariantId || weapon.weaponRow == nullptr) return;
    const zk_int32 wanted =
        weapon.durability > 0.0f ? kEquipDurabilityVariantId : kEquipDurabilityVariantBrokenId;
    const zk_uint8* row = EquipDataDetail::Row(&CharacterManager::GetWeaponParam, wanted);
    // The right row is already in place, or there is none to change to; no flag is raised.
    if (row == nullptr || row == weapon.weaponRow) return;
    weapon.weaponRow = row;
    m_flags.weaponsChanged = 1;
    m_flags.busy = 1;
    // The action category, type and reinforcement rows are named by the weapon row and must follow
    // it.
    RefreshDerivedRows(weapon);
}

void EquipData::SetEffectItem(zk_int32 slot, zk_int32 itemId) {
    if (m_effectLink != nullptr) m_effectLink->SetEquipSlotItem(slot, itemId);
}

void EquipData::NotifySlotChanged(zk_int32 slot, zk_int32 itemId, zk_float32 durability) {
    if (m_effectLink == nullptr) return;
    // A broken ring is reported as item 0, so the link does not keep naming it. Other slots are
    // reported with their id whatever the durability.
    if (EquipDataDetail::InRange(slot, kEquipSlotRings, kEquipSlotRings + 3) && !(durability > 0.0f))
        itemId = 0;
    m_effectLink->SetEquipSlotItem(slot, itemId);
    GameWorld* game = GetGameWorld();
    // The group refresh is limited to weapon slots; even slots are the left hand, odd ones the
    // right.
    if (game != nullptr && game->GetPhase() == EquipDataDetail::kRunningPhase &&
        EquipDataDetail::InRange(slot, 0, 5))
        m_effectLink->RefreshWeaponEffectGroup(slot % 2 == 0 ? EquipDataDetail::kLeftWeaponEffectGroup
                                                             : EquipDataDetail::kRightWeaponEffectGroup);
    const zk_uint8 replaced = m_effectLink->HasBareHandOverride() ? 1 : 0;
    // The entries below are touched only when the replacement starts or ends.
    if (replaced == m_flags.bareHandReplacementSeen) return;
    // Stored before the loop: ApplySetEntry calls this method again for a weapon in use, and the
    // test above then stops it from starting the loop afresh.
    m_flags.bareHandReplacementSeen = replaced;
    // Bare-hand entries, whether they hold 3400000 or the replacement id, take the bare hand the
    // link now names: the replacement when it starts, 3400000 again when it ends.
    for (zk_int32 weaponSlot = 0; weaponSlot < 6; ++weaponSlot)
        if (Weapon(weaponSlot % 2, weaponSlot / 2).bareHand)
            ApplySetEntry(weaponSlot, EquipSetEntry::MakeBareHand());
}

void EquipData::UpdateShortfalls(const PlayerGameData* attributes) {
    const auto update = [&](EquipWeaponState& weapon) {
        // The hold style is an input, so the shortfalls must be computed again when it changes.
        const EquipQueries::EquipShortfalls s =
            EquipQueries::GetWeaponShortfalls(weapon.weaponRow, attributes, m_holdStyle);
        weapon.shortfall = s.all;
        weapon.shortfall45 = s.of45;
        weapon.shortfall67 = s.of67;
    };
    for (EquipWeaponState& weapon : m_weapons) update(weapon);
    // Override entries count only while one is set; the six slots are updated in any case.
    for (EquipWeaponState& weapon : m_overrides)
        if (weapon.paramId != -1) update(weapon);
}

void EquipData::UpdateArmourShortfalls(const PlayerGameData* attributes) {
    // Summed locally and capped at the end. Pieces falling short by 0.5, 0.4 and 0.3 give 1.2,
    // stored as 1, while the single values stay as they are.
    zk_float32 total = 0.0f;
    zk_float32 total45 = 0.0f;
    for (EquipArmourState& armour : m_armour) {
        const EquipQueries::EquipShortfalls s = EquipQueries::GetArmourShortfalls(armour.armourRow, attributes);
        armour.shortfall = s.all;
        total += s.all;
        total45 += s.of45;
    }
    // Sums of values 0..1: only the upper bound can be passed.
    m_armourShortfallTotal = total < 1.0f ? total : 1.0f;
    m_armourShortfallTotal45 = total45 < 1.0f ? total45 : 1.0f;
}

// ---- The state record

bool EquipData::WriteState(ZKIO::ZKOutputStream& stream) const {
    EquipStateRecord record;
    MakeState(record);
    zk_uint8 bytes[EquipStateRecord::kSize];
    record.Encode(bytes);
    // Goes out in six four-byte writes. A failing one ends the call, with the earlier words
    // already in the stream.
    for (zk_uint32 at = 0; at < EquipStateRecord::kSize; at += 4)
        if (!stream.WriteExact(bytes + at, 4)) return false;
    return true;
}

bool EquipData::ReadState(ZKIO::ZKInputStream& stream) {
    // The whole record first: save data and peers can carry a short or damaged one, and half a
    // record would leave hands and overrides that disagree.
    zk_uint8 bytes[EquipStateRecord::kSize];
    if (!stream.ReadExact(bytes, EquipStateRecord::kSize)) return false;
    EquipStateRecord record = EquipStateRecord::Decode(bytes);
    // The bytes carry no set, and null tells ApplyState to keep the one in use.
    record.set = nullptr;
    return ApplyState(record);
}

void EquipData::MakeState(EquipStateRecord& out) const {
    out.holdStyle = m_holdStyle;
    out.currentIndex[0] = m_currentIndex[0];
    out.currentIndex[1] = m_currentIndex[1];
    out.overrideId[0] = m_overrides[0].paramId;
    out.overrideId[1] = m_overrides[1].paramId;
    out.currentSpell = m_currentSpell;
    // Carried for a copy within the process; Encode leaves it out.
    out.set = m_set;
}

bool EquipData::ApplyState(const EquipStateRecord& record) {
    // Checked before the first assignment, so a refused record changes nothing.
    if (!record.IsValid()) return false;
    if (record.set != nullptr) m_set = record.set;
    m_holdStyle = record.holdStyle;
    // The indices must be in place before the overrides: removing one reports the weapon at the
    // hand's current index to the effect link.
    m_currentIndex[0] = record.currentIndex[0];
    m_currentIndex[1] = record.currentIndex[1];
    for (zk_int32 hand = 0; hand < 2; ++hand) SetOverrideWeapon(hand, record.overrideId[hand]);
    m_currentSpell = record.currentSpell;
    // Makes the next Update compute load and balance for the new state.
    m_flags.equipmentChanged = 1;
    return true;
}

// ---- Per frame

void EquipData::Update() {
    // Work flags and their copies are taken before anything is cleared, so the previous values
    // show through the frame what this Update handled.
    m_flags.busy = m_flags.weaponsChanged != 0 || m_flags.equipmentChanged != 0 ? 1 : 0;
    m_flags.previousWeapons = m_flags.weaponsChanged;
    m_flags.previousOverrides = m_flags.overridesChanged;
    m_flags.previousEquipment = m_flags.equipmentChanged;
    if (m_flags.weaponsChanged != 0) {
        m_flags.weaponsChanged = 0;
        m_weaponBalance = ComputeWeaponBalance();
    }
    // The total load depends on the equipment, so it is not computed again for a mere change of
    // the weapon in use.
    if (m_flags.overridesChanged != 0 || m_flags.equipmentChanged != 0) {
        m_flags.overridesChanged = 0;
        m_flags.equipmentChanged = 0;
        m_totalLoad = GetTotalLoad();
        m_weaponBalance = ComputeWeaponBalance();
    }
    // Either flag runs the same reload, and both are lowered together.
    if (m_flags.weaponReloadA != 0 || m_flags.weaponReloadB != 0) {
        ReloadWeaponBytes();
        m_flags.weaponReloadA = 0;
        m_flags.weaponReloadB = 0;
    }
    if (m_flags.armourReload != 0) {
        ReloadArmourBytes();
        m_flags.armourReload = 0;
    }
    if (m_flags.durabilityReload != 0) {
        // Comes before the event step, so breaks and repairs found here are published in the same
        // frame. A row exchanged on the way raises weaponsChanged, which the next Update handles.
        ReloadDurability();
        m_flags.durabilityReload = 0;
    }
    // Swaps the lists, so CollectBreakEvents must follow it to see this frame's events.
    ApplyDurabilityEvents();
    CollectBreakEvents();
}

void EquipData::CollectBreakEvents() {
    // Emptied every time; a break is listed for one Update.
    breakEvents.clear();
    for (const zk_uint32 word : GetPublishedEvents()) {
        if (!DurabilityEventList::IsValidWord(word) || DurabilityEventList::EventOf(word) != DurabilityEventList::kEventBroken)
            continue;
        BreakEvent event;
        event.kind = DurabilityEventList::KindOf(word);
        zk_int32 effect = 0;
        if (event.kind == DurabilityEventList::kKindWeapon) {
            // Back to the slot number: hand 1 with index 2 is 5.
            event.index = DurabilityEventList::HandOf(word) + DurabilityEventList::HandIndexOf(word) * 2;
            effect = event.index;
        } else {
            event.index = DurabilityEventList::IndexOf(word);
            // The effect table holds weapons at 0 to 5, armour from 6 and rings from 10, so ring 2
            // uses entry 12.
            effect = (event.kind == DurabilityEventList::kKindArmour ? 6 : 10) + event.index;
        }
        event.effectId = breakEffects[effect].effectId;
        event.dummyPoly = breakEffects[effect].dummyPoly;
        event.tableWeight = breakEffects[effect].tableWeight;
        event.soundClass = breakEffects[effect].soundClass;
        breakEvents.push_back(event);
    }
}

// ---- Durability

zk_float32 EquipData::GetSlotDurability(zk_int32 slot) const {
    // The slot's own weapon, even under an override, unlike GetWeaponDurability and
    // GetEquipItemId.
    if (EquipDataDetail::InRange(slot, 0, 5)) return Weapon(slot % 2, slot / 2).durability;
    if (EquipDataDetail::InRange(slot, kEquipSlotArmour, kEquipSlotArmour + 3))
        return m_armour[slot - kEquipSlotArmour].durability;
    if (EquipDataDetail::InRange(slot, kEquipSlotRings, kEquipSlotRings + 3))
        return m_rings[slot - kEquipSlotRings].durability;
    return 0.0f;
}

zk_float32 EquipData::GetArmourDurability(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_armour[index].durability : 0.0f;
}

zk_float32 EquipData::GetRingDurability(zk_int32 index) const {
    return EquipDataDetail::InRange(index, 0, 3) ? m_rings[index].durability : 0.0f;
}

zk_float32 EquipData::GetSlotMaxDurability(zk_int32 slot) const {
    // The maximum is read from the rows: offset 40 for weapons, 56 for armour, 4 for rings.
    // Without a row it is 0.
    if (EquipDataDetail::InRange(slot, 0, 5))
        return EquipDataDetail::F32Or0(Weapon(slot % 2, slot / 2).weaponRow, 40);
    if (EquipDataDetail::InRange(slot, kEquipSlotArmour, kEquipSlotArmour + 3))
        return EquipDataDetail::F32Or0(m_armour[slot - kEquipSlotArmour].armourRow, 56);
    if (EquipDataDetail::InRange(slot, kEquipSlotRings, kEquipSlotRings + 3))
        return EquipDataDetail::F32Or0(m_rings[slot - kEquipSlotRings].ringRow, 4);
    return 0.0f;
}

// The loops below index kEquipDurabilitySlots up to kDurabilityCount; a differing length must stop
// the build.
static_assert(EquipData::kDurabilityCount == kEquipDurabilitySlotCount);

void EquipData::GetDurabilityArray(zk_float32 (&out)[kDurabilityCount]) const {
    for (zk_int32 k = 0; k < kDurabilityCount; ++k)
        out[k] = GetSlotDurability(kEquipDurabilitySlots[k]);
}

// Bit k stands for the k-th entry of kEquipDurabilitySlots, not for slot k. The values are written
// directly, so no event is raised, no row is exchanged and the effect link hears nothing.
void EquipData::ClearDurabilities(zk_uint16 mask) {
    for (zk_int32 k = 0; k < kDurabilityCount; ++k) {
        if ((mask & (1u << k)) == 0) continue;
        const zk_int32 slot = kEquipDurabilitySlots[k];
        // Relies on the table holding just weapon, armour and ring slots, as whatever is not below
        // 10 is taken for a ring.
        if (slot < 6)
            Weapon(slot % 2, slot / 2).durability = 0.0f;
        else if (slot < 10)
            m_armour[slot - kEquipSlotArmour].durability = 0.0f;
        else
            m_rings[slot - kEquipSlotRings].durability = 0.0f;
    }
}

void EquipData::SetWeaponDurability(zk_int32 hand, zk_int32 index, zk_float32 value) {
    if (!EquipDataDetail::InRange(hand, 0, 1) || !EquipDataDetail::InRange(index, 0, 2)) return;
    EquipWeaponState& weapon = Weapon(hand, index);
    const zk_float32 old = weapon.durability;
    // The event needs the row's maximum for the low mark, and the old value, so it is made before
    // the new one is stored.
    if (weapon.weaponRow != nullptr)
        PushWeaponEvent(GetFillingEvents(), hand, index, old, value,
                        EquipDataDetail::F32(weapon.weaponRow, 40));
    // The link is told when a weapon in use comes back from 0, or when the value is set again
    // unchanged. A drop from 50 to 40 is not reported.
    if (index == m_currentIndex[hand] && m_effectLink != nullptr && value > 0.0f &&
        (!(old > 0.0f) || old == value))
        SetEffectItem(hand + index * 2, weapon.paramId);
    weapon.durability = value;
    // Follows the assignment, since it looks at the stored durability.
    UpdateDurabilityVariant(hand, index);
}

void EquipData::SetArmourDurability(zk_int32 index, zk_float32 value) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    EquipArmourState& armour = m_armour[index];
    const zk_float32 old = armour.durability;
    if (armour.armourRow != nullptr)
        PushArmourEvent(index, old, value, EquipDataDetail::F32(armour.armourRow, 56));
    // The weapon's rule without the test for being in use: reported on repair or when set again
    // unchanged.
    if (m_effectLink != nullptr && value > 0.0f && (!(old > 0.0f) || old == value))
        SetEffectItem(kEquipSlotArmour + index, armour.paramId);
    armour.durability = value;
}

void EquipData::SetRingDurability(zk_int32 index, zk_float32 value) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    EquipRingState& ring = m_rings[index];
    const zk_float32 old = ring.durability;
    if (ring.ringRow != nullptr) PushRingEvent(index, old, value, EquipDataDetail::F32(ring.ringRow, 4));
    if (m_effectLink != nullptr) {
        // A worn-out ring is withdrawn from the link as item 0. This is repeated for each call
        // with a value of 0 or less.
        if (!(value > 0.0f))
            SetEffectItem(kEquipSlotRings + index, 0);
        else if (!(old > 0.0f) || old == value)
            SetEffectItem(kEquipSlotRings + index, ring.paramId);
    }
    ring.durability = value;
}

namespace EquipDataDetail {
// Whether the inventory may take a durability for an equipment slot: true when the slot holds no
// entry; otherwise only when the entry's item row exists and names the equipped parameter id.
bool InventoryMatches(ItemInventory2& inventory, zk_int32 slot, ParamRowField<zk_int32> paramField,
                      zk_int32 paramId, bool& holdsEntry) {
    const InventoryEntry* entry = inventory.GetEntryInEquipmentSlot(slot);
    holdsEntry = entry != nullptr;
    // An empty inventory slot does not object: the equipment takes the value, and holdsEntry tells
    // the caller to leave the inventory out.
    if (entry == nullptr) return true;
    ItemParamCursor* cursor = inventory.GetCursor();
    const void* row = cursor != nullptr ? cursor->GetItemRow(entry->itemId) : nullptr;
    // A different item in the inventory slot means the two sides disagree for now, and the value
    // belongs to neither for certain.
    return row != nullptr && ReadRow(row, paramField) == paramId;
}
}  // namespace EquipDataDetail

void EquipData::SetWeaponDurabilitySynced(zk_int32 selector, zk_float32 value) {
    const zk_int32 slot = ResolveWeaponSlot(this, selector);
    if (!EquipDataDetail::InRange(slot, 0, 5)) return;
    const zk_int32 hand = slot % 2;
    const zk_int32 index = slot / 2;
    // An override wears on its own: the weapon beneath, the inventory and the event lists stay
    // untouched.
    if (m_overrides[hand].paramId != -1) {
        m_overrides[hand].durability = value;
        return;
    }
    if (ItemInventory2* inventory = PlayerInventory()) {
        bool holdsEntry = false;
        // On a mismatch neither side is changed. No override is set at this point, so
        // GetEquipItemId gives the slot's own weapon.
        if (!EquipDataDetail::InventoryMatches(*inventory, slot, ItemParamRow::kWeaponParamId, GetEquipItemId(slot),
                                               holdsEntry))
            return;
        // The inventory gets the same value as the equipment; otherwise the next ReloadDurability
        // would bring the old one back.
        if (holdsEntry) inventory->SetWeaponSlotValue(index, hand, value);
    }
    SetWeaponDurability(hand, index, value);
}

void EquipData::SetArmourDurabilitySynced(zk_int32 index, zk_float32 value) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    // Same rule as for weapons: a mismatch stops the call, and equipment without a player
    // inventory takes the value directly.
    if (ItemInventory2* inventory = PlayerInventory()) {
        bool holdsEntry = false;
        if (!EquipDataDetail::InventoryMatches(*inventory, kEquipSlotArmour + index, ItemParamRow::kArmorParamId,
                                               m_armour[index].paramId, holdsEntry))
            return;
        if (holdsEntry) inventory->SetArmorSlotValue(index, value);
    }
    SetArmourDurability(index, value);
}

void EquipData::SetRingDurabilitySynced(zk_int32 index, zk_float32 value) {
    if (!EquipDataDetail::InRange(index, 0, 3)) return;
    if (ItemInventory2* inventory = PlayerInventory()) {
        bool holdsEntry = false;
        if (!EquipDataDetail::InventoryMatches(*inventory, kEquipSlotRings + index, ItemParamRow::kRingParamId,
                                               m_rings[index].paramId, holdsEntry))
            return;
        // Written to both sides, so a later reload finds no difference.
        if (holdsEntry) inventory->SetRingSlotValue(index, value);
    }
    SetRingDurability(index, value);
}

void EquipData::SetSlotDurability(zk_int32 slot, zk_float32 value) {
    // Ammunition and spell slots have no durability and fall through without effect.
    const EquipSlotInfo& info = GetEquipSlotInfo(slot);
    if (info.kind == kEquipSlotKindWeapon)
        SetWeaponDurabilitySynced(slot, value);
    else if (info.kind == kEquipSlotKindArmour)
        SetArmourDurabilitySynced(info.indexInGroup, value);
    else if (info.kind == kEquipSlotKindRing)
        SetRingDurabilitySynced(info.indexInGroup, value);
}

bool EquipDurabilityAccess::IsLocalPlayer() const {
    const CharacterCtrlBase* local = LocalPlayerCharacter();
    // Both pointers must be set as well, so the setters below can use equip after this one test.
    return character != nullptr && equip != nullptr && local != nullptr && local == character;
}

void EquipDurabilityAccess::SetSlotDurability(zk_int32 slot, zk_float32 value) const {
    // For any other character the call does nothing; the same guard stands in the three setters
    // after it.
    if (IsLocalPlayer()) equip->SetSlotDurability(slot, value);
}

void EquipDurabilityAccess::SetWeaponDurability(zk_int32 selector, zk_float32 value) const {
    if (IsLocalPlayer()) equip->SetWeaponDurabilitySynced(selector, value);
}

void EquipDurabilityAccess::SetArmourDurability(zk_int32 index, zk_float32 value) const {
    if (IsLocalPlayer()) equip->SetArmourDurabilitySynced(index, value);
}

void EquipDurabilityAccess::SetRingDurability(zk_int32 index, zk_float32 value) const {
    if (IsLocalPlayer()) equip->SetRingDurabilitySynced(index, value);
}

void EquipData::ReloadDurability() {
    ItemInventory2* inventory = PlayerInventory();
    if (inventory == nullptr) return;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        for (zk_int32 index = 0; index < 3; ++index) {
            const zk_float32 value = inventory->GetWeaponSlotValue(index, hand);
            // Equal values are skipped for a reason: the setter treats an unchanged value as a
            // request to report the item again. The plain setter is used because the value has
            // just come from the inventory.
            if (value != Weapon(hand, index).durability) SetWeaponDurability(hand, index, value);
        }
    }
    for (zk_int32 index = 0; index < 4; ++index) {
        const zk_float32 armour = inventory->GetArmorSlotValue(index);
        if (armour != m_armour[index].durability) SetArmourDurability(index, armour);
        const zk_float32 ring = inventory->GetRingSlotValue(index);
        if (ring != m_rings[index].durability) SetRingDurability(index, ring);
    }
}

void EquipData::ReloadWeaponBytes() {
    ItemInventory2* inventory = PlayerInventory();
    if (inventory == nullptr) return;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        for (zk_int32 index = 0; index < 3; ++index) {
            EquipWeaponState& weapon = Weapon(hand, index);
            // The current values go in first, so whatever the inventory leaves alone stays as it
            // was.
            zk_uint8 level = weapon.level;
            zk_uint8 attribute = weapon.attribute;
            inventory->GetWeaponSlotState(index, hand, level, attribute);
            weapon.level = level;
            // The stats row depends on the attribute and not on the level, so a new level alone
            // needs no lookup.
            if (weapon.attribute != attribute) {
                weapon.attribute = attribute;
                RecomputeStatsRow(weapon);
            }
        }
    }
}

void EquipData::ReloadArmourBytes() {
    ItemInventory2* inventory = PlayerInventory();
    if (inventory == nullptr) return;
    for (zk_int32 index = 0; index < 4; ++index) {
        zk_uint8 level = m_armour[index].level;
        // Armour entries keep no attribute; the value just fills the call's last argument and is
        // dropped.
        zk_uint8 attribute = 0;
        inventory->GetArmorSlotState(index, level, attribute);
        m_armour[index].level = level;
    }
}

// ---- Durability events

namespace EquipDataDetail {
// The event a change from old to new makes (0: none).
zk_uint8 DurabilityEvent(zk_float32 oldValue, zk_float32 newValue, zk_float32 maximum) {
    // The order of tests matters. Reaching 0 is a break even though it is also low, and rising
    // from 0 is a repair even to a low value.
    if (oldValue == newValue) return 0;
    if (!(newValue > 0.0f)) return DurabilityEventList::kEventBroken;
    if (!(oldValue > 0.0f)) return DurabilityEventList::kEventRepaired;
    // A maximum near 0 gives ratio 0 for both values, so it makes no low event and no division by
    // 0.
    const auto ratio = [maximum](zk_float32 x) { return maximum < kEpsilon ? 0.0f : x / maximum; };
    // Fires on the crossing alone: with a maximum of 200, 25 to 18 goes from 0.125 to 0.09 and is
    // low, while 18 to 15 gives nothing.
    return ratio(newValue) <= 0.1f && ratio(oldValue) > 0.1f ? DurabilityEventList::kEventLow : 0;
}
}  // namespace EquipDataDetail

void EquipData::PushWeaponEvent(DurabilityEventList::Words& list, zk_int32 hand, zk_int32 index,
                                zk_float32 oldValue, zk_float32 newValue, zk_float32 maximum) {
    // A full list drops the event; the durability itself is still stored by the caller.
    if (list.Full()) return;
    const zk_uint8 event = EquipDataDetail::DurabilityEvent(oldValue, newValue, maximum);
    if (event != 0) list.push_back(DurabilityEventList::MakeWeaponWord(hand, index, event));
}

void EquipData::PushArmourEvent(zk_int32 index, zk_float32 oldValue, zk_float32 newValue,
                                zk_float32 maximum) {
    // Goes to the list being filled, which readers see after the next swap.
    DurabilityEventList::Words& list = GetFillingEvents();
    if (list.Full()) return;
    const zk_uint8 event = EquipDataDetail::DurabilityEvent(oldValue, newValue, maximum);
    if (event != 0)
        list.push_back(DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindArmour, index, event));
}

void EquipData::PushRingEvent(zk_int32 index, zk_float32 oldValue, zk_float32 newValue, zk_float32 maximum) {
    DurabilityEventList::Words& list = GetFillingEvents();
    if (list.Full()) return;
    const zk_uint8 event = EquipDataDetail::DurabilityEvent(oldValue, newValue, maximum);
    if (event != 0)
        list.push_back(DurabilityEventList::MakeIndexWord(DurabilityEventList::kKindRing, index, event));
}

zk_int32 EquipData::ApplyExtendedRecord(const zk_uint8* record, zk_size_t size) {
    // Replaces whatever was pending, also when the bytes are too short, which leaves the list
    // empty. Nothing is applied until the next Update. The answer is the number of bytes consumed
    // or kTruncated.
    return DurabilityEventList::Read(m_pendingEvents, record, size);
}

// Applies the words received from a peer, passes them on for publishing and swaps the two lists.
void EquipData::ApplyDurabilityEvents() {
    DurabilityEventList::Words& filling = GetFillingEvents();
    for (const zk_uint32 word : m_pendingEvents) {
        const zk_uint8 event = DurabilityEventList::EventOf(word);
        // Break and repair change a durability; a low event is just passed on. The check comes
        // before hand and index address the arrays.
        if (DurabilityEventList::IsValidWord(word) &&
            (event == DurabilityEventList::kEventBroken || event == DurabilityEventList::kEventRepaired)) {
            const zk_float32 value = event == DurabilityEventList::kEventBroken ? 0.0f : kRepairedDurability;
            switch (DurabilityEventList::KindOf(word)) {
                case DurabilityEventList::kKindWeapon:
                    // Written directly and not through the setter, which would add a second event
                    // for the same change.
                    Weapon(DurabilityEventList::HandOf(word), DurabilityEventList::HandIndexOf(word))
                        .durability = value;
                    break;
                case DurabilityEventList::kKindArmour:
                    m_armour[DurabilityEventList::IndexOf(word)].durability = value;
                    break;
                default:
                    m_rings[DurabilityEventList::IndexOf(word)].durability = value;
                    break;
            }
        }
        // Joins the events made locally this frame; once 14 words are in, further ones are applied
        // but not published.
        if (!filling.Full()) filling.push_back(word);
    }
    m_pendingEvents.clear();
    // Flips between 0 and 1: the list just filled becomes the published one.
    m_publishedEvents = 1 - m_publishedEvents;
    // After the flip this is the list published last frame, emptied to collect the next events.
    // Clearing before the flip would lose this frame's.
    GetFillingEvents().clear();
}

// ---- Free functions

zk_int32 ResolveWeaponSlot(const EquipData* equip, zk_int32 selector) {
    if (equip == nullptr) return 0;
    // Left slots are 0, 2 and 4, right ones 1, 3 and 5, so a right index of 2 gives 5.
    if (selector == EquipData::kSelectorLeft) return equip->GetCurrentWeaponIndex(0) * 2;
    if (selector == EquipData::kSelectorRight) return 1 + equip->GetCurrentWeaponIndex(1) * 2;
    // Any other value is returned as it is, in range or not; callers check the result.
    return selector;
}

zk_int32 GetSetItemId(const EquipData* equip, zk_int32 slot) {
    if (equip == nullptr || equip->GetSet() == nullptr) return -1;
    // Asks the set and not the live state, so overrides and bare-hand replacements do not show
    // here.
    const EquipSetEntry entry = equip->GetSetEntry(slot);
    return entry.IsValid() ? entry.ref.paramId : -1;
}

zk_int32 GetSlotEquipItemId(const EquipData* equip, zk_int32 selector) {
    return equip != nullptr ? equip->GetEquipItemId(ResolveWeaponSlot(equip, selector)) : -1;
}

zk_int32 GetSpellSlot(const EquipData* equip, zk_int32 selector) {
    if (equip == nullptr) return 0;
    const zk_int32 index = equip->ResolveSpellIndex(selector);
    // Falls back to the first spell slot when the selector finds no spell, so the answer is a
    // spell slot for any equipment that is not null.
    return kEquipSlotSpells + (index >= 0 ? index : 0);
}

zk_int32 PartSlotToEquipSlot(const EquipData* equip, zk_int32 partSlot) {
    // Armour parts 1 to 4 are slots 6 to 9, and parts 9 to 12 are slots 10 to 13. An unknown part
    // gives 0, which is also the first left-hand slot.
    if (EquipDataDetail::InRange(partSlot, 1, 4)) return partSlot + 5;
    if (partSlot == 5) return ResolveWeaponSlot(equip, EquipData::kSelectorLeft);
    if (partSlot == 6) return ResolveWeaponSlot(equip, EquipData::kSelectorRight);
    if (EquipDataDetail::InRange(partSlot, 9, 12)) return partSlot + 1;
    return 0;
}

zk_int32 EquipSlotToPartSlot(zk_int32 slot) {
    // Not a full inverse of PartSlotToEquipSlot: the three slots of a hand share one part, so the
    // index is lost.
    if (slot == 0 || slot == 2 || slot == 4) return 5;
    if (slot == 1 || slot == 3 || slot == 5) return 6;
    if (EquipDataDetail::InRange(slot, 6, 9)) return slot - 5;
    if (EquipDataDetail::InRange(slot, 10, 13)) return slot - 1;
    // The second bolt slots have no part of their own among the model's 13.
    return -1;
}

zk_int32 PartSlotToPartGroup(zk_int32 partSlot) {
    if (EquipDataDetail::InRange(partSlot, 1, 4)) return partSlot - 1;
    // Both hands' weapons share group 4, after the armour groups 0 to 3.
    if (partSlot == 5 || partSlot == 6) return 4;
    return -1;
}

zk_int32 EquipSlotOfEffectTarget(const EquipData* equip, zk_int32 code) {
    // The codes run against the slots: 20 to 23 give 9 down to 6, and 248 to 251 give 19 down to
    // 16. -1 means the code names no slot.
    switch (code) {
        case 20:
        case 244:
            return 9;
        case 21:
        case 245:
            return 8;
        case 22:
        case 246:
            return 7;
        case 23:
        case 247:
            return 6;
        case 248:
            return 19;
        case 249:
            return 18;
        case 250:
            return 17;
        case 251:
            return 16;
        case 26:
        case 252:
            return ResolveWeaponSlot(equip, EquipData::kSelectorLeft);
        case 27:
        case 253:
            return ResolveWeaponSlot(equip, EquipData::kSelectorRight);
        // Depends on the hold style: style 2 names the left weapon, style 3 the right, and any
        // other style gives no slot.
        case 127:
            if (equip == nullptr) return -1;
            if (equip->GetHoldStyle() == 2) return ResolveWeaponSlot(equip, EquipData::kSelectorLeft);
            if (equip->GetHoldStyle() == 3) return ResolveWeaponSlot(equip, EquipData::kSelectorRight);
            return -1;
        default:
            return -1;
    }
}

// ---- Controller queries and values

zk_float32 EquipData::GetWeaponShortfallOfKind(zk_int32 selector, zk_int32 kind) const {
    // Kinds 0, 1 and 2 pick the overall, the 45 and the 67 shortfall; an unknown kind answers 0,
    // the same as no shortfall.
    switch (kind) {
        case 0:
            return GetWeaponShortfall(selector);
        case 1:
            return GetWeaponShortfall45(selector);
        case 2:
            return GetWeaponShortfall67(selector);
        default:
            return 0.0f;
    }
}

namespace EquipDataDetail {
// Right (-1) is entry 0 of the per-hand values, left (-2) entry 1; -1 for anything else.
zk_int32 HandValueIndex(zk_int32 selector) {
    // The order is the reverse of the hand numbers, where left is 0. Plain slot numbers are
    // refused with -1.
    return selector == EquipData::kSelectorRight ? 0 : selector == EquipData::kSelectorLeft ? 1 : -1;
}
}  // namespace EquipDataDetail

const EquipWeaponMotionValues* EquipData::GetWeaponParam(zk_int32 selector) const {
    const zk_int32 index = EquipDataDetail::HandValueIndex(selector);
    // Null as well when the hand's weapon has no row, even though values are held for it.
    return index >= 0 && GetWeaponRow(selector) != nullptr ? &weaponMotionValues[index] : nullptr;
}

bool EquipData::IsHandUsable(zk_int32 selector) const {
    const zk_int32 index = EquipDataDetail::HandValueIndex(selector);
    return index >= 0 && handUsable[index];
}

bool EquipData::CanSwitchHand(zk_int32 hand) const {
    // Takes a hand number, not a selector. The hand may switch once its count is back at 0 or
    // below and no block is set.
    return (hand == 0 || hand == 1) && handSwitchCounts[hand] <= 0 && handSwitchBlocks[hand] == 0;
}

void EquipData::GetReinforceBonuses(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const {
    (void)detail;
    // The ten held values are copied whatever weapon detail is passed.
    for (zk_int32 i = 0; i < 10; ++i) out[i] = reinforceBonuses[i];
}

void EquipData::GetBaseDamage(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const {
    (void)detail;
    for (zk_int32 i = 0; i < 10; ++i) out[i] = baseDamage[i];
}

zk_float32 EquipData::GetWeaponSecondValue(zk_int32 hand) const {
    // Despite its name, hand is a selector here: -1 for right, -2 for left. The hand numbers 0 and
    // 1 both answer 0.
    const zk_int32 index = EquipDataDetail::HandValueIndex(hand);
    return index >= 0 ? weaponSecondValues[index] : 0.0f;
}
