// PXModelRigidBody::ApplyPackedState over a model of 100 dynamic bodies that stand in a world:
// the count check, 100 states decoded and every body placed and given its velocities. Items are
// bodies; the map objects that restore a burst model run this once per object.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace PackedStateBench {

// Measures restoring a model's bodies from compact 8-byte states. One loop prepares the three
// parallel inputs, so that name, physics body and packed state i belong together; the states are
// then joined into one block. The model is created from the skeleton and physics data and placed
// in the world before the block is applied. The same block is applied in each iteration and the
// world is never stepped, so the work does not drift.
void BM_ApplyPackedState(benchmark::State& state) {
    constexpr int kBodies = 100;
    PXSystem system(ZKKR::GetDefaultHeap());
    PXWorld world(ZKKR::GetDefaultHeap());
    if (!world.Initialize(PXWorld::Params{&system, 6000.0f})) {
        state.SkipWithError("no world");
        return;
    }
    std::vector<std::u16string> names;
    PXModelBodyFixture::PhysicsData physics;
    std::vector<std::vector<zk_uint8>> states;
    for (int i = 0; i < kBodies; ++i) {
        // Two letters keep the 100 names distinct: body 0 is pieceAa, body 27 is pieceBb and body
        // 99 is pieceDv.
        names.push_back(u"piece" + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                        std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        // Copying the name character by character into a narrow string loses nothing, as the names
        // are plain ASCII.
        physics.Add(std::string(names.back().begin(), names.back().end()), 0, 1.0f, hkVector4{static_cast<float>(i), 0, 0, 1});
        std::vector<zk_uint8> packed(8);
        // Rotation angle, position and the final flag vary from body to body; body 57 gets angle
        // 0.57, x = 7, z = 5 and false.
        PXPackedBodyState::Encode(packed.data(), Vector4{0.3f, 1, 0.2f, 0}, 0.01f * static_cast<float>(i),
                                  Vector4{static_cast<float>(i % 10), 1.0f, static_cast<float>(i / 10), 0}, i % 2 == 0);
        states.push_back(packed);
    }
    MdlSkeleton* skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), names);
    {
        PXModelRigidBody model(ZKKR::GetDefaultHeap());
        model.Create(skeleton, &physics, false);
        world.AddEntity(&model);
        const std::vector<zk_uint8> block = PXModelBodyFixture::PackedBlock(states);
        // Applied once under a check, since a refused block would return early and make the timing
        // meaningless.
        ZKBench::Require(model.ApplyPackedState(Vector4{5, 0, 5, 1}, block.data(), block.size()), "the states applied");
        for (auto _ : state) {
            benchmark::DoNotOptimize(model.ApplyPackedState(Vector4{5, 0, 5, 1}, block.data(), block.size()));
        }
        state.SetItemsProcessed(state.iterations() * kBodies);
        // The model is a local object, so the world must release it before the scope ends.
        world.RemoveEntity(&model);
    }
    ZKUT::DropRef(skeleton);
}
BENCHMARK(BM_ApplyPackedState);

}  // namespace PackedStateBench
