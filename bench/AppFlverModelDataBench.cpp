// Loading one model binder into the model data: a 20-mesh main model and its shadow model built on
// the headless device, the optional files, the model link table and the asset configuration; the
// second case builds the materials through the application factory (MTD, shader group, textures
// from the model's own DDS entries).
#include <benchmark/benchmark.h>

#include "Fixtures/AppModelDataWriter.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Fixtures/MtdWriter.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

namespace AppFlverModelDataBench {

// Builds model binders in memory and times AppFlverModelData::Load on them, with the writing of
// the files kept out of the timed loop. The first case pairs the load with a fake factory and adds
// the optional files; the second prepares a material definition in the real factory and supplies
// textures in the binder. Both need a current draw device before the first load. In each case one
// model object is loaded again and again and released once after the loop, so every load but the
// first meets a model that was already loaded.
void LoadOneModelBinder(benchmark::State& state) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    ZKTest::FakeFlverResourceFactory factory;
    // The same bytes are stored as the main model and as its _s shadow model, so each load handles
    // 20 meshes twice.
    const ZKTest::Bytes flver = ZKTest::WriteFlver(ZKTest::MakeManyMeshFlver(20));
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"model/c1000.sib", 2, ZKTest::Bytes(40, 1)});
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\model\\c1000.flv", flver);
    writer.AddEntry("N:\\model\\c1000_s.flv", flver);
    writer.AddEntry("N:\\model\\c1000_h.hkx", ZKTest::Bytes(4096, 7));
    writer.AddEntry("N:\\model\\c1000.acb", ZKTest::WriteAcbFile(spec));
    writer.AddEntry("N:\\model\\c1000_m.mlb", ZKTest::WriteMlbFile({{u"c1000.sib", ZKTest::Bytes(30, 2)}}));
    const ZKTest::Binder4File binder = writer.Build();
    AppFlverModelData model(nullptr);
    for (auto _ : state) {
        // The fake factory keeps lists of what it was asked to make. Emptying them each time keeps
        // them from growing with the number of iterations.
        factory.materialsMade.clear();
        factory.indexCalls.clear();
        factory.declarationCalls.clear();
        factory.vertexBufferSizes.clear();
        if (!model.Load(u"c1000", &factory, binder.bytes.data(), binder.bytes.size())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model.GetDrawSettings().drawDistance);
    }
    model.Release();
    // Counts the whole binder per iteration, including the optional entries, not only the model
    // files.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(binder.bytes.size()));
}
BENCHMARK(LoadOneModelBinder);

void LoadOneModelBinderWithMaterials(benchmark::State& state) {
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    AppFlverShaderSystem shaders;
    // The factory keeps to the shader system declared just above it, which is therefore destroyed
    // after it.
    AppFlverResourceFactory factory(nullptr, &shaders);
    ZKTest::Binder4Writer mtds;
    ZKTest::MtdDescription mtd;
    mtd.shader = "N:\\shader\\Flver_Dif.fx";
    mtds.AddEntry("N:\\mtd\\Rigid.mtd", ZKTest::WriteMtd(mtd));
    const ZKTest::Binder4File mtdBinder = mtds.Build();
    // The expected result is 1 because the binder holds exactly one definition, Rigid.mtd. It must
    // be prepared before the model loads, since the loads create their materials through this
    // factory.
    if (factory.PrepareMaterials(mtdBinder.bytes.data(), static_cast<zk_uint32>(mtdBinder.bytes.size())) != 1)
        state.SkipWithError("no material definition");

    const ZKTest::Bytes flver = ZKTest::WriteFlver(ZKTest::MakeManyMeshFlver(20));
    ZKTest::DdsSpec texture;
    texture.width = texture.height = 64;
    ZKTest::Binder4Writer writer;
    writer.AddEntry("N:\\model\\c1000.flv", flver);
    writer.AddEntry("N:\\model\\c1000_s.flv", flver);
    // Both textures come from one 64 by 64 description and differ only in their entry names.
    writer.AddEntry("N:\\model\\tex\\tex.dds", ZKTest::WriteDds(texture));
    writer.AddEntry("N:\\model\\tex\\tex_n.dds", ZKTest::WriteDds(texture));
    const ZKTest::Binder4File binder = writer.Build();
    AppFlverModelData model(nullptr);
    for (auto _ : state) {
        if (!model.Load(u"c1000", &factory, binder.bytes.data(), binder.bytes.size())) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model.GetFlver(0));
    }
    // The model is released while the factory, the shader system and the binder's bytes still
    // exist.
    model.Release();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(binder.bytes.size()));
}
BENCHMARK(LoadOneModelBinderWithMaterials);

}  // namespace AppFlverModelDataBench
