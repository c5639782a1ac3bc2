// Load-time checks of a compiled script, so that the machines and the evaluator can run its records
// and byte code in place without bounds tests of their own. A script that passes has:
//   - every reference on the start of a record of its type and every owned array inside its run;
//     state references only on states that some map holds; byte code and names inside the block,
//     names on 2-byte boundaries;
//   - event kinds 1 to 7, a register event (4) with exactly two arguments, at most 30 arguments
//     dispatched by an external event (1, or 5 whose first argument is its condition), at most 8 for
//     a called child (6), and a constant register index within 0 to 7;
//   - sub-conditions without cycles, nested at most kMaxConditionDepth deep;
//   - byte code of opcodes below 187 that ends with 161 inside its length, with operands and string
//     literals inside the code, a stack that never pops an empty stack, never holds more than 64
//     values and ends with exactly one, queries of at most six arguments (139 is refused), and
//     register reads with a constant index within 0 to 7.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace Orvane {
namespace detail {

#define ORVANE_SCRIPT_CHECK_LIST(X)                                                   \
    X(kOk, "valid")                                                                   \
    X(kNoMemory, "no memory for the check")                                           \
    X(kBadLayout, "record runs outside the block")                                    \
    X(kBadMapArray, "map array outside its run")                                      \
    X(kBadName, "project name outside the block or off its 2-byte units")             \
    X(kBadStateArray, "state array outside its run")                                  \
    X(kBadStateReference, "state reference on no state of a map")                     \
    X(kBadConditionReference, "condition reference outside its run")                  \
    X(kBadEventArray, "event array outside its run")                                  \
    X(kBadArgumentArray, "argument array outside its run")                            \
    X(kBadEventKind, "event kind outside 1 to 7")                                     \
    X(kBadEventArguments, "event argument count not allowed for its kind")            \
    X(kBadRegisterIndex, "constant register index outside 0 to 7")                    \
    X(kConditionCycle, "sub-conditions form a cycle or nest too deep")                \
    X(kBadCodeRange, "byte code outside the block")                                   \
    X(kBadOpcode, "opcode 187 or above")                                              \
    X(kBadOperand, "operand or string literal past the end of the code")              \
    X(kNoEndOpcode, "byte code without its end opcode")                               \
    X(kStackUnderflow, "byte code pops an empty stack")                               \
    X(kStackOverflow, "byte code needs more than 64 stack cells")                     \
    X(kBadStackResult, "byte code does not leave exactly one value")                  \
    X(kBadQueryArity, "environment query with more than six arguments")

enum class OrvaneScriptCheck : zk_int32 {
#define ORVANE_SCRIPT_CHECK_ENUM(name, text) name,
    ORVANE_SCRIPT_CHECK_LIST(ORVANE_SCRIPT_CHECK_ENUM)
#undef ORVANE_SCRIPT_CHECK_ENUM
};

// The text of a check result, for log lines.
const char* DescribeScriptCheck(OrvaneScriptCheck check);

// Where the loader put the record runs: start offset and instance count of each of the six types
// (project, map, state, condition, event, evaluator) and the size of the block.
struct OrvaneScriptLayout {
    static constexpr zk_uint32 kTypeCount = 6;
    // The registered record sizes, in type order: the stride of each run in a loaded block.
    static constexpr zk_uint32 kRecordSizes[kTypeCount] = {44, 16, 36, 28, 16, 8};
    zk_uint32 blockSize = 0;
    zk_uint32 runStart[kTypeCount] = {};
    zk_uint32 runCount[kTypeCount] = {};
};

constexpr zk_uint32 kMaxConditionDepth = 64;
constexpr zk_uint32 kEvaluationStackCells = 64;
constexpr zk_uint32 kMaxDispatchedArguments = 30;
constexpr zk_uint32 kMaxCalledArguments = 8;
constexpr zk_uint32 kOpcodeCount = 187;

// What CheckByteCode learned: whether the expression is a single constant and its value truncated
// toward zero.
struct OrvaneByteCodeFacts {
    bool constant = false;
    zk_int32 value = 0;
};

// Puts the operands of one expression into this machine's order: after 128 and 130 four bytes are
// reversed, after 129 eight, after 165 each UTF-16 unit up to and with the terminating zero.
// Stops at 161, at the end of the code, or at an operand that does not fit.
void SwapByteCodeOperands(zk_uint8* code, zk_uint32 length);

// Checks one expression of length bytes (in this machine's order). Length 0 is an empty expression
// and passes.
OrvaneScriptCheck CheckByteCode(const zk_uint8* code, zk_uint32 length, OrvaneByteCodeFacts* facts = nullptr);

// Checks the records of a loaded block, then (with swapByteCode) puts every expression's operands
// into this machine's order once, then checks every expression. The block is changed only by the
// swap. allocator holds the check's scratch marks (the system heap when null).
OrvaneScriptCheck PrepareScript(zk_uint8* block, const OrvaneScriptLayout& layout, bool swapByteCode,
                                ZKKR::ZKAllocator* allocator);

}  // namespace detail
}  // namespace Orvane
