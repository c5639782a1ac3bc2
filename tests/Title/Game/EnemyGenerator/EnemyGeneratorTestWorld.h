// A world of enemy generators over the game in play: one loaded map area per block slot with a
// floor part (kind 1, zone 1) that is also every generator's placed entity, the block's three
// tables written from each generator's row values, the enemies' character rows (EnemyParam) with ready
// resources, and a local player. Blocks are built the game's way, through the manager's pending
// creation. Header only; what the manager tests and the manager benchmark stand generators on.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Map/MapBackreadTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorAreaCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Game/Map/MapObjectsTestSupport.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace EnemyGeneratorTestWorld {

// The character parameter id every generated enemy uses unless a row says otherwise.
constexpr zk_int32 kEnemyParamId = 2000;

// One generator row with its character and placement rows (same id).
struct GeneratorSpec {
    zk_uint32 id = 1;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 paramFlags = EnemyGeneratorParamRow::kStatic;
    zk_uint8 kind = 0;
    // Spawn condition: predicate 1 (always); suppress condition: predicate 0 (never).
    zk_uint8 spawnPredicate = 1;
    zk_uint8 suppressPredicate = 0;
    zk_uint16 zoneMask = 0xFFFF;
    zk_int32 chrParamId = kEnemyParamId;
    zk_int32 activationEvent = 0;
};

inline GeneratorSpec At(zk_uint32 id, zk_float32 x, zk_float32 z = 0.0f) {
    GeneratorSpec spec;
    spec.id = id;
    spec.position[0] = x;
    spec.position[2] = z;
    return spec;
}

class World {
public:
    // The game must be in play with its character, map and enemy-generator managers. Without
    // the character tables the generators are built and named but make no character.
    explicit World(GameManagerImp* game, bool characterTables = true)
        : m_game(game),
          m_characters(game->GetCharacterManager()),
          m_maps(game->GetMapManager()),
          m_generators(game->GetEnemyGeneratorManager()) {
        if (!characterTables) return;
        m_tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(m_characters);
        ZKTest::ChrParamRow enemy(static_cast<zk_uint32>(kEnemyParamId), ZKTest::kChrMainRowSize);
        enemy.I32(0, 1).I32(16, 2).I32(32, 4).F32(44, 400.0f);
        m_tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({enemy}));
        // The enemy's resources are there at once (the stand-in world loads nothing).
        CharacterResourceEntry* entry =
            m_characters->GetResourceList()->AddEntry(kEnemyParamId, 1, 1, kEnemyParamId, nullptr, 0, 0, false);
        if (entry != nullptr) entry->SetState(CharacterResourceEntry::kReady);
    }
    // The blocks go (their characters deleted); the owner clears the character lists.
    ~World() {
        m_generators->DestroyAllBlocks();
        m_characters->ProcessPendingDeletes();
        // The characters read the tables this world installed until they are released: release
        // them while the tables are still there.
        m_characters->FinalizeAll();
        m_characters->ClearLists();
        for (auto& area : m_areas) ZKTest::SetMapAreaCtrl(m_maps, area->area.slot, nullptr);
        m_objects.Clear();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    struct Area {
        MapAreaCtrl area;
        MapEntityTable entities;
        MapEntity floor;
        ZKTest::BackreadLevels part;
        ZKTest::Bytes generatorBytes;
        ZKTest::Bytes characterBytes;
        ZKTest::Bytes placementBytes;
        ParamTable generatorTable;
        ParamTable characterTable;
        ParamTable placementTable;
    };

    // The map area of the slot with its floor part and the generators' tables; the block is
    // requested (the manager builds it at its next frame). The area is active.
    Area& AddArea(zk_int32 slot, zk_int32 mapId, const std::vector<GeneratorSpec>& specs) {
        m_areas.push_back(std::make_unique<Area>());
        Area& a = *m_areas.back();
        a.part.Set(15);
        a.floor.SetPartType(1);
        a.floor.SetAreaSlot(static_cast<zk_uint8>(slot));
        a.floor.SetIndex(0);
        a.floor.SetMapId(mapId);
        a.part.GiveTo(&a.floor);
        a.floor.zoneByte = 1;
        a.floor.drawGroups[0] = 1;
        a.entities.entries = {&a.floor};
        a.area.buildStep = GameEntityHandle::kAreaLoadedState;
        a.area.entityTable = &a.entities;
        a.area.mapId = mapId;
        a.area.active = true;
        a.area.generatorLoadState = 1;

        std::vector<ZKTest::ParamTableRow> generators;
        std::vector<ZKTest::ParamTableRow> characters;
        std::vector<ZKTest::ParamTableRow> placements;
        for (const GeneratorSpec& spec : specs) {
            ZKTest::ChrParamRow g(spec.id, EnemyGeneratorParamRow::kRowSize);
            g.I32(8, static_cast<zk_int32>(spec.id));
            g.U8(12, 0).U8(13, spec.spawnPredicate);
            g.U8(28, 0).U8(29, spec.suppressPredicate);
            g.U8(72, spec.paramFlags).U8(132, spec.kind).I32(144, spec.activationEvent);
            generators.push_back({spec.id, g.data, {}, {}, {}});
            ZKTest::ChrParamRow c(spec.id, EnemyGeneratorChrRow::kRowSize);
            c.I32(0, spec.chrParamId);
            c.Put(14, &spec.zoneMask, sizeof(spec.zoneMask));
            characters.push_back({spec.id, c.data, {}, {}, {}});
            ZKTest::ChrParamRow p(spec.id, EnemyGeneratorPlacementRow::kRowSize);
            p.F32(0, spec.position[0]).F32(4, spec.position[1]).F32(8, spec.position[2]);
            p.U8(24, 1).I32(28, 1);
            placements.push_back({spec.id, p.data, {}, {}, {}});
        }
        a.generatorBytes = Write(generators);
        a.characterBytes = Write(characters);
        a.placementBytes = Write(placements);
        a.generatorTable = ParamTable(a.generatorBytes.data(), a.generatorBytes.size());
        a.characterTable = ParamTable(a.characterBytes.data(), a.characterBytes.size());
        a.placementTable = ParamTable(a.placementBytes.data(), a.placementBytes.size());
        a.area.generatorTable = &a.generatorTable;
        a.area.characterTable = &a.characterTable;
        a.area.placementTable = &a.placementTable;
        ZKTest::SetMapAreaCtrl(m_maps, slot, &a.area);
        m_objects.Bind(m_maps);
        m_objects.Place(mapId, &a.floor, 1);
        m_generators->RequestBlockCreate(&a.area, &a.generatorTable);
        return a;
    }

    // The map manager observes the player on the area's floor part (state 2).
    void Observe(Area& area) { Observe(&area.floor); }
    // The map manager observes the player on the part (state 2: the world's floor is the part).
    void Observe(MapEntity* part, zk_uint8 state = 2) {
        m_objects.SetFloor(part);
        m_maps->observerState = state;
    }

    // A player of the type (1: the local player) in the first free player slot; characters of
    // this base stand at the origin.
    CharacterCtrlBase* AddPlayer(zk_int8 type = 1) {
        ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
        CharacterCtrlBase* player = NewGameObject<CharacterCtrlBase>(heap, "CharacterCtrlBase", heap,
                                                                     m_characters->FindFreePlayerSlot(),
                                                                     m_characters->GetNextSerial());
        if (player == nullptr) return nullptr;
        player->SetChrType(type);
        if (!m_characters->RegisterPlayerSlot(player, m_characters->FindFreePlayerSlot())) {
            player->AddReference();
            GameObject::ReleaseReference(player);
            return nullptr;
        }
        return player;
    }

    // One manager frame (and the character manager's deletions it asked for).
    void Frame(zk_float32 dt = 1.0f / 60.0f) {
        m_generators->Update(GameFrameRecord{dt});
        m_characters->ProcessPendingDeletes();
    }
    void Frames(int count, zk_float32 dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) Frame(dt);
    }

    // Every record lets go of its character without removing it (for characters the test owns).
    void ForgetCharacters() {
        for (zk_int32 slot = 0; slot < EnemyGeneratorManager::kSlotCount; ++slot) {
            EnemyGeneratorAreaCtrl* block = m_generators->GetAreaCtrlAt(slot);
            for (zk_uint32 i = 0; block != nullptr && i < block->GetCount(); ++i)
                if (EnemyGeneratorCtrl* g = block->GetGenerator(i); g != nullptr && g->GetRecord() != nullptr)
                    g->GetRecord()->character = ChrHandle();
        }
    }

    EnemyGeneratorCtrl* Generator(zk_int32 slot, zk_uint32 index) const {
        EnemyGeneratorAreaCtrl* block = m_generators->GetAreaCtrlAt(slot);
        return block != nullptr ? block->GetGenerator(index) : nullptr;
    }
    zk_uint32 Count(EnemyGeneratorState state) const { return m_generators->GetStateCount(state); }

    GameManagerImp* Game() const { return m_game; }
    EnemyGeneratorManager* Manager() const { return m_generators; }
    CharacterManager* Characters() const { return m_characters; }
    MapManager* Maps() const { return m_maps; }

private:
    static ZKTest::Bytes Write(const std::vector<ZKTest::ParamTableRow>& rows) {
        ZKTest::ParamTableDescription description;
        description.rows = rows;
        description.namedRows = false;
        return ZKTest::WriteParamTable(description).bytes;
    }

    GameManagerImp* m_game;
    CharacterManager* m_characters;
    MapManager* m_maps;
    EnemyGeneratorManager* m_generators;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> m_tables;
    std::deque<std::unique_ptr<Area>> m_areas;
    // Each area's floor as the map object of event id 1 in its map's loaded area.
    MapObjectsTestSupport::TaskMapObjects m_objects;
};

// Generators in one block to name characters by placement reference ((index << 22) | slot), as
// the special-effect tests use them: each Place takes the block's next generator, gives its
// record the character (null: none) and whether this machine controls it, and moves the
// generator to Idle for state 3 (its character's packets may wait) and leaves it Registered
// otherwise.
class PlacementBlock {
public:
    static constexpr zk_uint32 kCount = 16;
    PlacementBlock(GameManagerImp* game, zk_int32 slot) : m_world(game, false), m_slot(slot) {
        std::vector<GeneratorSpec> specs;
        for (zk_uint32 id = 1; id <= kCount; ++id) specs.push_back(At(id, 0.0f));
        m_world.AddArea(slot, slot << 24, specs);
        game->GetEnemyGeneratorManager()->CreateBlock(slot);
    }
    ~PlacementBlock() { m_world.ForgetCharacters(); }
    PlacementBlock(const PlacementBlock&) = delete;
    PlacementBlock& operator=(const PlacementBlock&) = delete;

    zk_int32 Place(const CharacterCtrlBase* character, bool controlledHere, zk_int32 state) {
        EnemyGeneratorCtrl* generator = m_world.Generator(m_slot, m_next);
        if (generator == nullptr || generator->GetRecord() == nullptr) return -1;
        EnemyGeneratorChrRecord* record = generator->GetRecord();
        if (controlledHere)
            record->words[1] |= EnemyGeneratorChrRecord::kLocalControlBit;
        else
            record->words[1] &= ~EnemyGeneratorChrRecord::kLocalControlBit;
        if (state == 3) m_world.Manager()->MoveToState(EnemyGeneratorState::Idle, generator);
        record->character = character != nullptr ? ChrHandle::FromWord(character->GetHandleWord()) : ChrHandle();
        return static_cast<zk_int32>((m_next++ << 22) | static_cast<zk_uint32>(m_slot));
    }

private:
    World m_world;
    zk_int32 m_slot;
    zk_uint32 m_next = 0;
};

}  // namespace EnemyGeneratorTestWorld
