// The equipment top page's slot descriptors and its grid of cells. Each descriptor is one equipment
// slot: its slot index (0-51, a group base 0, 6, 12, 16 or 20 plus the index in the group), the
// caption text id (message category 7), the layout part of its cell, the placeholder animation an
// empty cell plays, and the id of the cell's button. The grid is 7 columns by 5 rows in row-major
// order; 28 of its 35 cells hold a descriptor, button ids 22-49 in cell order.
//
// Contract: constant tables; every look-up is O(1) but the one by button id (O(cells)).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FeEquipSlotDef {
    zk_int32 slot = 0;
    zk_int32 captionId = 0;
    zk_int32 partId = 0;
    zk_int32 placeholderAnimation = 0;
    zk_int32 buttonId = 0;
};

namespace FeEquipSlotCell {

inline constexpr zk_int32 kColumns = 7;
inline constexpr zk_int32 kRows = 5;
inline constexpr zk_int32 kCellCount = kColumns * kRows;
inline constexpr zk_int32 kDefinitionCount = 28;
inline constexpr zk_int32 kFirstButtonId = 22;
// Button ids stop below this one.
inline constexpr zk_int32 kButtonIdEnd = 50;
inline constexpr zk_int32 kCaptionCategory = 7;

// The descriptor of the cell; null for an empty cell or one outside 0-34.
const FeEquipSlotDef* Find(zk_int32 cell);
// The descriptor of the cell, or a record of zeros.
FeEquipSlotDef Get(zk_int32 cell);
// The n-th descriptor (0-27) in the slot-group order they are declared in; null outside.
const FeEquipSlotDef* Definition(zk_int32 n);
// The cell whose running count of used cells from 22 equals the id; -1 for none.
zk_int32 CellOfButtonId(zk_int32 buttonId);
inline zk_uint32 ColumnOf(zk_int32 cell) { return static_cast<zk_uint32>(cell % kColumns); }
inline zk_uint32 RowOf(zk_int32 cell) { return static_cast<zk_uint32>(cell / kColumns); }

}  // namespace FeEquipSlotCell
