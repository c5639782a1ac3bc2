// Stand-in for: combat — the character manipulator's item report
// What a character's item use reads of its manipulator until the manipulator reports it: the
// item's parameter row, usage row and animation record, an extra word and the immediate flag.
// It answers from public fields that tests set. Delete when the real one lands.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The animation record of an item: bit 0 of its flags lets the item be used on a ladder.
struct ChrItemAnimationRecord {
    static constexpr zk_uint32 kFlagLadderUse = 0x1;
    zk_uint32 flags = 0;
};

// The item the manipulator reports. The parameter row holds at least kItemRowSize bytes and the
// usage row at least kUsageRowSize (the tables' fixed row sizes).
struct ChrItemSelection {
    static constexpr zk_uint32 kItemRowSize = 80;
    static constexpr zk_uint32 kUsageRowSize = 28;
    const void* paramRow = nullptr;
    const void* usageRow = nullptr;
    const ChrItemAnimationRecord* animationRecord = nullptr;
    zk_int32 extraWord = 0;
    bool immediate = false;
};

class ChrItemSelectionSource {
public:
    virtual ~ChrItemSelectionSource() = default;
    virtual void GetItemSelection(ChrItemSelection* out) const {
        if (out != nullptr) *out = selection;
    }
    ChrItemSelection selection;
};
