#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterComponents.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThreadingPolicy.h"

namespace FFX {

namespace FXEnvironmentDetail {

using MultiThreaded = ZKKR::ZKSmallObjectAllocator<ZKKR::ZKMultiThreadingPolicy>;
using SingleThreaded = ZKKR::ZKSmallObjectAllocator<ZKKR::ZKSingleThreadingPolicy>;

constexpr zk_uint32 kMaxObjectSize = 84;
constexpr zk_uint32 kMinObjectSize = 4;
constexpr zk_uint32 kStep = 4;

struct Slot {
    FXEnvironmentAllocator holder;
    bool started = false;
};

// Parameter, instance, auxiliary.
Slot& GetSlot(int index) {
    static Slot slots[3];
    return slots[index];
}

template <class Allocator>
Allocator* Make(ZKKR::ZKAllocator* heap, zk_uint32 chunkSize) {
    void* memory = heap->AllocateAligned(sizeof(Allocator), alignof(Allocator));
    if (memory == nullptr) return nullptr;
    return new (memory) Allocator(heap, chunkSize, kMaxObjectSize, kMinObjectSize, kStep);
}

zk_size_t RoundUp(zk_size_t size, zk_size_t alignment) {
    return alignment > 1 ? (size + alignment - 1) & ~(alignment - 1) : size;
}

}  // namespace FXEnvironmentDetail

FXEnvironmentAllocator::~FXEnvironmentAllocator() { Destroy(); }

void FXEnvironmentAllocator::Create(ZKKR::ZKAllocator* heap, zk_uint32 chunkSize, bool singleThreaded) {
    using namespace FXEnvironmentDetail;
    Destroy();
    m_heap = heap;
    m_chunkSize = chunkSize;
    m_singleThreaded = singleThreaded;
    if (heap == nullptr) return;
    m_allocator = singleThreaded ? static_cast<void*>(Make<SingleThreaded>(heap, chunkSize))
                                 : static_cast<void*>(Make<MultiThreaded>(heap, chunkSize));
}

void FXEnvironmentAllocator::Destroy() {
    using namespace FXEnvironmentDetail;
    if (m_allocator == nullptr) return;
    if (m_singleThreaded) {
        static_cast<SingleThreaded*>(m_allocator)->~SingleThreaded();
    } else {
        static_cast<MultiThreaded*>(m_allocator)->~MultiThreaded();
    }
    m_heap->Free(m_allocator);
    m_allocator = nullptr;
}

void* FXEnvironmentAllocator::Allocate(zk_size_t size, zk_size_t alignment) {
    using namespace FXEnvironmentDetail;
    if (m_allocator == nullptr) return nullptr;
    if (m_singleThreaded) return static_cast<SingleThreaded*>(m_allocator)->Allocate(size, alignment);
    return static_cast<MultiThreaded*>(m_allocator)->Allocate(size, alignment);
}

void FXEnvironmentAllocator::Free(void* block, zk_size_t size) {
    using namespace FXEnvironmentDetail;
    if (m_allocator == nullptr || block == nullptr) return;
    if (m_singleThreaded) {
        static_cast<SingleThreaded*>(m_allocator)->Free(block, size);
    } else {
        static_cast<MultiThreaded*>(m_allocator)->Free(block, size);
    }
}

void FXEnvironmentAllocator::Free(void* block, zk_size_t size, zk_size_t alignment) {
    // An aligned request was served by the class of its size raised to the alignment.
    Free(block, FXEnvironmentDetail::RoundUp(size, alignment));
}

void FXSystemStartup(ZKKR::ZKAllocator* heap, zk_uint32 chunkSize, ZKKR::ZKAllocator* instanceHeap,
                     ZKKR::ZKAllocator* auxiliaryHeap) {
    using FXEnvironmentDetail::GetSlot;
    if (instanceHeap == nullptr) instanceHeap = heap;
    if (auxiliaryHeap == nullptr) auxiliaryHeap = heap;
    ZKKR::ZKAllocator* heaps[3] = {heap, instanceHeap, auxiliaryHeap};
    for (int i = 0; i < 3; ++i) {
        FXEnvironmentDetail::Slot& slot = GetSlot(i);
        if (slot.started) continue;
        slot.holder.Create(heaps[i], chunkSize, i == 2);
        slot.started = true;
    }
    // The chain stops at the first failed step; nothing reports it.
    bool ok = FXInitializeParticleAppearanceTypeRegistry(instanceHeap) && FXInitializeClusterTypeRegistry(instanceHeap);
    zk_int32 count = 0;
    const FXStartupRegistrationFn* registrations = FXGetClusterComponentRegistrations(&count);
    for (zk_int32 i = 0; ok && i < count; ++i) ok = registrations[i]();
}

void FXSystemShutdown() {
    using FXEnvironmentDetail::GetSlot;
    FXFinalizeClusterTypeRegistry();
    FXFinalizeParticleAppearanceTypeRegistry();
    for (int i = 0; i < 3; ++i) {
        FXEnvironmentDetail::Slot& slot = GetSlot(i);
        if (!slot.started) continue;
        slot.holder.Destroy();
        slot.started = false;
    }
}

FXEnvironmentAllocator* GetParameterAllocator() { return &FXEnvironmentDetail::GetSlot(0).holder; }
FXEnvironmentAllocator* GetInstanceAllocator() { return &FXEnvironmentDetail::GetSlot(1).holder; }
FXEnvironmentAllocator* GetAuxiliaryAllocator() { return &FXEnvironmentDetail::GetSlot(2).holder; }
bool IsSystemStarted() { return FXEnvironmentDetail::GetSlot(0).started; }

}  // namespace FFX
