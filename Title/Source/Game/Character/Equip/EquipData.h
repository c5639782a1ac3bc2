// The equipped state a character derives from its equipment set: for every equipped weapon,
// armour piece, ammunition, ring and spell the parameter rows that combat, animation, menus and
// the assembled model read, plus what the set does not hold: which of its three weapons each hand
// holds, a temporary override weapon per hand, the hold style, the selected arrow and bolt slots,
// the current spell, durability with its change events, load and balance, and the change flags
// that drive the assembly controller.
//
// One per character, owned by the assembly controller and built on the character's set (not
// owned; null for a free-standing record). Rows come from the character manager's tables and stay
// valid while those are loaded. Queries are O(1); the setters re-run the ammunition selection
// (O(slots)). Main thread only; the animation worker reads it while the main thread does not
// write.
//
// Weapon entries are hand-major: entry = hand * 3 + index (hand 0 left, 1 right); weapon slot =
// index * 2 + hand. Selectors -2 and -1 name the left and right hand's current weapon.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Equip/DurabilityEventList.h"

namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}  // namespace ZKIO
class ChrEffectLink;
class CharacterCtrlBase;
class EquipSet;
struct EquipSetEntry;
class PlayerGameData;
class ItemInventory2;
struct PlayerWeaponDetail;

// One weapon in a hand, or one override weapon.
struct EquipWeaponState {
    zk_int32 paramId = -1;
    // The entry holds the bare hand: 3400000, or the character's replacement for it while the
    // effect link names one.
    bool bareHand = false;
    const zk_uint8* weaponRow = nullptr;
    // By the WeaponParam row's words at bytes 12, 16 and 8.
    const zk_uint8* actionCategoryRow = nullptr;
    const zk_uint8* typeRow = nullptr;
    const zk_uint8* reinforceRow = nullptr;
    zk_uint8 level = 0;
    zk_uint8 attribute = 0;
    // The reinforce row's base id (byte 76) plus the custom attribute row's byte 1; null without a
    // reinforce row or for an attribute without a custom row (10 or more).
    const zk_uint8* statsAffectRow = nullptr;
    // Requirement shortfalls 0..1: all four attributes, attributes 4 and 5, attributes 6 and 7.
    zk_float32 shortfall = 0.0f;
    zk_float32 shortfall45 = 0.0f;
    zk_float32 shortfall67 = 0.0f;
    zk_float32 durability = 0.0f;
};

struct EquipArmourState {
    zk_int32 paramId = -1;
    const zk_uint8* armourRow = nullptr;
    const zk_uint8* interfereRow = nullptr;  // by the ArmorParam word at byte 16
    zk_uint8 level = 0;
    const zk_uint8* reinforceRow = nullptr;  // by the ArmorParam word at byte 24
    zk_float32 shortfall = 0.0f;
    zk_float32 durability = 0.0f;
};

struct EquipAmmoState {
    zk_int32 paramId = -1;
    const zk_uint8* arrowRow = nullptr;
    zk_int32 quantity = 0;
};

struct EquipRingState {
    zk_int32 paramId = -1;
    const zk_uint8* ringRow = nullptr;  // the row of id 0 when the id has none
    zk_float32 durability = 0.0f;
};

struct EquipSpellState {
    zk_int32 paramId = -1;
    const zk_uint8* spellRow = nullptr;
};

// What GetWeaponReinforce copies.
struct EquipWeaponReinforce {
    zk_uint8 level = 0;
    zk_uint8 attribute = 0;
    const zk_uint8* reinforceRow = nullptr;
    const zk_uint8* statsAffectRow = nullptr;
};

// The 24-byte state record (little-endian 32-bit words in this order), which save data and peers
// carry (bytes 224-247 of the equipment summary).
struct EquipStateRecord {
    static constexpr zk_uint32 kSize = 24;
    zk_int32 holdStyle = 1;
    zk_int32 currentIndex[2] = {0, 0};
    zk_int32 overrideId[2] = {-1, -1};
    zk_int32 currentSpell = 0;
    // The set of the record's owner, which ApplyState takes over (null: keep the own).
    EquipSet* set = nullptr;

    void Encode(zk_uint8 (&out)[kSize]) const;
    static EquipStateRecord Decode(const zk_uint8 (&in)[kSize]);
    // Hold style 0..6, current indexes 0..2, current spell 0..13; override ids are any id.
    bool IsValid() const;
};

// The answers of EquipData::ResolveAmmoSlot below 0.
enum EquipAmmoResolve : zk_int32 {
    kEquipAmmoOtherKind = -2,
    kEquipAmmoCategoryDiffers = -3,
    kEquipAmmoEmpty = -4,
    kEquipAmmoIndexTooLarge = -5,
};

// The animation values of the weapon a hand holds: its one-handed, two-handed and paired stances,
// how it is stowed (0: not) and whether a hand its equipment does not enable takes it back out.
struct EquipWeaponMotionValues {
    zk_int32 oneHandStanceId = 0;
    zk_int32 twoHandStanceId = 0;
    zk_int32 pairedStanceId = 0;
    zk_uint8 storageKind = 0;
    zk_uint8 restoreByte = 0;
};

// The values the character's controllers keep with the equipped state (no rule of the state
// derives them); a copy of the state takes them all. Per hand: right, then left.
struct EquipKeptValues {
    static constexpr zk_int32 kDurabilityCount = 14;

    bool handUsable[2] = {true, true};
    EquipWeaponMotionValues weaponMotionValues[2];
    zk_int32 handSwitchCounts[2] = {0, 0};
    zk_uint8 handSwitchBlocks[2] = {0, 0};
    // The value the lack-of-stats factor of dodge, step and jump stamina costs is asked with.
    zk_float32 staminaCostValue = 0.0f;
    // Byte 37 of the equipment record (signed; above 0 marks the wearer as the row flag does).
    zk_int8 recordByte37 = 0;
    // The flag the save record's byte carries and the refresh byte.
    zk_uint8 saveFlag = 0;
    zk_uint8 refreshByte = 0;
    // The ready byte the holding style is re-evaluated with, and each weapon slot's flag byte.
    bool readyByte = false;
    zk_uint8 weaponSlotFlags[6] = {0, 0, 0, 0, 0, 0};
    // The player's attack values: reinforcement bonuses, base damage, each hand's second value.
    zk_float32 reinforceBonuses[10] = {};
    zk_float32 baseDamage[10] = {};
    zk_float32 weaponSecondValues[2] = {0.0f, 0.0f};
    // The player's calculator: the resistance values and each hand's two weapon rates (hand 0
    // left, 1 right; the rate against player-side characters, then against the others). No rule
    // gives a weapon other rates, so they start at the neutral 1: a held weapon neither raises nor
    // cancels its poise damage.
    zk_float32 resistanceValues[10] = {};
    zk_float32 weaponRates[2][2] = {{1.0f, 1.0f}, {1.0f, 1.0f}};
    // The break effects of the items, by slot: weapons 0..5, armour 6..9, then rings 16..19 at
    // 10..13.
    struct BreakEffect {
        zk_int32 effectId = -1;
        zk_int32 dummyPoly = -1;
        zk_int32 tableWeight = 0;
        zk_int32 soundClass = 0;
    };
    BreakEffect breakEffects[kDurabilityCount];
};

class EquipData : public EquipKeptValues {
public:
    static constexpr zk_int32 kSlotCount = 52;
    static constexpr zk_int32 kSelectorLeft = -2;
    static constexpr zk_int32 kSelectorRight = -1;
    static constexpr zk_int32 kSpellCount = 14;
    // What a received repair sets (not the maximum: the owner's inventory corrects it).
    static constexpr zk_float32 kRepairedDurability = 999.0f;

    explicit EquipData(EquipSet* set = nullptr);
    EquipData(const EquipData&) = delete;
    EquipData& operator=(const EquipData&) = delete;
    ~EquipData();

    // ---- Set-up
    // Stores the values (face part id 0 for the generated-face types 4 and 5); hold style 1, both
    // current indexes 0. Always true.
    bool Init(zk_int32 appearanceType, zk_uint8 sex, zk_uint8 bodyTextureMode, zk_int32 facePartId);
    // The whole source record, then the effect link in place of the source's (menu previews).
    void CopyFrom(const EquipData& source, ChrEffectLink* effectLink);
    EquipSet* GetSet() const { return m_set; }
    void SetSet(EquipSet* set) { m_set = set; }
    ChrEffectLink* GetEffectLink() const { return m_effectLink; }
    void SetEffectLink(ChrEffectLink* link) { m_effectLink = link; }
    // (0, 0) without an effect link; else the link's owner's first value and the link.
    struct EffectLinkHandle {
        zk_int32 value = 0;
        ChrEffectLink* link = nullptr;
    };
    EffectLinkHandle GetEffectLinkHandle() const;
    // A copy of the set's entry; the empty entry outside 0..51 or without a set.
    EquipSetEntry GetSetEntry(zk_int32 slot) const;
    // The entry weapon slot's weapon entry describes (overrides not consulted); empty otherwise.
    EquipSetEntry MakeWeaponSetEntry(zk_int32 slot) const;

    zk_int32 GetAppearanceType() const { return m_appearanceType; }
    zk_uint8 GetSex() const { return m_sex; }
    // The generated face takes the sex its appearance block gives.
    void SetSex(zk_uint8 sex) { m_sex = sex; }
    zk_uint8 GetBodyTextureMode() const { return m_bodyTextureMode; }
    zk_int32 GetEquipOption() const { return m_equipOption; }
    zk_int32 GetDrawGroup(zk_int32 which) const { return which == 0 ? m_drawGroups[0] : m_drawGroups[1]; }

    // ---- Hands and weapons
    zk_int32 GetHoldStyle() const { return m_holdStyle; }
    // Stores the hold style, marks the set dirty and raises the weapons-changed flag.
    void SetHoldStyle(zk_int32 style);
    // Hand 0 left, 1 right; 0 for another hand.
    zk_int32 GetCurrentWeaponIndex(zk_int32 hand) const;
    const EquipWeaponState* GetWeaponEntry(zk_int32 hand, zk_int32 index) const;
    const EquipWeaponState* GetOverrideEntry(zk_int32 hand) const;
    // The held weapon of a selector (-2, -1 or a weapon slot 0..5): the hand's override entry when
    // active, else the slot's weapon entry; null for anything else.
    const EquipWeaponState* GetHeldWeapon(zk_int32 selector) const;
    const zk_uint8* GetWeaponRow(zk_int32 selector) const;
    const zk_uint8* GetWeaponActionCategoryRow(zk_int32 selector) const;
    const zk_uint8* GetWeaponTypeRow(zk_int32 selector) const;
    // False (out untouched) without a held weapon.
    bool GetWeaponReinforce(zk_int32 selector, EquipWeaponReinforce& out) const;
    zk_float32 GetWeaponDurability(zk_int32 selector) const;
    zk_float32 GetWeaponShortfall(zk_int32 selector) const;
    zk_float32 GetWeaponShortfall45(zk_int32 selector) const;
    zk_float32 GetWeaponShortfall67(zk_int32 selector) const;
    bool IsWeapon3250000(zk_int32 selector) const;
    // Slots 0..5 the held weapon's id, 6..9 armour, 12..15 ammunition, 16..19 rings, 30..43
    // spells; -1 for every other slot.
    zk_int32 GetEquipItemId(zk_int32 slot) const;
    bool HasOverrideWeapon(zk_int32 hand) const;
    zk_int32 GetOverrideWeaponId(zk_int32 hand) const;
    // Hand 2: either hand.
    bool HoldsLanternOverride(zk_int32 hand) const;
    // Bit 0 the held right weapon's type row has a non-zero byte among 0..3 or 53; bit 1 the left.
    zk_uint32 GetCurrentWeaponKinds() const;
    bool IsHandAttachedAt10(zk_int32 hand) const;

    // ---- Parts of the assembled model
    zk_int32 GetPartModelId(zk_int32 partSlot) const;
    zk_int32 GetPartAttachDummyPoly(zk_int32 partSlot) const;
    zk_int32 GetPartAttachValue(zk_int32 partSlot) const;

    // ---- Armour, rings, ammunition, spells
    zk_int32 GetArmourId(zk_int32 index) const;
    const zk_uint8* GetArmourRow(zk_int32 index) const;
    const zk_uint8* GetArmourInterfereRow(zk_int32 index) const;
    // The level as a word whose low byte is the level, and the reinforce row; false outside 0..3.
    bool GetArmourReinforce(zk_int32 index, zk_uint32& level, const zk_uint8*& reinforceRow) const;
    zk_float32 GetArmourShortfall(zk_int32 index) const;
    zk_float32 GetArmourShortfallTotal() const { return m_armourShortfallTotal; }
    // The defence of a kind (0..12) and the ten absorption values of a worn piece (one with its
    // ArmorParam row); 0 for an empty piece or another kind.
    zk_float32 GetArmourDefence(zk_int32 index, zk_int32 kind) const;
    void GetArmourAbsorption(zk_int32 index, zk_float32 (&out)[10]) const;
    zk_float32 GetArmourShortfallTotal45() const { return m_armourShortfallTotal45; }
    zk_int32 GetRingId(zk_int32 index) const;
    const zk_uint8* GetRingRow(zk_int32 index) const;
    const EquipAmmoState* GetAmmoEntry(zk_int32 index) const;
    zk_int32 GetSelectedArrowSlot() const { return m_selectedArrowSlot; }
    zk_int32 GetSelectedBoltSlot() const { return m_selectedBoltSlot; }
    bool UsesArrows() const { return m_usesArrows != 0; }
    bool UsesBolts() const { return m_usesBolts != 0; }
    // Kind 0 the selected arrow slot, 1 the selected bolt slot: the row's model id at byte 68 (-1
    // without a selection or row) and the quantity (0 without a selection).
    zk_int32 GetSelectedAmmoModelId(zk_int32 kind) const;
    zk_int32 GetSelectedAmmoQuantity(zk_int32 kind) const;
    // Kind 1 or 2 with index 0..1: the arrow slot whose category equals the kind; kind 3: bolt
    // slot index + 2 (category 4); below 0 an EquipAmmoResolve.
    zk_int32 ResolveAmmoSlot(zk_int32 kind, zk_int32 index) const;
    const zk_uint8* GetAmmoRow(zk_int32 kind, zk_int32 index) const;
    zk_int32 GetAmmoQuantity(zk_int32 kind, zk_int32 index) const;
    zk_int32 GetAmmoId(zk_int32 kind, zk_int32 index) const;
    // 0..13 the spell's row; -1 the current spell's; -2, -3, -4 the first, second and third
    // equipped spell after the current one; null when none.
    const zk_uint8* GetSpellRow(zk_int32 selector) const;
    // The spell index a selector names; -1 when none.
    zk_int32 ResolveSpellIndex(zk_int32 selector) const;
    zk_int32 GetCurrentSpellIndex() const { return m_currentSpell; }
    zk_int32 FindNextSpell(zk_int32 start, zk_int32 current) const;

    // ---- Loads and balance
    zk_float32 GetWeaponLoad() const;
    zk_float32 GetArmourLoad() const;
    zk_float32 GetRingLoad() const;
    zk_float32 GetTotalLoad() const { return GetWeaponLoad() + GetArmourLoad() + GetRingLoad(); }
    // As of the last update.
    zk_float32 GetCachedTotalLoad() const { return m_totalLoad; }
    zk_float32 GetWeaponBalance() const { return m_weaponBalance; }
    zk_float32 ComputeWeaponBalance() const;

    // ---- Setters (indexes outside their ranges are ignored)
    void ApplySetEntry(zk_int32 slot, const EquipSetEntry& entry);
    // The set's own entry of the slot handed over again (its rows re-derived) and the set marked
    // dirty, so the assembly refreshes the slot's appearance; nothing without a set or outside
    // 0..51.
    void ReapplySetSlot(zk_int32 slot);
    void SetWeapon(zk_int32 hand, zk_int32 index, zk_int32 paramId);
    void SetArmour(zk_int32 index, zk_int32 paramId);
    void SetRing(zk_int32 index, zk_int32 paramId);
    void SetAmmunition(zk_int32 index, zk_int32 paramId, zk_int32 quantity);
    void SetSpell(zk_int32 index, zk_int32 paramId);
    bool SetCurrentWeapon(zk_int32 hand, zk_int32 index, bool force);
    // The selection of a hand's slot (0 left, 1 right): its current weapon index, forced when flag
    // is non-zero (SetCurrentWeapon). False for any other slot or an index outside 0..2.
    bool SetSlotSelection(zk_int32 slot, zk_int32 value, zk_int32 flag);
    void SetOverrideWeapon(zk_int32 hand, zk_int32 paramId);
    void UpdateDurabilityVariant(zk_int32 hand, zk_int32 index);
    void NotifySlotChanged(zk_int32 slot, zk_int32 itemId, zk_float32 durability);
    // The requirement shortfalls from the character's attributes 4..7 (null: all 0).
    void UpdateShortfalls(const PlayerGameData* attributes);
    void UpdateArmourShortfalls(const PlayerGameData* attributes);
    void SyncCurrentSpell();
    // Takes the set's rings that differ from the worn ones and all its spells (a spell equipped in
    // two slots in a row is learned once: the second slot is empty), then syncs the current spell.
    void ApplyRingsAndSpells(const EquipSet& set);
    void SyncCurrentSpellAfterRefresh();
    // Raises the reload flags so the next update takes the weapons' bytes, the armour levels and
    // the durability from the player's inventory.
    void RequestInventoryReload();
    // One reload flag: the weapons' level and attribute bytes (either of their two flags), the
    // armour levels or the durability, which the next update takes from the player's inventory.
    enum Reload : zk_int32 { kReloadWeaponsA, kReloadArmour, kReloadWeaponsB, kReloadDurability };
    void RequestReload(Reload which);

    // ---- The state record
    // False at the first incomplete transfer.
    bool WriteState(ZKIO::ZKOutputStream& stream) const;
    // False on a short read or a record outside its ranges (EquipStateRecord::IsValid); nothing
    // is applied then.
    bool ReadState(ZKIO::ZKInputStream& stream);
    void MakeState(EquipStateRecord& out) const;
    // False (nothing applied) for a record outside its ranges.
    bool ApplyState(const EquipStateRecord& record);

    // ---- Per frame
    void Update();
    bool IsBusy() const { return m_flags.busy != 0; }
    bool HaveWeaponsChanged() const { return m_flags.weaponsChanged != 0; }
    bool HaveOverridesChanged() const { return m_flags.overridesChanged != 0; }
    bool HasEquipmentChanged() const { return m_flags.equipmentChanged != 0; }
    bool HadWeaponsChanged() const { return m_flags.previousWeapons != 0; }
    bool HadOverridesChanged() const { return m_flags.previousOverrides != 0; }
    bool HadEquipmentChanged() const { return m_flags.previousEquipment != 0; }

    // ---- Durability
    zk_float32 GetSlotDurability(zk_int32 slot) const;
    zk_float32 GetArmourDurability(zk_int32 index) const;
    zk_float32 GetRingDurability(zk_int32 index) const;
    zk_float32 GetSlotMaxDurability(zk_int32 slot) const;
    // Weapon slots 0..5, armour slots 6..9, ring slots 16..19.
    void GetDurabilityArray(zk_float32 (&out)[kDurabilityCount]) const;
    void SetWeaponDurability(zk_int32 hand, zk_int32 index, zk_float32 value);
    void SetArmourDurability(zk_int32 index, zk_float32 value);
    void SetRingDurability(zk_int32 index, zk_float32 value);
    void ClearDurabilities(zk_uint16 mask);
    void SetWeaponDurabilitySynced(zk_int32 selector, zk_float32 value);
    void SetArmourDurabilitySynced(zk_int32 index, zk_float32 value);
    void SetRingDurabilitySynced(zk_int32 index, zk_float32 value);
    void SetSlotDurability(zk_int32 slot, zk_float32 value);
    void ReloadDurability();
    void ReloadWeaponBytes();
    void ReloadArmourBytes();

    // ---- Durability events
    void PushWeaponEvent(DurabilityEventList::Words& list, zk_int32 hand, zk_int32 index, zk_float32 oldValue,
                         zk_float32 newValue, zk_float32 maximum);
    void PushArmourEvent(zk_int32 index, zk_float32 oldValue, zk_float32 newValue, zk_float32 maximum);
    void PushRingEvent(zk_int32 index, zk_float32 oldValue, zk_float32 newValue, zk_float32 maximum);
    // The list the current frame fills, the one published for this frame, and the received list
    // applied at the end of the next update.
    DurabilityEventList::Words& GetFillingEvents() { return m_events[1 - m_publishedEvents]; }
    const DurabilityEventList::Words& GetFillingEvents() const { return m_events[1 - m_publishedEvents]; }
    const DurabilityEventList::Words& GetPublishedEvents() const { return m_events[m_publishedEvents]; }
    DurabilityEventList::Words& GetPendingEvents() { return m_pendingEvents; }
    // A peer's record (a count byte and that many event words, at most 14 kept) becomes the
    // received list; answers the bytes read, DurabilityEventList::kTruncated when the record is
    // shorter than its count byte asks for (the received list then empty).
    zk_int32 ApplyExtendedRecord(const zk_uint8* record, zk_size_t size);
    void ApplyDurabilityEvents();
    // The breaks of the published list (event 1 words) as the equipment-broken controller plays
    // them: kind 0 a weapon (index = its slot), 1 an armour piece, 2 a ring (index 0..3), new until
    // played, with the item's break effect, dummy polygon, table weight and sound class (0..4)
    // from breakEffects, which the controllers keep (no rule of the state gives them). Rebuilt by
    // every update.
    struct BreakEvent {
        zk_int32 kind = 0;
        zk_int32 index = 0;
        bool isNew = true;
        zk_int32 effectId = -1;
        zk_int32 dummyPoly = -1;
        zk_int32 tableWeight = 0;
        zk_int32 soundClass = 0;
    };
    std::vector<BreakEvent> breakEvents;

    // ---- Game-data wrappers: each does nothing and answers 0 unless the owner is of the player
    // type and the player's inventory exists.
    // The resolved ammunition slot (ResolveAmmoSlot) is used; an unresolved one clears the
    // inventory's ammunition state. Answers the inventory's answer.
    zk_int32 UseAmmo(zk_int32 kind, zk_int32 index);
    zk_int32 QueryInventorySlot(zk_int32 value);
    void ResetInventoryState();
    zk_int32 GetInventoryCounter() const;
    void SetInventoryValue(zk_int32 value);
    zk_int32 QueryInventoryFlag();
    // The inventory's selected spell moves on to the next spell slot holding another spell, which
    // the state then takes (SyncCurrentSpellAfterRefresh).
    void AdvanceSpellSlot();

    // The requirement shortfall of a held weapon (selector) by kind: 0 all attributes, 1 attributes
    // 4 and 5, 2 attributes 6 and 7; 0 for another kind.
    zk_float32 GetWeaponShortfallOfKind(zk_int32 selector, zk_int32 kind) const;

    // ---- Values the character's controllers keep with the equipped state; no rule of the state
    // derives or reads them.
    // A hand's (-1 right, -2 left) animation values while it holds a weapon row (GetWeaponRow: the
    // override's when set); null otherwise.
    const EquipWeaponMotionValues* GetWeaponParam(zk_int32 selector) const;
    bool IsHandUsable(zk_int32 selector) const;
    // Hand 0 or 1: its switch count is at most 0 and its block byte clear; false for another hand.
    bool CanSwitchHand(zk_int32 hand) const;
    // The save record's flag byte; true when it changed.
    bool SetSaveFlag(zk_uint8 value) {
        const bool changed = saveFlag != value;
        saveFlag = value;
        return changed;
    }
    // The player's attack values: the reinforcement bonuses and base damage of a weapon's detail
    // block (the same for every block) and the second value of a hand's weapon (-1 right, -2 left;
    // 0 for another value).
    void GetReinforceBonuses(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const;
    void GetBaseDamage(const PlayerWeaponDetail& detail, zk_float32 (&out)[10]) const;
    zk_float32 GetWeaponSecondValue(zk_int32 hand) const;
    // The player's calculator: the ten resistance values of a kind (the same for every kind) and
    // the two rate values of a hand's weapon entry (hand 0 or 1); 0 outside the tables.
    void GetResistanceValues(zk_int32 kind, zk_float32 (&out)[10]) const {
        (void)kind;
        for (zk_int32 i = 0; i < 10; ++i) out[i] = resistanceValues[i];
    }
    zk_float32 GetWeaponRate(zk_int32 hand, zk_int32 index) const {
        return hand >= 0 && hand < 2 && index >= 0 && index < 2 ? weaponRates[hand][index] : 0.0f;
    }

private:
    friend struct EquipDataTestAccess;
    struct Flags {
        zk_uint8 initial = 1;
        zk_uint8 weaponsChanged = 0;
        zk_uint8 overridesChanged = 0;
        zk_uint8 equipmentChanged = 0;
        zk_uint8 previousWeapons = 0;
        zk_uint8 previousOverrides = 0;
        zk_uint8 previousEquipment = 0;
        zk_uint8 busy = 0;
        zk_uint8 weaponReloadA = 0;
        zk_uint8 armourReload = 0;
        zk_uint8 weaponReloadB = 0;
        zk_uint8 durabilityReload = 0;
        zk_uint8 bareHandReplacementSeen = 0;
    };

    EquipWeaponState& Weapon(zk_int32 hand, zk_int32 index) { return m_weapons[hand * 3 + index]; }
    const EquipWeaponState& Weapon(zk_int32 hand, zk_int32 index) const {
        return m_weapons[hand * 3 + index];
    }
    void LoadWeaponRows(EquipWeaponState& entry, zk_int32 paramId);
    void RefreshDerivedRows(EquipWeaponState& entry);
    void RecomputeStatsRow(EquipWeaponState& entry) const;
    void SelectAmmunition();
    void CollectBreakEvents();
    void MarkSetDirty();
    bool IsPlayerOwned() const;
    // The player's inventory for a player-type owner; null otherwise.
    ItemInventory2* PlayerInventory() const;
    zk_int32 GetBareHandWeaponId() const;
    void ApplyOverrideId(zk_int32 hand, zk_int32 paramId);
    void SetEffectItem(zk_int32 slot, zk_int32 itemId);

    EquipSet* m_set;
    ChrEffectLink* m_effectLink = nullptr;
    zk_int32 m_holdStyle = 1;
    zk_int32 m_currentIndex[2] = {0, 0};
    zk_int32 m_appearanceType = 0;
    // Read by nothing; kept as the record defines it.
    zk_int32 m_constantOne = 1;
    zk_int32 m_drawGroups[2] = {15, 8};
    zk_uint8 m_sex = 0;
    zk_uint8 m_bodyTextureMode = 0;
    zk_int32 m_equipOption = -1;
    Flags m_flags;
    zk_float32 m_totalLoad = 0.0f;
    zk_float32 m_weaponBalance = 0.0f;
    EquipWeaponState m_weapons[6];
    EquipWeaponState m_overrides[2];
    EquipArmourState m_armour[4];
    zk_float32 m_armourShortfallTotal = 0.0f;
    zk_float32 m_armourShortfallTotal45 = 0.0f;
    EquipAmmoState m_ammo[4];
    zk_int32 m_selectedArrowSlot = -1;
    zk_int32 m_selectedBoltSlot = -1;
    zk_uint8 m_usesArrows = 0;
    zk_uint8 m_usesBolts = 0;
    EquipRingState m_rings[4];
    EquipSpellState m_spells[kSpellCount];
    zk_int32 m_currentSpell = 0;
    DurabilityEventList::Words m_events[2];
    zk_int32 m_publishedEvents = 0;
    DurabilityEventList::Words m_pendingEvents;
};

// What breaks and repairs equipment writes through: the synced setters (the player's inventory
// and the change events the peers replay) run only for the local player character; any other
// character's wear is left to its own peer.
struct EquipDurabilityAccess {
    const CharacterCtrlBase* character = nullptr;
    EquipData* equip = nullptr;

    // The character and the state are set and the character is the local player character.
    bool IsLocalPlayer() const;
    void SetSlotDurability(zk_int32 slot, zk_float32 value) const;
    void SetWeaponDurability(zk_int32 selector, zk_float32 value) const;
    void SetArmourDurability(zk_int32 index, zk_float32 value) const;
    void SetRingDurability(zk_int32 index, zk_float32 value) const;
};

// 0 without equipment data; -2 the left current index * 2, -1 1 + the right's * 2; any other
// value unchanged.
zk_int32 ResolveWeaponSlot(const EquipData* equip, zk_int32 selector);
// The parameter id of the set's entry in the slot: -1 for an empty or invalid entry, a slot outside
// 0..51, without a set or without equipment data.
zk_int32 GetSetItemId(const EquipData* equip, zk_int32 slot);
// GetEquipItemId of the resolved slot; -1 without equipment data.
zk_int32 GetSlotEquipItemId(const EquipData* equip, zk_int32 selector);
// 30 + the spell index a selector names; 30 when none; 0 without equipment data.
zk_int32 GetSpellSlot(const EquipData* equip, zk_int32 selector);
// Part slots of the assembled model: 1..4 give 6..9, 5 and 6 the left and right current weapon
// slots, 9..12 give 10..13; others 0.
zk_int32 PartSlotToEquipSlot(const EquipData* equip, zk_int32 partSlot);
// The inverse; -1 for a slot without a part (the second bolt slots 14 and 15 among them).
zk_int32 EquipSlotToPartSlot(zk_int32 slot);
// 1..4 give 0..3, 5 and 6 give 4; others -1.
zk_int32 PartSlotToPartGroup(zk_int32 partSlot);
// The equipment slot a special effect's equipment target code names; -1 for none.
zk_int32 EquipSlotOfEffectTarget(const EquipData* equip, zk_int32 code);
