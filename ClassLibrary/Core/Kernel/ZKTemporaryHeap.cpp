/*
 * Gives each thread its own linear heap for short-lived memory, carved out of one default-heap
 * allocation that begins with the management block. The block's address is held in a TLS slot and
 * mirrored in t_threadBlock; creation and release change both, since the inline fast path reads
 * only the mirror. Allocations create the heap on demand, while queries that go through FindBlock
 * leave a thread without one as it is. Reallocation is built on top of the linear heap: measure
 * the old block, take a new one, copy.
 */
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTLS.h"

namespace ZKKR {

namespace ZKTemporaryHeapDetail {

constinit thread_local TemporaryHeapBlock* t_threadBlock = nullptr;

}  // namespace ZKTemporaryHeapDetail

using ZKTemporaryHeapDetail::TemporaryHeapBlock;

namespace {

volatile zk_uint32 g_heapPointerSlot = 0;  // TemporaryHeapPointer
volatile zk_uint32 g_heapSizeSlot = 0;     // TemporaryHeapSize
// Read when a heap is created or a size of 0 is set, so a change leaves existing heaps as they
// are.
volatile zk_int32 g_defaultSize = static_cast<zk_int32>(GetFixedHeapSize(kTemporaryHeapId));

// A thread without a heap answers the queries without getting one.
TemporaryHeapBlock* FindBlock() { return ZKTemporaryHeapDetail::t_threadBlock; }

ZKLinearHeap& Heap() { return *GetTemporaryHeap(); }

// Bytes an old block can give to a copy: front blocks up to the front top, back blocks their
// usable size. A copy of the new size alone could read past the heap's buffer.
zk_size_t CopyableFrom(ZKLinearHeap& heap, void* block) {
    const zk_uintptr b = reinterpret_cast<zk_uintptr>(block);
    const zk_uintptr frontTop = reinterpret_cast<zk_uintptr>(heap.GetFrontTop());
    // The front side grows upwards, so everything from the block to the front top counts, later
    // front blocks included: with the block at offset 64 and the top at 100, 36 bytes can be read.
    if (b < frontTop) return frontTop - b;
    return heap.GetBackBlockSize(block);
}

// A failed allocation arrives as a null moved and copies nothing. Otherwise the smaller size wins:
// 36 available bytes and a new size of 64 copy 36.
void* Move(void* block, void* moved, zk_size_t size, zk_size_t available) {
    if (moved != nullptr) std::memmove(moved, block, available < size ? available : size);
    return moved;
}

}  // namespace

const zk_size_t kTemporaryHeapManagementSize = sizeof(TemporaryHeapBlock);

zk_int32 GetDefaultTemporaryHeapSize() { return g_defaultSize; }

void SetDefaultTemporaryHeapSize(zk_int32 size) { g_defaultSize = size; }

TemporaryHeapBlock* ZKTemporaryHeapDetail::FindBlockInSlot() {
    void* slot = TLS::Find(g_heapPointerSlot);
    return slot != nullptr ? *static_cast<TemporaryHeapBlock**>(slot) : nullptr;
}

TemporaryHeapBlock* ZKTemporaryHeapDetail::CreateThreadBlock() {
    CreateTemporaryHeap();
    return t_threadBlock;
}

ZKLinearHeap* CreateTemporaryHeap() {
    TemporaryHeapBlock*& pointer = TLS::Get<TemporaryHeapBlock*>(g_heapPointerSlot);
    if (pointer != nullptr) {
        ZKTemporaryHeapDetail::t_threadBlock = pointer;
        return &pointer->heap;
    }
    // Zero is the untouched state of the slot, as TLS objects start zeroed.
    zk_int32 size = TLS::Get<zk_int32>(g_heapSizeSlot);
    if (size == 0) size = g_defaultSize;
    // The sign is tested before the cast, which would turn a negative setting into a huge size
    // that passes the second test. A size equal to the management size passes and leaves an empty
    // buffer.
    if (size < 0 || static_cast<zk_size_t>(size) < kTemporaryHeapManagementSize)
        ZK_PANIC("Temporary heap setting is too small.");
    void* memory = GetCachedDefaultHeap()->Allocate(static_cast<zk_size_t>(size));
    if (memory == nullptr) ZK_PANIC("Could not allocate temporary heap for thread. Out of memory.");
    TemporaryHeapBlock* block = ::new (memory) TemporaryHeapBlock();
    block->heap.Initialize(static_cast<unsigned char*>(memory) + kTemporaryHeapManagementSize,
                           static_cast<zk_size_t>(size) - kTemporaryHeapManagementSize);
    pointer = block;
    ZKTemporaryHeapDetail::t_threadBlock = block;
    return &block->heap;
}

void ReleaseTemporaryHeap() {
    // Find rather than Get, so that a release does not create the slot object.
    void* slot = TLS::Find(g_heapPointerSlot);
    if (slot == nullptr) return;
    TemporaryHeapBlock*& pointer = *static_cast<TemporaryHeapBlock**>(slot);
    TemporaryHeapBlock* block = pointer;
    if (block == nullptr) return;
    // Both pointers are cleared, so a later allocation on this thread creates a new heap instead
    // of reaching freed memory.
    pointer = nullptr;
    ZKTemporaryHeapDetail::t_threadBlock = nullptr;
    block->heap.Clear();
    block->~TemporaryHeapBlock();
    GetCachedDefaultHeap()->Free(block);
}

// A 0 is resolved at once: the thread keeps the default of this moment even if the process default
// changes before its heap is created.
void SetTemporaryHeapSize(zk_int32 size) { TLS::Get<zk_int32>(g_heapSizeSlot) = size != 0 ? size : g_defaultSize; }

bool IsInTemporaryHeap(const void* address) {
    TemporaryHeapBlock* block = FindBlock();
    return block != nullptr && block->heap.Contains(address);
}

// ---- Front face -------------------------------------------------------------------------------

zk_uint32 TemporaryAllocator::GetTotalSize() { return Heap().GetTotalSize(); }

zk_uint32 TemporaryAllocator::GetFreeSize() { return Heap().GetFreeSize(); }

zk_uint32 TemporaryAllocator::GetMaxFreeBlockSize() { return Heap().GetMaxFreeBlockSize(); }

void* TemporaryAllocator::Allocate(zk_size_t size) { return Heap().Allocate(size); }

void* TemporaryAllocator::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    return Heap().AllocateAligned(size, alignment);
}

void* TemporaryAllocator::Reallocate(void* block, zk_size_t size) { return ReallocateAligned(block, size, 1); }

void* TemporaryAllocator::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    ZKLinearHeap& heap = Heap();
    if (block == nullptr) return heap.AllocateAligned(size, alignment);
    if (size == 0) return nullptr;  // front blocks are not released one by one
    // Must be measured before the new allocation, which raises the front top: with the block at 64
    // and the top at 100, 64 new bytes without padding move the top to 164, and 100 bytes would
    // look copyable instead of 36.
    const zk_size_t available = CopyableFrom(heap, block);
    return Move(block, heap.AllocateAligned(size, alignment), size, available);
}

void* TemporaryAllocator::AllocateBack(zk_size_t size) { return Heap().AllocateBack(size); }

void* TemporaryAllocator::AllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
    return Heap().AllocateAlignedBack(size, alignment);
}

void* TemporaryAllocator::ReallocateBack(void* block, zk_size_t size) {
    return ReallocateAlignedBack(block, size, ZKLinearHeap::kBackAlignment);
}

void* TemporaryAllocator::ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) {
    ZKLinearHeap& heap = Heap();
    if (block == nullptr) return heap.AllocateAlignedBack(size, alignment);
    if (size == 0) {
        heap.FreeBack(block);
        return nullptr;
    }
    const zk_size_t available = CopyableFrom(heap, block);
    void* moved = Move(block, heap.AllocateAlignedBack(size, alignment), size, available);
    // The old block goes only after a successful copy, so on failure the caller still owns it.
    // Both exist for a moment, and the heap needs room for both.
    if (moved != nullptr) heap.FreeBack(block);
    return moved;
}

void TemporaryAllocator::FreeBack(void* block) { Heap().FreeBack(block); }

bool TemporaryAllocator::IsAllocatedBlock(void* address) {
    TemporaryHeapBlock* block = FindBlock();
    return block != nullptr && block->heap.IsAllocatedBlock(address);
}

bool TemporaryAllocator::WalkBlocks(ZKHeapWalkRecord& record) {
    TemporaryHeapBlock* block = FindBlock();
    return block != nullptr && block->heap.WalkBlocks(record);
}

void* TemporaryAllocator::CheckBlock(void* address) {
    TemporaryHeapBlock* block = FindBlock();
    return block != nullptr ? block->heap.CheckBlock(address) : nullptr;
}

// ---- Functions on the calling thread's heap ---------------------------------------------------

void* TemporaryHeapReallocate(void* block, zk_size_t size) {
    return ZKTemporaryHeapDetail::ThreadBlock()->front.Reallocate(block, size);
}

void* TemporaryHeapAllocateBack(zk_size_t size) { return Heap().AllocateBack(size); }

void* TemporaryHeapAllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
    return Heap().AllocateAlignedBack(size, alignment);
}

void* TemporaryHeapReallocateBack(void* block, zk_size_t size) {
    return ZKTemporaryHeapDetail::ThreadBlock()->front.ReallocateBack(block, size);
}

void TemporaryHeapFreeBack(void* block) { Heap().FreeBack(block); }

zk_uint32 TemporaryHeapGetTotalSize() { return Heap().GetTotalSize(); }

zk_uint32 TemporaryHeapGetFreeSize() { return Heap().GetFreeSize(); }

}  // namespace ZKKR
