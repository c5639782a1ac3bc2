// The bonfire spell book: usable and available slots, refused and accepted attunements with
// their sounds and caution, removal, the single-slot opening and the uses counter.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FeTestBonfireSpellBookTest {

// Test double for the menu's spell source, backed by a plain array. A test seeds slots and
// attunement, lets the menu or the grid act through the interface, then reads slots and equipped
// to see what was done. The counts are worked out from the array on each call, so writing a field
// directly is enough to change them. Tests pass its address on, so it is declared before the menu
// or grid that uses it.
class Source : public FeSpellBookSource {
public:
    // An index outside the array answers with default facts, which count as an empty slot, so a
    // caller may ask about any cell.
    FeSpellFacts GetSlotSpell(zk_int32 n) override {
        return n >= 0 && n < kSlotCount ? slots[n] : FeSpellFacts{};
    }
    zk_int32 GetAttunedSpellCount() override {
        zk_int32 count = 0;
        for (const FeSpellFacts& spell : slots) count += spell.IsEmpty() ? 0 : 1;
        return count;
    }
    // Derived from the array: attunement 3 with one spell of need 2 leaves 1. It is not clamped,
    // so seeding more need than attunement gives a negative number.
    zk_int32 GetFreeAttunementSlots() override {
        zk_int32 used = 0;
        for (const FeSpellFacts& spell : slots) used += spell.IsEmpty() ? 0 : spell.slotNeed;
        return attunement - used;
    }
    // The attempt is recorded before accept is looked at, so equipped also lists calls that were
    // turned down. The slot number is counted from kFirstEquipSlot, unlike the cell index the
    // other methods take.
    bool Equip(zk_int32 equipSlot, const FeSpellFacts& spell) override {
        equipped.push_back(equipSlot);
        if (!accept) return false;
        slots[equipSlot - kFirstEquipSlot] = spell;
        return true;
    }
    // Takes the cell index, not the equip slot number. An empty or out-of-range cell returns false
    // and changes nothing.
    bool UnequipListEntry(zk_int32 n) override {
        if (n < 0 || n >= kSlotCount || slots[n].IsEmpty()) return false;
        slots[n] = FeSpellFacts{};
        return true;
    }
    // With weakSpell left at 0 the test spells all pass, since their item ids start at 3000.
    bool MeetsRequirements(const FeSpellFacts& spell) override { return spell.itemId != weakSpell; }

    FeSpellFacts slots[kSlotCount];
    zk_int32 attunement = 2;
    bool accept = true;
    zk_int32 weakSpell = 0;
    std::vector<zk_int32> equipped;
};

FeSpellFacts Spell(zk_int32 index, zk_int32 itemId, zk_int32 need, zk_int32 uses = 5) {
    FeSpellFacts spell;
    spell.index = index;
    spell.itemId = itemId;
    spell.slotNeed = need;
    spell.uses = uses;
    return spell;
}

// The pending sound is shared between tests. It is read before it is played, because playing
// clears it; -1 then means nothing was requested. Tests also call this first to drop a sound left
// by an earlier one.
zk_int32 TakeSound() {
    const zk_int32 number = GetPendingCommandSound().number;
    PlayPendingCommandSound();
    return number;
}

TEST(FeTestBonfireSpellBook, ASpellNeedingMoreThanTheSlotGivesIsRefusedWithItsSoundOnly) {
    TakeSound();
    Source source;
    source.attunement = 3;
    source.slots[0] = Spell(1, 3000, 2);
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    // The spell of need 2 takes two of the three attunements but fills one cell, so 1 + (3 - 2) =
    // 2 cells are usable.
    EXPECT_EQ(menu.GetSlots().GetUsableSlotCount(), 2) << "one attuned plus one free";
    EXPECT_FALSE(menu.IsDialogActive());

    // Slot 1 is empty: one free slot is all it has.
    menu.GetSlots().SetCursor(1);
    EXPECT_EQ(menu.GetSlots().GetAvailableSlots(), 1);
    menu.EnterSpellList();
    // Need 2 against the 1 available in this cell.
    menu.OnSpellDecided(Spell(2, 3100, 2));
    EXPECT_EQ(TakeSound(), FeTestBonfireSpellBookItemSelectMenu::kRefusedSound);
    // Source records an Equip call even when it refuses, so an empty list proves the menu stopped
    // before calling it.
    EXPECT_TRUE(source.equipped.empty());
    FeSpellFacts flagged = Spell(3, 3200, 1);
    // A need of 1 would fit the single free slot, so the flag alone causes this refusal.
    flagged.unavailable = true;
    menu.OnSpellDecided(flagged);
    EXPECT_EQ(TakeSound(), FeTestBonfireSpellBookItemSelectMenu::kRefusedSound);

    // The slot holding the spell gives its own need back: a spell of the same need fits there.
    menu.GetSlots().SetCursor(0);
    // One free slot plus the 2 held by the spell in cell 0.
    EXPECT_EQ(menu.GetSlots().GetAvailableSlots(), 3);
    menu.OnSpellDecided(Spell(4, 3300, 3));
    EXPECT_EQ(TakeSound(), FeTestBonfireSpellBookItemSelectMenu::kAttunedSound);
    // Cell 0 is equip slot 30. The single entry also shows that neither refusal reached the
    // source.
    EXPECT_EQ(source.equipped, std::vector<zk_int32>({30}));
    EXPECT_FALSE(menu.IsDialogActive());
}

TEST(FeTestBonfireSpellBook, UnmetRequirementsAttuneWithACautionAndARefusalKeepsTheList) {
    TakeSound();
    Source source;
    source.weakSpell = 3100;
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    menu.GetSlots().SetCursor(1);
    menu.EnterSpellList();
    menu.OnSpellDecided(Spell(2, 3100, 1));
    // The caution takes the place of the attuned sound, yet the spell is still equipped below.
    EXPECT_EQ(TakeSound(), -1);
    EXPECT_EQ(menu.GetCaution().category, 11);
    EXPECT_EQ(menu.GetCaution().id, 59990);
    EXPECT_EQ(source.equipped, std::vector<zk_int32>({31}));

    // The spell passes the menu's own checks, so Equip is called and returns false. That path has
    // its own sound, distinct from a refusal made before the call, and it leaves the list open.
    source.accept = false;
    menu.EnterSpellList();
    menu.OnSpellDecided(Spell(3, 3200, 1));
    EXPECT_EQ(TakeSound(), FeTestBonfireSpellBookItemSelectMenu::kFailedSound);
    EXPECT_TRUE(menu.IsDialogActive());
}

TEST(FeTestBonfireSpellBook, RemovalSoundsOnlyForAFilledSlotAndOneUsableSlotOpensTheList) {
    TakeSound();
    Source source;
    // No spell and one attunement make 0 + 1 = 1 usable cell, so opening goes straight to the
    // spell list.
    source.attunement = 1;
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    EXPECT_TRUE(menu.IsDialogActive()) << "a single usable slot";
    EXPECT_FALSE(menu.CanRemove());

    // Changed under the same menu: the second OnOpen has to count again, now 1 attuned plus 1
    // free.
    source.attunement = 2;
    source.slots[0] = Spell(1, 3000, 1);
    menu.OnOpen();
    menu.GetSlots().SetCursor(1);
    menu.RemoveFromSlot();
    EXPECT_EQ(TakeSound(), -1) << "an empty slot";
    menu.GetSlots().SetCursor(0);
    menu.RemoveFromSlot();
    EXPECT_EQ(TakeSound(), FeTestBonfireSpellBookItemSelectMenu::kRemovedSound);
    EXPECT_TRUE(source.slots[0].IsEmpty());
}

TEST(FeTestBonfireSpellBook, AHighlightedSpellCountsTheUsesOfItsCopiesInOtherSlots) {
    Source source;
    // Three spells of need 1 leave two free, so five cells are usable and cell 3 is an empty one.
    source.attunement = 5;
    source.slots[0] = Spell(1, 3000, 1, 10);
    source.slots[1] = Spell(2, 3000, 1, 7);
    source.slots[2] = Spell(3, 3500, 1, 4);
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    menu.GetSlots().SetCursor(3);
    const FeSpellFacts highlighted = Spell(9, 3000, 1, 10);
    // The highlighted spell's 10, plus 10 from slot 0 and 7 from slot 1. Slot 2 holds another item
    // and adds nothing.
    EXPECT_EQ(menu.GetSlots().CountUses(&highlighted), 27);
    // Over slot 0 that slot is being replaced.
    menu.GetSlots().SetCursor(0);
    // Slot 0 drops out: 10 + 7.
    EXPECT_EQ(menu.GetSlots().CountUses(&highlighted), 17);
    FeSpellFacts flagged = highlighted;
    flagged.unavailable = true;
    // An unavailable spell does not count its own 10 either, which leaves slot 1's 7.
    EXPECT_EQ(menu.GetSlots().CountUses(&flagged), 7);
}

TEST(FeTestBonfireSpellBook, CellsShowTheirSpellTheUsableSlotsAndCopiesOfTheHighlightedSpell) {
    Source source;
    source.attunement = 3;
    source.slots[0] = Spell(1, 3000, 1);
    source.slots[1] = Spell(2, 3100, 1);
    EquipSpellListCtrl grid(&source);
    grid.Refresh();
    ASSERT_EQ(grid.GetUsableSlotCount(), 3);  // two attuned, one free
    struct Case {
        zk_int32 cell;
        bool icon;
        bool shown;
        zk_int32 colour;
        bool duplicate;
    };
    // Shares item id 3000 with cell 0 but has index 7 instead of 1. A duplicate means the same
    // item under a different index.
    const FeSpellFacts highlighted = Spell(7, 3000, 1);
    const Case cases[] = {
        {0, true, true, EquipSpellListCtrl::kUsableColour, true},     // the same item, another entry
        {1, true, true, EquipSpellListCtrl::kUsableColour, false},    // another item
        {2, false, true, EquipSpellListCtrl::kUsableColour, false},   // the free slot
        {3, false, false, EquipSpellListCtrl::kLockedColour, false},  // beyond the usable slots
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.cell);
        const EquipSpellListCtrl::CellLook look = grid.GetCellLook(test.cell, &highlighted);
        EXPECT_EQ(look.iconShown, test.icon);
        EXPECT_EQ(look.cellShown, test.shown);
        EXPECT_EQ(look.colour, test.colour);
        EXPECT_EQ(look.duplicate, test.duplicate);
    }
    // The highlighted entry itself, or no highlight, marks no duplicate.
    const FeSpellFacts own = Spell(1, 3000, 1);
    EXPECT_FALSE(grid.GetCellLook(0, &own).duplicate);
    EXPECT_FALSE(grid.GetCellLook(0, nullptr).duplicate);
    // A cell far beyond the three usable ones is hidden as well.
    EXPECT_FALSE(grid.GetCellLook(14, nullptr).cellShown);
}

TEST(FeTestBonfireSpellBook, NothingIsRemovedAndNoHelpOpensWhileAJobRuns) {
    Source source;
    source.slots[0] = Spell(1, 3000, 1);
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    menu.SetHelpAvailable(true);
    EXPECT_TRUE(menu.CanShowSlotHelp());
    menu.SetBusy(true);
    EXPECT_FALSE(menu.CanRemove());
    EXPECT_FALSE(menu.CanShowSlotHelp());
    TakeSound();
    // Called directly, past CanRemove, so the busy check has to hold inside the removal too.
    menu.RemoveFromSlot();
    EXPECT_FALSE(source.slots[0].IsEmpty()) << "a running job keeps the slot";
    EXPECT_EQ(TakeSound(), -1);
    menu.SetBusy(false);
    EXPECT_TRUE(menu.CanRemove());
    menu.SetHelpAvailable(false);
    EXPECT_FALSE(menu.CanShowSlotHelp());
}

TEST(FeTestBonfireSpellBook, TheSlotCommandsCancelHelpWhileAllowedAndRemoveWhileNothingRuns) {
    // Declared first so that it is destroyed last, after the page, the menu and both command
    // lists.
    FeJobTest::FeDynamicHeapFixture heaps;
    // Counts the calls the cancel and help commands forward to their page group.
    struct Page : FeGroupBase {
        void OnCancel() override { ++cancels; }
        void OnButton4000() override { ++helps; }
        zk_int32 cancels = 0;
        zk_int32 helps = 0;
    } page;
    Source source;
    source.slots[0] = Spell(1, 3000, 1);
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    FrontendEx::FexCommandList list;
    menu.BuildSlotCommands(list, &page);
    ASSERT_EQ(list.GetCount(), 3);
    const zk_uint32 masks[] = {0x200, 0x4000, 0x400};
    const zk_int32 labels[] = {10002, 10010, 10017};
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetEntry(i).key->inputMask, masks[i]);
        EXPECT_EQ(list.GetEntry(i).key->label.id, labels[i]);
    }
    EXPECT_TRUE(list.GetEntry(0).IsEnabled());
    EXPECT_FALSE(list.GetEntry(1).IsEnabled()) << "no help content";
    // The list is not built again: the entries ask the menu for their state when queried, so later
    // changes show at once.
    menu.SetHelpAvailable(true);
    EXPECT_TRUE(list.GetEntry(1).IsEnabled());
    menu.SetBusy(true);
    EXPECT_FALSE(list.GetEntry(1).IsEnabled());
    EXPECT_FALSE(list.GetEntry(2).IsEnabled());
    menu.SetBusy(false);
    list.GetEntry(0).action->Execute();
    list.GetEntry(1).action->Execute();
    EXPECT_EQ(page.cancels, 1);
    EXPECT_EQ(page.helps, 1);
    ASSERT_TRUE(list.GetEntry(2).IsEnabled());
    // Removal acts on the menu's own slot and needs no page, which is why it is the one command
    // left when the page is null.
    list.GetEntry(2).action->Execute();
    EXPECT_TRUE(source.slots[0].IsEmpty());
    // Without the page group only the remove command is bound.
    FrontendEx::FexCommandList alone;
    menu.BuildSlotCommands(alone, nullptr);
    EXPECT_EQ(alone.GetCount(), 1);
}

// Ignores the coordinates and answers with the cell the test has set; -1 stands for a miss.
class Targets : public FeTestBonfireSpellBookItemSelectMenu::PointerTargets {
public:
    zk_int32 HitListCell(zk_float32, zk_float32) override { return listCell; }
    zk_int32 HitSlotCell(zk_float32, zk_float32) override { return slotCell; }
    zk_int32 listCell = -1;
    zk_int32 slotCell = -1;
};

TEST(FeTestBonfireSpellBook, ThePointerEntersTheListAndAClickOnAnotherSlotReopensItThere) {
    Source source;
    // One spell plus two free slots give cells 0 to 2, more than one, so opening does not enter
    // the list.
    source.attunement = 3;
    source.slots[0] = Spell(1, 3000, 1);
    FeTestBonfireSpellBookItemSelectMenu menu(&source);
    menu.OnOpen();
    ASSERT_FALSE(menu.IsDialogActive());
    Targets targets;
    FeMenuInput moved;
    // Movement is read from the held bits, the click below from the pressed bits.
    moved.held = FeInputBit::kPointerMoved;
    targets.listCell = 4;
    EXPECT_FALSE(menu.HandlePointer(moved, targets, true)) << "another group is on top";
    EXPECT_TRUE(menu.HandlePointer(moved, targets, false));
    EXPECT_TRUE(menu.IsDialogActive());
    EXPECT_EQ(menu.GetListCursor(), 4);

    FeMenuInput click;
    click.pressed = FeInputBit::kPointerButton1;
    // The list target still reports cell 4 here, yet a click on a slot past the usable three is
    // not handled.
    targets.slotCell = 5;
    EXPECT_FALSE(menu.HandlePointer(click, targets, false)) << "slot 5 is not usable";
    targets.slotCell = 2;
    EXPECT_TRUE(menu.HandlePointer(click, targets, false));
    EXPECT_EQ(menu.GetSlots().GetCursor(), 2);
    EXPECT_TRUE(menu.IsDialogActive()) << "the list opens again for the new slot";
}

}  // namespace FeTestBonfireSpellBookTest
