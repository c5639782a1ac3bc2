/*
 * Emits the one instantiation that the header's extern template declaration refers to.
 */
#include "ClassLibrary/Core/Kernel/ZKSmallObjectHeapWrapper.h"

namespace ZKKR {

template class ZKSmallObjectHeapWrapper<ZKRobustHeap, 2048, 128, 16>;

}  // namespace ZKKR
