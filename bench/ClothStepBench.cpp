// One cloth world step of eight cloths of 400 particles (a 20 x 20 grid pinned along its top row),
// each colliding with a sphere and a capsule.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/PhysicsFileWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace ClothStepBench {

// Packs a cloth file and a collidable file in memory, loads them through the engine's data classes
// and times the cloth world's step over the cloths made from them. The builder returns a number
// for each part it adds, and containers refer to parts by it, so parts are added before their
// container. The cloths share one loaded data set, mapping and skeleton, while each has its own
// collidable set and position. They join the physics world that the cloth world was initialised
// with, and one step is checked for movement before timing starts.
std::vector<zk_uint8> GridClothFile() {
    ZKTest::PackfileBuilder b;
    const zk_uint32 skeleton = b.AddSkeleton(ZKTest::MakeChainSkeleton("clothSkel", 2));
    b.AddAnimationContainer({skeleton});
    ZKTest::PackfileClothSetup setup;
    setup.name = "cape";
    setup.states = {"Invalidate", "Simulate", "Animate", "AnimToSim0", "AnimToSim1", "SimToAnim"};
    setup.operators = {3};
    setup.simCloths = {b.AddSimCloth(ZKTest::MakeGridSimCloth(20, 20, 0.05f, 1, 2.0f))};
    setup.transformSets = {{"clothSkel", 2}};
    b.AddClothContainer({b.AddClothSetup(setup)}, {});
    return b.Write();
}

// The sphere passes one centre for both end points, while the capsule runs from y = 1.0 down to y
// = 0.2 with radius 0.1. The shape names end in b1 and b0, the names of the two bones in the
// skeleton that the sets are set up with.
std::vector<zk_uint8> CollidableFile() {
    ZKTest::PackfileBuilder b;
    const float centre[3] = {0.5f, 1.5f, 0.1f};
    const float top[3] = {0.2f, 1.0f, 0.1f};
    const float bottom[3] = {0.2f, 0.2f, 0.1f};
    const zk_uint32 sphere = b.AddCollidableShape("Collidable_b1", 0, 0.2f, centre, centre);
    const zk_uint32 capsule = b.AddCollidableShape("Collidable_b0", 1, 0.1f, top, bottom);
    b.AddClothContainer({}, {sphere, capsule});
    return b.Write();
}

void EightClothsOneStep(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    PXSystem system(heap);
    PXSystemInitParams params;
    params.heapAllocator = heap;
    PXWorld world(heap);
    PXClothWorld clothWorld(heap);
    // The chain stops at the first failure, so the cloth world is initialised only after the
    // system and the world it is given are ready.
    if (!system.Initialize(params) || !world.Initialize(PXWorld::Params{&system, 6000.0f}) ||
        !clothWorld.Initialize(&system, &world)) {
        state.SkipWithError("physics");
        return;
    }
    const std::vector<zk_uint8> clothBytes = GridClothFile();
    ZKTest::ClothMappingFile map;
    map.table3 = {{1, 0, 1, 0}};
    const std::vector<zk_uint8> mappingBytes = ZKTest::WriteClothMappingFile(map);
    const std::vector<zk_uint8> collidableBytes = CollidableFile();
    auto* data = new (heap) HavokClothData(heap);
    auto* mapping = new (heap) PXClothModelMappingData(heap);
    auto* collidables = new (heap) HavokClothCollidableData(heap);
    // These references belong to this function and are given back by the Unref calls at the end,
    // which run whether or not the files load.
    data->AddRef();
    mapping->AddRef();
    collidables->AddRef();
    // The second list holds parent indices: b0 is the root (-1) and b1 is its child.
    MdlSkeleton* skeleton = MakeTestSkeleton({u"b0", u"b1"}, {-1, 0});
    if (!data->Load(clothBytes.data(), static_cast<zk_uint32>(clothBytes.size())) ||
        !mapping->Load(mappingBytes.data(), static_cast<zk_uint32>(mappingBytes.size())) ||
        !collidables->Load(collidableBytes.data(), static_cast<zk_uint32>(collidableBytes.size())) || skeleton == nullptr) {
        state.SkipWithError("files");
    } else {
        ModelBonePose pose(heap);
        pose.Init(skeleton, nullptr);
        std::vector<std::unique_ptr<PXCloth>> cloths;
        std::vector<std::unique_ptr<PXClothCollidableSet>> sets;
        for (int i = 0; i < 8; ++i) {
            Matrix44 place;
            place.row[0] = Vector4{1, 0, 0, 0};
            place.row[1] = Vector4{0, 1, 0, 0};
            place.row[2] = Vector4{0, 0, 1, 0};
            // Row 3 carries the translation, so the cloths stand 2 units apart along x; cloth 3 is
            // at x = 6.
            place.row[3] = Vector4{2.0f * static_cast<float>(i), 0, 0, 1};
            auto cloth = std::make_unique<PXCloth>(heap);
            auto set = std::make_unique<PXClothCollidableSet>(heap);
            cloth->Create(&system, data, mapping, skeleton, place, 1, 0);
            set->Setup(collidables, skeleton);
            // The set is updated with the same placement as its cloth, so the shapes stand beside
            // that cloth and not at the origin.
            set->Update(1.0f / 60.0f, pose, place);
            cloth->AddCollidables(set.get());
            cloth->SetMode(1);
            cloth->SetTransform(place, false);
            for (int k = 0; k < 3; ++k) cloth->UpdateFromPose(1.0f / 60.0f, pose);
            world.AddEntity(cloth.get());
            // Moving the unique_ptr leaves the cloth itself where it is, so the pointer just given
            // to the world stays valid as the vector grows.
            cloths.push_back(std::move(cloth));
            sets.push_back(std::move(set));
        }
        {
            // A free corner of each grid falls or swings in one step.
            std::vector<hkVector4> corners;
            // Once this turns false no more corners are stored and the comparison loop below does
            // not run, so corners[i] is read only when there is one corner for each cloth.
            bool all = true;
            for (auto& cloth : cloths) {
                PXClothSimulatedCloth simulated;
                all = all && cloth->GetSimulatedCloth(0, simulated) && simulated.vertexCount == 400;
                // A 20 x 20 grid has vertices 0 to 399, so 399 is the last one, in the row
                // opposite vertex 0.
                if (all) corners.push_back(simulated.positions[399]);
            }
            clothWorld.Step(PXClothWorld::kStepTime);
            for (size_t i = 0; all && i < cloths.size(); ++i) {
                PXClothSimulatedCloth simulated;
                cloths[i]->GetSimulatedCloth(0, simulated);
                const hkVector4& now = simulated.positions[399];
                // A change on one axis is enough, and the comparison is exact because even a tiny
                // movement shows that the cloth was stepped.
                all = now.x != corners[i].x || now.y != corners[i].y || now.z != corners[i].z;
            }
            ZKBench::Require(all, "a step moves each of the eight cloths");
        }
        for (auto _ : state) clothWorld.Step(PXClothWorld::kStepTime);
        // The cloths leave the world and are released while their collidable sets, the shared data
        // and the skeleton are still alive.
        for (auto& cloth : cloths) {
            world.RemoveEntity(cloth.get());
            cloth->Release();
        }
    }
    // The skeleton may be null here, since a failed creation also leads through the error branch
    // to this common cleanup.
    if (skeleton != nullptr) skeleton->Unref();
    data->Unref();
    mapping->Unref();
    collidables->Unref();
}
BENCHMARK(EightClothsOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace ClothStepBench
