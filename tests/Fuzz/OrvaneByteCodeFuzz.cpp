// Runs arbitrary bytes as script byte code through the evaluator, unvalidated: the first byte picks
// the type of the environment's answers (integer, float or string), the rest is the code. Every
// evaluation ends, leaves the stack where it began and yields a value of a known type; strings
// made by formatting and literals are released again.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"

namespace OrvaneByteCodeFuzz {

class Environment : public Orvane::OrvaneEnvironment {
public:
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine*) override {
        // Every cell is readable, the id and the arguments alike.
        for (zk_int32 i = 0; i < query.GetCellCount(); ++i) (void)query.GetCell(i).ToInt();
        switch (kind % 3) {
            case 0:
                return Orvane::OrvaneValue::FromInt(query.GetId());
            case 1:
                return Orvane::OrvaneValue::FromFloat(0.5f);
            default:
                return Orvane::OrvaneValue::FromString(
                    Orvane::OrvaneValue::OrvaneSharedString::Create(nullptr, u"%d %s", 5));
        }
    }
    zk_uint8 kind = 0;
};

}  // namespace OrvaneByteCodeFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    const zk_uint32 before = heap->GetAllocatedBlockCount();
    {
        OrvaneByteCodeFuzz::Environment environment;
        environment.kind = data[0];
        Orvane::detail::OrvaneMachineImpl machine(heap, nullptr, nullptr, nullptr, false);
        machine.SetEnvironment(&environment);
        Orvane::OrvaneEvaluationStack stack(heap);
        // Twice on one stack: the temporaries and popped cells carry over as in one Update call.
        for (int round = 0; round < 2; ++round) {
            const Orvane::OrvaneValue value =
                Orvane::OrvaneEvaluator::Evaluate(&machine, stack, data + 1, static_cast<zk_uint32>(size - 1));
            if (stack.top != 0) std::abort();
            if (!value.IsInt() && !value.IsFloat() && !value.IsString()) std::abort();
        }
    }
    if (heap->GetAllocatedBlockCount() != before) std::abort();
    return 0;
}
