// Reads arbitrary bytes as a map object binder of the object "o1": the read either refuses the
// bytes and holds nothing, or holds one entry per model stem, each named, in strictly increasing
// stem order, and every look-up of an entry's name answers the first entry of that name. A second
// read goes through the map-object factory over the application's, whose texture-container stack
// is back to empty afterwards.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Title/Source/Game/Map/Model/MapObjFlverResourceFactory.h"
#include "Title/Source/Game/Map/Model/MapObjbndResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKGR::SetCurrentDrawDevice(ZKTest::ProcessDrawDevice());
    static ZKTest::FakeFlverResourceFactory* factory = new ZKTest::FakeFlverResourceFactory;
    factory->materialsMade.clear();
    factory->indexCalls.clear();
    factory->declarationCalls.clear();
    factory->vertexBufferSizes.clear();
    MapObjbndResourceObject binder(u"obj:/model/obj/o1.bnd", u"o1", nullptr);
    const bool read = binder.Interpret(data, static_cast<zk_uint32>(size), factory);
    if (!read && (binder.GetCount() != 0 || binder.GetAssetConfig() != nullptr)) std::abort();
    for (zk_int32 i = 0; i < binder.GetCount(); ++i) {
        const MapObjbndResourceObject::Entry& entry = binder.GetEntry(i);
        if (entry.name.empty() || !AppFlverModelData::IsPlainModelName(entry.name)) std::abort();
        if (i > 0 && !(binder.GetEntry(i - 1).name < entry.name)) std::abort();
        if (entry.model != nullptr && !entry.model->IsLoaded()) std::abort();
    }
    (void)binder.GetMemorySize(0);
    (void)binder.GetMemorySize(2);
    binder.ReleaseData();
    if (binder.GetCount() != 0 || binder.GetTextures() != nullptr) std::abort();
    static AppFlverResourceFactory* appFactory = new AppFlverResourceFactory(nullptr);
    MapObjFlverResourceFactory mapFactory(0x0C010000, appFactory, false);
    if (binder.Interpret(data, static_cast<zk_uint32>(size), &mapFactory) != read) std::abort();
    if (appFactory->GetTextureContainerDepth() != 0) std::abort();
    return 0;
}
