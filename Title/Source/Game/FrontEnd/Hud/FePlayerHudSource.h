// What the player HUD (the HP and stamina gauge, the soul counter and the equipment panel) reads of
// the local player, its inventory and its input: one small interface the scenes share, so tests
// script it and the running game answers from its characters. Every answer of the base class is
// "nothing there": no player, no query object, no action state, no weapon slot records, no item
// menu context, empty spell and item places.
//
// Contract: main thread only; every query is O(1) for the scenes (what it costs inside the game is
// the implementation's). Texts answered stay valid until the next frame.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FePlayerHudSource {
public:
    // The local player's HP values (the attribute formula's maxima are 0 when it is not known).
    struct HpValues {
        zk_int32 maximum = 0;
        zk_int32 reducedMaximum = 0;
        zk_int32 current = 0;
        zk_float32 rate = 1.0f;
        zk_int32 formulaAtOne = 0;
        zk_int32 formulaAtNinetyNine = 0;
        zk_int32 formulaCurrent = 0;
    };
    struct StaminaValues {
        zk_float32 maximum = 0.0f;
        zk_float32 current = 0.0f;
        // The stamina table's values of rows 1 and 99.
        zk_float32 atOne = 0.0f;
        zk_float32 atNinetyNine = 0.0f;
    };
    // One hand of the weapon slot records.
    struct Hand {
        zk_int32 itemId = -1;
        zk_float32 current = 0.0f;
        zk_float32 maximum = 0.0f;
        zk_float32 second = 0.0f;
        // The second byte of the hand's slot record.
        zk_uint8 slotNumber = 0;
    };
    // One item the panel shows: a quick item or an equipped ammunition, with the properties the
    // panel reads of its reference (68 display item id, 69 icon id, 80 the count of owner kind 0,
    // 60 that of owner kind 2).
    struct Entry {
        bool valid = false;
        zk_int16 slotIndex = -1;
        zk_int32 ownerKind = -1;
        zk_int32 displayItemId = 0;
        zk_int32 iconId = 0;
        zk_int32 count = 0;
        zk_int32 ownedCount = 0;
        // The entry's display name (null: none).
        const zk_wchar* name = nullptr;
    };

    virtual ~FePlayerHudSource() = default;

    // ---- The local player
    virtual bool HasLocalPlayer() const { return false; }
    virtual bool HasFrontendQuery() const { return false; }
    virtual HpValues GetHpValues() const { return {}; }
    virtual StaminaValues GetStaminaValues() const { return {}; }
    virtual zk_int32 GetSoulCount() const { return 0; }
    // False while the player cannot open the in-game menu.
    virtual bool PassesControlStateTest() const { return false; }
    // The front-end manager's soul display forced byte.
    virtual bool IsSoulDisplayForced() const { return false; }

    // ---- The equipment panel
    virtual bool HasActionState() const { return false; }
    // The action state's HUD test.
    virtual bool ActionStateAllowsHud() const { return false; }
    virtual bool HasWeaponSlots() const { return false; }
    // hand 0 or 1; the default hand without weapon slot records.
    virtual Hand GetHand(zk_int32 hand) const {
        (void)hand;
        return {};
    }
    virtual zk_int32 GetHoldState() const { return 0; }
    // The query object's spell list: place 0 the current spell, 1-3 the next; -1 empty.
    virtual zk_int32 GetSpellId(zk_int32 place) const {
        (void)place;
        return -1;
    }
    virtual zk_int32 GetSpellSlotNumber() const { return 0; }
    virtual zk_int32 GetCurrentSpellCount() const { return 0; }
    virtual bool CanCast() const { return false; }
    virtual bool CanUseItems() const { return false; }
    virtual zk_int32 GetAmmunitionKind() const { return 0; }
    // Whether the front-end manager has its item menu context (no item references without it).
    virtual bool HasItemMenuContext() const { return false; }
    // The quick-item entries from the current one on (offset 0-3, wrapping over the four).
    virtual Entry GetQuickItem(zk_int32 offset) const {
        (void)offset;
        return {};
    }
    // The equipped ammunition n (0-3).
    virtual Entry GetAmmunition(zk_int32 n) const {
        (void)n;
        return {};
    }
    // The inventory's icon id of an item id (0 when it has none).
    virtual zk_int32 GetItemIconId(zk_int32 itemId) const {
        (void)itemId;
        return 0;
    }
    // The player accessor's current item text (null: none).
    virtual const zk_wchar* GetCurrentItemText() const { return nullptr; }
    // The menu trigger word of the input state (bits 0-3 the four equipment switch keys).
    virtual zk_uint32 GetMenuTriggerWord() const { return 0; }

    // The source answering "nothing there" (one for the process).
    static FePlayerHudSource* None();
};

// The number an entry shows: its count for owner kind 0, its owned count for owner kind 2, -1 for
// another owner kind; 0 for an invalid entry.
zk_int32 FeEquipPanelEntryNumber(const FePlayerHudSource::Entry& entry);
