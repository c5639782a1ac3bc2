// The rules of the character-making preview set that do not depend on the characters themselves:
// which of the eight preview characters a target names (-2 all, -1 all but the main character 0,
// 0-7 one; anything else none), how the menus' list positions of hair and the three part choices
// are stored in the appearance and shown back, and the preview map's id. FeCharaMakingPreview
// applies them to its characters.
//
// Contract: pure functions, O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FeCharaMakingPreviewRules {

inline constexpr zk_int32 kCharacterCount = 8;
inline constexpr zk_int32 kAll = -2;
inline constexpr zk_int32 kAllButMain = -1;
// The preview map "m10_02_00_00", its four numbers highest byte first, and its override mode.
inline constexpr zk_uint32 kPreviewMapId = (10u << 24) | (2u << 16) | (0u << 8) | 0u;
inline constexpr zk_int32 kPreviewMapMode = 16;

// The characters [first, end) of a target; false (an empty range) for a target outside -2..7.
inline bool TargetRange(zk_int32 target, zk_int32& first, zk_int32& end) {
    first = end = 0;
    if (target == kAll) {
        end = kCharacterCount;
    } else if (target == kAllButMain) {
        first = 1;
        end = kCharacterCount;
    } else if (target >= 0 && target < kCharacterCount) {
        first = target;
        end = target + 1;
    } else {
        return false;
    }
    return true;
}

// Hair 0-9 (0 none: -1); with the main character's flag byte set, 1-9 are stored as n + 19.
inline zk_int32 StoredHair(zk_int32 n, bool mainFlag) {
    if (n <= 0) return -1;
    return mainFlag ? n + 19 : n;
}
inline zk_int32 HairPosition(zk_int32 stored) {
    if (stored < 0) return 0;
    return stored < 20 ? stored : stored - 19;
}
// Part one 0-9: 0 none, 1 stays 1, 2-9 are stored as n + 1.
inline zk_int32 StoredPartOne(zk_int32 n) {
    if (n <= 0) return -1;
    return n == 1 ? 1 : n + 1;
}
inline zk_int32 PartOnePosition(zk_int32 stored) {
    if (stored < 0) return 0;
    return stored > 2 ? stored - 1 : stored;
}
// Part two 0-6: 0 none.
inline zk_int32 StoredPartTwo(zk_int32 n) { return n <= 0 ? -1 : n; }
inline zk_int32 PartTwoPosition(zk_int32 stored) { return stored < 0 ? 0 : stored; }
// Part three 0-10; anything else none (position 11).
inline zk_int32 StoredPartThree(zk_int32 n) { return n >= 0 && n <= 10 ? n : -1; }
inline zk_int32 PartThreePosition(zk_int32 stored) { return stored < 0 ? 11 : stored; }
// Body mode 1 or 2; anything else counts as 1.
inline zk_int32 BodyMode(zk_int32 mode) { return mode == 2 ? 2 : 1; }

}  // namespace FeCharaMakingPreviewRules
