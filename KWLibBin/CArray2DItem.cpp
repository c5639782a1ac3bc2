#include "KWLibBin/CArray2DItem.h"

#include "KWLibBin/CStream.h"
#include "KWLibBin/ElementTransfer.h"

namespace KWLibBin {

template <class T>
std::int32_t CArray2DItem<T>::GetDataSize() const {
    std::int64_t size = 0;
    for (std::int32_t i = table.GetRowCount() - 1; i >= 0; --i) size += table.GetRowLength(i);
    size *= kWidth;
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

template <class T>
void CArray2DItem<T>::Reset(bool release) {
    if (release) {
        for (std::int32_t i = table.GetRowCount() - 1; i >= 0; --i) table.AdoptRow(i, nullptr, table.GetRowLength(i));
    } else {
        table.RemoveAllRows();
    }
    CItem::Reset(release);
}

template <class T>
void CArray2DItem<T>::CopyFrom(const CItem& other) {
    Reset(false);
    const CArray2DItem* source = dynamic_cast<const CArray2DItem*>(&other);
    if (!source) return;
    loaded = source->loaded;
    table.AssignFrom(source->table);
}

template <class T>
bool CArray2DItem<T>::IsEqual(const CItem& other) const {
    if (other.GetType() != GetType()) return false;
    const CArray2DItem* that = dynamic_cast<const CArray2DItem*>(&other);
    return that && that->table == table;
}

// Every row takes at least its 4-byte length word, and every row's elements must fit in what
// remains, so nothing is allocated for counts the stream cannot hold.
template <class T>
bool CArray2DItem<T>::ReadRows(CStream& stream, bool swap, bool skip) {
    Reset(false);
    std::int32_t rowCount = 0;
    if (!ReadCount(stream, swap, 4, rowCount)) return false;
    table.ResetRows(rowCount);
    for (std::int32_t row = 0; row < rowCount; ++row) {
        std::int32_t length = 0;
        if (!ReadCount(stream, swap, kWidth, length)) return false;
        if (skip) {
            table.AdoptRow(row, nullptr, length);
            if (!SkipAligned(stream, length, kWidth)) return false;
        } else {
            table.SetRowLength(row, length);
            if (!ReadAligned(stream, table.GetRow(row), length, kWidth, swap)) return false;
        }
    }
    // Skipped rows have no storage: the item is released until it is read again.
    loaded = !skip;
    return true;
}

template <class T>
bool CArray2DItem<T>::Read(CStream& stream, CChunk*, bool swap) {
    return ReadRows(stream, swap, false);
}

template <class T>
bool CArray2DItem<T>::Skip(CStream& stream, CChunk*, bool swap) {
    return ReadRows(stream, swap, true);
}

// A released item has rows whose elements are not in memory: refused before anything is written.
template <class T>
bool CArray2DItem<T>::Write(CStream& stream, bool swap) {
    if (table.HasReleasedRows()) return false;
    const std::int32_t rowCount = table.GetRowCount();
    if (!WriteAligned(stream, &rowCount, 1, 4, swap)) return false;
    for (std::int32_t row = 0; row < rowCount; ++row) {
        const std::int32_t length = table.GetRowLength(row);
        if (!WriteAligned(stream, &length, 1, 4, swap)) return false;
        if (!WriteAligned(stream, table.GetRow(row), length, kWidth, swap)) return false;
    }
    return true;
}

template <class T>
std::int32_t CGenericStringArrayItem<T>::GetDataSize() const {
    std::int64_t size = 0;
    for (std::int32_t i = this->table.GetRowCount() - 1; i >= 0; --i) {
        const std::int32_t n = this->table.GetRowLength(i);
        size += n > 0 ? n : 1;
    }
    return size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(size);
}

template class CArray2DItem<char>;
template class CArray2DItem<unsigned char>;
template class CArray2DItem<signed char>;
template class CArray2DItem<unsigned short>;
template class CArray2DItem<short>;
template class CArray2DItem<unsigned int>;
template class CArray2DItem<int>;
template class CArray2DItem<float>;
template class CArray2DItem<double>;
template class CGenericStringArrayItem<char>;
template class CGenericStringArrayItem<unsigned char>;

}  // namespace KWLibBin
