// Ten three-bone ragdolls in the physical mode with penetration correction on a floor: one frame
// is every ragdoll's update, one world step and every ragdoll's read-back.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Data/CustomMeshShape.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Body/PXRagdoll.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Physics/PXWorld.h"
#include "tests/Fixtures/RagdollFixture.h"

namespace RagdollBench {

// Builds the floor and the ragdolls, runs one untimed frame to confirm the mode, then times whole
// frames. Teardown runs in the opposite direction: ragdolls, floor, then the shared data.
void TenRagdollsInPhysicalMode(benchmark::State& state) {
    RegisterCustomMeshShapeClasses();
    RegisterTitlePhysicsModule();
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    PXSystem system(heap);
    PXWorld world(heap);
    if (!world.Initialize(PXWorld::Params{&system, 6000.0f})) {
        state.SkipWithError("world");
        return;
    }
    // The box takes half extents, so a height of 0.5 centred at y = -0.5 puts the floor's top at y
    // = 0.
    hkpBoxShape* floorShape = new hkpBoxShape({50.0f, 0.5f, 50.0f, 0.0f});
    hkpRigidBodyCinfo info;
    info.m_shape = floorShape;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    info.m_position = {0.0f, -0.5f, 0.0f, 0.0f};
    hkpRigidBody* floor = new hkpRigidBody(info);
    // The body holds its own reference to the shape, so the creator's can go at once.
    floorShape->removeReference();
    world.GetKitWorld()->addEntity(floor);

    const std::vector<zk_uint8> bytes = ZKTest::MakeThreeBoneRagdollPackfile();
    HavokRagdollData* data = new (heap) HavokRagdollData(heap);
    // One loaded data object serves all ten ragdolls. This reference keeps it alive until the
    // Unref at the end, after each ragdoll is destroyed.
    data->AddRef();
    data->Load(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    std::vector<std::unique_ptr<PXRagdoll>> ragdolls;
    for (int i = 0; i < 10; ++i) {
        auto ragdoll = std::make_unique<PXRagdoll>(heap);
        PXRagdollSetup setup;
        setup.system = &system;
        setup.ragdollData = data;
        setup.rootBoneIndex = 0;
        setup.secondReferenceBoneIndex = 1;
        setup.queryFilterInfo = 40;
        setup.escapeFilterInfo = 55;
        ragdoll->Create(setup);
        // Placed before entering the world, 2 apart along x, from 0 to 18, so all ten stand over
        // the floor.
        ragdoll->m_modelTransform.row[3] = Vector4{static_cast<float>(i) * 2.0f, 0.5f, 0.0f, 1.0f};
        world.AddEntity(ragdoll.get());
        // This is only a request; the check after the first frame reads the mode actually in
        // force.
        ragdoll->m_requestedMode = 2;
        ragdoll->Update(0.0f, nullptr);
        ragdolls.push_back(std::move(ragdoll));
    }
    const float dt = 1.0f / 30.0f;
    auto frame = [&] {
        // All ragdolls update before the single step, and poses are read back only once the step
        // has finished, so they show its result.
        for (auto& r : ragdolls) r->Update(dt, nullptr);
        world.StartStep(dt);
        world.FinishStep();
        for (auto& r : ragdolls) r->ReadBackPose(dt, nullptr);
    };
    frame();
    bool physical = true;
    for (auto& r : ragdolls) physical = physical && r->GetMode() == 2;
    ZKBench::Require(physical, "every ragdoll in the physical mode");
    for (auto _ : state) frame();
    for (auto& r : ragdolls) {
        // Each ragdoll leaves the world before it is destroyed, so the world never holds a
        // destroyed entity.
        world.RemoveEntity(r.get());
        r->Destroy();
    }
    world.GetKitWorld()->removeEntity(floor);
    // Drops the creator's reference, which is separate from the one the world held.
    floor->removeReference();
    data->Unref();
}
BENCHMARK(TenRagdollsInPhysicalMode)->Unit(benchmark::kMicrosecond);

}  // namespace RagdollBench
