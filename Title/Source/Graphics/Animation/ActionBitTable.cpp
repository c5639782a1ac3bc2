/*
 * Stores one bit number per action and turns it into a 64-bit mask when asked; setters ignore bad
 * indexes and getters answer them with a fixed value.
 */
#include "Title/Source/Graphics/Animation/ActionBitTable.h"

void ActionBitTable::Init() {
    for (zk_int32& bit : m_actions) bit = kDefaultBit;
    for (zk_int32& value : m_auxiliary) value = kDefaultAuxiliary;
}

void ActionBitTable::SetBit(zk_int32 action, zk_int32 bit) {
    // Only the action is checked; a bit such as 70 is stored and gives an empty mask later.
    if (action >= 0 && action < kActionCount) m_actions[action] = bit;
}

void ActionBitTable::SetAuxiliary(zk_int32 index, zk_int32 value) {
    if (index >= 0 && index < kAuxiliaryCount) m_auxiliary[index] = value;
}

zk_int32 ActionBitTable::GetBit(zk_int32 action) const {
    return action >= 0 && action < kActionCount ? m_actions[action] : -1;
}

zk_uint64 ActionBitTable::GetMask(zk_int32 action) const {
    const zk_int32 bit = GetBit(action);
    // The 64-bit one is needed for bits above 31.
    return bit >= 0 && bit < 64 ? zk_uint64{1} << bit : 0;
}

zk_int32 ActionBitTable::GetAuxiliary(zk_int32 index) const {
    return index >= 0 && index < kAuxiliaryCount ? m_auxiliary[index] : 0;
}
