// Reads arbitrary bytes as a whole model binder named "m": the load either fails and leaves the
// model data empty, or holds a main model, optional files that came from the binder and draw
// settings with the computed distances filled in.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    static ZKTest::FakeFlverResourceFactory* factory = new ZKTest::FakeFlverResourceFactory;
    factory->materialsMade.clear();
    factory->indexCalls.clear();
    factory->declarationCalls.clear();
    factory->vertexBufferSizes.clear();
    std::vector<std::uint8_t> image(data, data + size);
    ModelLinkLodTable table;
    table.SetRow(0, ModelLinkLodRow{});
    AppFlverModelData model(nullptr);
    const ModelLinkLodTable* const tables[] = {nullptr, &table};
    for (const ModelLinkLodTable* lod : tables) {
        if (model.Load(u"m", factory, image.data(), image.size(), lod)) {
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
