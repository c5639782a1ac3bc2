/*
 * Compiles the regular-heap dynamic heaps, multi-threaded and single-threaded, together with their
 * faces and forwarding allocators.
 */
#include "ClassLibrary/Core/Kernel/ZKDynamicHeap.h"

namespace ZKKRD {
template class HeapAllocator<ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy,
                                                  ZKKR::ZKMultiThreadingPolicy>>;
template class HeapAllocator<ZKKR::ZKDynamicHeap<ZKKR::ZKRegularHeap, ZKKR::ZKDefaultHeapStrategy,
                                                  ZKKR::ZKSingleThreadingPolicy>>;
}  // namespace ZKKRD

namespace ZKKR {
template class ZKForwardingAllocatorTo<ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy>>;
template class ZKForwardingAllocatorTo<ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy>>;
// The definitions here must match the extern template declarations in the header; dropping one can
// leave its users with unresolved symbols at link time.
template class ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKMultiThreadingPolicy>;
template class ZKDynamicHeap<ZKRegularHeap, ZKDefaultHeapStrategy, ZKSingleThreadingPolicy>;
}  // namespace ZKKR
