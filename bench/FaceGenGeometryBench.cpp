// The face geometry job's work on a 2,000-vertex mesh (a 40 x 50 grid of quads) with 50 symmetric
// and 30 asymmetric shape modes, all coefficients non-zero: the morphed positions, then the packed
// normals of the result.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"
#include "Title/Source/Game/FaceGen/FaceGenGeometry.h"

namespace FaceGenGeometryBench {

// Builds one synthetic face model and times the two geometry steps on it. ComputePositions writes
// the morphed vertices into a float array, and ComputeNormals reads that array, so the order is
// fixed. The model is never changed, so each pass morphs from the same base mesh.
constexpr zk_uint32 kColumns = 40;
constexpr zk_uint32 kRows = 50;
constexpr zk_uint32 kVertices = kColumns * kRows;

// One coefficient goes with each mode: gs has 50 rows for the symmetric modes and ga 30 for the
// asymmetric ones, so a count changed in one place must change in the other.
struct Model {
    FaceGenTriData tri;
    FaceGenEgmData egm;
    FaceGenMatrix gs;
    FaceGenMatrix ga;

    Model() {
        for (zk_uint32 r = 0; r < kRows; ++r) {
            for (zk_uint32 c = 0; c < kColumns; ++c) {
                // Vertices are stored row by row, so (c, r) has index r * kColumns + c, which the
                // quads below depend on. The c * r term bends the sheet, so the normals differ
                // across it.
                tri.vertices.push_back({static_cast<float>(c), static_cast<float>(r), 0.01f * static_cast<float>(c * r)});
            }
        }
        for (zk_uint32 r = 0; r + 1 < kRows; ++r) {
            for (zk_uint32 c = 0; c + 1 < kColumns; ++c) {
                FaceGenTriQuad quad;
                const zk_uint32 base = r * kColumns + c;
                // The corners run round the quad's edge, not row by row: the first quad is 0, 1,
                // 41, 40. Swapping the last two would make its sides cross.
                const zk_uint32 corners[4] = {base, base + 1, base + kColumns + 1, base + kColumns};
                for (int i = 0; i < 4; ++i) quad.indices[i] = corners[i];
                tri.quads.push_back(quad);
            }
        }
        AddModes(egm.symmetricModes, 50);
        AddModes(egm.asymmetricModes, 30);
        gs.Resize(50, 1);
        ga.Resize(30, 1);
        for (zk_uint32 i = 0; i < 50; ++i) gs.values[i] = 0.1f * static_cast<float>(i + 1);
        for (zk_uint32 i = 0; i < 30; ++i) ga.values[i] = -0.05f * static_cast<float>(i + 1);
    }
    static void AddModes(FaceGenList<FaceGenEgmMode>& modes, zk_uint32 count) {
        modes.resize(count);
        for (zk_uint32 m = 0; m < count; ++m) {
            // One offset for each mesh vertex, in the same order as tri.vertices.
            modes[m].offsets.resize(kVertices);
            for (zk_uint32 v = 0; v < kVertices; ++v) {
                modes[m].offsets[v] = {0.001f * static_cast<float>((v + m) % 7), 0.002f * static_cast<float>(m % 5),
                                       0.003f * static_cast<float>((v * m) % 11)};
            }
        }
    }
};

void BM_FaceGenGeometry(benchmark::State& state) {
    // The model's lists come from the face-generation allocator: the run-time library's heap here.
    SetFaceGenAllocator(ZKKR::GetFallbackHeap());
    // Static, so repeated calls by the library reuse one model. It is built on the first pass
    // through this line, which is why the allocator has to be set above it.
    static const Model model;
    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    std::vector<float> positions(kVertices * 3);
    std::vector<zk_uint8> normals(kVertices * 4);
    // The last vertex is checked because a run that stopped early would miss it. The normals
    // buffer starts at zero, so a non-zero byte shows that it was written, and && keeps
    // ComputeNormals from running on positions that failed.
    ZKBench::Require(FaceGenGeometry::ComputePositions(heap, model.tri, &model.egm, &model.gs, &model.ga,
                                                       positions.data(), kVertices) &&
                         positions[3 * (kVertices - 1)] != model.tri.vertices[kVertices - 1].x &&
                         FaceGenGeometry::ComputeNormals(heap, model.tri, positions.data(), normals.data(), kVertices) &&
                         normals[4 * (kVertices - 1)] != 0,
                     "positions morphed and the last vertex's normal packed");
    for (auto _ : state) {
        FaceGenGeometry::ComputePositions(heap, model.tri, &model.egm, &model.gs, &model.ga, positions.data(), kVertices);
        FaceGenGeometry::ComputeNormals(heap, model.tri, positions.data(), normals.data(), kVertices);
        benchmark::DoNotOptimize(normals.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_FaceGenGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace FaceGenGeometryBench
