#include "Title/Source/Game/FrontEnd/Item/ItemSelectDialog.h"

#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Job/FeJob.h"

namespace ItemSelectDialogLists {

// A copy of a built list: entry n is (list kind, slot, 0).
class CopiedList : public ItemSelectDialog::ItemList {
public:
    explicit CopiedList(const FeItemList& list) : m_kind(list.kind) {
        m_count = list.count < 0 ? 0 : (list.count > FeItemList::kCapacity ? FeItemList::kCapacity : list.count);
        for (zk_int32 i = 0; i < m_count; ++i) m_slots[i] = list.lines[i].slot;
    }
    zk_int32 GetCount() const override { return m_count; }
    FeItemSlotKey GetEntry(zk_int32 index) const override {
        FeItemSlotKey key;
        key.kind = m_kind;
        if (index >= 0 && index < m_count) key.slot = m_slots[index];
        return key;
    }

private:
    zk_uint8 m_kind;
    zk_int32 m_count = 0;
    zk_uint16 m_slots[FeItemList::kCapacity] = {};
};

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
    m_commands.SetNext(ownerCommands);
}

ItemSelectDialog::~ItemSelectDialog() = default;

void ItemSelectDialog::SetItemList(zk_uint8 category, const FeItemList& list, SelectionPolicy policy,
                                   const FeItemData& reference) {
    (void)reference;
    const FeItemSlotKey previous = GetCurrentItem();
    const zk_int32 previousIndex = GetCursor();
    ZKUT::ZKReferencePointer<ItemList> made = FeNewDynamic<ItemSelectDialogLists::CopiedList>(list);
    zk_int32 index = 0;
    if (made && policy == kKeepEntry) {
        index = previousIndex;
        for (zk_int32 i = 0; i < made->GetCount(); ++i) {
            const FeItemSlotKey entry = made->GetEntry(i);
            if (entry.kind == previous.kind && entry.slot == previous.slot) {
                index = i;
                break;
            }
        }
        if (index >= made->GetCount()) index = made->GetCount() - 1;
        if (index < 0) index = 0;
    }
    m_category = category;
    m_list = made;
    const zk_int32 count = m_list ? m_list->GetCount() : 0;
    SetItemCount(count);
    m_redraw = 1;
    if (count > 0) SetCursor(index);
}

const ItemSelectDialog::ItemList& ItemSelectDialog::GetItemList() const {
    static const ItemSelectDialogLists::EmptyList kEmpty;
    return m_list ? *m_list : static_cast<const ItemList&>(kEmpty);
}

FeItemSlotKey ItemSelectDialog::GetCurrentItem() const {
    const ItemList& list = GetItemList();
    const zk_int32 cursor = GetCursor();
    if (cursor < 0 || cursor >= list.GetCount()) return FeItemSlotKey();
    return list.GetEntry(cursor);
}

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

void ItemSelectDialog::Redraw() {
    if (m_redraw == 0) return;
    m_redraw = 0;
    RefreshCells();
}
