// The AI script's route, stand-point, formation, generator, event and AI-value queries, asked of
// an AI host bound to an AI stand-in whose character, route, group and generator entry the
// tests lay out; the stand-point search runs the game sensor over registered targets.
#include <gtest/gtest.h>


#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/App/GameTestSupport.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Fixtures/ChrAiTestGroup.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshTestMesh.h"
#include "Title/Game/Character/Script/OrvaneHostTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

namespace ChrOrvaneCtrlNavQueriesTest {

using Orvane::OrvaneValue;
using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// A character with records of its own.
class QueryCharacter : public OrvaneHostTestSupport::PlacedCharacter {
public:
    // The base class reaches its records through pointers, so they are aimed at this object's own
    // members. The members are already constructed when this body runs.
    QueryCharacter() {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motion;
    }
    // The pointers are cleared here because the records are destroyed before the base destructor
    // runs; without this the base would still hold addresses of dead records.
    ~QueryCharacter() override {
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motion;
};

// An AI with its character.
typedef OrvaneHostTestSupport::CharacterAi<QueryCharacter> QueryAi;

// The fixture joins a running game, an AI with its character, a search controller and the script
// host under test. Tests lay out state on `self` and in the game, then put query ids to `host`
// through the Ask helpers.
class NavQueryTest : public GameTestSupport::GameTest {
protected:
    // `nodes` is declared ahead of `host`, whose initialiser takes nodes.get(). Members are built
    // in declaration order, so moving `nodes` below `host` would hand over a buffer that does not
    // exist yet.
    NavQueryTest() : nodes(1 << 16) {}
    // The base SetUp comes first, then the game is started and its managers are checked. An ASSERT
    // that fails returns at once, so the host is bound only when everything before it succeeded.
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetTargetManager(), nullptr);
        ASSERT_NE(game->GetCameraManager(), nullptr);
        ASSERT_NE(ZKTest::OpenEventFlags(), nullptr);
        host.Bind(nullptr, &self.ai, &search);
    }
    // Registered targets are taken out of the target manager while the game still exists. The
    // objects themselves are freed later, with the fixture. The entries of searchTargets were not
    // registered, so they need no such step.
    void TearDown() override {
        for (auto& target : owned) ZKTest::UnregisterTarget(game->GetTargetManager(), target.get());
        // The AI's hosts live on a heap that goes with the game.
        self.ai.DestroyScriptHosts();
        // This goes last because the steps above still use the game's target manager and the heap
        // of the AI's hosts.
        GameTest::TearDown();
    }
    // Returns the raw answer with its type tag, for tests in which the type itself matters. The
    // other Ask helpers go through here.
    OrvaneValue Ask(zk_int32 id, const Cells& arguments = {}) {
        return host.Query(FakeQuery(id, arguments), nullptr);
    }
    // A wrong type is reported with the query id but does not stop the test, as this is an EXPECT;
    // the value is then read as an int all the same.
    zk_int32 AskInt(zk_int32 id, const Cells& arguments = {}) {
        const OrvaneValue answer = Ask(id, arguments);
        EXPECT_TRUE(answer.IsInt()) << id;
        return answer.GetInt();
    }
    zk_float32 AskFloat(zk_int32 id, const Cells& arguments = {}) {
        const OrvaneValue answer = Ask(id, arguments);
        EXPECT_TRUE(answer.IsFloat()) << id;
        return answer.GetFloat();
    }
    // The defaults 1 and 2 for category and word are the pair that the stand-point query 5650 is
    // asked for below. The raw pointer is taken before the move and stays good, since a growing
    // vector moves the unique_ptrs and not the targets.
    ZKTest::FakeLocationTarget* Point(zk_float32 x, zk_float32 z, zk_uint8 a = 1, zk_int32 b = 2) {
        auto point = std::make_unique<ZKTest::FakeLocationTarget>();
        point->position = {x, 0.0f, z, 1.0f};
        point->category = a;
        point->word = b;
        ZKTest::FakeLocationTarget* raw = point.get();
        owned.push_back(std::move(point));
        ZKTest::RegisterTarget(game->GetTargetManager(), raw);
        return raw;
    }
    // A registered character target. Its use is to stand close to a location point, so that the
    // stand-point search treats that point as taken.
    ZKTest::FakeCharacterTarget* Bystander(zk_float32 x, zk_float32 z) {
        auto target = std::make_unique<ZKTest::FakeCharacterTarget>();
        target->position = {x, 0.0f, z, 1.0f};
        target->targetPoint = target->position;
        ZKTest::FakeCharacterTarget* raw = target.get();
        owned.push_back(std::move(target));
        ZKTest::RegisterTarget(game->GetTargetManager(), raw);
        return raw;
    }

    // The AI's search target on the character, at its position (not in the sensor's list).
    TargetCtrl* SearchTarget(CharacterCtrl& character) {
        // The character's position is read once, at this call, so place the character first.
        auto target = std::make_unique<ZKTest::FakeCharacterTarget>(&character);
        character.GetPosition(&target->position);
        target->targetPoint = target->position;
        searchTargets.push_back(std::move(target));
        return searchTargets.back().get();
    }

    ZKTest::BufferHeap nodes;
    GameManagerImp* game = nullptr;
    QueryAi self;
    SearchOrvaneCtrl search;
    ChrOrvaneCtrl host{nodes.get()};
    // Targets that TearDown must unregister. Put a target here only together with a RegisterTarget
    // call, as Point and Bystander do.
    std::vector<std::unique_ptr<TargetCtrl>> owned;
    std::vector<std::unique_ptr<TargetCtrl>> searchTargets;
};

// Compares with an absolute tolerance of 0.001. A failure is reported at the line inside this
// helper, so the label is what tells which check it came from.
void ExpectNear(zk_float32 actual, zk_float32 expected, const char* what) {
    EXPECT_NEAR(actual, expected, 1e-3f) << what;
}

// Takes one route through its stages: no graph, searching, ready to follow, and finally a request
// that cannot have a route. The same query ids are asked again at each stage, so the order of the
// steps is part of the test.
TEST_F(NavQueryTest, RouteQueriesAnswerFromThePathFollower) {
    ChrAiNavimeshCtrl& route = self.ai.GetNavimeshCtrl();
    // Without a graph world: no route asked for, none running into trouble, nothing under the
    // character and nothing ahead.
    EXPECT_EQ(AskInt(5600), 1);
    EXPECT_EQ(AskInt(5601), 1);
    EXPECT_EQ(AskInt(5602), 1);
    EXPECT_EQ(AskInt(5641), 0);
    EXPECT_EQ(AskInt(5646), 0);
    EXPECT_EQ(AskFloat(5644), 0.0f);

    ZKTest::ChrAiNavimeshTestMesh mesh(route);
    // Cell (1, 1) of the first part; the goal in cell (1, 1) of the second, beyond the gate.
    mesh.StandOn(0, 10);
    // A copy of the follower's position, kept as the reference point for the distances below. The
    // character is placed on it as well, so that the character and the follower agree on where
    // they are.
    const Vector4 here = route.position;
    self.character.Place(here);
    ExpectNear(AskFloat(5644), 0.0f, "on the centre of the triangle under the character");
    route.goalPoint = mesh.data->GetPart(1)->GetTriangleCentroid(10);
    // The request only starts a search; the planner has not run yet. That gap lets the next lines
    // see the searching state, in which 5600 and 5601 drop from 1 to 0 while 5602 stays 1.
    ASSERT_TRUE(route.RequestRoute(mesh.Triangle(0, 10), mesh.Triangle(1, 10), 200.0f));
    EXPECT_EQ(AskInt(5600), 0) << "searching";
    EXPECT_EQ(AskInt(5601), 0);
    EXPECT_EQ(AskInt(5602), 1);
    EXPECT_EQ(AskInt(5641), 0) << "no route to follow yet";
    // The distance to the goal point is already available during the search: it is measured
    // straight to the goal and not along a path.
    ExpectNear(AskFloat(5603), ChrOrvaneMoveHelpers::Distance(here, route.goalPoint), "goal point");

    // Runs the search to its end. The two asserts after it tell a finished plan from a failed one,
    // since the checks below need a usable path.
    mesh.Plan();
    ASSERT_TRUE(route.planner->IsFinished());
    ASSERT_FALSE(route.planner->IsFailed());
    const Vector4 next = route.GetMoveTarget();
    ASSERT_EQ(route.following, 1);
    EXPECT_EQ(AskInt(5600), 0);
    EXPECT_EQ(AskInt(5641), 1) << "a ready route not yet at its end";
    EXPECT_EQ(AskInt(5646), 0);
    ExpectNear(AskFloat(5607), ChrOrvaneMoveHelpers::Distance(here, next), "next path point distance");
    // The height is signed, next point minus character, so a point below the character gives a
    // negative answer.
    ExpectNear(AskFloat(5608), next.y - here.y, "next path point height");
    // Facing the next path point: no angle; facing away: half a turn.
    const zk_float32 dx = next.x - here.x, dz = next.z - here.z;
    // The length is taken in the ground plane only, because the facing built from it has no height
    // part. The assert on the next line guards the divisions that follow.
    const zk_float32 length = std::sqrt(dx * dx + dz * dz);
    ASSERT_GT(length, 0.0f);
    self.character.Place(here, {dx / length, 0.0f, dz / length, 0.0f});
    ExpectNear(AskFloat(5604), 0.0f, "facing the next path point");
    self.character.Place(here, {-dx / length, 0.0f, -dz / length, 0.0f});
    ExpectNear(AskFloat(5604), 180.0f, "facing away from it");
    // The exit point of the triangle towards the move target lies beyond the character.
    EXPECT_GT(AskFloat(5645), 0.0f);
    // Kinds other than doors, ladders and crossings are never ahead; nor is a door without its
    // option.
    EXPECT_EQ(AskInt(5640, {I(7)}), 0);
    EXPECT_EQ(AskInt(5640, {I(4)}), 0);

    // The target's area: unknown (it has no navigation location) counts as the goal's.
    QueryCharacter target;
    // With no AI target the answer is 0, while a target whose area is unknown gives 1 two lines
    // on. The two cases must not be merged.
    EXPECT_EQ(AskInt(5605), 0) << "no AI target";
    self.ai.searchCtrl->currentTarget.Set(SearchTarget(target));
    EXPECT_EQ(AskInt(5605), 1) << "unknown area";

    // A request without a goal triangle has no route: over, and no distance to go.
    route.RequestRoute(mesh.Triangle(0, 10), -1, 200.0f);
    // The goal triangle -1 stands for no triangle. This is the one place in the test where 5602
    // answers 0; it was 1 both before the request and during the search.
    EXPECT_EQ(AskInt(5602), 0);
    EXPECT_EQ(AskFloat(5603), 0.0f);
    EXPECT_EQ(AskInt(5641), 0);
    EXPECT_EQ(AskInt(5646), 0);
}

// Query 5643 has a side effect: it stores the part under the character in route.recordedArea and
// answers 1 if that differs from what was stored. Each change is therefore reported once, and an
// extra call would swallow it.
TEST_F(NavQueryTest, TheAreaExitTestRecordsThePartUnderTheCharacterAndReportsWhenItChanged) {
    ChrAiNavimeshCtrl& route = self.ai.GetNavimeshCtrl();
    // Without a graph world the character stands in no part and never leaves one.
    EXPECT_EQ(AskInt(5643), 0);
    EXPECT_EQ(AskInt(5643), 0);
    ZKTest::ChrAiNavimeshTestMesh mesh(route);
    mesh.StandOn(0, 5);
    EXPECT_EQ(AskInt(5643), 1) << "onto the mesh from nowhere";
    EXPECT_EQ(route.recordedArea, mesh.PartKey(0));
    mesh.StandOn(0, 6);
    // Moving from triangle 5 to 6 leaves the part key as it was, so there is no change to report.
    EXPECT_EQ(AskInt(5643), 0) << "another triangle of the same part";
    mesh.StandOn(1, 6);
    EXPECT_EQ(AskInt(5643), 1);
    // The previous call already recorded part 1, so asking again without moving gives 0.
    EXPECT_EQ(AskInt(5643), 0);
    EXPECT_EQ(route.recordedArea, mesh.PartKey(1));
}

TEST_F(NavQueryTest, TheStandPointIsTheFirstFreePointAndTheAnswerIsKeptForThreeTenthsOfASecond) {
    QueryCharacter target;
    target.Place({0.0f, 0.0f, 20.0f, 1.0f});
    EXPECT_EQ(AskInt(5650, {I(1), I(2)}), 0) << "no AI target";
    // Without a target the query answers before it searches, so the countdown is not started and
    // the next call is free to search.
    EXPECT_EQ(host.GetStandPointCountdown(), 0.0f) << "nothing searched";
    self.ai.searchCtrl->currentTarget.Set(SearchTarget(target));

    Point(0.0f, 45.0f);  // beyond the character's distance
    // Only 3 from the target, this point would be the best choice if the bystander 3 to its side
    // did not crowd it.
    ZKTest::FakeLocationTarget* crowded = Point(0.0f, 17.0f);
    Bystander(3.0f, 17.0f);    // within 7.28 of the crowded point
    Point(1.0f, 12.0f, 1, 3);  // another category
    // The bystander at (3, 17) is sqrt(9 + 49) = 7.62 away, just over the 7.28 that would crowd
    // this point. Moving either of them slightly changes the outcome.
    ZKTest::FakeLocationTarget* free = Point(0.0f, 10.0f);
    // A direction unlike the character's facing, so that the check below shows it was taken from
    // the point.
    free->direction = {1.0f, 0.0f, 0.0f, 0.0f};
    (void)crowded;

    EXPECT_EQ(AskInt(5650, {I(1), I(2)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 10.0f);
    EXPECT_EQ(host.GetStandDirection().x, 1.0f);
    ExpectNear(host.GetStandPointCountdown(), 0.3f, "the pace");

    // Asked again within 0.3 s: the first answer, even with the point gone.
    free->position = {0.0f, 0.0f, 100.0f, 1.0f};
    // The target is moved too, so a fresh search could not give the old result by chance.
    target.Place({0.0f, 0.0f, 50.0f, 1.0f});
    // 0.25 of the 0.3 s has passed, so the stored answer still holds.
    host.AddTime(0.25f);
    EXPECT_EQ(AskInt(5650, {I(1), I(2)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 10.0f);
    // After the pace: nothing free within reach; the character's own place is kept.
    self.character.Place({5.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
    target.Place({5.0f, 0.0f, 17.0f, 1.0f});
    // 0.25 + 0.1 = 0.35 s exceeds the pace, so the next call searches again. By now the free point
    // is at z = 100, out of reach, and the bystander still crowds the one at 17.
    host.AddTime(0.1f);
    EXPECT_EQ(AskInt(5650, {I(1), I(2)}), 0);
    EXPECT_FALSE(host.IsStandPointFound());
    // A failed search overwrites the stored point and direction with the character's own position
    // and facing, so the earlier point does not linger.
    EXPECT_EQ(host.GetStandPoint().x, 5.0f);
    EXPECT_EQ(host.GetStandDirection().z, -1.0f);
}

// The arguments of 5650 after the category pair are the visible-only switch, two screen margins
// and the minimum distance to the target. The same three points are searched under different
// arguments, with the camera turned away and then towards them.
TEST_F(NavQueryTest, VisibleOnlyWantsAPointOnScreenFarEnoughAndFallsBackToTheFirstFreeOne) {
    // A camera at the origin looking away from the points: none is on screen.
    Matrix44 away = Matrix44::Identity();
    // Negating both the x and the z row is a half turn about the vertical axis; negating only one
    // would mirror the view instead.
    away.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
    away.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
    CameraManager* camera = game->GetCameraManager();
    ASSERT_NE(ZKTest::UseTestCamera(camera, away), nullptr);
    QueryCharacter target;
    target.Place({0.0f, 0.0f, 30.0f, 1.0f});
    self.ai.searchCtrl->currentTarget.Set(SearchTarget(target));
    // With the target at z = 30 the three points are 20, about 11.2 and 2 away from it, so the
    // search meets them in the order 28, 20, 10.
    Point(0.0f, 10.0f);
    Point(5.0f, 20.0f);
    Point(0.0f, 28.0f);

    // None on screen: the first free point, answered 1.
    EXPECT_EQ(AskInt(5650, {I(1), I(2), I(1), F(0.25f), F(0.5f)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 28.0f) << "the sensor hands the nearest to the target first";

    // Looking at them: the one at 28 is nearer the target than the minimum distance and the one
    // at 20 lies outside the margins (x / z = 0.25), so the one at 10 is taken.
    ZKTest::PlaceTestCamera(camera, Matrix44::Identity());
    // Half a second is more than the pace of 0.3 s. Without it the next call would repeat the
    // stored answer and ignore the new camera and arguments.
    host.AddTime(0.5f);
    EXPECT_EQ(AskInt(5650, {I(1), I(2), I(1), F(0.2f), F(0.2f), F(5.0f)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 10.0f);
    // Wider margins let the one at 20 in.
    host.AddTime(0.5f);
    // The ratio 0.25 now lies within 0.3, and 11.2 is above the minimum of 5. The point at 10
    // would pass as well but comes later in the order.
    EXPECT_EQ(AskInt(5650, {I(1), I(2), I(1), F(0.3f), F(0.3f), F(5.0f)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 20.0f);
    // The default margins are 1.0 and the default minimum distance 0.
    host.AddTime(0.5f);
    // At 2 from the target the point at 28 passes a minimum distance of 0, and it comes first.
    EXPECT_EQ(AskInt(5650, {I(1), I(2), I(1)}), 1);
    EXPECT_EQ(host.GetStandPoint().z, 28.0f);
}

// The queries are first asked without a group, to fix their fallback answers, and then with three
// members on a line along z. The character itself stays at the origin, which makes the distances
// and angles easy to check by hand.
TEST_F(NavQueryTest, FormationQueriesMeasureTheGroupAroundTheCharacter) {
    EXPECT_EQ(AskInt(5700, {I(0)}), 255) << "no group";
    // A negative index gives 0, whereas an index that cannot be served for lack of a group gives
    // 255.
    EXPECT_EQ(AskInt(5700, {I(-1)}), 0);
    EXPECT_EQ(AskInt(5703), 0);
    EXPECT_EQ(AskInt(5713), 0);
    EXPECT_EQ(AskFloat(5707, {I(1)}), 0.0f);
    // A missing member counts as standing at angle 0, which lies in the range 0 to 10, hence the
    // 1.
    EXPECT_EQ(AskInt(5711, {I(1), F(0.0f), F(10.0f), I(0)}), 1) << "no member: angle 0";

    QueryAi leader;
    QueryAi behind;
    // Declared after `leader` and `behind`, so it is destroyed before the members it refers to.
    ZKTest::ChrAiTestGroup group;
    // The order of adding gives the slots: leader 0, the AI under test 1, `behind` 2. The slot
    // numbers in the queries below rely on it.
    for (QueryAi* member : {&leader, &self, &behind}) group.Add(member->ai);
    group.group.sharedValues[2] = 42;
    leader.character.Place({0.0f, 2.0f, 4.0f, 1.0f});
    behind.character.Place({0.0f, 0.0f, -3.0f, 1.0f});

    struct ValueCase {
        zk_int32 index;
        zk_int32 answer;
    };
    // Index 0 was not written and reads 0; 4 and 5 lie past the stored values and give 255, and -1
    // gives 0 as it did without a group.
    for (const ValueCase& c :
         {ValueCase{2, 42}, ValueCase{0, 0}, ValueCase{4, 255}, ValueCase{5, 255}, ValueCase{-1, 0}})
        EXPECT_EQ(AskInt(5700, {I(c.index)}), c.answer) << c.index;
    EXPECT_EQ(AskInt(5702), 1);
    EXPECT_EQ(AskInt(5703), 3);
    EXPECT_EQ(AskInt(5713), 0) << "groups carry no flags";
    EXPECT_EQ(AskInt(5705), 0) << "nor an anchor";
    ExpectNear(AskFloat(5701), std::sqrt(4.0f + 16.0f), "the leader's place without a slot");
    // With an active slot the place to hold is the leader's position plus the offset: (0, 2, 4) +
    // (0, 0, -4) = (0, 2, 0). Only the height of 2 separates it from the character.
    self.ai.GetGroupMember().formationActive = 1;
    self.ai.GetGroupMember().offset = {0.0f, 0.0f, -4.0f, 0.0f};
    ExpectNear(AskFloat(5701), 2.0f, "leader plus offset");
    ExpectNear(AskFloat(5704), 2.0f, "height, unsigned");

    ExpectNear(AskFloat(5707, {I(2)}), 3.0f, "member behind");
    ExpectNear(AskFloat(5708, {I(2)}), 180.0f, "straight behind");
    ExpectNear(AskFloat(5708, {I(0)}), 0.0f, "leader straight ahead");
    // No member has slot 9, so the distance is 0. A caller cannot tell this from a member standing
    // on the same spot.
    EXPECT_EQ(AskFloat(5707, {I(9)}), 0.0f);

    // `outside` set to 1 turns the question round: whether the member's angle lies outside low to
    // high.
    struct RangeCase {
        zk_int32 slot;
        zk_float32 low, high;
        zk_int32 outside;
        zk_int32 answer;
    };
    // The range does not wrap through 0. From 350 to 10 it holds no angle, so even the leader at 0
    // is not inside, and the outside form answers 1 for it. The member behind at 180 is inside 170
    // to 190.
    for (const RangeCase& c : {RangeCase{2, 170.0f, 190.0f, 0, 1}, RangeCase{2, 170.0f, 190.0f, 1, 0},
                               RangeCase{0, 350.0f, 10.0f, 0, 0}, RangeCase{2, 350.0f, 10.0f, 0, 0},
                               RangeCase{0, 350.0f, 10.0f, 1, 1}, RangeCase{0, 0.0f, 10.0f, 0, 1}})
        EXPECT_EQ(AskInt(5711, {I(c.slot), F(c.low), F(c.high), I(c.outside)}), c.answer)
            << c.slot << " " << c.low << "-" << c.high << " outside " << c.outside;

    // Any other member: the leader at 4.47 ahead, the other at 3 behind.
    EXPECT_EQ(AskInt(5709, {F(3.0f), I(1)}), 1);
    // The last argument 1 asks for a member within the distance, with the limit included: 3.0
    // finds the one at 3 and 2.9 does not.
    EXPECT_EQ(AskInt(5709, {F(2.9f), I(1)}), 0);
    // With 0 the question is whether a member stands beyond the distance. The leader at sqrt(20) =
    // 4.47 is the farthest, so 4.5 finds none and 4.4 finds it.
    EXPECT_EQ(AskInt(5709, {F(4.5f), I(0)}), 0);
    EXPECT_EQ(AskInt(5709, {F(4.4f), I(0)}), 1);
    EXPECT_EQ(AskInt(5710, {F(10.0f), I(1)}), 1);
    EXPECT_EQ(AskInt(5710, {F(180.0f), I(0)}), 0);
    EXPECT_EQ(AskInt(5712, {F(90.0f), F(270.0f), I(0)}), 1);
    // Again there is no wrapping: the leader at angle 0 is not found between 350 and 10.
    EXPECT_EQ(AskInt(5712, {F(350.0f), F(10.0f), I(0)}), 0);
    // The AI itself is not another member, wherever it stands.
    group.Remove(leader.ai);
    group.Remove(behind.ai);
    // The AI is at distance 0 from itself and would pass a limit of 100 if it were counted.
    EXPECT_EQ(AskInt(5709, {F(100.0f), I(1)}), 0);
}

// The first block fixes the answers of an AI without a generator entry. The entry `own` is
// attached after it, so checks for the bare case belong above that line.
TEST_F(NavQueryTest, GeneratorAndEventQueriesReadTheSettingsTheEntriesTheFlagsAndTheEventManager) {
    EXPECT_EQ(AskFloat(5660), 60.0f) << "the default home radius without settings";
    EXPECT_EQ(AskInt(5661), 0);
    EXPECT_EQ(AskFloat(5908), 0.0f);
    EXPECT_EQ(AskInt(5907, {I(0)}), 0);
    EXPECT_EQ(AskInt(5909, {I(0)}), 0);
    EXPECT_EQ(AskInt(5913, {I(0)}), 0);
    EXPECT_EQ(AskInt(5903, {I(2)}), 0) << "without settings flag 0 is asked, which is never set";

    // The AI's entry, of a generator in map block 41 (how the flag count takes the other entries
    // of the block is the generator link's test).
    ZKTest::ChrAiTestGeneratorEntry own(self.ai, 1, 41);
    // The script counter and the flag set below both hold 9 at index 1, the index that 5907 and
    // 5706 are asked about.
    own.record.scriptCounters[1] = 9;
    own.settings.SetGroupId(200);
    own.settings.SetHomeRadius(1.5f);
    own.settings.SetExtraValue(-2.5f);
    // Only ids 0 and 3 are filled, so 5909 answers 1 for 3 and 0 for 1, while 4 is past the last
    // id.
    own.settings.SetExtraId(0, 201000);
    own.settings.SetExtraId(3, 201003);
    // The settings and the queries number the event objects differently: setting 3 is read back as
    // query index 1, and setting 0 as query index 2.
    own.settings.SetEventObject(3, 77);  // the second global index
    own.settings.SetEventObject(0, 88);  // the first of the map block
    own.Flags()[1] = 9;

    EXPECT_EQ(AskFloat(5660), 1.5f);
    EXPECT_EQ(AskInt(5661), 200);
    EXPECT_EQ(AskFloat(5908), -2.5f);
    EXPECT_EQ(AskInt(5907, {I(1)}), 9);
    EXPECT_EQ(AskInt(5907, {I(4)}), 0);
    EXPECT_EQ(AskInt(5706, {I(1), I(9), I(0)}), 0) << "not counting itself";
    EXPECT_EQ(AskInt(5706, {I(1), I(9), I(1)}), 1) << "with self";
    EXPECT_EQ(AskInt(5706, {I(1), I(8), I(1)}), 0);
    // 265 has 9 as its low byte, so cutting the argument down to a byte would match the flag. The
    // full value is compared, and the answer is 0.
    EXPECT_EQ(AskInt(5706, {I(1), I(9 + 256), I(1)}), 0) << "no flag holds a value above 255";
    EXPECT_EQ(AskInt(5706, {I(8), I(0), I(1)}), 0);

    EXPECT_EQ(AskInt(5909, {I(3)}), 1);
    EXPECT_EQ(AskInt(5909, {I(1)}), 0);
    EXPECT_EQ(AskInt(5909, {I(4)}), 0);
    // Id 0 now names a flag that is on, while 201003, under id 3, stays off. That sets the two
    // answers of 5903 apart.
    SetEventFlag(201000, true);
    EXPECT_EQ(AskInt(5903, {I(0)}), 1);
    EXPECT_EQ(AskInt(5903, {I(9)}), 1) << "an unknown kind reads kind 0";
    EXPECT_EQ(AskInt(5903, {I(3)}), 0);

    EventManager* events = game->GetEventManager();
    events->eventValues.push_back({77, 1234});
    // Block 41's object table names the character at index 88: the count must exceed the index.
    EventManager::EventObjectTable& blockTable = *events->GetBlockObjects(41);
    // 88 entries cover the indexes 0 to 87, so index 88 is just out of range until one more is
    // pushed.
    blockTable.objects.assign(88, nullptr);
    EXPECT_EQ(AskInt(5913, {I(2)}), 0) << "an index not below the count";
    blockTable.objects.push_back(&self.character);
    EXPECT_EQ(AskInt(5913, {I(1)}), 1234);
    EXPECT_EQ(AskInt(5913, {I(0)}), 0) << "no reference";
    EXPECT_EQ(AskInt(5913, {I(2)}), 88);
    EXPECT_EQ(own.link.GetEventObject(2), &self.character);
    // An object is put at index 0 on purpose: the answer 0 then comes from the rule that index 0
    // means no reference, and not from an empty place in the table.
    blockTable.objects[0] = &self.character;
    EXPECT_EQ(AskInt(5913, {I(3)}), 0) << "index 0 names no object";
    EXPECT_EQ(AskInt(5913, {I(4)}), 0);
    // The global table: i 0 and 1 take bytes 126 and 127.
    EventManager::EventObjectTable& globalTable = events->GetGlobalObjects();
    // 78 entries make 77 the last valid index, the one the settings refer to.
    globalTable.objects.assign(78, nullptr);
    globalTable.objects[77] = &self.character;
    EXPECT_EQ(own.link.GetEventObject(1), &self.character);
    EXPECT_EQ(own.link.GetEventObject(0), nullptr);
    EXPECT_EQ(own.link.GetEventObject(4), nullptr);
    EXPECT_EQ(own.link.GetEventObject(-1), nullptr);
    globalTable.objects.clear();
    // Block 41's table still holds the character at index 88. Entries of other blocks with the
    // same index must get null, which shows that the lookup goes by the entry's own block.
    for (zk_int32 slot : {40, 42}) {
        ZKTest::ChrAiTestGeneratorEntry elsewhere(self.ai, 1, slot);
        elsewhere.settings.SetEventObject(0, 88);
        EXPECT_EQ(elsewhere.link.GetEventObject(2), nullptr) << "another block's table, or no block slot 42";
    }
    blockTable.objects.clear();

    EXPECT_EQ(AskInt(5905), 0);
    EXPECT_EQ(AskInt(5910), 0);
    EXPECT_EQ(AskInt(5912), 0);
    events->eventStateFlag = 1;
    // The counter is 2, yet each of the three answers below is 1: none of them hands the counter
    // back.
    events->eventCounter = 2;
    events->currentEventCharacter = &self.character;
    EXPECT_EQ(AskInt(5905), 1);
    EXPECT_EQ(AskInt(5910), 1);
    EXPECT_EQ(AskInt(5912), 1);
    // Cleared so that the event manager is not left pointing at the test's character while the
    // game is taken down.
    events->currentEventCharacter = nullptr;
}

// Each value is asked for before it is set, where it has a default worth knowing, and again
// afterwards. The distinct values 5, 6 and 7 show that no two of the queries read the same field.
TEST_F(NavQueryTest, TheAiValuesAndTheCharacterTests) {
    EXPECT_EQ(AskInt(5606), 0);
    EXPECT_EQ(AskInt(6008), -1);
    self.ai.behaviourMode = 3;
    EXPECT_EQ(AskInt(5610), 3);
    EXPECT_EQ(AskInt(5620), 0);
    EXPECT_EQ(AskInt(5902), -1);
    EXPECT_EQ(AskInt(5911), 0);
    EXPECT_EQ(AskInt(5906), 0);
    self.ai.externalValue1 = 5;
    self.ai.externalValue2 = 6;
    self.ai.scriptValue = 7;
    EXPECT_EQ(AskInt(5902), 5);
    EXPECT_EQ(AskInt(5911), 6);
    EXPECT_EQ(AskInt(5906), 7);
    self.ai.scriptFlags[7] = 99;
    EXPECT_EQ(AskInt(5900, {I(7)}), 99);
    // Index 7 is the last valid flag. Outside the range the answer is -1, not 0, so it differs
    // from a flag that is merely unset.
    EXPECT_EQ(AskInt(5900, {I(8)}), -1);
    EXPECT_EQ(AskInt(5900, {I(-1)}), -1);

    // The battle machine request when positive, else the second host's machine.
    EXPECT_EQ(AskInt(5901), 0) << "neither";
    ASSERT_TRUE(self.ai.CreateMachines());
    const zk_int32 secondMachine = self.ai.machine2->GetMachineId();
    EXPECT_EQ(AskInt(5901), secondMachine);
    // 0 is not a request: only a positive value takes precedence over the machine of the second
    // host.
    self.ai.forcedMachine2State = 0;
    EXPECT_EQ(AskInt(5901), secondMachine);
    self.ai.forcedMachine2State = 12;
    EXPECT_EQ(AskInt(5901), 12);

    // The logic row's values; integer 0 without one.
    EXPECT_TRUE(Ask(5662).IsInt());
    // Ask is used instead of AskFloat because the answer changes type: an integer 0 without a row,
    // a float once there is one.
    EXPECT_TRUE(Ask(5663).IsInt());
    EXPECT_EQ(AskInt(5664), 0);
    // A zeroed row in raw bytes, filled at the offsets the queries read. The floats go in with
    // memcpy, as a byte buffer may not be written through a float pointer.
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    const zk_float32 a = 2.5f;
    const zk_float32 b = -1.25f;
    std::memcpy(row.data() + 84, &a, sizeof(a));
    std::memcpy(row.data() + 88, &b, sizeof(b));
    // 201 is above 127, so the check also shows that the byte is read as unsigned.
    row[100] = 201;
    self.ai.comParam = row.data();
    EXPECT_EQ(AskFloat(5662), 2.5f);
    EXPECT_EQ(AskFloat(5663), -1.25f);
    EXPECT_EQ(AskInt(5664), 201);

    // The character's no-entry count; its lock-off count is not it.
    ChrMapLocationState& locations = *self.character.GetMapLocationState();
    EXPECT_EQ(AskInt(5630), 0);
    locations.EnterLockOff();
    EXPECT_EQ(AskInt(5630), 0);
    locations.EnterNoEntry();
    EXPECT_EQ(AskInt(5630), 1);
    locations.LeaveNoEntry();
    EXPECT_EQ(AskInt(5630), 0);

    // Status flags 105 and 106.
    EXPECT_EQ(AskInt(5647), 0);
    // Flag 105 is bit 9 of word 3, as 105 = 3 * 32 + 9. Flag 106 is the next bit of the same word,
    // so the last check shows that only a single bit is tested.
    self.character.status.statusFlags[105 / 32] |= 1u << (105 % 32);
    EXPECT_EQ(AskInt(5647), 1);
    EXPECT_EQ(AskInt(5648), 0);
}

// Each cause of turning is set alone and cleared before the next, so every 1 can be traced to one
// cause.
TEST_F(NavQueryTest, TurningIsTheTurnRequestOrTheTurnNodesAndForAPlayerAiItsSyncState) {
    EXPECT_EQ(AskInt(5622), 0);
    self.ai.requestFlags = ChrAi::kRequestTurn;
    EXPECT_EQ(AskInt(5622), 1);
    self.ai.requestFlags = 0;
    self.ai.SetTurnPending(true);
    EXPECT_EQ(AskInt(5622), 1);
    self.ai.SetTurnPending(false);
    for (zk_int32 slot : {39, 40}) {
        self.character.motion.nodeStates[slot] = 2;
        EXPECT_EQ(AskInt(5622), 1) << slot;
        self.character.motion.nodeStates[slot] = 0;
    }
    // Node 38 sits right beside the two turn nodes; with the same state 2 it must not count as
    // turning.
    self.character.motion.nodeStates[38] = 2;
    EXPECT_EQ(AskInt(5622), 0);

    // A player AI's host asks the player AI, whatever the turn state.
    QueryCharacter playerCharacter;
    PlayerAi player(nullptr, nullptr, nullptr);
    player.character = &playerCharacter;
    // A pending turn is set on purpose: it makes an ordinary AI answer 1, but the player host must
    // still answer 0 until the sync state changes.
    player.SetTurnPending(true);
    PlayerOrvaneCtrl playerHost(nodes.get());
    playerHost.BindPlayer(nullptr, &player, &search);
    EXPECT_EQ(playerHost.Query(FakeQuery(5622, {}), nullptr).GetInt(), 0);
    playerCharacter.status.playerSyncState = 2;
    EXPECT_EQ(playerHost.Query(FakeQuery(5622, {}), nullptr).GetInt(), 1);
}

// The count is asked before any item is held, then after adding four of item 100 to the bag. The
// item tables must be installed before the item is added.
TEST_F(NavQueryTest, ThePlayerItemCountAsksTheInventoryForCarriedItems) {
    GameDataManager* data = game->GetGameDataManager();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(AskInt(5904, {I(100)}), 0);
    // The game may already have an inventory, so one is created only if there is none.
    if (data->GetItemInventory() == nullptr) ASSERT_NE(data->CreateInventory(), 0);
    // Item 100 is kept in the bag's item list (type 9 of kind 8, MenuCategoryIconParam row 700).
    using ItemTableTestSupport::Row;
    using ItemTableTestSupport::WriteItemTable;
    using T = Item2ParamContainer;
    // The rows form a chain: item 100 names type 9, and type 9 has kind 8. `tables` is a local and
    // lasts to the end of the test, so the tables stay in place for every inventory call below.
    ItemTableTestSupport::ItemTableInstaller tables(&data->GetItemParams());
    ASSERT_TRUE(tables.Install(T::kItemTypeParam, WriteItemTable({Row(T::kItemTypeParam, 0),
                                                                  Row(T::kItemTypeParam, 9).Set(ItemTypeParamRow::kKind, zk_uint8{8})})));
    ASSERT_TRUE(tables.Install(T::kItemUsageParam, WriteItemTable({Row(T::kItemUsageParam, 0)})));
    ASSERT_TRUE(tables.Install(T::kItemParam, WriteItemTable({Row(T::kItemParam, 0),
                                                              Row(T::kItemParam, 100)
                                                                  .Set(ItemParamRow::kItemTypeId, zk_int32{9})
                                                                  .Set(ItemParamRow::kItemClass, zk_uint8{8})
                                                                  .Set(ItemParamRow::kMaxCount, zk_uint16{99})})));
    ASSERT_TRUE(tables.Install(T::kMenuCategoryIconParam,
                               WriteItemTable({Row(T::kMenuCategoryIconParam, 0).Set(MenuCategoryIconRow::kBagList, zk_uint8{255}),
                                               Row(T::kMenuCategoryIconParam, 700).Set(MenuCategoryIconRow::kBagList, zk_uint8{0})})));
    ItemInventory2* inventory = data->GetItemInventory();
    ASSERT_TRUE(inventory->Reset());
    ItemAddRequest request;
    request.itemId = 100;
    // Four is well below the item's maximum of 99, so the limit does not affect the count.
    request.count = 4;
    inventory->GetManager()->GetBag().AddItem(request);
    EXPECT_EQ(AskInt(5904, {I(100)}), 4);
    EXPECT_EQ(AskInt(5904, {I(101)}), 0) << "not held";
    EXPECT_EQ(AskInt(5904, {I(0)}), 0);
    // The bag is emptied while the test's tables are still installed.
    inventory->Reset();
}

}  // namespace ChrOrvaneCtrlNavQueriesTest
