/*
 * Implements the effect definition: the memory it owns, the summary drawn from its states and
 * parameters, and the set-up of an instance's local value slots. Prepare scans the states and the
 * parameter table once and leaves flags and root parameters on the definition. SetupInstance then
 * fills slots from the local templates for one instance, while EnterState and NextState hand the
 * instance to a state to run its actions or pick its successor. Two integer arrays and one cached
 * block belong to the definition, and its destructor frees them through the same setters that
 * replace them.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

namespace FFX {

ZKRF::ZKRuntimeClass* FXCreatableEffect::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXCreatableEffect>(); }
ZKRF::ZKRuntimeClass* FXCreatableEffect::GetRuntimeClass() const { return GetRuntimeClassStatic(); }
ZKRF::ZKRuntimeClass* FXCreatableEffectInvalid::GetRuntimeClassStatic() {
    return ZKRF::GetRuntimeClassOf<FXCreatableEffectInvalid>();
}
ZKRF::ZKRuntimeClass* FXCreatableEffectInvalid::GetRuntimeClass() const { return GetRuntimeClassStatic(); }
ZKRF::ZKRuntimeClass* FXObjectType::GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXObjectType>(); }
ZKRF::ZKRuntimeClass* FXObjectType::GetRuntimeClass() const { return GetRuntimeClassStatic(); }

FXObjectType::~FXObjectType() {
    ReleaseCache();
    SetIntArray(0, nullptr, 0);
    SetIntArray(1, nullptr, 0);
}

// Takes ownership of items and frees the previous array through the allocator it came from, so
// items must not be the array already stored. The index is not checked; the destructor clears 0
// and 1. A null array forces the count to 0, whatever was passed.
void FXObjectType::SetIntArray(zk_int32 index, zk_int32* items, zk_int32 count) {
    if (intArrays[index] != nullptr) ZKKR::HeapDelete(intArrays[index], ZKKR::GetAllocatorOf(intArrays[index]));
    intArrays[index] = items;
    intArrayCounts[index] = items != nullptr ? count : 0;
}

// Frees the block only when its heap is known; a block stored with a null heap is just forgotten.
// Clearing both pointers makes a second call harmless.
void FXObjectType::ReleaseCache() {
    if (cachedBlock != nullptr && cachedBlockHeap != nullptr) cachedBlockHeap->Free(cachedBlock);
    cachedBlock = nullptr;
    cachedBlockHeap = nullptr;
}

// The heap must be the one the block came from, since ReleaseCache later frees it there. The old
// block is released first, so passing the current block again would store a freed pointer.
void FXObjectType::SetCachedBlock(void* block, ZKKR::ZKAllocator* heap) {
    ReleaseCache();
    cachedBlock = block;
    cachedBlockHeap = heap;
}

void FXObjectType::Prepare() {
    // Action 119 has no handler: it only carries the parameters handed to the effect root.
    constexpr zk_int32 kRootParamsAction = 119;
    // Both action flags are rebuilt from nothing, so a repeated call does not keep a bit that the
    // states and parameters no longer justify.
    flags &= ~(kFlagEntityActions | kFlagSpawnActions);
    for (zk_int32 i = 0; i < states.stateCount; ++i) {
        const FXState* state = states.GetState(i);
        if (state == nullptr) continue;
        if (state->HasEntityAction()) flags |= kFlagEntityActions;
        if (state->HasSpawnAction()) flags |= kFlagSpawnActions;
    }
    if (paramTable.hasEntityAction != 0) flags |= kFlagEntityActions;
    if (paramTable.hasSpawnAction != 0) flags |= kFlagSpawnActions;
    for (zk_int32 i = 0; i < paramTable.count; ++i) {
        FXParam* entry = paramTable.Get(i);
        if (entry == nullptr || entry->GetParamType() != 23) continue;
        const FXActionParam* action = CastParam<FXActionParam>(entry);
        // References are skipped, and the id and parameters are read without an instance. The
        // first matching action wins.
        if (action == nullptr || action->IsRef() || action->GetId(nullptr) != kRootParamsAction) continue;
        rootParams = action->GetParams(nullptr);
        break;
    }
    flags |= kFlagPrepared;
}

void FXObjectType::EnterState(FXManager* manager, FXEffectInstance* instance, FXState* state) {
    if (state != nullptr) state->RunActions(manager, instance);
}

// A null state has no successor, so the result is null as well.
FXState* FXObjectType::NextState(FXManager* manager, FXEffectInstance* instance, FXState* state) {
    return state != nullptr ? state->EvaluateTransitions(manager, instance) : nullptr;
}

// Up to two slots live inside the instance; three or more take one heap block that also holds the
// float store. On failure the slot count returns to 0, so that it never promises slots that do not
// exist.
bool FXObjectType::SetupInstance(FXEnvironmentAllocator* allocator, FXEffectInstance* instance) {
    (void)allocator;
    const zk_int32 n = localTemplates.count;
    instance->slotCount = n;
    if (n <= 0) {
        instance->slotCount = 0;
        return true;
    }
    FXIntParamReal* slots = nullptr;
    if (n > 2) {
        void* memory = GetInstanceAllocator()->Allocate(FXEffectInstance::GetHeapSlotBytes(n), alignof(FXIntParamReal));
        if (memory == nullptr) {
            // Nothing to free at release.
            instance->slotCount = 0;
            return false;
        }
        slots = static_cast<FXIntParamReal*>(memory);
        instance->heapSlots = slots;
        // The float store behind the slots starts at 0: a history read before its first write is
        // the origin, never the bits of a parameter object.
        std::memset(instance->GetSlotStore(0, n), 0, FXEffectInstance::kSlotStoreBytes * static_cast<zk_size_t>(n));
    } else {
        slots = reinterpret_cast<FXIntParamReal*>(instance->inlineSlots);
    }
    for (zk_int32 i = 0; i < n; ++i) {
        new (&slots[i]) FXIntParamReal();
        const FXParam* source = localTemplates.Get(i);
        // A template that is not an integer parameter still gets its slot, starting at 0, so slot
        // indices match template indices. Templates of 5, a non-integer and 7 give a heap block
        // with 5, 0 and 7.
        const FXIntParam* value = CastParam<FXIntParam>(source);
        const zk_int32 initial = value != nullptr ? value->GetValue(nullptr) : 0;
        slots[i].SetValue(nullptr, &initial);
    }
    return true;
}

}  // namespace FFX
