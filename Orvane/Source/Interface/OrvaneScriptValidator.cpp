/*
 * Checks a loaded script block in stages and can convert its byte code to this machine's order on
 * the way. PrepareScript builds a Checker, whose Run tests the record runs, then the references
 * between records, then the condition graph, and last the byte code. Each stage relies on the ones
 * before it: offsets are followed without a second test once CheckRecords has accepted them. The
 * stages share the block, the layout and the marks of states held by maps. The first failure ends
 * the run and is returned as the result.
 */
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightArchiver.h"
#include "ClassLibrary/Serialize/Light/ZKSerializeLightPointer.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"

namespace Orvane {
namespace detail {

namespace OrvaneScriptValidatorDetail {

// The order is shared with runStart, runCount and kRecordSizes, which are indexed by these values;
// kMap is 1 and so has the stride 16. Moving an entry here without moving it there would read
// records with the wrong size.
enum Type : zk_uint32 { kProject, kMap, kState, kCondition, kEvent, kEvaluator };

// Copies the bytes instead of casting the pointer, so the read depends on neither alignment nor
// aliasing rules.
inline zk_uint32 Word(const zk_uint8* at) {
    zk_uint32 value;
    std::memcpy(&value, at, 4);
    return value;
}

// The range is tested before the cast because converting a NaN or an out-of-range double to an
// integer is undefined. Such values become -1, which the 0 to 7 register tests refuse. In range
// the fraction is dropped: 3.9 gives 3, and -0.5 gives 0, which counts as a register.
inline zk_int32 Truncate(zk_float64 value) {
    if (std::isnan(value) || value >= 2147483648.0 || value <= -2147483649.0) return -1;  // no register
    return static_cast<zk_int32>(value);
}

// The checks over one block; every offset is tested against the runs before it is followed.
class Checker {
public:
    // Keeps the layout by reference and does not own the block, so both must outlive the checker.
    Checker(zk_uint8* block, const OrvaneScriptLayout& layout, ZKKR::ZKAllocator* allocator)
        : m_block(block), m_layout(layout), m_allocator(allocator) {}

    // The order matters: CheckLayout makes Instance usable, CheckRecords makes every condition
    // slot resolve to an index, and only then can CheckConditionGraph follow the slots without
    // testing for -1.
    OrvaneScriptCheck Run(bool swapByteCode) {
        OrvaneScriptCheck check = CheckLayout();
        if (check != OrvaneScriptCheck::kOk) return check;
        if ((check = CheckRecords()) != OrvaneScriptCheck::kOk) return check;
        if ((check = CheckConditionGraph()) != OrvaneScriptCheck::kOk) return check;
        // Every expression is one evaluator record (an instance of the evaluator run or the test of
        // a condition): visiting each record once swaps shared code once.
        if (swapByteCode) {
            // Swapping needs code ranges that CheckRecords has already found inside the block.
            // CheckLayout is not repeated afterwards, because the swap writes to the block and not
            // to the layout.
            if ((check = SwapAllByteCode()) != OrvaneScriptCheck::kOk) return check;
            // Code may overlap records in a crafted file, and the swap then changed them: they are
            // checked again as they now lie.
            if ((check = CheckRecords()) != OrvaneScriptCheck::kOk) return check;
            if ((check = CheckConditionGraph()) != OrvaneScriptCheck::kOk) return check;
        }
        // Checked after every swap: code shared between records is checked as it finally lies.
        for (zk_uint32 i = 0; i < Count(kEvaluator); ++i) {
            if ((check = CheckEvaluator(Instance(kEvaluator, i), nullptr)) != OrvaneScriptCheck::kOk) return check;
        }
        for (zk_uint32 i = 0; i < Count(kCondition); ++i) {
            // A condition holds its test as an embedded evaluator, the last 8 of its 28 bytes:
            // code offset at 20, code length at 24.
            if ((check = CheckEvaluator(Instance(kCondition, i) + 20, nullptr)) != OrvaneScriptCheck::kOk) return check;
        }
        return CheckEventArguments();
    }

private:
    zk_uint32 Count(zk_uint32 type) const { return m_layout.runCount[type]; }
    static zk_uint32 Size(zk_uint32 type) { return OrvaneScriptLayout::kRecordSizes[type]; }
    // Does not test the index; callers stay below Count(type) or pass an index that IndexOf
    // returned.
    zk_uint8* Instance(zk_uint32 type, zk_uint32 index) const {
        return m_block + m_layout.runStart[type] + index * Size(type);
    }

    // The project run must start the block and hold at least one record, since CheckRecords reads
    // project 0 without asking.
    OrvaneScriptCheck CheckLayout() const {
        if (m_layout.runStart[kProject] != 0 || Count(kProject) == 0) return OrvaneScriptCheck::kBadLayout;
        for (zk_uint32 k = 0; k < OrvaneScriptLayout::kTypeCount; ++k) {
            // Widened to 64 bits so that a huge count cannot wrap to a small end. Two maps
            // starting at 44 end at 44 + 2 * 16 = 76, which a block of 76 bytes just holds.
            const zk_uint64 end = static_cast<zk_uint64>(m_layout.runStart[k]) + static_cast<zk_uint64>(Count(k)) * Size(k);
            if (end > m_layout.blockSize || m_layout.runStart[k] % 4 != 0) return OrvaneScriptCheck::kBadLayout;
        }
        return OrvaneScriptCheck::kOk;
    }

    // The index of the record of the type that starts at offset, or -1.
    zk_int64 IndexOf(zk_uint32 type, zk_uint32 offset) const {
        // The comparison with the run's start comes first because the subtraction below is
        // unsigned and would wrap. With maps starting at 44, offset 76 is 32 bytes in and gives
        // index 2 if there are at least three maps; offset 50 is 6 bytes in, not a multiple of 16,
        // and gives -1.
        if (offset == ZKSL::kNullOffset || offset < m_layout.runStart[type]) return -1;
        const zk_uint32 relative = offset - m_layout.runStart[type];
        if (relative % Size(type) != 0 || relative / Size(type) >= Count(type)) return -1;
        return relative / Size(type);
    }

    // An owned array: empty, or count records inside the type's run.
    bool ArrayInRun(zk_uint32 type, zk_uint32 offset, zk_uint32 count) const {
        // An empty array passes whatever its offset holds, so callers must not resolve the offset
        // of an array whose count is 0.
        if (count == 0) return true;
        const zk_int64 first = IndexOf(type, offset);
        // The sum is made in 64 bits. In a run of 5 records an array starting at index 3 may hold
        // 2 records (3 + 2 = 5) but not 3.
        return first >= 0 && static_cast<zk_uint64>(first) + count <= Count(type);
    }

    // An array of count 32-bit reference slots inside the block.
    bool SlotsInBlock(zk_uint32 offset, zk_uint32 count) const {
        if (count == 0) return true;
        return offset != ZKSL::kNullOffset && offset % 4 == 0 &&
               static_cast<zk_uint64>(offset) + 4ull * count <= m_layout.blockSize;
    }

    // The slots hold offsets of conditions, not the conditions themselves, so two lists may name
    // the same condition. The slot array is tested as a whole before any slot is read.
    bool ConditionSlots(zk_uint32 offset, zk_uint32 count) const {
        if (!SlotsInBlock(offset, count)) return false;
        for (zk_uint32 i = 0; i < count; ++i) {
            if (IndexOf(kCondition, Word(m_block + offset + 4 * i)) < 0) return false;
        }
        return true;
    }

    // Reads m_heldStates, so it gives a right answer only after CheckRecords has marked the states
    // of all maps. A null offset passes only where the caller allows an empty reference.
    bool StateReference(zk_uint32 offset, bool mayBeEmpty) const {
        if (offset == ZKSL::kNullOffset) return mayBeEmpty;
        const zk_int64 index = IndexOf(kState, offset);
        return index >= 0 && m_heldStates[static_cast<zk_size_t>(index)] != 0;
    }

    // Run calls this again after a swap, so it must rebuild its marks from nothing and not rely on
    // results of the first pass. Maps are handled before states and conditions because the state
    // references need the marks.
    OrvaneScriptCheck CheckRecords() {
        const zk_uint8* project = Instance(kProject, 0);
        const zk_uint32 mapCount = Word(project + 24);
        if (!ArrayInRun(kMap, Word(project + 20), mapCount)) return OrvaneScriptCheck::kBadMapArray;
        const zk_uint32 nameLength = Word(project + 32);
        if (nameLength != 0) {
            const zk_uint32 name = Word(project + 28);
            // UTF-16 units are read in place, so they must lie on 2-byte boundaries.
            if (name == ZKSL::kNullOffset || name % 2 != 0 ||
                static_cast<zk_uint64>(name) + 2ull * nameLength > m_layout.blockSize) {
                return OrvaneScriptCheck::kBadName;
            }
        }
        // The states that maps hold: only those can be entered, so only those may be referred to.
        if (!m_heldStates.TryResizeElements(Count(kState))) return OrvaneScriptCheck::kNoMemory;
        // Cleared by hand since the vector may still hold the marks of an earlier pass, which
        // would let a state pass that no map holds any more.
        for (zk_uint32 i = 0; i < Count(kState); ++i) m_heldStates[i] = 0;
        for (zk_uint32 m = 0; m < Count(kMap); ++m) {
            const zk_uint8* map = Instance(kMap, m);
            const zk_uint32 states = Word(map + 4);
            const zk_uint32 stateCount = Word(map + 8);
            if (!ArrayInRun(kState, states, stateCount)) return OrvaneScriptCheck::kBadStateArray;
            // IndexOf may give -1 for an empty array, which as an unsigned index would point far
            // outside the marks.
            if (stateCount != 0) {
                const zk_uint64 first = static_cast<zk_uint64>(IndexOf(kState, states));
                for (zk_uint32 s = 0; s < stateCount; ++s) m_heldStates[first + s] = 1;
            }
        }
        // A loop of its own, after all marks are set: a map may refer to a state held by a map
        // that comes later in the run.
        for (zk_uint32 m = 0; m < Count(kMap); ++m) {
            if (!StateReference(Word(Instance(kMap, m) + 12), true)) return OrvaneScriptCheck::kBadStateReference;
        }
        for (zk_uint32 s = 0; s < Count(kState); ++s) {
            const zk_uint8* state = Instance(kState, s);
            if (!ConditionSlots(Word(state + 4), Word(state + 8))) return OrvaneScriptCheck::kBadConditionReference;
            // A state has three event lists, each an offset and a count: the pairs lie at 12 and
            // 16, 20 and 24, 28 and 32, which fills the record to its 36 bytes.
            for (zk_uint32 list = 0; list < 3; ++list) {
                if (!ArrayInRun(kEvent, Word(state + 12 + 8 * list), Word(state + 16 + 8 * list))) {
                    return OrvaneScriptCheck::kBadEventArray;
                }
            }
        }
        for (zk_uint32 c = 0; c < Count(kCondition); ++c) {
            const zk_uint8* condition = Instance(kCondition, c);
            if (!StateReference(Word(condition), true)) return OrvaneScriptCheck::kBadStateReference;
            if (!ArrayInRun(kEvent, Word(condition + 4), Word(condition + 8))) return OrvaneScriptCheck::kBadEventArray;
            if (!ConditionSlots(Word(condition + 12), Word(condition + 16))) return OrvaneScriptCheck::kBadConditionReference;
        }
        for (zk_uint32 e = 0; e < Count(kEvent); ++e) {
            const zk_uint8* event = Instance(kEvent, e);
            // Read as signed, so a word with its top bit set becomes negative and fails the lower
            // bound.
            const zk_int32 kind = static_cast<zk_int32>(Word(event));
            const zk_uint32 count = Word(event + 12);
            if (kind < OrvaneEventRecord::kFirstKind || kind > OrvaneEventRecord::kLastKind) {
                return OrvaneScriptCheck::kBadEventKind;
            }
            if (!ArrayInRun(kEvaluator, Word(event + 8), count)) return OrvaneScriptCheck::kBadArgumentArray;
            // Kind 5 may carry one argument more than the external event, 31 against 30, because
            // its first argument is the condition and is not dispatched. The exact count of 2 for
            // a register event is what lets CheckEventArguments read the first argument without a
            // test.
            if ((kind == OrvaneEventRecord::kSetRegister && count != 2) ||
                (kind == OrvaneEventRecord::kExternal && count > kMaxDispatchedArguments) ||
                (kind == 5 && count > kMaxDispatchedArguments + 1) || (kind == 6 && count > kMaxCalledArguments)) {
                return OrvaneScriptCheck::kBadEventArguments;
            }
        }
        for (zk_uint32 i = 0; i < Count(kEvaluator); ++i) {
            if (!CodeInBlock(Instance(kEvaluator, i))) return OrvaneScriptCheck::kBadCodeRange;
        }
        for (zk_uint32 i = 0; i < Count(kCondition); ++i) {
            if (!CodeInBlock(Instance(kCondition, i) + 20)) return OrvaneScriptCheck::kBadCodeRange;
        }
        return OrvaneScriptCheck::kOk;
    }

    // An empty expression passes without its offset being looked at, so users of the range must
    // test the length before they use the offset.
    bool CodeInBlock(const zk_uint8* evaluator) const {
        const zk_uint32 length = Word(evaluator + 4);
        if (length == 0) return true;
        const zk_uint32 code = Word(evaluator);
        return code != ZKSL::kNullOffset && static_cast<zk_uint64>(code) + length <= m_layout.blockSize;
    }

    // The machines walk sub-conditions recursively: a cycle would never end and a deep chain would
    // exhaust the stack. Heights are computed iteratively, post-order.
    OrvaneScriptCheck CheckConditionGraph() {
        const zk_uint32 count = Count(kCondition);
        ZKUT::PODVector<zk_uint32> height(m_allocator);  // 0 unvisited, ~0u on the path, else height
        ZKUT::PODVector<zk_uint32> path(m_allocator);     // condition index, next child, interleaved
        if (!height.TryResizeElements(count)) return OrvaneScriptCheck::kNoMemory;
        for (zk_uint32 i = 0; i < count; ++i) height[i] = 0;
        constexpr zk_uint32 kOnPath = 0xFFFFFFFFu;
        for (zk_uint32 root = 0; root < count; ++root) {
            if (height[root] != 0) continue;
            if (!path.TryResizeElements(2)) return OrvaneScriptCheck::kNoMemory;
            path[0] = root;
            path[1] = 0;
            height[root] = kOnPath;
            while (!path.empty()) {
                const zk_size_t top = path.size() - 2;
                const zk_uint32 index = path[top];
                const zk_uint8* condition = Instance(kCondition, index);
                const zk_uint32 subs = Word(condition + 12);
                const zk_uint32 subCount = Word(condition + 16);
                if (path[top + 1] < subCount) {
                    // IndexOf cannot give -1 here, because CheckRecords has tested every slot of
                    // every condition.
                    const zk_uint32 child =
                        static_cast<zk_uint32>(IndexOf(kCondition, Word(m_block + subs + 4 * path[top + 1])));
                    // Advanced before the child is pushed, so that the walk goes on with the next
                    // child when it comes back to this condition.
                    ++path[top + 1];
                    // The child is still open further up the path, so it is its own ancestor. A
                    // condition that lists itself is caught here too.
                    if (height[child] == kOnPath) return OrvaneScriptCheck::kConditionCycle;
                    if (height[child] == 0) {
                        // Each open condition takes two cells, so size / 2 is the present depth.
                        // With 64 open, a further child would be the 65th and is refused before
                        // the path grows.
                        if (path.size() / 2 >= kMaxConditionDepth) return OrvaneScriptCheck::kConditionCycle;
                        height[child] = kOnPath;
                        const zk_size_t at = path.size();
                        if (!path.TryResizeElements(at + 2)) return OrvaneScriptCheck::kNoMemory;
                        path[at] = child;
                        path[at + 1] = 0;
                    }
                    continue;
                }
                // All children have been visited by now, so each has a finished height.
                zk_uint32 best = 0;
                for (zk_uint32 i = 0; i < subCount; ++i) {
                    const zk_uint32 h = height[static_cast<zk_size_t>(IndexOf(kCondition, Word(m_block + subs + 4 * i)))];
                    if (h > best) best = h;
                }
                // The depth test on the path does not see below a child that was finished earlier.
                // If such a child has height 64, its new parent would get 65, and this line
                // refuses it.
                if (best + 1 > kMaxConditionDepth) return OrvaneScriptCheck::kConditionCycle;
                height[index] = best + 1;
                path.TryResizeElements(top);
            }
        }
        return OrvaneScriptCheck::kOk;
    }

    // The ranges are taken before any is swapped: swapping one range must not move where the next
    // one is read from (a range that overlaps an evaluator record would).
    OrvaneScriptCheck SwapAllByteCode() {
        ZKUT::PODVector<zk_uint32> ranges(m_allocator);  // offset, length, interleaved
        // The runs lie inside the block, so the sum cannot overflow.
        const zk_uint32 count = Count(kEvaluator) + Count(kCondition);
        if (!ranges.TryResizeElements(2 * static_cast<zk_size_t>(count))) return OrvaneScriptCheck::kNoMemory;
        for (zk_uint32 i = 0; i < count; ++i) {
            // One index covers both runs: values below the evaluator count name evaluators, the
            // rest name the tests embedded in conditions. With 10 evaluators, i = 12 is the test
            // of condition 2.
            const zk_uint8* evaluator =
                i < Count(kEvaluator) ? Instance(kEvaluator, i) : Instance(kCondition, i - Count(kEvaluator)) + 20;
            ranges[2 * i] = Word(evaluator);
            ranges[2 * i + 1] = Word(evaluator + 4);
        }
        for (zk_uint32 i = 0; i < count; ++i) {
            // Length 0 is skipped because the offset of an empty expression has not been tested
            // and may be null.
            if (ranges[2 * i + 1] != 0) SwapByteCodeOperands(m_block + ranges[2 * i], ranges[2 * i + 1]);
        }
        return OrvaneScriptCheck::kOk;
    }

    // With length 0 facts is left as the caller set it, so the caller must pass it freshly
    // initialized.
    OrvaneScriptCheck CheckEvaluator(const zk_uint8* evaluator, OrvaneByteCodeFacts* facts) const {
        const zk_uint32 length = Word(evaluator + 4);
        if (length == 0) return OrvaneScriptCheck::kOk;
        return CheckByteCode(m_block + Word(evaluator), length, facts);
    }

    // A register event's index, given as a constant, must name one of the eight registers (a called
    // child's arguments fill registers by position, which the argument cap bounds).
    OrvaneScriptCheck CheckEventArguments() const {
        // Relies on CheckRecords for the event's argument array and so comes last in Run.
        for (zk_uint32 e = 0; e < Count(kEvent); ++e) {
            const zk_uint8* event = Instance(kEvent, e);
            if (static_cast<zk_int32>(Word(event)) != OrvaneEventRecord::kSetRegister) continue;
            OrvaneByteCodeFacts facts;
            // The first of the two arguments is the register index; its evaluator was checked
            // before and is walked again here to collect the facts.
            const zk_uint8* index = Instance(kEvaluator, static_cast<zk_uint32>(IndexOf(kEvaluator, Word(event + 8))));
            const OrvaneScriptCheck check = CheckEvaluator(index, &facts);
            if (check != OrvaneScriptCheck::kOk) return check;
            // Only an index known as a constant can be judged here. Opcode 71 followed by 161
            // gives 71 - 64 = 7 and passes, while 72 gives 8 and is refused. An empty expression
            // leaves constant false and passes.
            if (facts.constant && (facts.value < 0 || facts.value > 7)) return OrvaneScriptCheck::kBadRegisterIndex;
        }
        return OrvaneScriptCheck::kOk;
    }

    zk_uint8* m_block;
    const OrvaneScriptLayout& m_layout;
    ZKKR::ZKAllocator* m_allocator;
    // Its initializer reads m_allocator, so it must stay declared after that member: members are
    // initialized in declaration order.
    ZKUT::PODVector<zk_uint8> m_heldStates{m_allocator};
};

}  // namespace OrvaneScriptValidatorDetail

// The cases come from the same list as the enumerators, so a new result gets its text with its
// list entry. The text after the switch serves values outside the list.
const char* DescribeScriptCheck(OrvaneScriptCheck check) {
    switch (check) {
#define ORVANE_SCRIPT_CHECK_TEXT(name, text) \
    case OrvaneScriptCheck::name:            \
        return text;
        ORVANE_SCRIPT_CHECK_LIST(ORVANE_SCRIPT_CHECK_TEXT)
#undef ORVANE_SCRIPT_CHECK_TEXT
    }
    return "unknown";
}

// Runs before CheckByteCode and so must stand malformed code: it stops quietly and leaves it to
// the check to report the fault. The operand widths here must agree with those in CheckByteCode,
// or the two would lose step and take operand bytes for opcodes.
void SwapByteCodeOperands(zk_uint8* code, zk_uint32 length) {
    zk_uint32 at = 0;
    while (at < length) {
        const zk_uint8 opcode = code[at++];
        if (opcode == 161) return;
        if (opcode == 128 || opcode == 130 || opcode == 129) {
            const zk_uint32 size = opcode == 129 ? 8 : 4;
            // Since at does not exceed length, the unsigned difference cannot wrap, whereas at +
            // size could.
            if (length - at < size) return;
            ZKSL::SwapPrimitives(code + at, size, 1);
            at += size;
        } else if (opcode == 165) {
            // Each unit is swapped before it is tested, so the terminator is found in either order.
            for (;;) {
                if (length - at < 2) return;
                ZKSL::SwapPrimitives(code + at, 2, 1);
                const bool end = code[at] == 0 && code[at + 1] == 0;
                at += 2;
                if (end) break;
            }
        }
    }
}

// Walks the code once from front to back and tracks only the stack depth and what is known of the
// top cell; nothing is evaluated. For 69, 66, 142, 161 the depth goes 1, 2, 1 and the end is
// accepted, with a result that is not constant.
OrvaneScriptCheck CheckByteCode(const zk_uint8* code, zk_uint32 length, OrvaneByteCodeFacts* facts) {
    using OrvaneScriptValidatorDetail::Truncate;
    if (facts != nullptr) *facts = OrvaneByteCodeFacts();
    if (length == 0) return OrvaneScriptCheck::kOk;
    // The static stack: its depth, and whether the top cell is a literal (with its register reading).
    zk_uint32 depth = 0;
    bool topConstant = false;
    zk_int32 topValue = 0;
    zk_uint32 at = 0;
    // Returns false when the new cell is one too many: the 64th still fits, the 65th does not.
    auto push = [&](bool constant, zk_int32 value) {
        ++depth;
        topConstant = constant;
        topValue = value;
        return depth <= kEvaluationStackCells;
    };
    while (at < length) {
        const zk_uint8 opcode = code[at++];
        if (opcode >= kOpcodeCount) return OrvaneScriptCheck::kBadOpcode;
        // Opcodes 0 to 127 are small integers stored with a bias of 64: 0 pushes -64, 64 pushes 0
        // and 127 pushes 63.
        if (opcode <= 127) {
            if (!push(true, static_cast<zk_int32>(opcode) - 64)) return OrvaneScriptCheck::kStackOverflow;
            continue;
        }
        switch (opcode) {
            case 128:
            case 130: {
                if (length - at < 4) return OrvaneScriptCheck::kBadOperand;
                zk_int32 value;
                if (opcode == 128) {
                    zk_float32 real;
                    std::memcpy(&real, code + at, 4);
                    // A float literal may serve as a register index, so its truncated value is
                    // kept: 7.9 counts as register 7, and a NaN becomes -1 and is refused.
                    value = Truncate(real);
                } else {
                    std::memcpy(&value, code + at, 4);
                }
                at += 4;
                if (!push(true, value)) return OrvaneScriptCheck::kStackOverflow;
                break;
            }
            case 129: {
                if (length - at < 8) return OrvaneScriptCheck::kBadOperand;
                zk_float64 real;
                std::memcpy(&real, code + at, 8);
                at += 8;
                if (!push(true, Truncate(real))) return OrvaneScriptCheck::kStackOverflow;
                break;
            }
            case 165: {
                for (;;) {
                    if (length - at < 2) return OrvaneScriptCheck::kBadOperand;
                    const bool end = code[at] == 0 && code[at + 1] == 0;
                    at += 2;
                    if (end) break;
                }
                if (!push(false, 0)) return OrvaneScriptCheck::kStackOverflow;
                break;
            }
            case 131:
            case 184:
                // The index is replaced by the register's content, so the depth stays the same but
                // the top is no longer constant.
                if (depth < 1) return OrvaneScriptCheck::kStackUnderflow;
                if (topConstant && (topValue < 0 || topValue > 7)) return OrvaneScriptCheck::kBadRegisterIndex;
                topConstant = false;
                break;
            case 139:
                return OrvaneScriptCheck::kBadQueryArity;
            case 161:
                // Reaching 161 ends the check, and bytes after it are not examined. An empty stack
                // and one with several values give different results.
                if (depth != 1) return depth == 0 ? OrvaneScriptCheck::kStackUnderflow : OrvaneScriptCheck::kBadStackResult;
                if (facts != nullptr) {
                    facts->constant = topConstant;
                    facts->value = topValue;
                }
                return OrvaneScriptCheck::kOk;
            case 162:
            case 166:
                break;
            case 175: case 176: case 177: case 178: case 179: case 180: case 181: case 182:
            case 185:
            case 186:
                if (!push(false, 0)) return OrvaneScriptCheck::kStackOverflow;
                break;
            case 167: case 168: case 169: case 170: case 171: case 172: case 173: case 174:
                if (depth < 1) return OrvaneScriptCheck::kStackUnderflow;
                break;
            default: {
                // Operators and queries: pops, then one push.
                zk_uint32 pops;
                // A query pops its id and its arguments: 132 pops 1, the id alone, and 138 pops 7,
                // the id and six arguments.
                if (opcode >= 132 && opcode <= 138) {
                    pops = opcode - 131u;
                } else if (opcode == 141 || opcode == 151 || (opcode >= 154 && opcode <= 160) || opcode == 183) {
                    pops = 1;
                } else if (opcode == 164) {
                    pops = 3;
                } else {
                    pops = 2;  // 140, 142 to 150, 152, 153, 163
                }
                if (depth < pops) return OrvaneScriptCheck::kStackUnderflow;
                depth -= pops;
                // The result can be ignored: at least one cell was popped, so the depth does not
                // rise above what it was.
                push(false, 0);
                break;
            }
        }
    }
    return OrvaneScriptCheck::kNoEndOpcode;
}

OrvaneScriptCheck PrepareScript(zk_uint8* block, const OrvaneScriptLayout& layout, bool swapByteCode,
                                ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    OrvaneScriptValidatorDetail::Checker checker(block, layout, allocator);
    return checker.Run(swapByteCode);
}

}  // namespace detail
}  // namespace Orvane
