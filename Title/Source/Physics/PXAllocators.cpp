/*
 * Defines the shared allocator pointers, which start out null.
 */
#include "Title/Source/Physics/PXAllocators.h"

ZKKR::ZKAllocator* PXAllocators::s_first = nullptr;
ZKKR::ZKAllocator* PXAllocators::s_second = nullptr;
ZKKR::ZKAllocator* PXAllocators::s_third = nullptr;
