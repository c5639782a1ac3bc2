// Item values by property id (1 to 95): the same id asked of a figure record, a stored entry or a
// secondary entry, read as unsigned, signed or float; the information table that says how two
// values of an id compare; and the formatting of a value into display text.
//
// Contract: main thread only; reads are O(1), nothing allocates but the texts of formatting (on
// the heap given, the system heap by default). Ids 0 and above 95 read as 0.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

struct ItemFigureRecord;
struct FeStoredEntry;
struct FeSecondaryEntry;
struct FeItemReference;
struct FeItemSlotKey;

using FeItemPropertyId = zk_int32;
inline constexpr FeItemPropertyId kFeItemPropertyMax = 95;

// Comparison modes.
namespace FeItemCompareMode {
inline constexpr zk_uint8 kNone = 0;
inline constexpr zk_uint8 kGreaterIsBetter = 1;
inline constexpr zk_uint8 kSmallerIsBetter = 2;
}  // namespace FeItemCompareMode

struct FeItemPropertyInfo {
    zk_uint8 mode;
    // 65535: none.
    zk_uint16 linkedStat;
    zk_uint32 defaultValue;
};

// Row id of the 96-row table; row 0 for an id outside 0-95.
const FeItemPropertyInfo& GetFeItemPropertyInfo(zk_int32 id);
// Whether a is better than b for the id (mode 1: greater, mode 2: smaller; mode 0: never).
bool FeItemIsBetter(zk_int32 id, zk_float32 a, zk_float32 b);

// A formatted value: the id, the value (an integer or the bits of a float by the id's format) and
// the text.
struct FeItemValueText {
    FeItemPropertyId id = 0;
    zk_uint32 value = 0;
    // The value holds the bits of a float.
    bool isFloat = false;
    // On the system heap: assignments keep a string's heap, and a value text outlives the frame.
    ZKTX::ZKWString text{u""};

    zk_float32 AsFloat() const;
    // 1 when first is better than second (same id), else 0.
    static zk_int32 Compare(const FeItemValueText& first, const FeItemValueText& second);
};

// ---- The three records
zk_float32 FeItemFigureValueF(const ItemFigureRecord& figures, zk_int32 id);
zk_int32 FeItemFigureValueI(const ItemFigureRecord& figures, zk_int32 id);
zk_uint32 FeItemFigureValueU(const ItemFigureRecord& figures, zk_int32 id);
// Stored entries read integers (76 reads the value word as a float).
zk_float32 FeItemStoredValueF(const FeStoredEntry& entry, zk_int32 id);
zk_int32 FeItemStoredValueI(const FeStoredEntry& entry, zk_int32 id);
zk_int32 FeItemSecondaryValueI(const FeSecondaryEntry& entry, zk_int32 id);

// ---- Slot keys (resolved first)
zk_uint32 FeItemGetValueU(const FeItemSlotKey& key, zk_int32 id);
zk_int32 FeItemGetValueI(const FeItemSlotKey& key, zk_int32 id);
zk_float32 FeItemGetValueF(const FeItemSlotKey& key, zk_int32 id);

// The weapon threshold row a grade id uses (16: 8, 41: 1, 42: 2, 43: 7 with infusion 8 else 3,
// 44: 5, 45: 4, 46: 6); -1 for other ids.
zk_int32 FeItemGradeThresholdRow(zk_int32 id, zk_int32 infusion);
