// The physics layer's process-wide allocators, set by the game manager before it creates the
// physics system and cleared after the system is gone. s_first is the physics allocator (the
// "Havok Heap"): the skeleton-mapper cache and the task workers' memory routers come from it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

struct PXAllocators {
    static ZKKR::ZKAllocator* s_first;
    static ZKKR::ZKAllocator* s_second;
    static ZKKR::ZKAllocator* s_third;
};
