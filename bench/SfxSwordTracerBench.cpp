// One draw of a sword tracer whose ring holds 100 live samples of a two-point blade, each segment
// long enough for the maximum of 100 parts: 9901 trail points, one strip of 19802 vertices. The
// frames after the first pass no time, so every draw rebuilds the same trail without sampling.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"

namespace SfxSwordTracerBench {

// Counts the vertices drawn and nothing else.
class CountingContext : public IDrawContext {
public:
    bool DrawPrimitiveUP(zk_int32, zk_uint32 vertexCount, const void*, zk_uint32) override {
        vertices += vertexCount;
        return true;
    }
    zk_uint64 vertices = 0;
};

void DrawFullTrail(benchmark::State& state) {
    CountingContext context;
    SfxFxDrawStateRoutines::DrawInputs inputs;
    inputs.context = &context;
    int node = 0;
    SfxFxDrawEntitySwordTracer tracer(&node, ZKKR::GetDefaultHeap(), nullptr, nullptr, nullptr, 100, 1.0e6f, 0.0f, 0);
    SfxUserDataRecord record;
    record.pointCount = 2;
    SfxFxSwordTracerFrameParams frame;
    frame.life = 1000.0f;
    frame.elapsed = 0.0f;
    for (zk_int32 i = 0; i < 100; ++i) {
        const zk_float32 x = static_cast<zk_float32>(i);
        record.point0 = SfxUserDataPoint{x, 0.0f, 0.0f};
        record.point1 = SfxUserDataPoint{x, 1.0f, 0.0f};
        tracer.DrawWith(inputs, nullptr, frame, &record);
        frame.elapsed = 1.0f / 30.0f;
    }
    frame.elapsed = 0.0f;
    context.vertices = 0;
    tracer.DrawWith(inputs, nullptr, frame, &record);
    ZKBench::Require(tracer.GetRing().GetCount() == 100 && context.vertices == 2u * (100u + 99u * 99u),
                     "the full trail is drawn as one strip of 19802 vertices");
    for (auto _ : state) {
        tracer.DrawWith(inputs, nullptr, frame, &record);
        benchmark::DoNotOptimize(context.vertices);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (100 + 99 * 99));
}
BENCHMARK(DrawFullTrail);

}  // namespace SfxSwordTracerBench
