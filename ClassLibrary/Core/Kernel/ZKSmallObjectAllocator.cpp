/*
 * Builds a table of fixed-size allocators in one block from the parent heap and maps request sizes
 * to indexes in it. The constructor settles the step, bounds and class count, and the lookups
 * depend on those staying unchanged. Both lookups round the size first, then share the same index
 * arithmetic. Nothing here takes a lock.
 */
#include "ClassLibrary/Core/Kernel/ZKSmallObjectAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

ZKSmallObjectAllocatorCore::ZKSmallObjectAllocatorCore(ZKAllocator* parent, zk_uint32 chunkSize, zk_uint32 maxObjectSize,
                                                       zk_uint32 minObjectSize, zk_uint32 stepSize)
    : m_classes(nullptr), m_chunkSize(chunkSize), m_parent(parent) {
    // Doubling in 64 bits keeps a huge maxObjectSize from wrapping and passing the test.
    if (static_cast<zk_uint64>(chunkSize) <= 2ull * maxObjectSize)
        ZK_PANIC("chunk size is too small. ( chunkSize %d maxObjectSize %d)", static_cast<int>(chunkSize),
                 static_cast<int>(maxObjectSize));
    if (!IsPowerOfTwo(stepSize)) stepSize = 16;
    if (stepSize < 4) stepSize = 4;
    m_stepSize = stepSize;
    m_stepShift = static_cast<zk_uint32>(__builtin_ctz(stepSize));
    m_maxObjectSize = (maxObjectSize + 3) & ~3u;
    m_minClassSize = (minObjectSize + stepSize - 1) & ~(stepSize - 1);
    // A smallest size of 0 would make an empty class; the first class is one step.
    if (m_minClassSize == 0) m_minClassSize = stepSize;

    // Classes below the largest size, then one of exactly the largest size.
    m_classCount = 1;
    // With smallest 16, step 16 and largest 100, the loop counts 16 to 96 (six), so there are
    // seven classes.
    for (zk_uint32 size = m_minClassSize; size < m_maxObjectSize; size += stepSize) ++m_classCount;

    void* array = parent->AllocateAligned(m_classCount * sizeof(ZKFixedAllocator), alignof(ZKFixedAllocator));
    if (array == nullptr) ZK_PANIC("out of memory");
    m_classes = static_cast<ZKFixedAllocator*>(array);
    zk_uint32 index = 0;
    for (zk_uint32 size = m_minClassSize; size < m_maxObjectSize; size += stepSize, ++index)
        ::new (&m_classes[index]) ZKFixedAllocator(parent, size, chunkSize, LowestSetBit(size));
    ::new (&m_classes[index]) ZKFixedAllocator(parent, m_maxObjectSize, chunkSize, LowestSetBit(m_maxObjectSize));
}

ZKSmallObjectAllocatorCore::~ZKSmallObjectAllocatorCore() {
    // The array goes back last, since each class must be cleared and destroyed while its storage
    // is still valid.
    for (zk_uint32 i = 0; i < m_classCount; ++i) {
        m_classes[i].Clear();
        m_classes[i].~ZKFixedAllocator();
    }
    m_parent->Free(m_classes);
}

zk_int32 ZKSmallObjectAllocatorCore::ClassOfRoundedSize(zk_size_t size) const {
    if (size > m_maxObjectSize) return -1;
    // Must precede the subtraction below, which is unsigned and would wrap for smaller sizes.
    if (size <= m_minClassSize) return 0;
    // Rounds up to the next class: with smallest 16 and step 16, size 40 gives 39 >> 4 = 2, the
    // 48-byte class.
    return static_cast<zk_int32>((size - m_minClassSize + m_stepSize - 1) >> m_stepShift);
}

zk_int32 ZKSmallObjectAllocatorCore::ClassForAllocate(zk_size_t size, zk_size_t alignment) const {
    if (!IsPowerOfTwo(alignment)) ZK_PANIC("align size is invalid.");
    if (size == 0) ZK_PANIC("Block size must be bigger than 0.");
    return ClassOfRoundedSize((size + alignment - 1) & ~(alignment - 1));
}

zk_int32 ZKSmallObjectAllocatorCore::ClassForFree(zk_size_t size) const { return ClassOfRoundedSize((size + 3) & ~zk_size_t(3)); }

}  // namespace ZKKR
