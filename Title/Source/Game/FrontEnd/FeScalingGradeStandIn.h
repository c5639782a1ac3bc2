// Stand-in for: front end — the menus' scaling grade
// The menus' scaling grade of an attribute value, as the equipment's guard arithmetic asks it:
// grade 0..5 from five thresholds of a kind (the sixth is 0), 6 for a value of 0 or less or a kind
// without thresholds. The menus' own tables come with the front end; until then a kind has
// thresholds only when whoever owns them (tests) sets them. Main thread only. Delete when the
// front end lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct FeScalingGradeThresholds {
    static constexpr zk_int32 kKindCount = 8;
    bool present[kKindCount] = {};
    zk_float32 thresholds[kKindCount][5] = {};
};

// The process-wide thresholds (none by default).
inline FeScalingGradeThresholds& GetScalingGradeThresholds() {
    static FeScalingGradeThresholds thresholds;
    return thresholds;
}

inline zk_int32 GetScalingGrade(zk_float32 value, zk_int32 kind) {
    const FeScalingGradeThresholds& table = GetScalingGradeThresholds();
    if (!(value > 0.0f) || kind < 0 || kind >= FeScalingGradeThresholds::kKindCount || !table.present[kind])
        return 6;
    for (zk_int32 i = 0; i < 5; ++i)
        if (value >= table.thresholds[kind][i]) return i;
    return 5;
}
