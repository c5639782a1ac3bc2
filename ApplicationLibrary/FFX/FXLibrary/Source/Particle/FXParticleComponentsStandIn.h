// Stand-in for: particle library components
// The running components the draw objects drive (cluster and particle appearances) as the
// particle library will declare them, with its component destruction and its box of points. The
// cluster emitters' and movements' bases are the real ones (FXClusterEmitter.h,
// FXClusterMovementBase.h).
// Delete when the particle library lands.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterMovementBase.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix34;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

struct FXClusterDrawData;
struct FXParticleDrawData;

struct FXBounds {
    Vector4 minimum;
    Vector4 maximum;
};

class FXClusterAppearance {
public:
    virtual ~FXClusterAppearance() = default;
    virtual void MoveParticle(zk_int32 to, zk_int32 from) = 0;
    virtual FXBounds Update(FXClusterDrawData* data, const zk_float32* values, zk_int32 emitted) = 0;
    virtual void Draw(void* context, FXClusterDrawData* data, const zk_float32* values) = 0;
    virtual void Relocate(FXClusterDrawData* data, const Matrix34& m) = 0;
};

class FXParticleAppearance {
public:
    virtual ~FXParticleAppearance() = default;
    virtual FXBounds Update(FXParticleDrawData* data, const zk_float32* values) = 0;
    virtual void Draw(void* context, FXParticleDrawData* data, const zk_float32* values) = 0;
    virtual void Command(zk_int32 id, const void* record) = 0;
    virtual void Relocate(FXParticleDrawData* data, const Matrix34& m) = 0;
};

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

// The box of the first count points (w 1); the empty box for none.
FXBounds FXComputePointBounds(zk_int32 count, const zk_float32* x, const zk_float32* y, const zk_float32* z);

}  // namespace FFX
