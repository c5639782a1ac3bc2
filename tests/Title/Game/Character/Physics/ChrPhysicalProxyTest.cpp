/*
 * Exercises the physics proxy that moves a character's body: its collision types, set-up values,
 * ground probe, pinning, teleport, map hits and moving supports, and the navigation location that
 * builds on its contact. A test makes a character, calls Initialise and usually EnterWorld, sets
 * counters, flags or contacts, and then calls PreStep and PostStep itself. PreStep passes speed,
 * target and fixed body on to the physics, and PostStep reads contacts and ground back. The world
 * is not stepped in between, so results come from those two calls alone. Characters are released
 * before the bodies and map entities they may refer to.
 */
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphIds.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MapHitRecord.h"
#include "Fixtures/NgpWriter.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace ChrPhysicalProxyTest {

constexpr zk_float32 kDt = 1.0f / 30.0f;
// Shows up shifted by 16 in the filters: 5 * 65536 is added to the layer.
constexpr zk_uint32 kGroup = 5;

using ProxyCharacter = ChrProxyTestCharacter;

// Records the support notices it is given.
class SupportRecorder : public GameEntitySupportNotifyInterface {
public:
    void OnSupportBegin(GameEntity* supported) override { begins.push_back(supported); }
    void OnSupportEnd(GameEntity* supported) override { ends.push_back(supported); }
    std::vector<GameEntity*> begins;
    std::vector<GameEntity*> ends;
};

// Adds to the world fixture a layer for test floors, a map area in slot 5 and owning lists for
// whatever a test creates. The lists hold unique_ptrs, so the pointers and references handed out
// stay valid when a list grows.
class ProxyTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        world = game->GetPhysicsWorld();
        ASSERT_NE(world, nullptr);
        // A layer that the probe layers and the ray below all see.
        for (zk_int32 layer = 0; layer < 56 && floorLayer < 0; ++layer) {
            bool all = true;
            // 32, 35 and 36 are probe layers that GetLayers answers, 1 and 2 are body layers, and
            // the ray test passes 1 as well. The search takes the first layer that collides with
            // all five.
            for (zk_int32 probe : {32, 35, 36, 1, 2})
                all = all && GameManagerImp::GameLayersCollide(probe, layer);
            if (all) floorLayer = layer;
        }
        // Still -1 when no layer fits all five, in which case the set-up stops here.
        ASSERT_GE(floorLayer, 0);
        // This state is not held by the fixture, so it is cleared both before and after each test
        // to keep one test from leaking into the next.
        ResetChrPhysicalProxyStandIns();
        mapArea = std::make_unique<ChrProxyTestMapArea>(maps, 5);
    }
    void TearDown() override {
        // Characters go first, as they may still hold contacts with map entities. Each body is
        // taken out of the world before its wrapper is freed, and the world itself goes last with
        // the base fixture.
        made.clear();
        for (auto& body : bodies) world->RemoveEntity(body.get());
        bodies.clear();
        mapArea.reset();
        ResetChrPhysicalProxyStandIns();
        HandleWorldTest::TearDown();
    }

    // The fixture keeps ownership. The pointer is good until made is popped or cleared.
    ProxyCharacter* Make(zk_int8 type = 1) {
        made.push_back(std::make_unique<ProxyCharacter>(type, kGroup));
        return made.back().get();
    }
    // A fixed box with the half extents at the position, turned about +X by the angle, carrying
    // the user data (null: none).
    PXRigidBody* AddBox(const Vector4& half, const Vector4& position, zk_float32 angle = 0.0f,
                        PXUserData* userData = nullptr) {
        bodies.push_back(std::make_unique<PXFixedRigidBody>());
        PXRigidBody* owner = bodies.back().get();
        // No convex radius, so that the faces are where the test puts them.
        hkpBoxShape* shape = new hkpBoxShape(hkVector4{half.x, half.y, half.z, 0.0f}, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_position = hkVector4{position.x, position.y, position.z, 0.0f};
        // A quaternion takes half the angle: a 90 degree ramp would give x = w = 0.707.
        info.m_rotation.m_vec = {std::sin(angle * 0.5f), 0.0f, 0.0f, std::cos(angle * 0.5f)};
        info.m_motionType = hkpMotion::MOTION_FIXED;
        EXPECT_TRUE(owner->CreateBody(info));
        // The new shape starts with one reference held by its creator. The body holds its own, so
        // this one is given up here.
        shape->removeReference();
        // Carries a layer and no system group, and is set before the body enters the world.
        owner->SetCollisionFilterInfo(static_cast<zk_uint32>(floorLayer));
        owner->SetUserData(userData);
        world->AddEntity(owner);
        return owner;
    }
    // A flat floor whose top is at the height.
    PXRigidBody* AddFloor(zk_float32 top, PXUserData* userData = nullptr) {
        // Half a height of 0.1 puts a top of -0.1 exactly where the float says.
        return AddBox({5.0f, 0.1f, 5.0f, 0.0f}, {0.0f, top - 0.1f, 0.0f, 0.0f}, 0.0f, userData);
    }
    // A map hit of the parameter type in area slot 5, known to the map layer.
    struct Hit {
        // The members depend on one another in order of declaration: the entity uses the record
        // and the user data points at the entity. Destruction in reverse order keeps each pointer
        // valid to the end.
        explicit Hit(zk_int32 paramType) : record(static_cast<zk_int8>(paramType)) {}
        ZKTest::MapHitRecord record;
        MapEntity entity;
        std::unique_ptr<PXUserDataMapEntity> userData;
        GameEntityHandle handle;
    };
    Hit& AddHit(zk_int32 paramType) {
        hits.push_back(std::make_unique<Hit>(paramType));
        Hit& hit = *hits.back();
        hit.entity.SetPartType(2);
        hit.entity.SetLayoutPartRecord(hit.record.Part());
        hit.handle = mapArea->Add(hit.entity);
        hit.userData = std::make_unique<PXUserDataMapEntity>(&hit.entity);
        return hit;
    }
    // A contact of the character's body with the body at the point, as the kit reports it.
    static void Touch(ChrPhysicalProxy& proxy, PXRigidBody* body, const Vector4& point) {
        PXCharacterContact contact;
        contact.position = point;
        contact.normal = {0.0f, 1.0f, 0.0f, 0.0f};
        contact.body = body->GetRigidBody();
        contact.flags = PXCharacterContact::kPointKnown;
        // Written straight into the listener's list, so the next PostStep finds it although no
        // collision took place. Initialise must have succeeded before, because there is no
        // character body otherwise.
        proxy.GetCharacterBody()->GetContactListener().m_points.push_back(contact);
    }

    PXWorld* world = nullptr;
    // Stays -1 until SetUp has found a layer.
    zk_int32 floorLayer = -1;
    std::unique_ptr<ChrProxyTestMapArea> mapArea;
    std::vector<std::unique_ptr<Hit>> hits;
    std::vector<std::unique_ptr<PXRigidBody>> bodies;
    std::vector<std::unique_ptr<ProxyCharacter>> made;
};

TEST_F(ProxyTest, CollisionTypesAreTestedInOrderAndSelectTheirLayers) {
    struct Case {
        zk_int8 type;
        bool ghost;
        zk_uint8 mode;
        bool bodyKind1;
        zk_int32 counterA, counterB, perFrame;
        zk_uint8 expected;
    };
    // Read downwards, the rows give the order of the tests: ghost gives 7, special mode 4, body
    // kind 1 gives 9, 8 or 3, the overrides give 7, 5 or 6, and column 3 of ChrType settles what
    // is left as 1 or 2. The first rows set several conditions at once, so a swapped order changes
    // the answer.
    const Case cases[] = {
        {1, false, 0, false, 0, 0, 0, 1},   // ChrType column 3 set
        {14, false, 0, false, 0, 0, 0, 2},  // column 3 clear
        {1, true, 18, true, 1, 1, 3, 7},    // the ghost byte first
        {1, false, 18, true, 1, 1, 3, 4},   // then special mode
        {3, false, 0, false, 0, 0, 0, 4},   // a ghost-role type is special too
        {1, false, 0, true, 0, 0, 0, 3},    // body kind 1
        {1, false, 0, true, 1, 1, 0, 9},    // body kind 1 with A (before B)
        {1, false, 0, true, 0, 0, 2, 8},    // body kind 1 with B from the per-frame word
        {1, false, 0, false, 1, 1, 0, 7},   // both overrides
        {14, false, 0, false, 0, 1, 0, 6},  // B from counter 86
        {14, false, 0, false, 0, 0, 2, 6},  // B from per-frame bit 1
        {14, false, 0, false, 1, 0, 0, 5},  // A from counter 87
        {14, false, 0, false, 0, 0, 1, 5},  // A from per-frame bit 0
    };
    // Each case gets a fresh character, so no counter or flag carries over from the one before.
    for (const Case& c : cases) {
        ProxyCharacter* character = Make(c.type);
        character->attributes.ghostWord = c.ghost ? ChrAttributeRecord::kGhostFlag : 0;
        character->attributes.mode = c.mode;
        if (c.bodyKind1) {
            // Offset 136 of the common row is the body kind. The row has no effect until
            // UseCommonRow puts it in force.
            character->SetRow<zk_int32>(136, 1);
            character->UseCommonRow();
        }
        character->status.requestCounters[ChrPhysicalProxy::kCounterOverrideA] = c.counterA;
        character->status.requestCounters[ChrPhysicalProxy::kCounterOverrideB] = c.counterB;
        // The word holds both overrides: bit 0 is A and bit 1 is B, so 3 raises both and 2 raises
        // B alone.
        character->motion.perFrameWords[1] = c.perFrame;
        EXPECT_EQ(character->proxy.ComputeCollisionType(), c.expected)
            << int(c.type) << " " << int(c.expected);
    }

    // Indexed by collision type: the body's layer first, the ground probe's layer second. Types 4
    // to 9 other than 4 itself all probe on layer 32.
    const zk_uint32 layers[10][2] = {{55, 55}, {1, 35},  {2, 36}, {7, 36},  {55, 55},
                                     {47, 32}, {49, 32}, {4, 32}, {50, 32}, {48, 32}};
    for (zk_uint8 type = 0; type < 10; ++type) {
        EXPECT_EQ(ChrPhysicalProxy::GetLayers(type).body, layers[type][0]) << int(type);
        EXPECT_EQ(ChrPhysicalProxy::GetLayers(type).probe, layers[type][1]) << int(type);
    }
    // Layer 47 in group 5 is 5 * 65536 + 47 = 327727.
    EXPECT_EQ(Make()->proxy.MakeFilterInfo(47), 47u | (kGroup << 16));
}

TEST_F(ProxyTest, TheBodyTakesTheDefaultsOrTheCommonRowsValues) {
    ProxyCharacter* plain = Make(1);
    // Set to a value that must not turn up: the filter below has layer 1, which follows from the
    // collision type.
    plain->SetCollisionLayerIndex(37);
    ASSERT_TRUE(plain->proxy.Initialise());
    const PXCharacterSetup& defaults = plain->proxy.GetCharacterBody()->m_setup;
    EXPECT_EQ(defaults.collisionFilterInfo, 1u | (kGroup << 16));
    EXPECT_FLOAT_EQ(defaults.height, 1.7f);
    EXPECT_FLOAT_EQ(defaults.radius, 0.5f);
    EXPECT_FLOAT_EQ(defaults.maxLinearVelocity, 20.0f);
    // 0.7853982 is a quarter of pi, so slopes up to 45 degrees, the same limit the ground probe
    // keeps.
    EXPECT_FLOAT_EQ(defaults.maxSlope, 0.7853982f);
    EXPECT_FLOAT_EQ(defaults.maxForce, 0.0f);
    EXPECT_FLOAT_EQ(defaults.supportDistance, 0.1f);
    EXPECT_EQ(defaults.categoryBits, 1u << 5);
    // The body stands the vertical offset of 0.05 above the character's feet, which are at height
    // 0.
    EXPECT_FLOAT_EQ(defaults.position.y, 0.05f);
    // Without a common row there is no fixed body at all, so code that uses it has to allow for
    // null.
    EXPECT_EQ(plain->proxy.GetFixedBody(), nullptr);
    EXPECT_EQ(plain->proxy.GetCharacterBody()->GetUserData(), plain->GetPhysicsUserData());

    ProxyCharacter* rowed = Make(1);
    // The offsets used here are 140 for height, 144 for radius, 160 for speed, and 868 and 872 for
    // the shift along x and z.
    rowed->SetRow(140, 2.0f);
    rowed->SetRow(144, 0.4f);
    rowed->SetRow(160, 12.0f);
    rowed->SetRow(868, 0.2f);
    rowed->SetRow(872, -0.3f);
    rowed->UseCommonRow();
    rowed->Place({1.0f, 0.0f, 2.0f, 1.0f});
    ASSERT_TRUE(rowed->proxy.Initialise());
    const PXCharacterSetup& fromRow = rowed->proxy.GetCharacterBody()->m_setup;
    EXPECT_FLOAT_EQ(fromRow.height, 2.0f);
    EXPECT_FLOAT_EQ(fromRow.radius, 0.4f);
    EXPECT_FLOAT_EQ(fromRow.maxLinearVelocity, 12.0f);
    EXPECT_FLOAT_EQ(rowed->proxy.GetRadius(), 0.4f);
    EXPECT_FLOAT_EQ(rowed->proxy.GetMaxSpeed(), 12.0f);
    // The row's shift is added to the character's place: 1 + 0.2 = 1.2 along x and 2 - 0.3 = 1.7
    // along z.
    EXPECT_FLOAT_EQ(fromRow.position.x, 1.2f);
    EXPECT_FLOAT_EQ(fromRow.position.z, 1.7f);
    ASSERT_NE(rowed->proxy.GetFixedBody(), nullptr);
    // Built along with the body but left outside the world; PreStep puts it in when it is wanted.
    EXPECT_FALSE(rowed->proxy.IsFixedBodyInWorld());

    // A radius the kit cannot build fails and leaves nothing behind.
    ProxyCharacter* broken = Make(1);
    // The row is in force with no size written to it, so the defaults of 1.7 and 0.5 do not step
    // in. After the failure both body pointers must be null.
    broken->UseCommonRow();
    EXPECT_FALSE(broken->proxy.Initialise());
    EXPECT_EQ(broken->proxy.GetCharacterBody(), nullptr);
    EXPECT_EQ(broken->proxy.GetFixedBody(), nullptr);

    // A non-finite size, speed or offset builds no body.
    for (const zk_uint32 at : {140u, 144u, 160u, 868u, 872u}) {
        for (const zk_float32 bad : {std::numeric_limits<zk_float32>::quiet_NaN(),
                                     std::numeric_limits<zk_float32>::infinity()}) {
            SCOPED_TRACE(at);
            ProxyCharacter* poisoned = Make(1);
            // Starts from three good values and then overwrites or adds a single bad one, so a
            // refusal can be traced to that one offset. The bad value has to be written last, or
            // the good one would replace it.
            poisoned->SetRow(140, 2.0f);
            poisoned->SetRow(144, 0.4f);
            poisoned->SetRow(160, 12.0f);
            poisoned->SetRow(at, bad);
            poisoned->UseCommonRow();
            EXPECT_FALSE(poisoned->proxy.Initialise());
            EXPECT_EQ(poisoned->proxy.GetCharacterBody(), nullptr);
            EXPECT_EQ(poisoned->proxy.GetFixedBody(), nullptr);
        }
    }
}

TEST_F(ProxyTest, GroundIsAHitAtMostATenthBelowTheFeetWithinFortyFiveDegrees) {
    struct Case {
        zk_float32 depth;    // of a flat floor's top below the feet
        zk_float32 degrees;  // of a ramp through (0, -0.2, 0); 0 for the flat floor
        bool ground;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},  {0.1f, 0.0f, true},   {0.11f, 0.0f, false},
        {0.0f, 45.0f, true}, {0.0f, 46.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.degrees);
        if (c.degrees == 0.0f) {
            AddFloor(-c.depth);
        } else {
            const zk_float32 a = c.degrees * 3.14159265f / 180.0f;
            // The centre is placed so that the middle of the top face lies at (0, -0.2, 0).
            // Turning the half height (0, 0.5, 0) about X by a gives (0, 0.5 cos a, 0.5 sin a),
            // and that is subtracted from the wanted point.
            AddBox({5.0f, 0.5f, 5.0f, 0.0f}, {0.0f, -0.2f - 0.5f * std::cos(a), -0.5f * std::sin(a), 0.0f},
                   a);
        }
        ProxyCharacter* character = Make(1);
        ASSERT_TRUE(character->proxy.Initialise());
        Vector4 point, normal;
        EXPECT_EQ(character->proxy.ProbeGround({0.0f, 0.0f, 0.0f, 1.0f}, &point, &normal, true), c.ground);
        if (c.ground) {
            // The cosine of 45 degrees is 0.707 and that of 46 degrees 0.695, so the bound leaves
            // room for rounding at the steepest ramp still accepted.
            EXPECT_GT(normal.y, 0.69f);
            // On the 45 degree ramp the contact is not at the middle height of -0.2. Height rises
            // there as fast as distance, so -0.023 is a point about 0.177 uphill: the probe has a
            // width and meets the slope beside the character's axis.
            EXPECT_NEAR(point.y, c.degrees == 0.0f ? -c.depth : -0.023f, 0.01f);
        } else {
            // With no ground accepted the outputs are still written: the height asked about and a
            // normal pointing up.
            EXPECT_FLOAT_EQ(point.y, 0.0f);
            EXPECT_FLOAT_EQ(normal.y, 1.0f);
        }
        // The floor must leave before the next case adds its own, or the probe would find the old
        // one.
        world->RemoveEntity(bodies.back().get());
        bodies.pop_back();
    }
}

TEST_F(ProxyTest, SnappingLowersThePointOntoTheGroundBelowIt) {
    ProxyCharacter* character = Make(1);
    ASSERT_TRUE(character->proxy.Initialise());
    const Vector4 above{0.0f, 0.0f, 0.0f, 1.0f};
    // Without ground below, the point comes back at its own height.
    EXPECT_FLOAT_EQ(character->proxy.SnapToGround(above).y, 0.0f);
    AddFloor(-0.05f);
    // The hit right below: its height less the vertical offset.
    EXPECT_NEAR(character->proxy.SnapToGround(above).y, -0.1f, 1e-3f);
}

TEST_F(ProxyTest, TheFixedBodyFlagKeepsTheFixedBodyInTheWorldWithoutPinning) {
    ProxyCharacter* character = Make(14);
    // Height, radius and speed must all be in the row, since putting it in force replaces the
    // defaults and gives the character its fixed body.
    character->SetRow(140, 1.7f);
    character->SetRow(144, 0.5f);
    character->SetRow(160, 8.0f);
    character->UseCommonRow();
    ASSERT_TRUE(character->proxy.Initialise());
    character->proxy.EnterWorld();
    // Takes effect at the next PreStep, which compares the wish with the present state and adds or
    // removes the body.
    character->motion.frameFlags = ChrMotionStateRecord::kFrameFlagFixedBody;
    character->proxy.PreStep(kDt);
    EXPECT_TRUE(character->proxy.IsFixedBodyInWorld());
    EXPECT_NE(character->proxy.GetFixedBody()->GetWorld(), nullptr);
    // The row's speed still applies, which sets this flag apart from pinning, where the speed
    // drops to 0.
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 8.0f);
    character->motion.frameFlags = 0;
    character->proxy.PreStep(kDt);
    EXPECT_EQ(character->proxy.GetFixedBody()->GetWorld(), nullptr);
}

TEST_F(ProxyTest, PinnedCharactersStopStandAsObstaclesAndCountAsGrounded) {
    ProxyCharacter* character = Make(14);
    character->SetRow(140, 1.7f);
    character->SetRow(144, 0.5f);
    character->SetRow(160, 8.0f);
    character->UseCommonRow();
    ASSERT_TRUE(character->proxy.Initialise());
    character->proxy.EnterWorld();
    // The physics library's own body, read to show that the speed limit reaches the simulation and
    // not just the proxy.
    const hkpRigidBody* body = character->proxy.GetCharacterBody()->GetCharacterBody()->getRigidBody();

    character->motion.perFrameWords[1] = static_cast<zk_int32>(ChrMotionStateRecord::kPinnedBit);
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(body->getMaxLinearVelocity(), 0.0f);
    EXPECT_TRUE(character->proxy.IsFixedBodyInWorld());
    EXPECT_NE(character->proxy.GetFixedBody()->GetWorld(), nullptr);
    // No floor has been added yet, so the character counts as grounded here purely because it is
    // pinned.
    character->proxy.PostStep(kDt);
    EXPECT_TRUE(character->proxy.IsGroundedOrHeld());
    EXPECT_EQ(character->proxy.GetCharacterBody()->m_gravityMode, ChrPhysicalProxy::kGravityHeld);

    // Unpinned: the row's speed, 200 with the high-speed flag; the fixed body leaves.
    character->motion.perFrameWords[1] = 0;
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 8.0f);
    EXPECT_EQ(character->proxy.GetFixedBody()->GetWorld(), nullptr);
    // The flag overrides the row's 8 and must be noticed by the following PreStep without a new
    // Initialise.
    character->status.SetStatusFlag(ChrStatusFlag::HighSpeed, true);
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(body->getMaxLinearVelocity(), 200.0f);
    // A second way of pinning, by counter and not by the per-frame bit; either is enough to stop
    // the character.
    character->proxy.RaisePinCounter();
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 0.0f);
    character->proxy.LowerPinCounter();
    // Lowered once more than it was raised. The counter stops at 0; if it went to -1, the next
    // raise would reach just 0 and fail to pin.
    character->proxy.LowerPinCounter();
    EXPECT_EQ(character->proxy.GetPinCounter(), 0);

    // Grounded off a support during a held attack with weapon kind 12: 0, unless the attack's second
    // word is set.
    AddFloor(0.0f);
    character->status.SetStatusFlag(ChrStatusFlag::HighSpeed, false);
    // Being grounded is worked out in PostStep, so the floor has to be noticed here before the
    // PreStep below can act on it.
    character->proxy.PostStep(kDt);
    ASSERT_TRUE(character->proxy.IsGrounded());
    character->status.SetStatusFlag(ChrStatusFlag::CameraRequest, true);
    character->status.weaponKind = 12;
    // With the flag and weapon kind 12 set above, this completes the conditions for standing
    // still. Setting wordsA[1] lifts the stop again, and the row's 8 returns.
    character->motion.attackActiveWord = 1;
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 0.0f);
    character->motion.wordsA[1] = 1;
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetMaxSpeed(), 8.0f);
}

TEST_F(ProxyTest, TheBodysGravityModeFollowsHoldsAndGround) {
    struct Case {
        bool suspended;
        bool floor;
        zk_int32 mode;
        bool grounded;
    };
    // The first case has no floor and is still grounded, because the suspend counter holds the
    // character up. In the last one nothing holds it and it falls freely.
    const Case cases[] = {{true, false, ChrPhysicalProxy::kGravityHeld, true},
                          {false, true, ChrPhysicalProxy::kGravityGrounded, true},
                          {false, false, ChrPhysicalProxy::kGravityFree, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.floor) AddFloor(0.0f);
        ProxyCharacter* character = Make(14);
        ASSERT_TRUE(character->proxy.Initialise());
        character->proxy.EnterWorld();
        if (c.suspended) character->proxy.RaiseSuspendCounter();
        PXCharacterRigidBody* body = character->proxy.GetCharacterBody();
        // A marker value. The grounded mode resets it to 0, while the held and free modes leave
        // the 1 alone.
        body->m_platformPointVelocity = {1.0f, 0.0f, 0.0f, 0.0f};
        character->proxy.PreStep(kDt);
        character->proxy.PostStep(kDt);
        EXPECT_EQ(body->m_gravityMode, c.mode);
        EXPECT_EQ(character->proxy.IsGroundedOrHeld(), c.grounded);
        // Tells whether the probe met ground, so unlike the line above it is false for a character
        // that is merely held.
        EXPECT_EQ(character->proxy.IsGroundFound(), c.floor);
        EXPECT_FLOAT_EQ(body->m_platformPointVelocity.x,
                        c.mode == ChrPhysicalProxy::kGravityGrounded ? 0.0f : 1.0f);
        // The character goes before the floor it stands on, and the next case starts in an empty
        // world.
        made.pop_back();
        if (c.floor) {
            world->RemoveEntity(bodies.back().get());
            bodies.pop_back();
        }
    }
}

TEST_F(ProxyTest, ATeleportEndsTheContactAndPlacesTheBodyWithoutSweeping) {
    MapEntity platform;
    SupportRecorder recorder;
    // The platform reports to its components when a character leaves it, which lets the recorder
    // see the end of the contact.
    platform.AddComponent(&recorder);
    const GameEntityHandle handle = mapArea->Add(platform);
    ProxyCharacter* character = Make(14);
    ASSERT_TRUE(character->proxy.Initialise());
    character->proxy.EnterWorld();
    // Puts the contact in place directly, with sub id 3 and part index 4, so the test needs no
    // collision and can see each of the three being reset.
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, handle, 3, 4);

    // An ordinary step only asks the body to move there.
    character->Place({2.0f, 0.0f, 0.0f, 1.0f});
    character->proxy.PreStep(kDt);
    // An ordinary PreStep hands the body a target and the world is not stepped here, so the body
    // is still at 0 though the character was placed at 2.
    EXPECT_FLOAT_EQ(character->proxy.GetBodyPosition().x, 0.0f);
    EXPECT_EQ(character->proxy.GetContactHandle(), handle);

    // The counter has to be up when PreStep runs. The body is then set at once to the new place,
    // at 1 + 0.05 in height.
    character->proxy.RaiseTeleportCounter();
    character->Place({3.0f, 1.0f, 0.0f, 1.0f});
    character->proxy.PreStep(kDt);
    EXPECT_FLOAT_EQ(character->proxy.GetBodyPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(character->proxy.GetBodyPosition().y, 1.05f);
    EXPECT_TRUE(character->proxy.GetContactHandle().IsEmpty());
    EXPECT_EQ(character->proxy.GetContactSubId(), 0u);
    EXPECT_EQ(character->proxy.GetContactPartIndex(), -1);
    ASSERT_EQ(recorder.ends.size(), 1u);
    EXPECT_EQ(recorder.ends[0], character);
    // The sample jumps along with the character, so later movement is measured from the new place
    // and not from the old one.
    EXPECT_FLOAT_EQ(character->proxy.GetLastSampledPosition().x, 3.0f);
    character->proxy.LowerTeleportCounter();
    // The recorder is destroyed before the platform, being declared after it, so it has to be
    // taken off first.
    platform.RemoveComponent(&recorder, false);
}

TEST_F(ProxyTest, MapHitsKillThrowOrMarkTheCharacterByTheirType) {
    struct Case {
        zk_int32 paramType;
        zk_int8 characterType;  // 1 ordinary (ChrType column 1 is 0), 14 not
        bool fallKill, lethalLanding;
        // The test uses this just as zero or non-zero, to say whether the camera is asked for its
        // fall-dead view.
        zk_int32 events;
    };
    // Type 1 sets the fall kill for both character types but reaches the camera for type 1 alone,
    // and map hit type 2 sets it without any camera request. Types 3 and 7 do set the lethal
    // landing with a request, type 4 without one.
    const Case cases[] = {
        {1, 1, true, false, 1},   {1, 14, true, false, 0},  {2, 1, true, false, 0},    {3, 1, false, true, 1},
        {4, 1, false, true, 0},   {5, 14, false, false, 0}, {6, 1, true, false, 0},    {7, 1, false, true, 1},
        {8, 14, false, false, 0}, {10, 1, false, false, 1}, {10, 14, false, false, 0},
    };
    ASSERT_NE(game->GetCameraManager(), nullptr);
    ASSERT_TRUE(game->GetCameraManager()->CreateOperator(CameraManager::kIngameSlot));
    IngameCameraOperator* camera = game->GetCameraManager()->GetIngameCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paramType << " " << int(c.characterType));
        Hit& hit = AddHit(c.paramType);
        // The box stands 20 away and cannot touch the character; the link between them is the
        // contact made by Touch.
        PXRigidBody* body =
            AddBox({0.5f, 0.5f, 0.5f, 0.0f}, {20.0f, 0.0f, 0.0f, 0.0f}, 0.0f, hit.userData.get());
        ProxyCharacter* character = Make(c.characterType);
        ASSERT_TRUE(character->proxy.Initialise());
        // The camera manager is shared by all cases, so the wish left by the previous one is
        // cleared first.
        game->GetCameraManager()->HandleRequest(CameraMessage::FallDead(false));
        Touch(character->proxy, body, {0.0f, 0.5f, 0.3f, 1.0f});
        character->proxy.PostStep(kDt);
        EXPECT_EQ(character->status.GetStatusFlag(ChrStatusFlag::FallKill), c.fallKill);
        EXPECT_EQ(character->status.GetStatusFlag(ChrStatusFlag::LethalLanding), c.lethalLanding);
        // A fall event asks the camera for its fall-dead view.
        EXPECT_EQ(game->GetCameraManager()->IsFallDeadWanted(), c.events > 0);
    }

    // Type 40 gives the hit position.
    Hit& marker = AddHit(40);
    PXRigidBody* markerBody =
        AddBox({0.5f, 0.5f, 0.5f, 0.0f}, {20.0f, 0.0f, 3.0f, 0.0f}, 0.0f, marker.userData.get());
    ProxyCharacter* marked = Make(14);
    ASSERT_TRUE(marked->proxy.Initialise());
    Touch(marked->proxy, markerBody, {0.0f, 0.5f, 0.3f, 1.0f});
    marked->proxy.PostStep(kDt);
    EXPECT_TRUE(marked->proxy.IsHitPositionValid());
    // The position is the contact's own point, z = 0.3, and not the place of the box at z = 3.
    EXPECT_FLOAT_EQ(marked->proxy.GetHitPosition().z, 0.3f);
}

TEST_F(ProxyTest, AnInstantDeathHitKillsALocallyDrivenLivingCharacterOnce) {
    Hit& hit = AddHit(60);
    PXRigidBody* body = AddBox({0.5f, 0.5f, 0.5f, 0.0f}, {20.0f, 0.0f, 0.0f, 0.0f}, 0.0f, hit.userData.get());
    struct Case {
        bool dead;
        zk_int32 counter75;
        bool local;
        bool dies;
    };
    // The first case meets all conditions and each of the others breaks exactly one: already dead,
    // death block counter raised, not locally driven.
    for (const Case& c : {Case{false, 0, true, true}, Case{true, 0, true, false}, Case{false, 1, true, false},
                          Case{false, 0, false, false}}) {
        ProxyCharacter* character = Make(1);
        character->op.SetLocallyDriven(c.local);
        character->GetGaugeRecord()->hitPoints = 50;
        character->status.SetStatusFlag(ChrStatusFlag::Dead, c.dead);
        character->status.requestCounters[ChrPhysicalProxy::kCounterDeathBlock] = c.counter75;
        ASSERT_TRUE(character->proxy.Initialise());
        // Touches again in a second frame, when the first has already asked for the death, to show
        // that the outcome stays the same.
        for (zk_int32 frame = 0; frame < 2; ++frame) {
            Touch(character->proxy, body, {0.0f, 0.5f, 0.0f, 1.0f});
            character->proxy.PostStep(kDt);
        }
        EXPECT_EQ(character->GetGaugeRecord()->hitPoints, c.dies ? 0 : 50);
        EXPECT_EQ(character->status.GetStatusFlag(ChrStatusFlag::DeathRequested), c.dies);
        if (c.dies) EXPECT_EQ(character->status.deathRequest.motion, 10);
    }
}

TEST_F(ProxyTest, AMovingSupportCarriesTheCharacterAndShiftsTheCamera) {
    AddFloor(0.0f);
    MapEntity platform;
    const GameEntityHandle handle = mapArea->Add(platform);
    PXUserDataMapEntity platformData(&platform);
    // The platform's body is kept 20 away. The floor serves the ground probe and Touch reports the
    // platform as the contact, so the two can be changed independently.
    PXRigidBody* platformBody =
        AddBox({0.5f, 0.5f, 0.5f, 0.0f}, {20.0f, 0.0f, 0.0f, 0.0f}, 0.0f, &platformData);
    ChrProxyMapPart part;
    part.movingSupport = true;
    part.reportsMovement = true;
    part.supportPoint = {0.0f, 0.0f, 0.0f, 1.0f};
    // Set returns a reference to the stored part, so a later change to known is what moves the
    // platform.
    ChrProxyMapPart& known = GetChrProxyMapParts().Set(&platform, part);
    ProxyCharacter* character = Make(1);
    ASSERT_TRUE(character->proxy.Initialise());
    character->proxy.EnterWorld();
    // The operator has to exist before PostStep, which passes the character's shift on to the
    // in-game camera.
    ASSERT_TRUE(game->GetCameraManager()->CreateOperator(CameraManager::kIngameSlot));
    const IngameCameraOperator* camera = game->GetCameraManager()->GetIngameCamera();

    Touch(character->proxy, platformBody, {0.0f, 0.0f, 0.0f, 1.0f});
    character->proxy.PostStep(kDt);
    EXPECT_EQ(character->proxy.GetContactHandle(), handle);
    EXPECT_EQ(character->proxy.GetLastMapHit(), handle);
    // Takes both a moving part as contact and ground found below the feet; the last section shows
    // the answer turning false when the floor is gone.
    ASSERT_TRUE(character->proxy.IsOnSupport());
    EXPECT_EQ(character->proxy.GetSupportEntity(), handle);
    EXPECT_TRUE(character->proxy.ShouldSnap());

    // The platform sinks by 0.2: the displacement is measured and the next target follows it.
    known.supportPoint = {0.0f, -0.2f, 0.0f, 1.0f};
    // Placed 1 above the ground on purpose. The snap puts the feet at 0 - 0.05, so the shift given
    // to the camera is -0.05 - 1 = -1.05.
    ChrPhysicalProxyTestAccess::SetLastSampledPosition(character->proxy, {0.0f, 1.0f, 0.0f, 1.0f});
    character->proxy.PostStep(kDt);
    EXPECT_NEAR(character->proxy.GetSupportDisplacement().y, -0.2f, 1e-6f);
    // The snap leaves the feet the vertical offset below the ground (the body adds it back).
    EXPECT_NEAR(camera->follow.moveOffset.y, -1.05f, 1e-4f);
    character->proxy.PreStep(kDt);
    // The feet at -0.05, the body's offset of 0.05 and the platform's movement of -0.2 add up to a
    // target height of -0.2.
    EXPECT_NEAR(character->proxy.GetCharacterBody()->m_targetPosition.y, -0.05f + 0.05f - 0.2f, 1e-5f);

    // Off the ground it is no longer on the support, which is kept for the landing.
    world->RemoveEntity(bodies[0].get());
    // The floor was added first and is therefore bodies[0]. It was taken out of the world just
    // above, so its wrapper can go.
    bodies.erase(bodies.begin());
    character->proxy.PostStep(kDt);
    EXPECT_FALSE(character->proxy.IsOnSupport());
    EXPECT_EQ(character->proxy.GetSupportEntity(), handle);
    // The platform goes with this test: the character lets go of it first.
    character->proxy.ClearContact();
    // The character is destroyed here and not in TearDown, because platform is a local and is gone
    // by then.
    made.clear();
}

TEST_F(ProxyTest, ARayOnACharactersBodyLeadsToThatCharacter) {
    ProxyCharacter* character = Make(14);
    character->Place({0.0f, 0.0f, 4.0f, 1.0f});
    ASSERT_TRUE(character->proxy.Initialise());
    character->proxy.EnterWorld();
    ASSERT_TRUE(character->proxy.IsInWorld());
    PXRayCastInput input;
    // Starts at height 1 and runs along +Z past the character at z = 4, which is well within the
    // length of 8.
    input.Init({0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 8.0f, 0.0f}, 1);
    PXRayCastOutput output;
    world->CastRay(input, output);
    ASSERT_TRUE(output.hit);
    // The way back from a physics entity to the character is its user data, so this also shows
    // that Initialise attached it.
    EXPECT_EQ(PXUserData::ToGameEntity(output.entity), character);
    character->proxy.LeaveWorld();
    EXPECT_FALSE(character->proxy.IsInWorld());
}

TEST_F(ProxyTest, TheNavigationLocationAnswersFromTheOwnerAndWhatItStandsOn) {
    // Not a character: the origin and no area.
    MapEntity other;
    ChrNaviGraphLocationComponent orphan(nullptr);
    other.AddComponent(&orphan);
    // Filled with values other than the expected answer, to show that the call writes the output
    // even without a character.
    Vector4 position{5.0f, 5.0f, 5.0f, 0.0f};
    orphan.GetLocationPosition(&position);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.w, 1.0f);
    EXPECT_EQ(orphan.GetAreaKey(), -1);
    EXPECT_EQ(orphan.FindNearestPart(), -1);
    other.RemoveComponent(&orphan, false);

    ProxyCharacter* character = Make(14);
    character->Place({1.0f, 2.0f, 3.0f, 1.0f});
    // The placement id is 71, of which the low six bits are 7. The bit above them must not get
    // into the area key.
    character->SetPlacement((1 << 6) | 7);
    ChrNaviGraphLocationComponent location(character);
    character->AddComponent(&location);
    location.GetLocationPosition(&position);
    EXPECT_EQ(position.y, 2.0f);
    // Standing on a map hit of block slot 5.
    Hit& floor = AddHit(100);
    floor.entity.SetBlockSlot(5);
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, floor.handle, 0, -1);
    // The contact decides before the placement id does: the key is 0x05FFFFFF, with the area above
    // bit 24 and the low 24 bits all set, and not 0x07FFFFFF.
    EXPECT_EQ(location.GetAreaKey(), (5 << 24) | 0xFFFFFF);
    // A handle that no longer resolves falls back on the placement id's low six bits.
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, GameEntityHandle::MakeMapHit(5, 40), 0, -1);
    EXPECT_EQ(location.GetAreaKey(), (7 << 24) | 0xFFFFFF);

    // No graph is registered for the current area.
    const ZKTest::WorldWithCurrentArea current(maps, 9);
    EXPECT_EQ(location.FindNearestPart(), -1);
    character->RemoveComponent(&location, false);
}

// The area number is six bits of an id: every number, however large or negative, names the area
// of its low six bits, and the callers' unmasked slots and area numbers find that area.
TEST_F(ProxyTest, AreaKeysKeepTheLowSixBitsOfAnyNumber) {
    const struct {
        zk_int32 number;
        zk_int32 area;
    } cases[] = {{0, 0}, {9, 9}, {63, 63}, {64, 0}, {70, 6}, {255, 63}, {256, 0}, {265, 9}, {-1, 63}};
    // Works by masking and not by a remainder: 70 is 64 + 6 and gives 6, 265 is 256 + 9 and gives
    // 9, and -1 has all bits set and gives 63.
    for (const auto& c : cases) EXPECT_EQ(NvAreaKey(c.number), (c.area << 24) | 0xFFFFFF) << c.number;

    ProxyCharacter* character = Make(15);
    character->Place({1.0f, 2.0f, 3.0f, 1.0f});
    ChrNaviGraphLocationComponent location(character);
    character->AddComponent(&location);
    Hit& floor = AddHit(101);
    // An unmasked slot: the key must name area 6, since 70 shifted as it is would spill past the
    // six bits.
    floor.entity.SetBlockSlot(70);
    ChrPhysicalProxyTestAccess::SetContact(character->proxy, floor.handle, 0, -1);
    EXPECT_EQ(location.GetAreaKey(), (6 << 24) | 0xFFFFFF);

    // Without a world the current area number is -1, which names area 63: no graph there.
    ASSERT_EQ(maps->GetCurrentAreaNumber(), -1);
    EXPECT_EQ(location.FindNearestPart(), -1);
    character->RemoveComponent(&location, false);
}

// The character's search runs on the area graph registered for the map's current area number (its
// low six bits), within 20 of the character, with the character bits 0x28.
TEST_F(ProxyTest, TheNearestPartIsATriangleOfTheCurrentAreasGraph) {
    ZKTest::NgpGridOptions options;
    options.area = 9;
    options.cellsX = options.cellsZ = 4;
    const ZKTest::Bytes bytes = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(options));
    NvNaviGraphData* area = NvNaviGraphData::Create(GetSystemHeapAllocator());
    // The test's own reference, given back by the Unref at the end. It keeps the graph alive for
    // the direct search and after its removal from the graph world.
    area->AddRef();
    ASSERT_TRUE(area->Load(bytes.data(), static_cast<zk_int64>(bytes.size())));
    NvNaviGraphWorld* world = game->GetNavigationSystem()->GetGraphWorld();
    ASSERT_TRUE(world->AddGraphData(area));

    ProxyCharacter* character = Make(15);
    character->Place({1.2f, 2.0f, 3.4f, 1.0f});
    ChrNaviGraphLocationComponent location(character);
    character->AddComponent(&location);
    // An optional lets the test end one current area and begin another while the character and
    // graph stay as they are.
    std::optional<ZKTest::WorldWithCurrentArea> current;
    current.emplace(maps, 9);
    const zk_int32 found = location.FindNearestPart();
    // The expected answer comes from the same search called directly, so this checks the arguments
    // the component passes on: position, radius 20 and bits 0x28.
    EXPECT_EQ(found, NvFindNearestPart(area, Vector4{1.2f, 2.0f, 3.4f, 1.0f}, 20.0f, 0x28, nullptr));
    // Needed because the line above would also hold if both searches found nothing.
    EXPECT_NE(found, -1);
    EXPECT_EQ(NvAreaKeyOf(found), NvAreaKey(9));
    // Far from every triangle of the area: nothing within 20.
    character->Place({100.0f, 2.0f, 3.0f, 1.0f});
    EXPECT_EQ(location.FindNearestPart(), -1);
    // Another current area: none of its graph.
    current.reset();
    current.emplace(maps, 8);
    // Back at the place where a triangle was found before, so the changed area is the sole reason
    // for the -1.
    character->Place({1.2f, 2.0f, 3.4f, 1.0f});
    EXPECT_EQ(location.FindNearestPart(), -1);
    character->RemoveComponent(&location, false);
    // Taken out of the graph world while the test's reference is still held, and released after
    // that.
    world->RemoveGraphData(area);
    area->Unref();
}

}  // namespace ChrPhysicalProxyTest
