#pragma once
// One texture animation of a material's draw state: a scroll (offset grows with time) or a
// flip-book (the offset steps through a columns x rows sheet). Update is O(1).
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ModelDC;

struct MaterialTexAnim {
    static constexpr zk_int32 kRecordCount = 10;
    // The target parameter index each of a draw state's ten records starts with (-1: none).
    static constexpr zk_int32 kInitialTargets[kRecordCount] = {0, 3, 1, 4, 2, 5, 8, -1, 7, 8};

    zk_float32 scrollU = 0.0f;
    zk_float32 scrollV = 0.0f;
    zk_int32 target = -1;
    zk_float32 frameRate = 0.0f;  // 0: scrolling
    zk_uint8 columns = 1;
    zk_uint8 rows = 1;
    zk_uint8 randomStart = 0;

    void Reset();
    // Writes this record's offset pair for time t into the draw parameters and sets its bit in the
    // texture-offset mask (and, for a flip-book, the flip-book mask). A target outside the offset
    // table, or zero columns or rows, changes nothing.
    void Update(ModelDC& parameters, zk_float32 t, zk_int32 bit) const;
    // The offset pair for time t; false when a scroll record has both speeds 0.
    bool ComputeOffset(zk_float32 t, zk_float32& u, zk_float32& v) const;
};
