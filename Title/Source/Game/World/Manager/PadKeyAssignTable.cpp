/*
 * Fills the pad assignment sets and keeps the option-dependent part of set 0 up to date. Setup
 * must come first: it makes the sets, and until then GetSet answers null and ApplyOptions does
 * nothing. Both of them go through AssignShoulders, so the swap option has the same meaning at
 * set-up and on a later option change.
 */
#include "Title/Source/Game/World/Manager/PadKeyAssignTable.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace PadKeyAssignTableDetail {

// Set 0's fixed button entries: {entry, pad button code}.
constexpr zk_int32 kFixedButtons[][2] = {{0, 7},   {1, 6},   {2, 9},   {3, 8},   {14, 11}, {6, 10},
                                         {7, 14},  {8, 15},  {10, 3},  {11, 2},  {12, 0},  {13, 1},
                                         {17, 26}, {18, 27}, {19, 28}, {20, 29}, {21, 41}, {22, 31},
                                         {23, 30}, {24, 32}};

// Entries 4 and 15 take one shoulder button, 16 and 5 the other; the option swaps them. Answers
// the code given to 16 and 5.
zk_int32 AssignShoulders(PadKeyAssignSet& set, zk_uint8 swapOption) {
    // Swap option 0 gives code 12 to entries 4 and 15 and code 13 to 16 and 5; any other value
    // exchanges the two codes.
    const zk_int32 first = swapOption ? 13 : 12;
    const zk_int32 second = swapOption ? 12 : 13;
    set.SetButton(4, first);
    set.SetButton(15, first);
    set.SetButton(16, second);
    set.SetButton(5, second);
    return second;
}

}  // namespace PadKeyAssignTableDetail

void PadKeyAssignSet::Reset() {
    for (zk_int32& code : buttons) code = kUnassignedButton;
    for (zk_int32& code : axes) code = kUnassignedAxis;
}

void PadKeyAssignSet::SetButton(zk_int32 entry, zk_int32 code) {
    if (entry >= 0 && entry < kButtonCount) buttons[entry] = code;
}

void PadKeyAssignSet::SetAxis(zk_int32 entry, zk_int32 code) {
    if (entry >= 0 && entry < kAxisCount) axes[entry] = code;
}

bool PadKeyAssignTable::Setup(zk_uint8 swapOption) {
    const zk_size_t before = m_sets.size();
    const bool grown = ZKKR::TransactionPoint([&] {
        if (before < static_cast<zk_size_t>(kSetCount)) m_sets.resize(kSetCount);
    });
    if (!grown) return false;
    // Only sets added by this call are reset. A repeated Setup rewrites set 0's assigned entries
    // and leaves the rest, such as entry 9, as they were.
    for (zk_size_t i = before; i < m_sets.size(); ++i) m_sets[i].Reset();
    PadKeyAssignSet& set = m_sets[0];
    for (zk_int32 axis = 0; axis < 4; ++axis) set.SetAxis(axis, axis);
    for (const auto& entry : PadKeyAssignTableDetail::kFixedButtons) set.SetButton(entry[0], entry[1]);
    PadKeyAssignTableDetail::AssignShoulders(set, swapOption);
    return true;
}

void PadKeyAssignTable::ApplyOptions(zk_uint8 swapOption, zk_uint8 keepOption) {
    PadKeyAssignSet* set = GetSet(0);
    if (!set) return;
    const zk_int32 second = PadKeyAssignTableDetail::AssignShoulders(*set, swapOption);
    // With swapOption 0 and keepOption 0, entry 6 takes 13 like entries 16 and 5; with keepOption
    // set it returns to 10, its value in kFixedButtons.
    set->SetButton(6, keepOption ? 10 : second);
}

PadKeyAssignSet* PadKeyAssignTable::GetSet(zk_int32 index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_sets[static_cast<zk_size_t>(index)];
}

const PadKeyAssignSet* PadKeyAssignTable::GetSet(zk_int32 index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_sets[static_cast<zk_size_t>(index)];
}
