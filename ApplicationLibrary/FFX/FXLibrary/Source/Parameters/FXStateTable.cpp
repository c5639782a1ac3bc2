/*
 * Allocates the nested arrays of a state machine and walks them at run time. A table constructs
 * its states empty, and each state then gets its own actions and transitions through its Create.
 * EvaluateTransitions only reports the state to enter and RunActions only dispatches, so switching
 * states is left to the caller. Teardown runs down through the destructors, from table to state to
 * trigger.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXStateTable.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"

namespace FFX {

namespace FXStateTableDetail {

template <class T>
T* AllocateArray(zk_int32 count) {
    void* memory = GetParameterAllocator()->Allocate(sizeof(T) * static_cast<zk_size_t>(count), alignof(T));
    if (memory == nullptr) return nullptr;
    T* items = static_cast<T*>(memory);
    // The allocator hands out raw memory, so each element is constructed in place; without this
    // the default counts and null pointers that the destructors test would be garbage.
    for (zk_int32 i = 0; i < count; ++i) new (&items[i]) T();
    return items;
}

template <class T>
void FreeArray(T* items, zk_int32 count) {
    // count must be the one given to AllocateArray: it decides both how many destructors run and
    // the byte size returned to the allocator.
    for (zk_int32 i = 0; i < count; ++i) items[i].~T();
    GetParameterAllocator()->Free(items, sizeof(T) * static_cast<zk_size_t>(count), alignof(T));
}

}  // namespace FXStateTableDetail

// Only the trigger is owned; target merely points at a state and is left alone.
FXTransition::~FXTransition() { delete trigger; }

FXState* FXTransition::Test(FXEffectInstance* instance, FXManager* manager) const {
    if (trigger == nullptr) return nullptr;
    return trigger->Evaluate(instance, manager) != 0 ? target : nullptr;
}

void FXAction::Run(FXManager* manager, FXEffectInstance* instance) { manager->DispatchAction(instance, id, &params); }

FXState::~FXState() {
    if (IsCreated()) Release();
}

bool FXState::Create(FXEnvironmentAllocator* allocator, zk_int32 actionCount_, zk_int32 transitionCount_) {
    (void)allocator;
    if (actionCount_ < 0 || transitionCount_ < 0) return false;
    // A count of zero is valid: the pointer stays null, the count becomes 0 and the state still
    // counts as created.
    if (actionCount_ > 0) {
        actions = FXStateTableDetail::AllocateArray<FXAction>(actionCount_);
        if (actions == nullptr) return false;
    }
    // Set before the transitions are allocated, because Release on the failure path below needs it
    // to destroy and free the actions.
    actionCount = actionCount_;
    if (transitionCount_ > 0) {
        transitions = FXStateTableDetail::AllocateArray<FXTransition>(transitionCount_);
        if (transitions == nullptr) {
            transitionCount = 0;
            Release();
            return false;
        }
    }
    transitionCount = transitionCount_;
    return true;
}

void FXState::Release() {
    if (actions != nullptr) FXStateTableDetail::FreeArray(actions, actionCount);
    if (transitions != nullptr) FXStateTableDetail::FreeArray(transitions, transitionCount);
    actions = nullptr;
    transitions = nullptr;
    // The -1 counts make IsCreated false, so the destructor does not release again, and loops over
    // the counts run zero times.
    actionCount = -1;
    transitionCount = -1;
}

FXState* FXState::EvaluateTransitions(FXManager* manager, FXEffectInstance* instance) const {
    for (zk_int32 i = 0; i < transitionCount; ++i) {
        if (FXState* target = transitions[i].Test(instance, manager)) return target;
    }
    return nullptr;
}

void FXState::RunActions(FXManager* manager, FXEffectInstance* instance) const {
    for (zk_int32 i = 0; i < actionCount; ++i) actions[i].Run(manager, instance);
}

bool FXState::HasEntityAction() const {
    for (zk_int32 i = 0; i < actionCount; ++i) {
        FXActionHandlerPreprocessor* preprocessor = GetActionHandlerPreprocessor();
        // The action's own id is asked first; the flag on its argument list then answers for
        // nested actions. A state without actions gives false even when there is no preprocessor.
        if (preprocessor == nullptr || preprocessor->IsEntityAction(actions[i].id)) return true;
        if (actions[i].params.hasEntityAction != 0) return true;
    }
    return false;
}

bool FXState::HasSpawnAction() const {
    for (zk_int32 i = 0; i < actionCount; ++i) {
        FXActionHandlerPreprocessor* preprocessor = GetActionHandlerPreprocessor();
        if (preprocessor == nullptr || preprocessor->IsSpawnAction(actions[i].id)) return true;
        if (actions[i].params.hasSpawnAction != 0) return true;
    }
    return false;
}

FXStateTable::~FXStateTable() {
    if (IsCreated()) Destroy();
}

bool FXStateTable::Create(FXEnvironmentAllocator* allocator, zk_int32 count) {
    (void)allocator;
    stateCount = count;
    // Zero succeeds without an array, so IsCreated stays false for an empty table although Create
    // returned true; a negative count fails.
    if (count <= 0) return count == 0;
    states = FXStateTableDetail::AllocateArray<FXState>(count);
    return states != nullptr;
}

bool FXStateTable::Destroy() {
    // Needs stateCount as Create stored it, since FreeArray derives the block size from it.
    if (states != nullptr) FXStateTableDetail::FreeArray(states, stateCount);
    states = nullptr;
    return true;
}

}  // namespace FFX
