#include "Title/Source/Game/FrontEnd/FeGroupCell.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Game/FrontEnd/FeObjectBase.h"

namespace FeGroupCellMemory {
// A grid larger than this is a caller's fault (a stray column or row number): refused like a
// failed allocation instead of asking for gigabytes.
constexpr zk_uint64 kMaxCells = 1u << 20;

template <class T>
T* AllocateArray(ZKKR::ZKAllocator* allocator, zk_uint32 count) {
    if (allocator == nullptr || count == 0) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(T) * count, 16);
    if (block == nullptr) return nullptr;
    T* array = static_cast<T*>(block);
    for (zk_uint32 i = 0; i < count; ++i) ::new (static_cast<void*>(&array[i])) T();
    return array;
}

void FreeArray(ZKKR::ZKAllocator* allocator, void* block) {
    if (block != nullptr && allocator != nullptr) allocator->Free(block);
}

// One list's cells: item i's id, the two masks of the list's axis, the first and last edge flags.
FeGroupCell* BuildListCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count,
                            bool vertical, zk_uint32& cellCount) {
    cellCount = 0;
    if (count <= 0) return nullptr;
    FeGroupCell* cells = AllocateArray<FeGroupCell>(allocator, static_cast<zk_uint32>(count));
    if (cells == nullptr) return nullptr;
    for (zk_int32 i = 0; i < count; ++i) {
        FeGroupCell& cell = cells[i];
        if (items[i] != nullptr) cell.id = items[i]->GetId();
        if (vertical) {
            cell.upMask = 0x1;
            cell.downMask = 0x2;
        } else {
            cell.leftMask = 0x4;
            cell.rightMask = 0x8;
        }
    }
    cells[0].flags = vertical ? FeGroupCell::kTopEdge : FeGroupCell::kLeftEdge;
    cells[count - 1].flags = vertical ? FeGroupCell::kBottomEdge : FeGroupCell::kRightEdge;
    cellCount = static_cast<zk_uint32>(count);
    return cells;
}
}  // namespace FeGroupCellMemory

const FeGroupCell* FeGroupGrid::CellAt(zk_uint32 column, zk_uint32 row, zk_int32 itemCount) const {
    (void)itemCount;
    if (m_columns == nullptr || column >= m_columnCount || row >= m_rowCount) return nullptr;
    return &m_columns[column][row];
}

bool FeGroupGrid::BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count) {
    using namespace FeGroupCellMemory;
    zk_uint64 columns = 1;
    zk_uint64 rows = 1;
    for (zk_int32 i = 0; i < count; ++i) {
        if (items[i] == nullptr) continue;
        if (items[i]->GetColumn() + zk_uint64{1} > columns) columns = items[i]->GetColumn() + zk_uint64{1};
        if (items[i]->GetRow() + zk_uint64{1} > rows) rows = items[i]->GetRow() + zk_uint64{1};
    }
    m_columnCount = 0;
    m_rowCount = 0;
    if (columns * rows > kMaxCells) return false;
    m_columns = AllocateArray<FeGroupCell*>(allocator, static_cast<zk_uint32>(columns));
    if (m_columns == nullptr) return false;
    m_rowCount = static_cast<zk_uint32>(rows);
    for (zk_uint32 c = 0; c < columns; ++c) {
        m_columns[c] = AllocateArray<FeGroupCell>(allocator, m_rowCount);
        if (m_columns[c] == nullptr) return false;  // columns 0 to c-1 stay counted
        m_columnCount = c + 1;
    }
    for (zk_int32 i = 0; i < count; ++i) {
        const FeObjectBase* item = items[i];
        if (item == nullptr) continue;
        FeGroupCell& cell = m_columns[item->GetColumn()][item->GetRow()];
        cell.id = item->GetId();
        cell.upMask = 0x1;
        cell.downMask = 0x2;
        cell.leftMask = 0x4;
        cell.rightMask = 0x8;
        if (item->GetRow() == 0) cell.flags |= FeGroupCell::kTopEdge;
        if (item->GetRow() == m_rowCount - 1) cell.flags |= FeGroupCell::kBottomEdge;
    }
    return true;
}

void FeGroupGrid::ReleaseCells(ZKKR::ZKAllocator* allocator) {
    if (m_columns != nullptr) {
        for (zk_uint32 c = 0; c < m_columnCount; ++c) FeGroupCellMemory::FreeArray(allocator, m_columns[c]);
        FeGroupCellMemory::FreeArray(allocator, m_columns);
    }
    m_columns = nullptr;
    m_columnCount = 0;
    m_rowCount = 0;
}

bool FeGroupListUD::BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count) {
    m_cells = FeGroupCellMemory::BuildListCells(allocator, items, count, true, m_cellCount);
    return m_cells != nullptr || count <= 0;
}

void FeGroupListUD::ReleaseCells(ZKKR::ZKAllocator* allocator) {
    FeGroupCellMemory::FreeArray(allocator, m_cells);
    m_cells = nullptr;
    m_cellCount = 0;
}

bool FeGroupListLR::BuildCells(ZKKR::ZKAllocator* allocator, FeObjectBase* const* items, zk_int32 count) {
    m_cells = FeGroupCellMemory::BuildListCells(allocator, items, count, false, m_cellCount);
    return m_cells != nullptr || count <= 0;
}

void FeGroupListLR::ReleaseCells(ZKKR::ZKAllocator* allocator) {
    FeGroupCellMemory::FreeArray(allocator, m_cells);
    m_cells = nullptr;
    m_cellCount = 0;
}
