// The cells of the list groups' layouts: one cell per place of the grid, with the id of its item,
// the direction masks that let the cursor leave it and its edge and jump flags; and the three
// layouts (a grid of columns and rows, a vertical list, a horizontal list) that own them. Each
// layout's cells live on the allocator its group builds them on. O(1) queries; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

class FeObjectBase;

struct FeGroupCell {
    // Flags.
    static constexpr zk_uint32 kTopEdge = 0x001;
    static constexpr zk_uint32 kBottomEdge = 0x002;
    static constexpr zk_uint32 kLeftEdge = 0x004;
    static constexpr zk_uint32 kRightEdge = 0x008;
    static constexpr zk_uint32 kUpToRowStart = 0x010;
    static constexpr zk_uint32 kDownToRowStart = 0x020;
    static constexpr zk_uint32 kLeftToColumnTop = 0x040;
    static constexpr zk_uint32 kRightToColumnTop = 0x080;
    static constexpr zk_uint32 kUpToRowEnd = 0x100;
    static constexpr zk_uint32 kDownToRowEnd = 0x200;

    zk_int32 id = -1;  // -1: empty
    zk_uint32 upMask = 0;
    zk_uint32 downMask = 0;
    zk_uint32 leftMask = 0;
    zk_uint32 rightMask = 0;
    zk_uint32 flags = 0;
};

// The grid: one cell array per column, each of the row count; the counts are one more than the
// largest column and row among the items (1 × 1 without items). Row 0's cells with items are
// flagged top, the last row's bottom; left and right edges are not flagged.
class FeGroupGrid : public FeGroupBase {
protected:
    FeGroupGrid() = default;
    ~FeGroupGrid() override = default;
    const FeGroupCell* CellAt(zk_uint32 column, zk_uint32 row, zk_int32 itemCount) const;
    zk_uint32 ColumnCountFor(zk_int32 itemCount) const {
        (void)itemCount;
        return m_columnCount;
    }
    zk_uint32 RowCountFor(zk_int32 itemCount) const {
        (void)itemCount;
        return m_rowCount;
    }
    // False when an allocation failed: the columns built so far stay and are counted.
    bool BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count);
    void ReleaseCells(ZKKR::ZKAllocator* allocator);

private:
    zk_uint32 m_columnCount = 0;
    zk_uint32 m_rowCount = 0;
    FeGroupCell** m_columns = nullptr;
};

// The vertical list: cell n is item n's; up 1 and down 2 move, the first cell is the top edge and
// the last the bottom edge (a single cell: bottom only).
class FeGroupListUD : public FeGroupBase {
protected:
    FeGroupListUD() = default;
    ~FeGroupListUD() override = default;
    const FeGroupCell* CellAt(zk_uint32 column, zk_uint32 row, zk_int32 itemCount) const {
        (void)column;
        (void)itemCount;
        return m_cells != nullptr && row < m_cellCount ? &m_cells[row] : nullptr;
    }
    zk_uint32 ColumnCountFor(zk_int32 itemCount) const {
        (void)itemCount;
        return 1;
    }
    zk_uint32 RowCountFor(zk_int32 itemCount) const { return itemCount > 0 ? static_cast<zk_uint32>(itemCount) : 0; }
    bool BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count);
    void ReleaseCells(ZKKR::ZKAllocator* allocator);

private:
    FeGroupCell* m_cells = nullptr;
    zk_uint32 m_cellCount = 0;
};

// The horizontal list: as the vertical one along columns, with left 4 and right 8, edges left and
// right.
class FeGroupListLR : public FeGroupBase {
protected:
    FeGroupListLR() = default;
    ~FeGroupListLR() override = default;
    const FeGroupCell* CellAt(zk_uint32 column, zk_uint32 row, zk_int32 itemCount) const {
        (void)row;
        (void)itemCount;
        return m_cells != nullptr && column < m_cellCount ? &m_cells[column] : nullptr;
    }
    zk_uint32 ColumnCountFor(zk_int32 itemCount) const {
        return itemCount > 0 ? static_cast<zk_uint32>(itemCount) : 0;
    }
    zk_uint32 RowCountFor(zk_int32 itemCount) const {
        (void)itemCount;
        return 1;
    }
    bool BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count);
    void ReleaseCells(ZKKR::ZKAllocator* allocator);

private:
    FeGroupCell* m_cells = nullptr;
    zk_uint32 m_cellCount = 0;
};
