// Entity handles: the packing of every kind, the kind of an entity by class test, and resolution
// through the managers' tables (area load states, prefab parts, the 24-bit bullet id, generator
// blocks, sign and item-pack tables), including every way a handle goes stale.
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>
#include <vector>

#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Event/Point/EventPointBulletEmitter.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorld.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"
#include "Title/Source/Game/Prefab/PrefabPartsEntityFactory.h"
#include "Title/Source/Game/Sign/SignKeyGuideCtrl.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/PrefabComponents.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace GameEntityHandleTest {

using EntityHandleTestSupport::HandleWorldTest;

// Gives the map entity its part type and its place: area slot and table index.
MapEntity& Place(MapEntity& entity, zk_uint8 partType, zk_uint8 areaSlot, zk_int16 index) {
    entity.SetPartType(partType);
    entity.SetAreaSlot(areaSlot);
    entity.SetIndex(index);
    return entity;
}

TEST(GameEntityHandle, MakingPacksEachKindsFields) {
    const CharacterCtrlBase character(nullptr, 3, 0x12);
    SignKeyGuideEntity sign(6);
    MapItemPackEntity pack;
    pack.slot = 3;
    EnemyGeneratorCtrl::CreateInfo info;
    info.blockSlot = 5;
    info.index = 7;
    EnemyGeneratorCtrl generator(info);
    const std::pair<GameEntityHandle, zk_uint32> cases[] = {
        {GameEntityHandle::FromCharacter(&character), 0x9032},
        {GameEntityHandle::MakeMapHit(2, 5), 0x1427},
        {GameEntityHandle::MakeGenerated(5, 7), 0x1C54},
        {GameEntityHandle::FromGenerator(&generator), 0x1C54},
        // Slots are masked to 6 bits, so a negative slot byte keeps its low bits.
        {GameEntityHandle::MakeGenerated(-1, 0xFFFF), 0x3FFFFF4},
        {GameEntityHandle::MakeMapEntity(2, 0, 9), 0x90021},
        {GameEntityHandle::MakeMapEntity(-1, 1, 0xFFFF), 0xFFFF07F1},
        {GameEntityHandle::FromSignEntity(&sign), 0x65},
        {GameEntityHandle::FromItemPackEntity(&pack), 0x38},
        {GameEntityHandle::FromCharacter(nullptr), 0},
        {GameEntityHandle::FromBullet(nullptr), 0},
        {GameEntityHandle::FromGenerator(nullptr), 0},
        {GameEntityHandle::FromSignEntity(nullptr), 0},
        {GameEntityHandle::FromItemPackEntity(nullptr), 0},
        {GameEntityHandle::FromMapEntity(nullptr), 0},
        {GameEntityHandle::FromMapHit(nullptr), 0},
        {GameEntityHandle::FromEntity(nullptr), 0},
    };
    for (zk_size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].first.GetWord(), cases[i].second) << i;
    pack.slot = 4;
    EXPECT_TRUE(GameEntityHandle::FromItemPackEntity(&pack).IsEmpty());
}

TEST(GameEntityHandle, KindOfFollowsTheClassTests) {
    ZKTest::RegisterGameModules();
    const CharacterCtrlBase character(nullptr, 0, 1);
    const BulletObject bullet(nullptr);
    const EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo()};
    const SignKeyGuideEntity sign;
    const MapItemPackEntity pack;
    const EventPointBulletEmitter emitter;
    const GameEntity plain;
    const std::pair<const GameEntity*, zk_uint32> cases[] = {
        {nullptr, 0}, {&character, 2}, {&bullet, 3}, {&generator, 4}, {&sign, 5}, {&pack, 8}, {&emitter, 0}, {&plain, 0},
    };
    for (const auto& [entity, kind] : cases) EXPECT_EQ(GameEntityHandle::KindOf(entity), kind);
    const zk_uint32 byPartType[] = {0, 1, 7, 0, 1, 1};
    for (zk_uint8 partType = 0; partType <= 5; ++partType) {
        MapEntity entity;
        Place(entity, partType, 0, 0);
        EXPECT_EQ(GameEntityHandle::KindOf(&entity), byPartType[partType]) << int(partType);
    }
    // Part type 3 has no kind, so it gets no handle at all.
    MapEntity unnamed;
    Place(unnamed, 3, 0, 0);
    EXPECT_TRUE(GameEntityHandle::FromEntity(&unnamed).IsEmpty());
}

TEST(GameEntityHandle, WithoutAGameManagerNothingResolves) {
    ASSERT_EQ(GetGameManager(), nullptr);
    for (zk_uint32 word : {0x90021u, 0x9032u, 0x13u, 0x1C54u, 0x5u, 0x1427u, 0x8u}) {
        const GameEntityHandle handle(word);
        EXPECT_EQ(handle.GetEntity(), nullptr) << word;
    }
    EXPECT_EQ(GameEntityHandle(0x1C54).GetGeneratorEntryId(), 0u);
    EXPECT_TRUE(GameEntityHandle(0x1C54).GetGeneratedCharacter().IsEmpty());
    EXPECT_TRUE(GameEntityHandle::FromGeneratorEntry(5, 1).IsEmpty());
    MapEntity entity;
    Place(entity, 1, 0, 0);
    EXPECT_TRUE(GameEntityHandle::FromMapEntity(&entity).IsEmpty());
}

// A world with one entity of every kind at position 0 of its table (area slot 0, generator block
// 1 of one generator of id 1001,
// 0, sign 0, item-pack slot 0, bullet id 0x10, character slot 0).
class FilledWorldTest : public HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        if (HasFatalFailure()) return;
        area.buildStep = 12;
        area.entityTable = &entities;
        area.mapHitTable = &mapHits;
        ZKTest::SetMapAreaCtrl(maps, 0, &area);
        Place(mapEntity, 1, 0, 0);
        Place(mapHit, 2, 0, 0);
        entities.entries = {&mapEntity};
        mapHits.entries = {&mapHit};
        generatorWorld = std::make_unique<EnemyGeneratorTestWorld::World>(game);
        generatorWorld->AddArea(1, 0x01000000, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
        generators->CreateBlock(1);
        generator = generatorWorld->Generator(1, 0);
        ASSERT_NE(generator, nullptr);
        sign = signs->GetKeyGuideEntity(0);
        ASSERT_NE(sign, nullptr);
        maps->GetItemPackGuide()->SetEntity(0, &pack);
        bullets->SetNextBulletId(0x10);
        bullet = MakeBullet();
        ASSERT_NE(bullet, nullptr);
        character = AddCharacter(0);
    }

    MapAreaCtrl area;
    MapEntityTable entities;
    MapEntityTable mapHits;
    MapEntity mapEntity;
    MapEntity mapHit;
    void TearDown() override {
        generatorWorld.reset();
        HandleWorldTest::TearDown();
    }

    std::unique_ptr<EnemyGeneratorTestWorld::World> generatorWorld;
    EnemyGeneratorCtrl* generator = nullptr;
    SignKeyGuideEntity* sign = nullptr;
    MapItemPackEntity pack;
    BulletObject* bullet = nullptr;
    CharacterCtrlBase* character = nullptr;
};

TEST_F(FilledWorldTest, EveryNamedEntityComesBackAndUnusedKindsNameNothing) {
    const std::pair<GameEntity*, zk_uint32> named[] = {
        {&mapEntity, 1}, {character, 2}, {bullet, 3}, {generator, 4}, {sign, 5}, {&mapHit, 7}, {&pack, 8},
    };
    for (const auto& [entity, kind] : named) {
        const GameEntityHandle handle = GameEntityHandle::FromEntity(entity);
        EXPECT_EQ(handle.GetKind(), kind);
        EXPECT_EQ(handle.GetEntity(), entity) << kind;
    }
    // Each resolver answers only its own kind.
    EXPECT_EQ(GameEntityHandle::FromEntity(&mapHit).GetMapEntity(), nullptr);
    EXPECT_EQ(GameEntityHandle::FromEntity(&mapEntity).GetMapHit(), nullptr);
    EXPECT_EQ(GameEntityHandle::FromEntity(sign).GetItemPackEntity(), nullptr);
    EXPECT_EQ(GameEntityHandle::FromEntity(character).GetBullet(), nullptr);
    // Every payload of 0 would name the entries above, but these kinds name nothing.
    for (zk_uint32 kind : {0u, 6u, 9u, 10u, 11u, 12u, 13u, 14u, 15u}) {
        EXPECT_EQ(GameEntityHandle(kind).GetEntity(), nullptr) << kind;
        EXPECT_EQ(GameEntityHandle(kind).GetCharacter(), nullptr) << kind;
    }
}

TEST_F(FilledWorldTest, MapEntitiesResolveFromLoadState12AndOnlyInsideTheirTable) {
    const GameEntityHandle handle = GameEntityHandle::FromMapEntity(&mapEntity);
    ASSERT_EQ(handle.GetWord(), GameEntityHandle::MakeMapEntity(0, 0, 0).GetWord());
    area.buildStep = 11;
    EXPECT_EQ(handle.GetMapEntity(), nullptr);
    EXPECT_TRUE(GameEntityHandle::FromMapEntity(&mapEntity).IsEmpty());
    EXPECT_EQ(GetLoadedAreaEntityTable(&area), nullptr);
    area.buildStep = 12;
    EXPECT_EQ(handle.GetMapEntity(), &mapEntity);
    EXPECT_EQ(GetLoadedAreaEntityTable(&area), &entities);

    // An index equal to the count, a missing table or a missing area names nothing.
    MapEntity past;
    Place(past, 1, 0, 1);
    EXPECT_TRUE(GameEntityHandle::FromMapEntity(&past).IsEmpty());
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 0, 1).GetMapEntity(), nullptr);
    MapEntity elsewhere;
    Place(elsewhere, 1, 9, 0);
    EXPECT_TRUE(GameEntityHandle::FromMapEntity(&elsewhere).IsEmpty());
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(9, 0, 0).GetMapEntity(), nullptr);
    area.entityTable = nullptr;
    EXPECT_TRUE(GameEntityHandle::FromMapEntity(&mapEntity).IsEmpty());
    EXPECT_EQ(handle.GetMapEntity(), nullptr);
    // A table position that now holds another entity resolves to the new occupant.
    area.entityTable = &entities;
    MapEntity successor;
    Place(successor, 1, 0, 0);
    entities.entries[0] = &successor;
    EXPECT_EQ(handle.GetMapEntity(), &successor);
}

TEST_F(FilledWorldTest, MapHitsResolveAtAnyLoadStateButNeedPartType2AndTheirTable) {
    const GameEntityHandle handle = GameEntityHandle::FromMapHit(&mapHit);
    ASSERT_EQ(handle.GetWord(), GameEntityHandle::MakeMapHit(0, 0).GetWord());
    area.buildStep = 0;
    EXPECT_EQ(handle.GetMapHit(), &mapHit);
    EXPECT_EQ(GameEntityHandle::FromMapHit(&mapHit).GetWord(), handle.GetWord());
    EXPECT_TRUE(GameEntityHandle::FromMapHit(&mapEntity).IsEmpty());  // part type 1
    MapEntity past;
    Place(past, 2, 0, 1);
    EXPECT_TRUE(GameEntityHandle::FromMapHit(&past).IsEmpty());
    EXPECT_EQ(GameEntityHandle::MakeMapHit(0, 1).GetMapHit(), nullptr);
    area.mapHitTable = nullptr;
    EXPECT_EQ(handle.GetMapHit(), nullptr);
    EXPECT_TRUE(GameEntityHandle::FromMapHit(&mapHit).IsEmpty());
}

// The areas the running game builds are the map world's: with no area placed by hand a handle
// names the entities of the world's area in its slot, both ways.
TEST_F(FilledWorldTest, MapHandlesResolveThroughTheWorldsAreaWithNoAreaPlacedByHand) {
    MapWorld* world = maps->GetWorld();
    MapAreaCtrlOwner* built = world != nullptr ? world->GetArea(0) : nullptr;
    ASSERT_NE(built, nullptr);
    MapEntityTable worldEntities, worldHits;
    MapEntity worldEntity, worldHit;
    Place(worldEntity, 1, 0, 0);
    Place(worldHit, 2, 0, 0);
    worldEntities.entries = {&worldEntity};
    worldHits.entries = {&worldHit};
    const zk_int8 step = built->buildStep;
    built->buildStep = 12;
    built->entityTable = &worldEntities;
    built->mapHitTable = &worldHits;
    // The area placed by hand answers in the world's place.
    EXPECT_EQ(GameEntityHandle::MakeMapHit(0, 0).GetMapHit(), &mapHit);
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 0, 0).GetMapEntity(), &mapEntity);
    // Taken out with the generator block's area: the world's areas answer again.
    ZKTest::SetMapAreaCtrl(maps, 0, nullptr);
    ZKTest::SetMapAreaCtrl(maps, 1, nullptr);
    EXPECT_EQ(GameEntityHandle::FromEntity(&worldHit).GetEntity(), &worldHit);
    EXPECT_EQ(GameEntityHandle::FromEntity(&worldEntity).GetEntity(), &worldEntity);
    EXPECT_EQ(GameEntityHandle::MakeMapHit(0, 0).GetMapHit(), &worldHit);
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 0, 0).GetMapEntity(), &worldEntity);
    // The world's area not built (or without its tables): nothing resolves.
    built->buildStep = 0;
    built->mapHitTable = nullptr;
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 0, 0).GetMapEntity(), nullptr);
    EXPECT_EQ(GameEntityHandle::MakeMapHit(0, 0).GetMapHit(), nullptr);
    EXPECT_TRUE(GameEntityHandle::FromMapHit(&worldHit).IsEmpty());
    built->entityTable = nullptr;
    built->buildStep = step;
}

// A factory that answers the owner map entity for the prefab's owner entry.
class OwnerFactory : public PrefabPartsEntityFactory {
public:
    explicit OwnerFactory(GameEntity* owner) : m_owner(owner) {}
    GameEntity* CreatePartsEntity(GameEntity* owner, zk_uint32 partIndex) override {
        (void)owner;
        (void)partIndex;
        return m_owner;
    }

private:
    GameEntity* m_owner;
};

TEST_F(FilledWorldTest, APrefabPartResolvesToItsOwnerAndOnlyPartType1IgnoresTheSubIndex) {
    // The owner and the part's component live on a heap, as the entity code frees them there.
    ZKKR::ZKAllocator* heap = GetGlobalHeapAllocator();
    MapEntity* owner = new (heap->AllocateAligned(sizeof(MapEntity), 16)) MapEntity();
    owner->SetPartType(1);
    ZKTest::PfbbPrefab pfbb;
    pfbb.nodes = {{0, {}}, {1, {}}};
    const ZKTest::Bytes bytes = ZKTest::WritePfbb(pfbb).bytes;
    PrefabBinaryData prefab(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(prefab.SetData(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    OwnerFactory factory(owner);
    MapEntity part;
    Place(part, 4, 0, 1);
    auto* component = new (heap->AllocateAligned(sizeof(PrefabOwnerComponent), 16)) PrefabOwnerComponent(prefab.GetProject(), &factory);
    part.AddComponent(component);
    ASSERT_TRUE(component->Initialize());
    ASSERT_EQ(component->GetOwner(0), owner);
    MapEntity plainPart;
    Place(plainPart, 5, 0, 2);
    entities.entries = {&mapEntity, &part, &plainPart};

    const GameEntityHandle partHandle = GameEntityHandle::FromEntity(&part);
    EXPECT_EQ(partHandle.GetWord(), GameEntityHandle::MakeMapEntity(0, 0, 1).GetWord());
    EXPECT_EQ(partHandle.GetMapEntity(), owner);
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 1, 1).GetMapEntity(), nullptr);
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 1, 0).GetMapEntity(), &mapEntity);
    // A part without an owner component resolves to nothing.
    EXPECT_EQ(GameEntityHandle::MakeMapEntity(0, 0, 2).GetMapEntity(), nullptr);

    component->Finalize();  // drops the owner, its last reference
    part.RemoveComponent(component, true);
}

TEST_F(FilledWorldTest, BulletsResolveByTheLow24BitsOfTheirId) {
    const GameEntityHandle handle = GameEntityHandle::FromBullet(bullet);
    EXPECT_EQ(handle.GetWord(), 0x103u);
    EXPECT_EQ(handle.GetBullet(), bullet);
    // The largest id fills the 24 bits; the next bullet's id is 1 again.
    bullets->SetNextBulletId(0xFFFFFF);
    BulletObject* last = MakeBullet();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(GameEntityHandle::FromBullet(last).GetWord(), 0xFFFFFF3u);
    EXPECT_EQ(GameEntityHandle::FromBullet(last).GetBullet(), last);
    EXPECT_EQ(bullets->GetNextBulletId(), 1u);
    // The first live bullet with the id wins.
    bullets->SetNextBulletId(0x10);
    BulletObject* twin = MakeBullet();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(handle.GetBullet(), bullet);
    // Once the bullet is gone the handle finds its twin.
    bullet->End();
    bullets->Update(0.0f);
    EXPECT_EQ(handle.GetBullet(), twin);
    bullet = nullptr;
}

TEST_F(FilledWorldTest, GeneratorsResolveThroughTheirBlockList) {
    generatorWorld->AddArea(41, 0x29000000, {EnemyGeneratorTestWorld::At(2001, 0.0f), EnemyGeneratorTestWorld::At(2002, 0.0f)});
    generators->CreateBlock(41);
    EnemyGeneratorCtrl* second = generatorWorld->Generator(41, 1);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(GameEntityHandle::FromGenerator(second).GetGeneratorEntry(), second);
    EXPECT_EQ(GameEntityHandle::FromGeneratorEntry(41, 2002).GetWord(), GameEntityHandle::MakeGenerated(41, 1).GetWord());
    EXPECT_EQ(GameEntityHandle::FromGeneratorEntry(1, 1001).GetWord(), GameEntityHandle::MakeGenerated(1, 0).GetWord());
    EXPECT_TRUE(GameEntityHandle::FromGeneratorEntry(41, 3003).IsEmpty());
    EXPECT_TRUE(GameEntityHandle::FromGeneratorEntry(40, 2002).IsEmpty());  // no block
    EXPECT_TRUE(GameEntityHandle::FromGeneratorEntry(42, 1001).IsEmpty());
    EXPECT_EQ(GameEntityHandle::MakeGenerated(41, 2).GetGeneratorEntry(), nullptr);
    for (zk_int8 slot = 42; slot < 64; ++slot) EXPECT_EQ(GameEntityHandle::MakeGenerated(slot, 0).GetEntity(), nullptr);
    // A destroyed block names nothing any more.
    generators->RequestBlockDestroy(41);
    EXPECT_EQ(GameEntityHandle::MakeGenerated(41, 1).GetGeneratorEntry(), nullptr);
    EXPECT_TRUE(GameEntityHandle::FromGeneratorEntry(41, 2002).IsEmpty());
    EXPECT_EQ(GameEntityHandle::MakeGenerated(1, 0).GetGeneratorEntry(), generator);
}

TEST_F(FilledWorldTest, AGeneratorLeadsToTheCharacterItSpawnedWhileItLives) {
    const GameEntityHandle handle = GameEntityHandle::FromGenerator(generator);
    EXPECT_EQ(handle.GetGeneratorEntryId(), 0u);
    EXPECT_TRUE(handle.GetGeneratedCharacter().IsEmpty());
    ASSERT_NE(generator->GetRecord(), nullptr);
    generator->GetRecord()->character = ChrHandle::FromWord(character->GetHandleWord());
    EXPECT_EQ(handle.GetGeneratorEntryId(), character->GetHandleWord());
    const GameEntityHandle spawned = handle.GetGeneratedCharacter();
    EXPECT_EQ(spawned.GetWord(), GameEntityHandle::FromCharacter(character).GetWord());
    characters->UnregisterCharacter(character);
    EXPECT_TRUE(handle.GetGeneratedCharacter().IsEmpty());
    EXPECT_EQ(handle.GetGeneratorEntryId(), 0u);
    generator->GetRecord()->character = ChrHandle();
    EXPECT_EQ(GameEntityHandle(0x9032).GetGeneratorEntryId(), 0u);  // not kind 4
}

TEST_F(FilledWorldTest, SignsAndItemPacksResolveInsideTheirTables) {
    // Kind 5 names an active slot of the sign manager: its key-guide entity, nothing past the slots.
    SignKeyGuideEntity* lastSign = signs->GetKeyGuideEntity(SignManager::kSlotCount - 1);
    ASSERT_NE(lastSign, nullptr);
    EXPECT_EQ(GameEntityHandle::FromSignEntity(lastSign).GetSignEntity(), lastSign);
    const SignKeyGuideEntity beyond(SignManager::kSlotCount);
    EXPECT_EQ(GameEntityHandle::FromSignEntity(&beyond).GetSignEntity(), nullptr);

    MapItemPackEntity last;
    last.slot = 3;
    maps->GetItemPackGuide()->SetEntity(3, &last);
    EXPECT_EQ(GameEntityHandle::FromItemPackEntity(&last).GetItemPackEntity(), &last);
    EXPECT_EQ(GameEntityHandle((4u << 4) | 8u).GetItemPackEntity(), nullptr);
    // The slots not pointed elsewhere hold the guide's own entities.
    const MapItemPackEntity* own = maps->GetItemPackGuide()->GetEntity(2);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->slot, 2u);
    EXPECT_EQ(GameEntityHandle((2u << 4) | 8u).GetItemPackEntity(), own);
}

}  // namespace GameEntityHandleTest
