// The sample enemy's AI script, compiled as the sample world ships it, thinking for a test
// character in a world in play whose local player the enemy generators created, over a small
// navigation graph: it idles until it perceives the player, walks its route to it, and in reach
// asks for its attack once per cool-down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "Fixtures/AiParamWriter.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/NgpWriter.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Fixtures/SampleWorldEnemyAi.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphData.h"
#include "Title/Source/Game/Navigation/Graph/NvNaviGraphSpatial.h"
#include "Title/Source/Game/Navigation/NvNaviGraphWorld.h"
#include "Title/Source/Game/Navigation/NvNavigationSystem.h"
#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace SampleEnemyAiScriptTest {

using namespace ChrAiRequestFlags;

constexpr zk_float32 kFrame = 0.016f;
// Where the generators put the player, on the graph below.
const Vector4 kPlayerStart = {4.0f, 0.0f, -2.0f, 1.0f};

// What the AI asked for in one frame: its attack, a walk along its route (the path-following
// move at the walk's amount; a turn towards the target is a short move of another kind) and the
// route it last asked for (the goal triangle, -1 before any, and the goal point).
struct Requests {
    bool attack = false;
    bool walk = false;
    bool anyMove = false;
    zk_int32 routeGoal = -1;
    bool noRoute = false;
    Vector4 goalPoint = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 move = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The enemy's path follower, which finds the triangles under and near a point on the test's graph
// (a character placed by a test has no navigation location to name its area's graph).
struct GraphFollower final : ChrAiNavimeshCtrl {
    explicit GraphFollower(const NvNaviGraphData* graphData) : data(graphData) {}
    zk_int32 FindTriangleUnder(const Vector4& from, const Vector4& vector) override {
        return NvFindTriangleOnSegment(data, Segment3{from, vector}, nullptr);
    }
    zk_int32 FindNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits, zk_int32) override {
        return NvFindNearestPart(data, point, radius, bits, nullptr);
    }
    const NvNaviGraphData* data;
};

// A world in play with its local player at (4, 0, -2), the sample enemy's rows and script, and a
// navigation graph in the game's graph world: two parts of 4 x 4 cells of 2 m, x from -8 to 8 and
// z from -6 to 2, joined at x = 0. The enemy is a test character west of the player on the line
// z = -2, facing it or facing away.
class SampleEnemyAiTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    SampleEnemyAiTest() { playerStart = kPlayerStart; }
    void SetUp() override {
        LocalPlayerWorldTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game->GetTargetManager() && game->GetAiManager() && game->GetNavigationSystem());
        ASSERT_EQ(game->GetLocalPlayerCharacter(), player);
        game->GetTargetManager()->Update();

        ASSERT_TRUE(aiTables.Deliver(game->GetAiManager(),
                                     ZKTest::WriteAiSharedParamTable(ZKTest::SampleAiSharedRows()),
                                     ZKTest::WriteAiComParamTable({ZKTest::SampleEnemyAiComRow()})));
        scriptBytes = ZKTest::SampleEnemyAiScript();
        script = std::make_unique<OrvaneResourceObject>(u"ai220000", u"ai220000", GetGlobalHeapAllocator());
        ASSERT_TRUE(script->OnFileRead(scriptBytes.data(), static_cast<zk_uint32>(scriptBytes.size())));
        script->SetLoadState(kResourceLoadLoaded);
        // The test's own reference: the AI's releases never free it.
        script->AddReference();
        ASSERT_TRUE(enemy.AddTarget(&enemyTarget));

        ZKTest::NgpGridOptions grid;
        grid.area = 1;
        grid.partsX = 2;
        grid.cellsX = 4;
        grid.cellsZ = 4;
        grid.cellSize = 2.0f;
        grid.origin[0] = -8.0f;
        grid.origin[2] = -6.0f;
        graph = NvNaviGraphData::Create(GetSystemHeapAllocator());
        graph->AddRef();
        const ZKTest::Bytes ngp = ZKTest::WriteNgp(ZKTest::MakeNgpGrid(grid));
        ASSERT_TRUE(graph->Load(ngp.data(), static_cast<zk_int64>(ngp.size())));
        ASSERT_TRUE(GraphWorld()->AddGraphData(graph));
    }
    void TearDown() override {
        ai.reset();
        if (graph != nullptr) {
            if (game != nullptr && game->GetNavigationSystem() != nullptr) GraphWorld()->RemoveGraphData(graph);
            graph->Unref();
        }
        script.reset();
        aiTables.Shutdown();
        LocalPlayerWorldTest::TearDown();
    }
    NvNaviGraphWorld* GraphWorld() const { return game->GetNavigationSystem()->GetGraphWorld(); }

    static Matrix44 Upright(const Vector4& position, zk_float32 facingX) {
        Matrix44 matrix = Matrix44::Identity();
        matrix.row[0] = {0.0f, 0.0f, -facingX, 0.0f};
        matrix.row[2] = {facingX, 0.0f, 0.0f, 0.0f};
        matrix.row[3] = position;
        return matrix;
    }
    void PlacePlayer(zk_float32 x) {
        player->SetWorldMatrix(Upright({x, kPlayerStart.y, kPlayerStart.z, 1.0f}, -1.0f));
    }
    // The enemy stands distance metres west of the player, facing east (towards it) or west.
    void PlaceEnemy(zk_float32 distance, bool facingPlayer) {
        Vector4 at;
        player->GetPosition(&at);
        at.x -= distance;
        enemy.SetWorldMatrix(Upright(at, facingPlayer ? 1.0f : -1.0f));
    }
    // The AI of the enemy with the script loaded, as the AI manager's characters get it, stepped
    // until its machines run.
    void StartAi() {
        ai.reset();
        ai = std::make_unique<ChrAi>(nullptr);
        ai->navimeshCtrl = std::make_unique<GraphFollower>(graph);
        ASSERT_TRUE(ai->Initialize(&enemy, ZKTest::kSampleEnemyAiScriptId, -1, 0));
        ASSERT_NE(ai->GetLogicRow(), nullptr) << "the AI manager holds the enemy's logic row";
        script->AddReference();
        script->AddReference();
        ai->script1 = script.get();
        ai->script2 = script.get();
        for (zk_int32 frame = 0; frame < 4 && (!ai->IsReady() || ai->GetStartDelay() != 0); ++frame) Step();
        ASSERT_TRUE(ai->IsReady());
        ASSERT_EQ(ai->GetStartDelay(), 0);
    }
    // One frame as the game runs it: the navigation step, the AI's think step, its output.
    Requests Step() {
        game->GetNavigationSystem()->Update(kFrame);
        ai->Think(GameTestSupport::Frame(kFrame));
        ai->Output(kFrame);
        Requests seen;
        seen.attack = (ai->requestFlags & kFirstAction) != 0;
        EXPECT_EQ(ai->requestedAction, seen.attack ? ZKTest::kSampleEnemyAttackActionId : -1);
        seen.move = ai->moveVector;
        const zk_float32 length =
            std::sqrt(seen.move.x * seen.move.x + seen.move.y * seen.move.y + seen.move.z * seen.move.z);
        seen.anyMove = length > 0.0f || (ai->requestFlags & (kFirstStyle0 | kFirstStyle1 | kFirstStyle2)) != 0;
        seen.walk = (ai->requestFlags & kFirstStyle0) != 0 && (ai->requestFlags & kFirstTowardTarget) == 0 &&
                    std::fabs(length - ZKTest::kSampleEnemyWalkAmount) < 1e-4f;
        const ChrAiNavimeshCtrl& nav = ai->GetNavimeshCtrl();
        seen.routeGoal = nav.lastGoal;
        seen.noRoute = nav.noRoute != 0;
        seen.goalPoint = nav.goalPoint;
        return seen;
    }

    ZKTest::AiTableLoader aiTables;
    ZKTest::Bytes scriptBytes;
    std::unique_ptr<OrvaneResourceObject> script;
    NvNaviGraphData* graph = nullptr;
    ZKTest::ChrAiTestCharacter enemy;
    TargetCharacterCtrl enemyTarget{&enemy};
    std::unique_ptr<ChrAi> ai;
};

// Frames enough for several route plans and two cool-downs.
constexpr zk_int32 kManyFrames = 300;

// The seconds of n frames lie past the limit, by at most two frames (the state time is counted in
// frames).
::testing::AssertionResult JustPast(zk_int32 frames, zk_float32 limit) {
    const zk_float32 seconds = static_cast<zk_float32>(frames) * kFrame;
    if (seconds > limit && seconds <= limit + 2.0f * kFrame) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << frames << " frames (" << seconds << " s) after, not just past " << limit << " s";
}

TEST_F(SampleEnemyAiTest, ItIdlesUntilItPerceivesThePlayerThenWalksItsRouteToItEveryStep) {
    struct Placement {
        const char* name;
        zk_float32 distance;
        bool facingPlayer;
        bool perceived;
    };
    const Placement placements[] = {
        {"far beyond its sight range", 25.0f, true, false},
        {"just beyond its sight range", ZKTest::kSampleEnemySightRange + 0.5f, true, false},
        {"in range but facing away", 10.0f, false, false},
        {"just within its sight range", ZKTest::kSampleEnemySightRange - 0.5f, true, true},
        {"in range, facing it", 10.0f, true, true},
        {"just out of reach", ZKTest::kSampleEnemyAttackDistance + 0.2f, true, true},
        {"within the near range, facing away", ZKTest::kSampleEnemyNearRange - 0.5f, false, true},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        PlaceEnemy(p.distance, p.facingPlayer);
        ASSERT_NO_FATAL_FAILURE(StartAi());
        zk_int32 walkFrom = -1;
        for (zk_int32 frame = 0; frame < kManyFrames; ++frame) {
            const Requests seen = Step();
            ASSERT_FALSE(seen.attack) << frame;
            if (!p.perceived) {
                ASSERT_FALSE(seen.anyMove) << frame;
                ASSERT_EQ(seen.routeGoal, -1) << frame << ": no route asked for";
                ASSERT_FALSE(seen.noRoute) << frame << ": no route asked for";
                continue;
            }
            if (walkFrom < 0 && seen.walk) walkFrom = frame;
            // Once it walks, it walks every step, through the route's re-plans.
            if (walkFrom >= 0) ASSERT_TRUE(seen.walk) << frame;
        }
        if (!p.perceived) continue;
        // Its first step targets the player, the next one sees it and sets off.
        EXPECT_EQ(walkFrom, 1);
        // Its route goes to the player, and its walk heads for the route's next point.
        const ChrAiNavimeshCtrl& nav = ai->GetNavimeshCtrl();
        EXPECT_TRUE(nav.IsRouteReady());
        EXPECT_NEAR(nav.goalPoint.x, kPlayerStart.x, 0.01f);
        EXPECT_NEAR(nav.goalPoint.z, kPlayerStart.z, 0.01f);
        Vector4 at;
        enemy.GetPosition(&at);
        const zk_float32 dx = nav.lastMoveTarget.x - at.x;
        const zk_float32 dz = nav.lastMoveTarget.z - at.z;
        const zk_float32 length = std::sqrt(dx * dx + dz * dz);
        ASSERT_GT(length, 0.0f);
        EXPECT_NEAR(ai->moveVector.x, ZKTest::kSampleEnemyWalkAmount * dx / length, 1e-4f);
        EXPECT_NEAR(ai->moveVector.z, ZKTest::kSampleEnemyWalkAmount * dz / length, 1e-4f);
    }
}

TEST_F(SampleEnemyAiTest, ItPlansItsRouteAtTheApproachsEntryAndAgainEachReplanTime) {
    PlaceEnemy(10.0f, true);
    ASSERT_NO_FATAL_FAILURE(StartAi());
    Requests seen;
    zk_int32 frame = 0;
    for (; frame < 4 && !(seen = Step()).walk; ++frame) {
    }
    ASSERT_TRUE(seen.walk);
    const zk_int32 entry = frame;
    const zk_int32 firstGoal = seen.routeGoal;
    ASSERT_NE(firstGoal, -1) << "the route asked for at the state's entry";
    EXPECT_NEAR(seen.goalPoint.x, kPlayerStart.x, 0.01f);
    // The player moves on a little (onto another triangle); the route follows only at the re-plan.
    PlacePlayer(kPlayerStart.x + 3.0f);
    zk_int32 replanned = 0;
    for (zk_int32 n = 1; n < 100 && replanned == 0; ++n) {
        seen = Step();
        ASSERT_TRUE(seen.walk) << n;
        if (seen.routeGoal != firstGoal) replanned = n;
    }
    EXPECT_TRUE(JustPast(replanned, ZKTest::kSampleEnemyReplanSeconds)) << "entered at frame " << entry;
    EXPECT_NEAR(seen.goalPoint.x, kPlayerStart.x + 3.0f, 0.01f);
    EXPECT_NEAR(seen.goalPoint.z, kPlayerStart.z, 0.01f);
}

TEST_F(SampleEnemyAiTest, InReachItAsksForItsAttackOnceAtEntryAndAgainEachCoolDown) {
    PlaceEnemy(1.0f, true);
    ASSERT_NO_FATAL_FAILURE(StartAi());
    std::vector<zk_int32> attacks;
    for (zk_int32 frame = 0; frame < kManyFrames; ++frame) {
        const Requests seen = Step();
        if (seen.attack) attacks.push_back(frame);
        // The step that sees the player passes through the approach (one walk step goes out with
        // the attack); from then on the enemy stands and attacks.
        if (!attacks.empty() && frame > attacks[0]) ASSERT_FALSE(seen.anyMove) << frame;
    }
    // Its first step targets the player; the next one sees it, and in reach asks at once.
    ASSERT_GE(attacks.size(), 3u);
    EXPECT_EQ(attacks[0], 1);
    for (std::size_t i = 1; i < attacks.size(); ++i)
        EXPECT_TRUE(JustPast(attacks[i] - attacks[i - 1], ZKTest::kSampleEnemyAttackCooldown)) << "attack " << i;
}

TEST_F(SampleEnemyAiTest, OutOfReachAfterTheCoolDownItApproachesAgainAndAttacksOnceBackInReach) {
    const zk_float32 near = -1.0f;
    const zk_float32 away = 3.0f;
    PlacePlayer(near);
    PlaceEnemy(1.0f, true);
    ASSERT_NO_FATAL_FAILURE(StartAi());
    Requests seen;
    for (zk_int32 frame = 0; frame < 4 && !(seen = Step()).attack; ++frame) {
    }
    ASSERT_TRUE(seen.attack);

    // The player steps back out of reach, straight ahead of the enemy (which still faces it): the
    // enemy stands in its attack until the cool-down has passed, then walks again.
    PlacePlayer(away);
    zk_int32 walked = 0;
    for (zk_int32 n = 1; n < 200 && walked == 0; ++n) {
        seen = Step();
        if (seen.walk) {
            walked = n;
            break;
        }
        ASSERT_FALSE(seen.attack) << n;
        ASSERT_FALSE(seen.anyMove) << n;
    }
    EXPECT_TRUE(JustPast(walked, ZKTest::kSampleEnemyAttackCooldown));
    EXPECT_FALSE(seen.attack);
    EXPECT_NEAR(seen.goalPoint.x, away, 0.01f) << "a fresh route to where the player stands now";
    for (zk_int32 n = 0; n < 30; ++n) {
        seen = Step();
        ASSERT_TRUE(seen.walk) << n;
        ASSERT_FALSE(seen.attack) << n;
    }

    // Back in reach: the attack goes out at once, then not before the next cool-down.
    PlacePlayer(near);
    seen = Step();
    EXPECT_TRUE(seen.attack);
    zk_int32 again = 0;
    for (zk_int32 n = 1; n < 200 && again == 0; ++n) {
        seen = Step();
        ASSERT_FALSE(seen.walk) << n;
        if (seen.attack) again = n;
    }
    EXPECT_TRUE(JustPast(again, ZKTest::kSampleEnemyAttackCooldown));
}

}  // namespace SampleEnemyAiScriptTest
