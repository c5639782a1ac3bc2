// The library's allocator cell: every object of the save-load library is created on it.
#pragma once

namespace ZKKR {
class ZKAllocator;
}

namespace SaveLoad2 {

// The allocator Initialize stored; the class library's default heap until then (and after
// Finalize), so descriptions and contents can be built before the library starts.
ZKKR::ZKAllocator* GetAllocator();
void SetAllocator(ZKKR::ZKAllocator* allocator);

}  // namespace SaveLoad2
