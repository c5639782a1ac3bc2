// Checks and reads arbitrary bytes as each of the three save-section lists in both passes, over
// live records and a game in play whose event manager (its flag blocks in place over one loaded
// map) and enemy generators take the world list's event and generator sections, and an item
// inventory the character list's inventory section: every verdict is
// 0, 1 or 2, and a list that does not check reads the same verdict.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace SaveSectionsFuzzDetail {

// The game (and its clock) for the whole run.
GameManagerImp* Game() {
    static GameManagerImp* game = [] {
        GameManagerImp* manager = FuzzGameInPlay::Start();
        // A refused section's line would come once per input.
        AppLog::SetEnabled(false);
        constexpr zk_int32 kMap = 0x0A020000;
        ZKTest::SetMapTable(manager->GetMapManager(), {kMap});
        // Kept for the whole run, as the game is.
        static ZKTest::LoadedMapAreas* const kept = new ZKTest::LoadedMapAreas(manager->GetMapManager(), {kMap});
        (void)kept;
        EventManager* events = manager->GetEventManager();
        if (events == nullptr || manager->GetEnemyGeneratorManager() == nullptr) std::abort();
        events->Initialize();
        events->OnMapEnter();
        events->OnAreaLoaded(kMap);
        return manager;
    }();
    return game;
}

}  // namespace SaveSectionsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    GameManagerImp* game = SaveSectionsFuzzDetail::Game();
    ZKTest::BufferHeap heap(4u << 20);
    GameDataManager records(heap.get());
    records.Setup();
    // The character list's inventory section loads into it.
    records.CreateInventory();
    records.CreateTempData();
    SaveDataSectionLists* lists = BuildSectionLists(heap.get());
    if (lists == nullptr) std::abort();
    lists->context.gameData = &records;
    lists->context.events = game->GetEventManager();
    lists->context.generators = game->GetEnemyGeneratorManager();
    const SaveDataSectionList* each[] = {&lists->system, &lists->character, &lists->world};
    for (const SaveDataSectionList* list : each) {
        ZKIO::ZKMemoryInputStream check(data, static_cast<zk_uint32>(size));
        const zk_int32 verdict = CheckSections(check, *list);
        if (verdict < 0 || verdict > 2) std::abort();
        for (zk_int32 pass = 0; pass < 2; ++pass) {
            ZKIO::ZKMemoryInputStream in(data, static_cast<zk_uint32>(size));
            const zk_int32 read = ReadSections(in, *list, pass);
            if (read < 0 || read > 2) std::abort();
            if (verdict != 0 && read != verdict) std::abort();
            if (in.GetPosition() > size) std::abort();
        }
    }
    DestroySectionLists(lists, heap.get());
    return 0;
}
