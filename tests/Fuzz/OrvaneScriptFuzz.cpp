// Loads arbitrary bytes as a compiled state-machine script through the script manager: a load
// answers null, or a handle whose records the machines can walk without leaving the block (every
// reference, array, name and byte code is followed here and its bytes read) and whose byte code
// passes the evaluator's check. The same bytes are then checked as one expression. Blocks come
// from the C heap so the sanitizer sees each block's bounds.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/MallocFace.h"
#include "Orvane/Source/Interface/OrvaneManager.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"
#include "Orvane/Source/Interface/OrvaneScriptValidator.h"

namespace OrvaneScriptFuzz {

volatile zk_uint32 g_sink;

void Code(const void* block, const Orvane::OrvaneEvaluatorRecord& evaluator) {
    if (evaluator.IsEmpty()) return;
    const zk_uint8* code = evaluator.GetCode(block);
    for (zk_uint32 i = 0; i < evaluator.codeLength; ++i) g_sink = g_sink + code[i];
    if (Orvane::detail::CheckByteCode(code, evaluator.codeLength) != Orvane::detail::OrvaneScriptCheck::kOk) std::abort();
}

void Events(const void* block, const Orvane::OrvaneEventRecord* events, zk_uint32 count) {
    for (zk_uint32 e = 0; e < count; ++e) {
        if (events[e].kind < 1 || events[e].kind > 7) std::abort();
        for (zk_uint32 a = 0; a < events[e].argumentCount; ++a) Code(block, events[e].GetArguments(block)[a]);
    }
}

// Conditions nest at most the validator's depth, so the recursion is bounded.
void Condition(const void* block, const Orvane::OrvaneConditionRecord* condition, zk_uint32 depth) {
    if (condition == nullptr || depth > Orvane::detail::kMaxConditionDepth) std::abort();
    const Orvane::OrvaneStateRecord* target = condition->GetTarget(block);
    if (target != nullptr) g_sink = g_sink + static_cast<zk_uint32>(target->stateId);
    Code(block, condition->test);
    Events(block, condition->GetPassEvents(block), condition->passEventCount);
    for (zk_uint32 i = 0; i < condition->subConditionCount; ++i) Condition(block, condition->GetSubCondition(block, i), depth + 1);
}

void Walk(const Orvane::OrvaneScriptHandle& handle) {
    const Orvane::OrvaneProjectRecord& project = *handle.project;
    const void* block = project.Block();
    if (project.ownerAllocatorWord != 0 || project.runtimeWord != 0) std::abort();
    for (zk_uint32 i = 0; i < project.nameLength; ++i) g_sink = g_sink + project.name.Get(block)[i];
    for (zk_uint32 m = 0; m < project.mapCount; ++m) {
        const Orvane::OrvaneMapRecord& map = project.GetMaps()[m];
        const Orvane::OrvaneStateRecord* initial = map.GetInitialState(block);
        if (initial != nullptr) g_sink = g_sink + static_cast<zk_uint32>(initial->stateId);
        for (zk_uint32 s = 0; s < map.stateCount; ++s) {
            const Orvane::OrvaneStateRecord& state = map.GetStates(block)[s];
            if (Orvane::IndexOfState(block, map, &state) != static_cast<zk_int32>(s)) std::abort();
            for (zk_uint32 c = 0; c < state.conditionCount; ++c) Condition(block, state.GetCondition(block, c), 0);
            Events(block, state.GetEntryEvents(block), state.entryEventCount);
            Events(block, state.GetExitEvents(block), state.exitEventCount);
            Events(block, state.GetWhileEvents(block), state.whileEventCount);
        }
    }
}

}  // namespace OrvaneScriptFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace OrvaneScriptFuzz;
    if (size > (1u << 24)) return 0;
    ZKTest::MallocFace heap(GetSystemHeapAllocator());
    ZKIO::ZKMemoryInputStream input(data, static_cast<zk_uint32>(size));
    Orvane::OrvaneScriptHandle* handle = Orvane::LoadScript(&heap, &input);
    if (handle != nullptr) {
        Walk(*handle);
        Orvane::ReleaseScript(handle);
    }
    if (heap.live != 0) std::abort();
    Orvane::detail::CheckByteCode(data, static_cast<zk_uint32>(size));
    return 0;
}
