// Map-object physics over a game in play: the physics kind of each motion type and who hears of a
// change, the layer and contact reporting a new body gets, the rebuild from a lower level, timed
// and instant keyframed moves, the carrier that cannot be found, the velocity limits; and the map
// physics manager's budget.
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Havok/hkpContactListener.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Game/Map/Object/MapObjPhysicsTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Hit/MapPhysicsManager.h"
#include "Title/Source/Physics/Body/PXModelRigidBody.h"
#include "Title/Source/Physics/Body/PXModelRigidBodyContactListener.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace MapObjPhysicsComponentTest {

using MapObjPhysicsTestSupport::LevelBackread;
using MapObjPhysicsTestSupport::ObjectModel;

// A pair of motion types. The equality operator lets a test compare a whole list of changes at
// once, so a missing, extra or swapped change fails as well as a wrong value.
struct Change {
    zk_int32 from, to;
    bool operator==(const Change& o) const { return from == o.from && to == o.to; }
};

// Keeps each change in the order it was told. The component holds only the address of a listener,
// and a log on a test's stack goes before TearDown destroys the entity, so a test has to take its
// log off the component before it returns.
class ChangeLog : public MapObjChangeBehaviorListener {
public:
    void OnChangeBehavior(MapObjPhysicsComponent* physics, zk_int32 oldType, zk_int32 newType) override {
        (void)physics;
        changes.push_back(Change{oldType, newType});
    }
    std::vector<Change> changes;
};

// Counts the contacts it is told of and keeps the last one's arguments.
class CollideLog : public GameEntityCollideNotifyInterface {
public:
    // Copies the four vectors instead of keeping the pointers, so the test can read them long
    // after the call. None is checked for null, so a caller has to pass all four.
    void OnCollide(GameEntity* self, GameEntity* other, const Vector4* point, const Vector4* normal,
                   const Vector4* third, const Vector4* fourth, zk_int32 material) override {
        ++calls;
        lastSelf = self;
        lastOther = other;
        lastPoint = *point;
        lastNormal = *normal;
        lastThird = *third;
        lastFourth = *fourth;
        lastMaterial = material;
    }
    zk_int32 calls = 0;
    GameEntity* lastSelf = nullptr;
    GameEntity* lastOther = nullptr;
    Vector4 lastPoint{}, lastNormal{}, lastThird{}, lastFourth{};
    // Starts at -1 so that a reported material of 0 can be told from no call at all.
    zk_int32 lastMaterial = -1;
};

// An instance row of the kind (and nothing else).
std::vector<zk_uint8> InstanceRow(zk_uint8 kind) {
    // All bytes but one are zero, so a row made here never asks for a bullet or an attack; the
    // test that needs those fills a row of the same 40 bytes itself.
    std::vector<zk_uint8> row(40, 0);
    row[MapObjPhysicsComponent::kInstanceKindAt] = kind;
    return row;
}

class MapObjPhysicsComponentTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, so the tests use the game and its physics world
    // without checking them again. TearDown still runs.
    void SetUp() override {
        game = ZKTest::StartGameInPlay(&clock, memory);
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    }
    // The order matters: the entities go first, because their components hold bodies and collision
    // groups that belong to the game's physics world, then the game, then the heaps it ran on. The
    // clock is taken off last, since the kernel would otherwise keep a pointer to a member of a
    // finished fixture.
    void TearDown() override {
        other.reset();
        entity.reset();
        DestroyGameManager(GetGlobalHeapAllocator());
        memory.ReleaseHeaps();
        ZKKR::SetClock(nullptr);
    }
    // An object entity at x = 5 with a back-read, its physics (of the object id and instance kind,
    // kind 0: no row) and optionally a collide-notify component, set up; level 0 has the model's
    // bodies.
    MapObjPhysicsComponent* Make(zk_int32 objectId, zk_uint8 kind = 0, bool notify = true) {
        return MakeOn(entity, objectId, kind, notify);
    }
    // The entity parameter hides the member of that name, so the same steps can fill either of the
    // two entities. The members backread, collide and row are overwritten on each call: a test
    // with two objects has to save what it still needs of the first one before making the second.
    MapObjPhysicsComponent* MakeOn(std::unique_ptr<MapEntity>& entity, zk_int32 objectId, zk_uint8 kind = 0,
                                   bool notify = true) {
        // The former object goes here, so a physics pointer returned by an earlier call for the
        // same entity is dead from this point on.
        entity.reset();
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindObject);
        Matrix44 m = Matrix44::Identity();
        m.row[3] = Vector4{5.0f, 0.0f, 0.0f, 1.0f};
        entity->SetMatrix(m);
        backread = new (ZKKR::GetDefaultHeap()) LevelBackread();
        backread->levels[0] = &model.data;
        row = InstanceRow(kind);
        auto* physics = new (ZKKR::GetDefaultHeap())
            MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), objectId, {kind != 0 ? row.data() : nullptr, row.size()});
        std::vector<GameEntityComponent*> components{backread, physics};
        collide = nullptr;
        if (notify) {
            collide = new (ZKKR::GetDefaultHeap()) CollideLog();
            components.push_back(collide);
        }
        // Initialize comes after the entity has its full set of components, the notifier included,
        // because whether contact reporting can be turned on depends on that notifier. No body
        // exists yet: the model source is given last, and OnBackreadActivate then builds the
        // bodies from it.
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        EXPECT_TRUE(entity->SetComponents(components.data(), static_cast<zk_int32>(components.size())));
        EXPECT_TRUE(physics->Initialize());
        model.Give(physics);
        return physics;
    }
    // Reads the first body, not the entity, so a test can tell which of the two has moved. It
    // needs a body and does not check for one.
    Vector4 BodyPosition(const MapObjPhysicsComponent* physics) const {
        const hkVector4 p = physics->GetBody()->GetBodyAt(0)->getPosition();
        return Vector4{p.x, p.y, p.z, 1.0f};
    }

    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManager* game = nullptr;
    // Two dynamic bones.
    ObjectModel model{{u"root", u"lid"}, {1.0f, 2.0f}};
    // This and collide point to components of the entity made last. They go with that entity and
    // must not be used after it is reset.
    LevelBackread* backread = nullptr;
    CollideLog* collide = nullptr;
    std::vector<zk_uint8> row;
    std::unique_ptr<MapEntity> entity;
    std::unique_ptr<MapEntity> other;
};

TEST_F(MapObjPhysicsComponentTest, EachMotionTypeGivesItsPhysicsKindAndListenersHearOnlyOfChanges) {
    // The instance kind matters as well as the type: kinds 5 and 37 both turn type 2 into dynamic
    // motion, but 37 gives critical quality where 5 gives moving. Type 3 is dynamic too, so only
    // the quality tells it from type 2.
    const struct {
        zk_uint8 kind;
        zk_int32 type;
        hkpMotion::MotionType motion;
        hkpCollidableQualityType::Type quality;
    } cases[] = {
        {5, 0, hkpMotion::MOTION_FIXED, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_FIXED},
        {5, 1, hkpMotion::MOTION_KEYFRAMED, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED},
        {5, 2, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_MOVING},
        {37, 2, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_CRITICAL},
        {5, 3, hkpMotion::MOTION_DYNAMIC, hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_DEBRIS_SIMPLE_TOI},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        MapObjPhysicsComponent* physics = Make(1000, c.kind);
        physics->OnBackreadActivate(backread, 0, 0);
        ASSERT_NE(physics->GetBody(), nullptr);
        // A new body starts fixed.
        EXPECT_EQ(physics->GetBody()->GetBodyAt(0)->getMotionType(), hkpMotion::MOTION_FIXED);
        // A new body already has type 0, and setting the current type again is no change. Going
        // through type 1 first makes the next call a real switch back to fixed.
        if (c.type == 0) physics->SetMotionType(1);
        physics->SetMotionType(c.type);
        for (zk_int32 i = 0; i < 2; ++i) {
            EXPECT_EQ(physics->GetBody()->GetBodyAt(i)->getMotionType(), c.motion);
            EXPECT_EQ(physics->GetBody()->GetBodyAt(i)->getQualityType(), c.quality);
        }
        EXPECT_EQ(physics->GetMotionType(), c.type);
    }

    MapObjPhysicsComponent* physics = Make(1000);
    ChangeLog first, second;
    physics->AddChangeBehaviorListener(&first);
    physics->AddChangeBehaviorListener(&second);
    // Stored without a body too; twice the same type is one change; 5 is ignored.
    physics->SetMotionType(2);
    physics->SetMotionType(2);
    physics->SetMotionType(5);
    EXPECT_EQ(physics->GetMotionType(), 2);
    EXPECT_EQ(first.changes, (std::vector<Change>{{0, 2}}));
    // A body rebuild sets fixed again, which the listeners hear of.
    physics->RemoveChangeBehaviorListener(&first);
    physics->OnBackreadActivate(backread, 0, 0);
    EXPECT_EQ(physics->GetMotionType(), 0);
    // Still one entry: this log was taken off before the rebuild, so only the second log hears of
    // the change from 2 to 0.
    EXPECT_EQ(first.changes.size(), 1u);
    EXPECT_EQ(second.changes, (std::vector<Change>{{0, 2}, {2, 0}}));
    ASSERT_EQ(physics->GetChangeBehaviorListeners().size(), 1u);
    // A listener that goes first leaves the list (the component tells its listeners when it goes).
    physics->RemoveChangeBehaviorListener(&second);
}

TEST_F(MapObjPhysicsComponentTest, TheContactObjectReportsFromItsFirstBodyOthersOnlyWhenAsked) {
    // The object id alone chooses the layer here, 17 for this id and 19 for the plain object
    // below; both are made with kind 0.
    MapObjPhysicsComponent* reporter = Make(MapObjPhysicsComponent::kContactObjectId);
    reporter->OnBackreadActivate(backread, 0, 0);
    ASSERT_NE(reporter->GetBody(), nullptr);
    EXPECT_EQ(reporter->GetCollisionLayer(), 17);
    // The low five bits of the filter info are the layer. The second body is read to show that the
    // layer reached more than the first.
    EXPECT_EQ(reporter->GetBody()->GetBodyAt(1)->getCollisionFilterInfo() & 0x1F, 17u);
    EXPECT_TRUE(reporter->IsContactFiltering());
    EXPECT_TRUE(reporter->IsContactReporting());
    // The listener's model shows whether reporting is on: it is the component's body while
    // reporting and null otherwise.
    EXPECT_EQ(reporter->GetContactListener()->GetModel(), reporter->GetBody());

    // Make destroys the entity before it, so reporter is no longer valid below this line.
    MapObjPhysicsComponent* plain = Make(1000);
    plain->OnBackreadActivate(backread, 0, 0);
    EXPECT_EQ(plain->GetCollisionLayer(), 19);
    EXPECT_EQ(plain->GetBody()->GetBodyAt(0)->getCollisionFilterInfo() & 0x1F, 19u);
    EXPECT_FALSE(plain->IsContactFiltering());
    EXPECT_FALSE(plain->IsContactReporting());
    EXPECT_EQ(plain->GetContactListener()->GetModel(), nullptr);
    plain->SetContactReporting(true);
    EXPECT_EQ(plain->GetContactListener()->GetModel(), plain->GetBody());
    plain->SetContactReporting(false);
    EXPECT_EQ(plain->GetContactListener()->GetModel(), nullptr);

    // Without a collide-notify component reporting cannot be turned on.
    MapObjPhysicsComponent* deaf = Make(MapObjPhysicsComponent::kContactObjectId, 0, false);
    // The layer still follows the object id; only the reporting depends on the notifier.
    deaf->OnBackreadActivate(backread, 0, 0);
    EXPECT_EQ(deaf->GetCollisionLayer(), 17);
    EXPECT_FALSE(deaf->IsContactReporting());
}

TEST_F(MapObjPhysicsComponentTest, AContactReachesTheCollideNotifiersOfBothEntitiesAtTheFollowStep) {
    MapObjPhysicsComponent* touched = MakeOn(other, 1000);
    touched->OnBackreadActivate(backread, 0, 0);
    // Has to be saved now, because the next Make puts the reporter's log into collide.
    CollideLog* otherLog = collide;
    MapObjPhysicsComponent* reporter = Make(MapObjPhysicsComponent::kContactObjectId);
    reporter->OnBackreadActivate(backread, 0, 1);
    ASSERT_TRUE(reporter->GetBody() != nullptr && touched->GetBody() != nullptr);
    // Fixed bodies report nothing; a dynamic object follows its body in the same step.
    reporter->SetMotionType(2);
    // The x speed of 2 marks the reporter's body. The other body is fixed with speed 0, so the
    // checks below can tell which body each of the two further vectors came from.
    reporter->GetBody()->GetBodyAt(0)->setLinearVelocity(hkVector4{2.0f, 0.0f, 0.0f, 0.0f});
    hkContactPoint point;
    point.m_position = hkVector4{1, 2, 3, 0};
    point.m_separatingNormal = hkVector4{0, 1, 0, 0};
    hkpContactPointProperties properties;
    hkpContactPointEvent event;
    event.m_bodies[0] = reporter->GetBody()->GetBodyAt(0);
    event.m_bodies[1] = touched->GetBody()->GetBodyAt(0);
    event.m_type = hkpContactPointEvent::TYPE_EXPAND_MANIFOLD;
    event.m_contactPoint = &point;
    event.m_contactPointProperties = &properties;
    event.m_separatingVelocity = -1.0f;
    // The contact is handed straight to the listener instead of stepping the world, so exactly one
    // contact with known numbers is reported.
    reporter->GetContactListener()->contactPointCallback(event);
    // The callback only stores the contact. The notifiers are called later, from the proxy's
    // update, which also empties the list.
    ASSERT_EQ(reporter->GetContactListener()->Contacts().size(), 1u);
    GameFrameRecord frame;
    reporter->GetProxy()->Update(&frame);
    EXPECT_EQ(collide->calls, 1);
    EXPECT_EQ(otherLog->calls, 1);
    EXPECT_TRUE(reporter->GetContactListener()->Contacts().empty());
    // Each side hears itself first; the reporter gets the normal turned round and the two
    // further vectors swapped, and the material of a body without a mesh is 0.
    EXPECT_EQ(otherLog->lastSelf, other.get());
    EXPECT_EQ(otherLog->lastOther, entity.get());
    EXPECT_EQ(collide->lastSelf, entity.get());
    EXPECT_EQ(collide->lastOther, other.get());
    EXPECT_FLOAT_EQ(otherLog->lastPoint.z, 3.0f);
    EXPECT_FLOAT_EQ(collide->lastPoint.z, 3.0f);
    EXPECT_FLOAT_EQ(otherLog->lastNormal.y, -collide->lastNormal.y);
    EXPECT_NE(collide->lastNormal.y, 0.0f);
    // The third vector is the hearer's own and the fourth the opposite side's: the reporter gets 2
    // then 0, the touched object 0 then 2.
    EXPECT_FLOAT_EQ(collide->lastThird.x, 2.0f);
    EXPECT_FLOAT_EQ(collide->lastFourth.x, 0.0f);
    EXPECT_FLOAT_EQ(otherLog->lastThird.x, 0.0f);
    EXPECT_FLOAT_EQ(otherLog->lastFourth.x, 2.0f);
    EXPECT_EQ(otherLog->lastMaterial, 0);
    EXPECT_EQ(collide->lastMaterial, 0);
    // A second follow step has nothing left to tell.
    reporter->GetProxy()->Update(&frame);
    // Without the emptied list the same contact would be told again and the count would be 2.
    EXPECT_EQ(collide->calls, 1);
}

TEST_F(MapObjPhysicsComponentTest, ABodyEntersTheWorldWithTheSharedVelocityLimitsAndFollowsTheEnabledBit) {
    MapObjPhysicsComponent* physics = Make(1000);
    physics->OnBackreadActivate(backread, 0, 1);
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_TRUE(physics->GetBody()->IsAttached());
    EXPECT_EQ(physics->GetBody()->GetUserData(), physics->GetUserData());
    EXPECT_EQ(physics->GetUpdateGroup(), MapObjPhysicsComponent::kWorldGroup);
    EXPECT_EQ(physics->GetProxy()->GetOwner(), entity.get());
    for (zk_int32 i = 0; i < 2; ++i) {
        // Havok keeps these limits in an 8-bit float that cannot hold every value, so the expected
        // 50 goes through the same rounding before it is compared.
        EXPECT_FLOAT_EQ(physics->GetBody()->GetBodyAt(i)->getMaxLinearVelocity(), hkUFloat8::fromReal(50.0f).getReal());
        EXPECT_FLOAT_EQ(physics->GetBody()->GetBodyAt(i)->getMaxAngularVelocity(), hkUFloat8::fromReal(50.0f).getReal());
    }
    // Placed at the entity.
    EXPECT_NEAR(BodyPosition(physics).x, 5.0f, 1e-4f);
    physics->SetEnabled(false);
    GameFrameRecord frame;
    // The body's place in the world is checked after an Update both times: out of it after
    // SetEnabled(false), back in it after Stop.
    physics->Update(&frame);
    EXPECT_FALSE(physics->GetBody()->IsAttached());
    physics->Stop();
    physics->Update(&frame);
    EXPECT_TRUE(physics->GetBody()->IsAttached());
    // A streamed-out level takes the proxy off and leaves the groups.
    physics->OnBackreadDeactivate(backread, 0, 1);
    EXPECT_EQ(physics->GetBody(), nullptr);
    EXPECT_EQ(physics->GetUpdateGroup(), -1);
    EXPECT_EQ(physics->GetProxy()->GetOwner(), nullptr);
    Matrix44 m;
    // With no body left, the matrix still has the entity's x = 5 and not zero.
    physics->GetBodyMatrix(&m);
    EXPECT_FLOAT_EQ(m.row[3].x, 5.0f);
}

TEST_F(MapObjPhysicsComponentTest, DeactivatingALevelRebuildsFromTheHighestLowerLevelWithPhysicsData) {
    // Each level's data gives a different set of bodies, so the result shows which level was used:
    // level 2 has only the lid (bone 1), level 1 only the root (bone 0), and level 0 both.
    PXModelBodyFixture::PhysicsData one;
    one.Add("root", 0, 1.0f);
    PXModelBodyFixture::PhysicsData two;
    two.Add("lid", 0, 1.0f);
    MapObjPhysicsComponent* physics = Make(1000);
    backread->levels[1] = &one;
    backread->levels[2] = &two;
    physics->OnBackreadActivate(backread, 2, 0);
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_EQ(physics->GetBody()->GetBoneOfBody(physics->GetBody()->GetBodyAt(0)), 1);
    physics->OnBackreadDeactivate(backread, 2, 0);
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_EQ(physics->GetBody()->GetBodyCount(), 1);
    EXPECT_EQ(physics->GetBody()->GetBoneOfBody(physics->GetBody()->GetBodyAt(0)), 0);
    // Without level 1's data, level 0's (two bodies).
    backread->levels[1] = nullptr;
    // Activating level 2 again puts the lid body back, so the deactivation after it has to search
    // downwards once more, this time past the empty level 1.
    physics->OnBackreadActivate(backread, 2, 0);
    physics->OnBackreadDeactivate(backread, 2, 0);
    ASSERT_NE(physics->GetBody(), nullptr);
    EXPECT_EQ(physics->GetBody()->GetBodyCount(), 2);
    // Level 0 leaves none.
    physics->OnBackreadDeactivate(backread, 0, 0);
    EXPECT_EQ(physics->GetBody(), nullptr);
}

TEST_F(MapObjPhysicsComponentTest, TimedKindsDriveTheirKeyframedBodiesOthersTeleportThem) {
    // Kind 14 is moved over time, kind 5 at once; everything else in the two passes is the same.
    for (const zk_uint8 kind : {zk_uint8(14), zk_uint8(5)}) {
        SCOPED_TRACE(int(kind));
        MapObjPhysicsComponent* physics = Make(1000, kind);
        physics->OnBackreadActivate(backread, 0, 1);
        physics->SetMotionType(1);
        Matrix44 m = entity->GetMatrix();
        m.row[3].x = 7.0f;
        entity->SetMatrix(m);
        GameFrameRecord frame;
        // The entity moved from x = 5 to 7, so a timed move needs a speed of (7 - 5) / 0.5 = 4 to
        // arrive within the frame.
        frame.frameTime = 0.5f;
        physics->Update(&frame);
        const hkVector4 v = physics->GetBody()->GetBodyAt(0)->getLinearVelocity();
        if (kind == 14) {
            // The body has only been given its speed. It stays at 5 because nothing here steps the
            // world.
            EXPECT_NEAR(BodyPosition(physics).x, 5.0f, 1e-4f);
            EXPECT_NEAR(v.x, 4.0f, 1e-3f);
        } else {
            EXPECT_NEAR(BodyPosition(physics).x, 7.0f, 1e-4f);
        }
    }
}

TEST_F(MapObjPhysicsComponentTest, ACarrierThatCannotBeFoundKeepsTheObjectWhereItWas) {
    MapObjPhysicsComponent* physics = Make(1000);
    physics->OnBackreadActivate(backread, 0, 1);
    physics->SetMotionType(1);
    // No entity with this handle has been made, so the lookup in the follow step fails.
    physics->SetCarrier(GameEntityHandle::MakeMapEntity(3, 0, 7), 100);
    Matrix44 m = entity->GetMatrix();
    m.row[3].x = 9.0f;
    entity->SetMatrix(m);
    GameFrameRecord frame;
    frame.frameTime = 0.5f;
    // With a carrier the update step leaves the bodies; the follow step finds no carrier.
    physics->Update(&frame);
    physics->GetProxy()->Update(&frame);
    // The two are left apart: the entity stays at the 9 the test gave it and the body at 5.
    // Neither is moved to the other while the carrier is missing.
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].x, 9.0f);
    EXPECT_NEAR(BodyPosition(physics).x, 5.0f, 1e-4f);
}

TEST_F(MapObjPhysicsComponentTest, ADynamicObjectFollowsItsBodyAndDebrisCountsItsParts) {
    MapObjPhysicsComponent* physics = Make(1000);
    // -1 means that parts are not counted, here because there is no debris. It differs from 0,
    // which is debris with no parts left, as at the end of this test.
    EXPECT_EQ(physics->CountActiveParts(), -1);
    physics->OnBackreadActivate(backread, 0, 1);
    physics->SetMotionType(2);
    physics->GetBody()->GetBodyAt(0)->setPosition(hkVector4{1.0f, 2.0f, 3.0f, 1.0f});
    GameFrameRecord frame;
    // The follow step carries the body's position over to the entity; setPosition alone moved only
    // the body.
    physics->GetProxy()->Update(&frame);
    EXPECT_FLOAT_EQ(entity->GetMatrix().row[3].y, 2.0f);
    EXPECT_EQ(physics->RemoveRestingParts(), -1);
    physics->SetMotionType(3);
    EXPECT_EQ(physics->CountActiveParts(), 2);
    // Brings the bodies to rest, so that both count as resting parts and the next call removes 2.
    physics->Stop();
    EXPECT_EQ(physics->RemoveRestingParts(), 2);
    EXPECT_EQ(physics->CountActiveParts(), 0);
}

TEST_F(MapObjPhysicsComponentTest, PartsAreFoundByTheirIndexInThePhysicsData) {
    MapObjPhysicsComponent* physics = Make(1000);
    physics->OnBackreadActivate(backread, 0, 1);
    physics->GetBody()->GetBodyAt(1)->setPosition(hkVector4{0.0f, 4.0f, 0.0f, 1.0f});
    Matrix44 m;
    physics->GetPartMatrix(&m, 1);
    EXPECT_FLOAT_EQ(m.row[3].y, 4.0f);
    // No part has index 9, so the identity is written. The matrix still held y = 4 from the call
    // before, so reading 0 shows that it was overwritten and not left alone.
    physics->GetPartMatrix(&m, 9);
    EXPECT_FLOAT_EQ(m.row[3].y, 0.0f);
    EXPECT_FLOAT_EQ(m.row[0].x, 1.0f);
    // Parts are counted only for type 3; with any other type the counts below would be -1.
    physics->SetMotionType(3);
    physics->RemovePart(9);
    EXPECT_EQ(physics->CountActiveParts(), 2);
    physics->RemovePart(1);
    EXPECT_EQ(physics->CountActiveParts(), 1);
}

TEST_F(MapObjPhysicsComponentTest, WithoutTheModelNoBodyIsMadeAndEveryOperationIsHarmless) {
    MapObjPhysicsComponent* physics = Make(1000);
    // Takes away the skeleton and pose that Make gave. It has to come before the activation, which
    // is when the bodies are built.
    physics->SetModelSource(nullptr, nullptr);
    physics->OnBackreadActivate(backread, 0, 1);
    EXPECT_EQ(physics->GetBody(), nullptr);
    physics->SetCollisionLayer(4);
    // Without a body the layer is not even remembered, so it stays 0 and not 4.
    EXPECT_EQ(physics->GetCollisionLayer(), 0);
    physics->SetMass(3.0f);
    physics->SetFriction(0.5f);
    physics->SetContactReporting(true);
    EXPECT_FALSE(physics->SyncBodyToEntity());
    GameFrameRecord frame;
    physics->Update(&frame);
    physics->GetProxy()->Update(&frame);
    physics->RemovePart(0);
    Matrix44 m;
    physics->GetPartMatrix(&m, 0);
    EXPECT_FLOAT_EQ(m.row[3].x, 0.0f);
    physics->SetBodyFlags(0);
    EXPECT_EQ(physics->GetFlags() & MapObjPhysicsComponent::kBodyFlag, 0);
}

TEST_F(MapObjPhysicsComponentTest, LayersTwentyAndTwentyOneReachEveryBodyOthersOnlyTheMovingOnes) {
    // A fixed root (mass 0) under a moving lid.
    ObjectModel mixed{{u"root", u"lid"}, {0.0f, 1.0f}};
    MapObjPhysicsComponent* physics = Make(1000);
    // Replaces the model source that Make gave, and the next line replaces the physics data to
    // match. Both have to be done before the activation builds the bodies.
    mixed.Give(physics);
    backread->levels[0] = &mixed.data;
    physics->OnBackreadActivate(backread, 0, 0);
    ASSERT_NE(physics->GetBody(), nullptr);
    const auto layerOf = [&](zk_int32 i) { return physics->GetBody()->GetBodyAt(i)->getCollisionFilterInfo() & 0x1F; };
    // Layer 21 comes last, so the fixed root is left on 21 for the check after the loop.
    for (const zk_int32 layer : {20, 21}) {
        physics->SetCollisionLayer(layer);
        EXPECT_EQ(layerOf(0), zk_uint32(layer));
        EXPECT_EQ(layerOf(1), zk_uint32(layer));
    }
    // Layer 4 reaches only the moving lid. The component reports 4 while the fixed root keeps 21,
    // so its layer need not be that of each body.
    physics->SetCollisionLayer(4);
    EXPECT_EQ(physics->GetCollisionLayer(), 4);
    EXPECT_EQ(layerOf(0), 21u);
    EXPECT_EQ(layerOf(1), 4u);
    // The layer has five bits, 0 to 31, so 32 does not fit and is ignored.
    physics->SetCollisionLayer(32);
    EXPECT_EQ(physics->GetCollisionLayer(), 4);
    // The bodies go before the model they were made for.
    entity.reset();
}

TEST_F(MapObjPhysicsComponentTest, AnObjectWithABulletOrAttackTakesItsOwnCollisionGroupAndGivesItBack) {
    PXWorld* world = game->GetPhysicsWorld();
    // Each pass sets just one of the two fields, to show that either is enough by itself.
    for (const zk_size_t at : {MapObjPhysicsComponent::kBulletParamAt, MapObjPhysicsComponent::kAttackParamAt}) {
        SCOPED_TRACE(at);
        std::vector<zk_uint8> armed(40, 0);
        armed[at] = 7;
        // Built by hand because Make can fill only the kind byte of a row. The armed row lives
        // until the end of the pass, and the entity is reset before that, so the row outlasts the
        // component made from it.
        auto* physics = new (ZKKR::GetDefaultHeap())
            MapObjPhysicsComponent(ZKKR::GetDefaultHeap(), 1000, {armed.data(), armed.size()});
        entity = std::make_unique<MapEntity>(nullptr, MapEntity::kKindObject);
        backread = new (ZKKR::GetDefaultHeap()) LevelBackread();
        backread->levels[0] = &model.data;
        GameEntityComponent* components[] = {backread, physics};
        for (GameEntityComponent* c : components) entity->AddComponent(c);
        ASSERT_TRUE(entity->SetComponents(components, 2));
        ASSERT_TRUE(physics->Initialize());
        model.Give(physics);
        // The group is taken before any body exists, by the time Initialize has returned.
        const zk_uint16 group = physics->GetCollisionGroup();
        EXPECT_NE(group, 0);
        physics->OnBackreadActivate(backread, 0, 0);
        ASSERT_NE(physics->GetBody(), nullptr);
        // The group fills the upper 16 bits and the layer the low five: group 3 on layer 19 would
        // be 0x30013.
        EXPECT_EQ(physics->GetBody()->GetBodyAt(0)->getCollisionFilterInfo(), (zk_uint32(group) << 16) | 19u);
        // The group goes back with the component: the next one taken is the same.
        entity.reset();
        // Had the component kept its group, the world would give out a different one here. The
        // group is freed again below so that the check does not use it up.
        const zk_uint32 next = world->AllocateSystemGroup();
        EXPECT_EQ(next, group);
        world->FreeSystemGroup(next);
    }
    // A row without either takes none.
    MapObjPhysicsComponent* plain = Make(1000, 5);
    EXPECT_EQ(plain->GetCollisionGroup(), 0);
}

// Needs no game, so it does not use the fixture. The limit itself is still allowed: a charge of 80
// is within the budget, and one more makes 81, which is over.
TEST(MapPhysicsManager, TheBudgetIsOverAboveEightyAndTheFrameResetsIt) {
    MapPhysicsManager manager(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(manager.Attach(nullptr));
    manager.Charge(80);
    EXPECT_FALSE(manager.IsOverBudget());
    manager.Charge(1);
    EXPECT_TRUE(manager.IsOverBudget());
    manager.ResetBudget();
    EXPECT_FALSE(manager.IsOverBudget());
    EXPECT_EQ(manager.GetBudget(), 0u);
}

}  // namespace MapObjPhysicsComponentTest
