/*
 * Binds a fixed grid of setting buttons to the parts of a layout scene and scrolls longer content
 * through it. One step creates the buttons in row order; another probes the scene by part ids,
 * counts the columns and rows it really has and fills one record per cell. Both address cells by
 * column capacity, so a button's id, its record and its grid place share one index. When scrolling
 * is on, the first and last grid rows act as sentinels: focus landing there starts a scroll
 * animation or a jump to the other end, and the input handler follows that animation frame by
 * frame.
 */
#include "Title/Source/Game/FrontEnd/FeGroupSemiautoSettingBase.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"

namespace FeGroupSemiautoSettingBaseDetail {
void Hide(FeComponentBase* part) {
    if (part != nullptr) part->SetHidden(true);
}
}  // namespace FeGroupSemiautoSettingBaseDetail

// A null entry gives the base four null references; otherwise they are read from the record at
// creation, while the record pointer itself is kept.
FeGroupSemiautoSettingButton::FeGroupSemiautoSettingButton(zk_int32 id, zk_uint32 column, zk_uint32 row,
                                                           FeGroupSemiautoSettingBase* owner, const FeSlotEntry* entry,
                                                           FeGroupBase* linkedGroup)
    : FeObjectButtonEx(id, column, row, linkedGroup, entry != nullptr ? entry->references[4] : nullptr,
                       entry != nullptr ? entry->references[2] : nullptr,
                       entry != nullptr ? entry->references[4] : nullptr,
                       entry != nullptr ? entry->references[5] : nullptr),
      m_owner(owner),
      m_entry(entry) {}

// The base handles the press first, so the owner is told about a button that has already reacted
// to it.
void FeGroupSemiautoSettingButton::OnPressed() {
    FeObjectButtonEx::OnPressed();
    if (m_owner != nullptr) m_owner->OnSettingButtonPressed(this);
}

// The tables stay the caller's: only their pointers are kept, so they must outlive the group. A
// null table gets capacity 0, which makes each loop over it do nothing.
FeGroupSemiautoSettingBase::FeGroupSemiautoSettingBase(FeGroupBase* parent, FeSlotEntry* entries,
                                                       zk_uint32 columnCapacity, zk_uint32 rowCapacity,
                                                       zk_uint32* pathBuffer, zk_uint32 pathCapacity,
                                                       zk_uint32* secondIds, zk_uint32 secondCount)
    : m_entries(entries),
      m_columnCapacity(entries != nullptr ? columnCapacity : 0),
      m_rowCapacity(entries != nullptr ? rowCapacity : 0),
      m_path(pathBuffer),
      m_pathCapacity(pathBuffer != nullptr ? pathCapacity : 0),
      m_secondIds(secondIds),
      m_secondCount(secondIds != nullptr ? secondCount : 0) {
    for (zk_uint32 n = 0; n < m_columnCapacity * m_rowCapacity; ++n) m_entries[n] = FeSlotEntry{};
    for (zk_uint32 i = 0; i < m_pathCapacity; ++i) m_path[i] = 0;
    for (zk_uint32 i = 0; i < m_secondCount; ++i) m_secondIds[i] = 0;
    if (parent != nullptr) {
        SetFlags(kFlagShowParent);
        SetParent(parent);
    }
}

// Needs no scene, since the buttons point at records that are filled later. It should run before
// the grid is built from the layout, because that pass sets states and edge flags only on items
// and cells that exist.
void FeGroupSemiautoSettingBase::Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    (void)layout;
    const zk_uint32 capacity = m_columnCapacity * m_rowCapacity;
    if (allocator == nullptr || capacity == 0) return;
    void* block = allocator->AllocateAligned(sizeof(FeObjectBase*) * capacity, 16);
    if (block == nullptr) return;
    FeObjectBase** items = static_cast<FeObjectBase**>(block);
    zk_int32 made = 0;
    // The row test ends the outer loop after a broken row. With 3 columns and a failure at button
    // 4, made is 4 while row 2 expects 6, so no button is placed behind a gap and index and id
    // stay equal.
    for (zk_uint32 row = 0; row < m_rowCapacity && made == static_cast<zk_int32>(row * m_columnCapacity); ++row) {
        for (zk_uint32 column = 0; column < m_columnCapacity; ++column) {
            const zk_uint32 n = row * m_columnCapacity + column;
            FeObjectBase* item = FeObjectBase::Create<FeGroupSemiautoSettingButton>(
                allocator, static_cast<zk_int32>(n), column, row, this, &m_entries[n], nullptr);
            // A failed allocation stops here: the grid holds the buttons made so far.
            if (item == nullptr) break;
            items[made++] = item;
        }
    }
    // If the build fails and leaves the grid empty, nobody else holds the new buttons, so they are
    // destroyed here.
    if (!BuildItems(allocator, items, made) && GetItemCount() == 0) {
        for (zk_int32 i = 0; i < made; ++i) FeObjectBase::Destroy(allocator, items[i]);
    }
    // Only the temporary pointer array goes; the buttons are separate allocations.
    allocator->Free(block);
    SetCurrentItemId(0);
}

// Looks up the path made of the first m_cellDepth entries of the shared buffer followed by the
// given ids. The prefix stays in place between calls while the tail is overwritten each time, so
// the buffer is scratch space even though the method is const.
FeComponentBase* FeGroupSemiautoSettingBase::Find(FeComponentLinked* root, const zk_uint32* ids,
                                                  zk_uint32 count) const {
    // A path that does not fit is refused before anything is written: depth 2 with 4 ids needs 6
    // entries, so a capacity of 5 gives null.
    if (root == nullptr || m_cellDepth + count > m_pathCapacity) return nullptr;
    for (zk_uint32 i = 0; i < count; ++i) m_path[m_cellDepth + i] = ids[i];
    return root->FindByPath(m_path, m_cellDepth + count);
}

// Prefers the part nested one level below the cell id and falls back to the part at the id itself,
// so both layout shapes work.
FeComponentBase* FeGroupSemiautoSettingBase::FindCell(FeComponentLinked* root, zk_uint32 id) const {
    const zk_uint32 deeper[2] = {id, kCellBase};
    if (FeComponentBase* part = Find(root, deeper, 2)) return part;
    return Find(root, &id, 1);
}

// Tries the path directly under the cell first, then the same path with kCellBase put in after the
// cell id. A holder of 0 means that the part has no holder level.
FeComponentBase* FeGroupSemiautoSettingBase::FindInner(FeComponentLinked* root, zk_uint32 id, zk_uint32 holder,
                                                       zk_uint32 part) const {
    zk_uint32 direct[3] = {id, holder, part};
    zk_uint32 count = 3;
    if (holder == 0) {
        direct[1] = part;
        count = 2;
    }
    if (FeComponentBase* found = Find(root, direct, count)) return found;
    // With a holder all four ids are used; without one the count is 3, and the repeated last id is
    // not read.
    zk_uint32 deeper[kInnerPathLength] = {id, kCellBase, direct[1], direct[2]};
    return Find(root, deeper, count + 1);
}

void FeGroupSemiautoSettingBase::BuildFromLayout(FeLayoutScene* scene) {
    BuildFromParts(scene != nullptr ? scene->GetRoot() : nullptr);
}

// A null root finds no part, so it ends as a layout with no columns: references cleared, counts 0
// and the built mark untouched.
void FeGroupSemiautoSettingBase::BuildFromParts(FeComponentLinked* scene) {
    using FeGroupSemiautoSettingBaseDetail::Hide;
    for (zk_uint32 n = 0; n < m_columnCapacity * m_rowCapacity; ++n) {
        for (zk_int32 word : {kWordCell, kWordLink, kWordMain, kWordHit, kWordValue, kWordSwitch, kWordText})
            m_entries[n].references[word] = nullptr;
    }
    m_usedColumns = 0;
    m_usedRows = 0;
    const zk_uint32 first = GetFirstLayoutRow();
    const zk_uint32 base = kCellBase + kMaximumLayoutCells * first;
    // The first missing id gives the count: parts at base, base + 1 and base + 2 but none at base
    // + 3 make 3 columns. If no id is missing within the limit, the count stays 0 and the layout
    // is refused.
    for (zk_uint32 c = 0; c < kMaximumLayoutCells; ++c) {
        const zk_uint32 id = base + c;
        if (Find(scene, &id, 1) == nullptr) {
            m_usedColumns = c;
            break;
        }
    }
    for (zk_uint32 r = 0; r < kMaximumLayoutCells; ++r) {
        const zk_uint32 id = base + kMaximumLayoutCells * r;
        if (Find(scene, &id, 1) == nullptr) {
            m_usedRows = r;
            break;
        }
    }
    if (m_usedColumns == 0 || m_usedColumns > m_columnCapacity || m_usedRows > m_rowCapacity) {
        // A layout the tables cannot hold builds nothing, and leaves no counts to walk by.
        m_usedColumns = 0;
        m_usedRows = 0;
        return;
    }
    // Layout rows before the first used one have no record, so they are hidden here or they would
    // stay on screen.
    for (zk_uint32 row = 0; row < first; ++row) {
        for (zk_uint32 c = 0; c < m_usedColumns; ++c) Hide(FindCell(scene, kCellBase + kMaximumLayoutCells * row + c));
    }
    for (zk_uint32 r = 0; r < m_usedRows; ++r) {
        for (zk_uint32 c = 0; c < m_usedColumns; ++c) {
            // The record index steps by column capacity, the layout id by kMaximumLayoutCells.
            // With a capacity of 4, column 1 of row 2 is record 9, even if the scene has only 3
            // columns.
            FeSlotEntry& record = m_entries[c + r * m_columnCapacity];
            const zk_uint32 id = base + kMaximumLayoutCells * r + c;
            record.references[kWordCell] = FindCell(scene, id);
            FeComponentBase* main = FindInner(scene, id, kPartHolder, kPartMain);
            record.references[kWordMain] = main;
            record.references[kWordHit] = main;
            record.references[kWordLink] = FindInner(scene, id, kPartHolder, kPartLink);
            record.references[kWordValue] = FindInner(scene, id, kPartHolder, kPartValue);
            record.references[kWordSwitch] = FindInner(scene, id, 0, kPartSwitch);
            record.references[kWordText] = FindInner(scene, id, kPartTextHolder, kPartText);
            // The hit word is left out because it names the same part as the main word; the cell
            // itself is not hidden.
            for (zk_int32 word : {kWordMain, kWordLink, kWordValue, kWordSwitch, kWordText})
                Hide(record.references[word]);
        }
    }
    for (zk_uint32 r = 0; r < m_rowCapacity; ++r) {
        for (zk_uint32 c = 0; c < m_columnCapacity; ++c) {
            if (FeObjectBase* item = ItemAt(c, r)) {
                // The grid may have more buttons than the scene has cells. Those without a cell
                // get a state of their own, and a focused button inside the used area keeps its
                // state.
                if (c >= m_usedColumns || r >= m_usedRows) {
                    item->SetState(FeObjectBase::kStateAppearing);
                } else if (!item->IsFocused()) {
                    item->SetState(FeObjectBase::kStateNormal);
                }
            }
            if (FeGroupCell* cell = CellOf(c, r)) {
                // Edges follow the used size, not the capacity: with 3 of 4 columns used, column 2
                // carries the right edge. The assignment replaces all earlier flags of the cell.
                zk_uint32 flags = c == 0 ? FeGroupCell::kLeftEdge : (c == m_usedColumns - 1 ? FeGroupCell::kRightEdge : 0);
                flags |= r == 0 ? FeGroupCell::kTopEdge : (r == m_usedRows - 1 ? FeGroupCell::kBottomEdge : 0);
                cell->flags = flags;
            }
        }
    }
    ResetItemStates();
    m_built = 1;
}

// The count test matters when button creation stopped early: places past the last button made give
// null, so callers must check.
FeObjectBase* FeGroupSemiautoSettingBase::ItemAt(zk_uint32 column, zk_uint32 row) const {
    if (column >= m_columnCapacity || row >= m_rowCapacity) return nullptr;
    const zk_int32 n = static_cast<zk_int32>(row * m_columnCapacity + column);
    return n < GetItemCount() ? GetItems()[n] : nullptr;
}

FeGroupCell* FeGroupSemiautoSettingBase::CellOf(zk_uint32 column, zk_uint32 row) {
    // The cells are the grid's own, built on its allocator: this group may change their flags.
    return const_cast<FeGroupCell*>(GetCell(column, row));
}

void FeGroupSemiautoSettingBase::SetCellFlag(zk_uint32 column, zk_uint32 row, zk_uint32 flag, bool set) {
    if (FeGroupCell* cell = CellOf(column, row)) cell->flags = set ? (cell->flags | flag) : (cell->flags & ~flag);
}

// Content lines occupy grid rows from 1 on, as row 0 is the upper sentinel. While the content
// scrolls, row 1 is a top edge only at position 0 and the last visible row a bottom edge only at
// the end.
void FeGroupSemiautoSettingBase::UpdateScrollEdges() {
    if (m_scrollBar.CanScroll()) {
        const zk_uint32 visible = m_scrollBar.GetVisible();
        for (zk_uint32 c = 0; c < m_usedColumns; ++c) {
            SetCellFlag(c, 1, FeGroupCell::kTopEdge, m_scrollBar.GetIntPosition() == 0);
            SetCellFlag(c, visible, FeGroupCell::kBottomEdge, m_scrollBar.IsAtEnd());
        }
        return;
    }
    // Content that fits needs no sentinel. With 6 used rows and 3 lines, rows 1 to 3 show, rows 4
    // and 5 and the sentinel row are hidden, and row 3 becomes the bottom edge.
    const zk_uint32 content = m_scrollBar.GetTotal();
    for (zk_uint32 c = 0; c < m_usedColumns; ++c) {
        for (zk_uint32 r = 1; r < m_usedRows; ++r) {
            FeObjectBase* item = ItemAt(c, r);
            if (item == nullptr) continue;
            if (r > content) {
                item->SetState(FeObjectBase::kStateHidden);
            } else if (!item->IsFocused()) {
                item->SetState(FeObjectBase::kStateNormal);
            }
        }
        if (FeObjectBase* sentinel = ItemAt(c, 0)) sentinel->SetState(FeObjectBase::kStateHidden);
        SetCellFlag(c, 1, FeGroupCell::kTopEdge, true);
        SetCellFlag(c, content, FeGroupCell::kBottomEdge, true);
    }
}

// Callers pass whole rows as the delta, which keeps the cursor in its column. Focus and the
// current id must move together.
void FeGroupSemiautoSettingBase::ShiftCursor(zk_int32 delta) {
    const zk_int32 id = GetCurrentItemId() + delta;
    FocusItem(id);
    SetCurrentItemId(id);
}

// The scroll state is the label the bar part is playing: idle looks for a focused sentinel, up and
// down follow the animation, and any other label leaves the input to the list.
void FeGroupSemiautoSettingBase::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    const zk_uint32 content = m_scrollBar.GetTotal();
    if (m_scrollEnabled == 0) {
        List::HandleInput(frameTime, suspended, input);
        return;
    }
    // Forgetting the last total makes the next non-empty one count as a change, so the edges are
    // worked out again.
    if (content == 0) {
        m_lastContentRows = 0;
        HideAllItems();
        List::HandleInput(frameTime, suspended, input);
        return;
    }
    if (content != m_lastContentRows) {
        m_lastContentRows = content;
        UpdateScrollEdges();
        List::HandleInput(frameTime, suspended, input);
        return;
    }
    if (m_scrollBarPart == nullptr) {
        List::HandleInput(frameTime, suspended, input);
        return;
    }
    const zk_uint32 label = m_scrollBarPart->GetCurrentLabel(nullptr);
    // The distance between the first and last content rows in items. With 6 used rows and 3
    // columns it is 12, so a cursor on sentinel item 1 lands on item 13, row 4 of the same column.
    // Fewer than 2 rows would wrap the unsigned subtraction, hence the test.
    const zk_int32 page = static_cast<zk_int32>((m_usedRows >= 2 ? m_usedRows - 2 : 0) * m_columnCapacity);
    if (label == kAnimScrollIdle) {
        bool upper = false;
        bool lower = false;
        // Each sentinel array that is set is indexed by column and needs an entry, null or not,
        // for every used column.
        for (zk_uint32 c = 0; c < m_usedColumns && !upper && !lower; ++c) {
            upper = m_upperSentinels != nullptr && m_upperSentinels[c] != nullptr && m_upperSentinels[c]->IsFocused();
            lower = !upper && m_lowerSentinels != nullptr && m_lowerSentinels[c] != nullptr &&
                    m_lowerSentinels[c]->IsFocused();
        }
        if (upper) {
            // At the top the view jumps to the end: 10 lines with 4 visible give scroll row 6.
            // Elsewhere only the animation starts, and the scroll row changes when it has
            // finished.
            if (m_scrollRow == 0) {
                ShiftCursor(page);
                m_scrollRow = static_cast<zk_int32>(content - m_scrollBar.GetVisible());
                m_scrollBar.SetPosition(m_scrollRow);
                UpdateScrollEdges();
            } else {
                m_scrollBarPart->PlayLabel(kAnimScrollUp, false, 0.0f);
            }
        } else if (lower) {
            if (m_scrollBar.IsAtEnd()) {
                ShiftCursor(-page);
                m_scrollRow = 0;
                m_scrollBar.SetPosition(0);
                UpdateScrollEdges();
            } else {
                m_scrollBarPart->PlayLabel(kAnimScrollDown, false, 0.0f);
            }
        }
        List::HandleInput(frameTime, suspended, input);
        return;
    }
    if (label == kAnimScrollDown || label == kAnimScrollUp) {
        // Frames played since the label's start become a fraction of a row. With a divisor of 10,
        // 5 frames from row 2 give position 2.5 going down and 1.5 going up.
        zk_float32 progress = m_scrollBarPart->GetFrame() - m_scrollBarPart->GetLabelStartFrame(label);
        if (label == kAnimScrollUp) progress = -progress;
        if (m_speedDivisor > 0.0f) m_scrollBar.SetPositionF(progress / m_speedDivisor + static_cast<zk_float32>(m_scrollRow));
        // The content has moved one row under the cursor, which still stands on the sentinel.
        // Moving the cursor back one grid row keeps it on the same line and frees the sentinel for
        // the next scroll.
        if (!m_scrollBarPart->IsPlayingLabel(label)) {
            const zk_int32 row = static_cast<zk_int32>(m_columnCapacity);
            if (label == kAnimScrollDown) {
                ShiftCursor(-row);
                ++m_scrollRow;
            } else {
                ShiftCursor(row);
                --m_scrollRow;
            }
            m_scrollBar.SetPosition(m_scrollRow);
            RefreshScroll();
        }
        // No input is taken while the rows scroll.
        List::HandleInput(frameTime, suspended, FeMenuInput());
        return;
    }
    List::HandleInput(frameTime, suspended, input);
}

// Returning to the idle label is what lets the sentinels be looked at again; without it the input
// handler would stay in its scrolling branch.
void FeGroupSemiautoSettingBase::RefreshScroll() {
    if (m_scrollBarPart != nullptr) m_scrollBarPart->PlayLabel(kAnimScrollIdle, false, 0.0f);
    UpdateScrollEdges();
}

// A group that is not busy ignores cancel, except when scrolling is on and the content is empty:
// then there is nothing to choose and the group must still be closable.
void FeGroupSemiautoSettingBase::OnCancel() {
    if (!IsBusy() && !(m_scrollEnabled != 0 && m_scrollBar.GetTotal() == 0)) return;
    Close();
    ResetItemStates();
    PlaySoundNumber(kSoundCancel);
}

void FeGroupSemiautoSettingBase::OnOpen() {
    if (m_layout != nullptr) m_layout->PlayLabel(kAnimOpen, false, 0.0f);
}

// Builds only while no columns are known, so a finished grid is kept across openings and a refused
// layout is tried again.
void FeGroupSemiautoSettingBase::OnOpenPrepare() {
    if (m_usedColumns == 0 && m_layout != nullptr) BuildFromLayout(m_layout);
}

// The total is dropped with the group, so a scrolling list shows no items at its next opening
// until it is given a new total.
void FeGroupSemiautoSettingBase::OnClose() {
    List::OnClose();
    m_scrollBar.SetTotal(0);
    m_lastContentRows = 0;
    if (m_layout != nullptr) m_layout->PlayLabel(kAnimClose, false, 0.0f);
}

void FeGroupSemiautoSettingBase::SetLayout(FeLayoutScene* scene) {
    m_layout = scene;
    if (m_built == 0) return;
    // The next opening builds the grid again from the new scene.
    m_built = 0;
    // The whole bar is replaced, so values set on it for the former scene are lost and have to be
    // given again. Zero columns is the condition that triggers the rebuild.
    m_scrollBar = FeScrollBar();
    m_usedColumns = 0;
    m_usedRows = 0;
}
