// Hands arbitrary bytes to the map's volume-fog registration: a MapVolumeFogParam table (its size
// in the first two bytes) and a layout file whose accepted regions are registered with a
// renderer's fog bank, registered again as after a screen change, and removed. No region may add
// more than one fog per registration, no read may leave the layout or a row, and removal leaves
// the bank empty. The observer's filter ids are switched to as well.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/CappedAllocator.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapVolumeFogFuzzDetail {

class Renderer : public MapFilterEnvironment {
public:
    bool IsCutSceneRunning() const override { return false; }
    bool GetEventFlag(zk_uint32) const override { return false; }
    AppSystemMessageSource* GetApplication() const override { return nullptr; }
    AppVolumeFogFilter* GetVolumeFogBank() const override { return bank; }
    AppLightFilter* GetLightFilter() const override { return nullptr; }
    void RequestLightRefresh() override {}
    const MetaInfoRegistry* GetFilterRegistry() const override { return nullptr; }
    ParamTable GetVolumeFogTable(const MapManager*) const override { return table; }

    AppVolumeFogFilter* bank = nullptr;
    ParamTable table{nullptr, 0};
};

}  // namespace MapVolumeFogFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapVolumeFogFuzzDetail;
    static ZKTest::CappedAllocator allocator;
    if (size < 2) return 0;
    const std::size_t tableSize = static_cast<std::size_t>(data[0] | data[1] << 8);
    if (tableSize > size - 2) return 0;
    const std::uint8_t* table = data + 2;
    const std::uint8_t* layoutBytes = table + tableSize;
    const std::size_t layoutSize = size - 2 - tableSize;

    Renderer renderer;
    // The look-ups read only a table whose index and rows lie inside its bytes.
    if (ParamTable::CheckImage(table, tableSize)) renderer.table = ParamTable{table, tableSize};
    AppVolumeFogFilter bank(&allocator, nullptr);
    renderer.bank = &bank;
    MsbData msb(&allocator);
    if (msb.Load(layoutBytes, static_cast<zk_uint32>(layoutSize)) != kMsbLoaded) return 0;
    MapAreaCtrl area;
    area.mapId = 0x0A020000;
    area.slot = 5;
    MapAreaLayout layout(&allocator, &area);
    layout.Load(&msb);
    area.layout = &layout;
    MapManager maps;
    ZKTest::SetMapAreaCtrl(&maps, 5, &area);
    {
        MapFilterManager filters(&allocator, &maps, &renderer);
        filters.AddArea(&area);
        const zk_uint32 regions = static_cast<zk_uint32>(layout.GetPointCount(MsbPointEntry::kVolumeFogPoint));
        if (bank.GetVolumeCount() > regions) std::abort();
        filters.OnSettingsChanged(0x1030u);
        if (bank.GetVolumeCount() > 2 * regions) std::abort();
        for (zk_int32 i = 0; i < layout.GetPartCount(3); ++i)
            filters.SetAreaFilter(area.mapId, nullptr, layout.GetPart(3, i).GetFilterId(), &layout);
        filters.RemoveArea(5);
        if (bank.GetVolumeCount() != 0) std::abort();
    }
    ZKTest::SetMapAreaCtrl(&maps, 5, nullptr);
    area.layout = nullptr;
    return 0;
}
