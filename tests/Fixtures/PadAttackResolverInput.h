// The input of the pad attack resolver's fuzz target, written by its corpus tool: a fixed head (the
// holding style, status bits, the last attack's hand and kind, the animation state bits), four
// frames of logical input (pressed and held masks, the stick), then the rows in kRowOrder, each a
// 16-bit little-endian length and that many bytes. Rows the input does not reach are absent.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct PadAttackResolverInput {
    enum Row : zk_uint32 { kWeapon, kWeaponType, kActionCategory, kMotion, kSpell, kRowCount };
    // Status bits: status flag 8, flag 66, flag 88, a running combo.
    static constexpr zk_uint8 kStatusForcedButton1 = 0x01;
    static constexpr zk_uint8 kStatusStyle2 = 0x02;
    static constexpr zk_uint8 kStatusGuardBlocked = 0x04;
    static constexpr zk_uint8 kStatusCombo = 0x08;
    // Animation state bits: ladder, ladder idle, dodge, caught, move attack (each active).
    static constexpr zk_uint8 kStateLadder = 0x01;
    static constexpr zk_uint8 kStateLadderIdle = 0x02;
    static constexpr zk_uint8 kStateDodge = 0x04;
    static constexpr zk_uint8 kStateCaught = 0x08;
    static constexpr zk_uint8 kStateMoveAttack = 0x10;
    static constexpr zk_int32 kFrameCount = 4;
    static constexpr zk_uint32 kFrameSize = 16;
    static constexpr zk_uint32 kHeadSize = 6 + kFrameCount * kFrameSize;

    struct Frame {
        zk_uint32 pressed = 0;
        zk_uint32 held = 0;
        zk_float32 x = 0.0f;
        zk_float32 y = 0.0f;
    };

    zk_uint8 holdingStyle = 1, status = 0, lastAttackHand = 0, lastAttackKind = 0, states = 0, spare = 0;
    Frame frames[kFrameCount];
    // Absent rows are empty (a length of 0).
    std::vector<Bytes> rows = std::vector<Bytes>(kRowCount);
};

inline Bytes EncodePadAttackResolverInput(const PadAttackResolverInput& input) {
    Bytes out = {input.holdingStyle, input.status, input.lastAttackHand, input.lastAttackKind, input.states,
                 input.spare};
    auto put32 = [&out](const void* value) {
        zk_uint8 bytes[4];
        std::memcpy(bytes, value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    };
    for (const PadAttackResolverInput::Frame& frame : input.frames) {
        put32(&frame.pressed);
        put32(&frame.held);
        put32(&frame.x);
        put32(&frame.y);
    }
    for (const Bytes& row : input.rows) {
        const zk_size_t size = row.size() < 0xFFFF ? row.size() : 0xFFFF;
        out.push_back(static_cast<zk_uint8>(size & 0xFF));
        out.push_back(static_cast<zk_uint8>(size >> 8));
        out.insert(out.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(size));
    }
    return out;
}

}  // namespace ZKTest
