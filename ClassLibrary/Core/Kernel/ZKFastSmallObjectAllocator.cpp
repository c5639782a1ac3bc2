#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

ZKFastSmallObjectAllocatorCore::ZKFastSmallObjectAllocatorCore(ZKAllocator* parent, zk_uint32 chunkSize,
                                                               zk_uint32 maxObjectSize, zk_uint32 minObjectSize,
                                                               zk_uint32 stepSize, zk_uint32 maxAlignment)
    : m_classes(nullptr), m_classCount(0), m_parent(parent) {
    if (minObjectSize > maxObjectSize)
        ZK_PANIC("min obj size(%d) > max obj size(%d)", static_cast<int>(minObjectSize), static_cast<int>(maxObjectSize));
    if (!IsPowerOfTwo(stepSize)) ZK_PANIC("objStepSize(%d)が２の累乗ではありません。", static_cast<int>(stepSize));
    if (!IsPowerOfTwo(maxAlignment)) ZK_PANIC("maxAlign(%d)が２の累乗ではありません。", static_cast<int>(maxAlignment));
    if (stepSize < 4) stepSize = 4;
    if (maxAlignment < 4) maxAlignment = 4;
    m_stepShift = static_cast<zk_uint32>(__builtin_ctz(stepSize));
    m_maxObjectSize = (maxObjectSize + maxAlignment - 1) & ~(maxAlignment - 1);

    // Sizes largest, largest - step, ... down to the smallest; a size of 0 never makes a class.
    const zk_uint32 floor = minObjectSize > 0 ? minObjectSize : 1;
    m_classCount = m_maxObjectSize >= floor ? (m_maxObjectSize - floor) / stepSize + 1 : 1;

    const zk_size_t bytes = m_classCount * sizeof(ZKFastFixedAllocator);
    void* array = parent->AllocateAligned(bytes, alignof(ZKFastFixedAllocator));
    if (array == nullptr)
        ZK_PANIC("固定サイズアロケータ用のバッファ(%d[byte])の確保に失敗しました。　heap id = %d free size = %d ",
                 static_cast<int>(bytes), static_cast<int>(parent->GetHeapId()), static_cast<int>(parent->GetFreeSize()));
    m_classes = static_cast<ZKFastFixedAllocator*>(array);
    for (zk_uint32 k = 0; k < m_classCount; ++k) {
        zk_uint32 size = m_maxObjectSize - k * stepSize;
        if (size == 0) size = 4;
        ::new (&m_classes[k]) ZKFastFixedAllocator(parent, size, chunkSize, LowestSetBit(size));
    }
}

ZKFastSmallObjectAllocatorCore::~ZKFastSmallObjectAllocatorCore() {
    // Each pool gives its pages back as it is destroyed.
    for (zk_uint32 k = 0; k < m_classCount; ++k) m_classes[k].~ZKFastFixedAllocator();
    m_parent->Free(m_classes);
}

zk_int32 ZKFastSmallObjectAllocatorCore::ClassOf(zk_size_t roundedSize) const {
    if (roundedSize > m_maxObjectSize) return -1;
    const zk_size_t index = (m_maxObjectSize - roundedSize) >> m_stepShift;
    return static_cast<zk_int32>(index < m_classCount ? index : m_classCount - 1);
}

void* ZKFastSmallObjectAllocatorCore::Allocate(zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) ZK_PANIC("align size is invalid.");
    const zk_int32 index = ClassOf((size + alignment - 1) & ~(alignment - 1));
    if (index < 0) return m_parent->AllocateAligned(size, alignment);
    void* block = m_classes[index].Allocate();
    // The caller may use the size it asked for; the rest of the class's block stays poisoned.
    if (block != nullptr) ZKHeapPoison::Poison(static_cast<unsigned char*>(block) + size, m_classes[index].GetBlockSize() - size);
    return block;
}

void ZKFastSmallObjectAllocatorCore::Free(void* block, zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) ZK_PANIC("align size is invalid.");
    if (block == nullptr) return;
    const zk_int32 index = ClassOf((size + alignment - 1) & ~(alignment - 1));
    if (index < 0) {
        m_parent->Free(block);
        return;
    }
    m_classes[index].Free(block);
}

}  // namespace ZKKR
