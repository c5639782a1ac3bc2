// A segregated-fit heap over an address range that it never touches: blocks are handed out as
// addresses inside [base, base + size) and all bookkeeping lives on a separate allocator, so the
// range may be a file's offsets mapped onto a pseudo address as well as real memory.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

class RangeHeap {
public:
    // Blocks are whole multiples of this many bytes, placed at this granularity from the base.
    static constexpr zk_uintptr kGranule = 16;

    RangeHeap() = default;
    ~RangeHeap();
    RangeHeap(const RangeHeap&) = delete;
    RangeHeap& operator=(const RangeHeap&) = delete;

    // False when already initialised, without a bookkeeping allocator able to back containers,
    // for base 0 (0 is the failure answer of Allocate), a range smaller than one granule or one
    // that wraps around the address space.
    bool Initialize(ZKAllocator* bookkeeping, zk_uintptr base, zk_uintptr size);
    // The address of the smallest free block that fits (lowest address among equals), or 0 when
    // none fits, size is 0 or the bookkeeping allocator is exhausted.
    zk_uintptr Allocate(zk_uintptr size);
    // Addresses that Allocate did not hand out (or already freed) are ignored.
    void Free(zk_uintptr address);
    // Forgets every block and the range; Initialize may be called again.
    void Release();

    bool IsInitialized() const { return m_state != nullptr; }
    zk_uintptr GetFreeSize() const;
    zk_uintptr GetMaxFreeBlockSize() const;
    zk_uint32 GetAllocatedBlockCount() const;

private:
    struct State;
    State* m_state = nullptr;
    ZKAllocator* m_bookkeeping = nullptr;
};

}  // namespace ZKKR
