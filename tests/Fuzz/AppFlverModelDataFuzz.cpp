// Reads arbitrary bytes as a whole model binder named "m": the load either fails and leaves the
// model data empty, or holds a main model, optional files that came from the binder and draw
// settings with the computed distances filled in. It runs through the recording factory and through
// the application's factory (real materials walking the records' parameter chains); the latter's
// texture-container stack is back to empty after every load.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    static ZKTest::FakeFlverResourceFactory* factory = new ZKTest::FakeFlverResourceFactory;
    static AppFlverResourceFactory* appFactory = new AppFlverResourceFactory(nullptr);
    factory->materialsMade.clear();
    factory->indexCalls.clear();
    factory->declarationCalls.clear();
    factory->vertexBufferSizes.clear();
    std::vector<std::uint8_t> image(data, data + size);
    ModelLinkLodTable table;
    table.SetRow(0, ModelLinkLodRow{});
    AppFlverModelData model(nullptr);
    const ModelLinkLodTable* const tables[] = {nullptr, &table};
    Flver::FlverResourceFactory* const factories[] = {factory, appFactory};
    for (int pass = 0; pass < 2; ++pass) {
        const ModelLinkLodTable* lod = tables[pass];
        const bool loaded = model.Load(u"m", factories[pass], image.data(), image.size(), lod);
        if (appFactory->GetTextureContainerDepth() != 0) std::abort();
        if (loaded) {
            if (!model.IsLoaded() || model.GetName() != u"m") std::abort();
            const ModelDrawSettings& s = model.GetDrawSettings();
            if (model.GetFlver(0)->GetMeshes().count != 0 && (s.drawDistance == 0 || s.shadowDistance == 0)) std::abort();
            if (model.GetOptionalFile(AppFlverModelData::kCloth).IsPresent() !=
                model.GetOptionalFile(AppFlverModelData::kClothMapping).IsPresent())
                std::abort();
        } else if (model.IsLoaded() || !model.GetName().empty() ||
                   model.GetOptionalFile(AppFlverModelData::kPhysics).IsPresent()) {
            std::abort();
        }
    }
    model.Release();
    return 0;
}
