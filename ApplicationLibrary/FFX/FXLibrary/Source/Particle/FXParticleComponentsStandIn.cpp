/*
 * Frees component memory, and computes the axis-aligned box around points held in separate
 * coordinate arrays.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleComponentsStandIn.h"

#include <algorithm>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

void FXDestroyComponentMemory(void* memory, ZKKR::ZKAllocator* allocator) {
    if (memory != nullptr && allocator != nullptr) allocator->Free(memory);
}

FXBounds FXComputePointBounds(zk_int32 count, const zk_float32* x, const zk_float32* y, const zk_float32* z) {
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    // The box starts inverted so that the first point sets both corners; a count of 0 or less
    // returns it unchanged, with the minimum at +infinity.
    FXBounds b{{inf, inf, inf, 1.0f}, {-inf, -inf, -inf, 1.0f}};
    for (zk_int32 i = 0; i < count; ++i) {
        b.minimum = {std::min(b.minimum.x, x[i]), std::min(b.minimum.y, y[i]), std::min(b.minimum.z, z[i]), 1.0f};
        b.maximum = {std::max(b.maximum.x, x[i]), std::max(b.maximum.y, y[i]), std::max(b.maximum.z, z[i]), 1.0f};
    }
    return b;
}

}  // namespace FFX
