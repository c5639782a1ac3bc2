// One cloth world step of 8 hanging cloths of 400 particles, each touching a sphere and a
// capsule, in one task and in four tasks on the job queue.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/Havok/hclClothInstance.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkJobQueue.h"

namespace hclClothKitBench {

constexpr int kCloths = 8;
constexpr int kSide = 20;
constexpr float kSpacing = 0.05f;

// The simulation data, set-up and collidables are plain members, so they outlive the destructor
// body that drops the world and the transform set pointing at them.
struct Scene {
    hclSimClothData sim;
    hclClothData setup;
    hclCollidable sphere;
    hclCollidable capsule;
    hclWorld* world = new hclWorld(hclWorldCinfo::getDefault());
    hclTransformSet* set = new hclTransformSet(2);
    // Sized for four tasks, the larger of the two runs, and handed over whole in both, so one
    // buffer serves either argument.
    std::vector<uint8_t> scratch = std::vector<uint8_t>(static_cast<size_t>(hclWorld::calcScratchBufferSize(4)));

    Scene() {
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                hclSimClothParticle p;
                p.m_position = {i * kSpacing, -j * kSpacing, 0.0f, 0.0f};
                // The top row has mass 0 and is bound to transform 1 of set 0, which holds the
                // cloth up; the other 19 rows weigh 1 a particle, 380 in total.
                p.m_mass = j == 0 ? 0.0f : 1.0f;
                if (j == 0) {
                    p.m_transformSet = 0;
                    p.m_transform = 1;
                }
                sim.m_particles.push_back(p);
                sim.m_totalMass += p.m_mass;
            }
        auto at = [](int i, int j) { return static_cast<uint16_t>(j * kSide + i); };
        for (int j = 0; j < kSide; ++j)
            for (int i = 0; i < kSide; ++i) {
                // The edge tests keep the last column and row from naming a particle outside the
                // grid: 20 × 19 links across and as many down, 760 in all.
                if (i + 1 < kSide) sim.m_constraints.push_back({at(i, j), at(i + 1, j), kSpacing});
                if (j + 1 < kSide) sim.m_constraints.push_back({at(i, j), at(i, j + 1), kSpacing});
                // Two triangles for each of the 19 × 19 cells, sharing the diagonal, give 722
                // triangles.
                if (i + 1 < kSide && j + 1 < kSide)
                    for (uint16_t v : {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)})
                        sim.m_triangles.push_back(v);
            }
        sim.m_solverIterations = 4;
        setup.m_stateNames = {"Invalidate", "Simulate"};
        setup.m_simClothDatas = {&sim};
        setup.m_transformSetDefinitions.push_back({"skel", 2});
        sphere.m_radius = 0.2f;
        sphere.m_start = {0.5f, -0.5f, 0.1f, 0.0f};
        capsule.m_kind = hclCollidable::KIND_CAPSULE;
        capsule.m_radius = 0.1f;
        capsule.m_start = {0.0f, -0.8f, 0.1f, 0.0f};
        capsule.m_end = {1.0f, -0.8f, 0.1f, 0.0f};
        set->getTransforms()[1].m_cols[3] = {0.0f, 1.0f, 0.0f, 1.0f};
        // The transform was written in place through the array, so the set has to be told
        // afterwards.
        set->transformsChanged();
        hclSimpleWindAction* wind = new hclSimpleWindAction({0.0f, 0.0f, 1.0f, 0.0f});
        world->addAction(wind);
        wind->removeReference();
        for (int c = 0; c < kCloths; ++c) {
            hclClothInstance* instance = new hclClothInstance(&setup);
            instance->setTransformSet(0, set);
            instance->addCollidable(&sphere);
            instance->addCollidable(&capsule);
            // Index 1 is "Simulate" in the state names above.
            instance->setState(1);
            world->addClothInstance(instance);
            instance->removeReference();
        }
    }
    ~Scene() {
        world->removeReference();
        set->removeReference();
    }
};

void ClothWorldStep(benchmark::State& state) {
    Scene scene;
    // Made before the timed loop, so setting up the queue is not measured.
    hkJobQueue queue(hkJobQueueCinfo{});
    const int tasks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (tasks == 1) {
            scene.world->stepSingleThreaded(1.0f / 60.0f, scene.scratch.data(), static_cast<int32_t>(scene.scratch.size()));
        } else {
            scene.world->stepMultithreaded(&queue, tasks, 1.0f / 60.0f, scene.scratch.data(), static_cast<int32_t>(scene.scratch.size()));
            // The queued jobs are run inside the timed loop, so the measurement covers the work
            // and not just the queuing.
            queue.processAllJobs();
        }
    }
    // Items are particles: 8 × 20 × 20 = 3200 an iteration, the same for both arguments.
    state.SetItemsProcessed(state.iterations() * kCloths * kSide * kSide);
}
BENCHMARK(ClothWorldStep)->Arg(1)->Arg(4);

}  // namespace hclClothKitBench
