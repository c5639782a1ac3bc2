// The map manager over a recording game host and floor fakes: the back-read budgets, the save
// requests of map changes and their cool-down, area names shown once, the floor kept when the
// player steps off every collision part, the camera mode that skips the floor, the sub-system
// order, and the world list built from its file.
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Game/Map/Environment/MapFilterOverrides.h"
#include "Title/Source/Game/Map/Environment/MapRegionManager.h"
#include "Title/Source/Game/World/Manager/CubeMapCaptureQueue.h"

#include <gtest/gtest.h>

#include "Title/Source/Game/Map/Environment/MapEnvSoundManager.h"

#include <cmath>
#include <cstring>
#include <map>

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/AreaParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Fixtures/MapWorldListWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Map/Environment/MapSfxPointManager.h"
#include "Title/Source/Game/Map/Model/MapTextureManager.h"
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "Fixtures/SfxSlotTestSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Map/Location/EventMovementPointManager.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrlOwner.h"
#include "Title/Source/Game/Map/Area/MapAreaLayout.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Area/MapWorldList.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapManagerTest {

constexpr zk_int32 kM10_02 = 0x0A020000;
constexpr zk_int32 kM10_03 = 0x0A030000;
constexpr zk_int32 kM12_01 = 0x0C010000;

class Host : public MapManagerHost {
public:
    explicit Host(MapManager* manager) : map(manager) {}
    AppResourceManagerBase* GetMapResources() override { return nullptr; }
    bool IsInGame() const override { return inGame; }
    zk_int32 GetPhase() const override { return phase; }
    bool IsCameraInMode6() const override { return cameraMode6; }
    MapEntity* GetPlayerFloor() override { return floor; }
    bool GetPlayerPosition(Vector4* out) const override {
        if (!hasPlayer) return false;
        *out = player;
        return true;
    }
    bool GetPlayerFacing(Vector4* out) const override {
        if (!hasPlayer) return false;
        *out = facing;
        return true;
    }
    zk_uint8 GetPlayerFlag() const override { return 0; }
    bool GetCamera(Matrix44* matrix, Vector4* target) const override {
        if (!hasCamera) return false;
        *matrix = camera;
        *target = cameraTarget;
        return true;
    }
    void SetPlayerFloorValue(zk_int32 value) override { floorValues.push_back(value); }
    // As the game manager does: the notifications come back to the map manager.
    void OnMapChanged(zk_int32 oldMapId, zk_int32 newMapId) override {
        mapChanges.emplace_back(oldMapId, newMapId);
        map->OnMapChanged(oldMapId, newMapId);
    }
    void OnFloorChanged(MapEntity* previous, MapEntity* next) override {
        floorChanges.emplace_back(previous, next);
        map->OnFloorChanged(previous, next);
    }
    bool IsAreaNameSuppressed() const override { return suppressed; }
    bool IsCutscenePlaying() const override { return cutscene; }
    void ShowAreaName(zk_int32 number) override { shownNames.push_back(number); }
    void RequestSave(SaveRequestCode code) override { saves.push_back(static_cast<zk_int32>(code)); }

    MapManager* map;
    bool inGame = true;
    zk_int32 phase = MapManager::kRunningPhase;
    bool cameraMode6 = false;
    bool suppressed = false;
    bool cutscene = false;
    MapEntity* floor = nullptr;
    bool hasPlayer = false;
    Vector4 player{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 facing{0.0f, 0.0f, 1.0f, 0.0f};
    bool hasCamera = false;
    Matrix44 camera = Matrix44::Identity();
    Vector4 cameraTarget{0.0f, 0.0f, 1.0f, 1.0f};
    std::vector<zk_int32> floorValues;
    std::vector<std::pair<zk_int32, zk_int32>> mapChanges;
    std::vector<std::pair<MapEntity*, MapEntity*>> floorChanges;
    std::vector<zk_int32> shownNames;
    std::vector<zk_int32> saves;
};

// A layout of collision parts: one with its own area-name number, one without (-1: from the map
// id) that plays two floor effects following the camera and hands floor value 9 over, one that
// hides the name.
class Floors {
public:
    Floors() : m_data(ZKKR::GetFallbackHeap()) {
        ZKTest::MsbLayoutSpec spec;
        const zk_int32 names[3] = {500100, -1, 500300};
        for (zk_int16 i = 0; i < 3; ++i) {
            ZKTest::MsbCollisionSpec hit;
            hit.areaNameNumber = names[i];
            hit.hidesAreaName = i == 2 ? 1 : 0;
            if (i == 1) {
                hit.effect1Id = 6;
                hit.effect1Mode = 1;
                hit.effect2Id = 7;
                hit.effect2Mode = 2;
                hit.floorValue = 9;
            }
            ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h000" + std::u16string(1, u'0' + i) + u"B0", 3, i, 0);
            part.typeData = ZKTest::MsbCollisionData(hit);
            part.floorGroups[0] = 1u << i;
            spec.parts.push_back(part);
        }
        spec.models = {ZKTest::MsbModel(u"h0000B0", 3, 0)};
        m_image = ZKTest::WriteMsb(spec);
        m_loaded = m_data.Load(m_image.bytes.data(), static_cast<zk_uint32>(m_image.bytes.size())) == kMsbLoaded;
    }
    bool IsLoaded() const { return m_loaded; }
    // A map-hit entity of the map on layout part i, in block slot 0.
    void Place(MapEntity& entity, zk_int32 part, zk_int32 mapId) const {
        entity.SetPartType(2);
        entity.SetMapId(mapId);
        entity.SetBlockSlot(0);
        entity.SetLayoutPartRecord(m_data.GetPart(part));
    }

private:
    ZKTest::MsbImage m_image;
    MsbData m_data;
    bool m_loaded = false;
};

class MapManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.SetHost(&host);
        ASSERT_TRUE(floors.IsLoaded());
        floors.Place(a, 0, kM10_02);
        floors.Place(b, 1, kM10_03);
        floors.Place(hidden, 2, kM12_01);
        floors.Place(a2, 0, kM10_02);
    }
    void Frame(zk_float32 seconds, MapEntity* floor) {
        host.floor = floor;
        manager.Update(seconds);
    }

    MapManager manager;
    Host host{&manager};
    Floors floors;
    MapEntity a, b, hidden, a2;
};

TEST_F(MapManagerTest, BudgetsResetToTenEveryFrameEvenWithoutAWorld) {
    EXPECT_TRUE(manager.TakeBackreadLoad());
    for (int i = 0; i < 9; ++i) manager.TakeBackreadLoad();
    EXPECT_FALSE(manager.TakeBackreadLoad());
    EXPECT_TRUE(manager.TakeBackreadUnload());
    manager.Update(0.016f);
    EXPECT_EQ(manager.GetBackreadLoadBudget(), 10);
    EXPECT_EQ(manager.GetBackreadUnloadBudget(), 10);
    // The backread components' own budgets, which they share across the process, too.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(MapBackreadComponent::TryTakeLoadBudget());
    EXPECT_FALSE(MapBackreadComponent::TryTakeLoadBudget());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(MapBackreadComponent::TryTakeUnloadBudget());
    EXPECT_FALSE(MapBackreadComponent::TryTakeUnloadBudget());
    manager.Update(0.016f);
    EXPECT_TRUE(MapBackreadComponent::TryTakeLoadBudget());
    EXPECT_TRUE(MapBackreadComponent::TryTakeUnloadBudget());
    MapBackreadComponent::ResetBackreadBudgets();
    // Without a world nothing else happens: no floor is read.
    host.floor = &a;
    manager.Update(0.016f);
    EXPECT_TRUE(host.mapChanges.empty());
    EXPECT_EQ(manager.GetFloorSlot(), -1);
}

TEST_F(MapManagerTest, MapChangesRequestOneSavePerCooldownAndNoneOutsideTheGame) {
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    Frame(0.0f, &a);  // first map: a change from none
    ASSERT_EQ(host.saves, (std::vector<zk_int32>{11}));
    EXPECT_FLOAT_EQ(manager.GetSaveCooldown(), 5.0f);
    Frame(4.0f, &b);  // 4 s later: cooling down
    EXPECT_EQ(host.mapChanges.size(), 2u);
    EXPECT_EQ(host.saves.size(), 1u);
    Frame(1.0f, &a);  // 5 s after the first: another
    EXPECT_EQ(host.saves.size(), 2u);
    EXPECT_EQ(host.mapChanges.back(), std::make_pair(kM10_03, kM10_02));

    host.inGame = false;
    Frame(5.0f, &b);
    EXPECT_EQ(host.mapChanges.size(), 4u);
    EXPECT_EQ(host.saves.size(), 2u);
    EXPECT_FLOAT_EQ(manager.GetSaveCooldown(), 0.0f);
}

TEST_F(MapManagerTest, AnAreaNameIsShownOnceAndOnlyWhereAllowed) {
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    host.phase = 2;  // not running: the floor is taken, the name waits
    Frame(0.016f, &a);
    EXPECT_TRUE(host.shownNames.empty());
    host.phase = MapManager::kRunningPhase;
    Frame(0.016f, &a);
    // The part's own number; the map's (m10_03: 100300) where the part gives -1.
    Frame(0.016f, &b);
    EXPECT_EQ(host.shownNames, (std::vector<zk_int32>{500100, 100300}));
    // A part that hides the name, then another part with the name shown last: nothing new.
    Frame(0.016f, &hidden);
    Frame(0.016f, &b);
    Frame(0.016f, &b);
    EXPECT_EQ(host.shownNames.size(), 2u);
    // Suppressed by the player's state or a cut-scene: not shown, shown once they end.
    host.suppressed = true;
    Frame(0.016f, &a2);
    host.suppressed = false;
    host.cutscene = true;
    Frame(0.016f, &a2);
    EXPECT_EQ(host.shownNames.size(), 2u);
    host.cutscene = false;
    Frame(0.016f, &a2);
    EXPECT_EQ(host.shownNames.back(), 500100);
    EXPECT_EQ(manager.GetShownAreaName(), 500100);
}

TEST_F(MapManagerTest, SteppingOffEveryCollisionPartKeepsTheLastFloor) {
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    Frame(0.016f, &a);
    ASSERT_EQ(host.mapChanges.size(), 1u);
    ASSERT_EQ(host.floorChanges.size(), 1u);
    EXPECT_EQ(manager.GetFloorGroupMask().words[0], 1u);
    EXPECT_EQ(manager.GetFloorSlot(), 0);
    Frame(0.016f, nullptr);
    Frame(0.016f, nullptr);
    EXPECT_EQ(manager.GetFloorEntity(), &a);
    EXPECT_EQ(manager.GetObserverEntity(), &a) << "the part the player last stood on";
    EXPECT_EQ(manager.GetFloorMapId(), kM10_02);
    EXPECT_EQ(host.mapChanges.size(), 1u);
    EXPECT_EQ(host.floorChanges.size(), 1u);
    EXPECT_EQ(host.shownNames.size(), 1u);
    EXPECT_EQ(manager.GetFloorSlot(), -1);
    EXPECT_EQ(manager.GetFloorGroupMask().words[0], 0u);
    // Back on the same part: no change either.
    Frame(0.016f, &a);
    EXPECT_EQ(host.floorChanges.size(), 1u);
}

// The live instance behind a floor handle (null once its effect has gone).
FFX::FXEffectInstance* FloorInstance(const MapManager& manager, zk_int32 slot) {
    FX4CG::FXCGSfxCtrl copy = manager.GetSfxPointManager()->GetFloorSlot(slot).current;
    return copy.GetEntity() != nullptr ? copy.GetInstance() : nullptr;
}

TEST_F(MapManagerTest, ThePostUpdatePlaysTheFloorsEffects) {
    ZKTest::SfxSlotTestSystem effects;
    ASSERT_TRUE(effects.IsRunning());
    ZKTest::SfxHeldEffects held;
    ASSERT_TRUE(held.Add(*effects.Get(), 6));
    ASSERT_TRUE(held.Add(*effects.Get(), 7));
    manager.CreateSubSystems();
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    Frame(0.016f, &a);
    manager.PostUpdate(0.016f);
    EXPECT_EQ(FloorInstance(manager, 0), nullptr);
    // The floor without a value hands "none" to the player, once.
    manager.PostUpdate(0.016f);
    EXPECT_EQ(host.floorValues, std::vector<zk_int32>{-1});
    host.hasCamera = true;
    host.camera = Matrix44::Identity();
    host.camera.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    host.camera.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    host.camera.row[3] = {4.0f, 5.0f, 6.0f, 1.0f};
    host.cameraTarget = {4.0f, 1.0f, 16.0f, 1.0f};
    Frame(0.016f, &b);
    manager.PostUpdate(0.016f);
    manager.PostUpdate(0.016f);
    EXPECT_EQ(manager.GetSfxPointManager()->GetFloorSlot(0).currentId, 6);
    EXPECT_EQ(manager.GetSfxPointManager()->GetFloorSlot(1).currentId, 7);
    EXPECT_EQ(host.floorValues, (std::vector<zk_int32>{-1, 9}));
    // Mode 1 takes the camera's matrix; mode 2 the camera's position turned level toward its
    // target (here straight along +z, whatever the camera's own tilt: no rotation).
    const FFX::FXEffectInstance* atCamera = FloorInstance(manager, 0);
    const FFX::FXEffectInstance* towardTarget = FloorInstance(manager, 1);
    ASSERT_NE(atCamera, nullptr);
    ASSERT_NE(towardTarget, nullptr);
    Vector4 cameraRotation;
    Matrix44::ToUnitQuaternion(&cameraRotation, &host.camera);
    EXPECT_FLOAT_EQ(atCamera->local.position.x, 4.0f);
    EXPECT_FLOAT_EQ(atCamera->local.position.z, 6.0f);
    EXPECT_NEAR(atCamera->local.rotation.y, cameraRotation.y, 1e-6f);
    EXPECT_NEAR(atCamera->local.rotation.w, cameraRotation.w, 1e-6f);
    EXPECT_GT(std::abs(cameraRotation.y), 0.5f) << "the camera is turned";
    EXPECT_FLOAT_EQ(towardTarget->local.position.x, 4.0f);
    EXPECT_FLOAT_EQ(towardTarget->local.position.y, 5.0f);
    EXPECT_FLOAT_EQ(towardTarget->local.position.z, 6.0f);
    EXPECT_NEAR(towardTarget->local.rotation.y, 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(towardTarget->local.rotation.w), 1.0f, 1e-6f);
    manager.DestroySubSystems();
}

TEST_F(MapManagerTest, CameraMode6WhileRunningSkipsTheFloor) {
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    Frame(1.0f, &a);
    host.cameraMode6 = true;
    Frame(1.0f, &b);
    EXPECT_EQ(manager.GetFloorEntity(), &a);
    EXPECT_EQ(host.mapChanges.size(), 1u);
    // The cool-down still runs.
    EXPECT_FLOAT_EQ(manager.GetSaveCooldown(), 4.0f);
    // Outside the running phase the camera does not matter.
    host.phase = 2;
    Frame(1.0f, &b);
    EXPECT_EQ(manager.GetFloorEntity(), &b);
}

TEST_F(MapManagerTest, SubSystemsFollowTheCreationAndDestructionOrders) {
    manager.CreateSubSystems();
    const std::vector<zk_int32>& created = manager.GetCreationLog();
    ASSERT_EQ(created.size(), 22u);
    for (zk_int32 i = 0; i < 22; ++i) EXPECT_EQ(created[i], i);
    // Of the sub-systems the event movement points and the pass-through contact listener exist.
    EXPECT_NE(manager.GetEventMovementPoints(), nullptr);
    EXPECT_NE(manager.GetThroughContactListener(), nullptr);
    EXPECT_NE(manager.GetEnemyWallContactListener(), nullptr);
    EXPECT_NE(manager.GetWaterContactListener(), nullptr);
    EXPECT_NE(manager.GetPhysicsManager(), nullptr);
    EXPECT_NE(manager.GetSfxPointManager(), nullptr);
    ASSERT_NE(manager.GetTextureManager(), nullptr);
    ASSERT_NE(manager.GetTextureResolutionManager(), nullptr);
    EXPECT_EQ(GetMapTextureResolutionManager(), manager.GetTextureResolutionManager());
    EXPECT_TRUE(manager.IsTextureManagerIdle());
    // The state acts and the environment sounds (which take the sound manager's switches) are
    // sub-systems like the others.
    ASSERT_NE(manager.GetStateActManager(), nullptr);
    ASSERT_NE(manager.GetEnvSoundManager(), nullptr);
    EXPECT_EQ(Sound::GetEnvironmentSoundSwitches(), manager.GetEnvSoundManager());
    manager.DestroySubSystems();
    EXPECT_EQ(manager.GetStateActManager(), nullptr);
    EXPECT_EQ(manager.GetEnvSoundManager(), nullptr);
    EXPECT_EQ(Sound::GetEnvironmentSoundSwitches(), nullptr);
    EXPECT_EQ(manager.GetTextureManager(), nullptr);
    EXPECT_EQ(manager.GetTextureResolutionManager(), nullptr);
    EXPECT_EQ(GetMapTextureResolutionManager(), nullptr);
    EXPECT_EQ(manager.GetPhysicsManager(), nullptr);
    EXPECT_EQ(manager.GetSfxPointManager(), nullptr);
    EXPECT_EQ(manager.GetEventMovementPoints(), nullptr);
    EXPECT_EQ(manager.GetThroughContactListener(), nullptr);
    EXPECT_EQ(manager.GetEnemyWallContactListener(), nullptr);
    EXPECT_EQ(manager.GetWaterContactListener(), nullptr);
    const std::vector<zk_int32> expected = {
        MapManager::kEventMovementPointManager, MapManager::kPXThroughContactListener,
        MapManager::kMapHitEnemyWallContactListener, MapManager::kMapHitWaterContactListener,
        MapManager::kMapPlayerLocationChecker, MapManager::kMapChameleonManager, MapManager::kMapSnapDataManager,
        MapManager::kMapStateActManager, MapManager::kMapPhysicsManager, MapManager::kMapGameBrightManager,
        MapManager::kMapItemPackGuide, MapManager::kMapObjItemStateList, MapManager::kMapItemPackStore,
        MapManager::kMapItemPackSystem, MapManager::kMapFilterManager, MapManager::kMapWindManager,
        MapManager::kMapSfxPointManager, MapManager::kAreaEnvironmentSounds, MapManager::kMapRegionManager,
        MapManager::kChrTextureManager, MapManager::kMapTextureResolutionManager, MapManager::kMapTextureManager};
    EXPECT_EQ(manager.GetDestructionLog(), expected);
    EXPECT_EQ(manager.GetShownAreaName(), -1);
    // Without tables every finder answers null, not row 0.
    EXPECT_EQ(manager.GetParams().FindRow(MapParamContainer::kMapObjectParam, 0), nullptr);
}

// The item packs come and go with the sub-systems, fall each frame of the sub-systems, and leaving
// the world clears them.
TEST_F(MapManagerTest, ItemPacksLiveWithTheSubSystemsAndGoWhenTheWorldIsLeft) {
    MapItemPackSystem* packs = manager.GetItemPackSystem();
    EXPECT_FALSE(packs->IsInitialized());
    manager.CreateSubSystems();
    ASSERT_TRUE(packs->IsInitialized());
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    MapItemPackRequest request;
    request.kind = 1;
    MapItemPackEntry entry;
    entry.itemId = 5;
    entry.quantity = 1;
    request.contents.Append(entry);
    const MapItemPackId id = packs->Create(request);
    ASSERT_TRUE(packs->Exists(id));
    manager.UpdateSubSystems(0.016f);
    zk_int32 state = 0;
    ASSERT_TRUE(packs->GetState(id, &state));
    EXPECT_EQ(state, MapItemPack::kFalling);
    ASSERT_TRUE(manager.LeaveWorld());
    EXPECT_FALSE(packs->Exists(id));
    manager.DestroySubSystems();
    EXPECT_FALSE(packs->IsInitialized());
}

// The player location checker starts from nothing in each world, runs in every frame's update
// (without a game there is no player, so it lets go of its location) and lets go on leaving.
TEST_F(MapManagerTest, ThePlayerLocationIsPreparedUpdatedEachFrameAndResetOnLeaving) {
    RegisterTitlePhysicsModule();
    RegisterTitleMapModule();
    class Rays : public FloorRayWorld {
    public:
        void CastRay(const PXRayCastInput&, PXRayCastOutput& output) override {
            output.Reset();
            output.hit = true;
            output.entity = body;
            output.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        }
        PXEntity* body = nullptr;
    };
    class Body : public PXEntity {
    public:
        hkpWorldObject* GetBody() const override { return nullptr; }
        void Use(PXUserData* data) { m_userData = data; }
    };
    MapEntity part(nullptr, MapEntity::kKindCollision);
    PXUserDataMapEntity data(&part);
    Body body;
    body.Use(&data);
    Rays rays;
    rays.body = &body;
    MapPlayerLocationInput input;
    input.hasPlayer = true;
    input.standing = true;
    input.contactEntity = input.floorEntity = &part;
    input.contactHandle = GameEntityHandle(0x71000001u);
    MapPlayerLocationChecker* checker = manager.GetPlayerLocationChecker();

    manager.CreateSubSystems();
    checker->Update(true, input, &rays);
    ASSERT_TRUE(checker->IsCommitted());
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    EXPECT_FALSE(checker->IsCommitted());
    checker->Update(true, input, &rays);
    ASSERT_TRUE(checker->IsCommitted());
    manager.Update(0.016f);
    EXPECT_FALSE(checker->IsCommitted());
    checker->Update(true, input, &rays);
    ASSERT_TRUE(checker->IsCommitted());
    ASSERT_TRUE(manager.LeaveWorld());
    EXPECT_FALSE(checker->IsCommitted());
    manager.DestroySubSystems();
}

// The event movement points watch the player's position each frame of the sub-systems, and go at
// shutdown before the other sub-systems.
TEST_F(MapManagerTest, EventMovementPointsFollowThePlayerEachFrame) {
    ZKTest::MsbLayoutSpec spec;
    spec.points = {ZKTest::MsbPoint(u"in", 4, 1, 0, {1.0f})};
    const ZKTest::Bytes bytes = ZKTest::WriteMsb(spec).bytes;
    MsbData msb(ZKKR::GetFallbackHeap());
    ASSERT_EQ(msb.Load(bytes.data(), static_cast<zk_uint32>(bytes.size())), kMsbLoaded);
    MapAreaCtrl area;
    MapAreaLayout layout(ZKKR::GetFallbackHeap(), &area);
    ASSERT_TRUE(layout.Load(&msb));

    manager.CreateSubSystems();
    EventMovementPointManager* points = manager.GetEventMovementPoints();
    ASSERT_NE(points, nullptr);
    points->AddLayout(layout);
    ASSERT_EQ(points->GetCount(), 1);
    host.hasPlayer = true;
    host.player = Vector4{0.5f, 0.0f, 0.0f, 1.0f};
    manager.UpdateSubSystems(0.016f);
    EXPECT_TRUE(points->GetCtrl(0)->IsInside());
    // Without a player nothing changes; away from the point the player is outside.
    host.hasPlayer = false;
    manager.UpdateSubSystems(0.016f);
    EXPECT_TRUE(points->GetCtrl(0)->IsInside());
    host.hasPlayer = true;
    host.player = Vector4{5.0f, 0.0f, 0.0f, 1.0f};
    manager.UpdateSubSystems(0.016f);
    EXPECT_FALSE(points->GetCtrl(0)->IsInside());
    EXPECT_TRUE(points->GetCtrl(0)->WasInside());

    manager.FinishSnapAndEventPoints();
    EXPECT_EQ(manager.GetEventMovementPoints(), nullptr);
    EXPECT_NE(manager.GetThroughContactListener(), nullptr);
    manager.UpdateSubSystems(0.016f);
    manager.DestroySubSystems();
    EXPECT_EQ(manager.GetDestructionLog().size(), 22u);
}

// The region manager is a sub-system: its regions are stepped each frame of the sub-systems,
// measuring from the player.
TEST_F(MapManagerTest, CubeRegionsAreSteppedEachFrameFromThePlayer) {
    EXPECT_EQ(manager.GetRegionManager(), nullptr);
    manager.CreateSubSystems();
    MapRegionManager* regions = manager.GetRegionManager();
    ASSERT_NE(regions, nullptr);
    CubeMapCaptureQueue queue(ZKKR::GetFallbackHeap());
    regions->SetCaptureQueue(&queue);
    MapRegionDesc desc;
    desc.maximum = {2.0f, 2.0f, 2.0f, 1.0f};
    desc.edge = 16;
    MapRegionCubeEnv* region = regions->AddCubeEnv(desc);
    ASSERT_NE(region, nullptr);
    region->MarkDirty();
    host.hasPlayer = true;
    host.player = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    manager.UpdateSubSystems(0.25f);
    EXPECT_EQ(queue.GetCount(), 1u);
    EXPECT_FLOAT_EQ(region->GetCubeState().GetTimer(), 0.25f);
    manager.DestroySubSystems();
    EXPECT_EQ(manager.GetRegionManager(), nullptr);
    EXPECT_EQ(queue.GetCount(), 0u) << "the region withdrew its capture when it went";
}

TEST_F(MapManagerTest, LookUpsAreNeutralWithoutAWorldOrList) {
    EXPECT_EQ(manager.GetWorldMapId(), -1);
    EXPECT_EQ(manager.GetWorldListCount(), 0);
    EXPECT_EQ(manager.GetWorldListMapId(-1), -1);
    EXPECT_EQ(manager.GetWorldListMapId(0), -1);
    EXPECT_EQ(manager.FindWorldListIndex(kM10_02), -1);
    EXPECT_FALSE(manager.IsMapLoaded(kM10_02));
    EXPECT_EQ(manager.GetLoadedAreaCount(), 0);
    EXPECT_TRUE(manager.IsWorldSettled());
    EXPECT_EQ(manager.GetFloorEntity(), nullptr);
    EXPECT_EQ(manager.GetObserverEntity(), nullptr);
    // Unloaded tables: no row, not even row 0.
    EXPECT_EQ(manager.FindMapObjectParamRow(5), nullptr);
    EXPECT_EQ(manager.FindMapObjectGdRow(0), nullptr);
    EXPECT_EQ(manager.FindMapObjectInstanceTypeRow(5), nullptr);
    EXPECT_EQ(manager.GetObserverAreaParamRow(), nullptr);
    // Without a list file there is no list; entering and leaving still work.
    manager.BuildWorldList();
    EXPECT_EQ(manager.GetWorldList(), nullptr);
    EXPECT_TRUE(manager.EnterWorld(kM10_02));
    EXPECT_EQ(manager.GetWorldMapId(), kM10_02);
    EXPECT_TRUE(manager.LeaveWorld());
    EXPECT_EQ(manager.GetWorldMapId(), -1);
}

// Once the world has areas, the map answers loaded, ready and indexed only when the area is
// built: the game waits for the build.
TEST_F(MapManagerTest, TheWorldsAreaCountsAsLoadedOnlyOnceItIsBuilt) {
    const ZKTest::Bytes list = ZKTest::WriteMapWorldList({"m10_03_00_00", "m10_02_00_00"});
    ASSERT_TRUE(manager.LoadWorldList(list.data(), list.size()));
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    // While the world sets its areas up it is not settled; then four owner states and fourteen
    // build steps pass before the area answers.
    for (zk_int32 i = 0; i < 4; ++i) {
        EXPECT_FALSE(manager.AreAllAreasReady()) << i;
        manager.UpdateSubSystems(0.0f);
    }
    ASSERT_EQ(manager.GetWorld()->GetSlotCount(), 2);
    zk_int32 frames = 0;
    for (; frames < 60 && !manager.IsAreaLoaded(kM10_02); ++frames) {
        EXPECT_FALSE(manager.AreAllAreasReady()) << frames;
        EXPECT_EQ(manager.FindAreaIndex(kM10_02), -1) << frames;
        manager.UpdateSubSystems(0.0f);
    }
    EXPECT_GE(frames, 17);
    EXPECT_LT(frames, 60);
    EXPECT_TRUE(manager.IsMapReady(kM10_02));
    // The four set-up frames and the build's: the built area answered ready after the last.
    EXPECT_EQ(manager.GetReadyFrame(), 4 + frames);
    EXPECT_EQ(manager.GetWorldFrames(), 4 + frames);
    // The built area answers its layout's data (built without files: an empty layout, no start
    // point); the slot whose area is not built answers none.
    const MapAreaData* data = manager.GetAreaData(1);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->startPoints.empty());
    EXPECT_EQ(data, &manager.GetWorld()->GetArea(1)->GetLayout()->GetAreaData());
    EXPECT_EQ(manager.GetAreaData(0), nullptr);
    EXPECT_EQ(manager.GetAreaData(2), nullptr);
    EXPECT_EQ(manager.FindAreaIndex(kM10_02), 1);
    EXPECT_EQ(manager.GetAreaCount(), 2);
    // Only the world's own map is wanted.
    EXPECT_FALSE(manager.IsAreaLoaded(kM10_03));
    EXPECT_EQ(manager.FindAreaIndex(kM10_03), -1);
    EXPECT_EQ(manager.GetLoadedAreaCount(), 1);
    EXPECT_TRUE(manager.LeaveWorld());
}

namespace MapManagerTestSound {
bool releasePending = false;
bool SoundReady() { return !releasePending; }
}  // namespace MapManagerTestSound

// While the sound manager still releases the banks of the map left (a reload), an entered world's
// map is not loaded even before its areas are set up, so nothing is placed before its area is
// built; with the banks released the set-up frames answer loaded as before.
TEST_F(MapManagerTest, AWorldEnteredWhileTheOldMapsBanksAreReleasedAnswersNotLoadedUntilBuilt) {
    const ZKTest::Bytes list = ZKTest::WriteMapWorldList({"m10_03_00_00", "m10_02_00_00"});
    ASSERT_TRUE(manager.LoadWorldList(list.data(), list.size()));
    MapAreaResourceSet::SetSoundReadyQuery(&MapManagerTestSound::SoundReady);
    for (const bool pending : {false, true}) {
        MapManagerTestSound::releasePending = pending;
        // Before a world is entered the start record's map counts as loaded.
        EXPECT_TRUE(manager.IsAreaLoaded(kM10_02)) << pending;
        ASSERT_TRUE(manager.EnterWorld(kM10_02));
        for (zk_int32 i = 0; i < 4; ++i) {
            EXPECT_EQ(manager.IsAreaLoaded(kM10_02), !pending) << pending << " " << i;
            EXPECT_EQ(manager.IsMapReady(kM10_02), !pending) << pending << " " << i;
            manager.UpdateSubSystems(0.0f);
        }
        ASSERT_EQ(manager.GetWorld()->GetSlotCount(), 2);
        MapManagerTestSound::releasePending = false;
        zk_int32 frames = 0;
        for (; frames < 60 && !manager.IsAreaLoaded(kM10_02); ++frames) manager.UpdateSubSystems(0.0f);
        EXPECT_GE(frames, 17) << pending;
        EXPECT_TRUE(manager.IsMapReady(kM10_02)) << pending;
        EXPECT_TRUE(manager.LeaveWorld());
    }
    MapAreaResourceSet::SetSoundReadyQuery(nullptr);
}

// A cut-scene's draw groups force the map's area (by its world-list index) to show them, and the
// restore ends the forcing; both purge unused resources until the areas settle.
TEST_F(MapManagerTest, ACutScenesDrawGroupsForceItsMapsAreaUntilRestored) {
    const ZKTest::Bytes list = ZKTest::WriteMapWorldList({"m10_03_00_00", "m10_02_00_00"});
    ASSERT_TRUE(manager.LoadWorldList(list.data(), list.size()));
    ASSERT_TRUE(manager.EnterWorld(kM10_02));
    MapWorld* world = manager.GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetForcedArea(), -1);
    const zk_uint32 mask[4] = {0x21u, 0, 0, 0};
    manager.SwitchDrawGroups(kM10_02, mask);
    EXPECT_EQ(world->GetForcedArea(), 1);
    EXPECT_TRUE(world->IsPurging());
    zk_uint32 shown[4] = {0, 0, 0, 0};
    manager.GetDrawGroupMask(shown);
    EXPECT_EQ(shown[0], 0x21u);
    world->SetPurge(false);
    manager.RestoreDrawGroups();
    EXPECT_EQ(world->GetForcedArea(), -1);
    EXPECT_TRUE(world->IsPurging());
    manager.GetDrawGroupMask(shown);
    EXPECT_EQ(shown[0], 0xFFFFFFFFu);
    EXPECT_TRUE(manager.LeaveWorld());
}

// A layout of two object parts (instance ids 77 and 88), a collision part that flags the observer
// and one that opts out (type-data byte 0x16 set), entered as a world of m10_02_00_00 and
// m10_03_00_00 whose areas come up loaded.
class MapManagerObjectsTest : public MapManagerTest {
protected:
    void SetUp() override {
        MapManagerTest::SetUp();
        ZKTest::MsbLayoutSpec spec;
        ZKTest::MsbPartSpec box = ZKTest::MsbPart(u"oBox_0001", 1, 0, 0);
        box.typeData = ZKTest::MsbObjectData(77, 0);
        ZKTest::MsbPartSpec lid = ZKTest::MsbPart(u"o1234_0002", 1, 1, 0);
        lid.typeData = ZKTest::MsbObjectData(88, 0);
        ZKTest::MsbCollisionSpec plain;
        ZKTest::MsbCollisionSpec optOut;
        optOut.areaParamFlag = 1;
        ZKTest::MsbPartSpec floor = ZKTest::MsbPart(u"h0000B0", 3, 0, 0);
        floor.typeData = ZKTest::MsbCollisionData(plain);
        ZKTest::MsbPartSpec other = ZKTest::MsbPart(u"h0001B0", 3, 1, 0);
        other.typeData = ZKTest::MsbCollisionData(optOut);
        spec.parts = {floor, box, lid, other};
        spec.models = {ZKTest::MsbModel(u"o1234", 1, 0)};
        image = ZKTest::WriteMsb(spec);
        ASSERT_EQ(msb.Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        MapEntity* entities[4] = {&floorHit, &boxObject, &lidObject, &optOutHit};
        for (zk_int32 i = 0; i < 4; ++i) {
            entities[i]->SetMapId(kM10_02);
            entities[i]->SetBlockSlot(0);
            entities[i]->SetPartType(i == 1 || i == 2 ? 1 : 2);
            entities[i]->SetLayoutPartRecord(msb.GetPart(i));
        }
        const ZKTest::Bytes list = ZKTest::WriteMapWorldList({"m10_02_00_00", "m10_03_00_00"});
        ASSERT_TRUE(manager.LoadWorldList(list.data(), list.size()));
        ASSERT_TRUE(manager.EnterWorld(kM10_02));
        // Both areas wanted; they build a step a frame.
        for (zk_int32 i = 0; i < 60; ++i) {
            for (zk_int32 j = 0; manager.GetWorld() != nullptr && j < manager.GetWorld()->GetSlotCount(); ++j)
                if (MapAreaCtrlOwner* owner = manager.GetWorld()->GetArea(j)) owner->SetForceWanted(true);
            manager.UpdateSubSystems(0.0f);
        }
        ASSERT_NE(manager.FindLoadedArea(kM10_02), nullptr);
        ASSERT_NE(manager.FindLoadedArea(kM10_03), nullptr);
        MapAreaCtrlOwner* area = manager.GetWorld()->FindArea(kM10_02, nullptr);
        area->mapObjects = {&floorHit, nullptr, &boxObject, &lidObject, &optOutHit};
    }

    ZKTest::MsbImage image;
    MsbData msb{ZKKR::GetFallbackHeap()};
    MapEntity floorHit, boxObject, lidObject, optOutHit;
};

TEST_F(MapManagerObjectsTest, ObjectsAreFoundByLocalIdAndByObjectNameInTheirLoadedArea) {
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_02, 88), &lidObject);
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_02, 77), &boxObject);
    // Parts that are no objects count as id 0: the first of them answers.
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_02, 0), &floorHit);
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_02, 99), nullptr);
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_03, 88), nullptr);
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM12_01, 88), nullptr);

    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"obox_0001"), &boxObject);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"o1234_0002"), &lidObject);
    // Only object names are looked up: an upper-case O, another letter or no name answers null.
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"OBOX_0001"), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"h0000B0"), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u""), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, nullptr), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"obox"), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_03, u"obox_0001"), nullptr);

    EXPECT_EQ(manager.FindWorldListIndexByDecimal(10030000), 1);
    EXPECT_EQ(manager.FindWorldListIndexByDecimal(10020000), 0);
    EXPECT_EQ(manager.FindWorldListIndexByDecimal(10020001), -1);
    EXPECT_EQ(manager.FindWorldListIndexByDecimal(-5), -1);

    // An area that is gone is not searched.
    EXPECT_TRUE(manager.LeaveWorld());
    EXPECT_EQ(manager.FindMapObjectByLocalId(kM10_02, 88), nullptr);
    EXPECT_EQ(manager.FindMapObjectByName(kM10_02, u"obox_0001"), nullptr);
}

TEST_F(MapManagerObjectsTest, TheObserverFloorIsFlaggedByItsAreaRowAndItsCollisionData) {
    AppLog::SetEnabled(false);
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    manager.GetParams().RequestAll(&resources);
    struct Case {
        zk_uint8 rowFlag;
        MapEntity* floor;
        bool flagged;
    };
    const Case cases[] = {
        {1, &floorHit, true},
        {1, &optOutHit, false},   // the collision part opts out
        {1, &boxObject, false},   // not a collision part
        {0, &floorHit, false},    // the area's row does not flag
    };
    EXPECT_FALSE(manager.IsObserverFloorFlagged());
    for (const Case& c : cases) {
        ZKTest::AreaParamRowValues row;
        row.decimalMapId = 10020000;
        row.floorFlag = c.rowFlag;
        ASSERT_TRUE(ZKTest::InstallAreaParamTable(manager.GetParams(), {row}));
        Frame(0.0f, c.floor);
        EXPECT_EQ(manager.IsObserverFloorFlagged(), c.flagged) << int(c.rowFlag) << " " << c.floor;
    }
    // No row for the floor's area: not flagged.
    ASSERT_TRUE(ZKTest::InstallAreaParamTable(manager.GetParams(), {}));
    EXPECT_FALSE(manager.IsObserverFloorFlagged());
    manager.GetParams().ReleaseAll();
    AppLog::SetEnabled(true);
}

// Once the world's areas are built, the area table answers them, with their files' tables, entity
// tables and builders; an area placed by hand takes the table back whole.
TEST_F(MapManagerObjectsTest, TheAreaTableAnswersTheWorldsBuiltAreasUntilOneIsPlaced) {
    const zk_int32 slots = manager.GetWorld()->GetSlotCount();
    ASSERT_EQ(slots, 2);
    for (zk_int32 slot = 0; slot < slots; ++slot)
        EXPECT_EQ(manager.GetAreaCtrl(slot), manager.GetWorld()->GetArea(slot)) << slot;
    EXPECT_EQ(manager.GetAreaCtrl(slots), nullptr);
    MapAreaCtrl placed;
    ZKTest::SetMapAreaCtrl(&manager, 3, &placed);
    EXPECT_EQ(manager.GetAreaCtrl(3), &placed);
    EXPECT_EQ(manager.GetAreaCtrl(0), nullptr);
    ZKTest::SetMapAreaCtrl(&manager, 3, nullptr);
    EXPECT_EQ(manager.GetAreaCtrl(0), manager.GetWorld()->GetArea(0));
}

// With both areas built the table answers each by its slot and the loaded-map records name both
// in slot order; once the area no one wants any more has torn down, its slot answers none (nor a
// block, nor a record) while the other keeps its slot. The map ids by index stay the list's.
TEST_F(MapManagerObjectsTest, TheAreaTableBySlotDropsTheAreaThatWasUnloaded) {
    zk_int32 ownSlot = -1, otherSlot = -1;
    ASSERT_NE(manager.GetWorld()->FindArea(kM10_02, &ownSlot), nullptr);
    ASSERT_NE(manager.GetWorld()->FindArea(kM10_03, &otherSlot), nullptr);
    ASSERT_NE(manager.GetAreaCtrl(otherSlot), nullptr);
    EXPECT_EQ(manager.GetAreaCtrl(otherSlot)->mapId, kM10_03);
    EXPECT_EQ(manager.GetAreaCtrl(ownSlot)->mapId, kM10_02);
    EXPECT_EQ(manager.GetLoadedAreaCount(), 2);
    EXPECT_EQ(manager.GetAreaCount(), 2);
    for (const auto& [k, mapId] : {std::pair{0, kM10_02}, std::pair{1, kM10_03}, std::pair{2, -1}, std::pair{3, -1}}) {
        EXPECT_EQ(manager.GetLoadedMapId(k), mapId) << k;
        EXPECT_EQ(manager.GetAreaMapId(k), mapId) << k;
    }
    EXPECT_EQ(manager.GetAreaMapId(-1), -1);
    // The current area is the world's own map's without a floor, then the floor's.
    EXPECT_EQ(manager.GetCurrentAreaNumber(), ownSlot);
    optOutHit.SetAreaSlot(static_cast<zk_uint8>(otherSlot));
    manager.GetWorld()->SetFloor(&optOutHit);
    manager.UpdateSubSystems(0.0f);
    EXPECT_EQ(manager.GetCurrentAreaNumber(), otherSlot);
    floorHit.SetAreaSlot(static_cast<zk_uint8>(ownSlot));
    manager.GetWorld()->SetFloor(&floorHit);
    // Only the world's own map stays wanted.
    for (zk_int32 i = 0; i < 60 && manager.GetLoadedAreaCount() > 1; ++i) {
        manager.GetWorld()->GetArea(ownSlot)->SetForceWanted(true);
        manager.GetWorld()->GetArea(otherSlot)->SetForceWanted(false);
        manager.UpdateSubSystems(0.0f);
    }
    for (zk_int32 i = 0; i < 30; ++i) manager.UpdateSubSystems(0.0f);
    EXPECT_EQ(manager.GetLoadedAreaCount(), 1);
    EXPECT_EQ(manager.FindLoadedArea(kM10_03), nullptr);
    EXPECT_EQ(manager.GetAreaCtrl(otherSlot), nullptr);
    ASSERT_NE(manager.GetAreaCtrl(ownSlot), nullptr);
    EXPECT_EQ(manager.GetAreaCtrl(ownSlot)->mapId, kM10_02);
    EXPECT_EQ(manager.FindAreaIndex(kM10_02), ownSlot);
    EXPECT_EQ(manager.FindAreaIndex(kM10_03), -1);
    EXPECT_EQ(manager.GetLoadedMapId(0), kM10_02);
    EXPECT_EQ(manager.GetLoadedMapId(1), -1);
    EXPECT_EQ(manager.GetAreaMapId(otherSlot), kM10_03);
    // The blocks are the built areas: the slot, and its layout's origin (none placed by hand).
    manager.SetBlockWorldOrigin(kM10_03, {100.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(manager.GetBlockIndex(kM10_02), ownSlot);
    EXPECT_EQ(manager.GetBlockWorldOrigin(ownSlot), &manager.GetWorld()->GetArea(ownSlot)->GetLayout()->GetOrigin());
    EXPECT_EQ(manager.GetBlockIndex(kM10_03), -1);
    EXPECT_EQ(manager.GetBlockWorldOrigin(otherSlot), nullptr);
    EXPECT_EQ(manager.GetBlockWorldOrigin(-1), nullptr);
}

// The player placement follows the player each frame; its second state word holds all its bits
// only while the game is in game with a player whose floor lies in a loaded area, and its first
// word only then and while the location checker holds the player's location (never here: the
// checker finds no local player in the game; the word's bits are the checker's test's).
TEST_F(MapManagerObjectsTest, ThePlayerPlacementIsValidOnlyInPlayInALoadedArea) {
    EXPECT_EQ(manager.GetPlayerPlacement().firstState, 0u);
    EXPECT_EQ(manager.GetPlayerPlacement().areaNumber, -1);
    host.hasPlayer = true;
    host.player = {1.0f, 2.0f, 3.0f, 1.0f};
    host.facing = {2.0f, 0.0f, 0.0f, 0.0f};
    Frame(0.0f, &floorHit);
    const MapPlayerPlacement& placement = manager.GetPlayerPlacement();
    EXPECT_FALSE(manager.GetPlayerLocationChecker()->IsCommitted());
    EXPECT_EQ(placement.firstState, 0u) << "no location held: no position to sample";
    EXPECT_EQ(placement.secondState, MapPlayerPlacement::kInPlaySecondState);
    EXPECT_EQ(placement.areaNumber, 1002);
    EXPECT_EQ(placement.position.y, 2.0f);
    // The transform turns +z to the facing and stands at the position.
    const Matrix44 transform = placement.GetTransform();
    EXPECT_FLOAT_EQ(transform.row[2].x, 1.0f);
    EXPECT_FLOAT_EQ(transform.row[2].z, 0.0f);
    EXPECT_FLOAT_EQ(transform.row[0].z, -1.0f);
    EXPECT_FLOAT_EQ(transform.row[1].y, 1.0f);
    EXPECT_EQ(transform.row[3].z, 3.0f);
    EXPECT_EQ(transform.row[3].w, 1.0f);

    // Outside the game: no bits, the placement still follows the player.
    host.inGame = false;
    host.player.x = 7.0f;
    Frame(0.0f, &floorHit);
    EXPECT_EQ(placement.firstState, 0u);
    EXPECT_EQ(placement.secondState, 0u);
    EXPECT_EQ(placement.position.x, 7.0f);
    host.inGame = true;
    // No player: no bits, the last position kept.
    host.hasPlayer = false;
    Frame(0.0f, &floorHit);
    EXPECT_EQ(placement.firstState, 0u);
    EXPECT_EQ(placement.position.x, 7.0f);
    host.hasPlayer = true;
    // A floor whose area is not loaded (its map is not in the world).
    MapEntity elsewhere;
    floors.Place(elsewhere, 0, kM12_01);
    Frame(0.0f, &elsewhere);
    EXPECT_EQ(placement.areaNumber, 1201);
    EXPECT_EQ(placement.secondState, 0u);
    Frame(0.0f, &floorHit);
    EXPECT_EQ(placement.secondState, MapPlayerPlacement::kInPlaySecondState);
    // Without a world there is no floor and no area.
    EXPECT_TRUE(manager.LeaveWorld());
    manager.Update(0.0f);
    EXPECT_EQ(placement.areaNumber, -1);
    EXPECT_EQ(placement.firstState, 0u);
    EXPECT_EQ(MapPlayerPlacement::AreaNumberOf(static_cast<zk_int32>(0x38000700)), 5600);
}

// The free queries go through the game manager's map manager: without one they answer their
// neutral values.
TEST(MapQueries, WithoutAGameManagerEveryQueryIsNeutral) {
    ASSERT_EQ(GetGameWorld(), nullptr);
    EXPECT_EQ(FindAreaIndexByDecimal(10020000), -1);
    EXPECT_EQ(GetWorldListMapId(0), -1);
    EXPECT_EQ(FindMapEntityByName(kM10_02, u"obox"), nullptr);
    EXPECT_EQ(FindEventEntityByLocalId(kM10_02, 0), nullptr);
    EXPECT_FALSE(IsObserverFloorFlagged());
    const Matrix44 identity = GetEntityDummyPolyMatrix(nullptr, 5);
    for (zk_int32 r = 0; r < 4; ++r)
        for (zk_int32 c = 0; c < 4; ++c) EXPECT_EQ((&identity.row[r].x)[c], r == c ? 1.0f : 0.0f);
    // Slots 240-255 name a collision's material slots (none keeps a table yet: 0); others are
    // materials themselves.
    const zk_int32 slots[][2] = {{7, 7}, {239, 239}, {240, 0}, {255, 0}, {256, 256}, {-1, -1}};
    for (const auto& slot : slots) EXPECT_EQ(GetHitMaterialSlot(nullptr, slot[0]), slot[1]) << slot[0];
}

// An appearance-point set's radii come from its row of the map parameter container's play-area
// table; a set without a full row, or a table that is not loaded, leaves the radii as they were.
TEST(MapManagerAppearance, TheSetsRadiiComeFromItsRowOfThePlayAreaTable) {
    AppLog::SetEnabled(false);
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    MapManager maps;
    zk_float32 r1 = -1.0f, r2 = -1.0f;
    EXPECT_FALSE(maps.FindAppearance(7, &r1, &r2)) << "no table held";
    maps.GetParams().RequestAll(&resources);
    ZKTest::ParamTableDescription table;
    table.namedRows = false;
    for (const auto& row : {std::pair<zk_uint32, zk_size_t>{7, 8}, {8, 4}, {9, 12}}) {
        ZKTest::ParamTableRow entry;
        entry.id = row.first;
        entry.data.assign(row.second, 0);
        const zk_float32 radii[3] = {1.5f * static_cast<zk_float32>(row.first), 40.0f, 99.0f};
        std::memcpy(entry.data.data(), radii, row.second);
        table.rows.push_back(entry);
    }
    ASSERT_TRUE(ZKTest::InstallMapParamTable(maps.GetParams(), MapParamContainer::kPlayAreaParam,
                                             ZKTest::WriteParamTable(table).bytes));
    struct Case {
        zk_int32 setId;
        bool found;
        zk_float32 r1, r2;
    };
    const Case cases[] = {
        {7, true, 10.5f, 40.0f},
        {8, false, -1.0f, -1.0f},  // a row too short for the outer radius
        {9, true, 13.5f, 40.0f},   // a longer row reads its first two floats
        {6, false, -1.0f, -1.0f},  // no row
        {-1, false, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        r1 = r2 = -1.0f;
        EXPECT_EQ(maps.FindAppearance(c.setId, &r1, &r2), c.found) << c.setId;
        EXPECT_FLOAT_EQ(r1, c.r1) << c.setId;
        EXPECT_FLOAT_EQ(r2, c.r2) << c.setId;
    }
    // A table that failed to load answers no set.
    ASSERT_TRUE(ZKTest::InstallMapParamTable(maps.GetParams(), MapParamContainer::kPlayAreaParam, {}));
    EXPECT_FALSE(maps.FindAppearance(7, &r1, &r2));
    maps.GetParams().ReleaseAll();
    AppLog::SetEnabled(true);
}

// The environment parameter set overrides the map filter manager's filter of the name over the
// given time and lets the override go again; a filter keeps the override it holds, and a revert of
// one without does nothing.
TEST(MapManagerEnvironment, AParameterIsAppliedAndRevertedOverItsTime) {
    MapManager maps;
    ZKTest::MapFilterOverrides filters(&maps);
    const char* const fog = "フォグ";
    struct Step {
        bool revert;
        const zk_wchar* name;
        zk_int32 id;
        zk_float32 time;
        const char* filter;  // the filter read afterwards
        zk_int32 depth, top;
        zk_float32 blend;
    };
    const Step steps[] = {
        {false, u"フォグ", 12, 2.0f, fog, 0, 12, 2.0f},
        {false, u"フォグ", 30, 4.0f, fog, 0, 12, 2.0f},  // it holds one already
        {false, u"Bloom", 7, 1.0f, "Bloom", 0, 7, 1.0f},
        {true, u"フォグ", 0, 0.5f, fog, -1, -1, 0.5f},
        {true, u"フォグ", 0, 3.0f, fog, -1, -1, 0.5f},  // nothing left to revert
        {false, u"NoSuchFilter", 5, 1.0f, "Bloom", 0, 7, 1.0f},
        {false, u"", 5, 1.0f, "Bloom", 0, 7, 1.0f},
        {false, nullptr, 5, 1.0f, "Bloom", 0, 7, 1.0f},
        {true, u"Bloom", 0, 0.0f, "Bloom", -1, -1, 0.0f},
    };
    for (const Step& step : steps) {
        if (step.revert) maps.RevertEnvironmentParam(step.name, step.time);
        else maps.ApplyEnvironmentParam(step.name, step.id, step.time);
        const std::string what = (step.revert ? "revert " : "apply ") + std::to_string(step.id);
        EXPECT_EQ(filters.Depth(step.filter), step.depth) << what;
        EXPECT_EQ(filters.Top(step.filter), step.top) << what;
        EXPECT_FLOAT_EQ(filters.Time(step.filter), step.blend) << what;
    }
    EXPECT_EQ(filters.Depth("平行ライト"), -1) << "other filters are left alone";
}

TEST(MapManagerEnvironment, WithoutAFilterManagerNothingHappens) {
    MapManager maps;
    ASSERT_EQ(maps.GetFilterManager(), nullptr);
    maps.ApplyEnvironmentParam(u"フォグ", 3, 1.0f);
    maps.RevertEnvironmentParam(u"フォグ", 1.0f);
    EXPECT_EQ(maps.GetFilterManager(), nullptr);
}

}  // namespace MapManagerTest
