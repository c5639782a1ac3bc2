/*
 * Returns a destroyed component's memory to its allocator; a null memory or allocator makes it a
 * no-op.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleComponents.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace FFX {

void FXDestroyComponentMemory(void* memory, ZKKR::ZKAllocator* allocator) {
    if (memory != nullptr && allocator != nullptr) allocator->Free(memory);
}

}  // namespace FFX
