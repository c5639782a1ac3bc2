/*
 * Runs a grid of item cells over a replaceable, reference counted list and keeps a detail panel in
 * step with the cursor. A menu hands in a list through SetItemList, which picks the cursor, stores
 * the list and raises m_redraw; Redraw then turns each cell into an entry, DescribeEntry works out
 * its look and DrawCell writes it to the scene. AfterInput calls Redraw every time it runs, so
 * texts and marks follow the game state, while icon images change only when m_redraw is set.
 * Decide, cancel and button 0x800 pass to the listener together with the entry and cell parts
 * under the cursor.
 */
#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemSelectBaseMenu.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

namespace ItemSelectDialogLists {

// A copy of a built list: entry n is (list kind, slot, 0).
class CopiedList : public ItemSelectDialog::ItemList {
public:
    explicit CopiedList(const FeItemList& list) : m_kind(list.kind) {
        // The count is clamped to 0..kCapacity because it bounds both the copy loop and later
        // reads of m_slots; a count of -1 gives an empty list.
        m_count = list.count < 0 ? 0 : (list.count > FeItemList::kCapacity ? FeItemList::kCapacity : list.count);
        for (zk_int32 i = 0; i < m_count; ++i) m_slots[i] = list.lines[i].slot;
    }
    zk_int32 GetCount() const override { return m_count; }
    FeItemSlotKey GetEntry(zk_int32 index) const override {
        FeItemSlotKey key;
        key.kind = m_kind;
        // Outside the list only the kind is filled in and the slot keeps its default, so callers
        // test the slot, not the kind, to recognise an empty entry.
        if (index >= 0 && index < m_count) key.slot = m_slots[index];
        return key;
    }

private:
    zk_uint8 m_kind;
    zk_int32 m_count = 0;
    zk_uint16 m_slots[FeItemList::kCapacity] = {};
};

// Stands in when a dialog has no list, so callers of GetItemList need no null check.
class EmptyList : public ItemSelectDialog::ItemList {
public:
    zk_int32 GetCount() const override { return 0; }
    FeItemSlotKey GetEntry(zk_int32) const override { return FeItemSlotKey(); }
    // The shared empty list is never released.
    void DeleteSelf() override {}
};

}  // namespace ItemSelectDialogLists

ItemSelectDialog::ItemSelectDialog(FrontendEx::FexLayoutSceneProxy* scene, const FrontendEx::ComponentPath& gridPath,
                                   const FrontendEx::ComponentPath& secondPath, Listener* listener,
                                   FrontendEx::FexMenuWindow* owner, ItemSelectMenuComponent* component,
                                   FrontendEx::FexCommandList* ownerCommands)
    : FrontendEx::FexGridControl(scene, gridPath, secondPath),
      m_ownerCommands(ownerCommands),
      m_scene(scene),
      m_ownerWindow(owner),
      m_component(component),
      m_listener(listener) {
    // Chains the owner's table behind this dialog's own, so the owner's commands stay reachable
    // through m_commands.
    m_commands.SetNext(ownerCommands);
}

ItemSelectDialog::~ItemSelectDialog() = default;

void ItemSelectDialog::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    FrontendEx::FexGridControl::Setup(allocator, layout);
    RegisterCommands();
    // With both categories at 255, Redraw sees no category change until SetItemList brings another
    // value; that change then forces the icons to be set again.
    m_category = 255;
    m_drawnCategory = 255;
    m_reference = FeItemData();
    FrontendEx::SceneObjProxy(m_scene, FrontendEx::ComponentPath{99992545, 99992545, 99992614,
                                                                 FrontendEx::SceneObjProxy::kCaptionId})
        .Text.SetTextId(FeTextId{12, 29210});
    Redraw();
    SelectCurrentItem();
}

void ItemSelectDialog::OnOpen() {
    FrontendEx::FexGridControl::OnOpen();
    SelectCurrentItem();
    FocusCurrentItems();
    Redraw();
}

void ItemSelectDialog::RegisterCommands() {
    using Action = FeMemberFunctor<ItemSelectDialog, void>;
    // Emptying the table first lets this run again without adding decide and cancel twice.
    m_commands.Clear();
    FrontendEx::FexKeyGuideEntry decide;
    decide.key = FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kDecide);
    // Deciding requests its own sound.
    decide.sound = FeCommandSE{0, FeCommandSE::kTablePriority};
    decide.action = MakeCommandExecFunctor(Action{this, &ItemSelectDialog::OnDecide});
    m_commands.Add(decide);
    m_commands.Add(FrontendEx::FexKeyGuideKey::At(FrontendEx::FexKeyGuideKey::kCancel),
                   MakeCommandExecFunctor(Action{this, &ItemSelectDialog::OnCancel}));
}

void ItemSelectDialog::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    FrontendEx::FexGridControl::ReleaseItems(allocator);
    // The help group is torn down but not deleted, and the pointer stays set; it is optional,
    // hence the null test.
    if (m_iconHelp != nullptr) m_iconHelp->Teardown(allocator);
}

void ItemSelectDialog::OnCancel() {
    FrontendEx::FexGridControl::OnCancel();
    if (m_listener != nullptr) m_listener->OnListCancelled();
}

// Matching ignores the entry's flag, so an item that has just become greyed still keeps the
// cursor. If the old item is gone, the position is kept as far as possible: old index 7 in a new
// list of 5 gives 4, and old index 2 stays 2.
zk_int32 ItemSelectDialog::ChooseCursor(const ItemList& list, const FeItemSlotKey& current, zk_int32 oldIndex,
                                        SelectionPolicy policy) {
    const zk_int32 count = list.GetCount();
    if (policy != kKeepEntry || count <= 1) return 0;
    for (zk_int32 i = 0; i < count; ++i) {
        const FeItemSlotKey entry = list.GetEntry(i);
        if (entry.kind == current.kind && entry.slot == current.slot) return i;
    }
    if (oldIndex < 0) return 0;
    return oldIndex < count ? oldIndex : count - 1;
}

void ItemSelectDialog::SetItemList(zk_uint8 category, const FeItemList& list, SelectionPolicy policy,
                                   const FeItemData& reference) {
    SetItemList(category, ZKUT::ZKReferencePointer<ItemList>(FeNewDynamic<ItemSelectDialogLists::CopiedList>(list).Get()),
                policy, reference);
}

void ItemSelectDialog::SetItemList(zk_uint8 category, const ZKUT::ZKReferencePointer<ItemList>& made,
                                   SelectionPolicy policy, const FeItemData& reference) {
    // A refused allocation leaves the shared empty list in place.
    const zk_int32 index = made ? ChooseCursor(*made, GetCurrentItem(), GetCursor(), policy) : 0;
    m_category = category;
    m_reference = reference;
    // The old list must stay in m_list until the index above is chosen, because GetCurrentItem
    // reads the old entry through it.
    m_list = made;
    const zk_int32 count = m_list ? m_list->GetCount() : 0;
    // The count goes to the grid before the cursor is set, so the new index is applied against the
    // new list. With no entries the cursor is left alone, and GetCurrentItem checks its range.
    SetItemCount(count);
    m_redraw = 1;
    if (count > 0) SetCursor(index);
}

const ItemSelectDialog::ItemList& ItemSelectDialog::GetItemList() const {
    // One object serves all dialogs; its DeleteSelf does nothing, which suits static storage. A
    // reference to a real list, by contrast, holds only as long as that list is kept alive, so
    // don't keep it across SetItemList.
    static const ItemSelectDialogLists::EmptyList kEmpty;
    return m_list ? *m_list : static_cast<const ItemList&>(kEmpty);
}

FeItemSlotKey ItemSelectDialog::GetCurrentItem() const {
    const ItemList& list = GetItemList();
    const zk_int32 cursor = GetCursor();
    if (cursor < 0 || cursor >= list.GetCount()) return FeItemSlotKey();
    return list.GetEntry(cursor);
}

// Compares the slot only, not the kind, and stops at the first match.
void ItemSelectDialog::SelectInventoryIndex(zk_uint16 slot) {
    const ItemList& list = GetItemList();
    for (zk_int32 i = 0; i < list.GetCount(); ++i) {
        if (list.GetEntry(i).slot == slot) {
            SetCursor(i);
            return;
        }
    }
}

zk_int32 ItemSelectDialog::FindUsedUpEntry() const {
    const ItemList& list = GetItemList();
    for (zk_int32 i = 0; i < list.GetCount(); ++i)
        if (FeItemReference::FromSlot(list.GetEntry(i)).GetDisplayItemId() <= 0) return i;
    return -1;
}

// A negative value needs no currency, so it gets the normal look even at currency 0. A value of
// 500 gives 152 at currency 499 and 103 at 500.
zk_uint32 ItemSelectDialog::CostAnimation(zk_int32 value, zk_int32 currency) {
    const zk_int32 needed = value < 1 ? 0 : value;
    return currency < needed ? FeValueLooks::kWorse.animation : FeValueLooks::kNormal.animation;
}

ItemSelectDialog::CellLook ItemSelectDialog::DescribeEntry(const FeItemSlotKey& entry) {
    CellLook look;
    // An empty slot returns the default look before any item lookup; its empty flag makes DrawCell
    // clear the label and hide the icon.
    if (entry.slot == FeItemSlotKey::kNoSlot) return look;
    const FeItemReference item = FeItemReference::FromSlot(entry);
    look.empty = false;
    // Either source greys the entry: the flag set by the list that supplied it, or the general
    // check on the item.
    look.unavailable = entry.flag != 0 || FeItemIsLineGreyed(entry);
    look.mark1 = (item.GetItemFlags() & 1) != 0;
    look.mark2 = item.HasStateMark();
    look.cost = FeItemGetPrice(entry);
    look.attribute = item.GetInfusionKind();
    look.icon = item.GetIconKey();
    return look;
}

// The label and cost are siblings of the cell part, so they are reached through its parent; the
// other parts are its children.
ItemCellParts ItemSelectDialog::MakeCellParts(const FrontendEx::SceneObjProxy& cellPart) const {
    using FrontendEx::ComponentPath;
    const FrontendEx::SceneObjProxy parent = cellPart.Parent();
    ItemCellParts parts;
    parts.cell = cellPart;
    parts.icon = cellPart.Child(ComponentPath{99992544, 99992544});
    parts.mark1 = cellPart.Child(ComponentPath{99992544, 99992545});
    parts.mark2 = cellPart.Child(ComponentPath{99992544, 99992546});
    parts.gauge = cellPart.Child(ComponentPath{99992545});
    parts.attr = cellPart.Child(ComponentPath{99992546});
    parts.label = parent.Child(ComponentPath{99992608, FrontendEx::SceneObjProxy::kCaptionId});
    parts.cost = parent.Child(ComponentPath{99992609, FrontendEx::SceneObjProxy::kStyledCaptionId});
    parts.mark3 = cellPart.Child(ComponentPath{99992544, 99992547});
    return parts;
}

void ItemSelectDialog::DrawCell(const ItemCellParts& cellParts, const FeItemSlotKey& entry, bool redraw,
                                bool marked) const {
    // Proxies resolve on use; a copy lets the frame and image setters run.
    ItemCellParts parts = cellParts;
    using FrontendEx::ComponentPath;
    const CellLook look = DescribeEntry(entry);
    parts.cell.Visible.SetVisible(true);
    parts.icon.Frame.PlayAnimation(look.unavailable ? 122 : 112, 0, 0.0f);
    parts.mark1.Visible.SetVisible(look.mark1);
    parts.mark2.Visible.SetVisible(look.mark2);
    parts.mark3.Visible.SetVisible(look.mark3 || marked);
    const ZKTX::ZKWString label = look.empty ? ZKTX::ZKWString(u"") : FeItemAmountText(entry);
    parts.label.Text.SetText(label.c_str());

    const bool gauge = IsGaugeShown(look.gaugeRatio);
    parts.gauge.Visible.SetVisible(gauge);
    if (gauge) parts.gauge.Frame.SetRatio(1.0f - look.gaugeRatio);

    const bool cost = IsCostShown(look.cost);
    parts.cost.Visible.SetVisible(cost);
    if (cost) {
        const zk_int32 value = look.cost.value;
        // The magnitude, kept inside the 32-bit range.
        const zk_int64 magnitude = value < 0 ? -static_cast<zk_int64>(value) : value;
        // A value of -500 shows as 500, and -2147483648 shows as 2147483647.
        const zk_int32 shown = magnitude > 2147483647 ? 2147483647 : static_cast<zk_int32>(magnitude);
        // All three look parts get the number, so it is right whichever look the animation played
        // below brings up.
        for (zk_uint32 lookPart : {FeValueLooks::kNormal.part, FeValueLooks::kWorse.part, FeValueLooks::kBetter.part})
            parts.cost.Child(ComponentPath{lookPart}).Text.SetNumber(shown);
        // Without a player source the currency counts as 0, so any positive cost takes the worse
        // look.
        const FeLocalPlayerMenuSource* player = GetFeLocalPlayerMenuSource();
        parts.cost.Frame.PlayAnimation(CostAnimation(value, player ? player->GetCurrency() : 0), 0, 0.0f);
    }

    // At most one of the 16 attribute parts shows; the default attribute -1 matches none and hides
    // them all.
    for (zk_int32 i = 0; i < 16; ++i)
        parts.attr.Child(ComponentPath{99992544 + static_cast<zk_uint32>(i)}).Visible.SetVisible(i == look.attribute);

    FrontendEx::SceneObjProxy& image = parts.icon;
    // An empty cell hides its icon on every call, but an icon is shown and set only on a redraw.
    // Code that changes which item a cell holds must therefore raise m_redraw, or the old image
    // remains.
    if (look.empty)
        image.Visible.SetVisible(false);
    else if (redraw) {
        image.Visible.SetVisible(true);
        image.Image.SetIcon(look.icon, 0, 0);
    }
}

// Cells and the detail panel are written on every call; the flag decides only whether icons are
// set again.
void ItemSelectDialog::Redraw() {
    if (m_category != m_drawnCategory) {
        m_drawnCategory = m_category;
        m_redraw = 1;
    }
    const bool redraw = m_redraw != 0;
    const ItemList& list = GetItemList();
    const zk_int32 columns = GetColumns() > 0 ? GetColumns() : 1;
    for (zk_int32 cell = BeginCells(); cell < EndCells(); ++cell) {
        // Cell numbers can be negative, so the row is rounded down instead of toward zero. With 5
        // columns, cell -1 becomes row -1, column 4, and cell -6 becomes row -2, column 4.
        const zk_int32 row = cell >= 0 ? cell / columns : -((-cell + columns - 1) / columns);
        const zk_int32 column = cell - row * columns;
        const zk_int32 index = CellToItemIndex(cell);
        const FeItemSlotKey entry = index >= 0 && index < list.GetCount() ? list.GetEntry(index) : FeItemSlotKey();
        DrawCell(MakeCellParts(GetCellProxy(column, row)), entry, redraw,
                 index >= 0 && index < list.GetCount() && list.IsMarked(index));
    }
    m_detail.SetScene(m_scene);
    // An inactive dialog shows the empty entry, which blanks the detail panel although the cursor
    // keeps its place.
    m_detail.Show(IsActive() ? GetCurrentItem() : FeItemSlotKey(), m_reference);
    m_redraw = 0;
}

ItemCellParts ItemSelectDialog::MakeCursorCellParts() const {
    const zk_int32 columns = GetColumns() > 0 ? GetColumns() : 1;
    // Turns the item index into a cell number relative to the item in cell 0: with cell 0 at item
    // 10, cursor 12 is cell 2. A cursor before that item gives a negative cell, so the row is
    // rounded down as in Redraw.
    const zk_int32 cell = GetCursor() - CellToItemIndex(0);
    const zk_int32 row = cell >= 0 ? cell / columns : -((-cell + columns - 1) / columns);
    return MakeCellParts(GetCellProxy(cell - row * columns, row));
}

void ItemSelectDialog::AfterInput(zk_float32 frameTime) {
    FrontendEx::FexGridControl::AfterInput(frameTime);
    if (GetCursor() != m_cursorSeen) m_cursorSeen = GetCursor();
    Redraw();
}

// Unavailable and empty entries reach the listener too; only the sound differs for an unavailable
// one, so the listener has to decide whether to act. Entry and parts are local copies taken first,
// so they stay usable if the listener replaces the list.
void ItemSelectDialog::OnDecide() {
    const ItemCellParts parts = MakeCursorCellParts();
    const FeItemSlotKey entry = GetCurrentItem();
    const bool unavailable = DescribeEntry(entry).unavailable;
    RequestCommandSound(FeCommandSE{unavailable ? 100000025 : 2, FeCommandSE::kTablePriority});
    if (m_listener != nullptr) m_listener->OnItemDecided(entry, parts);
}

void ItemSelectDialog::OnButton800() {
    const ItemCellParts parts = MakeCursorCellParts();
    const FeItemSlotKey entry = GetCurrentItem();
    const bool handled = m_listener != nullptr && m_listener->OnItemButton800(entry, parts);
    if (!handled && m_component != nullptr) m_component->RunPointerAction();
}

void ItemSelectDialog::OnClose() {
    FrontendEx::FexGridControl::OnClose();
    // -1 marks that no cursor has been seen, until the next AfterInput stores one.
    m_cursorSeen = -1;
}

void ItemSelectDialog::ResetCellAnimations() {
    for (zk_int32 cell = 0; cell < GetCellCount(); ++cell) {
        FeObjectButtonEx* button = GetCellButton(cell);
        if (button == nullptr) continue;
        // Cells count from 0 here, so plain division is enough.
        const zk_int32 columns = GetColumns() > 0 ? GetColumns() : 1;
        FrontendEx::SceneObjProxy part = GetCellProxy(cell % columns, cell / columns);
        const zk_uint32 label = part.Frame.GetCurrentAnimation();
        // Only these animations are sent back to 103; a cell playing anything else is left as it
        // is.
        if (label == 105 || label == 106 || label == 107 || label == 108 || label == 126 || label == 129)
            part.Frame.PlayAnimation(103, 0, 0.0f);
    }
    UnfocusAll();
    ResetItemStates();
}
