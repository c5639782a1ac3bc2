// Collision-part physics over a game in play: the layers of each kind and detail and how the low
// body's layer follows the high body, what every body is given, the enabled flag applied at the
// next update (cloth world included), the loader's detach by detail, and the cases that make no
// body.
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HavokPackfileWriter.h"
#include "Fixtures/MsbWriter.h"
#include "Platform/Havok/hclWorld.h"
#include "Platform/Havok/hkpEntity.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Map/Hit/EnemyWallTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/Hit/MapHitContactListeners.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Area/MsbData.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapHitPhysicsComponentTest {

// A shape file whose first shape record has no body and whose second has one box.
std::vector<zk_uint8> ShapeFile(bool withBody = true) {
    ZKTest::PackfileBuilder builder;
    const zk_uint32 box = builder.AddBox(1.0f, 1.0f, 1.0f);
    ZKTest::PackfileRigidBody rigid;
    rigid.name = "hit";
    rigid.shape = box;
    rigid.motion = 5;
    std::vector<zk_uint32> systems{builder.AddPhysicsSystem("empty", {})};
    // Without this system the file still loads but holds just the empty one, which separates "no
    // body in the shape" from "the load failed".
    if (withBody) systems.push_back(builder.AddPhysicsSystem("shape", {builder.AddRigidBody(rigid)}));
    builder.AddPhysicsData(systems);
    return builder.Write();
}

// Runs a whole game so that a component finds its physics world, cloth world and map manager
// through it. One loaded shape serves both the high and the low body, and MakeHit replaces the
// single collision entity on each call.
class MapHitPhysicsComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        const std::vector<zk_uint8> file = ShapeFile();
        shape = std::make_unique<HavokPhysicsData>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(shape->Load(file.data(), static_cast<zk_uint32>(file.size())));
    }
    // The order matters: the entity and its bodies go while the physics world they are in still
    // exists, then the game, then the heaps it allocated from. The global clock pointer is cleared
    // last, before the clock member it refers to is destroyed.
    void TearDown() override {
        entity.reset();
        layout.reset();
        shape.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
    }
    // A collision entity of the kind, placed at x = 5, with its physics component set up.
    MapHitPhysicsComponent* MakeHit(zk_int8 kind, zk_int8 passageA = 0, zk_int8 passageB = 0) {
        ZKTest::MsbLayoutSpec plan;
        ZKTest::MsbPartSpec part = ZKTest::MsbPart(u"h0100B0", 3, 0, 0);
        // FallingBall drops its ball at the same x, so the two values must change together.
        part.position[0] = 5.0f;
        ZKTest::MsbCollisionSpec hit;
        hit.kind = kind;
        hit.passage[0] = passageA;
        hit.passage[1] = passageB;
        part.typeData = ZKTest::MsbCollisionData(hit);
        plan.parts.push_back(part);
        plan.models.push_back(ZKTest::MsbModel(u"h0100B0", 3, 0));
        image = ZKTest::WriteMsb(plan);
        // The old entity was initialized from a part of the old layout, so it is released before
        // that layout is replaced.
        entity.reset();
        layout = std::make_unique<MsbData>(ZKKR::GetDefaultHeap());
        EXPECT_EQ(layout->Load(image.bytes.data(), static_cast<zk_uint32>(image.bytes.size())), kMsbLoaded);
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindCollision);
        // The fixture never deletes the component itself; it goes with the entity. The returned
        // pointer is therefore borrowed and is dead after the next MakeHit call or TearDown.
        auto* physics = new (ZKKR::GetDefaultHeap()) MapHitPhysicsComponent(ZKKR::GetDefaultHeap());
        entity->AddComponent(physics);
        // The entity takes its part data before the component is initialized, so the component can
        // read its kind, passages and placement from an entity that is already set up.
        EXPECT_TRUE(entity->Initialize(nullptr, layout->GetPart(0), MsbModelEntry()));
        GameEntityComponent* components[] = {physics};
        EXPECT_TRUE(entity->SetComponents(components, 1));
        EXPECT_TRUE(physics->Initialize());
        return physics;
    }
    // Counts the rigid bodies the cloth world collides with. The result is -1 when there is no
    // cloth world or bridge, so tests first require at least 0; otherwise an "unchanged"
    // comparison of -1 with -1 would pass without testing anything.
    zk_int32 ClothColliders() const {
        const hclPhysicsClothWorld* bridge = game->GetClothWorld() != nullptr ? game->GetClothWorld()->GetPhysicsBridge() : nullptr;
        return bridge != nullptr ? bridge->getNumRigidBodies() : -1;
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    // Not owned by a smart pointer: TearDown ends the game through DestroyGameManager.
    GameManager* game = nullptr;
    std::unique_ptr<HavokPhysicsData> shape;
    ZKTest::MsbImage image;
    std::unique_ptr<MsbData> layout;
    std::unique_ptr<MapEntity> entity;
};

// Walks one component through low alone, low with high, and low alone again. For kind 0 the low
// body goes 12, 10, 12, and with the alternate flag 13, 11, 13; special kinds such as 11 stay on
// their one layer throughout.
TEST_F(MapHitPhysicsComponentTest, EachKindPutsItsBodiesOnItsLayersAndTheLowLayerFollowsTheHighBody) {
    const struct {
        zk_int8 kind;
        bool alternate;
        zk_int32 lowAlone, high, lowWithHigh;
    } cases[] = {{0, false, 12, 9, 10}, {0, true, 13, 9, 11}, {3, true, 14, 14, 14}, {11, false, 15, 15, 15},
                 {31, false, 16, 16, 16}, {40, true, 17, 17, 17}, {90, false, 12, 9, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MapHitPhysicsComponent* physics = MakeHit(c.kind);
        // Set before the first body exists, so the layers read below all come from this value.
        physics->SetAlternateLayer(c.alternate);
        physics->Attach(true, shape.get());
        ASSERT_TRUE(physics->HasBody(true));
        EXPECT_EQ(physics->GetBody(true)->GetLayer(), c.lowAlone);
        physics->Attach(false, shape.get());
        ASSERT_TRUE(physics->HasBody(false));
        EXPECT_EQ(physics->GetBody(false)->GetLayer(), c.high);
        // The low body was not attached again: attaching the high one moved it to another layer,
        // and the detach below moves it back.
        EXPECT_EQ(physics->GetBody(true)->GetLayer(), c.lowWithHigh);
        physics->Detach(false);
        EXPECT_FALSE(physics->HasBody(false));
        EXPECT_EQ(physics->GetBody(true)->GetLayer(), c.lowAlone);
    }
}

TEST_F(MapHitPhysicsComponentTest, BodiesGetModeKindUserDataAndPlacementAndTheLowBodyCollidesWithCloth) {
    MapHitPhysicsComponent* physics = MakeHit(0);
    const zk_int32 colliders = ClothColliders();
    ASSERT_GE(colliders, 0);  // the game in play has a cloth world bridged to the physics world
    physics->Attach(true, shape.get());
    physics->Attach(false, shape.get());
    for (bool low : {true, false}) {
        SCOPED_TRACE(low);
        PXRigidBody* body = physics->GetBody(low);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetBodyMode(), 4);
        EXPECT_EQ(body->GetBodyKind(), 8);
        // Both bodies point at the component's one user data, which leads from a physics hit back
        // to the map entity. It must outlive the bodies.
        EXPECT_EQ(body->GetUserData(), physics->GetUserData());
        EXPECT_EQ(physics->GetUserData()->GetEntity(), entity.get());
        EXPECT_EQ(body->GetWorld(), game->GetPhysicsWorld());
        ASSERT_NE(body->GetRigidBody(), nullptr);
        // The 5 comes from the part's position in MakeHit, so the body was placed by the layout
        // and not left at the shape file's own position.
        EXPECT_FLOAT_EQ(body->GetRigidBody()->getPosition().x, 5.0f);
    }
    // Each body is a body of its own: the shape file's body stays out of the world.
    EXPECT_NE(physics->GetBody(true)->GetRigidBody(), physics->GetBody(false)->GetRigidBody());
    // Two bodies went into the physics world, but the cloth world gained one, the low body.
    EXPECT_EQ(ClothColliders(), colliders + 1);

    // The loader's release by detail: high only, then both.
    physics->DetachByDetail(false);
    EXPECT_FALSE(physics->HasBody(false));
    EXPECT_TRUE(physics->HasBody(true));
    physics->Attach(false, shape.get());
    // The high body was attached again first, so this call has both to remove. Here true means
    // "low and high", and false above meant high alone.
    physics->DetachByDetail(true);
    EXPECT_FALSE(physics->HasBody(false));
    EXPECT_FALSE(physics->HasBody(true));
    EXPECT_EQ(ClothColliders(), colliders);
}

// SetEnabled just records the wish; Update moves the bodies in or out of the world. A disabled
// component keeps its bodies, so GetBody stays valid and IsAttached is what changes.
TEST_F(MapHitPhysicsComponentTest, DisablingTakesBothBodiesOutAtTheNextUpdateAndEnablingPutsThemBack) {
    MapHitPhysicsComponent* physics = MakeHit(0);
    const zk_int32 colliders = ClothColliders();
    ASSERT_GE(colliders, 0);  // the game in play has a cloth world bridged to the physics world
    physics->Attach(true, shape.get());
    physics->Attach(false, shape.get());
    physics->SetEnabled(false);
    EXPECT_FALSE(physics->IsEnabled());
    EXPECT_TRUE(physics->GetBody(true)->IsAttached());  // not before the update
    physics->Update(nullptr);
    EXPECT_FALSE(physics->GetBody(true)->IsAttached());
    EXPECT_FALSE(physics->GetBody(false)->IsAttached());
    // The cloth world has its own list of colliders, so leaving the physics world must also take
    // the low body out of that list.
    EXPECT_EQ(ClothColliders(), colliders);
    // Attached while disabled: made, but kept out of the world.
    physics->Attach(false, shape.get());
    EXPECT_FALSE(physics->GetBody(false)->IsAttached());
    physics->SetEnabled(true);
    physics->Update(nullptr);
    EXPECT_TRUE(physics->GetBody(true)->IsAttached());
    EXPECT_TRUE(physics->GetBody(false)->IsAttached());
    EXPECT_EQ(ClothColliders(), colliders + 1);
    // Teardown frees both bodies and leaves the cloth world as it was.
    entity->Finalize();
    // Finalize runs here while the game is still up, so the collider count can be read; TearDown
    // then resets an entity that is already finalized.
    EXPECT_EQ(ClothColliders(), colliders);
}

// Covers a shape that loads correctly but has no rigid body, and a null shape. Attach returns
// normally in both cases, so callers learn the outcome from HasBody.
TEST_F(MapHitPhysicsComponentTest, AShapeWithoutABodyOrAGameWithoutAPhysicsWorldMakesNoBody) {
    MapHitPhysicsComponent* physics = MakeHit(0);
    const std::vector<zk_uint8> file = ShapeFile(false);
    HavokPhysicsData empty(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(empty.Load(file.data(), static_cast<zk_uint32>(file.size())));
    physics->Attach(true, &empty);
    physics->Attach(false, nullptr);
    EXPECT_FALSE(physics->HasBody(true));
    EXPECT_FALSE(physics->HasBody(false));
}

// The modules are registered but no game is started, and the component has neither an entity nor
// an Initialize call. Attach must notice that there is no world before it uses any of these.
TEST(MapHitPhysicsComponentWithoutGameTest, AttachAndDetachDoNothing) {
    ZKTest::RegisterGameModules();
    const std::vector<zk_uint8> file = ShapeFile();
    HavokPhysicsData shape(ZKKR::GetDefaultHeap());
    ASSERT_TRUE(shape.Load(file.data(), static_cast<zk_uint32>(file.size())));
    MapHitPhysicsComponent physics;
    physics.Attach(true, &shape);
    EXPECT_FALSE(physics.HasBody(true));
    // With no body made, Detach and Update have nothing to act on and must simply return.
    physics.Detach(true);
    physics.Update(nullptr);
}

TEST_F(MapHitPhysicsComponentTest, EnemyWallsAndWaterGetTheirFiltersFromTheMapManager) {
    MapManager* maps = game->GetMapManager();
    // The table below calls into the map manager for its expected pointers, so a null one has to
    // stop the test here.
    ASSERT_NE(maps, nullptr);
    const struct {
        zk_int8 kind;
        hkpContactListener* listener;
    } cases[] = {{3, maps->GetThroughContactListener()},
                 {30, maps->GetEnemyWallContactListener()},
                 {40, maps->GetWaterContactListener()},
                 {31, nullptr},
                 {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        MapHitPhysicsComponent* physics = MakeHit(c.kind);
        physics->Attach(true, shape.get());
        ASSERT_TRUE(physics->HasBody(true));
        const std::vector<hkpContactListener*>& listeners =
            physics->GetBody(true)->GetRigidBody()->getContactListeners();
        // Kind 31 shares its layer with kind 30 but has no filter, so an empty list is the
        // expected result and not a gap in the test.
        if (c.listener == nullptr) {
            EXPECT_TRUE(listeners.empty());
        } else {
            ASSERT_EQ(listeners.size(), 1u);
            EXPECT_EQ(listeners[0], c.listener);
        }
        // The listeners reference points into this body, so it must not be read after the detach.
        physics->Detach(true);
    }
}

// A ball dropped onto a collision part: whether the part holds it up over a second of physics
// steps decides whether their contact was kept.
class FallingBall {
public:
    // The ball has radius 0.25 and starts with its centre at y = 2, so 0.75 separates it from the
    // part's top at y = 1.
    FallingBall(PXWorld* world, std::unique_ptr<PXUserData> userData, zk_int32 targetLayer)
        : m_world(world), m_userData(std::move(userData)) {
        EXPECT_TRUE(m_body.CreateSphereAt(Vector4{5.0f, 2.0f, 0.0f, 0.25f}));
        zk_int32 layer = -1;
        // Takes the lowest layer that collides with the part's. A pair of layers that never
        // collide would let the ball fall through whatever the listener decided, and the test
        // would prove nothing; -1 after the loop fails the check below.
        for (zk_int32 l = 0; l < 32 && layer < 0; ++l)
            if (GameManagerImp::GameLayersCollide(l, targetLayer)) layer = l;
        EXPECT_GE(layer, 0);
        m_body.SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        m_body.SetUserData(m_userData.get());
        world->AddEntity(&m_body);
    }
    // The body leaves the world before its user data pointer is cleared, so no step can see a ball
    // without an owner. The user data itself is freed after this destructor's body has run.
    ~FallingBall() {
        m_world->RemoveEntity(&m_body);
        m_body.SetUserData(nullptr);
    }
    zk_float32 Height() const { return m_body.GetRigidBody()->getPosition().y; }

private:
    PXWorld* m_world;
    std::unique_ptr<PXUserData> m_userData;
    PXRigidBody m_body;
};

void StepSecond(PXWorld* world) {
    for (zk_int32 i = 0; i < 60; ++i) {
        world->StartStep(1.0f / 60.0f);
        world->FinishStep();
    }
}

// The listener decides by the user data on the ball. Water holds objects but lets characters
// through; an enemy wall holds an enemy whose generator zones lack the wall's passages and lets
// players and objects through.
TEST_F(MapHitPhysicsComponentTest, InAPhysicsStepWaterLetsCharactersThroughAndEnemyWallsHoldOnlyTheirEnemies) {
    PXWorld* world = game->GetPhysicsWorld();
    // The enemy's generator has zones 1 and 2, not the wall's 4 and 7; the player has none.
    EnemyWallTestSupport::ZonedGenerator generator(static_cast<GameManagerImp*>(game));
    CharacterCtrl enemy(nullptr, 1, 1);
    enemy.generatorOrigin = generator.Origin();
    // A negative origin would mean the enemy has no generator zones to compare, so the enemy case
    // would test something else.
    ASSERT_GE(enemy.generatorOrigin, 0);
    CharacterCtrl player(nullptr, 2, 1);
    MapEntity object(nullptr, MapEntity::kKindObject);
    struct Case {
        zk_int8 kind;
        zk_int32 layer;
        const char* ball;
        bool held;
    };
    const Case cases[] = {{40, 17, "character", false}, {40, 17, "object", true}, {30, 16, "enemy", true},
                          {30, 16, "player", false}, {30, 16, "object", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ball) + " on kind " + std::to_string(c.kind));
        // The two passages, 4 and 7, matter for the enemy wall; the enemy's zones match neither,
        // so the wall keeps it back.
        MapHitPhysicsComponent* physics = MakeHit(c.kind, 4, 7);
        physics->Attach(true, shape.get());
        ASSERT_TRUE(physics->HasBody(true));
        std::unique_ptr<PXUserData> data;
        if (std::string(c.ball) == "object")
            data = std::make_unique<PXUserDataMapEntity>(&object);
        else
            data = std::make_unique<PXUserDataCharacterCtrl>(std::string(c.ball) == "player" ? &player : &enemy);
        // The ball is made after the part and destroyed at the end of this pass, so it is out of
        // the world before the next MakeHit frees the part beneath it.
        FallingBall ball(world, std::move(data), c.layer);
        StepSecond(world);
        // The part's box reaches y = 1; a held ball rests on it, a passing one falls below it.
        if (c.held)
            EXPECT_GT(ball.Height(), 1.0f);
        else
            EXPECT_LT(ball.Height(), 0.0f);
    }
}

}  // namespace MapHitPhysicsComponentTest
