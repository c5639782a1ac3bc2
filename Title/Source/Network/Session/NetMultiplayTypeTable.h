// The fixed table of multiplay types (summons, invasions, duels...): one row per type 0-19 with ten
// byte columns and an item id. The multiplay flows, the penalty, the player table and the summon
// slots all read it; it is constant data, so a look-up is one bounds check.
//
// Columns: 0 the type's category (chooses time multipliers, message and penalty variants);
// 1 the kind of time multiplier (2: the second one); 3 the side (2 counts as hostile); 4 the summon
// slot kind; 7 bit 1 lets a request pass while the event system blocks multiplay. The item id is
// applied to a guest of partner kind 2 on arrival (0: none). The other columns are read by their
// owners as they stand.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetMultiplayTypeRow {
    static constexpr zk_int32 kColumnCount = 10;
    static constexpr zk_int32 kCategory = 0;
    static constexpr zk_int32 kMultiplierKind = 1;
    static constexpr zk_int32 kSide = 3;
    static constexpr zk_int32 kSlotKind = 4;
    static constexpr zk_int32 kRequestFlags = 7;

    zk_uint8 columns[kColumnCount];
    zk_uint32 itemId;

    zk_uint8 Category() const { return columns[kCategory]; }
};

namespace NetMultiplayTypeTable {

inline constexpr zk_int32 kTypeCount = 20;

inline constexpr NetMultiplayTypeRow kRows[kTypeCount] = {
    {{0, 0, 0, 0, 0, 0, 22, 7, 0, 0}, 0},
    {{2, 1, 1, 2, 2, 1, 2, 3, 0, 0}, 0},
    {{2, 2, 1, 2, 2, 0, 2, 3, 0, 0}, 0},
    {{3, 1, 1, 2, 2, 1, 2, 3, 0, 0}, 0},
    {{3, 2, 1, 2, 2, 0, 2, 3, 0, 0}, 0},
    {{7, 1, 2, 2, 6, 0, 3, 1, 0, 0}, 0},
    {{8, 1, 2, 1, 7, 0, 5, 1, 0, 0}, 62050000},
    {{4, 1, 1, 1, 3, 0, 7, 1, 0, 0}, 0},
    {{4, 1, 2, 1, 4, 0, 7, 1, 1, 1}, 62060000},
    {{5, 1, 1, 1, 3, 0, 7, 1, 0, 0}, 0},
    {{5, 1, 2, 1, 4, 0, 7, 1, 1, 1}, 62060000},
    {{9, 1, 2, 1, 8, 0, 9, 1, 0, 0}, 0},
    {{10, 1, 2, 1, 9, 0, 11, 1, 0, 0}, 0},
    {{11, 1, 1, 1, 10, 0, 12, 1, 0, 0}, 0},
    {{12, 1, 2, 1, 11, 0, 14, 3, 0, 0}, 62060000},
    {{6, 1, 2, 1, 5, 0, 15, 1, 0, 1}, 62060000},
    {{13, 3, 2, 1, 12, 0, 16, 1, 0, 0}, 0},
    {{14, 3, 2, 1, 13, 0, 16, 1, 0, 0}, 0},
    {{1, 0, 2, 0, 1, 0, 0, 7, 0, 0}, 0},
    {{1, 0, 2, 0, 1, 0, 0, 7, 0, 0}, 0},
};

// The row of the type, or null outside 0-19 (types come from partner records that other
// machines send).
inline constexpr const NetMultiplayTypeRow* Find(zk_int32 type) {
    return type >= 0 && type < kTypeCount ? &kRows[type] : nullptr;
}

// The type's column, or fallback for a type or column outside the table.
inline constexpr zk_uint8 Column(zk_int32 type, zk_int32 column, zk_uint8 fallback = 0) {
    const NetMultiplayTypeRow* row = Find(type);
    return row != nullptr && column >= 0 && column < NetMultiplayTypeRow::kColumnCount ? row->columns[column]
                                                                                       : fallback;
}

// The type's category (column 0), or -1 outside the table.
inline constexpr zk_int32 Category(zk_int32 type) {
    const NetMultiplayTypeRow* row = Find(type);
    return row != nullptr ? row->Category() : -1;
}

// A friendly type: column 1 is 0, or its category is 2 or 3; two types are a friendly pair when
// both are friendly.
inline constexpr bool IsFriendly(zk_int32 type) {
    const NetMultiplayTypeRow* row = Find(type);
    return row != nullptr &&
           (row->columns[NetMultiplayTypeRow::kMultiplierKind] == 0 || row->Category() == 2 || row->Category() == 3);
}
inline constexpr bool IsFriendlyPair(zk_int32 type, zk_int32 other) { return IsFriendly(type) && IsFriendly(other); }

}  // namespace NetMultiplayTypeTable
