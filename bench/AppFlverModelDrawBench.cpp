// Model draw queueing: 1,000 controls of one two-level model placed along a line queue their
// default draws into one scene pass over a real command buffer (DrawModel: distance, near fade,
// translucency, channels, bucket choice and the request or instance record), with instancing off
// (one request per control) and on (one batch, flushed at the end of the pass). The replay
// variant also draws every request back into a context whose slots do nothing. Items per second
// are controls.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawCommandBuffer.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Framework/Source/Draw/GX/GXLinearAllocator.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace AppFlverModelDrawBench {

// Places many controls that share one loaded model and measures how fast they queue their draws.
// Run sets up the device, model, controls and scene manager, then times a lambda that records one
// full pass. With replay on, each pass is also merged and run into a context that does nothing.
// Every pass reuses the same linear memory, so a pass must be merged and replayed before the next
// one is queued. Teardown goes backwards: controls, memory and model first, the device last.
constexpr int kControls = 1000;

class NullContext : public IDrawContext {};

// A material that sets nothing up: Begin returns true whatever it is given, and there are no
// texture slots to offer. This keeps material work out of the timing.
class BenchMaterial : public MdlMaterial {
public:
    bool Begin(zk_int32, FlverModelDC*) override { return true; }
    void End(FlverModelDC*) override {}
    FlverMaterialTextureSlots* GetTextureSlots() override { return nullptr; }
};

class BenchFactory : public ZKTest::FakeFlverResourceFactory {
public:
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc&) override { return new BenchMaterial; }
};

// Shared by both cases; replay adds the merge and the run to the timed part. Failed setup aborts
// the program instead of skipping the case.
void Run(benchmark::State& state, bool replay) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKTest::UseGraphicsAllocator(heap);
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(heap, ZKTest::SmallWindowedParams());
    if (device == nullptr) std::abort();
    ZKGR::SetCurrentDrawDevice(device);
    {
        // The inner block ends before the device is dropped, so all objects built on the device
        // are gone by then.
        BenchFactory factory;
        ZKTest::Binder4Writer writer;
        writer.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
        const ZKTest::Binder4File binder = writer.Build();
        AppFlverModelData model(nullptr);
        if (!model.Load(u"o1000", &factory, binder.bytes.data(), binder.bytes.size())) std::abort();
        model.EditDrawSettings().drawDistance = 5000;
        // The benchmark's argument becomes the model's instancing switch: 0 queues a request per
        // control, 1 gathers them into a batch.
        model.EditDrawSettings().instancing = state.range(0) != 0 ? 1 : 0;

        std::vector<std::unique_ptr<AppFlverModelCtrl>> controls;
        for (int i = 0; i < kControls; ++i) {
            controls.push_back(std::make_unique<AppFlverModelCtrl>(heap));
            if (!controls.back()->SetModelData(&model)) std::abort();
            // Rows of 40 along x, the first at z = 5. Control 41 stands at x = 1, z = 6, and the
            // last, 999, at x = 39, z = 29. The division i / 40 is an integer one, so a whole row
            // shares its z.
            controls.back()->SetWorldMatrix(Matrix44{
                {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {float(i % 40), 0, 5.0f + float(i / 40), 1}}});
            // Called after the world matrix is set, so that what it updates reflects the new
            // position.
            controls.back()->UpdateMatrices();
        }

        GXLinearAllocator linear;
        if (!linear.Create(heap, 8u << 20)) std::abort();
        GXDrawSceneManager manager(heap);
        NullContext sink;
        zk_uint32 dropped = 0;
        auto queue = [&] {
            // Frees everything the previous pass put into the linear memory. Requests recorded
            // earlier must not be read after this point.
            linear.FreeAll();
            manager.BeginFrame(&linear);
            GXDrawCommandBuffer buffer(&manager, &linear);
            RaveloDrawPassContext pass;
            pass.Begin(&buffer, 0, 1, nullptr);
            // With culling off, visibility can't reduce the number of controls that reach the
            // queue.
            pass.cullingDisabled = 1;
            for (auto& control : controls) control->DrawDefault(&pass);
            // Finish comes before FlushKeys because the instanced batch is only written out at the
            // end of the pass; its keys have to be in the buffer when it is flushed.
            pass.Finish();
            buffer.FlushKeys();
            return pass.droppedRequests;
        };
        // An untimed pass proves that draws really arrive in the merged list before the loop
        // starts.
        queue();
        ZKBench::Require(manager.Merge() && manager.GetMergedCount() > 0, "the controls queue draws");
        for (auto _ : state) {
            dropped += queue();
            if (replay) {
                // The runner below reads the merged entries, so each replay needs a merge of the
                // pass just queued.
                if (!manager.Merge()) std::abort();
                RaveloDrawRunnerContext exec(&sink);
                GXCommandRunner runner(manager.GetMergedEntries(), manager.GetMergedCount());
                runner.Run(&exec);
            }
        }
        // Dropped requests would make a pass look cheaper than it is, so a single one in any timed
        // pass marks the result as an error.
        if (dropped != 0) state.SkipWithError("requests were dropped");
        state.SetItemsProcessed(state.iterations() * kControls);
        // The controls were given a pointer to the model, so they go before it is released.
        controls.clear();
        linear.Destroy(heap);
        model.Release();
    }
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
}

void BM_QueueThousandControls(benchmark::State& state) {
    Run(state, false);
}
void BM_QueueAndReplayThousandControls(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_QueueThousandControls)->ArgName("instancing")->Arg(0)->Arg(1);
// The same two instancing settings as above, so the difference between the pairs is the cost of
// merging and replaying.
BENCHMARK(BM_QueueAndReplayThousandControls)->ArgName("instancing")->Arg(0)->Arg(1);

}  // namespace AppFlverModelDrawBench
