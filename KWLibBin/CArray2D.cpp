#include "KWLibBin/CArray2D.h"

#include <cstring>
#include <new>

#include "KWLibBin/Allocation.h"

namespace KWLibBin {

template <class T>
CArray2D<T>::~CArray2D() {
    for (std::int32_t i = 0; i < rowCount; ++i) ReleaseBlock(rows[i]);
    ReleaseBlock(lengths);
    ReleaseBlock(capacities);
    ReleaseBlock(rows);
}

template <class T>
void CArray2D<T>::GrowTables(std::int32_t needed, std::int32_t added) {
    if (needed <= rowCapacity) return;
    const std::int32_t capacity = added < growStep ? rowCount + growStep : needed;
    std::int32_t* newLengths = nullptr;
    std::int32_t* newCapacities = nullptr;
    T** newRows = nullptr;
    try {
        newLengths = AllocateBlock<std::int32_t>(capacity);
        newCapacities = AllocateBlock<std::int32_t>(capacity);
        newRows = AllocateBlock<T*>(capacity);
    } catch (...) {
        // Whatever was allocated before the failure is released below.
    }
    if (!newLengths || !newCapacities || !newRows) {
        ReleaseBlock(newLengths);
        ReleaseBlock(newCapacities);
        ReleaseBlock(newRows);
        throw std::bad_alloc();
    }
    // Entries past the rows in use are kept empty, so a row added later starts without storage.
    for (std::int32_t i = 0; i < capacity; ++i) {
        const bool used = i < rowCount;
        newLengths[i] = used ? lengths[i] : 0;
        newCapacities[i] = used ? capacities[i] : 0;
        newRows[i] = used ? rows[i] : nullptr;
    }
    ReleaseBlock(lengths);
    ReleaseBlock(capacities);
    ReleaseBlock(rows);
    lengths = newLengths;
    capacities = newCapacities;
    rows = newRows;
    rowCapacity = capacity;
}

template <class T>
void CArray2D<T>::AddRows(std::int32_t n) {
    if (n <= 0) return;
    const std::int64_t needed = static_cast<std::int64_t>(rowCount) + n;
    if (needed > INT32_MAX) throw std::bad_alloc();
    GrowTables(static_cast<std::int32_t>(needed), n);
    for (std::int32_t i = rowCount; i < needed; ++i) {
        lengths[i] = 0;
        capacities[i] = 0;
        rows[i] = nullptr;
    }
    rowCount = static_cast<std::int32_t>(needed);
}

template <class T>
void CArray2D<T>::RemoveAllRows() {
    for (std::int32_t i = 0; i < rowCount; ++i) {
        ReleaseBlock(rows[i]);
        rows[i] = nullptr;
        lengths[i] = 0;
        capacities[i] = 0;
    }
    rowCount = 0;
}

template <class T>
void CArray2D<T>::ResetRows(std::int32_t n) {
    RemoveAllRows();
    AddRows(n);
}

template <class T>
void CArray2D<T>::SetRowLength(std::int32_t row, std::int32_t n) {
    if (n < 0) n = 0;
    T* data = rows[row];
    const std::int32_t oldLength = data ? lengths[row] : 0;
    if (data && (oldLength >= n || capacities[row] >= n)) {
        lengths[row] = n;
        return;
    }
    const std::int32_t capacity = n - oldLength < growStep ? oldLength + growStep : n;
    rows[row] = ReplaceBlock(data, capacity, oldLength);
    capacities[row] = capacity;
    lengths[row] = n;
}

template <class T>
void CArray2D<T>::SetRow(std::int32_t row, const T* elements, std::int32_t n) {
    if (n < 0) n = 0;
    const std::int32_t capacity = rows[row] ? capacities[row] : 0;
    if (capacity < n) {
        rows[row] = ReplaceBlock(rows[row], n, 0);
        capacities[row] = n;
    }
    lengths[row] = n;
    if (n > 0) std::memcpy(rows[row], elements, static_cast<std::size_t>(n) * sizeof(T));
}

template <class T>
void CArray2D<T>::AdoptRow(std::int32_t row, T* block, std::int32_t n) {
    ReleaseBlock(rows[row]);
    rows[row] = block;
    lengths[row] = n;
    capacities[row] = n;
}

template <class T>
void CArray2D<T>::AssignFrom(const CArray2D& other) {
    if (&other == this) return;
    // Rows past the other's count give up their storage so none is left beyond the rows in use.
    for (std::int32_t i = other.rowCount; i < rowCount; ++i) AdoptRow(i, nullptr, 0);
    if (other.rowCount > rowCount)
        AddRows(other.rowCount - rowCount);
    else
        rowCount = other.rowCount;
    for (std::int32_t i = rowCount - 1; i >= 0; --i) {
        if (other.rows[i])
            SetRow(i, other.rows[i], other.lengths[i]);
        else
            AdoptRow(i, nullptr, other.lengths[i]);
    }
}

template <class T>
bool CArray2D<T>::HasReleasedRows() const {
    for (std::int32_t i = 0; i < rowCount; ++i)
        if (lengths[i] > 0 && !rows[i]) return true;
    return false;
}

template <class T>
bool CArray2D<T>::operator==(const CArray2D& other) const {
    if (rowCount != other.rowCount) return false;
    for (std::int32_t i = rowCount - 1; i >= 0; --i) {
        const std::int32_t n = lengths[i];
        if (n != other.lengths[i]) return false;
        // An empty row has nothing to compare, whether or not a block stands behind it: a row read
        // from a file and its copy stay equal.
        if (n == 0) continue;
        const T* a = rows[i];
        const T* b = other.rows[i];
        if (!a || !b) {
            if (a != b) return false;
            continue;
        }
        // Floating-point elements compare as numbers: NaN equals nothing, +0 equals -0.
        for (std::int32_t k = n - 1; k >= 0; --k)
            if (!(a[k] == b[k])) return false;
    }
    return true;
}

template class CArray2D<char>;
template class CArray2D<unsigned char>;
template class CArray2D<signed char>;
template class CArray2D<unsigned short>;
template class CArray2D<short>;
template class CArray2D<unsigned int>;
template class CArray2D<int>;
template class CArray2D<float>;
template class CArray2D<double>;

}  // namespace KWLibBin
