// A tracer of 1000 points: one Update (a key pushed, the oldest points expired, the segments
// rebuilt) plus the facing ribbon's BuildVertices, against the billboard unlit builder writing as
// many vertices (500 quads of 4 vertices, every record random).
//
// Names: BM_FXTracerUpdateAndBuild (items: trail points per second) and
// BM_FXTracerReferenceBillboardUnlit (items: vertices / 2 per second, so both count the same
// vertices).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXBillboardVertexBuilders.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleAppearanceTracer.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXParticleDrawObject.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXTracerStripBuilders.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FXTracerBench {

using namespace FFX;

// Times a moving particle's trail and, for reference, a quad builder that writes the same number
// of vertices. Each benchmark first fills its output with values that read as NaN, builds once and
// checks what was written, and only then enters its timed loop. In the tracer run each step is
// Place, then Update, and BuildVertices turns the trail left by Update into vertices. kPoints
// sizes the reference only: the trail's length comes from the parameter values and the warm-up
// updates.
constexpr int kPoints = 1000;

// Draw does nothing because the benchmark calls BuildVertices itself and submits nothing.
class Tracer : public FXParticleAppearance_Tracer {
public:
    using FXParticleAppearance_Tracer::FXParticleAppearance_Tracer;
    void Draw(void*, FXParticleDrawData*, const zk_float32*) override {}
};

void Place(FXParticleDrawData* p, zk_float32 t) {
    p->localTime = t;
    p->world.row[0] = {1, 0, 0, t * 3.0f};
    p->world.row[1] = {0, 1, 0, std::sin(t * 5.0f)};
    p->world.row[2] = {0, 0, 1, std::cos(t * 5.0f)};
}

void BM_FXTracerUpdateAndBuild(benchmark::State& state) {
    // The library calls a benchmark function several times while it settles on an iteration count;
    // the static initialiser keeps registration and startup to one run.
    static const bool ready = [] {
        RegisterEffectLibraryModule();
        FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    // A key at every update, no subdivisions, at most 998 keys: a trail of 1000 entries.
    std::vector<std::unique_ptr<FXParam>> owned;
    std::vector<FXParam*> items;
    for (int i = 0; i < 37; ++i) {
        // Slots 5, 9 and 12 are 0, slot 10 is 1000, slot 11 is 998 (the key limit) and the other
        // 32 are 1. The position in the list is what gives a value its role, so the order must not
        // change.
        const zk_float32 v = i == 9 ? 0.0f : i == 10 ? 1000.0f : i == 11 ? 998.0f : i == 12 ? 0.0f : i == 5 ? 0.0f : 1.0f;
        owned.emplace_back(new FXFloatSequenceParamRandomSingleBase(v, v));
        items.push_back(owned.back().get());
    }
    FXParamList list;
    list.items = items.data();
    list.count = list.headCount = 37;
    auto* block = static_cast<FXParamBlock*>(FXBuildTracerParameterBlock(&list, GetSystemHeapAllocator()));
    // The pointer array belongs to the vector, so the list is detached from it once the block is
    // built and before the list is destroyed.
    list.items = nullptr;
    list.count = 0;
    Tracer tracer(block);
    FXParticleDrawData particle{};
    particle.scale[0] = 1.0f;
    particle.colour = 0xFFFFFFFFu;
    Place(&particle, 0.0f);
    if (!tracer.Initialize(&particle, GetSystemHeapAllocator())) state.SkipWithError("no trail");
    zk_float32 t = 0.0f;
    // 1100 updates exceed the 998-key limit, so the trail is full before timing starts and the
    // timed updates measure a steady length, not a growing one.
    for (int i = 0; i < 1100; ++i) {
        t += 0.01f;
        Place(&particle, t);
        tracer.Update(&particle, nullptr);
    }
    // Sized by the tracer's room, not its current point count, because the same buffer serves
    // every later build.
    std::vector<FXTracerVertex> vertices(2 * tracer.GetRoom());
    Matrix44 camera = Matrix44::Identity();
    camera.row[3] = {0, 20, 0, 1};
    // Before anything is timed: the trail holds its points and the ribbon writes two vertices for
    // each, and no more.
    const zk_uint32 points = tracer.GetPointCount();
    // NaN marks a vertex as unwritten, which lets the check below tell where the ribbon's output
    // ends.
    for (FXTracerVertex& vertex : vertices) vertex.position[0] = std::nanf("");
    tracer.BuildVertices(vertices.data(), &particle, nullptr, camera, 1.0f, 0);
    // With 1000 points, vertex 1999 must be finite and vertex 2000 still NaN. When the trail fills
    // the buffer exactly there is no vertex after the last, so the size comparison comes first and
    // keeps the index in range.
    ZKBench::Require(points >= 998 && std::isfinite(vertices[0].position[0]) &&
                         std::isfinite(vertices[2 * points - 1].position[0]) &&
                         (2 * points == vertices.size() || std::isnan(vertices[2 * points].position[0])),
                     "the trail holds its points and the ribbon writes two vertices for each");
    for (auto _ : state) {
        // Time carries on from the warm-up, so it does not jump back between the last untimed
        // update and the first timed one.
        t += 0.01f;
        Place(&particle, t);
        benchmark::DoNotOptimize(tracer.Update(&particle, nullptr));
        tracer.BuildVertices(vertices.data(), &particle, nullptr, camera, 1.0f, 0);
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(tracer.GetPointCount());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tracer.GetPointCount()));
    FXParamBlock::Free(block, GetSystemHeapAllocator());
}
BENCHMARK(BM_FXTracerUpdateAndBuild);

void BM_FXTracerReferenceBillboardUnlit(benchmark::State& state) {
    constexpr int kQuads = kPoints / 2;
    alignas(16) static FXParamRecord records[12];
    static zk_float32 data[256];
    zk_float32* cursor = data;
    // The cursor is passed by address so that the twelve records can share one data array. Both
    // arrays are static, so they outlive every build.
    for (auto& r : records) FXParameterUtility::WriteConstantRandom(&r, &cursor, 0.5f, 1.5f);
    std::vector<zk_float32> birth(kQuads, 0.0f), x(kQuads), y(kQuads, 0.0f), z(kQuads, 0.0f), angle(kQuads, 0.5f);
    std::vector<zk_uint32> seeds(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        // Unit spacing along x makes a quad's index readable from its vertices, which the check
        // below relies on. The seed multiplier is odd, so the products modulo 2^32 are all
        // different.
        x[i] = static_cast<zk_float32>(i);
        seeds[i] = 0x9E3779B9u * (i + 1);
    }
    Matrix34 world{};
    for (int r = 0; r < 3; ++r) world.row[r] = {r == 0 ? 1.0f : 0.0f, r == 1 ? 1.0f : 0.0f, r == 2 ? 1.0f : 0.0f, 0};
    const FXBillboardParticles particles{birth.data(), x.data(), y.data(),     z.data(),    angle.data(),
                                         angle.data(), angle.data(), seeds.data(), seeds.data()};
    const FXBillboardFrame frame{nullptr, 0.25f, &world, &world, 1.0f, 0.5f};
    const FXBillboardGroups groups{records, 0, nullptr, records + 4, 0};
    const FXShapeVertex* shape = FXParameterUtility::GetShapeVertices(4);
    std::vector<unsigned char> vertices(static_cast<size_t>(kQuads) * 4 * 48 + 64);
    // Rounds the address up to a multiple of 16, which uses at most 15 of the 64 spare bytes: an
    // address ending in 8 moves up by 8.
    void* out = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(vertices.data()) + 15) & ~uintptr_t{15});
    // Before anything is timed: every quad's four vertices are written, each at its particle.
    std::memset(out, 0xFF, static_cast<size_t>(kQuads) * 4 * 48);
    // The count is in groups of four quads, 125 for 500, so kQuads has to stay a multiple of 4.
    FXBuildBillboardVerticesUnlit(out, shape, 4, kQuads / 4, particles, frame, groups);
    bool written = true;
    for (int v = 0; v < kQuads * 4; ++v) {
        zk_float32 x;
        std::memcpy(&x, static_cast<const unsigned char*>(out) + static_cast<size_t>(v) * 48, sizeof(x));
        // Vertex 1999 belongs to quad 499 and must lie within 4 of x = 499, which leaves room for
        // the corner's offset. A vertex left at the 0xFF fill reads as NaN, and the comparison is
        // then false.
        written = written && std::fabs(x - static_cast<zk_float32>(v / 4)) < 4.0f;
    }
    ZKBench::Require(written, "the builder writes the four vertices of every quad at its particle");
    for (auto _ : state) {
        FXBuildBillboardVerticesUnlit(out, shape, 4, kQuads / 4, particles, frame, groups);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FXTracerReferenceBillboardUnlit);

}  // namespace FXTracerBench
