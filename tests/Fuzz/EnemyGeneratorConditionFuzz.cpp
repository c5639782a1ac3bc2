// Hands arbitrary bytes to an enemy generator as its three rows and as condition expressions: the
// first 148 bytes are the generator row, the next 16 the character row, the next 32 the placement
// row (each zero-padded when the input is shorter, and each in a block of exactly its size, so
// the sanitizers see a read past a row), and every further 16 bytes one condition expression. The
// generator is built in a world with a player, a map part it may be placed on, event values,
// regions and a running event; every predicate, condition, mode, limit, placement and creation
// question is asked of it and of a record bound to it. Nothing crashes or reads past a row; a
// predicate number past 32 answers false, and a kind past 7 has no mode flags and column 1 of 0.
// Each input ends with the target table's update, as a game frame would run it, so the released
// target of the input's generator leaves the table before the next input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/BonfireTableWriter.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorConditionFuzzDetail {

constexpr zk_int32 kSlot = 3;
constexpr zk_size_t kParamSize = EnemyGeneratorParamRow::kRowSize;
constexpr zk_size_t kChrSize = EnemyGeneratorChrRow::kRowSize;
constexpr zk_size_t kPlacementSize = EnemyGeneratorPlacementRow::kRowSize;
constexpr zk_size_t kRowsSize = kParamSize + kChrSize + kPlacementSize;
constexpr zk_size_t kMaxConditions = 32;

struct World {
    GameManagerImp* game = nullptr;
    MapAreaCtrl area;
    MapEntityTable entities;
    MapEntity part;
    MapEntity otherPart;
    MapObjectsTestSupport::TaskMapObjects objects;
    CharacterCtrl* player = nullptr;
    ZKTest::Bytes bonfireTable;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        w->game = FuzzGameInPlay::Start();
        w->area.mapId = 0x0A0B0000;
        w->area.buildStep = 12;
        w->area.origin = {100.0f, 0.0f, -50.0f, 1.0f};
        w->area.entityTable = &w->entities;
        for (MapEntity* part : {&w->part, &w->otherPart}) {
            part->SetPartType(1);
            part->SetAreaSlot(kSlot);
            part->SetIndex(static_cast<zk_int16>(w->entities.entries.size()));
            w->entities.entries.push_back(part);
        }
        MapManager* maps = w->game->GetMapManager();
        ZKTest::SetMapAreaCtrl(maps, kSlot, &w->area);
        // Placement rows naming entity 1 or 2 find a part in the area's loaded map.
        w->objects.Bind(maps);
        if (!w->objects.Place(w->area.mapId, &w->part, 1) || !w->objects.Place(w->area.mapId, &w->otherPart, 2))
            std::abort();
        EventManager* events = w->game->GetEventManager();
        // The generators' value entries are the bonfires' rest levels: bonfires 3, 6, ... 21.
        std::vector<ZKTest::BonfireRowSpec> bonfireRows;
        for (zk_uint32 id = 1; id < 8; ++id) bonfireRows.push_back({id * 3, 10110000});
        w->bonfireTable = ZKTest::WriteBonfireTable(bonfireRows);
        if (!ZKTest::InstallMapParamTable(maps->GetParams(), MapParamContainer::kMapObjectBonfireParam,
                                          w->bonfireTable))
            std::abort();
        for (zk_int32 id = 0; id < 4; ++id) {
            EventManager::GeneratorRegion region;
            region.mapId = w->area.mapId;
            region.id = id;
            region.playerInside = (id & 1) != 0;
            region.holdsCategory8 = id == 2;
            region.holdsCategory4 = id == 3;
            region.hasFixedState = id == 3;
            region.fixedStateBits = 0x02;
            region.category2Count = id;
            events->generatorRegions.push_back(region);
        }
        events->runningEvents = {{w->area.mapId, 1}, {w->area.mapId, 1000}};
        events->Initialize();
        events->OnMapEnter();
        std::vector<zk_uint8> saved(EventManager::kSaveBlockSize, 0);
        for (zk_int32 id = 1; id < 8; ++id)
            ZKTest::PutSavedBonfire(saved.data(), id - 1, static_cast<zk_uint16>(id * 3), false,
                                    static_cast<zk_uint8>((id * 37) % 256 >> 1), 0);
        if (events->GetBonfireManager() != nullptr) events->GetBonfireManager()->LoadBonfires(saved.data(), saved.size());
        SetEventValue(1, 5);
        SetEventValue(2, -7);
        SetEventValue(3, 1 << 30);
        events->gaugeEntries = {0, 3, 6};
        CharacterManager* characters = w->game->GetCharacterManager();
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        w->player = NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, 0u, characters->GetNextSerial());
        if (w->player == nullptr || !characters->RegisterPlayerSlot(w->player, 0)) std::abort();
        Matrix44 at = Matrix44::Identity();
        at.row[3] = {103.0f, 1.0f, -46.0f, 1.0f};
        w->player->SetWorldMatrix(at);
        return w;
    }();
    return *world;
}

// A copy of the input's bytes from offset in a block of exactly size bytes (zeros past the input).
std::unique_ptr<zk_uint8[]> Row(const std::uint8_t* data, std::size_t size, zk_size_t offset, zk_size_t rowSize) {
    std::unique_ptr<zk_uint8[]> row(new zk_uint8[rowSize]());
    if (offset < size) std::memcpy(row.get(), data + offset, std::min<zk_size_t>(rowSize, size - offset));
    return row;
}

volatile zk_float32 g_sink = 0.0f;

void Sink(const Vector4& v) { g_sink = g_sink + v.x + v.y + v.z + v.w; }

void Ask(EnemyGeneratorCtrl& generator, const std::uint8_t* data, std::size_t size) {
    for (zk_int32 predicate = 0; predicate < 64; ++predicate) {
        // The arguments come from the input as well, four bytes a predicate.
        zk_int32 argument = 0;
        const zk_size_t at = static_cast<zk_size_t>(predicate) * 4 % kRowsSize;
        if (at + 4 <= size) std::memcpy(&argument, data + at, 4);
        const bool result = generator.EvaluatePredicate(predicate, argument);
        if (predicate >= EnemyGeneratorCtrl::kPredicateCount && result) std::abort();
    }
    for (zk_size_t i = 0; i < kMaxConditions && kRowsSize + (i + 1) * EnemyGeneratorCondition::kSize <= size; ++i)
        (void)generator.EvaluateCondition(
            EnemyGeneratorCondition::Read(data + kRowsSize + i * EnemyGeneratorCondition::kSize));
    (void)generator.CheckSpawnCondition();
    (void)generator.CheckSuppressCondition();
    if (generator.GetKind() >= EnemyGeneratorCtrl::kKindCount &&
        (generator.GetModeFlags() != 0 || generator.GetModeColumn1() != 0))
        std::abort();
    (void)generator.IsStatic();
    (void)generator.HasSpawnPriority();
    for (zk_int32 zone = -1; zone <= 17; ++zone) (void)generator.HasZone(zone);
    (void)generator.GetCycleValue();
    if (generator.GetCappedCycleValue() > EnemyGeneratorCtrl::kCycleCap) std::abort();
    (void)generator.GetInitialAlert();
    Sink(generator.GetSpawnPosition());
    Sink(generator.GetSpawnRotation());
    Sink(generator.GetMatrix().row[3]);
    (void)generator.GetFloorGroups();
    (void)generator.GetPackedOrigin();
    for (zk_int32 n = 0; n <= 3; ++n) {
        (void)generator.GetGlobalValue(n);
        (void)generator.GetAreaValue(n);
    }
    generator.AddAreaWeight(1.0f);
}

}  // namespace EnemyGeneratorConditionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace EnemyGeneratorConditionFuzzDetail;
    World& world = Get();
    std::unique_ptr<zk_uint8[]> param = Row(data, size, 0, kParamSize);
    std::unique_ptr<zk_uint8[]> chrRow = Row(data, size, kParamSize, kChrSize);
    std::unique_ptr<zk_uint8[]> placement = Row(data, size, kParamSize + kChrSize, kPlacementSize);
    EnemyGeneratorCtrl::CreateInfo info;
    info.mapArea = &world.area;
    info.id = size > 0 ? data[0] + 1 : 1;
    info.param = param.get();
    info.chrRow = chrRow.get();
    info.placementRow = placement.get();
    {
        EnemyGeneratorCtrl generator(info);
        Ask(generator, data, size);
        (void)generator.FindFloorPart();
        (void)generator.ResolveSpawnPoint();
        generator.Replace();

        EnemyGeneratorChrRecord record;
        record.InitFromGenerator(&generator);
        generator.SetRecord(&record);
        Ask(generator, data, size);
        (void)generator.MaySpawn();
        (void)generator.CanSpawnMore();
        (void)generator.CanSpawnMoreCountingDead();
        (void)generator.IsAtDeathLimit();
        (void)generator.ResolveSpawnPoint();
        (void)generator.CountSiblings(size > 0 ? data[size - 1] : 0, 0, true);
        (void)GetHitPointsByCycle(generator.GetChrParamRow(), &generator);
        const CharacterCreateRequest request = EnemyGeneratorSpawning::BuildCreateRequest(
            record, generator, generator.GetSpawnPosition(), generator.GetSpawnRotation(),
            size > 1 ? data[1] : 0);
        Sink(request.position);
        generator.RegisterSign();
        generator.CancelSign();
        generator.RequestResources(1);
        generator.ReleaseResources();
        generator.SetRecord(nullptr);
        record.ReleaseStatusAbnormalities();
        record.ForgetGenerator();
    }
    world.game->GetEventManager()->gaugeAdds.clear();
    // The generator has released its target; only the table's update takes the row out.
    if (TargetManager* targets = world.game->GetTargetManager()) targets->Update();
    return 0;
}
