// Serves small requests from one ZKFixedAllocator per size class and passes larger ones to the
// parent heap. Not a ZKAllocator: owners call it directly and give the size again on Free.
//
// Classes run from the smallest object size (raised to the step) by the step, plus one last class
// of exactly the largest size. A request of size s and alignment a goes to the first class that
// holds s raised to a; above the largest size it is the parent's AllocateAligned.
// Cost: O(1) class choice plus the fixed allocator's cost. With ZKMultiThreadingPolicy every
// class operation holds a light mutex; with ZKSingleThreadingPolicy nothing is locked.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFixedAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThreadingPolicy.h"

namespace ZKKR {

// The untyped part shared by both threading forms.
class ZKSmallObjectAllocatorCore {
public:
    ZKSmallObjectAllocatorCore(ZKAllocator* parent, zk_uint32 chunkSize, zk_uint32 maxObjectSize,
                               zk_uint32 minObjectSize, zk_uint32 stepSize);
    ~ZKSmallObjectAllocatorCore();
    ZKSmallObjectAllocatorCore(const ZKSmallObjectAllocatorCore&) = delete;
    ZKSmallObjectAllocatorCore& operator=(const ZKSmallObjectAllocatorCore&) = delete;

    // Panics "align size is invalid." and "Block size must be bigger than 0."; answers the class
    // for the request, or -1 when it belongs to the parent.
    zk_int32 ClassForAllocate(zk_size_t size, zk_size_t alignment) const;
    zk_int32 ClassForFree(zk_size_t size) const;

    zk_uint32 GetClassCount() const { return m_classCount; }
    ZKFixedAllocator& GetClass(zk_uint32 index) { return m_classes[index]; }
    zk_uint32 GetChunkSize() const { return m_chunkSize; }
    zk_uint32 GetMaxObjectSize() const { return m_maxObjectSize; }
    zk_uint32 GetMinClassSize() const { return m_minClassSize; }
    zk_uint32 GetStepSize() const { return m_stepSize; }
    ZKAllocator* GetParent() const { return m_parent; }

private:
    zk_int32 ClassOfRoundedSize(zk_size_t size) const;

    ZKFixedAllocator* m_classes;
    zk_uint32 m_chunkSize;
    zk_uint32 m_maxObjectSize;
    zk_uint32 m_minClassSize;
    zk_uint32 m_stepSize;
    zk_uint32 m_classCount;
    zk_uint32 m_stepShift;
    ZKAllocator* m_parent;
};

template <class ThreadingPolicy>
class ZKSmallObjectAllocator : public ZKUT::ZKNonCopyable {
public:
    // Panics "chunk size is too small. ( chunkSize %d maxObjectSize %d)" unless a chunk holds more
    // than two of the largest objects. A step that is not a power of two becomes 16.
    ZKSmallObjectAllocator(ZKAllocator* parent, zk_uint32 chunkSize, zk_uint32 maxObjectSize, zk_uint32 minObjectSize,
                           zk_uint32 stepSize)
        : m_lock(), m_core(parent, chunkSize, maxObjectSize, minObjectSize, stepSize) {}
    // Every class gives its chunks back to the parent.
    ~ZKSmallObjectAllocator() override {}

    void* Allocate(zk_size_t size, zk_size_t alignment) {
        const zk_int32 index = m_core.ClassForAllocate(size, alignment);
        if (index < 0) return m_core.GetParent()->AllocateAligned(size, alignment);
        ScopedLock lock(m_lock);
        ZKFixedAllocator& sizeClass = m_core.GetClass(static_cast<zk_uint32>(index));
        void* block = sizeClass.Allocate();
        // The caller may use the size it asked for; the rest of the class's block stays poisoned.
        if (block != nullptr) ZKHeapPoison::Poison(static_cast<unsigned char*>(block) + size, sizeClass.GetBlockSize() - size);
        return block;
    }
    // size: the size given to Allocate. Null: nothing.
    void Free(void* block, zk_size_t size) {
        if (block == nullptr) return;
        const zk_int32 index = m_core.ClassForFree(size);
        if (index < 0) {
            m_core.GetParent()->Free(block);
            return;
        }
        ScopedLock lock(m_lock);
        m_core.GetClass(static_cast<zk_uint32>(index)).Free(block);
    }

    zk_uint32 GetClassCount() const { return m_core.GetClassCount(); }
    const ZKFixedAllocator& GetClass(zk_uint32 index) { return m_core.GetClass(index); }
    zk_uint32 GetMaxObjectSize() const { return m_core.GetMaxObjectSize(); }

private:
    // Declared first so that it outlives the classes it guards.
    ZKUT::ZKLifecycleAdapter<typename ThreadingPolicy::SyncObject> m_lock;
    ZKSmallObjectAllocatorCore m_core;
};

}  // namespace ZKKR
