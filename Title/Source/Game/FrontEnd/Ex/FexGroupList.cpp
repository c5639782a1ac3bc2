#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

namespace FrontendEx {

template <class Layout>
void FexGroupList<Layout>::Update(zk_float32 frameTime, const FeMenuInput& input) {
    FexMenuWindow::Update(frameTime, input);
}

template <class Layout>
void FexGroupList<Layout>::UpdateOwner(zk_float32 frameTime, const FeMenuInput& input) {
    FeGroupBase::Update(frameTime, input);
}

template <class Layout>
void FexGroupList<Layout>::ShowAllItems() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr) m_items[i]->SetState(FeObjectBase::kStateAppearing);
}

template <class Layout>
void FexGroupList<Layout>::UnfocusAll() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item != nullptr && item->GetState() == FeObjectBase::kStateFocused)
            item->SetState(FeObjectBase::kStateNormal);
    }
}

template <class Layout>
void FexGroupList<Layout>::SettleShownItems() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item != nullptr && item->GetState() == FeObjectBase::kStateAppearing)
            item->SetState(FeObjectBase::kStateNormal);
    }
}

template <class Layout>
void FexGroupList<Layout>::HideAllItems() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr) m_items[i]->SetState(FeObjectBase::kStateHidden);
}

template <class Layout>
void FexGroupList<Layout>::FocusItem(zk_int32 index) {
    UnfocusAll();
    if (index >= 0 && index < GetItemCount() && m_items[index] != nullptr)
        m_items[index]->SetState(FeObjectBase::kStateFocused);
}

template <class Layout>
void FexGroupList<Layout>::FocusCurrentItems() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item != nullptr && item->GetId() == m_currentItemId) item->SetState(FeObjectBase::kStateFocused);
    }
    OnCurrentItemsFocused();
}

template <class Layout>
bool FexGroupList<Layout>::IsBusy() const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr && m_items[i]->IsFocused()) return true;
    return false;
}

template <class Layout>
void FexGroupList<Layout>::SelectCurrentItem() {
    bool found = false;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr) continue;
        if (!found && item->GetId() == m_currentItemId) {
            item->SetState(FeObjectBase::kStateFocused);
            found = true;
        } else {
            item->SetState(FeObjectBase::kStateNormal);
        }
    }
}

template <class Layout>
void FexGroupList<Layout>::OnActivate() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr) continue;
        // An entry of several parts refreshes once: parts after a focused one of its id are skipped.
        bool partOfFocused = false;
        for (zk_int32 j = 0; j < i && !partOfFocused; ++j)
            partOfFocused = m_items[j] != nullptr && m_items[j]->IsFocused() && m_items[j]->GetId() == item->GetId();
        if (!partOfFocused) item->RefreshAppearance();
    }
}

template <class Layout>
void FexGroupList<Layout>::ApplyItemStates() {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr) m_items[i]->ApplyState();
}

template <class Layout>
void FexGroupList<Layout>::UpdateItems(zk_float32 frameTime, const FeMenuInput& input) {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr) m_items[i]->Update(frameTime, input);
}

template <class Layout>
void FexGroupList<Layout>::ResetItemStates() {
    UpdateItems(0.0f, FeMenuInput());
}

template <class Layout>
void FexGroupList<Layout>::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    m_edgeHit = 0;
    FeObjectBase* next = nullptr;
    if (!suspended) {
        UpdateItems(frameTime, input);
        if ((input.pressed & FeInputBit::kDecide) == 0) {
            next = MoveCursor(input);
            if (next == nullptr) next = PointerSelect(input);
        }
    }
    if ((this->GetFlags() & FeGroupBase::kFlagCloseAtEdge) && m_edgeHit != 0) {
        this->Close();
        return;
    }
    if (next != nullptr) {
        UnfocusAll();
        next->SetState(FeObjectBase::kStateFocused);
        m_currentItemId = next->GetId();
        return;
    }
    if (suspended) return;
    this->DispatchInput(frameTime, input);
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::MoveCursor(const FeMenuInput& input) {
    FeObjectBase* focused = nullptr;
    for (zk_int32 i = 0; i < GetItemCount() && focused == nullptr; ++i)
        if (m_items[i] != nullptr && m_items[i]->GetState() == FeObjectBase::kStateFocused) focused = m_items[i];
    if (focused == nullptr) return nullptr;
    const bool clamp = (this->GetFlags() & FeGroupBase::kFlagClamp) != 0;
    const zk_uint32 column = focused->GetColumn();
    const zk_uint32 row = focused->GetRow();
    if (!focused->IsEnabled()) {
        // The cursor sits on an item that went disabled: the nearest one around it, silently.
        static constexpr zk_int32 kOrder[4] = {kDirectionRight, kDirectionDown, kDirectionLeft, kDirectionUp};
        for (zk_int32 direction : kOrder)
            if (FeObjectBase* item = FindNextItem(direction, column, row, clamp)) return item;
        m_lastStepColumns = 0;
        m_lastStepRows = 0;
        return FindFirstFocusable();
    }
    const FeGroupCell* cell = GetCell(column, row);
    if (cell == nullptr) return nullptr;
    struct Choice {
        zk_int32 direction;
        zk_uint32 edge;
        zk_uint32 mask;
    };
    const Choice choices[4] = {{kDirectionRight, FeGroupCell::kRightEdge, cell->rightMask},
                               {kDirectionDown, FeGroupCell::kBottomEdge, cell->downMask},
                               {kDirectionLeft, FeGroupCell::kLeftEdge, cell->leftMask},
                               {kDirectionUp, FeGroupCell::kTopEdge, cell->upMask}};
    zk_int32 direction = 0;
    for (const Choice& choice : choices) {
        // At an edge only a fresh press leaves: repeats stop there.
        const zk_uint32 word = (cell->flags & choice.edge) ? input.pressed : input.repeat;
        if (choice.mask & word) {
            direction = choice.direction;
            break;
        }
    }
    if (direction == 0) return nullptr;
    m_lastStepColumns = 0;
    m_lastStepRows = 0;
    FeObjectBase* item = FindNextItem(direction, column, row, clamp);
    if (item != nullptr) PlaySoundNumber(kSoundCursor);
    return item;
}

template <class Layout>
bool FexGroupList<Layout>::Step(zk_int32 direction, zk_uint32& column, zk_uint32& row, bool clamp) {
    if (direction == kDirectionLeft || direction == kDirectionRight) {
        const zk_uint32 count = GetColumnCount();
        column += direction == kDirectionRight ? 1u : ~0u;
        if (column >= count) {  // -1 wraps to the largest value: past the edge too
            m_edgeHit = 1;
            if (clamp) return false;
            column = direction == kDirectionRight ? 0u : count - 1u;
        }
    } else {
        const zk_uint32 count = GetRowCount();
        row += direction == kDirectionDown ? 1u : ~0u;
        if (row >= count) {
            m_edgeHit = 1;
            if (clamp) return false;
            row = direction == kDirectionDown ? 0u : count - 1u;
        }
    }
    return true;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::Candidate(const FeGroupCell& start, zk_int32 direction, zk_uint32 column,
                                              zk_uint32 row) const {
    const zk_uint32 flags = start.flags;
    if (((flags & FeGroupCell::kRightToColumnTop) && direction == kDirectionRight) ||
        ((flags & FeGroupCell::kLeftToColumnTop) && direction == kDirectionLeft))
        return FindColumnTop(column, true);
    if (((flags & FeGroupCell::kUpToRowStart) && direction == kDirectionUp) ||
        ((flags & FeGroupCell::kDownToRowStart) && direction == kDirectionDown))
        return FindRowStart(row, true);
    if (((flags & FeGroupCell::kUpToRowEnd) && direction == kDirectionUp) ||
        ((flags & FeGroupCell::kDownToRowEnd) && direction == kDirectionDown))
        return FindRowEnd(row, true);
    return FindItemAt(column, row);
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindNextItem(zk_int32 direction, zk_uint32 column, zk_uint32 row, bool clamp) {
    if (direction < kDirectionUp || direction > kDirectionRight) return nullptr;
    const FeGroupCell* start = GetCell(column, row);
    zk_uint32 c = column;
    zk_uint32 r = row;
    zk_int32 walked = 1;
    if (!Step(direction, c, r, clamp)) return nullptr;
    if (start == nullptr) return nullptr;
    while (c != column || r != row) {
        FeObjectBase* candidate = Candidate(*start, direction, c, r);
        if (candidate != nullptr && candidate->CanFocus()) {
            const zk_int32 sign = (direction == kDirectionUp || direction == kDirectionLeft) ? -1 : 1;
            const bool horizontal = direction == kDirectionLeft || direction == kDirectionRight;
            m_lastStepColumns = horizontal ? sign * walked : 0;
            m_lastStepRows = horizontal ? 0 : sign * walked;
            return candidate;
        }
        if (!Step(direction, c, r, clamp)) return nullptr;
        ++walked;
    }
    return nullptr;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindItemById(zk_int32 id) const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i)
        if (m_items[i] != nullptr && m_items[i]->GetId() == id) return m_items[i];
    return nullptr;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindItemAt(zk_uint32 column, zk_uint32 row) const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item != nullptr && item->GetColumn() == column && item->GetRow() == row) return item;
    }
    return nullptr;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindFirstFocusable() const {
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item != nullptr && !item->IsFocused() && item->IsEnabled()) return item;
    }
    return nullptr;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindColumnTop(zk_uint32 column, bool onlyFocusable) const {
    FeObjectBase* best = nullptr;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr || item->GetColumn() != column || (onlyFocusable && !item->CanFocus())) continue;
        if (best == nullptr || item->GetRow() <= best->GetRow()) best = item;
    }
    return best;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindRowStart(zk_uint32 row, bool onlyFocusable) const {
    FeObjectBase* best = nullptr;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr || item->GetRow() != row || (onlyFocusable && !item->CanFocus())) continue;
        if (best == nullptr || item->GetColumn() <= best->GetColumn()) best = item;
    }
    return best;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::FindRowEnd(zk_uint32 row, bool onlyFocusable) const {
    FeObjectBase* best = nullptr;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr || item->GetRow() != row || (onlyFocusable && !item->CanFocus())) continue;
        if (best == nullptr || item->GetColumn() >= best->GetColumn()) best = item;
    }
    return best;
}

template <class Layout>
FeObjectBase* FexGroupList<Layout>::PointerSelect(const FeMenuInput& input) {
    if (!IsBusy() || (input.held & FeInputBit::kPointerMoved) == 0) return nullptr;
    for (zk_int32 i = 0; i < GetItemCount(); ++i) {
        FeObjectBase* item = m_items[i];
        if (item == nullptr || !item->IsEnabled() || !item->HitTest(input.pointerX, input.pointerY)) continue;
        if (item->IsFocused()) return nullptr;
        PlaySoundNumber(kSoundCursor);
        return item;
    }
    return nullptr;
}

template <class Layout>
bool FexGroupList<Layout>::BuildItems(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count) {
    if (count < 0 || (count > 0 && items == nullptr)) count = 0;
    if (count > 0) {
        void* block = allocator != nullptr ? allocator->AllocateAligned(sizeof(FeObjectBase*) * count, 16) : nullptr;
        if (block == nullptr) return false;
        m_items = static_cast<FeObjectBase**>(block);
        for (zk_int32 i = 0; i < count; ++i) m_items[i] = items[i];
        m_itemCount = count;
    }
    return this->BuildCells(allocator, m_items, m_itemCount);
}

template <class Layout>
void FexGroupList<Layout>::ReleaseItems(ZKKR::ZKAllocator* allocator) {
    this->ReleaseCells(allocator);
    if (m_items != nullptr) {
        for (zk_int32 i = 0; i < m_itemCount; ++i) FeObjectBase::Destroy(allocator, m_items[i]);
        if (allocator != nullptr) allocator->Free(m_items);
    }
    m_items = nullptr;
    m_itemCount = 0;
}

template class FexGroupList<FeGroupGrid>;
template class FexGroupList<FeGroupListUD>;
template class FexGroupList<FeGroupListLR>;

}  // namespace FrontendEx
