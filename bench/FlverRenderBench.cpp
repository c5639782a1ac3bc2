// The model renderer's mesh loop: a 20-mesh rigid model built by the FLVER writer drawn for 100
// instances in one call, into a context whose slots do nothing, so the figure is the renderer's
// own work (material runs, palettes, face-set filtering, stream and declaration choice). Items
// per second are meshes drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Title/Source/Graphics/Model/FlverModelDC.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelRenderer.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"

namespace FlverRenderBench {

class NullContext : public IDrawContext {};

class SinkModelDC : public FlverModelDC {
public:
    explicit SinkModelDC(IDrawContext* context) : FlverModelDC(context) {}
    void SetBoneMatrices(zk_int32, zk_int32 count, const Matrix34* matrices) override {
        // Reading the last matrix keeps the palette work from being optimized away. It needs a
        // count of at least 1, as a count of 0 would index before the array.
        benchmark::DoNotOptimize(matrices[count - 1]);
    }
    void* GetParameterState() override { return nullptr; }
};

class BenchMaterial : public MdlMaterial {
public:
    bool Begin(zk_int32, FlverModelDC*) override { return true; }
    void End(FlverModelDC*) override {}
    FlverMaterialTextureSlots* GetTextureSlots() override { return nullptr; }
};

class BenchFactory : public ZKTest::FakeFlverResourceFactory {
public:
    // Each description gets its own new material, with nothing shared between them.
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc&) override { return new BenchMaterial; }
};

void BM_RenderMeshLoop100Instances(benchmark::State& state) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKTest::UseGraphicsAllocator(heap);
    ZKGR::ZKDrawDevice* device = ZKTest::MakeDrawDevice(heap, ZKTest::SmallWindowedParams());
    if (device == nullptr) std::abort();
    ZKGR::SetCurrentDrawDevice(device);
    {
        // This inner scope ends before the device is dropped, so the factory, renderer and
        // parameters are gone by then.
        BenchFactory factory;
        const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeManyMeshFlver(20));
        auto* model = new (heap) Flver::FlverModelData(heap);
        model->AddRef();
        if (!model->Load(image.data(), image.size(), &factory)) std::abort();
        std::vector<Flver::FlverModelInstanceData> instances(100);
        // All instances point at this one matrix, so it must outlive the draws, and only bone
        // index 0 is valid for them.
        const Matrix34 bone = ModelMatrixMath::Identity();
        for (auto& instance : instances) {
            instance.world = ModelMatrixMath::Identity();
            instance.previousWorld = instance.world;
            instance.currentBones = &bone;
        }
        NullContext context;
        SinkModelDC parameters(&context);
        Flver::FlverModelRenderer renderer;
        // A draw that produced nothing would still give a fast figure, so a positive result is
        // required before timing.
        ZKBench::Require(renderer.DrawInstances(*model, &parameters, 100, instances.data()) > 0,
                         "the hundred instances draw meshes");
        for (auto _ : state) {
            benchmark::DoNotOptimize(renderer.DrawInstances(*model, &parameters, 100, instances.data()));
        }
        // Each iteration counts 20 meshes times 100 instances, 2,000 items; the factor 20 must
        // follow the mesh count given to MakeManyMeshFlver.
        state.SetItemsProcessed(state.iterations() * 20 * 100);
        model->Unref();
    }
    // The current device is cleared first, so the global setting does not point at a dropped
    // device.
    ZKGR::SetCurrentDrawDevice(nullptr);
    ZKTest::DropDrawDevice(device);
}
BENCHMARK(BM_RenderMeshLoop100Instances);

}  // namespace FlverRenderBench
