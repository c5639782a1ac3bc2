// The input of the enemy attack controller's fuzz target, written by its corpus tool: the four
// behaviour rows of one behaviour id (EnemyBehaviorParam, EnemyBehaviorSecondParam,
// EnemyBehaviorThirdParam, EnemyComboBehaviorParam), each a 16-bit little-endian length and that
// many bytes, then steps of six bytes (operation, argument, 32-bit little-endian value) until the
// input ends. Rows the input does not reach are empty.
#pragma once

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

struct EnemyBehaviourInput {
    static constexpr zk_uint32 kRowCount = 4;
    static constexpr zk_uint32 kStepSize = 6;
    // Operations (taken modulo kOpCount).
    enum Op : zk_uint8 {
        // StartAttack / StartCombo / StartSpecialAttack of the value.
        kStartAttack,
        kStartCombo,
        kStartSpecial,
        // Request bits 0-7 from the argument; the value is the attack and the combo index asked.
        kRequest,
        // Update with the value's low 16 bits as milliseconds.
        kUpdate,
        // The animation's state from the argument's bits (kState*); the value is the lock
        // target's distance in centimetres (negative: no target).
        kState,
        kReset,
        // The status record's weapon category.
        kCategory,
        kOpCount
    };
    static constexpr zk_uint8 kStateAttackNode = 0x01;
    static constexpr zk_uint8 kStateAttackEvent = 0x02;
    static constexpr zk_uint8 kStateContinue = 0x04;
    static constexpr zk_uint8 kStateComboNext = 0x08;
    static constexpr zk_uint8 kStateSpecialAttacks = 0x10;
    static constexpr zk_uint8 kStateHold = 0x20;
    static constexpr zk_uint8 kStateShot = 0x40;
    static constexpr zk_uint8 kStateMoving = 0x80;

    struct Step {
        zk_uint8 op = kUpdate;
        zk_uint8 argument = 0;
        zk_int32 value = 0;
    };

    std::vector<Bytes> rows = std::vector<Bytes>(kRowCount);
    std::vector<Step> steps;
};

inline Bytes EncodeEnemyBehaviourInput(const EnemyBehaviourInput& input) {
    Bytes out;
    for (const Bytes& row : input.rows) {
        const zk_size_t size = row.size() < 0xFFFF ? row.size() : 0xFFFF;
        out.push_back(static_cast<zk_uint8>(size & 0xFF));
        out.push_back(static_cast<zk_uint8>(size >> 8));
        out.insert(out.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(size));
    }
    for (const EnemyBehaviourInput::Step& step : input.steps) {
        const zk_uint32 value = static_cast<zk_uint32>(step.value);
        out.push_back(step.op);
        out.push_back(step.argument);
        for (zk_uint32 i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
    }
    return out;
}

}  // namespace ZKTest
