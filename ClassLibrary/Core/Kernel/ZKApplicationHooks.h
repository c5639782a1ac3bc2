// What the class library asks of the application before and while it runs. Each hook has a
// default here that an application replaces by defining the function itself (the defaults are
// weak definitions, so the application's own definition wins at link time).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// The buffer, size and flags on which the heap manager builds the system heap at its first use.
// Never fails. Default: a static buffer of 1 MiB, flags 0.
void GetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags);

// The application's system heap (its heap 1) once the application's memory manager holds one.
// Default, and the answer before the application object exists: the fallback heap (id 1025).
ZKKR::ZKAllocator* GetSystemHeapAllocator();
