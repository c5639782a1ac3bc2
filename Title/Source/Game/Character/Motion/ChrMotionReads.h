// The small reads every motion sub-component and character action shares: parameter-row fields at
// their byte offsets, little-endian (the tables refuse rows shorter than the offsets read, so a
// read never passes a row's end), node-state tests (of a state byte or of a character's slot), the
// equipment's effective stance and the lock-on test.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"

class CharacterCtrl;

namespace ChrMotionReads {

// Radians to degrees, as the network's angle parameters take them.
constexpr zk_float32 kDegreesPerRadian = 57.29578f;
// Lengths and components at or below this count as zero.
constexpr zk_float32 kEpsilon = 1.1920929e-7f;

// The ends of the furthest fields the members read from each row: the character row's type word
// (24), the common row's rotation ranges (780 to 792) and the move row's ladder speeds (560 to
// 568). The character manager refuses tables whose rows are shorter.
constexpr zk_uint32 kCharacterRowBytesRead = 28;
constexpr zk_uint32 kCommonRowBytesRead = 796;
constexpr zk_uint32 kMoveRowBytesRead = 572;

inline zk_int32 RowI32(const void* row, zk_uint32 offset) {
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset));
}
inline zk_float32 RowF32(const void* row, zk_uint32 offset) {
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row) + offset);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
inline zk_uint16 RowU16(const void* row, zk_uint32 offset) {
    return ZKUT::LoadLittleEndian16(static_cast<const zk_uint8*>(row) + offset);
}
inline zk_uint8 RowU8(const void* row, zk_uint32 offset) {
    return static_cast<const zk_uint8*>(row)[offset];
}

// A node-state byte's active bit, and active outside a transition.
inline bool IsActive(zk_uint8 state) {
    return (state & 2) != 0;
}
inline bool IsActiveSettled(zk_uint8 state) {
    return (state & 2) != 0 && (state & 8) == 0;
}

// The character's node-state byte of the slot (0 without a motion state record) and its active bit.
zk_uint8 GetNodeState(const CharacterCtrl* character, zk_int32 slot);
inline bool IsNodeActive(const CharacterCtrl* character, zk_int32 slot) {
    return IsActive(GetNodeState(character, slot));
}

// The hand stance of the character's equipment while both hands are usable, else 1 (one-handed);
// 1 without equipment data.
zk_int32 GetEffectiveStance(const CharacterCtrl* character);
// The lock-on controller holds a target.
bool HasLockOnTarget(const CharacterCtrl* character);

}  // namespace ChrMotionReads
