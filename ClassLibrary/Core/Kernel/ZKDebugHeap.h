// The heap of the class library's debugging facilities (the memory debugger and the thread
// debugger), which must never allocate from the heaps they watch. It is a regular heap on a
// memory source of its own, or, when no buffer is configured, a thin locked layer over the
// fallback heap ("fallback mode"). It adds no guard words or headers of its own.
//
// The debug allocator face (GetAllocator) sends allocation, aligned allocation, release and the
// total size through the debug heap's own lock; its other slots reach the single-threaded regular
// heap without it, so callers that use them from several threads take the face's Lock and Unlock.
// Cost: the regular heap's, plus one lock round trip for the locked operations.
#pragma once

#include <iosfwd>

#include "ClassLibrary/Core/Kernel/ZKHeapAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKRegularHeap.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"

namespace ZKIO {
class ZKOutputStream;
}

namespace ZKKR {

class ZKDebugHeap;

// A regular heap with the single-threading policy and no heap-manager registration: the debug
// heap's inner heap. Its face forwards every slot straight to the regular heap; the lock slots
// act on a dummy sync object. Capabilities 0x63.
class DebugDynamicHeap : public ZKKRD::LockedHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy> {
public:
    typedef ZKKRD::HeapAllocator<DebugDynamicHeap> Face;

    explicit DebugDynamicHeap(zk_int32 heapId) : m_heapId(heapId), m_face(this) {}
    ~DebugDynamicHeap() = default;

    zk_int32 GetHeapId() { return m_heapId; }
    ZKAllocator* GetAllocator() { return &m_face; }
    bool IsSetUp() const { return m_heap.IsInitialized(); }

private:
    zk_int32 m_heapId;
    Face m_face;
};

class ZKDebugHeap {
public:
    // Builds the inner heap (not yet set up), the lock and both faces.
    explicit ZKDebugHeap(zk_int32 heapId);
    // Finalises the regular heap when it is still set up.
    ~ZKDebugHeap();
    ZKDebugHeap(const ZKDebugHeap&) = delete;
    ZKDebugHeap& operator=(const ZKDebugHeap&) = delete;

    // (buffer, size): the regular heap on the buffer. (null, 0): fallback mode. Panics "Debug heap
    // is tried to be initialized with bad parameters." for a buffer without a size, a size without
    // a buffer or a buffer the heap refuses, and "Debug heap initialization condition is
    // contradicted." when the regular heap is already set up.
    void Initialize(void* buffer, zk_size_t size);
    // Clears the regular heap and gives the buffer to the parent allocator when there is one.
    // Panics "Debug heap initialization condition is contradicted." when the state does not fit.
    void Finalize();

    // While allocation is blocked, and whenever the heap has no room, the memory debugger hears of
    // the exhaustion and the answer is null.
    void* Allocate(zk_size_t size);
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void Free(void* block);
    void DisableAllocation() { m_allocationBlocked = 1; }
    void EnableAllocation() { m_allocationBlocked = 0; }

    ZKAllocator* GetAllocator() { return &m_debugFace; }
    ZKAllocator* GetInnerAllocator() { return m_inner.GetAllocator(); }
    bool IsFallbackMode() const { return m_fallback != 0; }
    bool IsSetUp() const { return m_inner.IsSetUp(); }
    void* GetBuffer() const { return m_buffer; }
    // The heap the buffer came from, which takes it back at Finalize (null: nobody).
    void SetParentAllocator(ZKAllocator* parent) { m_parent = parent; }

    // Block listings in address order, under the lock. PrintBlocks: one line per used block.
    // PrintBlockList: form 5 a table of every block, form 6 comma-separated values; other forms
    // write nothing. Lines end with a line break on text streams and "\r\n" on output streams. In
    // fallback mode each prints only a notice. (The output-stream forms live with the streams.)
    void PrintBlocks(std::ostream& stream);
    void PrintBlocks(ZKIO::ZKOutputStream& stream);
    void PrintBlockList(std::ostream& stream, zk_int32 form);
    void PrintBlockList(ZKIO::ZKOutputStream& stream, zk_int32 form);
    // The listing itself: every line, without its end, handed to the writer.
    typedef void (*LineWriter)(void* context, const char* line);
    void ListBlocks(bool all, zk_int32 form, LineWriter writer, void* context);

    // The slots of the debug allocator face.
    zk_int32 GetHeapId() { return m_heapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool) { return word = ZKSingleThreadingPolicy::kCapabilities; }
    // Under the lock; 0xFFFFFFFF in fallback mode.
    zk_uint32 GetTotalSize();
    zk_uint32 GetFreeSize() { return m_inner.GetFreeSize(); }
    zk_uint32 GetMaxFreeBlockSize() { return m_inner.GetMaxFreeBlockSize(); }
    zk_uint32 GetAllocatedBlockCount() { return m_inner.GetAllocatedBlockCount(); }
    zk_uint32 GetBlockSize(void* block) { return m_inner.GetBlockSize(block); }
    void* Reallocate(void* block, zk_size_t size) { return m_inner.Reallocate(block, size); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        return m_inner.ReallocateAligned(block, size, alignment);
    }
    void FreeAll() { m_inner.FreeAll(); }
    void* AllocateBack(zk_size_t size) { return m_inner.AllocateBack(size); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) { return m_inner.AllocateAlignedBack(size, alignment); }
    void* ReallocateBack(void* block, zk_size_t size) { return m_inner.ReallocateBack(block, size); }
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) {
        return m_inner.ReallocateAlignedBack(block, size, alignment);
    }
    void FreeBack(void* block) { m_inner.FreeBack(block); }
    bool CheckHeap() { return true; }
    bool IsAllocatedBlock(void* address) { return m_inner.IsAllocatedBlock(address); }
    bool WalkBlocks(ZKHeapWalkRecord& record) { return m_inner.WalkBlocks(record); }
    void Lock() { m_lock.Lock(kSyncInfinite); }
    void Unlock() { m_lock.Unlock(); }
    void* CheckBlock(void* block) { return m_inner.CheckBlock(block); }

private:
    ZKAllocator* m_parent;
    zk_int32 m_heapId;
    void* m_buffer;
    DebugDynamicHeap m_inner;
    ZKUT::ZKLifecycleAdapter<ZKPlainLightMutex> m_lock;
    zk_uint8 m_fallback;
    zk_uint8 m_allocationBlocked;
    ZKKRD::HeapAllocator<ZKDebugHeap> m_debugFace;
};

}  // namespace ZKKR
