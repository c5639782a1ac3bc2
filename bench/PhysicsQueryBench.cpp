// The physics kit's queries and step at game scale: 1,000 rays and 1,000 sphere casts against a
// ground mesh of 100,000 triangles (in 8 subparts under a tree) with 200 bodies on it, and one
// step of those 200 bodies.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <cmath>
#include <vector>

#include "Platform/Havok/hkpWorld.h"

namespace PhysicsQueryBench {

// Sets up a static triangle landscape with loose bodies on it and times rays, shape casts and
// simulation steps against it. Each benchmark builds its own Ground, whose constructor makes the
// mesh, wraps it in a tree, adds the bodies and takes one step. Ownership runs by reference
// counts: the creator's reference is dropped once the next object holds one, which leaves the
// world as the final owner. The two query benchmarks share the start points from Point and check
// that all 1,000 queries hit before timing starts.
struct Ground {
    Ground() {
        hkpWorldCinfo info;
        info.m_gravity = {0, -9.80665f, 0, 0};
        info.setBroadPhaseWorldSize(6000.0f);
        world = new hkpWorld(info);
        // 8 subparts of 6,250 quads (12,500 triangles) each: 100,000 triangles over 400 x 250 m.
        hkpStorageExtendedMeshShape* mesh = new hkpStorageExtendedMeshShape(11);
        const int kColumns = 125, kRows = 50;
        for (int part = 0; part < 8; ++part) {
            std::vector<float> vertices;
            std::vector<int32_t> indices;
            // Strips 50 wide lie side by side in x: part 0 covers -200 to -150 and part 7 covers
            // 150 to 200.
            const float x0 = -200.0f + 50.0f * static_cast<float>(part);
            // Both loops include their upper bound, because 125 by 50 quads need 126 by 51 = 6,426
            // vertices.
            for (int r = 0; r <= kRows; ++r)
                for (int c = 0; c <= kColumns; ++c) {
                    const float x = x0 + 50.0f * static_cast<float>(c) / kColumns;
                    const float z = -125.0f + 250.0f * static_cast<float>(r) / kRows;
                    // The height stays within 0.3 of zero, which the start heights of bodies and
                    // queries rely on.
                    vertices.insert(vertices.end(), {x, 0.3f * std::sin(x * 0.2f) * std::cos(z * 0.15f), z});
                }
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c) {
                    // Corners of one quad, with a row being 126 vertices long: r = 1, c = 2 gives
                    // a = 128, b = 129, d = 254, e = 255.
                    const int32_t a = r * (kColumns + 1) + c, b = a + 1, d = a + kColumns + 1, e = d + 1;
                    // Two triangles share the edge from b to d, and both are wound so that their
                    // normals point up.
                    indices.insert(indices.end(), {a, d, b, b, d, e});
                }
            hkpTriangleMeshShape::TrianglesSubpart sub;
            sub.m_vertexBase = vertices.data();
            // Three tightly packed floats per vertex, in bytes.
            sub.m_vertexStriding = 12;
            sub.m_numVertices = static_cast<int32_t>(vertices.size() / 3);
            sub.m_indexBase = indices.data();
            sub.m_numTriangles = static_cast<int32_t>(indices.size() / 3);
            // The two vectors end with this pass of the loop, so the mesh has to have its own copy
            // of the data when the call returns.
            mesh->addTrianglesSubpart(sub);
        }
        hkpMoppBvTreeShape* tree = new hkpMoppBvTreeShape(mesh);
        mesh->removeReference();
        Add(tree, {0, 0, 0, 0}, hkpMotion::MOTION_FIXED);
        for (int i = 0; i < 200; ++i) {
            // Twenty bodies per row, 19 apart in x and 20 in z, too far to touch each other; body
            // 25 stands at x = -95, z = -80.
            const float x = -190.0f + 19.0f * static_cast<float>(i % 20), z = -100.0f + 20.0f * static_cast<float>(i / 20);
            hkpShape* shape = (i % 2) == 0 ? static_cast<hkpShape*>(new hkpSphereShape(0.5f))
                                           : static_cast<hkpShape*>(new hkpBoxShape({0.4f, 0.4f, 0.4f, 0}));
            // At height 1 the lowest point of a body is 0.5 or more, clear of the ground's highest
            // 0.3.
            Add(shape, {x, 1.0f, z, 0}, hkpMotion::MOTION_DYNAMIC);
        }
        world->stepDeltaTime(1.0f / 60.0f);
    }
    ~Ground() { world->removeReference(); }
    // Takes over the caller's reference to shape, so the caller must not use the pointer
    // afterwards unless it holds another.
    void Add(hkpShape* shape, hkVector4 at, hkpMotion::MotionType type) {
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = at;
        info.m_motionType = type;
        hkpRigidBody* body = new hkpRigidBody(info);
        shape->removeReference();
        world->addEntity(body);
        body->removeReference();
    }
    // Spreads the queries without random numbers: i = 11 gives x = -178, z = -17. The pairs repeat
    // only after 3,120 values, so 1,000 queries have distinct points, all inside the mesh's
    // borders.
    hkVector4 Point(int i) const {
        return {-195.0f + static_cast<float>((i * 37) % 390), 10.0f, -120.0f + static_cast<float>((i * 53) % 240), 0};
    }
    hkpWorld* world;
};

void BM_ThousandRays(benchmark::State& state) {
    Ground ground;
    int hits = 0;
    auto thousandRays = [&] {
        for (int i = 0; i < 1000; ++i) {
            hkpWorldRayCastInput input;
            input.m_from = ground.Point(i);
            input.m_to = input.m_from;
            // Straight down from 10 to -10, so the ray crosses the whole height range of the
            // ground.
            input.m_to.y = -10.0f;
            hkpWorldRayCastOutput out;
            ground.world->castRay(input, out);
            hits += out.hasHit() ? 1 : 0;
        }
    };
    thousandRays();
    ZKBench::Require(hits == 1000, "every ray down onto the ground hit");
    for (auto _ : state) thousandRays();
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_ThousandRays)->Unit(benchmark::kMillisecond);

void BM_ThousandSphereCasts(benchmark::State& state) {
    Ground ground;
    hkpSphereShape* sphere = new hkpSphereShape(0.3f);
    int hits = 0;
    auto thousandCasts = [&] {
        for (int i = 0; i < 1000; ++i) {
            // The query keeps the address of this transform, so it is declared first and outlives
            // the query.
            hkTransform at = hkTransform::identity();
            at.m_translation = ground.Point(i);
            hkpCollidable query(sphere, &at);
            hkpLinearCastInput input;
            input.m_to = at.m_translation;
            input.m_to.y = -10.0f;
            hkpClosestCdPointCollector cast;
            ground.world->linearCast(&query, input, cast);
            hits += cast.hasHit() ? 1 : 0;
        }
    };
    thousandCasts();
    ZKBench::Require(hits == 1000, "every sphere cast down onto the ground hit");
    for (auto _ : state) thousandCasts();
    benchmark::DoNotOptimize(hits);
    // Released only after the last cast, as every query was built on this one shape.
    sphere->removeReference();
}
BENCHMARK(BM_ThousandSphereCasts)->Unit(benchmark::kMillisecond);

void BM_StepTwoHundredBodies(benchmark::State& state) {
    Ground ground;
    ground.world->stepDeltaTime(1.0f / 60.0f);
    int onGround = 0;
    for (hkpEntity* entity : ground.world->getEntities()) {
        const hkpRigidBody* body = dynamic_cast<const hkpRigidBody*>(entity);
        // The ground body sits at height 0 and would pass the height test, so isFixed is what
        // keeps it out of the count.
        if (body != nullptr && !body->isFixed() && body->getPosition().y > -0.5f && body->getPosition().y < 1.0f) ++onGround;
    }
    ZKBench::Require(onGround == 200, "the 200 bodies fell onto the ground and stay on it");
    for (auto _ : state) ground.world->stepDeltaTime(1.0f / 60.0f);
}
BENCHMARK(BM_StepTwoHundredBodies)->Unit(benchmark::kMillisecond);

}  // namespace PhysicsQueryBench
