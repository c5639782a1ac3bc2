/*
 * Builds, fills and tears down effect roots whose memory has two sources: the root and its user
 * data come from the library's environment allocators, the light vectors from the system's
 * allocator. Each piece must go back to its own source, and for the library's allocators with the
 * same size and alignment, so Create and Destroy have to change together. SetColourMode decides
 * whether the light vectors exist; SetAreaLight and GetAreaLight act on those that do.
 */
#include "SfxFramework/Source/System/SfxFxObjectRoot.h"

#include <cstring>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace FX4CG {

bool FXCGObjectRoot::SetUserData(const void* data, zk_uint32 size) {
    if (userData == nullptr) return false;
    FFX::FXEnvironmentAllocator* small = FFX::GetParameterAllocator();
    void* copy = nullptr;
    if (size > 0) {
        copy = small->Allocate(size, 16);
        if (copy == nullptr) return false;
        std::memcpy(copy, data, size);
    }
    // The old bytes are freed only after the copy is complete, so a failed allocation loses
    // nothing and data may even point into the old block. A size of 0 leaves the block empty.
    if (userData->data != nullptr) small->Free(userData->data, userData->size, 16);
    userData->data = copy;
    userData->size = size;
    return true;
}

}  // namespace FX4CG

SfxFxObjectRoot* SfxFxObjectRoot::Create(SfxSystem* system, const SfxViewRecord* view) {
    FFX::FXEnvironmentAllocator* second = FFX::GetInstanceAllocator();
    FFX::FXEnvironmentAllocator* first = FFX::GetParameterAllocator();
    void* memory = second->Allocate(sizeof(SfxFxObjectRoot), 16);
    if (memory == nullptr) return nullptr;
    SfxFxObjectRoot* root = new (memory) SfxFxObjectRoot(system, view);
    void* block = first->Allocate(sizeof(FX4CG::FXCGUserDataBlock), alignof(FX4CG::FXCGUserDataBlock));
    if (block == nullptr) {
        // The root was built by placement new, so it has to be destroyed and its memory returned
        // by hand.
        root->~SfxFxObjectRoot();
        second->Free(memory, sizeof(SfxFxObjectRoot), 16);
        return nullptr;
    }
    root->userData = new (block) FX4CG::FXCGUserDataBlock();
    return root;
}

void SfxFxObjectRoot::Destroy(SfxFxObjectRoot* root) {
    if (root == nullptr) return;
    FFX::FXEnvironmentAllocator* first = FFX::GetParameterAllocator();
    if (root->userData != nullptr) {
        if (root->userData->data != nullptr) first->Free(root->userData->data, root->userData->size, 16);
        first->Free(root->userData, sizeof(FX4CG::FXCGUserDataBlock), alignof(FX4CG::FXCGUserDataBlock));
        root->userData = nullptr;
    }
    // Read from the root before it is destroyed. NewVector makes no vector without this allocator,
    // so a root lacking one has none to return.
    ZKKR::ZKAllocator* allocator = root->system != nullptr ? root->system->GetAllocator() : nullptr;
    Vector4** vectors[4] = {&root->lightColour, &root->areaLight[0], &root->areaLight[1], &root->areaLight[2]};
    for (Vector4** vector : vectors) {
        if (*vector != nullptr && allocator != nullptr) allocator->Free(*vector);
        *vector = nullptr;
    }
    // Must run while the root is still alive, since the effect id is read from it. The call lowers
    // the use count that the system's sweep looks at.
    if (root->system != nullptr) root->system->NoteEffectRootDestroyed(root->GetEffectId());
    root->~SfxFxObjectRoot();
    FFX::GetInstanceAllocator()->Free(root, sizeof(SfxFxObjectRoot), 16);
}

namespace SfxFxObjectRootDetail {
Vector4* NewVector(SfxSystem* system, const Vector4& value) {
    ZKKR::ZKAllocator* allocator = system != nullptr ? system->GetAllocator() : nullptr;
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(Vector4), 16);
    return memory != nullptr ? new (memory) Vector4(value) : nullptr;
}
}  // namespace SfxFxObjectRootDetail

void SfxFxObjectRoot::SetColourMode(zk_uint8 mode) {
    colourMode = mode;
    // Only exactly 2 allocates. A combined value such as 6 (2 | 4) is just stored, so CreateSfx
    // calls with 2 first. Leaving mode 2 keeps the vectors until Destroy.
    if (mode != 2) return;
    // Existing vectors keep their values, so setting mode 2 again does not reset them.
    if (lightColour == nullptr) lightColour = SfxFxObjectRootDetail::NewVector(system, Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    for (Vector4*& vector : areaLight)
        if (vector == nullptr) vector = SfxFxObjectRootDetail::NewVector(system, Vector4{0.0f, 0.0f, 0.0f, 1.0f});
}

void SfxFxObjectRoot::SetAreaLight(const Vector4* vectors, zk_float32 scalar, bool found) {
    for (zk_int32 i = 0; i < 3; ++i)
        if (areaLight[i] != nullptr) *areaLight[i] = vectors[i];
    areaLightScalar = scalar;
    flags = static_cast<zk_uint8>(found ? (flags | kAreaLightFound) : (flags & ~kAreaLightFound));
}

// An element whose vector was not allocated is left as the caller had it, so the caller should
// fill the array beforehand.
bool SfxFxObjectRoot::GetAreaLight(Vector4* vectors, zk_float32* scalar) const {
    for (zk_int32 i = 0; i < 3; ++i)
        if (areaLight[i] != nullptr) vectors[i] = *areaLight[i];
    *scalar = areaLightScalar;
    return (flags & kAreaLightFound) != 0;
}

bool SfxFxObjectRoot::IsWithin(zk_float32 radius) const {
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (view == nullptr || firstInstance == nullptr || !(radius > 0.0f)) return false;
    const Matrix34& world = firstInstance->world;
    const zk_float32 dx = world.row[0].w - view->referencePosition.x;
    const zk_float32 dy = world.row[1].w - view->referencePosition.y;
    const zk_float32 dz = world.row[2].w - view->referencePosition.z;
    // Squared lengths avoid the root, and the bound is strict: an offset of (3, 4, 0) is not
    // within radius 5, as 25 < 25 fails.
    return dx * dx + dy * dy + dz * dz < radius * radius;
}
