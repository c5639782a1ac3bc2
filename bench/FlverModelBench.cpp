// Building a 20-mesh model from its image: the checked view plus every chunk build, with buffers
// and declarations made on the headless device.
#include <benchmark/benchmark.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace FlverModelBench {

void BuildTwentyMeshModel(benchmark::State& state) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    ZKTest::FakeFlverResourceFactory factory;
    const std::vector<std::uint8_t> image = ZKTest::WriteFlver(ZKTest::MakeManyMeshFlver(20));
    Flver::FlverModelData* model = new (ZKKR::GetDefaultHeap()) Flver::FlverModelData(ZKKR::GetDefaultHeap());
    model->AddRef();
    for (auto _ : state) {
        factory.materialsMade.clear();
        factory.indexCalls.clear();
        factory.declarationCalls.clear();
        factory.vertexBufferSizes.clear();
        if (!model->Load(image.data(), image.size(), &factory)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model->GetMeshes().count);
    }
    model->Unref();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(BuildTwentyMeshModel);

}  // namespace FlverModelBench
