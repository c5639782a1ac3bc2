// Building a 20-mesh model from its image: the checked view plus every chunk build, with buffers
// and declarations made on the headless device.
#include <benchmark/benchmark.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/Model/FlverFileView.h"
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

// Checking an image whose 4000 bone names all point at one name of 128 Ki code units: the cost
// should grow with the image, not with names x name length.
void CheckManyNamesOnOneLongName(benchmark::State& state) {
    ZKTest::FlverDescription d;
    d.bones.resize(4000);
    std::vector<std::uint8_t> image = ZKTest::WriteFlver(d);
    Flver::FlverFileView probe;
    if (!probe.Init(image.data(), image.size())) {
        state.SkipWithError("fixture refused");
        return;
    }
    const zk_uint32 bones = probe.BoneTable();
    const auto name = static_cast<std::uint32_t>(image.size());
    image.resize(image.size() + 256 * 1024, 'A');
    image.resize(image.size() + 2, 0);
    for (std::uint32_t i = 0; i < 4000; ++i) {
        for (int k = 0; k < 4; ++k) image[bones + Flver::kFlverBoneSize * i + 0x0C + k] = std::uint8_t(name >> (8 * k));
    }
    for (auto _ : state) {
        Flver::FlverFileView view;
        if (!view.Init(image.data(), image.size())) state.SkipWithError("image refused");
        benchmark::DoNotOptimize(view.GetError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
}
BENCHMARK(CheckManyNamesOnOneLongName);

}  // namespace FlverModelBench
