// Reads arbitrary bytes as a cloth packfile and a cloth model mapping file (a 32-bit little-endian
// size of the packfile, the packfile, then the mapping file), creates a cloth of every set-up
// from them, drives it through its states and a few cloth world steps, and writes the pose back.
// Nothing may read outside the two copies.
#include <cstdint>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ClothCreateFuzz {

// One physics system for the whole run: it owns the skeleton-mapper cache the cloth uses.
PXSystem* System() {
    static PXSystem* system = [] {
        auto* s = new PXSystem(GetSystemHeapAllocator());
        PXSystemInitParams params;
        params.heapAllocator = GetSystemHeapAllocator();
        s->Initialize(params);
        return s;
    }();
    return system;
}

Matrix44 Place(float x) {
    Matrix44 m;
    m.row[0] = Vector4{1, 0, 0, 0};
    m.row[1] = Vector4{0, 1, 0, 0};
    m.row[2] = Vector4{0, 0, 1, 0};
    m.row[3] = Vector4{x, 0, 0, 1};
    return m;
}

}  // namespace ClothCreateFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ClothCreateFuzz;
    if (size < 4 || size > (1u << 20)) return 0;
    const std::uint32_t clothSize = data[0] | (data[1] << 8) | (data[2] << 16) | (std::uint32_t(data[3]) << 24);
    if (clothSize > size - 4) return 0;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    std::vector<std::uint8_t> clothBytes(data + 4, data + 4 + clothSize);
    std::vector<std::uint8_t> mappingBytes(data + 4 + clothSize, data + size);

    auto* cloth = new (heap) HavokClothData(heap);
    auto* mapping = new (heap) PXClothModelMappingData(heap);
    cloth->AddRef();
    mapping->AddRef();
    if (cloth->Load(clothBytes.data(), static_cast<zk_uint32>(clothBytes.size())) &&
        mapping->Load(mappingBytes.data(), static_cast<zk_uint32>(mappingBytes.size()))) {
        MdlSkeleton* skeleton = MakeTestSkeleton({u"b0", u"b1", u"b2"}, {-1, 0, 1});
        ModelBonePose pose(heap);
        if (skeleton != nullptr && pose.Init(skeleton, nullptr)) {
            PXClothWorld world(heap);
            world.Initialize(System(), nullptr);
            PXCloth pxCloth(heap);
            if (pxCloth.Create(System(), cloth, mapping, skeleton, Place(1.0f), ~0u, ~0u)) {
                world.AddCloth(&pxCloth, 37);
                pxCloth.SetMode(1);
                for (int frame = 0; frame < 3; ++frame) {
                    pxCloth.SetTransform(Place(1.0f + static_cast<float>(frame)), frame == 2);
                    pxCloth.UpdateFromPose(0.016f, pose);
                    world.Update(0.016f);
                    pxCloth.WritePose(0.016f, pose);
                }
                world.RemoveCloth(&pxCloth);
            }
            pxCloth.Release();
        }
        if (skeleton != nullptr) skeleton->Unref();
    }
    cloth->Unref();
    mapping->Unref();
    return 0;
}
