/*
 * Vets the heap a container is bound to and serves the container's allocations from it, turning a
 * null block into a TransactionAbort or a panic.
 */
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace ZKKR {

void CheckContainerHeap(ZKAllocator* heap) {
    // Null is tested first because the capability call needs a heap.
    if (heap == nullptr || (heap->GetFrontCapabilities() & kCapabilityContainers) == 0)
        ZK_PANIC("Tried to create container with incompatible heap.");
}

void* ContainerAllocate(ZKAllocator* heap, zk_size_t size, zk_size_t alignment) {
    void* block = heap->AllocateAligned(size, alignment);
    if (block != nullptr) return block;
    // A nonzero flag means a TransactionPoint further up this thread's stack catches the throw;
    // with none open, nothing here would catch it.
    if (GetTransactionFlag() != 0) throw TransactionAbort();
    ZK_PANIC("Transaction failed. See above message for detail.");
}

void* AllocateOrAbort(ZKAllocator* heap, zk_size_t size, zk_size_t alignment) {
    void* block = heap->AllocateAligned(size, alignment);
    if (block != nullptr) return block;
    if (GetTransactionFlag() != 0) throw TransactionAbort();
    // Reached only with no transaction open, so a failure that unwinds leaves no trace line. The
    // casts match the %d fields.
    Trace("Out of memory. HeapID=%d, MemFree:%d/%d(max:%d), Requested:%d", heap->GetHeapId(),
          static_cast<int>(heap->GetFreeSize()), static_cast<int>(heap->GetTotalSize()),
          static_cast<int>(heap->GetMaxFreeBlockSize()), static_cast<int>(size));
    Panic(nullptr, 0, "Transaction failed. See above message for detail.");
}

}  // namespace ZKKR
