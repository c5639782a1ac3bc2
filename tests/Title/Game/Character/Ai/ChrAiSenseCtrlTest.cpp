// What the AI senses: contacts of its character's proxy (touch, blocked ahead, against a wall), the
// three stuck timers, the wall and gimmick path casts and the sight casts with their caches, over
// a physics world whose spheres and boxes name map entities or characters.
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Fixtures/FakeTargets.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/PXCollisionCollector.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace ChrAiSenseCtrlTest {

constexpr zk_float32 kStuckRatio = 0.25f;
constexpr zk_float32 kWallStuckTime = 0.5f;

// A movement control whose wanted velocity the test sets.
class WantingActionCtrl : public CharacterActionCtrl {
public:
    explicit WantingActionCtrl(CharacterCtrl* owner) : CharacterActionCtrl(owner) {}
    Vector4 GetMoveVelocity() const override { return wanted; }
    Vector4 wanted = {0.0f, 0.0f, 0.0f, 0.0f};
};

// An AI test character facing +z with a physical proxy whose contacts and achieved velocity the
// test scripts, a movement control whose wanted velocity it sets, dummy polygons it places and a
// parameter row of body height 1.6, radius 0.4 and size class 3.
class SenseCharacter : public ZKTest::ChrAiTestCharacter {
public:
    SenseCharacter() : wanting(this), physics(this), proxy(this) {
        m_actionCtrl = &wanting;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        m_modelCtrl = &dummies;
        SetBody(1.6f, 0.4f, 3);
    }
    ~SenseCharacter() override {
        SetParamRows(nullptr, nullptr, nullptr);
        m_physicsCtrl = nullptr;
    }
    void SetBody(zk_float32 height, zk_float32 radius, zk_int32 sizeClass) {
        common.Set(ChrCommonParamRow::kCapsuleHeight, height)
            .Set(ChrCommonParamRow::kCapsuleRadius, radius)
            .Set(ChrCommonParamRow::kNaviSearch, sizeClass);
        SetParamRows(nullptr, common.data.data(), nullptr);
    }
    // A contact as the proxy reports it after a step: the body touched (null: none), its normal,
    // whether the point is in use.
    void Touch(hkpRigidBody* body, const Vector4& normal, bool inUse = true) {
        if (proxy.GetCharacterBody() == nullptr)
            ChrPhysicalProxyTestAccess::SetCharacterBody(
                proxy, NewGameObject<PXCharacterRigidBody>(GetAllocator(), "PXCharacterRigidBody", GetAllocator()));
        PXCharacterContact contact;
        contact.normal = normal;
        contact.body = body;
        contact.flags = inUse ? PXCharacterContact::kPointKnown : 0;
        proxy.GetCharacterBody()->GetContactListener().m_points.push_back(contact);
    }
    void Untouch() {
        if (proxy.GetCharacterBody() != nullptr) proxy.GetCharacterBody()->GetContactListener().m_points.clear();
    }
    void SetAchieved(const Vector4& velocity) { ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, velocity); }

    WantingActionCtrl wanting;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ZKTest::DummyPolyTestModel dummies;
    ZKTest::ChrParamRow common = ZKTest::ChrCommonRow();
};

// A body outside the world that a contact can name: its user data names the owner (none: null).
struct ContactBody {
    explicit ContactBody(std::unique_ptr<PXUserData> owner) : data(std::move(owner)) {
        body.CreateSphere(0.5f);
        body.SetUserData(data.get());
    }
    hkpRigidBody* Get() const { return body.GetRigidBody(); }
    std::unique_ptr<PXUserData> data;
    PXRigidBody body;
};

// A map object with a target record (a map target) and a gimmick component whose state the test
// sets.
struct GimmickObject {
    GimmickObject() : target(&entity), targetComponent(&target) {
        entity.AddComponent(&targetComponent);
        entity.AddComponent(&gimmick);
        state.AttachTo(&entity);
    }
    ~GimmickObject() {
        state.Detach();
        entity.RemoveComponent(&gimmick, false);
        entity.RemoveComponent(&targetComponent, false);
    }
    MapEntity entity;
    ZKTest::FakeMapTarget target;
    MapTargetComponent targetComponent;
    MapObjGimmickComponent gimmick;
    ZKTest::GimmickStateParts state;
};

// An AI on a character at the origin facing +z, with a comParam row (stuck-speed ratio 0.25,
// wall-stuck time 0.5), and a target character 10 m ahead, in a world in play with physics.
class SenseTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleCharacterModule();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        bodies.SetWorld(game->GetPhysicsWorld());
        std::memcpy(row.data() + ChrAiSenseCtrl::kRowStuckSpeedRatio, &kStuckRatio, sizeof kStuckRatio);
        std::memcpy(row.data() + ChrAiSenseCtrl::kRowWallStuckTime, &kWallStuckTime, sizeof kWallStuckTime);
        ai.character = &own;
        ai.comParam = row.data();
        other.Place(0.0f, 0.0f, 10.0f);
        target.PlaceAt({0.0f, 0.0f, 10.0f, 1.0f});
    }
    void TearDown() override {
        bodies.Clear();
        ai.searchCtrl->currentTarget.Set(nullptr);
        GameTest::TearDown();
    }
    ChrAiSenseCtrl& Sense() { return ai.GetSenseCtrl(); }
    // A map wall across the z axis at z, 3 m high, seen by the filter.
    void AddWall(zk_float32 z, MapEntity* entity, zk_int32 filter, zk_float32 bottom = 0.0f, zk_float32 top = 3.0f) {
        ASSERT_TRUE(bodies.AddBox(entity != nullptr ? std::make_unique<PXUserDataMapEntity>(entity) : nullptr,
                                  {0.0f, (bottom + top) * 0.5f, z, 1.0f}, {3.0f, (top - bottom) * 0.5f, 0.2f, 0.0f},
                                  filter));
    }

    GameManagerImp* game = nullptr;
    std::vector<zk_uint8> row = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
    SenseCharacter own;
    SenseCharacter other;
    ZKTest::FakeCharacterTarget target{&other};
    ChrAi ai{nullptr};
    MapEntity wall;
    MapBodyTestSupport::MapBodies bodies;
};

// ---- Contacts

TEST_F(SenseTest, TouchingNeedsAContactInUseWithTheTargetsEntity) {
    ContactBody toTarget(std::make_unique<PXUserDataCharacterCtrl>(&other));
    EXPECT_FALSE(Sense().IsTouchingTarget(&target)) << "no contacts";
    own.Touch(toTarget.Get(), {0.0f, 0.0f, -1.0f, 0.0f}, false);
    EXPECT_FALSE(Sense().IsTouchingTarget(&target)) << "a point not in use";
    own.Touch(toTarget.Get(), {0.0f, 0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(Sense().IsTouchingTarget(&target));
    EXPECT_FALSE(Sense().IsTouchingTarget(nullptr));
    ZKTest::FakeCharacterTarget entityless;
    own.Untouch();
    own.Touch(nullptr, {0.0f, 0.0f, -1.0f, 0.0f});
    EXPECT_FALSE(Sense().IsTouchingTarget(&entityless)) << "a target without an entity touches nothing";
}

TEST_F(SenseTest, BlockedAheadSkipsTheTargetAndTargetsThatAreNotAlive) {
    own.wanting.wanted = {0.0f, 0.0f, 2.0f, 0.0f};
    const Vector4 against = {0.0f, 0.0f, -1.0f, 0.0f};
    ContactBody toTarget(std::make_unique<PXUserDataCharacterCtrl>(&other));
    own.Touch(toTarget.Get(), against);
    EXPECT_FALSE(Sense().IsBlockedAhead(&target));
    EXPECT_TRUE(Sense().IsBlockedAhead(nullptr)) << "without a target nothing is excluded";
    own.Untouch();
    GimmickObject door;
    ContactBody toDoor(std::make_unique<PXUserDataMapEntity>(&door.entity));
    own.Touch(toDoor.Get(), against);
    EXPECT_TRUE(Sense().IsBlockedAhead(&target));
    door.target.alive = false;
    EXPECT_FALSE(Sense().IsBlockedAhead(&target)) << "a target record that is not alive";
    own.Untouch();
    // Sideways (dot 0) and at 60 degrees (dot -0.5) do not face against the movement.
    own.Touch(toDoor.Get(), {1.0f, 0.0f, 0.0f, 0.0f});
    own.Touch(nullptr, {0.0f, 0.8660254f, -0.5f, 0.0f});
    door.target.alive = true;
    EXPECT_FALSE(Sense().IsBlockedAhead(&target));
}

TEST_F(SenseTest, AWallIsPlainGeometryFacingAgainstTheMovementWithin30DegreesOfVertical) {
    ContactBody plain(std::make_unique<PXUserDataMapEntity>(&wall));
    struct Case {
        Vector4 normal;
        bool wall;
    };
    // With no wanted velocity the forward axis (+z) is the movement direction.
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f, 0.0f}, true},
        {{0.0f, 0.4226183f, -0.9063078f, 0.0f}, true},    // 25 degrees up
        {{0.0f, 0.5735764f, -0.819152f, 0.0f}, false},    // 35 degrees up
        {{0.0f, -0.4226183f, -0.9063078f, 0.0f}, true},   // 25 degrees down
        {{0.7071068f, 0.0f, -0.7071068f, 0.0f}, true},    // turned 45 degrees: dot -0.71
        {{0.8660254f, 0.0f, -0.5f, 0.0f}, false},         // turned 60 degrees: dot -0.5
    };
    for (const Case& c : cases) {
        own.Untouch();
        own.Touch(plain.Get(), c.normal);
        EXPECT_EQ(Sense().IsAgainstWall(), c.wall) << c.normal.y << " " << c.normal.x;
    }
    // Entities with a target record, and contacts without an entity, are no plain geometry.
    own.Untouch();
    GimmickObject door;
    ContactBody toDoor(std::make_unique<PXUserDataMapEntity>(&door.entity));
    own.Touch(toDoor.Get(), {0.0f, 0.0f, -1.0f, 0.0f});
    own.Touch(nullptr, {0.0f, 0.0f, -1.0f, 0.0f});
    EXPECT_FALSE(Sense().IsAgainstWall());
}

// ---- The stuck timers

TEST_F(SenseTest, TheWallStuckTimeGrowsOnlyWhileTheCharacterFailsToMoveAndStopsAtTwiceTheRowsTime) {
    ContactBody plain(std::make_unique<PXUserDataMapEntity>(&wall));
    own.Touch(plain.Get(), {0.0f, 0.0f, -1.0f, 0.0f});
    own.wanting.wanted = {0.0f, 0.0f, 2.0f, 0.0f};
    // Achieved 0.9 of 2: a squared ratio of 0.2025, below the row's 0.25: stuck.
    own.SetAchieved({0.0f, 0.0f, 0.9f, 0.0f});
    for (int i = 0; i < 3; ++i) Sense().Update(0.2f);
    EXPECT_NEAR(Sense().wallStuckTime, 0.6f, 1e-5f);
    EXPECT_TRUE(Sense().IsStuckOnWall()) << "above the row's 0.5";
    for (int i = 0; i < 5; ++i) Sense().Update(0.2f);
    EXPECT_FLOAT_EQ(Sense().wallStuckTime, 2.0f * kWallStuckTime);
    // Moving at 1.1 of 2 (0.3025 > 0.25) is not stuck; wanting too little (|v|^2 0.09) is not
    // trying: the time falls to 0 and stays there.
    own.SetAchieved({0.0f, 0.0f, 1.1f, 0.0f});
    Sense().Update(0.3f);
    EXPECT_NEAR(Sense().wallStuckTime, 0.7f, 1e-5f);
    own.wanting.wanted = {0.0f, 0.0f, 0.3f, 0.0f};
    own.SetAchieved({0.0f, 0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) Sense().Update(0.3f);
    EXPECT_EQ(Sense().wallStuckTime, 0.0f);
    EXPECT_FALSE(Sense().IsStuckOnWall());
    ai.comParam = nullptr;
    Sense().wallStuckTime = 5.0f;
    EXPECT_FALSE(Sense().IsStuckOnWall()) << "without a row";
}

TEST_F(SenseTest, PushedAndBumpTimesComeFromOtherCharactersButNeverFromTheTarget) {
    SenseCharacter bigger;
    bigger.SetBody(2.0f, 0.5f, 5);
    SenseCharacter smaller;
    smaller.SetBody(1.0f, 0.3f, 2);
    ContactBody toBigger(std::make_unique<PXUserDataCharacterCtrl>(&bigger));
    ContactBody toSmaller(std::make_unique<PXUserDataCharacterCtrl>(&smaller));
    ContactBody toTarget(std::make_unique<PXUserDataCharacterCtrl>(&other));
    own.wanting.wanted = {0.0f, 0.0f, 2.0f, 0.0f};
    const Vector4 ahead = {0.0f, 0.0f, 1.0f, 0.0f};
    bigger.wanting.wanted = {0.0f, 0.0f, 3.0f, 0.0f};
    smaller.wanting.wanted = {0.0f, 0.0f, 3.0f, 0.0f};
    struct Case {
        const char* what;
        hkpRigidBody* body;
        bool pushed;
        bool bumped;
    };
    // The normal along both movements: every other character bumps; only one at least as big
    // pushes.
    const Case cases[] = {
        {"bigger", toBigger.Get(), true, true},
        {"smaller", toSmaller.Get(), false, true},
        {"the target", toTarget.Get(), false, false},
    };
    ai.searchCtrl->currentTarget.Set(&target);
    for (const Case& c : cases) {
        Sense().pushedTime = Sense().bumpTime = 0.1f;
        own.Untouch();
        own.Touch(c.body, ahead);
        Sense().Update(0.1f);
        EXPECT_NEAR(Sense().pushedTime, c.pushed ? 0.2f : 0.0f, 1e-6f) << c.what;
        EXPECT_NEAR(Sense().bumpTime, c.bumped ? 0.2f : 0.0f, 1e-6f) << c.what;
    }
    // Held on: pushed stops at 0.6, bump at 1.2; jammed from pushed 0.3 or bump 0.6.
    own.Untouch();
    own.Touch(toBigger.Get(), ahead);
    Sense().pushedTime = Sense().bumpTime = 0.0f;
    Sense().Update(0.25f);
    EXPECT_FALSE(Sense().IsJammed());
    Sense().Update(0.1f);
    EXPECT_TRUE(Sense().IsJammed()) << "pushed 0.35";
    for (int i = 0; i < 20; ++i) Sense().Update(0.1f);
    EXPECT_FLOAT_EQ(Sense().pushedTime, ChrAiSenseCtrl::kMaxPushedTime);
    EXPECT_FLOAT_EQ(Sense().bumpTime, ChrAiSenseCtrl::kMaxBumpTime);
    // A bigger character standing still pushes along its forward axis (+z here).
    bigger.wanting.wanted = {0.0f, 0.0f, 0.05f, 0.0f};
    Sense().pushedTime = 0.0f;
    Sense().Update(0.1f);
    EXPECT_NEAR(Sense().pushedTime, 0.1f, 1e-6f);
    // Without the AI's row only the cache timers move.
    ai.comParam = nullptr;
    const zk_float32 pushed = Sense().pushedTime;
    Sense().wallPathTimer = 1.0f;
    Sense().Update(0.1f);
    EXPECT_EQ(Sense().pushedTime, pushed);
    EXPECT_NEAR(Sense().wallPathTimer, 0.9f, 1e-6f);
}

// ---- Path casts

TEST_F(SenseTest, TheWallPathIsBlockedUntilItsFirstCastThenCachedForASecond) {
    EXPECT_EQ(Sense().wallPathBlocked, 1);
    EXPECT_EQ(Sense().gimmickPathBlocked, 1);
    EXPECT_EQ(Sense().sightBlocked, 1);
    EXPECT_FALSE(Sense().IsPathBlockedByWall(nullptr, 8.0f, 0.0f)) << "nothing ahead";
    AddWall(5.0f, &wall, ChrAiSenseCtrl::kPathFilter);
    Sense().Update(0.75f);
    EXPECT_FALSE(Sense().IsPathBlockedByWall(nullptr, 8.0f, 0.0f)) << "cached";
    Sense().Update(0.25f);
    EXPECT_TRUE(Sense().IsPathBlockedByWall(nullptr, 8.0f, 0.0f)) << "cast again after a second";
    EXPECT_FLOAT_EQ(Sense().wallPathTimer, ChrAiSenseCtrl::kWallPathInterval);
}

TEST_F(SenseTest, TheWallPathCastIsTheBodysSizeAlongTheFacingAndSkipsTheTargetsBodies) {
    const auto ask = [&](zk_float32 distance, zk_float32 height) {
        Sense().wallPathTimer = 0.0f;
        return Sense().IsPathBlockedByWall(&target, distance, height);
    };
    // The body (height 1.6, radius max(0.4, 0.8) = 0.8) sweeps from (0, 1.0, 0.8) along +z for the
    // distance less 1.6: its reach ends at z = distance.
    AddWall(5.0f, &wall, ChrAiSenseCtrl::kPathFilter);
    EXPECT_FALSE(ask(4.5f, 0.0f));
    EXPECT_TRUE(ask(5.2f, 0.0f));
    bodies.Clear();
    // A wall from 2.2 m up is above the body; a height of 4 (radius 2) reaches it.
    AddWall(5.0f, &wall, ChrAiSenseCtrl::kPathFilter, 2.2f, 4.0f);
    EXPECT_FALSE(ask(8.0f, 0.0f));
    EXPECT_TRUE(ask(8.0f, 4.0f));
    bodies.Clear();
    // The target's own body does not block; a body of another character does.
    ASSERT_TRUE(bodies.AddBox(std::make_unique<PXUserDataCharacterCtrl>(&other), {0.0f, 1.5f, 5.0f, 1.0f},
                              {3.0f, 1.5f, 0.2f, 0.0f}));
    EXPECT_FALSE(ask(8.0f, 0.0f));
    SenseCharacter third;
    ASSERT_TRUE(bodies.AddBox(std::make_unique<PXUserDataCharacterCtrl>(&third), {0.0f, 1.5f, 6.0f, 1.0f},
                              {3.0f, 1.5f, 0.2f, 0.0f}));
    EXPECT_TRUE(ask(8.0f, 0.0f));
    bodies.Clear();
    // A distance within twice the radius sweeps nothing but still meets what overlaps the start.
    AddWall(1.2f, &wall, ChrAiSenseCtrl::kPathFilter);
    EXPECT_TRUE(ask(1.0f, 0.0f));
    bodies.Clear();
    // Beyond 55 m (squared length above 3025) blocked without a cast: nothing stands there.
    EXPECT_TRUE(ask(56.61f, 0.0f)) << "length 55.01";
    EXPECT_FALSE(ask(56.59f, 0.0f)) << "length 54.99";
}

TEST_F(SenseTest, FloorsAndCeilingsNeverBlockTheWallPathAndAHitWithoutANormalDoes) {
    struct Case {
        Vector4 normal;
        zk_uint32 flags;
        bool blocks;
    };
    const Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
    const Case cases[] = {
        {{0.0f, 0.0f, -1.0f, 0.0f}, 0x3u, true},
        {{0.0f, 0.49f, -0.87f, 0.0f}, 0x3u, true},
        {{0.0f, 0.5f, -0.866f, 0.0f}, 0x3u, false},     // cos 60 is not above n.y
        {{0.0f, -0.5f, -0.866f, 0.0f}, 0x3u, false},    // nor n.y above cos 120
        {{0.0f, 1.0f, 0.0f, 0.0f}, 0x3u, false},
        {{0.0f, 1.0f, 0.0f, 0.0f}, 0x1u, true},         // no normal: the reversed (flat) forward
    };
    for (const Case& c : cases) {
        PXCollisionHit hit;
        std::memset(&hit, 0, sizeof hit);
        hit.normal = c.normal;
        hit.flags = c.flags;
        EXPECT_EQ(ChrAiSenseCtrl::BlocksWallPath(hit, forward), c.blocks) << c.normal.y << " " << c.flags;
    }
    // Over a floor in the world: a low bump the body sweeps over touches it from above.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, -10.0f, 4.0f, 10.25f}));
    EXPECT_FALSE(Sense().IsPathBlockedByWall(nullptr, 8.0f, 0.0f));
}

TEST_F(SenseTest, TheGimmickPathIsBlockedByAStandingGimmickAndCachedForTwoSeconds) {
    GimmickObject gate;
    ASSERT_TRUE(bodies.AddBox(std::make_unique<PXUserDataMapEntity>(&gate.entity), {0.0f, 1.5f, 5.0f, 1.0f},
                              {3.0f, 1.5f, 0.2f, 0.0f}));
    AddWall(4.0f, &wall, ChrAiSenseCtrl::kPathFilter);
    const auto ask = [&] {
        Sense().gimmickPathTimer = 0.0f;
        return Sense().IsPathBlockedByGimmick(nullptr, 8.0f, 0.0f);
    };
    EXPECT_FALSE(ask()) << "a plain wall in front, and a gimmick not in state 1";
    gate.state.SetState(1);
    EXPECT_TRUE(ask()) << "every hit is examined, the wall's first";
    gate.target.alive = false;
    EXPECT_FALSE(ask()) << "not alive";
    gate.target.alive = true;
    // The cache holds for two seconds.
    EXPECT_TRUE(ask());
    gate.state.SetState(0);
    Sense().Update(1.75f);
    EXPECT_TRUE(Sense().IsPathBlockedByGimmick(nullptr, 8.0f, 0.0f));
    Sense().Update(0.25f);
    EXPECT_FALSE(Sense().IsPathBlockedByGimmick(nullptr, 8.0f, 0.0f));
}

// ---- Sight

TEST_F(SenseTest, TheEyeIsDummyPolygonSevenElseTheCharacterRaisedBy08) {
    own.Place(1.0f, 2.0f, 3.0f);
    Vector4 eye = Sense().GetEyePosition();
    EXPECT_EQ(eye.x, 1.0f);
    EXPECT_FLOAT_EQ(eye.y, 2.8f);
    EXPECT_EQ(eye.z, 3.0f);
    EXPECT_EQ(eye.w, 1.0f);
    own.dummies.Place(ChrAiSenseCtrl::kEyeDummyPoly, {1.0f, 3.7f, 3.2f, 1.0f});
    eye = Sense().GetEyePosition();
    EXPECT_FLOAT_EQ(eye.y, 3.7f);
    EXPECT_FLOAT_EQ(eye.z, 3.2f);
    EXPECT_EQ(eye.w, 1.0f);
}

TEST_F(SenseTest, OnlyBodiesOfOtherEntitiesOnTheSightLayersBlockTheSight) {
    const Vector4 eye = Sense().GetEyePosition();
    EXPECT_FALSE(Sense().IsSightBlocked(target, eye)) << "nothing between";
    struct Case {
        const char* what;
        std::unique_ptr<PXUserData> owner;
        bool seen;
        bool blocks;
    };
    SenseCharacter third;
    Case cases[] = {
        {"a map wall", std::make_unique<PXUserDataMapEntity>(&wall), true, true},
        {"a third character", std::make_unique<PXUserDataCharacterCtrl>(&third), true, true},
        {"the target", std::make_unique<PXUserDataCharacterCtrl>(&other), true, false},
        {"the AI's own character", std::make_unique<PXUserDataCharacterCtrl>(&own), true, false},
        {"a body without an entity", nullptr, true, false},
        {"a wall the sight filter does not see", std::make_unique<PXUserDataMapEntity>(&wall), false, false},
    };
    for (Case& c : cases) {
        bodies.Clear();
        ASSERT_TRUE(bodies.Place(std::move(c.owner), ChrAiSenseCtrl::kSightFilter, c.seen, [](PXRigidBody& body) {
            return body.CreateSphereAt({0.0f, 0.8f, 5.0f, 1.0f});
        })) << c.what;
        EXPECT_EQ(Sense().IsSightBlocked(target, eye), c.blocks) << c.what;
    }
}

TEST_F(SenseTest, TheAimRisesToTheTargetsDummyPolygonSevenWhenThatIsHigher) {
    // A wall up to 1.2 m between the eye (0.8 up) and the target's aim point (0.8 up).
    AddWall(5.0f, &wall, ChrAiSenseCtrl::kSightFilter, 0.0f, 1.2f);
    const Vector4 eye = Sense().GetEyePosition();
    EXPECT_TRUE(Sense().IsSightBlocked(target, eye));
    // A lower polygon off to the side, past the wall's end, is not taken.
    other.dummies.Place(ChrAiSenseCtrl::kEyeDummyPoly, {8.0f, 0.5f, 10.0f, 1.0f});
    EXPECT_TRUE(Sense().IsSightBlocked(target, eye)) << "a lower polygon is not taken";
    other.dummies.Place(ChrAiSenseCtrl::kEyeDummyPoly, {0.0f, 5.0f, 10.0f, 1.0f});
    EXPECT_FALSE(Sense().IsSightBlocked(target, eye)) << "over the wall";
}

TEST_F(SenseTest, TheCachedSightHoldsASecondAndCountsTargetsBeyond55MetresHiddenWithoutACast) {
    EXPECT_TRUE(Sense().IsTargetHiddenCached(nullptr)) << "fresh: blocked";
    EXPECT_FALSE(Sense().IsTargetHidden(nullptr));
    EXPECT_FALSE(Sense().IsTargetHiddenCached(&target));
    AddWall(5.0f, &wall, ChrAiSenseCtrl::kSightFilter);
    EXPECT_TRUE(Sense().IsTargetHidden(&target)) << "uncached";
    Sense().Update(0.75f);
    EXPECT_FALSE(Sense().IsTargetHiddenCached(&target)) << "cached";
    Sense().Update(0.25f);
    EXPECT_TRUE(Sense().IsTargetHiddenCached(&target));
    EXPECT_TRUE(Sense().IsTargetHiddenCached(nullptr)) << "without a target: the cached answer";

    bodies.Clear();
    Sense().sightTimer = 0.0f;
    EXPECT_FALSE(Sense().IsTargetHiddenCached(&target));
    // 55 m away: squared distance 3025 is not beyond; 55.01 m is, and the uncached check still
    // casts (and sees it).
    target.PlaceAt({0.0f, 0.0f, 55.0f, 1.0f});
    Sense().sightTimer = 0.0f;
    EXPECT_FALSE(Sense().IsTargetHiddenCached(&target));
    target.PlaceAt({0.0f, 0.0f, 55.01f, 1.0f});
    Sense().sightTimer = 0.0f;
    EXPECT_TRUE(Sense().IsTargetHiddenCached(&target));
    EXPECT_FALSE(Sense().IsTargetHidden(&target));
}

}  // namespace ChrAiSenseCtrlTest
