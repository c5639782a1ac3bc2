// The bonfire's spell book: a grid of attunement slots and the list of spells the player puts
// into them. The usable slots are the attuned spells plus the free attunement slots; a spell fits
// the slot under the cursor when the slot's present spell plus the free slots give it the
// attunement slots it needs (its property 64). Spell slot n is equipment slot 30 + n.
//
// What the menu reads and changes of the inventory goes through FeSpellBookSource.
//
// Contract: main thread only; every operation is O(14) (the slots).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

class FeGroupBase;
namespace FrontendEx {
class FexCommandList;
class FexLayoutSceneProxy;
}  // namespace FrontendEx

// A spell as the menus see it (inventory index 0xFFFF: none).
struct FeSpellFacts {
    zk_int32 index = 0xFFFF;
    zk_int32 itemId = 0;
    // Not selectable (the item data's flag 1), or without item data.
    bool unavailable = false;
    // Property 63 (what the uses counter sums) and property 64 (the attunement slots it needs).
    zk_int32 uses = 0;
    zk_int32 slotNeed = 0;
    bool IsEmpty() const { return index == 0xFFFF; }
};

class FeSpellBookSource {
public:
    static constexpr zk_int32 kSlotCount = 14;
    // Spell slot n is this equipment slot plus n.
    static constexpr zk_int32 kFirstEquipSlot = 30;

    virtual ~FeSpellBookSource() = default;
    // The spell in slot n (empty when none).
    virtual FeSpellFacts GetSlotSpell(zk_int32 n) = 0;
    virtual zk_int32 GetAttunedSpellCount() = 0;
    virtual zk_int32 GetFreeAttunementSlots() = 0;
    // False when the inventory refuses.
    virtual bool Equip(zk_int32 equipSlot, const FeSpellFacts& spell) = 0;
    // Empties list entry n of the spell list; false when n is not below the list's count or the
    // entry holds no spell.
    virtual bool UnequipListEntry(zk_int32 n) = 0;
    // The spell's two requirements against the player's stats 6 and 7, with the bonus for it.
    virtual bool MeetsRequirements(const FeSpellFacts& spell) = 0;
};

// The grid of attunement slots.
class EquipSpellListCtrl {
public:
    // Colour animations of a cell: a usable slot, a locked one.
    static constexpr zk_int32 kUsableColour = 112;
    static constexpr zk_int32 kLockedColour = 122;

    // How cell i is drawn: the spell it holds (its icon and name shown only when it holds one),
    // whether the cell part shows and its colour (a usable slot or not), and the duplicate mark:
    // while a spell is highlighted in the list, the cell holds the same item in another entry.
    struct CellLook {
        FeSpellFacts spell;
        bool iconShown = false;
        bool cellShown = false;
        zk_int32 colour = kLockedColour;
        bool duplicate = false;
    };

    explicit EquipSpellListCtrl(FeSpellBookSource* source) : m_source(source) {}

    // The usable slot count again, the cursor clamped below it.
    void Refresh();
    zk_int32 GetUsableSlotCount() const { return m_usable; }
    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 n);
    FeSpellFacts GetCurrentSlotItem() const;
    // Property 64 of the spell under the cursor (0 for an empty slot).
    zk_int32 GetCurrentSlotCost() const;
    // The attunement slots a spell may use in the cursor's slot.
    zk_int32 GetAvailableSlots() const;
    // The uses counter: the reference spell's property 63 (the highlighted spell, else the
    // cursor's; 0 when flagged), plus that of every slot holding the same item, the cursor's slot
    // only when it holds the reference's own entry.
    zk_int32 CountUses(const FeSpellFacts* highlighted) const;
    // Cell i (0-13) as the grid draws it with the highlighted spell (null: none).
    CellLook GetCellLook(zk_int32 i, const FeSpellFacts* highlighted) const;
    // Draws every cell into the scene (the tab cells of the menu's layout: cell i is column i),
    // then the uses label ("bofire" 50201) and the uses counter. Nothing without a scene.
    void Redraw(FrontendEx::FexLayoutSceneProxy* scene, const FeSpellFacts* highlighted) const;

    // The grid has the input between Open and Close; it closes itself on the cancel button.
    void Open();
    void Close() { m_open = false; }
    bool IsOpen() const { return m_open; }
    // While held (the spell list has the input) the directions leave the cursor alone.
    void HoldCursor() { m_cursorHeld = true; }
    void ReleaseCursor() { m_cursorHeld = false; }
    bool IsCursorHeld() const { return m_cursorHeld; }
    // One frame of the grid's own input: the usable slots again (the cursor clamped), cancel
    // closes the grid, left and right step the cursor over the usable slots (no wrap), and the
    // highlight goes.
    void HandleInput(const FeMenuInput& input);
    // The spell the list's cursor is on, drawn against the slots (null: none, the grid shows its
    // own slot's spell).
    void SetHighlighted(const FeSpellFacts* spell);
    const FeSpellFacts* GetHighlighted() const { return m_hasHighlight ? &m_highlight : nullptr; }

private:
    FeSpellBookSource* m_source;
    zk_int32 m_usable = 0;
    zk_int32 m_cursor = 0;
    bool m_open = false;
    bool m_cursorHeld = false;
    bool m_hasHighlight = false;
    FeSpellFacts m_highlight;
};

class FeTestBonfireSpellBookItemSelectMenu {
public:
    // The spell list the item dialog shows: up to 2048 spells of the inventory (kind 10 lines),
    // each marked not selectable (flag 1) when it is unavailable or needs more attunement slots
    // than the grid's current slot leaves; an index past the entries gives the empty key.
    class SpellBookItemList : public ItemSelectDialog::ItemList {
    public:
        static constexpr zk_int32 kCapacity = 2048;
        // The grid is borrowed for the list's life; the first kCapacity indexes are kept.
        SpellBookItemList(const EquipSpellListCtrl* grid, const zk_uint16* indexes, zk_int32 count);
        zk_int32 GetCount() const override { return m_count; }
        FeItemSlotKey GetEntry(zk_int32 index) const override;

    private:
        const EquipSpellListCtrl* m_grid;
        zk_uint16 m_indexes[kCapacity];
        zk_int32 m_count = 0;
    };

    static constexpr zk_int32 kRefusedSound = 100000025;
    static constexpr zk_int32 kAttunedSound = 100000013;
    static constexpr zk_int32 kRemovedSound = 100000014;
    static constexpr zk_int32 kFailedSound = 3;
    static constexpr zk_int32 kRequirementCaution = 59990;

    // What lies under the pointer, answered from the page's layout.
    class PointerTargets {
    public:
        virtual ~PointerTargets() = default;
        // The spell list's entry whose cell is under the point (the list's cursor takes it), -1 none.
        virtual zk_int32 HitListCell(zk_float32 x, zk_float32 y) = 0;
        // The slot grid's cell under the point, -1 none.
        virtual zk_int32 HitSlotCell(zk_float32 x, zk_float32 y) = 0;
    };

    explicit FeTestBonfireSpellBookItemSelectMenu(FeSpellBookSource* source)
        : m_source(source), m_slots(source) {}

    // The slot grid opens; with a single usable slot the spell list is entered at once.
    void OnOpen();
    // The spell list entered for the cursor's slot, and left (cancelled or closed).
    void EnterSpellList() { m_dialogActive = true; }
    void LeaveSpellList() { m_dialogActive = false; }
    // Whether the list marks the spell not selectable for the cursor's slot.
    bool IsNotSelectable(const FeSpellFacts& spell) const;
    // A spell chosen for the cursor's slot: refused (sound 100000025), or attuned (100000013,
    // and the caution "bofire" 59990 when its requirements are not met; the list closes), or
    // refused by the inventory (sound 3, the list stays).
    void OnSpellDecided(const FeSpellFacts& spell);
    // The pointer; true when it handled the input. A move over a list cell while the slot grid
    // has the input (and no other group is on the window, groupOnTop false) enters the list on
    // that cell; a click on a usable slot cell while the list is open moves the grid there and
    // opens the list again for that slot.
    bool HandlePointer(const FeMenuInput& input, PointerTargets& targets, bool groupOnTop);
    // The list entry the pointer put the list's cursor on (-1: none).
    zk_int32 GetListCursor() const { return m_listCursor; }
    // Empties the cursor's slot; sound 100000014 when it held a spell.
    void RemoveFromSlot();
    // Removal: the spell list closed and no question or job running.
    bool CanRemove() const { return !m_dialogActive && !m_busy; }
    // The slot help: help available and no question or job running.
    bool CanShowSlotHelp() const { return m_helpAvailable && !m_busy; }
    // Set while a question or job of the page runs.
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsBusy() const { return m_busy; }
    void SetHelpAvailable(bool available) { m_helpAvailable = available; }

    // The commands while the slot grid has the input: cancel (0x200, common 10002) running the
    // page group's cancel, always enabled; help (0x4000, common 10010) running its help button
    // while CanShowSlotHelp; then the remove command. While the spell list is active the item
    // menu's own list applies instead. group: the page's group (null: only the remove command).
    void BuildSlotCommands(FrontendEx::FexCommandList& list, FeGroupBase* group);
    // The remove command: 0x400 (common 10017) running RemoveFromSlot while CanRemove.
    void BuildRemoveCommand(FrontendEx::FexCommandList& list);

    bool IsDialogActive() const { return m_dialogActive; }
    // The caution shown after the last attunement (id 0: none).
    const FeTextId& GetCaution() const { return m_caution; }
    EquipSpellListCtrl& GetSlots() { return m_slots; }

private:
    FeSpellBookSource* m_source;
    EquipSpellListCtrl m_slots;
    bool m_dialogActive = false;
    bool m_busy = false;
    zk_int32 m_listCursor = -1;
    bool m_helpAvailable = false;
    FeTextId m_caution;
};
