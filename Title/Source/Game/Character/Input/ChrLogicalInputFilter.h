// The input locks of one character: twenty fixed entries, each a mask of pad buttons and a mask of
// stick axes, that game code switches on and off by index (the pad manipulator's SetInputBlock).
// The two unions are what the logical input reads: an action whose configured buttons all lie in
// blockedInputs is not produced, and an axis whose bit is in blockedAnalogs reads 0; while any
// entry is on, mouse look is off too.
//
// Four entries follow the button-swap option of the game options, read once when the filter is
// built (swap off without the options or the game data manager), so changing the option later does
// not change an existing character's filter. SetEntry is O(20); main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ChrLogicalInputFilter {
public:
    static constexpr zk_int32 kEntryCount = 20;

    // The masks of the entries for the game's current button-swap option; every entry off.
    ChrLogicalInputFilter();
    // The masks for the given option (0 swap off, anything else swap on); every entry off.
    explicit ChrLogicalInputFilter(zk_uint8 buttonSwapOption);
    virtual ~ChrLogicalInputFilter() = default;

    // Stores the entry's switch and recomputes the unions; an index outside 0-19 is ignored.
    void SetEntry(zk_int32 index, bool on);
    // The unions become the OR of the masks of every enabled entry.
    void Recompute();
    // At least one entry is on.
    bool AnyEnabled() const;
    bool IsEntrySet(zk_int32 index) const { return index >= 0 && index < kEntryCount && enabled[index] != 0; }

    // The unions (bit n = pad button n as the key configuration numbers them; axis index n).
    zk_uint64 blockedInputs = 0;
    zk_uint32 blockedAnalogs = 0;
    zk_uint64 buttonMask[kEntryCount] = {};
    zk_uint32 axisMask[kEntryCount] = {};
    zk_uint8 enabled[kEntryCount] = {};

private:
    void FillMasks(bool swap);
};
