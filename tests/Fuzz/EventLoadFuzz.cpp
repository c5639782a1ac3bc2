// Hands arbitrary bytes to the event manager as the event part of the save data (LoadEvents), with
// the keep-areas mark from the first byte. The manager lives in a game whose map manager knows 42
// maps (indices 0-41) and has three loaded, with the map's flag blocks and values in place. A block
// shorter than 8648 bytes is refused whole; a full one loads whatever it holds. Then the block is
// saved again, and the flags of a map the map manager does not know stay unset.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EventLoadFuzzDetail {

// Maps m10_20_00_00 + index: index 0-41 known, three of them loaded. A flag of m11_99_00_00 (block
// 19900), which the map manager does not know.
constexpr zk_uint32 kUnknownMapFlag = 199000005;

zk_int32 MapOfIndex(zk_int32 index) { return (10 << 24) | ((20 + index) << 16); }

EventManager* Get() {
    static EventManager* events = [] {
        GameManagerImp* game = FuzzGameInPlay::Start();
        MapManager* maps = game->GetMapManager();
        std::vector<zk_int32> mapIds;
        for (zk_int32 i = 0; i < EventManager::kMapBlockCount; ++i) mapIds.push_back(MapOfIndex(i));
        ZKTest::SetMapTable(maps, mapIds);
        const std::vector<zk_int32> loaded = {MapOfIndex(0), MapOfIndex(5), MapOfIndex(41)};
        // Kept for the whole run, as the game is.
        static ZKTest::LoadedMapAreas* const kept = new ZKTest::LoadedMapAreas(maps, loaded);
        (void)kept;
        EventManager* manager = game->GetEventManager();
        manager->Initialize();
        manager->OnMapEnter();
        for (zk_int32 map : loaded) manager->OnAreaLoaded(map);
        return manager;
    }();
    return events;
}

}  // namespace EventLoadFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EventLoadFuzzDetail;
    if (size > 2 * EventManager::kSaveBlockSize) return 0;
    EventManager* events = Get();
    const bool keepAreas = size > 0 && (data[0] & 1) != 0;
    // A copy of exactly the input's bytes, so the sanitizers see a read past its end.
    std::vector<std::uint8_t> block(data, data + size);
    const EventLoadResult result = events->LoadEvents(block.empty() ? nullptr : block.data(), block.size(), keepAreas);
    if (size < EventManager::kSaveBlockSize && result != EventLoadResult::kShortBlock) std::abort();
    static std::uint8_t saved[EventManager::kSaveBlockSize];
    events->SaveEvents(saved);
    if (GetEventFlag(kUnknownMapFlag) || events->GetFlagManager()->SetEventFlag(kUnknownMapFlag, true)) std::abort();
    return 0;
}
