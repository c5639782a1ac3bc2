// Hands arbitrary bytes to the location kinds that watch characters: the first 48 bytes are an
// event-location row (zero-padded when shorter) whose kind byte is turned into one of the ten
// watching kinds, the rest the map's slide-floor table. In a game in play the location is made,
// activated, and a character steps in, stays, and steps out; damage regions are switched off and
// on, bright regions lit, and no-entry regions asked whom they hold back; then the location is
// deactivated and destroyed and the table taken away. No row, parameter or table image crashes,
// reads outside its bytes, or takes a character's counters out of their ranges.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralBrightLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralDamageLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Map/Location/MapGeneralLogicNoEntryLocation.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapParamContainer.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapGeneralPhantomKindFuzzDetail {

// The kinds of the watching classes: logic, event trigger, lock-off, generator, event judgment,
// no-entry, slide, damage, bright and back-read safety.
constexpr zk_uint8 kKinds[] = {2, 3, 8, 9, 10, 11, 15, 17, 18, 23};

struct World {
    GameManagerImp* game = nullptr;
    ZKTest::ChrRecordsTestCharacter* character = nullptr;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        w->game = FuzzGameInPlay::Start();
        CharacterManager* characters = w->game->GetCharacterManager();
        w->character = new ZKTest::ChrRecordsTestCharacter(10, characters->GetNextSerial());
        w->character->SetChrType(14);
        w->character->AddReference();
        if (!characters->RegisterCharacter(w->character)) std::abort();
        return w;
    }();
    return *world;
}

}  // namespace MapGeneralPhantomKindFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace MapGeneralPhantomKindFuzzDetail;
    World& w = Get();
    std::uint8_t bytes[EventLocationRow::kSize] = {};
    if (size != 0) std::memcpy(bytes, data, size < sizeof(bytes) ? size : sizeof(bytes));
    bytes[43] = kKinds[bytes[43] % sizeof(kKinds)];
    MapGeneralLocationSetup setup;
    if (!EventLocationRow::Read(bytes, sizeof(bytes), &setup.row)) std::abort();
    setup.eventId = 1;
    setup.mapId = 0x0A020000;
    // The table in a block of its own size, so a read past it is one past its allocation.
    const ZKTest::Bytes table(size > sizeof(bytes) ? data + sizeof(bytes) : data, data + size);
    MapParamContainer& params = w.game->GetMapManager()->GetParams();
    ZKTest::InstallMapParamTable(params, MapParamContainer::kSlideFloorParam, table);

    MapGeneralLocation* location = CreateMapGeneralLocation(setup);
    auto* watching = MapGeneralLocationCast<MapGeneralPhantomLocation>(location);
    if (watching == nullptr) std::abort();
    ZKTest::ChrRecordsTestCharacter* character = w.character;
    const bool active = location->Activate();
    for (int step = 0; step < 2; ++step) {
        watching->OnEnter(character);
        watching->OnStay(character);
        if (auto* damage = MapGeneralLocationCast<MapGeneralDamageLocation>(location)) {
            damage->SetDisabled(true);
            damage->SetDisabled(false);
        }
        if (auto* bright = MapGeneralLocationCast<MapGeneralBrightLocation>(location))
            bright->SetLit(step == 0);
        if (auto* noEntry = MapGeneralLocationCast<MapGeneralLogicNoEntryLocation>(location))
            (void)noEntry->AppliesTo(character);
        watching->OnLeave(character);
    }
    (void)active;
    location->Deactivate();
    DestroyMapGeneralLocation(location, nullptr);
    // The target table drops released rows at its update, as each game frame does; without it
    // the runs would fill the table.
    if (TargetManager* targets = w.game->GetTargetManager()) targets->Update();
    ZKTest::InstallMapParamTable(params, MapParamContainer::kSlideFloorParam, {});

    const ChrMapLocationState* state = character->GetMapLocationState();
    if (state->GetLockOffCount() != 0 || state->GetNoEntryCount() != 0 || state->CountLogicLocations() != 0)
        std::abort();
    character->target = ChrTargetRecord();
    return 0;
}
