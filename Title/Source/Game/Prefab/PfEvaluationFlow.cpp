/*
 * Walks the node list of one event in a prefab program and either runs the actions it reaches or
 * collects them. FindEvent gives the first node; a condition then chooses between two follow-up
 * nodes, and an action is handed to its registered handler before the walk moves on. Conditions
 * are postfix programs, evaluated on a fresh word stack with the help of the registry. Program
 * words are read through Word, which answers 0 outside the file, and WalkBudget ends walks that
 * loop. A flow has to pass Setup before it can run, which CreateEvaluationFlow takes care of.
 */
#include "Title/Source/Game/Prefab/PfEvaluationFlow.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Prefab/PfEvaluationRegistry.h"

namespace PrefabLib {

namespace PfEvaluationFlowDetail {

constexpr zk_int32 kDataError = 2;
constexpr zk_int32 kUnregistered = 3;
constexpr zk_uint32 kEventSize = 12;
constexpr zk_uint32 kNodeSize = 12;
constexpr zk_uint32 kPayloadSize = 12;
constexpr zk_uint32 kOperationSize = 8;

// Reports "<before><key as unsigned decimal><after>".
void ReportKeyed(zk_int32 level, const char16_t* before, zk_uint32 key, const char16_t* after) {
    // Text that does not fit is cut; the tests on length + 1 keep one place free for the
    // terminating 0.
    char16_t text[128];
    zk_uint32 length = 0;
    const auto append = [&](const char16_t* part) {
        for (; *part != 0 && length + 1 < sizeof text / sizeof text[0]; ++part) text[length++] = *part;
    };
    append(before);
    char16_t digits[11];
    zk_uint32 count = 0;
    // Digits come out lowest first and are then copied backwards: 305 is stored as 5, 0, 3. The do
    // loop runs at least once, so a key of 0 prints as "0". Ten digits are enough for the largest
    // 32-bit key.
    do {
        digits[count++] = static_cast<char16_t>(u'0' + key % 10);
        key /= 10;
    } while (key != 0);
    while (count != 0 && length + 1 < sizeof text / sizeof text[0]) text[length++] = digits[--count];
    append(after);
    text[length] = 0;
    ReportMessage(level, text);
}

// Copies the bit pattern without converting the number: the word 0x3F800000 becomes 1.0, while the
// word 1 becomes a tiny denormal. AsWord is the exact reverse.
zk_float32 AsFloat(zk_uint32 word) {
    zk_float32 value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

zk_uint32 AsWord(zk_float32 value) {
    zk_uint32 word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

bool IsUnary(zk_uint32 index) { return index == 4 || index == 13; }

// The operator on (a, b); a unary operator reads only b.
zk_uint32 Apply(zk_uint32 index, zk_uint32 a, zk_uint32 b) {
    const zk_float32 fa = AsFloat(a), fb = AsFloat(b);
    // Arithmetic and cases 5 to 9 and 11 read the words as floats; 10 and 12 to 15 look at the
    // bits. For 0.0 and -0.0, case 9 answers 1 but case 10 answers 0. Comparisons and logic give
    // the integer words 1 and 0, not 1.0 and 0.0. The default is operator 15, since ApplyOperator
    // rejects larger indexes.
    switch (index) {
        case 0: return AsWord(fa + fb);
        case 1: return AsWord(fa - fb);
        case 2: return AsWord(fa * fb);
        case 3: return AsWord(fa / fb);
        case 4: return AsWord(-fb);
        case 5: return fa > fb ? 1u : 0u;
        case 6: return fa >= fb ? 1u : 0u;
        case 7: return fa < fb ? 1u : 0u;
        case 8: return fa <= fb ? 1u : 0u;
        case 9: return fa == fb ? 1u : 0u;
        case 10: return a == b ? 1u : 0u;
        case 11: return fa != fb ? 1u : 0u;
        case 12: return a != b ? 1u : 0u;
        case 13: return b == 0 ? 1u : 0u;
        case 14: return a != 0 && b != 0 ? 1u : 0u;
        default: return a != 0 || b != 0 ? 1u : 0u;
    }
}

// Replaces the operands on the stack by the operator's result. An index outside the table, or a
// stack with fewer words than the operator takes, is a fault of the data: it is reported and the
// words that are there are replaced by 0, so nothing below the stack is read.
void ApplyOperator(PfEvaluationStack& stack, zk_uint32 index) {
    if (index >= kPfOperatorCount) {
        ReportKeyed(kDataError, u"演算子（index = ", index, u"）が不正です。");
        // No operand is popped for an unknown operator; the 0 goes on top of what is there.
        stack.Push(0);
        return;
    }
    const zk_uint32 operands = IsUnary(index) ? 1u : 2u;
    if (stack.GetSize() < operands) {
        ReportKeyed(kDataError, u"演算子（index = ", index, u"）のオペランドが足りません。");
        zk_uint32 ignored;
        while (stack.Pop(ignored)) {
        }
        stack.Push(0);
        return;
    }
    zk_uint32 a = 0, b = 0;
    // The right operand was pushed last and so comes off first: pushing 5.0, then 3.0, then
    // applying operator 1 gives 5.0 - 3.0 = 2.0.
    stack.Pop(b);
    if (operands == 2) stack.Pop(a);
    stack.Push(Apply(index, a, b));
}

// What one walk may spend: 12 per node visited and 8 per operation evaluated, at most the file's
// size. A program whose items do not alias one another never runs out; one that loops does.
class WalkBudget {
public:
    explicit WalkBudget(zk_uint32 fileSize) : m_left(fileSize) {}
    bool Spend(zk_uint64 cost) {
        // cost is 64 bits wide so that a large operation count times 8 cannot wrap. Setting the
        // rest to 0 makes every later non-zero cost fail too, and the message appears once per
        // walk. With a file of 120 bytes, ten nodes without operations can be visited and the
        // eleventh is refused.
        if (cost > m_left) {
            if (!m_reported) ReportMessage(kDataError, u"プログラムのノードが多すぎます。");
            m_reported = true;
            m_left = 0;
            return false;
        }
        m_left -= cost;
        return true;
    }

private:
    zk_uint64 m_left;
    bool m_reported = false;
};

}  // namespace PfEvaluationFlowDetail

PfEvaluationFlowImpl::PfEvaluationFlowImpl(ZKKR::ZKAllocator* allocator, const PfEvaluationRegistry* registry,
                                           const PfPrefabChunk& program)
    : m_allocator(allocator), m_registry(registry), m_program(program) {}

// The walks rely on this check: they use m_registry without testing it again, and refuse to start
// while m_ready is false.
bool PfEvaluationFlowImpl::Setup() {
    m_ready = m_registry != nullptr && !m_program.IsNull() && m_program.GetKind() == PfPrefabChunk::kProgram &&
              m_program.GetProgramOffset() != 0;
    return m_ready;
}

zk_uint32 PfEvaluationFlowImpl::Word(zk_uint64 at) const {
    const zk_uint32 size = m_program.GetFileSize();
    // The offset is 64 bits wide, so adding 4 to an offset near the 32-bit limit does not wrap. In
    // a file of 100 bytes, 96 is the last offset that can be read.
    return at + 4 <= size ? ZKUT::LoadLittleEndian32(m_program.GetFile() + at) : 0;
}

zk_uint32 PfEvaluationFlowImpl::FindEvent(zk_uint32 eventId) const {
    using namespace PfEvaluationFlowDetail;
    const zk_uint32 size = m_program.GetFileSize();
    const zk_uint32 events = m_program.GetEventArrayOffset();
    zk_uint64 count = m_program.GetEventCount();
    // This must come before the division below: with events past the end, size - events would wrap
    // to a huge number.
    if (events < PfPrefabProject::kHeaderSize || events >= size) return 0;
    // The count is bounded by the events that fit in the file.
    const zk_uint64 fitting = (size - events) / kEventSize;
    // Events at offset 40 of a 100-byte file leave room for (100 - 40) / 12 = 5, so a count of 9
    // is reported and cut to 5.
    if (count > fitting) {
        ReportKeyed(kDataError, u"イベントの数（", static_cast<zk_uint32>(count), u"）がデータを超えています。");
        count = fitting;
    }
    for (zk_uint64 i = 0; i < count; ++i) {
        const zk_uint64 event = events + i * kEventSize;
        // The event's third word is the offset of its id, not the id itself, hence the second
        // read. The first word is the offset of the event's first node.
        const zk_uint32 id = Word(event + 8);
        if (id < PfPrefabProject::kHeaderSize || Word(id) != eventId) continue;
        return Word(event);
    }
    return 0;
}

// A condition payload is three words: the operation count, the node to follow when the condition
// holds, and the offset of the operations. A payload inside the header or past the file gives a
// count of 0.
zk_uint32 PfEvaluationFlowImpl::GetOperationCount(zk_uint32 payload, zk_uint32& operations) const {
    using namespace PfEvaluationFlowDetail;
    const zk_uint32 size = m_program.GetFileSize();
    operations = 0;
    if (payload < PfPrefabProject::kHeaderSize) return 0;
    const zk_uint32 count = Word(payload);
    if (count == 0) return 0;
    operations = Word(payload + 8ull);
    // The count is bounded by the operations that fit in the file.
    const zk_uint32 fitting =
        operations >= PfPrefabProject::kHeaderSize && operations < size ? (size - operations) / kOperationSize : 0;
    if (count > fitting) {
        ReportKeyed(kDataError, u"オペレーションの数（", count, u"）がデータを超えています。");
        return fitting;
    }
    return count;
}

// Runs the operations in postfix order, and the top word left at the end decides. If an accessor
// yields 3.0, the value 2.0 is pushed and operator 5 is applied, the stack ends as [1] and the
// condition holds. No operations leave an empty stack, which counts as false.
bool PfEvaluationFlowImpl::EvaluateCondition(const PrefabEvaluationContext& context, zk_uint32 operations,
                                             zk_uint32 count, const void* arguments) const {
    using namespace PfEvaluationFlowDetail;
    PfEvaluationStack stack(m_allocator);
    for (zk_uint32 i = 0; i < count && !stack.HasFailed(); ++i) {
        const zk_uint64 at = operations + static_cast<zk_uint64>(i) * kOperationSize;
        const zk_uint32 type = Word(at);
        const zk_uint32 value = Word(at + 4);
        switch (type) {
            case kPfPushValue:
                stack.Push(value);
                break;
            case kPfApplyOperator:
                ApplyOperator(stack, value);
                break;
            case kPfPushAccessor: {
                const PfEventAccessor accessor = m_registry->FindEventAccessor(value);
                if (accessor == nullptr) {
                    ReportKeyed(kUnregistered, u"イベントアクセッサ（paramId = ", value, u"）が未登録です。");
                    // The 0 stands in for the missing value, so that a following operator still
                    // finds its number of operands.
                    stack.Push(0);
                } else {
                    stack.Push(accessor(arguments));
                }
                break;
            }
            case kPfCallFunction: {
                // A registered function pops its arguments and pushes its result itself. For an
                // unregistered id the stack stays as it is, so the words meant as arguments
                // remain.
                const PfEvaluationRegistry::FunctionEntry* function = m_registry->FindFunction(value);
                if (function == nullptr)
                    ReportKeyed(kUnregistered, u"関数（id = ", value, u"）が未登録です。");
                else
                    function->function(context, stack, function->userData);
                break;
            }
            // An unknown operation type is skipped and leaves the stack untouched.
            default:
                break;
        }
    }
    // A failed push would leave the stack a word short and give a result from the wrong operands,
    // so the condition is taken as false. The stack may already have failed in its constructor;
    // then no operation runs.
    if (stack.HasFailed()) {
        ReportMessage(kDataError, u"スタックのメモリが足りません。");
        return false;
    }
    // -0.0 has a non-zero pattern and counts as true.
    return !stack.IsEmpty() && stack.GetTop() != 0;
}

bool PfEvaluationFlowImpl::Evaluate(const PrefabEvaluationContext& context, zk_uint32 eventId, const void* arguments) {
    using namespace PfEvaluationFlowDetail;
    if (!m_ready || arguments == nullptr) return false;
    const zk_uint32 size = m_program.GetFileSize();
    WalkBudget budget(size);
    // A node is three words: the next node, the kind and the payload offset. The walk ends at an
    // offset inside the header or past the file, so a next offset of 0 closes the list.
    for (zk_uint32 node = FindEvent(eventId); node >= PfPrefabProject::kHeaderSize && node < size;) {
        if (!budget.Spend(kNodeSize)) break;
        const zk_uint32 kind = Word(node + 4ull);
        const zk_uint32 payload = Word(node + 8ull);
        if (kind == kPfConditionNode) {
            zk_uint32 operations = 0;
            const zk_uint32 count = GetOperationCount(payload, operations);
            // Paid before evaluating, so a loop through a long condition uses up the budget faster
            // than its nodes alone would. Running out ends the walk, but Evaluate still answers
            // true and the actions already run stay done.
            if (!budget.Spend(static_cast<zk_uint64>(count) * kOperationSize)) break;
            const bool holds = EvaluateCondition(context, operations, count, arguments);
            // The next node doubles as the else branch. When the condition holds, the walk moves
            // to the payload's second word and does not come back, so the condition's own next
            // node is visited only if the branch links to it.
            node = holds ? Word(payload + 4ull) : Word(node);
        } else if (kind == kPfActionNode) {
            // The whole 12-byte payload must lie in the file before a view is made on it. The sum
            // is taken in 64 bits because in 32 bits 0xFFFFFFF8 + 12 would wrap to 4 and pass.
            if (payload >= PfPrefabProject::kHeaderSize && static_cast<zk_uint64>(payload) + kPayloadSize <= size) {
                const PfPrefabAttribute item(m_program.GetFile(), size, payload);
                const PfActionHandlerFunction handler = m_registry->FindActionHandler(item.GetId());
                if (handler == nullptr)
                    ReportKeyed(kUnregistered, u"アクションハンドラ（category = ", item.GetId(), u"）が未登録です。");
                else
                    handler(context, item, eventId, arguments);
            } else {
                ReportMessage(kDataError, u"アクションがデータの外を指しています。");
            }
            // The walk goes on after an action whatever became of it: a missing handler or a bad
            // payload is reported and does not stop the actions behind it.
            node = Word(node);
        } else {
            break;
        }
    }
    return true;
}

// Follows the same nodes as Evaluate but calls no handler and evaluates no condition, so it needs
// no context or arguments. Actions reached only through a condition's else branch are not
// collected.
bool PfEvaluationFlowImpl::CollectActions(zk_uint32 eventId, PfActionItemList& items) {
    using namespace PfEvaluationFlowDetail;
    if (!m_ready) return false;
    const zk_uint32 size = m_program.GetFileSize();
    WalkBudget budget(size);
    for (zk_uint32 node = FindEvent(eventId); node >= PfPrefabProject::kHeaderSize && node < size;) {
        if (!budget.Spend(kNodeSize)) break;
        const zk_uint32 kind = Word(node + 4ull);
        const zk_uint32 payload = Word(node + 8ull);
        if (kind == kPfConditionNode) {
            // Evaluate gets this payload check from GetOperationCount, whose count of 0 makes the
            // condition false; here nothing is evaluated, so it is made directly.
            node = payload >= PfPrefabProject::kHeaderSize ? Word(payload + 4ull) : 0;
        } else if (kind == kPfActionNode) {
            if (payload >= PfPrefabProject::kHeaderSize && static_cast<zk_uint64>(payload) + kPayloadSize <= size) {
                if (!items.TryPushBack(PfPrefabAttribute(m_program.GetFile(), size, payload))) return false;
            } else {
                ReportMessage(kDataError, u"アクションがデータの外を指しています。");
            }
            node = Word(node);
        } else {
            break;
        }
    }
    return true;
}

PfEvaluationFlow* CreateEvaluationFlow(const PfPrefabChunk& program, ZKKR::ZKAllocator* allocator,
                                       const PfEvaluationRegistry* registry) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(sizeof(PfEvaluationFlowImpl), alignof(PfEvaluationFlowImpl));
    if (block == nullptr) return nullptr;
    auto* flow = new (block) PfEvaluationFlowImpl(allocator, registry, program);
    // Setup has to fail before anyone sees the flow. DestroyEvaluationFlow then undoes both the
    // construction and the allocation.
    if (!flow->Setup()) {
        DestroyEvaluationFlow(flow);
        return nullptr;
    }
    return flow;
}

void DestroyEvaluationFlow(PfEvaluationFlow* flow) {
    if (flow == nullptr) return;
    // The block was allocated for the implementation object, so its pointer, not the base pointer,
    // goes back to the allocator. The flow must therefore come from CreateEvaluationFlow.
    auto* impl = static_cast<PfEvaluationFlowImpl*>(flow);
    // Read before the destructor runs, because the allocator pointer is a member of the object
    // being destroyed.
    ZKKR::ZKAllocator* allocator = impl->GetAllocator();
    impl->~PfEvaluationFlowImpl();
    allocator->Free(impl);
}

}  // namespace PrefabLib
