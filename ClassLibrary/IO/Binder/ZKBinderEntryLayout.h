// What both binder generations share about entry records: the format-byte bits that select the
// record fields, the entry flags both read, and the layout bits the entry cursors copy from the
// format byte.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
namespace ZKBinderEntryLayout {

// Format byte bits.
constexpr zk_uint8 kFormatUncompressedSizes = 0x04;
constexpr zk_uint8 kFormatLongOffsets = 0x08;
constexpr zk_uint8 kFormatNames = 0x30;  // either bit
constexpr zk_uint8 kFormatIds = 0x40;

// Entry flags (record byte 0).
constexpr zk_uint8 kEntryCompressed = 0x80;
constexpr zk_uint8 kEntryPresent = 0x40;

// Layout bits of the cursors.
constexpr zk_uint32 kLongOffsets = 1u << 0;
constexpr zk_uint32 kNames = 1u << 1;
constexpr zk_uint32 kIds = 1u << 2;
constexpr zk_uint32 kUncompressedSizes = 1u << 3;
constexpr zk_uint32 kUnicode = 1u << 4;  // BND4 only: UTF-16 names

// The layout bits (all but kUnicode) a format byte selects.
constexpr zk_uint32 LayoutOf(zk_uint8 format) {
    return ((format & kFormatLongOffsets) ? kLongOffsets : 0u) | ((format & kFormatNames) ? kNames : 0u) |
           ((format & kFormatIds) ? kIds : 0u) | ((format & kFormatUncompressedSizes) ? kUncompressedSizes : 0u);
}

}  // namespace ZKBinderEntryLayout

// The comparisons both cursors share: by index between cursors on the same header block; cursors
// on different blocks are neither equal nor ordered. Cursor gives GetIndex and GetBlockKey.
template <class Cursor>
struct ZKBinderCursorOrder {
    friend bool operator==(const Cursor& a, const Cursor& b) { return Same(a, b) && a.GetIndex() == b.GetIndex(); }
    friend bool operator!=(const Cursor& a, const Cursor& b) { return !(a == b); }
    friend bool operator<(const Cursor& a, const Cursor& b) { return Same(a, b) && a.GetIndex() < b.GetIndex(); }
    friend bool operator>(const Cursor& a, const Cursor& b) { return Same(a, b) && a.GetIndex() > b.GetIndex(); }
    friend bool operator<=(const Cursor& a, const Cursor& b) { return Same(a, b) && a.GetIndex() <= b.GetIndex(); }
    friend bool operator>=(const Cursor& a, const Cursor& b) { return Same(a, b) && a.GetIndex() >= b.GetIndex(); }

private:
    static bool Same(const Cursor& a, const Cursor& b) { return a.GetBlockKey() == b.GetBlockKey(); }
};

}  // namespace ZKIO
