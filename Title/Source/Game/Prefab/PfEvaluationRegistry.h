// The services a prefab evaluation looks up by number: the action handlers by category, the event
// accessors by parameter id and the functions by function id, each kept in an array sorted by its
// key on one allocator. Registering appends and sorts again (O(n log n)); a look-up is a bisection
// (O(log n)). Of two entries with the same key a look-up finds one of them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Prefab/PrefabEvaluationContext.h"

namespace ZKKR {
class ZKAllocator;
}

namespace PrefabLib {

class PfPrefabAttribute;

// The word stack of a condition. Floats and integers share it as 32-bit patterns. Pushes that
// find no memory are counted as failed (the evaluation then takes the condition as false); pops
// of an empty stack answer false and change nothing, so nothing is ever read below the stack.
class PfEvaluationStack {
public:
    explicit PfEvaluationStack(ZKKR::ZKAllocator* allocator);

    void Push(zk_uint32 word);
    void PushFloat(zk_float32 value);
    bool Pop(zk_uint32& word);
    zk_uint32 GetSize() const { return static_cast<zk_uint32>(m_words.size()); }
    bool IsEmpty() const { return m_words.empty(); }
    // The top word; 0 when empty.
    zk_uint32 GetTop() const { return m_words.empty() ? 0u : m_words.back(); }
    bool HasFailed() const { return m_failed; }

private:
    ZKUT::PODVector<zk_uint32> m_words;
    bool m_failed = false;
};

// Hands an action item to the caller's handler: (context, action item, event id, argument block).
typedef zk_int32 (*PfActionHandlerFunction)(const PrefabEvaluationContext& context, const PfPrefabAttribute& item,
                                            zk_uint32 eventId, const void* arguments);
// Reads one value out of an event's argument block, as a 32-bit word (float values as their bits).
typedef zk_uint32 (*PfEventAccessor)(const void* arguments);
// Works on the condition's stack (popping what it takes, pushing its result) for the context.
typedef void (*PfFunction)(const PrefabEvaluationContext& context, PfEvaluationStack& stack, void* userData);

class PfEvaluationRegistry {
public:
    struct ActionHandlerEntry {
        zk_uint32 category;
        PfActionHandlerFunction handler;
    };
    struct AccessorEntry {
        zk_uint32 id;
        PfEventAccessor accessor;
    };
    struct FunctionEntry {
        zk_uint32 id;
        PfFunction function;
        void* userData;
    };

    // Null: the default heap.
    explicit PfEvaluationRegistry(ZKKR::ZKAllocator* allocator);

    // False (and nothing registered) when the array cannot grow.
    bool RegisterActionHandler(zk_uint32 category, PfActionHandlerFunction handler);
    bool RegisterEventAccessor(zk_uint32 id, PfEventAccessor accessor);
    bool RegisterFunction(zk_uint32 id, PfFunction function, void* userData);

    // Null when the key is not registered.
    PfActionHandlerFunction FindActionHandler(zk_uint32 category) const;
    PfEventAccessor FindEventAccessor(zk_uint32 id) const;
    const FunctionEntry* FindFunction(zk_uint32 id) const;

    // Empties the three arrays and gives their storage back.
    void Clear();

    const ZKUT::PODVector<ActionHandlerEntry>& GetActionHandlers() const { return m_actionHandlers; }
    const ZKUT::PODVector<AccessorEntry>& GetAccessors() const { return m_accessors; }
    const ZKUT::PODVector<FunctionEntry>& GetFunctions() const { return m_functions; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    ZKUT::PODVector<ActionHandlerEntry> m_actionHandlers;
    ZKUT::PODVector<AccessorEntry> m_accessors;
    ZKUT::PODVector<FunctionEntry> m_functions;
};

}  // namespace PrefabLib
