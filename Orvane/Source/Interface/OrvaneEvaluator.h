// The expression evaluator: runs one compiled expression (byte code of opcodes 0-186, ending with
// 161) on the evaluation stack of the current Update call and yields one value. Dispatch is one
// table look-up and one indirect call per opcode; only string literals and formatting allocate.
//
// The evaluator reads byte code only inside the length it is given and keeps the stack inside its
// 64 cells: an operand or string running past the code, an opcode above 186, a push onto a full
// stack or a pop of an empty one ends the expression with integer 0. Loaded scripts never do any of
// this (the loader refuses them); the checks keep byte code built in memory harmless.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {

struct OrvaneEvaluatorRecord;

namespace detail {
class OrvaneMachineImpl;
}

// Built by a machine for one Update call and shared by all its evaluations: the cells keep their
// values (and string references) between expressions until overwritten.
struct OrvaneEvaluationStack {
    static constexpr zk_int32 kCellCount = static_cast<zk_int32>(detail::kEvaluationStackCells);
    static constexpr zk_int32 kTemporaryCount = 8;

    // Strings made by expressions go on allocator (the system heap when null).
    explicit OrvaneEvaluationStack(ZKKR::ZKAllocator* stringAllocator) : top(0), allocator(stringAllocator) {}
    OrvaneEvaluationStack(const OrvaneEvaluationStack&) = delete;
    OrvaneEvaluationStack& operator=(const OrvaneEvaluationStack&) = delete;

    OrvaneValue cells[kCellCount];
    OrvaneValue temporaries[kTemporaryCount];
    zk_int32 top;
    ZKKR::ZKAllocator* allocator;
};

class OrvaneEvaluator {
public:
    static constexpr zk_int32 kOpcodeCount = static_cast<zk_int32>(detail::kOpcodeCount);
    static constexpr zk_uint8 kEndOpcode = 161;
    static constexpr zk_int32 kUnsetResult = 0x7FFFFFFF;

    // Runs code[0, length) for machine (null: no registers, environment or called child).
    static OrvaneValue Evaluate(detail::OrvaneMachineImpl* machine, OrvaneEvaluationStack& stack,
                                const zk_uint8* code, zk_uint32 length);
    // The record's expression; a record without byte code yields integer 0.
    static OrvaneValue Evaluate(detail::OrvaneMachineImpl* machine, OrvaneEvaluationStack& stack,
                                const OrvaneEvaluatorRecord& record, const void* block);

    // The canonical number of r: integer when r is a whole number in the 32-bit range, else float.
    static OrvaneValue Canonical(double r);
    // The numeric reading: integer or float value, anything else 0.
    static double NumberOf(const OrvaneValue& value);
    // The truth reading: the integer reading (a float truncated toward zero) against 0.
    static bool IsTrue(const OrvaneValue& value);
};

}  // namespace Orvane
