// One view's lights: 500 point and spot lights scattered around a camera are collected against its
// view volume, turned into draw lights in the frame allocator and sorted by key, largest first.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <algorithm>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Title/Source/Graphics/Light/GXDrawLightBase.h"
#include "Title/Source/Graphics/Light/GXLightManager.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Light/GXViewVolumeLightCollector.h"

namespace GXLightCollectBenchDetail {

// Measures one frame of light selection, from the manager's lights to a sorted array of draw
// lights. The lights, the view volume and the pass context are set up once, and the collect lambda
// repeats the per-frame part over them. Draw lights live in the linear allocator that the context
// points to, so the FreeAll at the start of a frame ends the previous frame's lights and the array
// of pointers is emptied with it.
void BM_CollectSortAndConvert500Lights(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    GXLinearAllocator frame;
    if (!frame.Create(heap, 1u << 20)) {
        state.SkipWithError("no frame block");
        return;
    }
    GXLightManager manager(heap);
    zk_uint32 seed = 2024;
    auto next = [&seed](zk_float32 range) {
        seed = seed * 1664525u + 1013904223u;
        // seed >> 8 keeps 24 bits, which a float holds exactly, and 16777216 is 2^24, so the
        // result lies from -range up to but not including range. A shifted value of 12582912 gives
        // 0.75, then 0.5, and 30 for a range of 60.
        return (static_cast<zk_float32>(seed >> 8) / 16777216.0f * 2.0f - 1.0f) * range;
    };
    for (zk_int32 i = 0; i < 500; ++i) {
        const Vector4 position{next(60.0f), next(10.0f), next(60.0f), 1.0f};
        // Takes i = 3, 7 and so on up to 499, which makes 125 spot lights and 375 point lights.
        if (i % 4 == 3) {
            GXSpotLight* spot = manager.CreateSpotLight();
            spot->SetShape(0.1f, 8.0f, 0.8f, 0.6f);
            Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, position}};
            spot->SetMatrix(world);
        } else {
            manager.CreatePointLight(Vector4{position.x, position.y, position.z, 1.0f + next(0.5f)});
        }
    }
    GXViewRecord view{};
    view.world = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 2, -30, 1}}};
    view.fieldOfView = 0.7504916f;
    view.nearDistance = 0.1f;
    view.farDistance = 200.0f;
    view.width = 1280;
    view.height = 720;
    view.lodMultiplier = 1.0f;
    GXViewVolume volume;
    volume.SetFromViewParam(view);
    GXLightPassContext context;
    context.allocator = &frame;
    context.SetView(volume.GetViewMatrix(), volume.GetCameraMatrix(), volume.GetLodScale());
    std::vector<GXDrawLightBase*> drawLights;
    // At most one draw light comes from each of the 500 lights, so the array does not grow inside
    // the timed loop.
    drawLights.reserve(500);
    auto collect = [&] {
        frame.FreeAll();
        drawLights.clear();
        GXViewVolumeLightCollector collector(heap, &volume, 0x7FFFFFFFu, 0xFFFFFFFFu);
        manager.CollectLights(collector);
        for (GXLightBase* light : collector)
            if (GXDrawLightBase* draw = light->CreateDrawLight(context)) drawLights.push_back(draw);
        // Stable, so lights with equal keys stay in the order they were collected.
        std::stable_sort(drawLights.begin(), drawLights.end(),
                         [](const GXDrawLightBase* a, const GXDrawLightBase* b) { return a->sortKey > b->sortKey; });
        benchmark::DoNotOptimize(drawLights.data());
    };
    collect();
    ZKBench::Require(!drawLights.empty() && drawLights.size() < 500, "some lights, not all, in the view volume");
    for (auto _ : state) collect();
    state.counters["collected"] = static_cast<double>(drawLights.size());
    frame.Destroy(heap);
}
BENCHMARK(BM_CollectSortAndConvert500Lights);

}  // namespace GXLightCollectBenchDetail
