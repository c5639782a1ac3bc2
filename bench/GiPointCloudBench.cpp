// Point-cloud box queries (the effects' ambient colour look-up): through the Morton-keyed index of
// the world boxes against a scan of every world box, over a map of 64 x 64 boxes of 10 m each
// (4096 boxes) and positions spread over the whole map.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/GiFileWriter.h"
#include "Title/Source/Game/Map/Environment/GIEngineData.h"
#include "Title/Source/Game/Map/Environment/MapAreaPointCloudCtrl.h"

namespace GiPointCloudBench {

// Builds one synthetic point-cloud file in memory, loads it, and answers the same positions in two
// ways, through the controller's index and by a plain walk over the grids. The map is built once
// and shared by both benchmarks. The indexed one first compares its answers with the walk over all
// 1,024 positions, so the timings stand for equal results.
constexpr int kSide = 64;
constexpr zk_float32 kBox = 10.0f;

struct Map {
    Map() {
        std::vector<ZKTest::GiGridSpec> grids;
        for (int x = 0; x < kSide; ++x)
            for (int z = 0; z < kSide; ++z) {
                ZKTest::GiGridSpec g;
                g.name = u"box";
                g.kind = 3;
                g.nx = 4;
                g.ny = 2;
                g.nz = 4;
                // Four samples along a side leave three gaps, so 10 / 3 spans the box; upward two
                // samples leave one gap of 5. The 4 x 2 x 4 samples are the 32 assigned below.
                g.spacing = {{kBox / 3, 5.0f, kBox / 3}};
                g.boxMin = {{x * kBox, 0.0f, z * kBox}};
                g.boxMax = {{(x + 1) * kBox, 5.0f, (z + 1) * kBox}};
                g.samples.assign(
                    32, ZKTest::GiConstantSample(static_cast<zk_int16>(x), static_cast<zk_int16>(z), 0));
                grids.push_back(g);
            }
        bytes = ZKTest::WriteBtpb(grids);
        data = new (ZKKR::GetDefaultHeap()) GIEnginePointCloudData(nullptr);
        data->AddRef();
        ZKBench::Require(data->Load(bytes.data(), bytes.size()), "the point-cloud file loads");
        ctrl.Attach(data, Vector4{0, 0, 0, 1}, nullptr);
        XorShiftRandom random(7);
        for (int i = 0; i < 1024; ++i)
            points.push_back(Vector4{random.GetFloatRange(0, kSide * kBox), random.GetFloatRange(0, 5),
                                     random.GetFloatRange(0, kSide * kBox), 1.0f});
    }
    ~Map() {
        // The controller lets go of the data before the reference taken in the constructor is
        // dropped.
        ctrl.Detach();
        data->Unref();
    }
    // Every world box in file order, margin 0 then 5: what the index saves.
    const zk_uint8* Scan(const Vector4& p) const {
        // The margin is the outer loop so that a box containing the point wins over an earlier one
        // that only reaches it with the margin. At x = 20.5 the column from 10 to 20 comes first
        // in the file, but the column from 20 to 30 is the one that holds the point.
        for (zk_float32 margin : {0.0f, MapAreaPointCloudCtrl::kBoxMargin})
            for (const GIEnginePointCloudGrid& g : data->GetGrids())
                if (g.kind == GIEnginePointCloudGrid::kWorldBox)
                    if (const zk_uint8* s =
                            MapAreaPointCloudCtrl::SampleGrid(g, p, Vector4{0, 0, 0, 1}, margin, nullptr))
                        return s;
        return nullptr;
    }
    ZKTest::Bytes bytes;
    GIEnginePointCloudData* data = nullptr;
    MapAreaPointCloudCtrl ctrl;
    std::vector<Vector4> points;
};

Map& TheMap() {
    static Map map;
    return map;
}

void BM_IndexedBoxQuery(benchmark::State& state) {
    Map& map = TheMap();
    int found = 0;
    // Compares the returned addresses, not the sample values, so both ways must pick the same
    // sample of the same grid.
    for (const Vector4& p : map.points) found += map.ctrl.FindBoxSample(p, nullptr, nullptr) == map.Scan(p);
    ZKBench::Require(found == static_cast<int>(map.points.size()), "the index answers as the scan does");
    zk_size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.ctrl.FindBoxSample(map.points[i], nullptr, nullptr));
        i = (i + 1) % map.points.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IndexedBoxQuery);

void BM_ScannedBoxQuery(benchmark::State& state) {
    Map& map = TheMap();
    ZKBench::Require(map.Scan(map.points[0]) != nullptr, "the scan finds a box");
    zk_size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Scan(map.points[i]));
        i = (i + 1) % map.points.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScannedBoxQuery);

}  // namespace GiPointCloudBench
