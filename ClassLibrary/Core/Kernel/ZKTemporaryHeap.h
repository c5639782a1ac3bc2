// Every thread's private temporary heap and the scope that rewinds it.
//
// The temporary heap is a ZKLinearHeap created lazily on the default heap, one per thread,
// with its management in front of the buffer (kTemporaryHeapManagementSize bytes: the linear
// heap and the two faces). Short-lived work (formatting, path building, parsing) takes memory
// here so that it never touches the shared heaps: no lock, O(1) per block. A temporary heap must
// not be used from another thread; its faces always act on the calling thread's heap.
//
// The thread's heap is found through a thread_local pointer that mirrors its TemporaryHeapPointer
// TLS slot (set and cleared together with it), so the front allocation, the mark and the rewind
// are a few inline instructions once the heap exists; creation and release take the slot's path.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKLinearHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"

namespace ZKKR {

// The front face (heap id 1026, capability word 0x11 for the front and 0x33 for the back): front
// blocks are released only by rewinding, the back operations take and release back blocks one by
// one. Every slot works on the calling thread's temporary heap, creating it first where it must;
// CheckHeap, IsAllocatedBlock, WalkBlocks and CheckBlock answer true, false, false and null on a
// thread that has none. Reallocation copies the new size, bounded by what the old block can hold.
class TemporaryAllocator : public ZKAllocator {
public:
    zk_int32 GetHeapId() override { return kTemporaryHeapId; }
    zk_uint32 GetCapabilities(zk_uint32& word, bool back) override { return word = back ? 0x33 : GetFixedHeapCapabilities(kTemporaryHeapId); }
    zk_uint32 GetTotalSize() override;
    zk_uint32 GetFreeSize() override;
    zk_uint32 GetMaxFreeBlockSize() override;
    zk_uint32 GetAllocatedBlockCount() override { return 0; }
    zk_uint32 GetBlockSize(void*) override { return 0; }
    void* Allocate(zk_size_t size) override;
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override;
    void* Reallocate(void* block, zk_size_t size) override;
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) override;
    void Free(void*) override {}
    void FreeAll() override {}
    void* AllocateBack(zk_size_t size) override;
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) override;
    void* ReallocateBack(void* block, zk_size_t size) override;
    void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) override;
    void FreeBack(void* block) override;
    bool CheckHeap() override { return true; }
    bool IsAllocatedBlock(void* address) override;
    bool WalkBlocks(ZKHeapWalkRecord& record) override;
    void Lock() override {}
    void Unlock() override {}
    void* CheckBlock(void* block) override;
};

namespace ZKTemporaryHeapDetail {

// One per thread, on the default heap; the linear heap's buffer follows it.
struct TemporaryHeapBlock {
    TemporaryHeapBlock() : back(&front) {}

    ZKLinearHeap heap;
    TemporaryAllocator front;
    ZKBackAllocator back;
};

// The calling thread's block exactly as its TemporaryHeapPointer slot holds it (null when the
// thread has none): whoever sets or clears the slot, or releases the thread's TLS objects, sets
// or clears this too. constinit: no dynamic initialisation, so other files read it directly.
extern constinit thread_local TemporaryHeapBlock* t_threadBlock;

// The block through the slot itself, creating nothing; the thread_local always agrees with it.
TemporaryHeapBlock* FindBlockInSlot();
// The calling thread's block, created on first use (the slow path of ThreadBlock).
TemporaryHeapBlock* CreateThreadBlock();

inline TemporaryHeapBlock* ThreadBlock() {
    TemporaryHeapBlock* block = t_threadBlock;
    if (__builtin_expect(block == nullptr, 0)) block = CreateThreadBlock();
    return block;
}

}  // namespace ZKTemporaryHeapDetail

// Bytes of management in front of a temporary heap's buffer; a heap setting below it panics.
extern const zk_size_t kTemporaryHeapManagementSize;
// The process default size of a temporary heap (16384 bytes unless the application changes it
// before threads start).
zk_int32 GetDefaultTemporaryHeapSize();
void SetDefaultTemporaryHeapSize(zk_int32 size);

// The calling thread's temporary heap, created when it has none.
inline ZKLinearHeap* GetTemporaryHeap() { return &ZKTemporaryHeapDetail::ThreadBlock()->heap; }
// Creates the calling thread's temporary heap (when it has none) with the thread's size setting.
// Panics "Temporary heap setting is too small." below the management size and "Could not
// allocate temporary heap for thread. Out of memory." when the default heap cannot give it.
ZKLinearHeap* CreateTemporaryHeap();
// Gives the calling thread's temporary heap back to the default heap; nothing when it has none.
void ReleaseTemporaryHeap();
// Size of the calling thread's heap created later (0: the process default).
void SetTemporaryHeapSize(zk_int32 size);
// The back face: blocks taken from the back side and released one by one. Short-lived objects
// and containers use this one.
inline ZKAllocator* GetTemporaryAllocator() { return &ZKTemporaryHeapDetail::ThreadBlock()->back; }
// The front face.
inline ZKAllocator* TemporaryHeapGetFrontAllocator() { return &ZKTemporaryHeapDetail::ThreadBlock()->front; }
// True when the address lies in the calling thread's temporary heap buffer; creates nothing.
bool IsInTemporaryHeap(const void* address);

// The front face's operations as functions on the calling thread's heap.
inline void* TemporaryHeapAllocate(zk_size_t size) { return GetTemporaryHeap()->Allocate(size); }
inline void* TemporaryHeapAllocateAligned(zk_size_t size, zk_size_t alignment) {
    return GetTemporaryHeap()->AllocateAligned(size, alignment);
}
void* TemporaryHeapReallocate(void* block, zk_size_t size);
void* TemporaryHeapAllocateBack(zk_size_t size);
void* TemporaryHeapAllocateAlignedBack(zk_size_t size, zk_size_t alignment);
void* TemporaryHeapReallocateBack(void* block, zk_size_t size);
void TemporaryHeapFreeBack(void* block);
zk_uint32 TemporaryHeapGetTotalSize();
zk_uint32 TemporaryHeapGetFreeSize();
inline void* TemporaryHeapGetMark() { return GetTemporaryHeap()->GetFrontTop(); }
inline void TemporaryHeapRewind(void* mark) { GetTemporaryHeap()->FreeUntil(mark); }

// Rewinds the calling thread's temporary heap, when the scope ends, to the front top it found:
// front blocks taken inside the scope are released, those of enclosing scopes kept. Meant for
// the stack.
class ZKTemporaryHeap : public ZKUT::ZKNonCopyable {
public:
    ZKTemporaryHeap() : m_mark(TemporaryHeapGetMark()) {}
    ~ZKTemporaryHeap() override { TemporaryHeapRewind(m_mark); }

private:
    void* m_mark;
};

}  // namespace ZKKR
