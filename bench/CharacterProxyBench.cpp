// Characters at game scale: 80 to 1,280 proxies walking over a 100,352-triangle terrain of rolling
// slopes (up to about 30 degrees), 16 of them riding two keyframed platforms. One iteration is one
// frame of 1/30 s: every proxy's next target, the pre-simulation, the world's step and the
// post-simulation (support, ground, platform, contact points). The walkers fill the same stretch
// of terrain whatever their number (80 keep 22 m by 18 m between them), so more proxies stand
// closer together. "per_proxy" is the frame's time per proxy: flat from 80 to 1,280 when every
// proxy's work is its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"

namespace CharacterProxyBench {

constexpr int kCells = 224;  // 224 x 224 cells, two triangles each
constexpr float kDt = 1.0f / 30.0f;

inline float TerrainHeight(float x, float z) { return 3.0f * std::sin(x * 0.15f) * std::cos(z * 0.1f); }

struct Scene {
    explicit Scene(int count) : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {
        world.Initialize(PXWorld::Params{&system, 6000.0f});
        for (int z = 0; z <= kCells; ++z)
            for (int x = 0; x <= kCells; ++x) {
                vertices.push_back(static_cast<float>(x));
                vertices.push_back(TerrainHeight(static_cast<float>(x), static_cast<float>(z)));
                vertices.push_back(static_cast<float>(z));
            }
        for (int z = 0; z < kCells; ++z)
            for (int x = 0; x < kCells; ++x) {
                const uint32_t a = static_cast<uint32_t>(z * (kCells + 1) + x), b = a + 1, c = a + kCells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        hkpTriangleMeshShape::TrianglesSubpart part;
        part.m_vertexBase = vertices.data();
        part.m_vertexStriding = 12;
        part.m_numVertices = static_cast<int32_t>(vertices.size() / 3);
        part.m_indexBase = indices.data();
        part.m_numTriangles = kCells * kCells * 2;
        mesh = new hkpStorageExtendedMeshShape(11);
        mesh->addTrianglesSubpart(part);
        tree = new hkpMoppBvTreeShape(mesh);
        hkpRigidBodyCinfo info;
        info.m_shape = tree;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        terrain.CreateBody(info);
        world.AddEntity(&terrain);

        for (int i = 0; i < 2; ++i) {
            auto platform = std::make_unique<PXRigidBody>();
            hkpBoxShape* shape = new hkpBoxShape({4.0f, 0.25f, 4.0f, 0.0f});
            hkpRigidBodyCinfo p;
            p.m_shape = shape;
            p.m_position = {40.0f + 60.0f * static_cast<float>(i), 10.0f, 100.0f, 0.0f};
            p.m_motionType = hkpMotion::MOTION_KEYFRAMED;
            platform->CreateBody(p);
            shape->removeReference();
            world.AddEntity(platform.get());
            platform->GetRigidBody()->setLinearVelocity({i == 0 ? 0.5f : -0.5f, 0.0f, 0.0f, 0.0f});
            platforms.push_back(std::move(platform));
        }
        // Columns and spacing scale with the square root of the count: 80 give 8 columns 22 m apart.
        const int columns = static_cast<int>(std::ceil(8.0f * std::sqrt(static_cast<float>(count) / 80.0f)));
        const float dx = 22.0f * 8.0f / static_cast<float>(columns), dz = 18.0f * 8.0f / static_cast<float>(columns);
        for (int i = 0; i < count; ++i) {
            auto proxy = std::make_unique<PXCharacterRigidBody>(ZKKR::GetDefaultHeap());
            PXCharacterSetup setup;
            if (i < 16) {
                const float px = 40.0f + 60.0f * static_cast<float>(i / 8);
                setup.position = {px - 3.0f + static_cast<float>(i % 4) * 2.0f, 10.3f,
                                  97.0f + static_cast<float>((i % 8) / 4) * 3.0f, 0.0f};
            } else {
                const float x = 20.0f + static_cast<float>(i % columns) * dx, z = 20.0f + static_cast<float>(i / columns) * dz;
                setup.position = {x, TerrainHeight(x, z) + 0.05f, z, 0.0f};
            }
            proxy->CreateBody(setup);
            world.AddEntity(proxy.get());
            proxies.push_back(std::move(proxy));
        }
    }
    ~Scene() {
        for (auto& p : proxies) world.RemoveEntity(p.get());
        for (auto& p : platforms) world.RemoveEntity(p.get());
        world.RemoveEntity(&terrain);
        for (auto& p : proxies) p->DestroyBody();
        for (auto& p : platforms) p->ReleaseBody();
        terrain.ReleaseBody();
        tree->removeReference();
        mesh->removeReference();
    }
    void Frame(int frame) {
        for (size_t i = 0; i < proxies.size(); ++i) {
            PXCharacterRigidBody& p = *proxies[i];
            if (i < 16) {
                p.MoveTo(p.m_currentPosition);
                continue;
            }
            // Walk in a slow circle: up and down the slopes.
            const float a = static_cast<float>(frame) * 0.02f + static_cast<float>(i);
            Vector4 target = p.m_currentPosition;
            target.x += std::cos(a) * 2.0f * kDt;
            target.z += std::sin(a) * 2.0f * kDt;
            p.MoveTo(target);
        }
        world.StartStep(kDt);
        world.FinishStep();
    }

    PXSystem system;
    PXWorld world;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    hkpStorageExtendedMeshShape* mesh = nullptr;
    hkpMoppBvTreeShape* tree = nullptr;
    PXRigidBody terrain;
    std::vector<std::unique_ptr<PXRigidBody>> platforms;
    std::vector<std::unique_ptr<PXCharacterRigidBody>> proxies;
};

int Standing(const Scene& scene) {
    int standing = 0;
    for (auto& p : scene.proxies) standing += p->m_standing ? 1 : 0;
    return standing;
}

void BM_ProxiesOnTerrainWithPlatforms(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    int frame = 0;
    for (int i = 0; i < 10; ++i) scene.Frame(frame++);  // settle onto the ground
    ZKBench::Require(Standing(scene) == count, "every proxy standing after settling");
    for (auto _ : state) scene.Frame(frame++);
    state.counters["standing"] = Standing(scene);
    state.counters["per_proxy"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProxiesOnTerrainWithPlatforms)->Arg(80)->Arg(100)->Arg(320)->Arg(1280)->Unit(benchmark::kMillisecond);

}  // namespace CharacterProxyBench
