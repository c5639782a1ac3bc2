/*
 * Keeps a set of switchable input locks and the combined masks the logical input tests. The
 * constructor copies the fixed table into the filter, choosing a column by the button-swap option,
 * and each later switch rebuilds the two unions from the entries that are on.
 */
#include "Title/Source/Game/Character/Input/ChrLogicalInputFilter.h"

#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace ChrLogicalInputFilterDetail {

// Buttons 0-3, 6-15 and 18-25.
constexpr zk_uint64 kMostButtons = 0x03FCFFCFull;
constexpr zk_uint32 kAllAxes = 0x3F;
constexpr zk_uint32 kCameraAxes = 0x30;

// One lock: its button mask for either state of the swap option, and an axis mask that does not
// depend on it.
struct Entry {
    zk_uint64 swapOff;
    zk_uint64 swapOn;
    zk_uint32 axes;
};

// Entries 3, 5, 9 and 17 differ between the columns: entry 3 blocks button 12 with swap off and
// button 13 with it on. Entry 1 blocks no button or axis, yet switching it on still counts for
// AnyEnabled and so stops mouse look.
constexpr Entry kEntries[ChrLogicalInputFilter::kEntryCount] = {
    {0xF3CF, 0xF3CF, kCameraAxes},     // 0
    {0, 0, 0},                         // 1
    {0x8000, 0x8000, 0},               // 2
    {0x1000, 0x2000, 0},               // 3
    {0x300F, 0x300F, 0},               // 4
    {0x1000, 0x2000, 0},               // 5
    {0x300F, 0x300F, 0},               // 6
    {0x2000, 0x2000, 0},               // 7
    {0x300F, 0x300F, 0},               // 8
    {0x1000, 0x2000, 0},               // 9
    {0x300F, 0x300F, 0},               // 10
    {kMostButtons, kMostButtons, kAllAxes},  // 11
    {kMostButtons, kMostButtons, kAllAxes},  // 12
    {0xF00F, 0xF00F, 0},               // 13
    {0xF00F, 0xF00F, 0},               // 14
    {kMostButtons, kMostButtons, kAllAxes},  // 15
    {kMostButtons, kMostButtons, kAllAxes},  // 16
    {0xE3CF, 0xD3CF, kCameraAxes},     // 17
    {kMostButtons, kMostButtons, kAllAxes},  // 18
    {kMostButtons, kMostButtons, kAllAxes},  // 19
};

// Any absent link in the chain counts as option 0, so a filter can be built before the game data
// exists.
zk_uint8 CurrentButtonSwapOption() {
    const GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr;
    return options != nullptr ? options->GetButtonAssign() : 0;
}

}  // namespace ChrLogicalInputFilterDetail

ChrLogicalInputFilter::ChrLogicalInputFilter()
    : ChrLogicalInputFilter(ChrLogicalInputFilterDetail::CurrentButtonSwapOption()) {}

ChrLogicalInputFilter::ChrLogicalInputFilter(zk_uint8 buttonSwapOption) {
    FillMasks(buttonSwapOption != 0);
    Recompute();
}

void ChrLogicalInputFilter::FillMasks(bool swap) {
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        const ChrLogicalInputFilterDetail::Entry& entry = ChrLogicalInputFilterDetail::kEntries[i];
        buttonMask[i] = swap ? entry.swapOn : entry.swapOff;
        axisMask[i] = entry.axes;
    }
}

void ChrLogicalInputFilter::SetEntry(zk_int32 index, bool on) {
    // The pad manipulator checks the range; a stray index from elsewhere must not write past it.
    if (index < 0 || index >= kEntryCount) return;
    enabled[index] = on ? 1 : 0;
    Recompute();
}

// The unions are rebuilt from zero because entries overlap. With entries 4 and 6 both on,
// switching 4 off must leave 0x300F blocked for 6; clearing the bits of 4 alone would lift that
// lock.
void ChrLogicalInputFilter::Recompute() {
    blockedInputs = 0;
    blockedAnalogs = 0;
    for (zk_int32 i = 0; i < kEntryCount; ++i) {
        if (enabled[i] == 0) continue;
        blockedInputs |= buttonMask[i];
        blockedAnalogs |= axisMask[i];
    }
}

bool ChrLogicalInputFilter::AnyEnabled() const {
    for (zk_uint8 entry : enabled) {
        if (entry != 0) return true;
    }
    return false;
}
