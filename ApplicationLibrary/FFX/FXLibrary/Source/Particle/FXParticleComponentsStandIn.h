// Stand-in for: particle library components
// The particle library's component destruction. The bases of the
// components the draw objects drive are the real ones (FXClusterEmitter.h,
// FXClusterMovementBase.h, FXClusterAppearance.h, FXParticleAppearance.h).
// Delete when the particle library lands.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterAppearance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovementBase.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearance.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix34;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

// Destroys a component and gives its memory back to the allocator; null does nothing.
template <class Component>
void FXDestroyComponent(Component* component, ZKKR::ZKAllocator* allocator);
void FXDestroyComponentMemory(void* memory, ZKKR::ZKAllocator* allocator);
template <class Component>
void FXDestroyComponent(Component* component, ZKKR::ZKAllocator* allocator) {
    if (component == nullptr) return;
    component->~Component();
    FXDestroyComponentMemory(component, allocator);
}

}  // namespace FFX
