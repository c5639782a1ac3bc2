// The state machine of an effect definition: a table of states, each with transitions (a trigger
// and the state to enter when it fires) and actions (an id and its argument list). Built once
// while an effect loads, read-only afterwards and shared by every instance of the definition;
// arrays come from the parameter allocator. No operation locks.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXEffectInstance;
class FXEnvironmentAllocator;
class FXManager;
class FXState;
template <class T>
class FXEvaluatable;

// A transition's condition: an integer expression tree, non-zero when it fires.
typedef FXEvaluatable<zk_int32> FXTrigger;

class FXTransition {
public:
    FXTransition() = default;
    FXTransition(const FXTransition&) = delete;
    FXTransition& operator=(const FXTransition&) = delete;
    // Deletes the owned condition tree.
    ~FXTransition();
    // target when the trigger fires, else null (no trigger never fires).
    FXState* Test(FXEffectInstance* instance, FXManager* manager) const;

    FXState* target = nullptr;
    FXTrigger* trigger = nullptr;
};

class FXAction {
public:
    FXAction() = default;
    FXAction(const FXAction&) = delete;
    FXAction& operator=(const FXAction&) = delete;
    ~FXAction() { params.Clear(); }
    // Hands the action to the manager's dispatch.
    void Run(FXManager* manager, FXEffectInstance* instance);

    zk_uint32 id = 0;
    FXParamList params;
};

class FXState {
public:
    FXState() = default;
    FXState(const FXState&) = delete;
    FXState& operator=(const FXState&) = delete;
    ~FXState();

    // Allocates and constructs the actions, then the transitions; false (not created) when an
    // allocation fails. The allocator argument is not used: the arrays come from the parameter
    // allocator.
    bool Create(FXEnvironmentAllocator* allocator, zk_int32 actionCount, zk_int32 transitionCount);
    bool IsCreated() const { return transitionCount >= 0 && actionCount >= 0; }
    void Release();

    // The target of the first transition that fires (the table order is the priority), or null.
    FXState* EvaluateTransitions(FXManager* manager, FXEffectInstance* instance) const;
    void RunActions(FXManager* manager, FXEffectInstance* instance) const;
    // Whether an action, or a nested action of its arguments, is an entity (spawn) action; without
    // a preprocessor every action is.
    bool HasEntityAction() const;
    bool HasSpawnAction() const;

    FXTransition* GetTransition(zk_int32 index) const {
        return (index >= 0 && index < transitionCount) ? &transitions[index] : nullptr;
    }
    FXAction* GetAction(zk_int32 index) const {
        return (index >= 0 && index < actionCount) ? &actions[index] : nullptr;
    }

    FXTransition* transitions = nullptr;
    FXAction* actions = nullptr;
    zk_int32 transitionCount = -1;
    zk_int32 actionCount = -1;
};

class FXStateTable {
public:
    FXStateTable() = default;
    FXStateTable(const FXStateTable&) = delete;
    FXStateTable& operator=(const FXStateTable&) = delete;
    ~FXStateTable();

    bool Create(FXEnvironmentAllocator* allocator, zk_int32 count);
    bool IsCreated() const { return states != nullptr; }
    // Destroys every state and frees the array; the count stays. Always true.
    bool Destroy();
    // State index, or null outside the table (indices come from effect files).
    FXState* GetState(zk_int32 index) const {
        return (states != nullptr && index >= 0 && index < stateCount) ? &states[index] : nullptr;
    }

    FXState* states = nullptr;
    zk_int32 stateCount = 0;
};

}  // namespace FFX
