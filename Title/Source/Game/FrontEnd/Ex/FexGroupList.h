// The list groups: a group over one of the three cell layouts (FeGroupGrid, FeGroupListUD,
// FeGroupListLR) with an array of items, one current item id (the cursor), focus states, cursor
// moves that wrap or clamp at the edges (auto-repeat walks up to an edge, a fresh press wraps or
// leaves), pointer selection and the items' appearance per state; and the menu window as second
// base: the group's Update is the window's, which runs the group's own update as its owner. A frame that moves the cursor dispatches no button.
// Walks are O(items) per step; main thread only. Instantiated for the three layouts.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupCell.h"

class FeObjectBase;

namespace FrontendEx {

template <class Layout>
class FexGroupList : public Layout, public FexMenuWindow {
public:
    // Directions of FindNextItem.
    static constexpr zk_int32 kDirectionUp = 1;
    static constexpr zk_int32 kDirectionDown = 2;
    static constexpr zk_int32 kDirectionLeft = 3;
    static constexpr zk_int32 kDirectionRight = 4;
    static constexpr zk_int32 kSoundCursor = 1;

    FexGroupList() { SetWindowOwner(this); }
    ~FexGroupList() override = default;

    // The menu window's frame step, which runs the group's own update as its owner.
    void Update(zk_float32 frameTime, const FeMenuInput& input) override;
    void UpdateOwner(zk_float32 frameTime, const FeMenuInput& input) override;
    void ShowAllItems() override;
    void UnfocusAll() override;
    void SettleShownItems() override;
    void HideAllItems() override;
    void FocusItem(zk_int32 index) override;
    void FocusCurrentItems() override;
    // Whether some item is focused.
    bool IsBusy() const override;
    void ReleaseItems(ZKKR::ZKAllocator* allocator) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void SelectCurrentItem() override;
    void OnActivate() override;
    void ApplyItemStates() override;
    void OnClose() override { ClearModalJob(); }

    // The item the input moves the cursor to (sound 1), or none.
    virtual FeObjectBase* MoveCursor(const FeMenuInput& input);
    // The next item that can take the focus from (column, row) in the direction, wrapping at the
    // edges unless clamp (edge-hit set either way); none back at the start.
    virtual FeObjectBase* FindNextItem(zk_int32 direction, zk_uint32 column, zk_uint32 row, bool clamp);
    virtual FeObjectBase* const* GetItems() const { return m_items; }
    virtual zk_int32 GetItemCount() const { return m_items != nullptr ? m_itemCount : 0; }
    virtual const FeGroupCell* GetCell(zk_uint32 column, zk_uint32 row) const {
        return this->CellAt(column, row, GetItemCount());
    }
    virtual zk_uint32 GetColumnCount() const { return this->ColumnCountFor(GetItemCount()); }
    virtual zk_uint32 GetRowCount() const { return this->RowCountFor(GetItemCount()); }
    virtual void OnCurrentItemsFocused() {}
    // Takes the items (count pointers, made on the allocator) and builds the cells. False when an
    // allocation failed: what was built stays counted, so ReleaseItems frees exactly that; when
    // the item array itself failed, the items stay the caller's.
    virtual bool BuildItems(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count);

    FeObjectBase* FindItemById(zk_int32 id) const;
    FeObjectBase* FindItemAt(zk_uint32 column, zk_uint32 row) const;
    FeObjectBase* FindFirstFocusable() const;
    FeObjectBase* FindColumnTop(zk_uint32 column, bool onlyFocusable) const;
    FeObjectBase* FindRowStart(zk_uint32 row, bool onlyFocusable) const;
    FeObjectBase* FindRowEnd(zk_uint32 row, bool onlyFocusable) const;
    // The first enabled item under the pointer while some item is focused and the pointer moved
    // (sound 1); none when that item is already focused.
    FeObjectBase* PointerSelect(const FeMenuInput& input);
    void UpdateItems(zk_float32 frameTime, const FeMenuInput& input);
    void ResetItemStates();

    zk_int32 GetCurrentItemId() const { return m_currentItemId; }
    void SetCurrentItemId(zk_int32 id) { m_currentItemId = id; }
    bool IsEdgeHit() const { return m_edgeHit != 0; }
    zk_int32 GetLastStepColumns() const { return m_lastStepColumns; }
    zk_int32 GetLastStepRows() const { return m_lastStepRows; }

protected:
    // For walks of a derived list's own (FindNextItem overrides).
    void SetEdgeHit(bool hit) { m_edgeHit = hit ? 1 : 0; }
    void SetLastStep(zk_int32 columns, zk_int32 rows) {
        m_lastStepColumns = columns;
        m_lastStepRows = rows;
    }

private:
    // One step of a walk; false when an edge stops it (clamp).
    bool Step(zk_int32 direction, zk_uint32& column, zk_uint32& row, bool clamp);
    FeObjectBase* Candidate(const FeGroupCell& start, zk_int32 direction, zk_uint32 column, zk_uint32 row) const;

    zk_int32 m_currentItemId = 0;
    zk_uint8 m_edgeHit = 0;
    zk_int32 m_lastStepColumns = 0;
    zk_int32 m_lastStepRows = 0;
    FeObjectBase** m_items = nullptr;
    zk_int32 m_itemCount = 0;
};

extern template class FexGroupList<FeGroupGrid>;
extern template class FexGroupList<FeGroupListUD>;
extern template class FexGroupList<FeGroupListLR>;

}  // namespace FrontendEx
