// The player HUD's source in the running game: the local player character's gauge record (HP,
// stamina), its souls, and its attribute record's weapon slots; the front-end manager's host for
// the menu trigger word. The player character serves as its own front-end query object and
// action state. What has no landed source answers the base's "nothing there": the attribute
// formula's HP maxima and the stamina table (so the bars are drawn at their full length), the
// spell list, the quick items, the ammunition, the inventory's icon ids and the hold state. The
// manager also answers whether the soul display is forced.
//
// Contract: main thread only; every query is O(1). The manager is borrowed (null: no trigger word
// and no forced soul display).
#pragma once

#include "Title/Source/Game/FrontEnd/Hud/FePlayerHudSource.h"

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
    // The front-end manager holds the item references' context.
    bool HasItemMenuContext() const override;

private:
    FeManager* m_manager;
};
