// Emit of 10⁴ particles into an empty cluster by each of the eight cluster emitters, with a
// random speed (one evaluation per particle) and an off-origin placement, so each figure can be
// read against the cone's, the cheapest shape.
//
// Names: BM_FXClusterEmitter_Emit10k/<shape> (items: particles emitted per second).
#include <benchmark/benchmark.h>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamBlock.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterArea.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterBox.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterEmitterCone.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FXClusterTestRecord.h"
#include "Fixtures/FXParamListBuilder.h"

namespace FXClusterEmitterBench {

constexpr zk_int32 kParticles = 10000;

typedef void* (*ConvertFn)(FFX::FXClusterCommonParams*, const FFX::FXParamList*, ZKKR::ZKAllocator*);

struct Shape {
    const char* name;
    ConvertFn convert;
    zk_int32 entries;
};

// Every entry a constant 2 (a valid emission type, emit type and flag as well), but for a random
// speed where each shape reads it.
const Shape kShapes[] = {
    {"cone", &FFX::FXClusterEmitter_Cone::Convert, 10},
    {"pyramid", &FFX::FXClusterEmitter_FoursidedPyramid::Convert, 11},
    {"ellipticCone", &FFX::FXClusterEmitter_EllipticCone::Convert, 11},
    {"box", &FFX::FXClusterEmitter_Box::Convert, 15},
    {"equalDistance", &FFX::FXClusterEmitter_EqualDistance::Convert, 15},
    {"circle", &FFX::FXClusterEmitter_Circle::Convert, 13},
    {"square", &FFX::FXClusterEmitter_Square::Convert, 12},
    {"sphere", &FFX::FXClusterEmitter_Sphere::Convert, 12},
};

void Start() {
    static const bool started = [] {
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)started;
}

void BM_FXClusterEmitter_Emit10k(benchmark::State& state) {
    Start();
    const Shape& shape = kShapes[state.range(0)];
    state.SetLabel(shape.name);
    ZKTest::FXParamListBuilder builder;
    builder.Int(0);
    for (zk_int32 i = 1; i < shape.entries; ++i) {
        // The speed entry of the cone family is 3 or 4, of the others 4 or 6.
        const bool speed = (shape.convert == &FFX::FXClusterEmitter_Cone::Convert && i == 3) ||
                           (shape.convert == &FFX::FXClusterEmitter_Box::Convert && i == 6) ||
                           (shape.convert == &FFX::FXClusterEmitter_EqualDistance::Convert && i == 6) ||
                           (i == 4 && shape.convert != &FFX::FXClusterEmitter_Cone::Convert &&
                            shape.convert != &FFX::FXClusterEmitter_Box::Convert &&
                            shape.convert != &FFX::FXClusterEmitter_EqualDistance::Convert);
        if (speed) {
            builder.Range(1.0f, 3.0f);
        } else {
            builder.Range(2.0f, 2.0f);
        }
    }
    FFX::FXClusterCommonParams common{};
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    void* block = shape.convert(&common, builder.Get(), heap);
    ZKBench::Require(block != nullptr, "the emitter's list was refused");
    ZKTest::FXClusterTestRecord cluster(kParticles);
    auto* emitter = static_cast<FFX::FXClusterEmitter*>(FFX::FXCreateClusterEmitter(block, cluster.Get(), heap));
    ZKBench::Require(emitter != nullptr, "no emitter was created");
    // The equal-distance emitter lays one particle per 2 units travelled: move far enough each time.
    zk_float32 travelled = 0.0f;
    auto emitOnce = [&] {
        cluster->count = 0;
        travelled += 2.0f * kParticles;
        cluster.SetPlacementTranslation(1.0f, 2.0f, travelled);
        return emitter->Emit(cluster.Get(), nullptr, kParticles);
    };
    ZKBench::Require(emitOnce() == kParticles, "the emitter wrote fewer particles than asked for");
    for (auto _ : state) {
        benchmark::DoNotOptimize(emitOnce());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    FFX::FXDestroyComponent(emitter, heap);
    FFX::FXParamBlock::Free(static_cast<FFX::FXParamBlock*>(block), heap);
}
BENCHMARK(BM_FXClusterEmitter_Emit10k)->DenseRange(0, 7);

}  // namespace FXClusterEmitterBench
