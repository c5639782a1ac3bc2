// Laying out an area whose routes all start and end at one point: every route is a successor of
// every other, so the successors are found through the routes indexed by start point, one shared
// list for the point, in time n log n and memory n.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MsbWriter.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace MapAreaLayoutRoutesBench {

void RoutesSharingOnePoint(benchmark::State& state) {
    const zk_int32 count = static_cast<zk_int32>(state.range(0));
    ZKTest::MsbLayoutSpec spec;
    spec.points = {ZKTest::MsbPoint(u"pt", 0, 0, 0)};
    for (zk_int32 i = 0; i < count; ++i) spec.routes.push_back({u"r", 0, 0});
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData msb(ZKKR::GetFallbackHeap());
    ZKBench::Require(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())) == kMsbLoaded, "the layout loads");
    MapAreaCtrl area;
    MapAreaLayout layout(ZKKR::GetFallbackHeap(), &area);
    for (auto _ : state) {
        layout.Load(&msb);
        benchmark::DoNotOptimize(layout.GetRoute(count - 1)->GetSuccessorCount());
    }
    ZKBench::Require(layout.GetRoute(0)->GetSuccessorCount() == count, "every route follows every route");
    state.SetComplexityN(count);
}
BENCHMARK(RoutesSharingOnePoint)->Arg(1000)->Arg(8000)->Complexity();

}  // namespace MapAreaLayoutRoutesBench
