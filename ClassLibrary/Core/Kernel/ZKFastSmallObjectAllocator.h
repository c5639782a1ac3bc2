// Serves small requests from one ZKFastFixedAllocator per size class and passes larger ones to the
// parent heap; the single-threaded partner of ZKSmallObjectAllocator for owners that never share
// it. Not a ZKAllocator: owners call it directly and give size and alignment again on Free.
//
// Classes run downwards from the largest object size (raised to the largest alignment) by the
// step, down to the smallest object size; class k holds blocks of largest - k x step. Cost: O(1)
// class choice plus the fast fixed allocator's O(1).
#pragma once

#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThreadingPolicy.h"

namespace ZKKR {

// The untyped part.
class ZKFastSmallObjectAllocatorCore {
public:
    ZKFastSmallObjectAllocatorCore(ZKAllocator* parent, zk_uint32 chunkSize, zk_uint32 maxObjectSize,
                                   zk_uint32 minObjectSize, zk_uint32 stepSize, zk_uint32 maxAlignment);
    ~ZKFastSmallObjectAllocatorCore();
    ZKFastSmallObjectAllocatorCore(const ZKFastSmallObjectAllocatorCore&) = delete;
    ZKFastSmallObjectAllocatorCore& operator=(const ZKFastSmallObjectAllocatorCore&) = delete;

    void* Allocate(zk_size_t size, zk_size_t alignment);
    void Free(void* block, zk_size_t size, zk_size_t alignment);

    zk_uint32 GetClassCount() const { return m_classCount; }
    const ZKFastFixedAllocator& GetClass(zk_uint32 index) const { return m_classes[index]; }
    zk_uint32 GetMaxObjectSize() const { return m_maxObjectSize; }

private:
    // The class for a request already raised to its alignment, or -1 for the parent.
    zk_int32 ClassOf(zk_size_t roundedSize) const;

    ZKFastFixedAllocator* m_classes;
    zk_uint32 m_classCount;
    zk_uint32 m_stepShift;
    zk_uint32 m_maxObjectSize;
    ZKAllocator* m_parent;
};

template <class ThreadingPolicy>
class ZKFastSmallObjectAllocator {
    static_assert(std::is_same_v<ThreadingPolicy, ZKSingleThreadingPolicy>,
                  "the fast small-object allocator exists only for a single thread");

public:
    // Panics "min obj size(%d) > max obj size(%d)", and when the step or the largest alignment is
    // not a power of two, or when the parent has no room for the class table.
    ZKFastSmallObjectAllocator(ZKAllocator* parent, zk_uint32 chunkSize, zk_uint32 maxObjectSize,
                               zk_uint32 minObjectSize, zk_uint32 stepSize, zk_uint32 maxAlignment)
        : m_core(parent, chunkSize, maxObjectSize, minObjectSize, stepSize, maxAlignment) {}
    virtual ~ZKFastSmallObjectAllocator() {}
    ZKFastSmallObjectAllocator(const ZKFastSmallObjectAllocator&) = delete;
    ZKFastSmallObjectAllocator& operator=(const ZKFastSmallObjectAllocator&) = delete;

    void* Allocate(zk_size_t size, zk_size_t alignment) { return m_core.Allocate(size, alignment); }
    // size and alignment: those given to Allocate. Panics "align size is invalid.".
    void Free(void* block, zk_size_t size, zk_size_t alignment) { m_core.Free(block, size, alignment); }

    zk_uint32 GetClassCount() const { return m_core.GetClassCount(); }
    const ZKFastFixedAllocator& GetClass(zk_uint32 index) const { return m_core.GetClass(index); }
    zk_uint32 GetMaxObjectSize() const { return m_core.GetMaxObjectSize(); }

private:
    ZKFastSmallObjectAllocatorCore m_core;
    ZKDummySyncObject m_lock;
};

}  // namespace ZKKR
