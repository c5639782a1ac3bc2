#include "KWLibBin/Allocation.h"

namespace KWLibBin {

namespace AllocationDetail {
void* DefaultAllocate(std::size_t size) { return ::operator new[](size); }
void DefaultRelease(void* address) { ::operator delete[](address); }
}  // namespace AllocationDetail

AllocateHook g_Allocate = &AllocationDetail::DefaultAllocate;
ReleaseHook g_Release = &AllocationDetail::DefaultRelease;

void* AllocateOrNull(std::size_t size) noexcept {
    try {
        return g_Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void Release(void* address) noexcept {
    if (address) g_Release(address);
}

}  // namespace KWLibBin
