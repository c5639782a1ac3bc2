// The billboard vertex builders for 16384 particles (the most a quad cluster may hold) with the
// lit shape of 5 vertices and the quad, against the scalar model of the same work, and the
// back-to-front sort keys for 16384 particles. Every record is random, so each particle runs all
// fourteen evaluations.
//
// Names: BM_FXBillboardVertices_Unlit, _Lit, _WithNormals, _ScalarReference (items: particles per
// second) and BM_FXBuildClusterSortKeys (items: particles per second).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterChannels.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Fixtures/FXBillboardReference.h"

namespace FXBillboardBench {

using namespace FFX;

// Keep this a multiple of four: the builders are given kParticles / 4 groups, here 4096, and a
// remainder would be dropped.
constexpr zk_int32 kParticles = 16384;

// One cursor runs through all fourteen writes (4 size, 2 atlas, 8 colour), so the records share
// the single data array, whose 256 floats leave about 18 for each.
struct alignas(16) Groups {
    FXParamRecord size[4];
    zk_int32 cols = 4;
    zk_int32 cells = 16;
    FXParamRecord atlas[2];
    FXParamRecord colour[8];
    zk_float32 data[256];
    Groups() {
        zk_float32* cursor = data;
        for (auto& r : size) FXParameterUtility::WriteConstantRandom(&r, &cursor, 0.5f, 1.5f);
        for (auto& r : atlas) FXParameterUtility::WriteConstantRandom(&r, &cursor, 0.0f, 8.0f);
        for (auto& r : colour) FXParameterUtility::WriteConstantRandom(&r, &cursor, 0.2f, 0.9f);
    }
    // The records are written against this object's own data array, so a copy could leave them
    // tied to the source's floats.
    Groups(const Groups&) = delete;
    // Only cols is passed by address; cells and atlas get no pointer of their own and sit right
    // behind it, so keep the three members together and in this order. The result borrows from
    // this object and must not outlive it.
    FXBillboardGroups Get() const { return {size, 0, &cols, colour, 0}; }
};

struct Cluster {
    std::vector<zk_float32> birth, x, y, z, pitch, yaw, roll;
    std::vector<zk_uint32> seeds;
    Matrix34 world{};
    Matrix34 orientation{};
    Cluster() : birth(kParticles), x(kParticles), y(kParticles), z(kParticles), pitch(kParticles), yaw(kParticles),
                roll(kParticles), seeds(kParticles) {
        for (zk_int32 i = 0; i < kParticles; ++i) {
            birth[i] = -0.001f * (i % 500);
            // x and y lay the particles on a 128 by 128 grid, as 16384 / 128 = 128. z steps by 37
            // modulo 101, so neighbours lie at 0, 37, 74, 10 and no depth repeats within 101
            // successive particles.
            x[i] = static_cast<zk_float32>(i % 128);
            y[i] = static_cast<zk_float32>(i / 128);
            z[i] = static_cast<zk_float32>((i * 37) % 101);
            // The angles run from -3 to just under 3. Their periods 97, 89 and 83 share no factor,
            // so no two particles of the cluster have the same three angles.
            pitch[i] = -3.0f + 6.0f * (i % 97) / 97.0f;
            yaw[i] = -3.0f + 6.0f * (i % 89) / 89.0f;
            roll[i] = -3.0f + 6.0f * (i % 83) / 83.0f;
            // The unsigned product wraps modulo 2^32. The multiplier is odd, so all seeds differ,
            // and i + 1 keeps the first one from being zero.
            seeds[i] = 0x9E3779B9u * (i + 1);
        }
        // world gets identity axes with 1 in each row's w, a translation of (1, 1, 1); orientation
        // takes the same rows with w cleared, which leaves the rotation alone.
        for (int r = 0; r < 3; ++r) {
            world.row[r] = {r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f, 1.0f};
            orientation.row[r] = world.row[r];
            orientation.row[r].w = 0.0f;
        }
    }
    // The pointers lead into this cluster's vectors, so the cluster must outlive the result and
    // its vectors must not be resized. The seeds fill the last two pointers of base; whatever lies
    // outside base stays zero.
    FXMultiTextureParticles Particles() const {
        FXMultiTextureParticles p{};
        p.base = {birth.data(), x.data(), y.data(), z.data(), pitch.data(), yaw.data(), roll.data(), seeds.data(),
                  seeds.data()};
        return p;
    }
    FXBillboardFrame Frame() const { return {nullptr, 0.25f, &world, &orientation, 1.0f, 0.5f}; }
};

const FXDrawLightSet kLight = {{0, 0, -1, 0}, {{0.1f, 0.2f, 0.3f, 0}, {0.05f, 0.05f, 0.05f, 0}, {0.5f, 0.25f, 0.125f, 0}}};

void Run(benchmark::State& state, ZKTest::FXBillboardVariant variant) {
    const Cluster cluster;
    const Groups groups;
    const zk_int32 v = variant == ZKTest::FXBillboardVariant::kLit ? 5 : 4;
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(v);
    // A vertex takes 48 bytes, so the quad needs 16384 * 4 * 48 = 3145728 bytes. The zero fill
    // matters to the colour check below, which takes a non-zero value as proof of a write.
    std::vector<unsigned char> out(static_cast<zk_size_t>(kParticles) * v * 48, 0);
    const FXMultiTextureParticles p = cluster.Particles();
    const FXBillboardFrame frame = cluster.Frame();
    auto once = [&] {
        switch (variant) {
            case ZKTest::FXBillboardVariant::kUnlit:
                FXBuildBillboardVerticesUnlit(out.data(), shape, v, kParticles / 4, p.base, frame, groups.Get());
                break;
            case ZKTest::FXBillboardVariant::kLit:
                FXBuildBillboardVerticesLit(out.data(), shape, v, kParticles / 4, p.base, frame, kLight, 0.25f,
                                            groups.Get());
                break;
            default:
                FXBuildBillboardVerticesWithNormals(out.data(), shape, v, kParticles / 4, p.base, frame, 0.25f,
                                                    groups.Get());
                break;
        }
    };
    once();
    zk_uint32 colour;
    // This reads byte 24 of the last particle's first vertex, for the quad at 16383 * 192 + 24 =
    // 3145560. The colour records range from 0.2 to 0.9, so a written colour is not expected to be
    // zero.
    std::memcpy(&colour, &out[(kParticles - 1) * v * 48 + 24], 4);
    ZKBench::Require(colour != 0, "the last particle's colour was written");
    for (auto _ : state) {
        once();
        // The two calls make the compiler treat the buffer as read, so the builder's stores can't
        // be removed.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_FXBillboardVertices_Unlit(benchmark::State& state) { Run(state, ZKTest::FXBillboardVariant::kUnlit); }
void BM_FXBillboardVertices_Lit(benchmark::State& state) { Run(state, ZKTest::FXBillboardVariant::kLit); }
void BM_FXBillboardVertices_WithNormals(benchmark::State& state) { Run(state, ZKTest::FXBillboardVariant::kNormals); }

// The unlit work one particle at a time (its buffer is made inside, as the model returns it).
void BM_FXBillboardVertices_ScalarReference(benchmark::State& state) {
    const Cluster cluster;
    const Groups groups;
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(4);
    const FXMultiTextureParticles p = cluster.Particles();
    const FXBillboardFrame frame = cluster.Frame();
    const auto first = ZKTest::FXBillboardReference(ZKTest::FXBillboardVariant::kUnlit, shape, 4, kParticles, p, frame,
                                                    nullptr, 0.0f, groups.Get(), 0.0f);
    ZKBench::Require(first.size() == static_cast<zk_size_t>(kParticles) * 4 * 48, "the model wrote every vertex");
    for (auto _ : state) {
        auto out = ZKTest::FXBillboardReference(ZKTest::FXBillboardVariant::kUnlit, shape, 4, kParticles, p, frame,
                                                nullptr, 0.0f, groups.Get(), 0.0f);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

void BM_FXBuildClusterSortKeys(benchmark::State& state) {
    const Cluster cluster;
    std::vector<zk_uint32> keys(kParticles);
    const Vector4 rows[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0.1f, 0.2f, 1.0f, 5.0f}};
    // The box holds the whole cluster: x and y reach 127 and z reaches 100. The third row gives
    // 0.1x + 0.2y + z + 5, at most 143.1, which also stays below 150.
    const Vector4 bounds[2] = {{0, 0, 0, 1}, {200, 200, 150, 1}};
    FXBuildClusterSortKeys(keys.data(), kParticles, cluster.x.data(), cluster.y.data(), cluster.z.data(), rows, bounds);
    ZKBench::Require((keys[0] & 0xFFFFu) >= (keys[kParticles - 1] & 0xFFFFu), "the keys were sorted farthest first");
    for (auto _ : state) {
        FXBuildClusterSortKeys(keys.data(), kParticles, cluster.x.data(), cluster.y.data(), cluster.z.data(), rows,
                               bounds);
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}

BENCHMARK(BM_FXBillboardVertices_Unlit);
BENCHMARK(BM_FXBillboardVertices_Lit);
BENCHMARK(BM_FXBillboardVertices_WithNormals);
BENCHMARK(BM_FXBillboardVertices_ScalarReference);
BENCHMARK(BM_FXBuildClusterSortKeys);

}  // namespace FXBillboardBench
