// The collision builder over a small layout: loaders per collision model, one entity per
// collision part whose model has them (parts of one model share them), the loaded and settled
// flags with the game manager's ready notice and loading-pending flag, the group look-ups, a
// clear that releases entities before loaders, and every part of a shared model getting its own
// bodies.
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Entity/MapEntityFactory.h"
#include "Title/Source/Game/Map/Hit/MapHitBrightnessComponent.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapAreaHitBuilderTest {

class HitBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            ZKRF::RegisterReflectionModule();
            RegisterFrameworkResourceModule();
            RegisterTitlePhysicsModule();
            RegisterTitleAppModelModule();
            RegisterTitleMapModule();
            return true;
        }();
        (void)registered;
        area.mapId = 0x0C010000;
    }
    void TearDown() override {
        builder.reset();
        factory.reset();
        area.layout = nullptr;
        manager.ReleaseAll();
    }

    // A collision part of the model, collision group and floor and display groups (first word).
    static ZKTest::MsbPartSpec Hit(const char16_t* name, zk_int16 index, zk_int16 model, zk_int32 group,
                                   zk_uint32 floors, zk_uint32 display) {
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(name, 3, index, model);
        ZKTest::MsbCollisionSpec data;
        data.collisionGroup = group;
        part.typeData = ZKTest::MsbCollisionData(data);
        part.floorGroups[0] = floors;
        part.displayGroups[0] = display;
        return part;
    }
    // Models: 0 collision h0000B0, 1 map piece, 2 collision h0110B1. Parts: two of model 2, one of
    // model 0, and one that names the map piece model (no loaders: no entity).
    // Other parts may be given in place of those.
    void Build(std::vector<ZKTest::MsbPartSpec> parts = {}) {
        ZKTest::MsbLayoutSpec plan;
        plan.models = {ZKTest::MsbModel(u"h0000B0", 3, 0), ZKTest::MsbModel(u"m0000B0", 0, 0),
                       ZKTest::MsbModel(u"h0110B1", 3, 1)};
        plan.parts = {Hit(u"h0110B1_0000", 0, 2, 7, 0x1, 0x10), Hit(u"h0110B1_0001", 1, 2, 8, 0x2, 0x20),
                      Hit(u"h0000B0_0000", 2, 0, 7, 0x4, 0x40), Hit(u"h0000B0_0001", 3, 1, 7, 0x1, 0x10)};
        if (!parts.empty()) plan.parts = std::move(parts);
        const ZKTest::MsbImage image = ZKTest::WriteMsb(plan);
        ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        ASSERT_TRUE(layout.Load(&msb));
        area.layout = &layout;
        factory = std::make_unique<MapEntityFactory>(ZKKR::GetDefaultHeap(), &area, &layout, nullptr,
                                                     MapEntityFactoryTables{});
        builder = std::make_unique<MapAreaHitBuilder>(ZKKR::GetDefaultHeap(), &area, &manager, factory.get());
        builder->Start();
    }
    // Frames of the entities' back-read components, then the builder's two passes; the loading
    // service ends every requested low file (model 0's fails when asked).
    void RunFrames(int frames, bool failModel0 = false) {
        for (int frame = 0; frame < frames; ++frame) {
            for (zk_int32 i = 0; i < builder->GetHitCount(); ++i)
                builder->GetHit(i)->GetBackreadComponent()->Update(nullptr);
            builder->Update(0.0f, 0);
            builder->Update(0.0f, 1);
            for (zk_int32 m = 0; m < builder->GetLoaderCount(); ++m) {
                auto* file = static_cast<HkxPhysFileCap*>(builder->GetLowLoader(m)->GetFile());
                if (file == nullptr || file->GetLoadState() != kResourceLoadRequested) continue;
                const bool fails = failModel0 && m == 0;
                if (!fails) file->OnFileRead(packfile.data(), static_cast<zk_uint32>(packfile.size()));
                file->SetLoadState(fails ? kResourceLoadFailed : kResourceLoadLoaded);
            }
        }
    }
    void SetLevel(zk_int32 hit, zk_uint8 loadState) {
        builder->GetHit(hit)->GetBackreadComponent()->state = loadState;
    }

    MapAreaCtrl area;
    MsbData msb{ZKKR::GetDefaultHeap()};
    MapAreaLayout layout{ZKKR::GetDefaultHeap(), &area};
    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    std::unique_ptr<MapEntityFactory> factory;
    std::unique_ptr<MapAreaHitBuilder> builder;
    std::vector<zk_uint8> packfile = ZKTest::MakeTwoSystemPhysicsPackfile();
};

TEST_F(HitBuilderTest, EveryCollisionModelGetsTwoLoadersThatItsPartsShare) {
    Build();
    ASSERT_EQ(builder->GetLoaderCount(), 2);
    EXPECT_EQ(builder->GetHighLoader(0)->GetModelPosition(), 0);
    EXPECT_EQ(builder->GetHighLoader(1)->GetModelPosition(), 2);
    EXPECT_FALSE(builder->GetHighLoader(1)->IsLowDetail());
    EXPECT_TRUE(builder->GetLowLoader(1)->IsLowDetail());
    // The part naming a map piece model has no loaders and no entity.
    ASSERT_EQ(builder->GetHitCount(), 3);
    const auto* first = static_cast<const MapHitBackreadComponent*>(builder->GetHit(0)->GetBackreadComponent());
    const auto* second = static_cast<const MapHitBackreadComponent*>(builder->GetHit(1)->GetBackreadComponent());
    const auto* third = static_cast<const MapHitBackreadComponent*>(builder->GetHit(2)->GetBackreadComponent());
    EXPECT_EQ(first->GetHighLoader(), builder->GetHighLoader(1));
    EXPECT_EQ(first->GetLowLoader(), builder->GetLowLoader(1));
    EXPECT_EQ(second->GetHighLoader(), first->GetHighLoader());
    EXPECT_EQ(third->GetLowLoader(), builder->GetLowLoader(0));
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(builder->GetHit(i)->GetKind(), MapEntity::kKindCollision);
        EXPECT_EQ(builder->GetHit(i)->GetReferenceCount(), 1);
    }
    EXPECT_EQ(builder->GetHighLoader(0)->GetModel().GetOffset(), msb.GetModel(0).GetOffset());

    std::vector<MapEntity*> group7;
    builder->CollectByGroup(7, &group7);
    EXPECT_EQ(group7, (std::vector<MapEntity*>{builder->GetHit(0), builder->GetHit(2)}));
    std::vector<MapEntity*> none;
    builder->CollectByGroup(9, &none);
    EXPECT_TRUE(none.empty());

    // Handles of kind 7 find them in the area's map-hit table, by their position.
    ASSERT_EQ(area.mapHitTable, &builder->GetHits());
    EXPECT_EQ(builder->GetHit(2)->GetIndex(), 2);
    builder->Clear();
    EXPECT_EQ(area.mapHitTable, nullptr);
    EXPECT_EQ(builder->GetHitCount(), 0);
    EXPECT_EQ(builder->GetLoaderCount(), 0);
    EXPECT_EQ(builder->GetHighLoader(0), nullptr);
}

TEST_F(HitBuilderTest, TheReadyNoticeComesOncePerTransitionToAllLoaded) {
    ASSERT_NE(CreateGameManager(ZKKR::GetDefaultHeap()), nullptr);
    GameManager* game = GetGameManager();
    Build();
    area.groupMasks[6].words[0] = 0x2;
    builder->Update();
    EXPECT_FALSE(builder->IsAllLoaded());
    // Back-read components with no level wanted report settled.
    EXPECT_TRUE(builder->IsAllSettled());
    EXPECT_TRUE(builder->IsSettled());
    // The second part lies on the core navigation groups and is not in.
    EXPECT_TRUE(game->IsLoadingPending());
    game->SetLoadingPending(false);
    SetLevel(1, 3);
    builder->Update();
    EXPECT_FALSE(game->IsLoadingPending());
    EXPECT_FALSE(builder->AreHitsLoaded(MapGroupMask{{0x10, 0, 0, 0}}));
    EXPECT_TRUE(builder->AreHitsLoaded(MapGroupMask{{0x20, 0, 0, 0}}));
    EXPECT_TRUE(builder->AreHitsLoaded(MapGroupMask{{0x100, 0, 0, 0}}));

    for (zk_int32 i = 0; i < 3; ++i) SetLevel(i, 6);
    EXPECT_EQ(game->GetCollisionReadyCount(), 0);
    builder->Update();
    builder->Update();
    EXPECT_TRUE(builder->IsAllLoaded());
    EXPECT_EQ(game->GetCollisionReadyCount(), 1);
    EXPECT_EQ(game->GetLastCollisionReadyMap(), 0x0C010000);
    SetLevel(0, 2);
    builder->Update();
    EXPECT_FALSE(builder->IsAllLoaded());
    SetLevel(0, 3);
    builder->Update();
    EXPECT_EQ(game->GetCollisionReadyCount(), 2);
    builder.reset();
    DestroyGameManager(ZKKR::GetDefaultHeap());
}

TEST_F(HitBuilderTest, VisiblePartsStreamTheirLowShapesInAndAFailedFileLeavesItsPartsSettledWithoutIt) {
    ASSERT_NE(CreateGameManager(ZKKR::GetDefaultHeap()), nullptr);
    GameManager* game = GetGameManager();
    Build();
    for (bool failSecondModel : {false, true}) {
        SCOPED_TRACE(failSecondModel);
        for (zk_int32 i = 0; i < 3; ++i) builder->GetHit(i)->GetBackreadComponent()->SetWantedLevel(2);
        // Model 0's file fails on the second round.
        RunFrames(12, failSecondModel);
        // Only the low shapes were wanted; the two parts of model 2 share theirs.
        EXPECT_EQ(builder->GetLowLoader(1)->GetState(), MapAreaHitLoader::kStateAttached);
        EXPECT_EQ(builder->GetLowLoader(1)->GetWantCount(), 2);
        EXPECT_EQ(builder->GetHighLoader(1)->GetState(), MapAreaHitLoader::kStateIdle);
        EXPECT_EQ(builder->GetHit(0)->GetBackreadComponent()->GetLoadState(), 3);
        EXPECT_EQ(builder->IsAllLoaded(), !failSecondModel);
        // A failed shape does not come: the area settles without it.
        EXPECT_TRUE(builder->IsSettled());
        EXPECT_EQ(builder->GetLowLoader(0)->GetState(),
                  failSecondModel ? MapAreaHitLoader::kStateFailed : MapAreaHitLoader::kStateAttached);
        EXPECT_EQ(game->GetCollisionReadyCount(), 1);

        // Hidden again: every shape goes and every loader is idle with its file released.
        for (zk_int32 i = 0; i < 3; ++i) builder->GetHit(i)->GetBackreadComponent()->SetWantedLevel(1);
        RunFrames(6);
        for (zk_int32 m = 0; m < builder->GetLoaderCount(); ++m) {
            EXPECT_EQ(builder->GetLowLoader(m)->GetState(), MapAreaHitLoader::kStateIdle);
            EXPECT_EQ(builder->GetLowLoader(m)->GetFile(), nullptr);
        }
        EXPECT_FALSE(builder->IsAllLoaded());
    }
    builder.reset();
    DestroyGameManager(ZKKR::GetDefaultHeap());
}

TEST_F(HitBuilderTest, EachPartOfASharedModelHasItsOwnBodiesWhileItWantsTheShape) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    ASSERT_NE(ZKTest::StartGameInPlay(&clock, memory), nullptr);
    Build();
    // The first two parts use model 2 and share its loaders.
    MapHitPhysicsComponent* first = builder->GetHit(0)->FindComponent<MapHitPhysicsComponent>();
    MapHitPhysicsComponent* second = builder->GetHit(1)->FindComponent<MapHitPhysicsComponent>();
    for (zk_int32 i = 0; i < 2; ++i) builder->GetHit(i)->GetBackreadComponent()->SetWantedLevel(2);
    RunFrames(12);
    ASSERT_EQ(builder->GetLowLoader(1)->GetState(), MapAreaHitLoader::kStateAttached);
    ASSERT_TRUE(first->HasBody(true));
    ASSERT_TRUE(second->HasBody(true));
    EXPECT_NE(first->GetBody(true), second->GetBody(true));
    EXPECT_TRUE(first->GetBody(true)->IsAttached());
    EXPECT_TRUE(second->GetBody(true)->IsAttached());

    // Hidden, the first part loses its body; the second keeps its own and the shared shape stays.
    builder->GetHit(0)->GetBackreadComponent()->SetWantedLevel(1);
    RunFrames(3);
    EXPECT_FALSE(first->HasBody(true));
    EXPECT_TRUE(second->HasBody(true));
    EXPECT_EQ(builder->GetLowLoader(1)->GetState(), MapAreaHitLoader::kStateAttached);
    // Shown again while the shape is in place, it gets a body at once.
    builder->GetHit(0)->GetBackreadComponent()->SetWantedLevel(2);
    RunFrames(1);
    EXPECT_TRUE(first->HasBody(true));

    builder.reset();
    // The shape files live on the game's heaps.
    manager.ReleaseAll();
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
}

TEST_F(HitBuilderTest, TheTwoPassesStepTheLowAndTheHighLoaders) {
    Build();
    MapAreaHitLoader* low = builder->GetLowLoader(0);
    MapAreaHitLoader* high = builder->GetHighLoader(0);
    low->AddWant();
    high->AddWant();
    builder->Update(0.0f, 0);
    EXPECT_EQ(low->GetState(), MapAreaHitLoader::kStateWanted);
    EXPECT_EQ(high->GetState(), MapAreaHitLoader::kStateIdle);
    builder->Update(0.0f, 1);
    EXPECT_EQ(high->GetState(), MapAreaHitLoader::kStateWanted);
}

TEST_F(HitBuilderTest, WithoutLayoutOrFactoryTheBuilderHoldsNothing) {
    MapAreaHitBuilder bare(nullptr, &area, &manager);
    bare.Build();
    EXPECT_EQ(bare.GetHitCount(), 0);
    EXPECT_EQ(bare.GetLoaderCount(), 0);
    bare.Update();
    EXPECT_TRUE(bare.IsAllLoaded());
    EXPECT_TRUE(bare.IsSettled());
}

// A collision part on the navigation groups (first word) too.
ZKTest::MsbPartSpec NavHit(const char16_t* name, zk_int16 index, zk_uint32 navigation, zk_uint32 floors,
                           zk_uint32 display) {
    ZKTest::MsbPartSpec part = ZKTest::MsbPart(name, 3, index, 2);
    ZKTest::MsbCollisionSpec data;
    data.navigationGroups[0] = navigation;
    part.typeData = ZKTest::MsbCollisionData(data);
    part.floorGroups[0] = floors;
    part.displayGroups[0] = display;
    return part;
}

TEST_F(HitBuilderTest, TheGroupsMakePartsHiddenVisibleOrActiveAndOnlyShownPartsMustBeInPlace) {
    area.slot = 3;
    Build({NavHit(u"h0110B1_0000", 0, 0x1, 0x1, 0x10), NavHit(u"h0110B1_0001", 1, 0x2, 0x2, 0x20),
           NavHit(u"h0110B1_0002", 2, 0x4, 0x4, 0x40)});
    ASSERT_EQ(builder->GetHitCount(), 3);
    // An active part wants its high shape, unless its one shape stands as both.
    const auto* first = static_cast<const MapHitBackreadComponent*>(builder->GetHit(0)->GetBackreadComponent());
    const zk_uint8 active = (first->GetFlags() & 0x4) != 0 ? 3 : 6;
    struct Case {
        const char* what;
        zk_uint32 far;
        zk_uint32 visible;
        zk_int32 floor;
        zk_int32 floorArea;
        zk_uint8 playerFlag;
        zk_uint8 wanted[3];
    };
    const Case cases[] = {
        // Shown by their display groups or by their floor groups.
        {"visible", 0x1, 0x20 | 0x4, -1, 0, 0, {0, 3, 3}},
        {"active on the far groups", 0x1, 0x20, -1, 0, 1, {active, 3, 0}},
        {"the floor is active", 0, 0, 2, 0, 1, {0, 0, active}},
        {"every part of the floor area is shown", 0, 0, -1, 3, 0, {3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        area.groupMasks[MapAreaInfo::kFarNavigationGroups] = MapGroupMask{{c.far, 0, 0, 0}};
        area.groupMasks[MapAreaInfo::kCollisionVisibleGroups] = MapGroupMask{{c.visible, 0, 0, 0}};
        MapEntity* floor = c.floor >= 0 ? builder->GetHit(c.floor) : nullptr;
        // Nothing is in place yet.
        EXPECT_FALSE(builder->ApplyGroups(floor, c.floorArea, c.playerFlag));
        for (zk_int32 i = 0; i < 3; ++i)
            EXPECT_EQ(builder->GetHit(i)->GetBackreadComponent()->GetWantedState(), c.wanted[i]) << i;
    }
    // Hidden parts do not count against the result.
    area.groupMasks[MapAreaInfo::kCollisionVisibleGroups] = MapGroupMask();
    EXPECT_TRUE(builder->ApplyGroups(nullptr, 0, 0));
}

TEST_F(HitBuilderTest, PartsOnTheNavigationGroupsOpenTheirFloorGroupsInTheirAreasMask) {
    area.slot = 2;
    Build({NavHit(u"h0110B1_0000", 0, 0x1, 0x10, 0), NavHit(u"h0110B1_0001", 1, 0x2, 0x20, 0),
           NavHit(u"h0110B1_0002", 2, 0x3, 0x40, 0)});
    MapGroupMask masks[42];
    builder->CollectGroups(MapGroupMask{{0x1, 0, 0, 0}}, masks);
    EXPECT_EQ(masks[2], (MapGroupMask{{0x50, 0, 0, 0}}));
    builder->CollectGroups(MapGroupMask{{0x2, 0, 0, 0}}, masks);
    EXPECT_EQ(masks[2], (MapGroupMask{{0x70, 0, 0, 0}}));
    for (zk_int32 i = 0; i < 42; ++i)
        if (i != 2) EXPECT_TRUE(masks[i].IsZero()) << i;
}

TEST_F(HitBuilderTest, AGroupsCollisionsSwitchTheirBrightnessAndMaterialSlotsTogether) {
    // Group 7's HitGroupParam row: brightness 5 in mode 0 and 9 in mode 1; slot 240's variants
    // 20, 21, 22, 23.
    ZKTest::ParamTableRow row;
    row.id = 7;
    row.data.assign(68, 0);
    row.data[0] = 5;
    row.data[1] = 9;
    for (zk_uint8 v = 0; v < 4; ++v) row.data[4 + v] = static_cast<zk_uint8>(20 + v);
    ZKTest::ParamTableDescription description;
    description.rows = {row};
    const ZKTest::ParamTableFile table = ZKTest::WriteParamTable(description);
    area.view.hitGroupParam = ParamTable(table.bytes.data(), table.bytes.size());
    Build();
    ASSERT_EQ(builder->GetHitCount(), 3);
    auto brightness = [&](zk_int32 i) {
        return builder->GetHit(i)->FindComponent<MapHitBrightnessComponent>()->GetBrightness();
    };
    auto slot = [&](zk_int32 i) { return GetHitMaterialSlot(builder->GetHit(i), 240); };
    for (zk_int32 i : {0, 2}) {
        EXPECT_EQ(brightness(i), 5) << i;
        EXPECT_EQ(slot(i), 20) << i;
    }
    builder->SetGroupBrightness(7, 1);
    builder->SetGroupSlotVariant(7, 240, 3);
    for (zk_int32 i : {0, 2}) {
        EXPECT_EQ(brightness(i), 9) << i;
        EXPECT_EQ(slot(i), 23) << i;
    }
    // Group 8's collision has no row; other modes, slots and variants change nothing.
    EXPECT_EQ(brightness(1), 0);
    EXPECT_EQ(slot(1), 0);
    builder->SetGroupBrightness(7, 2);
    builder->SetGroupSlotVariant(7, 239, 0);
    builder->SetGroupSlotVariant(7, 240, 4);
    EXPECT_EQ(brightness(0), 9);
    EXPECT_EQ(slot(2), 23);
    EXPECT_EQ(GetHitMaterialSlot(builder->GetHit(0), 17), 17);
    builder.reset();
    area.view.hitGroupParam = ParamTable();
}

}  // namespace MapAreaHitBuilderTest
