/*
 * Holds the attunement rules behind the page: a slot grid that works out its usable slots from the
 * source, and a menu that checks, equips and removes spells. The grid's cursor links them, since
 * costs, greyed entries and the equip target are all read from the slot it is on. The source's
 * counts are read again after each equip or removal, and m_dialogActive tells whether the list or
 * the grid is in control.
 */
#include "Title/Source/Game/FrontEnd/Bonfire/FeTestBonfireSpellBook.h"

#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuItemFacts.h"

// Usable slots are the attuned spells plus the free slots, held between 0 and kSlotCount. With 3
// attuned and 2 free, 5 are usable and a cursor at 6 moves back to 4; with none usable it rests at
// 0.
void EquipSpellListCtrl::Refresh() {
    m_usable = 0;
    if (m_source != nullptr) {
        m_usable = m_source->GetAttunedSpellCount() + m_source->GetFreeAttunementSlots();
        if (m_usable > FeSpellBookSource::kSlotCount) m_usable = FeSpellBookSource::kSlotCount;
        if (m_usable < 0) m_usable = 0;
    }
    if (m_cursor >= m_usable) m_cursor = m_usable > 0 ? m_usable - 1 : 0;
}

// A number out of range is ignored, not clamped, so a step past either end leaves the cursor in
// place and never wraps.
void EquipSpellListCtrl::SetCursor(zk_int32 n) {
    if (n >= 0 && n < m_usable) m_cursor = n;
}

FeSpellFacts EquipSpellListCtrl::GetCurrentSlotItem() const {
    return m_source != nullptr ? m_source->GetSlotSpell(m_cursor) : FeSpellFacts{};
}

zk_int32 EquipSpellListCtrl::GetCurrentSlotCost() const {
    const FeSpellFacts spell = GetCurrentSlotItem();
    return spell.IsEmpty() ? 0 : spell.slotNeed;
}

// The spell in the cursor's slot gives its cost back when it is replaced. If it needs 2 and 1 slot
// is free, 3 are available, so a spell that needs 3 fits.
zk_int32 EquipSpellListCtrl::GetAvailableSlots() const {
    return GetCurrentSlotCost() + (m_source != nullptr ? m_source->GetFreeAttunementSlots() : 0);
}

zk_int32 EquipSpellListCtrl::CountUses(const FeSpellFacts* highlighted) const {
    if (m_source == nullptr) return 0;
    const FeSpellFacts reference = highlighted != nullptr ? *highlighted : GetCurrentSlotItem();
    if (reference.IsEmpty()) return 0;
    // Adds the uses of the slots holding the same item to the reference's own. An unavailable
    // reference starts at 0 and counts only through those slots. For an available reference with 4
    // uses and another copy with 4 in a different slot, the result is 8; if that copy sits in the
    // cursor's slot, it is 4.
    zk_int32 uses = reference.unavailable ? 0 : reference.uses;
    for (zk_int32 n = 0; n < FeSpellBookSource::kSlotCount; ++n) {
        const FeSpellFacts spell = m_source->GetSlotSpell(n);
        if (spell.IsEmpty() || spell.itemId != reference.itemId) continue;
        // The cursor's slot is being replaced: it counts only when it holds the reference itself.
        if (n == m_cursor && spell.index != reference.index) continue;
        uses += spell.uses;
    }
    return uses;
}

EquipSpellListCtrl::CellLook EquipSpellListCtrl::GetCellLook(zk_int32 i, const FeSpellFacts* highlighted) const {
    CellLook look;
    if (i < 0 || i >= FeSpellBookSource::kSlotCount) return look;
    if (m_source != nullptr) look.spell = m_source->GetSlotSpell(i);
    look.iconShown = !look.spell.IsEmpty();
    look.cellShown = i < m_usable;
    look.colour = i < m_usable ? kUsableColour : kLockedColour;
    // Marks other copies of the highlighted spell: same item id, different index. The slot that
    // holds the highlighted entry itself is not marked.
    look.duplicate = highlighted != nullptr && !highlighted->IsEmpty() && !look.spell.IsEmpty() &&
                     look.spell.itemId == highlighted->itemId && look.spell.index != highlighted->index;
    return look;
}

void EquipSpellListCtrl::Open() {
    m_open = true;
    m_cursorHeld = false;
    Refresh();
}

void EquipSpellListCtrl::HandleInput(const FeMenuInput& input) {
    // Comes first so that the step below is checked against the current number of usable slots.
    Refresh();
    m_hasHighlight = false;
    if ((input.pressed & FeInputBit::kCancel) != 0) {
        Close();
        return;
    }
    // Tested after cancel, so a held cursor stops the steps but cancel still closes the grid.
    if (m_cursorHeld) return;
    const zk_uint32 steps = input.pressed | input.repeat;
    // Right wins when both directions are down.
    const zk_int32 step = (steps & FeInputBit::kRight) != 0 ? 1 : (steps & FeInputBit::kLeft) != 0 ? -1 : 0;
    if (step != 0) SetCursor(m_cursor + step);
}

void EquipSpellListCtrl::SetHighlighted(const FeSpellFacts* spell) {
    m_hasHighlight = spell != nullptr && !spell->IsEmpty();
    m_highlight = m_hasHighlight ? *spell : FeSpellFacts{};
}

void FeTestBonfireSpellBookItemSelectMenu::OnOpen() {
    m_dialogActive = false;
    m_caution = FeTextId{};
    m_slots.Open();
    if (m_slots.GetUsableSlotCount() == 1) EnterSpellList();
}

bool FeTestBonfireSpellBookItemSelectMenu::IsNotSelectable(const FeSpellFacts& spell) const {
    return spell.unavailable || spell.IsEmpty() || m_slots.GetAvailableSlots() < spell.slotNeed;
}

void FeTestBonfireSpellBookItemSelectMenu::OnSpellDecided(const FeSpellFacts& spell) {
    // Cleared before any early return, so a refused spell cannot leave the caution of an earlier
    // one for the page to show again.
    m_caution = FeTextId{};
    if (m_source == nullptr || IsNotSelectable(spell)) {
        RequestCommandSound({kRefusedSound});
        return;
    }
    // The grid counts from 0, so the cursor is offset by kFirstEquipSlot. A refused or failed
    // spell returns before m_dialogActive changes, which keeps the list open for another choice.
    if (!m_source->Equip(FeSpellBookSource::kFirstEquipSlot + m_slots.GetCursor(), spell)) {
        RequestCommandSound({kFailedSound});
        return;
    }
    m_dialogActive = false;
    // The spell is already in the slot here: unmet requirements do not undo it, they only set the
    // caution in place of the sound.
    if (m_source->MeetsRequirements(spell)) {
        RequestCommandSound({kAttunedSound});
    } else {
        m_caution = {11, kRequirementCaution};
    }
    m_slots.Refresh();
}

void FeTestBonfireSpellBookItemSelectMenu::RemoveFromSlot() {
    if (m_source == nullptr || !CanRemove()) return;
    // Takes the bare cursor as a list entry, without the kFirstEquipSlot offset that Equip needs.
    if (m_source->UnequipListEntry(m_slots.GetCursor())) RequestCommandSound({kRemovedSound});
    m_slots.Refresh();
}

FeTestBonfireSpellBookItemSelectMenu::SpellBookItemList::SpellBookItemList(const EquipSpellListCtrl* grid,
                                                                           const zk_uint16* indexes, zk_int32 count)
    : m_grid(grid) {
    // A null array or a negative count gives an empty list, and entries past kCapacity are
    // dropped.
    m_count = indexes == nullptr || count < 0 ? 0 : count < kCapacity ? count : kCapacity;
    for (zk_int32 n = 0; n < m_count; ++n) m_indexes[n] = indexes[n];
}

FeItemSlotKey FeTestBonfireSpellBookItemSelectMenu::SpellBookItemList::GetEntry(zk_int32 index) const {
    FeItemSlotKey key;
    key.kind = FeItemContent::kSpellBook;
    // An index outside the list gives a key with only its kind set.
    if (index < 0 || index >= m_count) return key;
    key.slot = m_indexes[index];
    const FeSpellFacts spell = FeMakeSpellFacts(key);
    const zk_int32 available = m_grid != nullptr ? m_grid->GetAvailableSlots() : 0;
    // The same test as IsNotSelectable, so an entry is flagged exactly when deciding it would be
    // refused; change both together. It is worked out on each call for the slot under the cursor:
    // with 2 available, a spell that needs 3 gets flag 1.
    if (spell.IsEmpty() || spell.unavailable || available < spell.slotNeed) key.flag = 1;
    return key;
}

bool FeTestBonfireSpellBookItemSelectMenu::HandlePointer(const FeMenuInput& input, PointerTargets& targets,
                                                         bool groupOnTop) {
    const zk_float32 x = input.pointerX;
    const zk_float32 y = input.pointerY;
    // Needs a real move: a pointer merely resting over the list does not take control from the
    // grid.
    if ((input.held & FeInputBit::kPointerMoved) != 0 && !m_dialogActive && !groupOnTop) {
        const zk_int32 cell = targets.HitListCell(x, y);
        if (cell >= 0) {
            m_listCursor = cell;
            EnterSpellList();
            return true;
        }
    }
    if ((input.pressed & FeInputBit::kPointerButton1) != 0 && m_dialogActive) {
        const zk_int32 cell = targets.HitSlotCell(x, y);
        // Locked slots are passed over here, because SetCursor would ignore them and the list
        // would reopen for the old slot.
        if (cell >= 0 && cell < m_slots.GetUsableSlotCount()) {
            m_dialogActive = false;
            m_slots.SetCursor(cell);
            // The stored entry was picked for an earlier slot, so it is dropped.
            m_listCursor = -1;
            EnterSpellList();
            return true;
        }
    }
    return false;
}

namespace FeSpellBookKeys {
const FrontendEx::FexKeyGuideKey kCancel{0x200, 0, FeTextId{0, 10002}, FeCommandSE{}};
const FrontendEx::FexKeyGuideKey kHelp{0x4000, 0, FeTextId{0, 10010}, FeCommandSE{}};
const FrontendEx::FexKeyGuideKey kRemove{0x400, 0, FeTextId{0, 10017}, FeCommandSE{}};
}  // namespace FeSpellBookKeys

// Without a group only the remove command is added. The functors keep the group and this object as
// plain pointers, so both must outlive the list.
void FeTestBonfireSpellBookItemSelectMenu::BuildSlotCommands(FrontendEx::FexCommandList& list, FeGroupBase* group) {
    typedef FeTestBonfireSpellBookItemSelectMenu Self;
    if (group != nullptr) {
        typedef FeMemberFunctor<FeGroupBase, void> GroupAction;
        list.Add(&FeSpellBookKeys::kCancel, MakeCommandExecFunctor(GroupAction{group, &FeGroupBase::OnCancel}));
        list.Add(&FeSpellBookKeys::kHelp, MakeCommandExecFunctor(GroupAction{group, &FeGroupBase::OnButton4000}),
                 MakeCommandPredicate(FeConstMemberFunctor<Self, bool>{this, &Self::CanShowSlotHelp}));
    }
    BuildRemoveCommand(list);
}

void FeTestBonfireSpellBookItemSelectMenu::BuildRemoveCommand(FrontendEx::FexCommandList& list) {
    typedef FeTestBonfireSpellBookItemSelectMenu Self;
    list.Add(&FeSpellBookKeys::kRemove, MakeCommandExecFunctor(FeMemberFunctor<Self, void>{this, &Self::RemoveFromSlot}),
             MakeCommandPredicate(FeConstMemberFunctor<Self, bool>{this, &Self::CanRemove}));
}
