// Exploring 10,000 items of the dynamic tree layer for one view: the tester's frustum test of
// the tree, then the walk with the view volume and visibility on.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include "Fixtures/SceneGraphFixtures.h"
#include "Framework/Source/Draw/SG/SGVisbTest.h"
#include "Framework/Source/Draw/SG/SGWorld.h"

namespace SceneGraphExploreBench {

// Each pass runs the tester over the view and then walks the layer with a fresh explorer, which
// counts the items it is handed that are not marked hidden. The tester links the two halves: the
// layer's tree and the items are tied to it during set-up.
class CountingExplorer : public SGViewportExplorer {
public:
    using SGViewportExplorer::SGViewportExplorer;
    void VisitItem(SGRenderItem* item) override {
        // An item with no visibility entry counts as visible.
        if (!item->GetVisibilityEntry() || item->GetVisibilityEntry()->IsVisible()) ++visited;
    }
    zk_int64 visited = 0;
};

void ExploreTenThousandItems(benchmark::State& state) {
    SGVisbTestSystem system(nullptr);
    SGVisbTester* tester = system.CreateTester();
    auto* layer = SGObject::Create<SGLayerDynamicTree>(nullptr, nullptr,
                                                       SGFixtures::Box(-500, -100, -500, 500, 100, 500));
    layer->AddRef();
    layer->GetQuadTree().AttachTester(tester);
    for (const SGBox& box : SGFixtures::RandomBoxes(42, 10000, SGFixtures::Box(-500, -50, -500, 500, 50, 500))) {
        auto* item = SGObject::Create<SGFixtures::CountingItem>(nullptr, box);
        layer->AddItem(item);
        item->EnableVisibilityTest(tester);
    }
    const GXViewVolume view = SGFixtures::CameraView(0, 0, -450, 0.3f);
    zk_int64 visited = 0;
    auto explore = [&] {
        // The test must come before the walk, since VisitItem reads visibility from the items'
        // entries.
        tester->BeginFrame();
        tester->Test(view);
        // A new explorer starts at zero, so visited holds one pass's count, not a running sum.
        CountingExplorer explorer(1, 1, &view);
        explorer.SetUseVisibility(true);
        layer->Explore(&explorer);
        visited = explorer.visited;
        benchmark::DoNotOptimize(visited);
    };
    // Untimed pass: a count of 0 or 10,000 would mean the view culls everything or nothing.
    explore();
    ZKBench::Require(visited > 0 && visited < 10000, "some items, not all, in view");
    for (auto _ : state) explore();
    state.counters["visited"] = static_cast<double>(visited);
    // The layer is released while the tester its tree was attached to still exists.
    layer->Release();
    system.DestroyTester(tester);
}
BENCHMARK(ExploreTenThousandItems)->Unit(benchmark::kMicrosecond);

}  // namespace SceneGraphExploreBench
