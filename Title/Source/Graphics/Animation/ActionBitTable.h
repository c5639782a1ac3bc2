// Which bit of the 64-bit input word each of the player character's action slots reads, so that
// the controller code can test an action with one mask. The input set-up fills it with its
// defaults and the settings' choices; the action-state code asks for the masks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ActionBitTable {
public:
    static constexpr zk_int32 kActionCount = 32;
    static constexpr zk_int32 kAuxiliaryCount = 8;
    static constexpr zk_int32 kDefaultBit = 46;
    static constexpr zk_int32 kDefaultAuxiliary = 6;

    ActionBitTable() { Init(); }

    // Every action reads bit 46, every auxiliary entry is 6.
    void Init();
    // Action or index out of range: nothing.
    void SetBit(zk_int32 action, zk_int32 bit);
    void SetAuxiliary(zk_int32 index, zk_int32 value);
    // 1 shifted left by the action's bit; 0 for an action out of range or a bit outside 0..63
    // (a shift that wide has no defined result).
    zk_uint64 GetMask(zk_int32 action) const;
    zk_int32 GetBit(zk_int32 action) const;
    // 0 for an index out of range.
    zk_int32 GetAuxiliary(zk_int32 index) const;

private:
    zk_int32 m_actions[kActionCount];
    zk_int32 m_auxiliary[kAuxiliaryCount];
};
