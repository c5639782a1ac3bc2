/*
 * Supplies a registration table whose emitters can be registered and built but never produce a
 * component. Templates turn each id into its own plain functions, MakeBlock allocates for all of
 * them, and one shared counter records the creation requests.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterComponentsStandIn.h"

#include <atomic>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovement.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

namespace FXClusterComponentsStandIn {

constexpr zk_size_t kBlockSize = 32;
// Atomic so that calls from several threads are all counted; relaxed order is enough because no
// other data is published through it.
std::atomic<zk_int32> createCalls{0};

// Answers null without an allocator or when the allocation fails. Nothing here frees the block, so
// that is left to the caller.
void* MakeBlock(zk_int32 id, ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* block = allocator->AllocateAligned(kBlockSize, 16);
    if (block == nullptr) return nullptr;
    std::memset(block, 0, kBlockSize);
    std::memcpy(block, &id, sizeof(id));
    return block;
}

// The callback signature has no room for an id, so the template argument carries it. The record is
// cleared even when no block can be allocated.
template <zk_int32 Id>
void* BuildEmitter(FXEmitterOutputRecord* record, FXParamList*, ZKKR::ZKAllocator* allocator) {
    if (record != nullptr) std::memset(record, 0, sizeof(*record));
    return MakeBlock(Id, allocator);
}

void* Create(void*, void*, ZKKR::ZKAllocator*) {
    createCalls.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
}

template <zk_int32 Id>
bool RegisterEmitter() {
    return FXRegisterClusterEmitter(Id, &BuildEmitter<Id>, &Create);
}

const FXStartupRegistrationFn kRegistrations[] = {
    &RegisterEmitter<28>,  &RegisterEmitter<29>,  &RegisterEmitter<30>,  &RegisterEmitter<31>,
    &RegisterEmitter<32>,  &RegisterEmitter<117>, &RegisterEmitter<33>,  &RegisterEmitter<45>,
    &FXRegisterClusterMovement_Acceleration, &FXRegisterClusterMovement_Yurayura,
    &FXRegisterClusterMovement_PartialFollow,
};

}  // namespace FXClusterComponentsStandIn

const FXStartupRegistrationFn* FXGetClusterComponentRegistrations(zk_int32* count) {
    using FXClusterComponentsStandIn::kRegistrations;
    if (count != nullptr) *count = static_cast<zk_int32>(sizeof(kRegistrations) / sizeof(kRegistrations[0]));
    return kRegistrations;
}

zk_int32 FXGetClusterComponentCreateCalls() {
    return FXClusterComponentsStandIn::createCalls.load(std::memory_order_relaxed);
}

}  // namespace FFX
