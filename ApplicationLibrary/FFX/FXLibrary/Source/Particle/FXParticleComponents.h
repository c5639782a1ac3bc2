// How the particle library destroys the components its draw objects own (emitters, movements and
// appearances, whose bases are in FXClusterEmitter.h, FXClusterMovementBase.h, FXClusterAppearance.h
// and FXParticleAppearance.h): each was placed in memory from its owner's allocator, so it is
// destroyed in place and its memory given back to that allocator.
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
