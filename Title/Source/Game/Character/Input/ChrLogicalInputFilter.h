// The logical input's filter: it blocks device inputs (a mask of blocked input bits), analog
// channels (a mask of blocked analog indexes) and, while any of its 20 block entries is set, mouse
// look. The logical input owns one; the character controllers set it. Its operations are stood in
// for with the character input (ChrInputStandIns.cpp) until those controllers land. O(1); main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrLogicalInputFilter {
public:
    static constexpr zk_int32 kEntryCount = 20;

    // An entry outside 0-19 is ignored.
    void SetEntry(zk_int32 index, bool on);
    bool IsEntrySet(zk_int32 index) const { return index >= 0 && index < kEntryCount && entries[index] != 0; }
    bool IsMouseLookBlocked() const;

    zk_uint64 blockedInputs = 0;
    zk_uint32 blockedAnalogs = 0;
    zk_uint8 entries[kEntryCount] = {};
};
