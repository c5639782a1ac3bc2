// A two-ended bump heap over one buffer: the front grows upwards and is released only by
// rewinding to a mark; the back grows downwards, block by block, and each back block can be
// released on its own (its space returns once every back block below it is released too).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"

namespace ZKKR {

// Invariant: begin <= front top <= back top <= end. Every operation is O(1) except FreeBack,
// which may step over the back blocks freed out of order before it. No lock: one owner.
//
// Front blocks carry nothing. Back blocks carry an 8-byte header right below the block: the
// back top before the block was taken (a 32-bit offset from begin, so the buffer is at most
// 4 GiB) and an in-use word (1 in use, 0 freed). Back blocks are aligned to at least 8 bytes so
// that they can hold pointers.
class ZKLinearHeap {
public:
    static constexpr zk_size_t kBackHeaderSize = 8;
    static constexpr zk_size_t kBackAlignment = 8;

    ZKLinearHeap() : m_begin(0), m_end(0), m_frontTop(0), m_backTop(0) {}
    // Leaves the buffer addressable (in the sanitizer build) for whoever owns it next.
    ~ZKLinearHeap() { ZKHeapPoison::UnpoisonRange(m_begin, m_end); }

    // False when the heap is already laid on a buffer, or the buffer is above 4 GiB.
    bool Initialize(void* buffer, zk_size_t size);
    void Clear();

    // Null when the front would pass the back top; no alignment. Inline: the temporary heap's
    // fast path.
    void* Allocate(zk_size_t size) {
        if (size > m_backTop - m_frontTop) return nullptr;
        void* block = reinterpret_cast<void*>(m_frontTop);
        m_frontTop += size;
        ZKHeapPoison::Unpoison(block, size);
        return block;
    }
    // Null for an alignment that is not a power of two. Inline like Allocate: the temporary
    // heap's aligned fast path.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) {
        if (!IsPowerOfTwo(alignment)) return nullptr;
        const zk_uintptr padded = (m_frontTop + alignment - 1) & ~zk_uintptr(alignment - 1);
        if (padded > m_backTop || size > m_backTop - padded) return nullptr;
        // The padding too: the front is one used region, and a copy of a front block may run to
        // the top.
        ZKHeapPoison::UnpoisonRange(m_frontTop, padded + size);
        m_frontTop = padded + size;
        return reinterpret_cast<void*>(padded);
    }
    // Front blocks are released only by rewinding: this only checks that the block is the heap's
    // ("given memory block does not seem to belong here." otherwise).
    void Free(void* block);
    // Rewinds the front top to a mark (a former front top); a mark above it changes nothing.
    // A mark outside [begin, end] panics.
    void FreeUntil(void* mark) {
        const zk_uintptr m = reinterpret_cast<zk_uintptr>(mark);
        if (m < m_begin || m > m_end) PanicForeignMark();
        if (m < m_frontTop) {
            ZKHeapPoison::PoisonRange(m, m_frontTop);
            m_frontTop = m;
        }
    }
    void Reset();

    void* AllocateBack(zk_size_t size);
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment);
    void FreeBack(void* block);

    void* GetFrontTop() const { return reinterpret_cast<void*>(m_frontTop); }
    void* GetBackTop() const { return reinterpret_cast<void*>(m_backTop); }
    void* GetBegin() const { return reinterpret_cast<void*>(m_begin); }
    void* GetEnd() const { return reinterpret_cast<void*>(m_end); }
    bool Contains(const void* address) const {
        const zk_uintptr a = reinterpret_cast<zk_uintptr>(address);
        return m_begin <= a && a < m_end;
    }
    // Usable size of a live back block (up to the header of the block above, or end).
    zk_size_t GetBackBlockSize(void* block) const;

    zk_uint32 GetTotalSize() const { return static_cast<zk_uint32>(m_end - m_begin); }
    zk_uint32 GetFreeSize() const { return static_cast<zk_uint32>(m_backTop - m_frontTop); }
    zk_uint32 GetMaxFreeBlockSize() const { return GetFreeSize(); }
    bool IsAllocatedBlock(const void* address) const { return Contains(address); }
    // Null when sound, else the first inconsistent word's address. Front-side addresses are
    // always sound; a back block is checked with the block above it.
    void* CheckBlock(void* block) const;
    // The front region as one used block, the gap as one free block, then each back block upwards.
    bool WalkBlocks(ZKHeapWalkRecord& record) const;

private:
    struct BackHeader {
        zk_uint32 previousTop;  // offset from begin
        zk_uint32 inUse;
    };

    BackHeader* HeaderAt(zk_uintptr address) const { return reinterpret_cast<BackHeader*>(address); }
    ZK_HEAP_UNCHECKED zk_uintptr Above(const BackHeader* header) const { return m_begin + header->previousTop; }
    void* TakeBack(zk_size_t size, zk_size_t alignment);
    [[noreturn]] static void PanicForeignMark();

    zk_uintptr m_begin;
    zk_uintptr m_end;
    zk_uintptr m_frontTop;
    zk_uintptr m_backTop;
};

}  // namespace ZKKR
