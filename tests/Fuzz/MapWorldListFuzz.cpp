// Reads arbitrary bytes as "WorldMapList.list" from an image of exactly the input's size: the list
// never stores more ids than it counted lines, every stored id is a map name's (four numbers of
// 0-99), the slots past the stored ids hold -1, and the look-up gives each id's first position.
// The list then sets up a world and is walked until the world's own area has had time to build.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"

namespace MapWorldListFuzz {

class Host : public MapWorldHost {
public:
    const MapWorldList* GetWorldList() const override { return list; }
    bool AreAllGroupsShown() const override { return false; }
    void PurgeUnusedResources() override {}
    const MapWorldList* list = nullptr;
};

bool IsMapId(zk_int32 id) {
    const zk_uint32 word = static_cast<zk_uint32>(id);
    for (int part = 0; part < 4; ++part)
        if (((word >> (8 * part)) & 0xFF) > 99) return false;
    return true;
}

}  // namespace MapWorldListFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<std::uint8_t> image(data, data + size);
    MapWorldList list(ZKKR::GetFallbackHeap());
    const bool loaded = list.Load(image.empty() ? nullptr : image.data(), size);
    if (!loaded && (list.GetCount() != 0 || list.GetCapacity() != 0)) std::abort();
    if (list.GetCount() < 0 || list.GetCount() > list.GetCapacity()) std::abort();
    // At most one counted line a byte.
    if (static_cast<std::size_t>(list.GetCapacity()) > size) std::abort();
    for (zk_int32 j = 0; j < list.GetCapacity(); ++j) {
        const zk_int32 id = list.GetIds()[j];
        if (j >= list.GetCount() ? id != -1 : !MapWorldListFuzz::IsMapId(id)) std::abort();
    }
    for (zk_int32 j = 0; j < list.GetCount(); ++j) {
        const zk_int32 first = list.FindPosition(list.GetId(j));
        if (first < 0 || first > j || list.GetId(first) != list.GetId(j)) std::abort();
    }

    MapWorldListFuzz::Host host;
    host.list = &list;
    MapWorld world(ZKKR::GetFallbackHeap(), &host);
    const zk_int32 mapId = list.GetCount() > 0 ? list.GetId(list.GetCount() - 1) : -1;
    world.Enter(mapId);
    // Four frames to set the areas up, then the owner states and the fourteen build steps.
    for (int frame = 0; frame < 30; ++frame) world.Update(0.0f);
    if (world.GetAreaCount() > world.GetSlotCount() || world.GetSlotCount() > MapWorld::kMaxAreas) std::abort();
    if (world.GetLoadedCount() > world.GetAreaCount()) std::abort();
    if (world.FindArea(mapId, nullptr) != nullptr && !world.IsAreaLoaded(mapId)) std::abort();
    world.Leave();
    return 0;
}
