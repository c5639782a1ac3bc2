// The equipment panel: the two hands (icon, durability gauge, which slot of the hand is current,
// the broken and second markers, greyed while the hand is not held), the spells and the quick
// items (the current one and the next three, their number and name), the ammunition box and the
// current item's text. Each frame it builds the four slot states from the player and gives a
// group the state that differs from what it shows; a group still sliding gets it a frame later.
//
// Contract: main thread only; Update is O(elements) (some eighty look-ups). The manager and the
// source are borrowed (null manager: no menu-state category is on and the HUD is never
// suppressed; null source: nothing there).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/Hud/EquipPanelGroup.h"

class FeManager;
class FePlayerHudSource;

// The panel's icon ids by item id: six entries, the oldest dropped for a new one.
class FeEquipIconCache {
public:
    static constexpr zk_int32 kCapacity = 6;

    // 0 for key -1 (the cache untouched); a cached key's icon id; else the inventory's icon id of
    // the key (the key itself when that is 0), cached.
    zk_int32 Get(zk_int32 key, const FePlayerHudSource& source);
    zk_int32 GetCount() const { return m_count; }
    // The cached key at index (oldest first); -1 beyond the count.
    zk_int32 GetKey(zk_int32 index) const {
        return index >= 0 && index < m_count ? m_entries[index].key : -1;
    }

private:
    struct Entry {
        zk_int32 key = -1;
        zk_int32 iconId = 0;
    };
    Entry m_entries[kCapacity];
    zk_int32 m_count = 0;
};

class FeScenePanelLEquip : public FrontendEx::FexScene {
public:
    static constexpr zk_int32 kGroupCount = 4;
    static constexpr zk_int32 kIconKind = 6;
    // The icons a hand at 0 shows no broken marker for, and the ones it swaps.
    static constexpr zk_int32 kUnmarkedIcons[] = {0, 3400000, 6000000, 3251000};
    static constexpr zk_int32 kSpentIcon = 3250000;
    static constexpr zk_int32 kSpentIconEmpty = 3251000;
    static constexpr zk_int32 kQuickIconFull = 60155000;
    static constexpr zk_int32 kQuickIconEmpty = 60156000;
    // The HUD conditions under which the switch keys animate nothing.
    static constexpr zk_uint32 kSwitchSuppressConditions = 0xEFFFFF;

    FeScenePanelLEquip(FeManager* manager, FePlayerHudSource* source);

    // Hides the spell and item texts; the panel starts once the player's action state lets the
    // HUD show (the HUD operator calls it every frame until then).
    void Refresh();
    void Update(zk_float32 dt) override;

    bool IsStarted() const { return m_started != 0; }
    // The state built last for slot i (0 hand 0, 1 hand 1, 2 spells, 3 items) and the group
    // showing it.
    const EquipPanelSlotState& GetState(zk_int32 i) const { return m_states[Slot(i)]; }
    const EquipPanelGroup& GetGroup(zk_int32 i) const { return *Group(Slot(i)); }
    const FeEquipIconCache& GetIconCache() const { return m_iconCache; }
    // The display item id the ammunition slot (0 or 1) shows; 0 while hidden.
    zk_int32 GetAmmunitionShownId(zk_int32 slot) const { return m_ammunitionShown[slot == 1 ? 1 : 0]; }

private:
    static zk_int32 Slot(zk_int32 i) { return i < 0 ? 0 : (i >= kGroupCount ? kGroupCount - 1 : i); }
    EquipPanelGroup* Group(zk_int32 i) const { return m_groups[i]; }
    void BuildHand(zk_int32 hand);
    void BuildSpells();
    void BuildItems();
    void UpdateAmmunition();

    FeManager* m_manager;
    FePlayerHudSource* m_source;
    EquipPanelSlotState m_states[kGroupCount];
    EquipPanelGroup m_hand0;
    EquipPanelGroup m_hand1;
    EquipPanelGroupLsit m_spells;
    EquipPanelGroupLsit m_items;
    EquipPanelGroup* m_groups[kGroupCount];
    zk_int32 m_lastSpellSlot = -1;
    zk_int16 m_lastQuickSlot = -1;
    FeEquipIconCache m_iconCache;
    zk_int32 m_ammunitionShown[2] = {};
    zk_uint8 m_started = 0;
};
