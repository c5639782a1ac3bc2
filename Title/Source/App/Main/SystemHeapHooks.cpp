// The game's answers to the class library's start-up hooks. They live in the executable's own
// sources: a library definition would replace the class library's defaults in every program that
// links the game's code, tests included.
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

void GetSystemHeapSetting(void*& buffer, zk_uint32& size, zk_uint32& flags) { AppGetSystemHeapSetting(buffer, size, flags); }

ZKKR::ZKAllocator* GetSystemHeapAllocator() { return AppGetSystemHeapAllocator(); }
