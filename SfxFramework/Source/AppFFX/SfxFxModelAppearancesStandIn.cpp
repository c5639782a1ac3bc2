/*
 * Gives the effect library the functions it calls to create model appearances, and works out the
 * boxes those appearances report. Registration ties each appearance type to a parameter block
 * builder and a create function. A create function allocates from the allocator it is handed,
 * constructs the object over the parameter block, then runs Initialize, and only an object that
 * passed all three steps is returned. Both bounds queries build an axis-aligned box in local space
 * and send it through the same placement helper.
 */
#include "SfxFramework/Source/AppFFX/SfxFxModelAppearancesStandIn.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Math/ZKCorners.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace SfxFxModelAppearancesStandInDetail {

// Widens the 3x4 transform to the 4x4 form that TransformBox takes, then writes the moved corners
// straight into the result.
FFX::FXBounds PlacedBox(const Vector4& minimum, const Vector4& maximum, const Matrix34& transform) {
    Matrix44 m;
    Matrix44::FromMatrix34(&m, &transform);
    FFX::FXBounds box;
    TransformBox(&box.minimum, &box.maximum, &minimum, &maximum, &m);
    return box;
}

// Null comes back for a missing block or allocator and for a failed allocation, so the create
// functions need a single check.
template <class Appearance>
Appearance* Construct(void* block, ZKKR::ZKAllocator* allocator) {
    if (block == nullptr || allocator == nullptr) return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(Appearance), alignof(Appearance));
    if (memory == nullptr) return nullptr;
    return new (memory) Appearance(static_cast<const FFX::FXParamBlock*>(block));
}

// The memory came from the allocator and not from operator new, so the destructor is run by hand
// and the memory goes back to the same allocator.
template <class Appearance>
void Destroy(Appearance* appearance, ZKKR::ZKAllocator* allocator) {
    appearance->~Appearance();
    allocator->Free(appearance);
}

void* CreateCluster(void* block, void*, void* data, void* allocator) {
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    SfxFxClusterAppearanceModel* a = Construct<SfxFxClusterAppearanceModel>(block, heap);
    if (a == nullptr) return nullptr;
    if (a->Initialize(static_cast<FFX::FXClusterDrawData*>(data), heap)) return a;
    // The caller only sees null after a failed Initialize and could not release the object, so it
    // is released here.
    Destroy(a, heap);
    return nullptr;
}

void* CreateParticle(void* block, void*, void* data, void* allocator) {
    auto* heap = static_cast<ZKKR::ZKAllocator*>(allocator);
    SfxFxParticleAppearanceModel* a = Construct<SfxFxParticleAppearanceModel>(block, heap);
    if (a == nullptr) return nullptr;
    if (a->Initialize(static_cast<const FFX::FXParticleDrawData*>(data))) return a;
    Destroy(a, heap);
    return nullptr;
}

}  // namespace SfxFxModelAppearancesStandInDetail

FFX::FXBounds SfxFxClusterAppearanceModel::ComputeModelBounds(const Vector4& minimum, const Vector4& maximum,
                                                              const Matrix34& transform, zk_float32 sx,
                                                              zk_float32 sy, zk_float32 sz) {
    ++m_bounds;
    // The box grows before it is transformed, so the sizes count in particle space and turn with
    // the transform. With minimum.x -2, maximum.x 3 and sx 0.5, x runs from -2.5 to 3.5.
    const Vector4 low{minimum.x - sx, minimum.y - sy, minimum.z - sz, 1.0f};
    const Vector4 high{maximum.x + sx, maximum.y + sy, maximum.z + sz, 1.0f};
    return SfxFxModelAppearancesStandInDetail::PlacedBox(low, high, transform);
}

FFX::FXBounds SfxFxParticleAppearanceModel::ComputeModelBounds(const Matrix34& transform, zk_float32 sx,
                                                               zk_float32 sy, zk_float32 sz) {
    ++m_bounds;
    return SfxFxModelAppearancesStandInDetail::PlacedBox({-sx, -sy, -sz, 1.0f}, {sx, sy, sz, 1.0f}, transform);
}

bool SfxFxRegisterModelAppearances() {
    using namespace SfxFxModelAppearancesStandInDetail;
    // The chain stops at the first failure, and types registered before it stay registered. The
    // two particle types differ in their block builder but share one create function.
    return FFX::FXRegisterClusterAppearance(FFX::FXClusterModelParams::kType,
                                            &FFX::FXBuildClusterModelParamBlock, &CreateCluster,
                                            nullptr, nullptr) &&
           FFX::FXRegisterParticleAppearance(FFX::FXParticleModelParams::kOlderType, &FFX::FXBuildParticleModelParamBlock3,
                                             &CreateParticle, nullptr, nullptr) &&
           FFX::FXRegisterParticleAppearance(FFX::FXParticleModelParams::kType, &FFX::FXBuildParticleModelParamBlock61,
                                             &CreateParticle, nullptr, nullptr);
}
