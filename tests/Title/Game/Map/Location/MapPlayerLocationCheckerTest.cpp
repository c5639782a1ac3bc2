// The player location checker over a physics world of map collision: five good frames (or one
// forced update) commit a flat floor, a slope steeper than 40 degrees or a failed probe clears the
// location at once, and each permission bit falls with its own condition.
#include "Title/Source/Game/Map/Location/MapPlayerLocationChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Fixtures/GameInPlay.h"
#include "Platform/Havok/hkpEntity.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapPlayerPlacement.h"
#include "Title/Source/Game/Map/Wind/WindReactorFunctions.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXSystem.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace MapPlayerLocationCheckerTest {

using Checker = MapPlayerLocationChecker;

// Every meaningful bit but the online one: what an offline player on good flat collision gets.
constexpr zk_uint32 kOffline = Checker::kAllBits & ~Checker::kBitOnline;

// A bare physics world (never stepped) with a big fixed box of a map entity under the origin,
// its top face through the origin and tilted by the angle about z.
class MapPlayerLocationCheckerTest : public ::testing::Test {
protected:
    MapPlayerLocationCheckerTest() : system(ZKKR::GetDefaultHeap()), world(ZKKR::GetDefaultHeap()) {}
    void SetUp() override {
        ZKTest::RegisterGameModules();
        ASSERT_TRUE(world.Initialize(PXWorld::Params{&system, 6000.0f}));
        bodies.SetWorld(&world);
        floor.SetMapId(0x0A020000);
    }
    void TearDown() override {
        bodies.Clear();
        world.Shutdown();
    }
    // The box's top face passes through (x, 0, 0); it reaches half a size either way.
    void AddFloor(MapEntity* owner, zk_float32 degrees, zk_float32 x = 0.0f, zk_float32 halfSize = 10.0f) {
        const zk_float32 a = degrees * 0.017453292f;
        Matrix44 placement = Matrix44::Identity();
        placement.row[0] = {std::cos(a), std::sin(a), 0.0f, 0.0f};
        placement.row[1] = {-std::sin(a), std::cos(a), 0.0f, 0.0f};
        placement.row[3] = {x, -1.0f / std::cos(a), 0.0f, 1.0f};
        ASSERT_TRUE(
            bodies.Place(std::make_unique<PXUserDataMapEntity>(owner), 31, true, [&](PXRigidBody& body) {
                hkpRigidBodyCinfo info;
                hkpBoxShape* shape = new hkpBoxShape(hkVector4{halfSize, 1.0f, halfSize, 0.0f}, 0.0f);
                info.m_shape = shape;
                info.m_motionType = hkpMotion::MOTION_FIXED;
                const bool made = body.CreateBody(info);
                shape->removeReference();
                if (made) body.SetPlacement(placement);
                return made;
            }));
    }
    // A player at the position standing on the floor entity (its map, contact and floor handles).
    MapPlayerLocationInput OnFloor(zk_float32 x = 0.0f) {
        MapPlayerLocationInput input;
        input.hasPlayer = true;
        input.matrix.row[3] = {x, 0.0f, 0.0f, 1.0f};
        input.radius = 0.5f;
        input.standing = true;
        input.mapHandle = input.contactHandle = input.floorHandle = GameEntityHandle(0x71000005u);
        input.mapEntity = input.contactEntity = input.floorEntity = &floor;
        return input;
    }
    void Frames(Checker& checker, zk_int32 count, const MapPlayerLocationInput& input) {
        for (zk_int32 i = 0; i < count; ++i) checker.Update(false, input, &rays);
    }

    PXSystem system;  // never started: nothing steps
    PXWorld world;
    PXWorldFloorRays rays{&world};
    MapBodyTestSupport::MapBodies bodies;
    MapEntity floor{nullptr, MapEntity::kKindCollision};
};

TEST_F(MapPlayerLocationCheckerTest, FlatCollisionCommitsOnTheFifthGoodFrameOrAtOnceWithForce) {
    AddFloor(&floor, 0.0f);
    Checker checker;
    MapPlayerLocationInput input = OnFloor();
    input.matrix.row[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    for (zk_int32 frame = 1; frame <= 4; ++frame) {
        checker.Update(false, input, &rays);
        EXPECT_FALSE(checker.IsCommitted()) << frame;
        EXPECT_EQ(checker.GetProbeIndex(), frame % 5) << "each frame probes the next point";
        EXPECT_EQ(checker.GetCandidateBitsA(), kOffline & ~Checker::kBitFlat) << frame;
    }
    checker.Update(false, input, &rays);
    ASSERT_TRUE(checker.IsCommitted());
    EXPECT_EQ(checker.GetCommittedBitsA(), kOffline);
    EXPECT_EQ(checker.GetCommittedBitsB(), kOffline);
    EXPECT_EQ(checker.GetCommittedFloor(), input.contactHandle);
    EXPECT_EQ(checker.GetCommittedMapId(), 0x0A020000);
    EXPECT_FLOAT_EQ(checker.GetCommittedMatrix().row[0].z, -1.0f);
    // Held while the probes keep succeeding, through the next round of points.
    for (zk_int32 frame = 0; frame < 6; ++frame) {
        checker.Update(false, input, &rays);
        EXPECT_TRUE(checker.IsCommitted()) << frame;
    }

    Checker forced;
    forced.Update(true, input, &rays);
    EXPECT_TRUE(forced.IsCommitted());
    EXPECT_EQ(forced.GetProbeIndex(), 4);
    EXPECT_EQ(forced.GetCommittedBitsB(), kOffline);

    // Without a player everything goes back to the start.
    forced.Update(false, MapPlayerLocationInput{}, &rays);
    EXPECT_FALSE(forced.IsCommitted());
    EXPECT_EQ(forced.GetCommittedMapId(), -1);
    EXPECT_TRUE(forced.GetCommittedFloor().IsEmpty());
    EXPECT_EQ(forced.GetProbeIndex(), 0);
    EXPECT_FLOAT_EQ(forced.GetCommittedMatrix().row[0].z, 0.0f);
}

// The player placement's first word, by which a save samples the player's position: the
// committed location's bits, online or not; nothing while no location is held, while the player
// is dead, or on a floor that forbids placing.
TEST_F(MapPlayerLocationCheckerTest, APositionIsSampledOnlyWhereALocationIsCommittedAndAllowsPlacing) {
    AddFloor(&floor, 0.0f);
    Checker checker;
    EXPECT_EQ(MapPlayerPlacement::FirstStateOf(checker), 0u);
    Frames(checker, 4, OnFloor());
    EXPECT_EQ(MapPlayerPlacement::FirstStateOf(checker), 0u) << "not yet confirmed flat";
    Frames(checker, 1, OnFloor());
    EXPECT_EQ(MapPlayerPlacement::FirstStateOf(checker), MapPlayerPlacement::kFirstStateBits);
    MapPlayerPlacement placement;
    placement.firstState = MapPlayerPlacement::FirstStateOf(checker);
    EXPECT_TRUE(placement.HasFirstState());

    MapPlayerLocationInput dead = OnFloor();
    dead.playerAlive = false;
    checker.Update(true, dead, &rays);
    ASSERT_TRUE(checker.IsCommitted());
    placement.firstState = MapPlayerPlacement::FirstStateOf(checker);
    EXPECT_FALSE(placement.HasFirstState()) << "a dead player's position is not sampled";

    MapPlayerLocationInput forbidding = OnFloor();
    forbidding.floorNoPlacement = true;
    checker.Update(true, forbidding, &rays);
    placement.firstState = MapPlayerPlacement::FirstStateOf(checker);
    EXPECT_FALSE(placement.HasFirstState()) << "a floor that forbids placing";

    MapPlayerLocationInput inAir = OnFloor();
    inAir.standing = false;
    checker.Update(false, inAir, &rays);
    EXPECT_EQ(MapPlayerPlacement::FirstStateOf(checker), 0u) << "standing on nothing";
}

TEST_F(MapPlayerLocationCheckerTest, ASlopeOfFortyOneDegreesFailsAndClearsTheLocationAtOnce) {
    // Slopes: 39 degrees holds, 41 does not.
    for (const zk_float32 degrees : {39.0f, 41.0f}) {
        bodies.Clear();
        AddFloor(&floor, degrees);
        Checker checker;
        checker.Update(true, OnFloor(), &rays);
        EXPECT_EQ(checker.IsCommitted(), degrees < 40.0f) << degrees;
        EXPECT_EQ((checker.GetCandidateBitsB() & Checker::kBitFlat) != 0, degrees < 40.0f) << degrees;
    }

    // Committed on flat ground, then one step onto the steep slope (x = 30) clears it.
    bodies.Clear();
    AddFloor(&floor, 0.0f);
    Checker checker;
    checker.Update(true, OnFloor(), &rays);
    ASSERT_TRUE(checker.IsCommitted());
    MapEntity slope{nullptr, MapEntity::kKindCollision};
    AddFloor(&slope, 41.0f, 30.0f, 5.0f);
    checker.Update(false, OnFloor(30.0f), &rays);
    EXPECT_FALSE(checker.IsCommitted());
    EXPECT_EQ(checker.GetCommittedBitsA(), 0u);
    EXPECT_EQ(checker.GetProbeIndex(), 0) << "a failed probe starts the count again";
    // Back on the flat floor the count starts from nothing.
    Frames(checker, 4, OnFloor());
    EXPECT_FALSE(checker.IsCommitted());
    Frames(checker, 1, OnFloor());
    EXPECT_TRUE(checker.IsCommitted());
}

// Rays that answer every probe with the body and normal given.
class ScriptedRays : public FloorRayWorld {
public:
    void CastRay(const PXRayCastInput& input, PXRayCastOutput& output) override {
        starts.push_back(input.from);
        lengths.push_back(input.from.y - input.to.y);
        filter = input.filterInfo;
        output.Reset();
        output.hit = entity != nullptr;
        output.entity = entity;
        output.normal = {0.0f, normalY, 0.0f, 0.0f};
    }
    PXEntity* entity = nullptr;
    zk_float32 normalY = 1.0f;
    std::vector<Vector4> starts;
    std::vector<zk_float32> lengths;
    zk_uint32 filter = 0;
};

class Body : public PXEntity {
public:
    hkpWorldObject* GetBody() const override { return nullptr; }
    void Use(PXUserData* data) { m_userData = data; }
};

TEST_F(MapPlayerLocationCheckerTest, ProbesCrossTheRadiusAndNeedCollisionBelowSteeperThanTheCosineOfForty) {
    PXUserDataMapEntity floorData(&floor);
    Body floorBody;
    floorBody.Use(&floorData);
    ScriptedRays scripted;
    scripted.entity = &floorBody;
    Checker checker;
    MapPlayerLocationInput input = OnFloor(2.0f);
    input.matrix.row[3].y = 3.0f;
    input.radius = 0.25f;
    checker.Update(true, input, &scripted);
    EXPECT_TRUE(checker.IsCommitted());
    ASSERT_EQ(scripted.starts.size(), 5u);
    const zk_float32 expected[5][2] = {
        {2.0f, 0.25f}, {2.25f, 0.0f}, {2.0f, -0.25f}, {1.75f, 0.0f}, {2.0f, 0.0f}};
    for (zk_int32 i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(scripted.starts[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(scripted.starts[i].y, 3.5f) << i;
        EXPECT_FLOAT_EQ(scripted.starts[i].z, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(scripted.lengths[i], 1.25f) << "r + 1 down";
    }
    EXPECT_EQ(scripted.filter, 31u);

    // The vertical part must be above cos 40 degrees; a map object or no hit fails too.
    MapEntity object{nullptr, MapEntity::kKindObject};
    PXUserDataMapEntity objectData(&object);
    Body objectBody;
    objectBody.Use(&objectData);
    struct Case {
        PXEntity* entity;
        zk_float32 normalY;
        bool flat;
    };
    const Case cases[] = {{&floorBody, 0.7661f, true},
                          {&floorBody, 0.76604444f, false},
                          {&floorBody, 0.75f, false},
                          {&objectBody, 1.0f, false},
                          {nullptr, 1.0f, false}};
    for (const Case& c : cases) {
        scripted.entity = c.entity;
        scripted.normalY = c.normalY;
        Checker probed;
        probed.Update(true, OnFloor(), &scripted);
        EXPECT_EQ(probed.IsCommitted(), c.flat) << c.normalY;
    }
    // No physics world: every probe fails.
    Checker blind;
    blind.Update(true, OnFloor(), nullptr);
    EXPECT_FALSE(blind.IsCommitted());
}

TEST_F(MapPlayerLocationCheckerTest, EachConditionClearsItsOwnBits) {
    AddFloor(&floor, 0.0f);
    MapEntity other{nullptr, MapEntity::kKindCollision};
    MapEntity piece{nullptr, MapEntity::kKindMapPiece};
    struct Case {
        const char* name;
        void (*change)(MapPlayerLocationInput&, MapEntity* other, MapEntity* piece);
        bool commits;
        zk_uint32 a, b;  // the candidate sets
    };
    constexpr zk_uint32 kB05 =
        Checker::kBitStandsOnFloorPart | Checker::kBitFloorAllowsPlacement | Checker::kBitFloorCounter;
    const Case cases[] = {
        {"offline", [](MapPlayerLocationInput&, MapEntity*, MapEntity*) {}, true, kOffline, kOffline},
        {"online", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.onlineSetUp = true; }, true,
         Checker::kAllBits, Checker::kAllBits},
        {"online test",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) {
             in.onlineSetUp = true;
             in.onlineTest = true;
         },
         true, kOffline, kOffline},
        {"player state",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.playerStateTest = false; }, true,
         kOffline & ~Checker::kBitPlayerState, kOffline & ~Checker::kBitPlayerState},
        {"event", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.eventTest = true; }, true,
         kOffline & ~Checker::kBitEvent, kOffline & ~Checker::kBitEvent},
        {"dead", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.playerAlive = false; }, true,
         kOffline & ~Checker::kBitAliveAndCamera, kOffline & ~Checker::kBitAliveAndCamera},
        {"camera", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.cameraTest = true; }, true,
         kOffline & ~Checker::kBitAliveAndCamera, kOffline & ~Checker::kBitAliveAndCamera},
        {"no floor part",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.floorEntity = nullptr; }, true,
         Checker::kAllBits & ~Checker::kLowBits, kOffline & ~kB05},
        {"floor part is not the contact",
         [](MapPlayerLocationInput& in, MapEntity* other, MapEntity*) { in.floorEntity = other; }, true,
         kOffline & ~Checker::kBitStandsOnFloorPart, kOffline & ~Checker::kBitStandsOnFloorPart},
        // Not a collision part: no collision type data, so no placement counter either.
        {"floor is a map piece",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity* piece) {
             in.floorEntity = in.contactEntity = piece;
         },
         true, kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFloorCounter),
         kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFloorCounter)},
        // The floor part's placement fields: the no-placement byte takes A's bits but 5 and B's
        // bit 2; a counter below 1 takes bit 5 of both. A floor that is no collision part has
        // neither field.
        {"floor forbids placement",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.floorNoPlacement = true; }, true,
         kOffline & ~0xDFu, kOffline & ~Checker::kBitFloorAllowsPlacement},
        {"floor counter 0",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.floorPlacementCounter = 0; }, true,
         kOffline & ~Checker::kBitFloorCounter, kOffline & ~Checker::kBitFloorCounter},
        {"floor counter -1 and forbidding",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) {
             in.floorPlacementCounter = -1;
             in.floorNoPlacement = true;
         },
         true, kOffline & ~Checker::kLowBits, kOffline & ~(Checker::kBitFloorAllowsPlacement | Checker::kBitFloorCounter)},
        {"floor counter 2", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.floorPlacementCounter = 2; },
         true, kOffline, kOffline},
        {"map piece floor with placement fields",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity* piece) {
             in.floorEntity = in.contactEntity = piece;
             in.floorNoPlacement = true;
             in.floorPlacementCounter = 5;
         },
         true, kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFloorCounter),
         kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFloorCounter)},
        {"not standing", [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.standing = false; },
         false, kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFlat),
         kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFlat)},
        {"contact does not resolve",
         [](MapPlayerLocationInput& in, MapEntity*, MapEntity*) { in.contactEntity = nullptr; }, false,
         kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFlat),
         kOffline & ~(Checker::kBitStandsOnFloorPart | Checker::kBitFlat)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapPlayerLocationInput input = OnFloor();
        c.change(input, &other, &piece);
        Checker checker;
        checker.Update(true, input, &rays);
        EXPECT_EQ(checker.GetCandidateBitsA(), c.a);
        EXPECT_EQ(checker.GetCandidateBitsB(), c.b);
        EXPECT_EQ(checker.IsCommitted(), c.commits);
        EXPECT_EQ(checker.GetCommittedBitsA(), c.commits ? c.a : 0u);
        EXPECT_EQ(checker.GetCommittedBitsB(), c.commits ? c.b : 0u);
        EXPECT_EQ(checker.GetCandidateFloor().IsEmpty(), !c.commits);
    }
}

}  // namespace MapPlayerLocationCheckerTest

namespace MapPlayerLocationCheckerTest {

// Over a game in play: the local player and its floor record are read from the game, and online
// play counts as set up only while the game holds the online basic manager.
TEST(MapPlayerLocationCheckerGameTest, TheInputComesFromTheGamesPlayerAndOnlineManager) {
    ZKKR::ZKManualClock clock;
    AppMemoryManager memory;
    GameManagerImp* game = ZKTest::StartGameInPlay(&clock, memory);
    ASSERT_NE(game, nullptr);
    const CharacterCtrl* player = game->GetLocalPlayerCharacter();
    const MapPlayerLocationInput input = MapPlayerLocationInput::FromGame(game);
    EXPECT_EQ(input.hasPlayer, player != nullptr && player->GetPhysicalProxy() != nullptr);
    // Without a player nothing else is read (the checker only resets).
    EXPECT_EQ(input.onlineSetUp, input.hasPlayer && game->GetNetBasicManager() != nullptr);
    if (input.hasPlayer) {
        EXPECT_EQ(input.player, player);
        EXPECT_FLOAT_EQ(input.radius, player->GetPhysicalProxy()->GetRadius());
    }
    EXPECT_FALSE(MapPlayerLocationInput::FromGame(nullptr).hasPlayer);
    DestroyGameManager(GetGlobalHeapAllocator());
    memory.ReleaseHeaps();
    ZKKR::SetClock(nullptr);
}

}  // namespace MapPlayerLocationCheckerTest
