// A table of rows, each row a run of elements of its own length. The row tables (lengths,
// capacities, storage pointers) and every row's storage are element blocks from the allocation
// hooks; tables and rows grow to exactly what they need and never shrink, so filling a table of the
// same shape again allocates only the rows that grow. Row indexes are the caller's to keep below
// the row count. Growth raises the hook's exception when no memory is left.
#pragma once

#include <cstdint>

namespace KWLibBin {

template <class T>
class CArray2D {
public:
    CArray2D() = default;
    CArray2D(const CArray2D&) = delete;
    CArray2D& operator=(const CArray2D&) = delete;
    virtual ~CArray2D();

    // Appends n rows without storage, of length and capacity 0.
    void AddRows(std::int32_t n);
    // Releases every row's storage and leaves no row; the row tables keep their blocks.
    void RemoveAllRows();
    void ResetRows(std::int32_t n);
    // Shrinking keeps the storage; growing beyond the capacity moves the elements to a new block.
    void SetRowLength(std::int32_t row, std::int32_t n);
    // Makes the row a copy of n elements.
    void SetRow(std::int32_t row, const T* elements, std::int32_t n);
    // The row takes the block (from AllocateBlock<T>, or null for a row without storage) with length
    // and capacity n, and releases what it held.
    void AdoptRow(std::int32_t row, T* block, std::int32_t n);
    // A copy of the other table. Rows of the other that have a length but no storage (released rows)
    // are copied as such: no elements exist to copy.
    void AssignFrom(const CArray2D& other);

    std::int32_t GetRowCount() const { return rowCount; }
    std::int32_t GetRowLength(std::int32_t row) const { return lengths[row]; }
    std::int32_t GetRowCapacity(std::int32_t row) const { return capacities[row]; }
    T* GetRow(std::int32_t row) { return rows[row]; }
    const T* GetRow(std::int32_t row) const { return rows[row]; }
    T* GetElement(std::int32_t row, std::int32_t index) { return rows[row] + index; }
    const T* GetElement(std::int32_t row, std::int32_t index) const { return rows[row] + index; }
    // True when some row has a length but no storage.
    bool HasReleasedRows() const;

    // Equal row counts and equal rows, compared from the last: equal lengths and, for rows with
    // elements, equal storage presence and equal elements (numbers compare as numbers).
    bool operator==(const CArray2D& other) const;

private:
    // Grows the three row tables to hold at least `needed` rows.
    void GrowTables(std::int32_t needed, std::int32_t added);

    std::int32_t growStep = 1;
    std::int32_t rowCount = 0;
    std::int32_t rowCapacity = 0;
    std::int32_t* lengths = nullptr;
    std::int32_t* capacities = nullptr;
    T** rows = nullptr;
};

}  // namespace KWLibBin
