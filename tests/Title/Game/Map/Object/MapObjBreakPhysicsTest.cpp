// A broken map object's physics on real bodies under a real model: the break control binds the
// area's broken-state entry to the physics component, a stream-in or a forced broken state pushes
// the pieces apart by it, and an object whose row names no entry goes back to its layout.
#include "Title/Game/Map/Object/MapObjStateActTestSupport.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Game/Map/Object/MapObjReactionTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaBreakobjCtrl.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace MapObjBreakPhysicsTest {

constexpr zk_int32 kModelId = 1000;
constexpr zk_int32 kArea = 4;

// The level's model and physics data.
class ObjectBackread : public MapBackreadComponent {
public:
    const void* GetModelResource(zk_int32 level) const override { return level == 0 ? model : nullptr; }
    const void* GetHitResource(zk_int32 level) const override {
        return level == 0 ? static_cast<const PXModelPhysicsSource*>(physics) : nullptr;
    }
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return level == 0; }
    bool IsSettled() const override { return true; }

    AppFlverModelData* model = nullptr;
    const PXModelBodyFixture::PhysicsData* physics = nullptr;
};

// An area break-object entry: key 1, key 2, the shared strength, the pair count, the pairs.
std::vector<zk_uint8> Entry(zk_int32 key1, zk_float32 strength, std::vector<std::pair<zk_int32, zk_float32>> pairs,
                            zk_uint32 count) {
    std::vector<zk_uint8> bytes(16 + 8 * pairs.size());
    const zk_int32 key2 = 0;
    std::memcpy(bytes.data(), &key1, 4);
    std::memcpy(bytes.data() + 4, &key2, 4);
    std::memcpy(bytes.data() + 8, &strength, 4);
    std::memcpy(bytes.data() + 12, &count, 4);
    for (zk_size_t i = 0; i < pairs.size(); ++i) {
        std::memcpy(bytes.data() + 16 + 8 * i, &pairs[i].first, 4);
        std::memcpy(bytes.data() + 20 + 8 * i, &pairs[i].second, 4);
    }
    return bytes;
}

// The object's area: its break-object table over a loaded file of one entry (none for empty).
class BreakArea : public MapAreaCtrl {
public:
    BreakArea() { m_parts[static_cast<zk_int32>(MapAreaPart::BreakobjCtrl)] = &table; }
    ~BreakArea() override { m_parts[static_cast<zk_int32>(MapAreaPart::BreakobjCtrl)] = nullptr; }
    void Hold(const std::vector<zk_uint8>& entry) {
        bytes = {'O', 'B', 'J', 'B', 1, 0, 0, 0};
        const zk_uint32 count = entry.empty() ? 0 : 1;
        bytes.insert(bytes.end(), reinterpret_cast<const zk_uint8*>(&count),
                     reinterpret_cast<const zk_uint8*>(&count) + 4);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
        file.OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        file.SetLoadState(kResourceLoadLoaded);
        table.Set(&file);
    }

    MapAreaBreakobjCtrl table;
    PXBreakobjResourceObject file{u"map:/Breakobj/m99.breakobj", ZKKR::GetDefaultHeap()};
    std::vector<zk_uint8> bytes;
};

bool InWorld(PXModelRigidBody* body, zk_int32 index) { return body->GetBodyAt(index)->getWorld() != nullptr; }

Vector4 Velocity(PXModelRigidBody* body, zk_int32 index) {
    const hkVector4 v = body->GetBodyAt(index)->getLinearVelocity();
    return Vector4{v.x, v.y, v.z, 0.0f};
}

class MapObjBreakPhysicsTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        factory = std::make_unique<ZKTest::FakeFlverResourceFactory>();
        ZKTest::Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", ZKTest::WriteFlver(ZKTest::MakeRichFlver()));
        binder = w.Build();
        modelData = std::make_unique<AppFlverModelData>(nullptr);
        ASSERT_TRUE(modelData->Load(u"o1000", factory.get(), binder.bytes.data(), binder.bytes.size()));
        area = std::make_unique<BreakArea>();
        area->slot = kArea;
        ZKTest::SetMapAreaCtrl(game->GetMapManager(), kArea, area.get());
    }
    void TearDown() override {
        if (entity != nullptr) {
            reaction->Finalize();
            physics->Finalize();
            model->Finalize();
        }
        entity.reset();
        bodies.reset();
        ZKTest::SetMapAreaCtrl(game->GetMapManager(), kArea, nullptr);
        area.reset();
        modelData->Release();
        modelData.reset();
        factory.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
        GraphicsDeviceTest::TearDown();
    }

    // A broken (motion state 2), intact-rowed object of two pieces of the masses in area kArea,
    // whose instance row names broken-state entry `entry` (255: none); nothing streamed in yet.
    // durability 0: no break control.
    void MakeObject(zk_uint8 entry, zk_float32 rootMass, zk_float32 spineMass, zk_int16 durability = 5) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        bodies = std::make_unique<PXModelBodyFixture::PhysicsData>();
        bodies->Add("Root", 0, rootMass);
        bodies->Add("Spine", 0, spineMass);
        rows = MapObjReactionTestSupport::Rows(durability, 0);
        rows.instance[MapObjBreakPhysicsState::kEntryAt] = entry;
        entity = std::make_unique<MapEntity>(heap, MapEntity::kKindObject);
        backread = new (heap) ObjectBackread();
        backread->model = modelData.get();
        backread->physics = bodies.get();
        model = new (heap) MapModelComponent();
        physics = new (heap) MapObjPhysicsComponent(heap, kModelId);
        reaction = new (heap) MapObjReactionComponent(rows.Instance(), rows.Object(), rows.Gd(), rows.Type());
        stateAct = new (heap) MapObjStateActTest::ScriptedComponent();
        GameEntityComponent* components[] = {backread, model, physics, reaction, stateAct};
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        ASSERT_TRUE(entity->Initialize(area.get(), MsbPartEntry(), MsbModelEntry()));
        ASSERT_TRUE(entity->SetComponents(components, 5));
        ASSERT_TRUE(model->Initialize());
        ASSERT_TRUE(physics->Initialize());
        ASSERT_TRUE(reaction->Initialize());
        reaction->GetStatus().motionState = MapObjStatus::kMotionBroken;
    }
    void StreamIn() {
        backread->NotifyActivate(0, 1);
        ASSERT_NE(model->GetModel(), nullptr);
        ASSERT_NE(physics->GetBody(), nullptr);
    }
    Vector4 LayoutBoxCentre() const {
        const AppModelBox& box = model->GetModel()->GetLocalBox();
        return Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                       (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
    }
    // Whether the piece moves straight away from the layout box's centre at the speed.
    void ExpectPushedAway(zk_int32 index, zk_float32 speed) {
        ExpectPushedFrom(index, LayoutBoxCentre(), speed);
    }
    // Whether the piece moves straight away from the point at the speed.
    void ExpectPushedFrom(zk_int32 index, const Vector4& c, zk_float32 speed) {
        const hkVector4 p = physics->GetBody()->GetBodyAt(index)->getPosition();
        const Vector4 v = Velocity(physics->GetBody(), index);
        const zk_float32 dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
        const zk_float32 distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        ASSERT_GT(distance, 0.0f);
        EXPECT_NEAR(v.x, dx / distance * speed, 1e-4f);
        EXPECT_NEAR(v.y, dy / distance * speed, 1e-4f);
        EXPECT_NEAR(v.z, dz / distance * speed, 1e-4f);
    }

    void PlaceAtLayoutCase(zk_float32 rootMass, bool enabledAfter);

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManager* game = nullptr;
    std::unique_ptr<ZKTest::FakeFlverResourceFactory> factory;
    ZKTest::Binder4File binder;
    std::unique_ptr<AppFlverModelData> modelData;
    // Made within the game, so it goes before the game's heaps do.
    std::unique_ptr<PXModelBodyFixture::PhysicsData> bodies;
    MapObjReactionTestSupport::Rows rows;
    std::unique_ptr<MapEntity> entity;
    std::unique_ptr<BreakArea> area;
    ObjectBackread* backread = nullptr;
    MapModelComponent* model = nullptr;
    MapObjPhysicsComponent* physics = nullptr;
    MapObjReactionComponent* reaction = nullptr;
    MapObjStateActTest::ScriptedComponent* stateAct = nullptr;
};

TEST_F(MapObjBreakPhysicsTest, AStreamedOutBrokenObjectTakesItsAreasEntryAndRunsItWhenItStreamsIn) {
    MakeObject(3, 1.0f, 2.0f);
    StreamIn();
    area->Hold(Entry(kModelId, 3.0f, {}, 0));
    EXPECT_EQ(GetBreakPhysicsState(entity.get()).applyEntry, 0);
    backread->NotifyDeactivate(0, 1);
    EXPECT_TRUE(physics->HasBreakEntry());
    EXPECT_EQ(GetBreakPhysicsState(entity.get()).applyEntry, 1);

    // A new body is fixed, so the push moves nothing and its loose pieces, at rest, leave the world.
    StreamIn();
    PXModelRigidBody* body = physics->GetBody();
    ASSERT_EQ(body->GetBodyCount(), 2);
    EXPECT_FALSE(InWorld(body, 0));
    EXPECT_FALSE(InWorld(body, 1));
}

TEST_F(MapObjBreakPhysicsTest, EachPieceTakesItsOwnStrengthOrTheSharedOneAndPiecesAtRestLeave) {
    MakeObject(3, 1.0f, 2.0f);
    StreamIn();
    physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    // Piece 1 has its own strength; piece 0 takes the shared one, 0, so it rests and leaves the world.
    area->Hold(Entry(kModelId, 0.0f, {{1, 4.0f}}, 1));
    BindAreaBreakObject(entity.get());
    ApplyBreakPhysics(entity.get());
    PXModelRigidBody* body = physics->GetBody();
    EXPECT_FALSE(InWorld(body, 0));
    EXPECT_TRUE(InWorld(body, 1));
    ExpectPushedAway(1, 4.0f / 2.0f);
}

TEST_F(MapObjBreakPhysicsTest, TheSharedStrengthPushesEveryPieceAndAForcedBrokenStatePushesAtOnce) {
    MakeObject(3, 1.0f, 1.0f);
    StreamIn();
    physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    area->Hold(Entry(kModelId, 3.0f, {}, 0));
    StateActTest::MarkedCtrl broken;
    stateAct->SetCtrl(&broken);
    // Level 0 is not loaded yet: the entry is bound but nothing is pushed.
    reaction->ForceStateActState(7);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 0);
    EXPECT_TRUE(physics->HasBreakEntry());
    EXPECT_EQ(Velocity(physics->GetBody(), 0).x, 0.0f);
    backread->state = static_cast<zk_uint8>((backread->state & 0xF0) | 3);
    reaction->ForceStateActState(7);
    EXPECT_EQ(reaction->GetStatus().currentDurability, 0);
    ASSERT_TRUE(physics->HasBreakEntry());
    ExpectPushedAway(0, 3.0f);
    ExpectPushedAway(1, 3.0f);
    EXPECT_TRUE(InWorld(physics->GetBody(), 0));
    EXPECT_TRUE(InWorld(physics->GetBody(), 1));
}

TEST_F(MapObjBreakPhysicsTest, WithoutAnEntryForItsModelNothingIsBoundOrPushed) {
    MakeObject(3, 1.0f, 1.0f);
    StreamIn();
    physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    // Another model's entry, then no table at all: nothing bound, nothing moves.
    area->Hold(Entry(kModelId + 1, 3.0f, {}, 0));
    BindAreaBreakObject(entity.get());
    EXPECT_FALSE(physics->HasBreakEntry());
    area->table.Set(nullptr);
    BindAreaBreakObject(entity.get());
    EXPECT_FALSE(physics->HasBreakEntry());
    physics->ApplyBreak();
    EXPECT_EQ(Velocity(physics->GetBody(), 0).x, 0.0f);
    EXPECT_TRUE(InWorld(physics->GetBody(), 0));
}

// A loose object whose row names no entry goes back to its layout; then, with a fixed root, only
// its loose pieces leave the world, and with every piece loose the object is disabled.
void MapObjBreakPhysicsTest::PlaceAtLayoutCase(zk_float32 rootMass, bool enabledAfter) {
    MakeObject(MapObjBreakPhysicsState::kNoEntry, rootMass, 1.0f);
    StreamIn();
    physics->SetMotionType(MapObjPhysicsComponent::kDynamic);
    area->Hold(Entry(kModelId, 3.0f, {}, 0));
    BindAreaBreakObject(entity.get());
    EXPECT_FALSE(physics->HasBreakEntry());  // the row names none
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = Vector4{5.0f, 0.0f, 2.0f, 1.0f};
    entity->SetMatrix(moved);
    ASSERT_EQ(GetBreakPhysicsState(entity.get()).placeAtLayout, 1);
    ApplyBreakPhysics(entity.get());
    Matrix44 layout, now;
    entity->GetLayoutMatrix(&layout);
    physics->GetWorldMatrix(&now);
    EXPECT_EQ(now.row[3].x, layout.row[3].x);
    EXPECT_EQ(now.row[3].z, layout.row[3].z);
    EXPECT_NE(model->GetFlags() & MapModelComponent::kFlagPushMatrix, 0);
    EXPECT_EQ(physics->IsEnabled(), enabledAfter);
    physics->Update(nullptr);  // the world presence follows the enabled bit
    EXPECT_FALSE(InWorld(physics->GetBody(), 1));
    EXPECT_EQ(InWorld(physics->GetBody(), 0), enabledAfter);
}

TEST_F(MapObjBreakPhysicsTest, AnObjectOfLoosePiecesGoesBackToItsLayoutAndIsDisabled) {
    PlaceAtLayoutCase(1.0f, false);
}

TEST_F(MapObjBreakPhysicsTest, AnObjectWithAFixedPieceGoesBackToItsLayoutAndDropsOnlyItsLoosePieces) {
    PlaceAtLayoutCase(0.0f, true);
}

TEST_F(MapObjBreakPhysicsTest, ABrokenObjectWithoutAnEntryStreamsOutWhereItsBodyLies) {
    MakeObject(MapObjBreakPhysicsState::kNoEntry, 1.0f, 1.0f);
    StreamIn();
    // Intact, the entity keeps its matrix; broken, it takes the body's.
    for (const zk_int32 motionState : {0, MapObjStatus::kMotionBroken}) {
        SCOPED_TRACE(motionState);
        Matrix44 body;
        physics->GetBodyMatrix(&body);
        Matrix44 moved = Matrix44::Identity();
        moved.row[3] = Vector4{body.row[3].x + 5.0f, body.row[3].y, body.row[3].z, 1.0f};
        reaction->GetStatus().motionState = motionState;
        entity->SetMatrix(moved);
        backread->NotifyDeactivate(0, 1);
        Matrix44 now;
        physics->GetWorldMatrix(&now);
        EXPECT_EQ(now.row[3].x, motionState == 0 ? moved.row[3].x : body.row[3].x);
        StreamIn();
    }
}

TEST(MapObjBreakEntryTest, ReadsNeverPassTheEntry) {
    const std::vector<zk_uint8> full = Entry(1, 2.0f, {{7, 5.0f}, {9, 6.0f}}, 2);
    struct Case {
        zk_size_t size;
        zk_uint32 count;
        zk_int32 pairs;
        zk_float32 part9;
    };
    for (const Case c : {Case{full.size(), 2, 2, 6.0f}, Case{full.size() - 1, 2, 1, 2.0f},
                         Case{full.size(), 0xFFFFFFFFu, 2, 6.0f}, Case{15, 2, 0, 0.0f}}) {
        std::vector<zk_uint8> bytes = full;
        std::memcpy(bytes.data() + 12, &c.count, 4);
        const MapObjBreakEntry entry{bytes.data(), c.size};
        EXPECT_EQ(entry.GetPairCount(), c.pairs);
        EXPECT_EQ(entry.GetStrengthOfPart(9), c.part9);
    }
    const MapObjBreakEntry whole{full.data(), full.size()};
    EXPECT_EQ(whole.GetStrengthOfPart(8), 2.0f);
    MapObjPhysicsComponent physics;
    physics.SetBreakEntry(MapObjBreakEntry{full.data(), 15});
    EXPECT_FALSE(physics.HasBreakEntry());
}

// A state's push record on the object's bodies: point mode 3 pushes from the local offset under the
// object's matrix; mode 0 from the last hit by the hit's scale on a breakable (nothing while the
// last hit had no position), else from the object's origin; other modes push nothing.
TEST_F(MapObjBreakPhysicsTest, AStatePushMovesTheBodiesAwayFromItsPoint) {
    MakeObject(3, 1.0f, 1.0f);
    StreamIn();
    physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = Vector4{4.0f, 1.0f, -2.0f, 1.0f};
    entity->SetMatrix(moved);
    stateAct->ApplyPush(2.0f, 0.5f, -3.0f, 0.25f, MapObjStateActComponent::kPushAtOffset);
    ExpectPushedFrom(0, Vector4{4.5f, -2.0f, -1.75f, 1.0f}, 2.0f);
    ExpectPushedFrom(1, Vector4{4.5f, -2.0f, -1.75f, 1.0f}, 2.0f);

    AbstractMapObjBreakCtrl* breakCtrl = reaction->GetBreakCtrl();
    ASSERT_NE(breakCtrl, nullptr);
    for (const zk_int32 mode : {1, 2, 4, -1, MapObjStateActComponent::kPushAtHit}) {
        physics->Stop();
        stateAct->ApplyPush(2.0f, 0.5f, -3.0f, 0.25f, mode);
        EXPECT_EQ(Velocity(physics->GetBody(), 0).x, 0.0f) << mode;
        EXPECT_EQ(Velocity(physics->GetBody(), 0).y, 0.0f) << mode;
    }
    breakCtrl->lastHitValid = true;
    breakCtrl->lastHitPosition = Vector4{0.0f, -5.0f, 0.0f, 1.0f};
    breakCtrl->eventScale = 1.5f;
    stateAct->ApplyPush(2.0f, 0.0f, 0.0f, 0.0f, MapObjStateActComponent::kPushAtHit);
    ExpectPushedFrom(0, breakCtrl->lastHitPosition, 3.0f);
}

TEST_F(MapObjBreakPhysicsTest, WithoutABreakControlAStatePushStartsAtTheOrigin) {
    MakeObject(3, 1.0f, 1.0f, 0);
    StreamIn();
    ASSERT_EQ(reaction->GetBreakCtrl(), nullptr);
    physics->SetMotionType(MapObjPhysicsComponent::kDebris);
    Matrix44 moved = Matrix44::Identity();
    moved.row[3] = Vector4{0.0f, -6.0f, 1.0f, 1.0f};
    entity->SetMatrix(moved);
    stateAct->ApplyPush(2.5f, 9.0f, 9.0f, 9.0f, MapObjStateActComponent::kPushAtHit);
    ExpectPushedFrom(0, moved.row[3], 2.5f);
    ExpectPushedFrom(1, moved.row[3], 2.5f);
}

}  // namespace MapObjBreakPhysicsTest
