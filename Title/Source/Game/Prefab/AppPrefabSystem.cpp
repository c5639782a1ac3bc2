/*
 * Fills the evaluation registry with the game's action handlers, event accessors and two stack
 * functions, and empties it on shutdown. The base system is initialized before the first
 * registration, and the registry is cleared before the base is finalized. During an evaluation the
 * registered callbacks receive the context: the action callback passes its item on to the
 * context's handler, while the stack functions replace one word on the condition's stack by their
 * result.
 */
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"

#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/World/Entity/PrefabEventAccessors.h"

namespace AppPrefabSystemDetail {

constexpr zk_uint32 kPositionedCategory = 5000;

// Category 5000: operation 1 of the context's handler, with the context's position and parameter.
zk_int32 ForwardPositioned(const PrefabEvaluationContext& context, const PrefabLib::PfPrefabAttribute& item,
                           zk_uint32 eventId, const void* arguments) {
    // A context without a handler is allowed: the action is skipped and answers 0.
    if (context.handler == nullptr) return 0;
    return context.handler->PositionedAction(
        0, &item, eventId, arguments, context.hasPosition ? context.position : nullptr, context.parameter);
}

// The user functions behind 1024 and 1025: (context, popped word, user data).
zk_float32 ZeroValue(const PrefabEvaluationContext&, zk_uint32, void*) {
    return 0.0f;
}
bool TrueValue(const PrefabEvaluationContext&, zk_uint32, void*) {
    return true;
}

// A missing word is a fault of the data; the user function then gets 0.
zk_uint32 PopArgument(PrefabLib::PfEvaluationStack& stack) {
    zk_uint32 word = 0;
    if (!stack.Pop(word)) PrefabLib::ReportMessage(2, u"関数の引数がスタックにありません。");
    return word;
}

void PushFloatResult(const PrefabEvaluationContext& context, PrefabLib::PfEvaluationStack& stack,
                     void* userData) {
    // The word is popped although ZeroValue ignores it, because the function takes one argument
    // and leaves one result. A stack of [7] becomes [0]; an empty stack is reported and still gets
    // its result.
    const zk_uint32 word = PopArgument(stack);
    stack.PushFloat(ZeroValue(context, word, userData));
}

void PushByteResult(const PrefabEvaluationContext& context, PrefabLib::PfEvaluationStack& stack,
                    void* userData) {
    const zk_uint32 word = PopArgument(stack);
    // The result is a whole word, 1 or 0, and not a float pattern, so a condition ending here
    // reads it directly as true or false.
    stack.Push(TrueValue(context, word, userData) ? 1u : 0u);
}

}  // namespace AppPrefabSystemDetail

AppPrefabSystem::AppPrefabSystem(ZKKR::ZKAllocator* allocator)
    : PrefabSystem(allocator), m_registry(allocator) {}

AppPrefabSystem::~AppPrefabSystem() {
    // Finalize has to run here: once this destructor ends, the registry is gone and the base
    // destructor can no longer reach this override.
    if (IsInitialized()) Finalize();
}

bool AppPrefabSystem::Initialize() {
    if (!PrefabSystem::Initialize()) return false;
    bool registered = m_registry.RegisterActionHandler(AppPrefabSystemDetail::kPositionedCategory,
                                                       &AppPrefabSystemDetail::ForwardPositioned);
    // The call stands left of && so that it runs even after an earlier registration failed; one
    // failure still makes the final answer false.
    registered = RegisterPrefabFunctionForwarders(m_registry) && registered;
    registered = RegisterAccessors() && registered;
    registered =
        m_registry.RegisterFunction(kZeroFunction, &AppPrefabSystemDetail::PushFloatResult, nullptr) &&
        registered;
    registered =
        m_registry.RegisterFunction(kTrueFunction, &AppPrefabSystemDetail::PushByteResult, nullptr) &&
        registered;
    // A registry that could not take every entry would make programs silently skip their actions.
    return registered;
}

void AppPrefabSystem::Finalize() {
    // Clearing also keeps a later Initialize from adding every entry a second time.
    m_registry.Clear();
    PrefabSystem::Finalize();
}

bool AppPrefabSystem::RegisterAccessors() {
    return RegisterPrefabEventAccessors(m_registry);
}
