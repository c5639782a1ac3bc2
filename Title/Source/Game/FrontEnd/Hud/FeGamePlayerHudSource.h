// The player HUD's source in the running game: the local player character's gauge record (HP,
// stamina), its souls, and its attribute record's weapon slots; the front-end manager's host for
// the menu trigger word. The player character serves as its own front-end query object and
// action state; the quick items and the ammunition come through the menus' item references.
// What has no landed source answers the base's "nothing there": the attribute formula's HP maxima
// and the stamina table (so the bars are drawn at their full length), the spell list, the hold
// state and the icon id of an item id (the icon cache then shows the item id's icon, as the
// inventory's icon ids are its item ids). The manager also answers whether the soul display is forced.
//
// Contract: main thread only; every query is O(1). The manager is borrowed (null: no trigger word
// and no forced soul display).
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"

struct FeItemReference;
class FeManager;

class FeGamePlayerHudSource : public FePlayerHudSource {
public:
    explicit FeGamePlayerHudSource(FeManager* manager) : m_manager(manager) {}

    bool HasLocalPlayer() const override;
    bool HasFrontendQuery() const override { return HasLocalPlayer(); }
    HpValues GetHpValues() const override;
    StaminaValues GetStaminaValues() const override;
    zk_int32 GetSoulCount() const override;
    // The player is alive.
    bool PassesControlStateTest() const override;
    bool HasActionState() const override;
    bool ActionStateAllowsHud() const override { return HasActionState(); }
    bool HasWeaponSlots() const override;
    // The item id of the hand's slot in use and that slot; no durability is kept yet, so the hand
    // is whole (current and maximum 1).
    Hand GetHand(zk_int32 hand) const override;
    bool CanCast() const override { return HasLocalPlayer(); }
    bool CanUseItems() const override { return HasLocalPlayer(); }
    zk_uint32 GetMenuTriggerWord() const override;
    // The front-end manager's soul display force (false without a manager).
    bool IsSoulDisplayForced() const override;
    // The item references' context is installed (the front-end manager installs its own).
    bool HasItemMenuContext() const override;
    // The inventory's four panel entries, from the first on, and the equipped ammunition, through
    // the item references (each with its display name, kept until the entry is asked again).
    Entry GetQuickItem(zk_int32 offset) const override;
    Entry GetAmmunition(zk_int32 n) const override;

private:
    static constexpr zk_int32 kEntries = 4;
    Entry Describe(const FeItemReference& item, ZKTX::ZKWString& name) const;

    FeManager* m_manager;
    mutable ZKTX::ZKWString m_quickNames[kEntries];
    mutable ZKTX::ZKWString m_ammunitionNames[kEntries];
};
