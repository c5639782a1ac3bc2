// The pad key assignments of the game: which pad button serves each logical action and which pad
// axis each logical axis, in sets of 32 button entries and 8 axis entries.
//
// Contract: the table lives on the allocator it is given and grows only in Setup; Setup and Clear
// run on the main thread while nothing reads the sets. Entries are plain words: 46 is an
// unassigned button, 6 an unassigned axis.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

struct PadKeyAssignSet {
    static constexpr zk_int32 kButtonCount = 32;
    static constexpr zk_int32 kAxisCount = 8;
    static constexpr zk_int32 kUnassignedButton = 46;
    static constexpr zk_int32 kUnassignedAxis = 6;

    zk_int32 buttons[kButtonCount];
    zk_int32 axes[kAxisCount];

    // Every button entry 46, every axis entry 6.
    void Reset();
    // One entry; an entry outside 0..31 (0..7 for axes) is ignored.
    void SetButton(zk_int32 entry, zk_int32 code);
    void SetAxis(zk_int32 entry, zk_int32 code);
};

class PadKeyAssignTable {
public:
    static constexpr zk_int32 kSetCount = 3;

    explicit PadKeyAssignTable(ZKKR::ZKAllocator* allocator) : m_sets(allocator) {}
    PadKeyAssignTable(const PadKeyAssignTable&) = delete;
    PadKeyAssignTable& operator=(const PadKeyAssignTable&) = delete;

    // Grows the table to three sets (new ones unassigned) and assigns set 0; swapOption chooses
    // which of the two shoulder pairs serves entries 4/15 and 16/5. False, with the table as it
    // was, when the allocator cannot hold the sets.
    bool Setup(zk_uint8 swapOption);
    // Rewrites the option-dependent entries of set 0 from the game options: entries 4/15 and 16/5
    // as Setup does with swapOption, and entry 6 from keepOption (10 when set, else the value
    // entries 16 and 5 just took). Nothing without a set 0.
    void ApplyOptions(zk_uint8 swapOption, zk_uint8 keepOption);
    // The set at the index; null for an index outside the table.
    PadKeyAssignSet* GetSet(zk_int32 index);
    const PadKeyAssignSet* GetSet(zk_int32 index) const;
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_sets.size()); }
    // Releases the sets.
    void Clear() { m_sets.Deallocate(); }

private:
    ZKUT::PODVector<PadKeyAssignSet> m_sets;
};
