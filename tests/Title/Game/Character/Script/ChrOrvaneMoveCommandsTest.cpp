// The AI script's turning, path-request, walking and formation commands, and the direction,
// pick, jitter, approach and step-check pieces they share, run on an AI host bound to an AI
// stand-in whose character, search target, navigation answers and formation group the tests lay
// out. A frame is the commands issued, then the host's AddTime.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Fixtures/ChrAiTestGroup.h"
#include "Title/Game/Character/Script/OrvaneHostTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Character/EnemyMovementTestSupport.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshTestMesh.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

namespace ChrOrvaneMoveCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;
typedef ChrOrvaneMoveHelpers Move;

constexpr zk_float32 kTolerance = 1e-5f;

// A character with a status record.
class MoveCharacter : public EnemyMovementTestSupport::WithEnemyMovement<OrvaneHostTestSupport::PlacedCharacter> {
public:
    // The base keeps a bare pointer to the member. The destructor takes it back because status is
    // destroyed before the base classes are, whose destructors would otherwise still hold its
    // address.
    MoveCharacter() { m_statusRecord = &status; }
    ~MoveCharacter() override { m_statusRecord = nullptr; }
    ChrStatusRecord status;
};

typedef OrvaneHostTestSupport::CharacterAi<MoveCharacter> MoveAi;

// The host is bound to an AI that comes with its own character, and the tests read the AI's fields
// after each frame. Unlike a scripted host, this one draws from the game's shared generator, so
// tests either set its next word or accept a range of results.
class MoveCommandTest : public OrvaneHostTestSupport::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        host.Bind(nullptr, &self.ai, &search);
    }
    // The order matters: Stop makes the host give its nodes back, and the allocator is counted
    // after that. The host itself is destroyed later than TearDown, so without Stop its running
    // nodes would still be counted.
    void TearDown() override {
        host.Stop();
        ChrAiCharacterFacts::Clear();
        EXPECT_EQ(nodes->GetAllocatedBlockCount(), 0u) << "every node went back to the node allocator";
        HostTest::TearDown();
    }
    // Issuing is kept apart from the time step so that a test can put several commands into one
    // frame.
    void Command(zk_int32 id, const Cells& arguments = {}) {
        FakeEvent event(id, arguments);
        host.OnEvent(event, host.GetMachine());
    }
    // One frame of a script that issues the command.
    void Frame(zk_int32 id, const Cells& arguments = {}, zk_float32 dt = 1.0f / 30.0f) {
        // Nothing is cleared before the command, so flags and vectors of earlier frames stay. A
        // test that compares the whole flag word or looks for a missing write resets them itself.
        Command(id, arguments);
        host.AddTime(dt);
    }
    // The AI's search target: a target control at the point, the search controller facing as
    // given.
    void TargetAt(const Vector4& position, const Vector4& facing = {0.0f, 0.0f, 1.0f, 0.0f}) {
        // The fixture owns the control and makes a new one on each call, so nothing set on an
        // earlier target carries over. The facing is stored on the control last, after it has
        // become the search target.
        target = std::make_unique<ZKTest::FakeCharacterTarget>();
        target->PlaceAt(position);
        self.ai.searchCtrl->currentTarget.Set(target.get());
        target->direction = facing;
    }
    void MoveAt(const Vector4& move) {
        self.character.SetMove(move);
    }
    // The generator's state whose next word is w (see the script host's tests).
    void NextWordIs(zk_uint32 word) {
        XorShiftRandom& random = game->GetRandom();
        // With the three older state words 0, a xorshift step returns w ^ (w >> 19). The shift
        // reaches the low 13 bits alone, so the top 19 bits of the wanted word can be stored
        // unchanged.
        zk_uint32 stored = word & 0xFFFFE000u;
        // The low 13 bits have to undo the shift, and the bits they depend on are already in place
        // above. For word 6 the top part is 0 and the low part stays 6.
        stored |= (word ^ (stored >> 19)) & 0x1FFFu;
        random.state = {0, 0, 0, stored};
    }

    MoveAi self;
    SearchOrvaneCtrl search;
    ChrOrvaneCtrl host{nodes.get()};
    std::unique_ptr<ZKTest::FakeCharacterTarget> target;
};

void ExpectVector(const Vector4& actual, zk_float32 x, zk_float32 y, zk_float32 z, const char* what) {
    EXPECT_NEAR(actual.x, x, kTolerance) << what;
    EXPECT_NEAR(actual.y, y, kTolerance) << what;
    EXPECT_NEAR(actual.z, z, kTolerance) << what;
}

// ---- Shared pieces

TEST(MoveHelpersTest, DirectionNumbersTurnTheBaseAndZeroGivesTheZeroVector) {
    // Sine and cosine of 45 degrees, the components of the four diagonal directions.
    const zk_float32 h = std::sqrt(0.5f);
    struct Case {
        zk_int32 number;
        zk_float32 x, z;
    };
    // From a base along +z; positive angles turn toward +x.
    const Case cases[] = {{0, 0.0f, 0.0f}, {1, 0.0f, 1.0f}, {2, 0.0f, -1.0f}, {3, -1.0f, 0.0f},
                          {4, 1.0f, 0.0f}, {5, -h, h},      {6, h, h},        {7, -h, -h},
                          {8, h, -h},      {9, 0.0f, 0.0f}, {-1, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        // The numbers 9 and -1 lie outside the directions and give the same zero vector as 0, so a
        // caller that passes on a failed pick of -1 gets a standstill and not a stray direction.
        const Vector4 d = Move::DirectionFrom({0.0f, 0.0f, 1.0f, 0.0f}, c.number);
        EXPECT_NEAR(d.x, c.x, kTolerance) << c.number;
        EXPECT_NEAR(d.z, c.z, kTolerance) << c.number;
        EXPECT_EQ(d.y, 0.0f) << c.number;
    }
    ExpectVector(Move::TurnHorizontal({0.0f, 0.0f, 1.0f, 0.0f}, Move::DegreesToRadians(90.0f)), 1.0f, 0.0f,
                 0.0f, "(0, 0, 1) turned by +90 degrees");
    // A base off the axes shows that the turn works on both components; the cases above start from
    // +z alone.
    ExpectVector(Move::DirectionFrom({0.6f, 0.0f, -0.8f, 0.0f}, 2), -0.6f, 0.0f, 0.8f,
                 "number 2 reverses any base");
    ExpectVector(Move::DirectionFrom({0.6f, 0.0f, -0.8f, 0.0f}, 0), 0.0f, 0.0f, 0.0f,
                 "number 0 whatever the base");
    // The angle runs from the first vector to the second and is positive toward +x, which matches
    // the sense of TurnHorizontal.
    EXPECT_NEAR(Move::SignedAngle({0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}), 1.5707963f,
                kTolerance);
    // Full turns are added or taken off until the angle lies within half a turn: 270 - 360 = -90
    // and -200 + 360 = 160.
    EXPECT_NEAR(Move::WrapAngle(Move::DegreesToRadians(270.0f)), Move::DegreesToRadians(-90.0f), kTolerance);
    EXPECT_NEAR(Move::WrapAngle(Move::DegreesToRadians(-200.0f)), Move::DegreesToRadians(160.0f), kTolerance);
}

TEST(MoveHelpersTest, APickDropsTheWordModuloCountLowestBitsAndTakesTheLowestLeft) {
    // Set {1, 3, 4, 8}: n = 4.
    const zk_uint32 set = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 8);
    // With four bits set the word counts modulo 4. Word 0 drops nothing and gives 1, word 2 drops
    // 1 and 3 and gives 4, word 7 drops three and gives 8, and word 9 drops one and gives 3.
    EXPECT_EQ(Move::PickFromSet(set, 0), 1);
    EXPECT_EQ(Move::PickFromSet(set, 2), 4);
    EXPECT_EQ(Move::PickFromSet(set, 7), 8);
    EXPECT_EQ(Move::PickFromSet(set, 9), 3);
    // An empty set has a count of 0, which cannot serve as a divisor, so it has to be answered
    // before the modulo.
    EXPECT_EQ(Move::PickFromSet(0u, 5), -1) << "nothing is picked from an empty set";
    // Without 4 the set is {1, 3, 8}. The count falls to 3 with it, 2 mod 3 drops two bits, and 8
    // is left.
    EXPECT_EQ(Move::PickFromSet(Move::WithoutDirection(set, 4), 2), 8) << "a failed pick's bit is gone";
    // A result of 0 is a real pick, so callers have to test for -1 and not for zero.
    EXPECT_EQ(Move::PickFromSet(1u, 123), 0) << "direction 0 can be picked";
}

TEST_F(MoveCommandTest, PicksDrawFromTheSharedGeneratorAndTheJitterStaysWithinItsHalfWidth) {
    NextWordIs(6);
    // Two of the four bits are dropped, 2 and 5, which leaves 7 as the lowest.
    EXPECT_EQ(Move::PickDirection(host, (1u << 2) | (1u << 5) | (1u << 7) | (1u << 8)), 7) << "6 mod 4 = 2";
    // A copy of the generator is taken so that its state can be compared after the empty pick. A
    // draw would change the sequence that every other user of the shared generator sees.
    const XorShiftRandom before = game->GetRandom();
    EXPECT_EQ(Move::PickDirection(host, 0u), -1);
    EXPECT_EQ(game->GetRandom().state.w, before.state.w) << "an empty set draws nothing";
    // The generator runs free here, so the test checks the bound over many draws and no single
    // value.
    for (zk_int32 n = 0; n < 200; ++n) {
        const zk_float32 jitter = Move::RandomJitter(host);
        EXPECT_LE(std::fabs(jitter), Move::kJitterHalfWidth);
    }
}

TEST_F(MoveCommandTest, TheApproachRadiusFollowsTheBehaviourModeAndTheTargetsReach) {
    // Without a target there is no distance to work from, and the radius is 0 instead of an error.
    EXPECT_EQ(Move::ApproachRadius(host), 0.0f) << "no search target";
    // The target 8 m ahead facing the character; its reach at radius 1 is 2 m: r = 0.5 x 8 / 2 = 2.
    TargetAt({0.0f, 0.0f, 8.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
    self.ai.searchPointReach = 2.0f;
    struct Case {
        zk_int32 mode;
        zk_float32 radius;
    };
    // Mode 0 takes the full 2 m, mode 1 half of it and mode 2 a quarter, while mode 3 has no
    // radius at all. The target's distance and reach are the same in all four.
    for (const Case& c : {Case{0, 2.0f}, Case{1, 1.0f}, Case{2, 0.5f}, Case{3, 0.0f}}) {
        self.ai.behaviourMode = c.mode;
        EXPECT_NEAR(Move::ApproachRadius(host), c.radius, kTolerance) << "mode " << c.mode;
    }
    // Behind the target its reach is the character's own speed.
    self.ai.behaviourMode = 0;
    // The target now looks away from the character, which puts the character behind it, and the
    // reach of 2 set above no longer counts.
    target->direction = {0.0f, 0.0f, 1.0f, 0.0f};
    // The reach is the divisor of the formula, so a speed of 0 has to be caught and gives a radius
    // of 0.
    EXPECT_EQ(Move::ApproachRadius(host), 0.0f) << "a standing character has no reach";
    MoveAt({0.0f, 0.0f, 4.0f, 0.0f});
    // A speed of 4 gives 0.5 x 8 / 4 = 1. At a speed of 0.5 the formula gives 8, which is cut to
    // 3.
    EXPECT_NEAR(Move::ApproachRadius(host), 1.0f, kTolerance);
    MoveAt({0.0f, 0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(Move::ApproachRadius(host), 3.0f, kTolerance) << "mode 0 stops at 3";
}

TEST_F(MoveCommandTest, TheStepCheckRunsTheMeshTestAtMostEveryThreeTenthsOfASecond) {
    ChrAiNavimeshCtrl& nav = self.ai.GetNavimeshCtrl();
    const Vector4 step = {0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(Move::CheckStep(host, step, 2.0f));
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), 1u);
    // The mesh test itself starts the cooldown. After 0.2 s there is 0.1 left and the next check
    // skips the mesh; a further 0.15 s uses it up.
    EXPECT_FLOAT_EQ(host.GetMoveCheckCooldown(), 0.3f);
    host.AddTime(0.2f);
    EXPECT_TRUE(Move::CheckStep(host, step, 2.0f));
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), 2u) << "the barrier test runs every time";
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), 1u) << "the mesh test waits for the cooldown";
    host.AddTime(0.15f);
    // The cooldown has run out, so the mesh is asked again and its new answer blocks the move.
    // That was the second mesh test, and it starts the cooldown once more.
    ChrAiStepRecordOf(&nav).onMeshDefault = false;
    EXPECT_FALSE(Move::CheckStep(host, step, 2.0f));
    EXPECT_TRUE(host.IsMoveBlocked());
    host.SetMoveBlocked(false);
    // The three checks above have logged three barrier tests, so the fourth answer is the one this
    // check gets. The mesh log stays at two entries, which shows that the barrier test alone
    // caused the block.
    ChrAiStepRecordOf(&nav).stepClearScript = {true, true, true, false};
    EXPECT_FALSE(Move::CheckStep(host, step, 2.0f)) << "a failing barrier test blocks";
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), 2u);
}

// ---- Turning and facing

constexpr zk_uint32 kTurnRequest = 0x1000000u;
// Of the turning commands tested here, 5903, which turns to the search target, is the one that
// sends this bit beside the request.
constexpr zk_uint32 kTracking = 0x2000000u;
constexpr zk_uint32 kPathRequest = 0x20000u;
// This bit goes out beside the path request when the command's variant argument is set, and stays
// clear otherwise.
constexpr zk_uint32 kPathVariant = 0x40000u;

TEST_F(MoveCommandTest, TurningCommandsSendTheirTargetAngleAndTrackingBitOnTheFirstFrame) {
    // The character at the origin facing +z; the search target at +x, the next path point behind,
    // the waypoint at -x, the home direction 45 degrees to the right.
    TargetAt({5.0f, 0.0f, 0.0f, 1.0f});
    ZKTest::ChrAiNavimeshTestMesh mesh(self.ai.GetNavimeshCtrl());
    mesh.RouteTo({0.0f, 0.0f, -3.0f, 1.0f});
    self.ai.waypoint = {-2.0f, 0.0f, 0.0f, 1.0f};
    ZKTest::ChrAiTestGeneratorEntry generated(self.ai);
    generated.link.homeDirection = {0.70710678f, 0.0f, 0.70710678f, 0.0f};
    struct Case {
        zk_int32 id;
        Cells arguments;
        zk_float32 degrees;
        bool tracking;
    };
    // Id 5900 measures its angle from the facing when the second cell is 0 and from the target
    // direction when it is 1. The target is at +90, so -30 gives 60, and 150 gives 240, which
    // wraps to -120. The other ids take their angle from the point or direction laid out above.
    const Case cases[] = {
        {5900, {F(90.0f), I(0)}, 90.0f, false},
        {5900, {F(-30.0f), I(1)}, 60.0f, false},
        {5900, {F(150.0f), I(1)}, -120.0f, false},
        {5903, {}, 90.0f, true},
        {5904, {}, 180.0f, false},
        {5905, {}, -90.0f, false},
        {5906, {}, 45.0f, false},
    };
    for (const Case& c : cases) {
        self.ai.requestFlags = 0;
        // The bit is set beforehand so that the check further down proves that the command cleared
        // it on its first frame.
        self.ai.SetTurnPending(true);
        Frame(c.id, c.arguments);
        EXPECT_NEAR(std::fabs(self.ai.aimValue), std::fabs(Move::DegreesToRadians(c.degrees)), 1e-4f) << c.id;
        // The sign is compared below half a turn only. The path point straight behind may come out
        // as +180 or -180, which is the same turn.
        if (std::fabs(c.degrees) < 179.0f)
            EXPECT_NEAR(self.ai.aimValue, Move::DegreesToRadians(c.degrees), 1e-4f) << c.id;
        EXPECT_EQ(self.ai.requestFlags, kTurnRequest | (c.tracking ? kTracking : 0u) | 0x2u)
            << c.id << ": a standing character only asks for the turn";
        EXPECT_FALSE(self.ai.IsTurnPending()) << c.id;
        // A null hook call serves as the entry of a new state here. Ending the node also makes the
        // next case a first frame again, which matters because the angle is sent on the first
        // frame.
        host.OnHook(nullptr);
        EXPECT_EQ(host.GetCommandNodeCount(), 0) << c.id << ": the node ends at the state entry";
    }
    self.ai.searchCtrl->currentTarget.Set(nullptr);
    // The second cell asks for the target direction, but there is none, so the base falls back to
    // the facing at angle 0.
    Frame(5900, {F(90.0f), I(1)});
    EXPECT_NEAR(self.ai.aimValue, 1.5707963f, 1e-5f) << "without a target a quarter turn from the facing";
}

TEST_F(MoveCommandTest, AMovingCharacterTurnsWithItsMoveAndFaceVectorsAlongTheFacing) {
    self.character.Place({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    MoveAt({0.5f, 0.0f, 0.0f, 0.0f});
    Frame(5900, {F(90.0f)});
    // The mask 0x90000 covers bits 0x80000 and 0x10000, and one of the two is expected. The turn
    // request's own bits are left out of the comparison.
    EXPECT_EQ(self.ai.requestFlags & 0x90000u, 0x80000u);
    // The vector has length 1 although the character moves at 0.5: the command writes the facing
    // itself and not the current move.
    ExpectVector(self.ai.moveVector, 1.0f, 0.0f, 0.0f, "move vector");
    ExpectVector(self.ai.pointB, 1.0f, 0.0f, 0.0f, "face vector");
    // The movement kind is the one of the first frame.
    self.character.status.movementKind = 4;
    self.ai.requestFlags = 0;
    Frame(5900, {F(90.0f)});
    EXPECT_EQ(self.ai.requestFlags & 0x90000u, 0x80000u);
    // The movement kind is read when the node is made. Once the old node has ended, the next frame
    // makes one that sees kind 4 and picks the other bit.
    host.OnHook(nullptr);
    self.ai.requestFlags = 0;
    Frame(5900, {F(90.0f)});
    EXPECT_EQ(self.ai.requestFlags & 0x90000u, 0x10000u) << "moving in action state 4";
}

TEST_F(MoveCommandTest, APendingTurnIsSentAgainOnThe21stFrameAndGivenUpAfterFiveSeconds) {
    TargetAt({5.0f, 0.0f, 0.0f, 1.0f});
    for (const zk_int32 id : {5900, 5903, 5904, 5905, 5906}) {
        std::vector<zk_int32> sends;
        // At 0.03 s a frame the loop covers about 6 s, more than the five-second limit, with the
        // pending bit raised again after each frame.
        for (zk_int32 frame = 0; frame <= 200; ++frame) {
            self.ai.requestFlags = 0;
            // The AI sets the bit once the request went out; the character never takes it up.
            Frame(id, {F(45.0f)}, 0.03f);
            if ((self.ai.requestFlags & kTurnRequest) != 0) sends.push_back(frame);
            self.ai.SetTurnPending(true);
        }
        // These two turn to the waypoint and to the home direction and send their request once,
        // however long the bit stays up.
        if (id == 5905 || id == 5906) {
            EXPECT_EQ(sends, std::vector<zk_int32>{0}) << id << " is never sent again";
        } else {
            // Fatal, because the entries 1 and 2 are read next. Frame 0 sends first, and each
            // later send follows after 21 frames.
            ASSERT_GE(sends.size(), 3u) << id;
            EXPECT_EQ(sends[1], 21) << id;
            EXPECT_EQ(sends[2], 42) << id;
        }
        host.OnHook(nullptr);
    }
    // The AI's output step marks a turn it hands out as pending; the command's own re-send
    // follows from that.
    self.ai.ClearRequests();
    Frame(5903);
    // The bit is not raised by hand this time. Writing the orders and finishing the AI frame has
    // to raise it, which links the re-send tested above to how the AI behaves.
    self.ai.WriteOrders();
    self.ai.Finish();
    EXPECT_TRUE(self.ai.IsTurnPending());
    host.OnHook(nullptr);
    // The summed time passes 5 s: the bit is given up.
    self.ai.SetTurnPending(true);
    // Four frames of 1.5 s make 6 s, so the limit is passed in few enough frames that the re-send
    // on the 21st plays no part.
    for (zk_int32 frame = 0; frame < 4; ++frame) Frame(5903, {}, 1.5f);
    EXPECT_FALSE(self.ai.IsTurnPending());
    host.OnHook(nullptr);
    // Without the bit set nothing is re-sent.
    self.ai.SetTurnPending(false);
    // The first frame sends the request and is left out of the count. From then on the bit is
    // clear, which means that the turn was taken up, and 60 frames pass without another send.
    Frame(5903);
    zk_int32 resends = 0;
    for (zk_int32 frame = 0; frame < 60; ++frame) {
        self.ai.requestFlags = 0;
        Frame(5903);
        resends += (self.ai.requestFlags & kTurnRequest) != 0 ? 1 : 0;
    }
    EXPECT_EQ(resends, 0);
}

TEST_F(MoveCommandTest, FacingTheNextPathPointStartsOnAPlanJustFinished) {
    // The plan has finished and nothing has yet asked for the point to steer to: the facing
    // command asks, which sets the follower on the route, and faces its next point.
    ChrAiNavimeshCtrl& route = self.ai.GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(route);
    mesh.StandOn(0, 0);
    // The goal is the last triangle of the mesh's second part while the character stands on the
    // first part.
    const zk_int32 last = mesh.data->GetPart(1)->GetTriangleCount() - 1;
    route.goalPoint = mesh.data->GetPart(1)->GetTriangleCentroid(last);
    ASSERT_TRUE(route.RequestRoute(route.currentTriangle, mesh.Triangle(1, last), 200.0f));
    mesh.Plan();
    // These three checks pin the state that the test is about: the plan is done, it did not fail,
    // and the follower has not started. If the route were already being followed, the result below
    // would prove nothing.
    ASSERT_TRUE(route.planner->IsFinished());
    ASSERT_FALSE(route.planner->IsFailed());
    ASSERT_EQ(route.following, 0);
    const Vector4 at = route.position;
    self.character.Place({at.x, 0.0f, at.z, 1.0f});
    self.ai.requestFlags = 0;
    Frame(5902);
    EXPECT_EQ(route.following, 1);
    // The word is 0x80000 and 0x8000 together, the same pair that the facing commands send when
    // they turn toward a point beyond their tolerance.
    EXPECT_EQ(self.ai.requestFlags, 0x88000u) << "backs off and faces the route";
}

TEST_F(MoveCommandTest, FacingCommandsBackOffAndFaceThePointOnlyBeyondTheirTolerance) {
    struct Case {
        zk_int32 id;
        zk_float32 degrees;
        bool writes;
    };
    // The angles bracket the two tolerances: that of 5901 lies between 9 and 11 degrees and the
    // narrower one of 5902 between 4 and 6.
    const Case cases[] = {{5901, 9.0f, false}, {5901, 11.0f, true}, {5902, 4.0f, false}, {5902, 6.0f, true}};
    // A route across the mesh: the next path point is a point of it; the character stands 10
    // away from it, the point the given angle off its facing (+z).
    ZKTest::ChrAiNavimeshTestMesh mesh(self.ai.GetNavimeshCtrl());
    const Vector4 point = mesh.RouteAcross();
    ASSERT_TRUE(self.ai.GetNavimeshCtrl().IsRouteUnderWay());
    for (const Case& c : cases) {
        const zk_float32 a = Move::DegreesToRadians(c.degrees);
        // Standing 10 m short of the point, shifted by the sine and cosine of the angle, puts the
        // point exactly that many degrees to the right of +z.
        self.character.Place({point.x - 10.0f * std::sin(a), 0.0f, point.z - 10.0f * std::cos(a), 1.0f});
        // The search target stands on the path point, so both ids face the same spot and one set
        // of expected vectors serves them.
        TargetAt(point);
        self.ai.requestFlags = 0;
        self.ai.moveVector = {9.0f, 9.0f, 9.0f, 0.0f};
        Frame(c.id);
        if (!c.writes) {
            EXPECT_EQ(self.ai.requestFlags, 0u) << c.id << " at " << c.degrees;
            EXPECT_EQ(self.ai.moveVector.x, 9.0f) << c.id << " at " << c.degrees;
        } else {
            EXPECT_EQ(self.ai.requestFlags, 0x88000u) << c.id << " at " << c.degrees;
            // The move is the direction to the point times -0.01, a tiny step away from it, while
            // the face vector is the full unit vector toward it.
            ExpectVector(self.ai.moveVector, -0.01f * std::sin(a), 0.0f, -0.01f * std::cos(a), "backs off");
            ExpectVector(self.ai.pointB, std::sin(a), 0.0f, std::cos(a), "faces the point");
        }
        host.OnHook(nullptr);
    }
    self.ai.searchCtrl->currentTarget.Set(nullptr);
    self.ai.requestFlags = 0;
    Frame(5901);
    EXPECT_EQ(self.ai.requestFlags, 0u) << "no target, nothing to face";
}

// ---- Path requests

// 5220's arguments: avoid repeat, count minimum and maximum, variant, directions 1-8, check
// length, raise.
Cells RandomStep(bool avoidRepeat, zk_int32 minimum, zk_int32 maximum, bool variant, zk_uint32 directions,
                 zk_float32 length = 1.5f) {
    // Cell 0 is avoid repeat, 1-2 the step count range, 3 the variant, 4-11 the flags of
    // directions 1 to 8 and 12 the check length. The last argument, raise, is not sent.
    Cells cells = {I(avoidRepeat ? 1 : 0), I(minimum), I(maximum), I(variant ? 1 : 0)};
    for (zk_int32 n = 1; n <= 8; ++n) cells.push_back(I((directions >> n) & 1u));
    cells.push_back(F(length));
    return cells;
}

TEST_F(MoveCommandTest, StepInRandomDirectionSendsAPathRequestToAPointThatPassesTheMeshTest) {
    ChrAiNavimeshCtrl& nav = self.ai.GetNavimeshCtrl();
    // Directions 3 (-90) and 4 (+90); the first pick fails, so the second is the other one.
    ChrAiStepRecordOf(&nav).stepOnMeshScript = {false, true};
    Frame(5220, RandomStep(false, 1, 1, true, (1u << 3) | (1u << 4)));
    ASSERT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), 2u);
    // The generator is not scripted here, so either side may come first. Opposite signs of x show
    // that the second try went to the other side in both cases.
    EXPECT_LT(ChrAiStepRecordOf(&nav).stepOnMeshTests[0].step.x * ChrAiStepRecordOf(&nav).stepOnMeshTests[1].step.x, 0.0f)
        << "the failed side is dropped";
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests[1].length, 1.5f);
    const Vector4 step = ChrAiStepRecordOf(&nav).stepOnMeshTests[1].step;
    // The unsigned angle less a quarter turn leaves the jitter alone, whichever of the two sides
    // was taken.
    EXPECT_LE(std::fabs(std::fabs(Move::SignedAngle({0.0f, 0.0f, 1.0f, 0.0f}, step)) - 1.5707963f),
              Move::kJitterHalfWidth + kTolerance)
        << "the side turned by at most the jitter";
    EXPECT_EQ(self.ai.requestFlags & (kPathRequest | kPathVariant), kPathRequest | kPathVariant);
    EXPECT_TRUE(self.ai.pathPending);
    ExpectVector(self.ai.pointC, step.x, 0.0f, step.z, "the path point");
    ExpectVector(self.ai.pointB, step.x, 0.0f, step.z, "faces the point");
    // The count range is 1 to 1 and the step just requested has used it, so no further step is
    // due.
    EXPECT_EQ(host.GetStateCounter(), 0);
    EXPECT_FALSE(host.IsMoveBlocked());

    // Later frames keep writing the point until the character reports the step under way.
    self.ai.pointC = {};
    Frame(5220, RandomStep(false, 1, 1, true, (1u << 3) | (1u << 4)));
    ExpectVector(self.ai.pointC, step.x, 0.0f, step.z, "kept");
    // The flag stands for the character having taken the step up. The request needs no more
    // writing after that, and the cleared point stays at zero.
    self.ai.stepUnderWay = true;
    self.ai.pointC = {};
    Frame(5220, RandomStep(false, 1, 1, true, (1u << 3) | (1u << 4)));
    ExpectVector(self.ai.pointC, 0.0f, 0.0f, 0.0f, "under way");
}

TEST_F(MoveCommandTest, StepInRandomDirectionRepeatsWhileCountsLastAndBlocksWhenNoDirectionPasses) {
    ChrAiNavimeshCtrl& nav = self.ai.GetNavimeshCtrl();
    const Cells arguments = RandomStep(true, 3, 3, false, (1u << 1) | (1u << 2));
    Frame(5220, arguments);
    // Three steps were drawn and the first is on its way, which leaves two.
    EXPECT_EQ(host.GetStateCounter(), 2);
    EXPECT_EQ(self.ai.requestFlags & (kPathRequest | kPathVariant), kPathRequest);
    const zk_float32 firstZ = ChrAiStepRecordOf(&nav).stepOnMeshTests.back().step.z;
    // The request ends; the cooldown has to run out before the next pick.
    Frame(5220, arguments);
    EXPECT_EQ(host.GetStateCounter(), 2) << "no new pick while the path request is active";
    // The test ends the request by hand and clears the cooldown. Both hold back the next pick, so
    // both have to go before the count can drop to 1.
    self.ai.pathPending = false;
    host.SetMoveCheckCooldown(0.0f);
    Frame(5220, arguments);
    EXPECT_EQ(host.GetStateCounter(), 1);
    // Directions 1 and 2 point along +z and -z, and opposite signs of z mean that the previous one
    // was not taken again.
    EXPECT_LT(firstZ * ChrAiStepRecordOf(&nav).stepOnMeshTests.back().step.z, 0.0f) << "avoid repeat takes the other direction";
    // Every candidate fails: blocked, and the cooldown paces the next try.
    ChrAiStepRecordOf(&nav).onMeshDefault = false;
    self.ai.pathPending = false;
    host.SetMoveCheckCooldown(0.0f);
    Frame(5220, arguments);
    EXPECT_TRUE(host.IsMoveBlocked());
    // The cooldown was set to 0.3 s during the frame, and the time step of the same frame has
    // already taken 1/30 s off.
    EXPECT_NEAR(host.GetMoveCheckCooldown(), 0.3f - 1.0f / 30.0f, kTolerance);
    // A try that finds no direction uses up a count as well: 1 has become 0 although no path was
    // requested.
    EXPECT_EQ(host.GetStateCounter(), 0);
    EXPECT_FALSE(self.ai.pathPending);
}

TEST_F(MoveCommandTest, StepInRandomDirectionWithAnEmptySetDoesNothing) {
    // The counter and the block get values that a starting command would overwrite, so finding
    // them unchanged after three frames shows that nothing was started.
    host.SetStateCounter(7);
    host.SetMoveBlocked(true);
    for (zk_int32 frame = 0; frame < 3; ++frame) Frame(5220, RandomStep(false, 2, 5, false, 0u));
    EXPECT_EQ(host.GetStateCounter(), 7);
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(self.ai.requestFlags, 0u);
    EXPECT_TRUE(ChrAiStepRecordOf(&self.ai.GetNavimeshCtrl()).stepOnMeshTests.empty());
}

TEST_F(MoveCommandTest, APendingPathRequestIsSentAgainOnThe21stFrameAndGivenUpAfterFiveSeconds) {
    for (const zk_int32 id : {5220, 5221}) {
        // In the second set the three angles of -1 are not valid, which leaves 0 as the one angle
        // to try. The sets differ so that both ids find a passing point on their first frame.
        const Cells arguments = id == 5220
                                    ? RandomStep(false, 1, 1, true, 1u << 1)
                                    : Cells{I(1), F(0.0f), F(-1.0f), F(-1.0f), F(-1.0f), F(0.0f), F(1.0f)};
        std::vector<zk_int32> sends;
        for (zk_int32 frame = 0; frame <= 60; ++frame) {
            self.ai.requestFlags = 0;
            Frame(id, arguments, 0.03f);
            if ((self.ai.requestFlags & kPathRequest) != 0) sends.push_back(frame);
        }
        // The commands raise the pending flag themselves here, so the test need not do it between
        // frames as it does for the turns.
        EXPECT_EQ(sends, (std::vector<zk_int32>{0, 21, 42})) << id;
        // The bound ends the loop if the flag is never dropped. Its 200 frames of 0.03 s are 6 s,
        // on top of the 61 frames already run.
        for (zk_int32 frame = 0; frame < 200 && self.ai.pathPending; ++frame) Frame(id, arguments, 0.03f);
        EXPECT_FALSE(self.ai.pathPending) << id << " gives up";
        host.OnHook(nullptr);
        EXPECT_EQ(host.GetCommandNodeCount(), 0);
    }
}

TEST_F(MoveCommandTest, StepAtAnglesTakesValidAnglesOnlyAndTheFirstThatPassesBothTests) {
    ChrAiNavimeshCtrl& nav = self.ai.GetNavimeshCtrl();
    // Angles -5 and 400 are not valid; 90 fails the mesh test, 360.0001 passes. The offset is 0.
    ChrAiStepRecordOf(&nav).stepOnMeshScript = {false, true};
    // Word 0 makes the pick take the lowest of the valid angles, which is the 90 in the second
    // cell.
    NextWordIs(0);
    // Cell 0 is the variant, 1-4 are the four angles, 5 is the offset and 6 the check length. The
    // valid angles are 90 and 360.0001, since a hair above 360 is still accepted; it differs from
    // straight ahead by less than the tolerance of the comparison.
    Frame(5221, {I(0), F(-5.0f), F(90.0f), F(400.0f), F(360.0001f), F(0.0f), F(2.0f)});
    ASSERT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), 2u);
    ExpectVector(ChrAiStepRecordOf(&nav).stepOnMeshTests[0].step, 1.0f, 0.0f, 0.0f, "90 first (word 0 picks the lowest)");
    ExpectVector(self.ai.pointC, 0.0f, 0.0f, 1.0f, "360.0001 passes");
    EXPECT_EQ(self.ai.requestFlags & (kPathRequest | kPathVariant), kPathRequest);
    EXPECT_TRUE(self.ai.pathPending);
    EXPECT_FALSE(host.IsMoveBlocked());
    host.OnHook(nullptr);

    // The base is the direction to the target's near point; a failing barrier test skips the mesh
    // test; with none passing the command blocks.
    TargetAt({-4.0f, 0.0f, 0.0f, 1.0f});
    ChrAiStepRecordOf(&nav).clearDefault = false;
    // The log is not emptied between the parts of this test, so its sizes are noted and the growth
    // is compared.
    const std::size_t meshTests = ChrAiStepRecordOf(&nav).stepOnMeshTests.size();
    const std::size_t clearTests = ChrAiStepRecordOf(&nav).stepClearTests.size();
    // Angle 0 is the only valid one, so one failed barrier test exhausts the choices. No mesh test
    // follows it, and the command blocks without raising a request.
    Frame(5221, {I(1), F(0.0f), F(400.0f), F(-1.0f), F(-1.0f), F(0.0f), F(2.0f)});
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), clearTests + 1);
    ExpectVector(ChrAiStepRecordOf(&nav).stepClearTests.back().step, -1.0f, 0.0f, 0.0f, "toward the target");
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepOnMeshTests.size(), meshTests);
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_FALSE(self.ai.pathPending);
    host.OnHook(nullptr);
    // Ignore target: the facing is the base.
    ChrAiStepRecordOf(&nav).clearDefault = true;
    // The eighth cell leaves the target out. It still stands at -x, but the angle counts from the
    // facing: 90 - 90 = 0 leads straight along +z.
    Frame(5221, {I(1), F(90.0f), F(-1.0f), F(-1.0f), F(-1.0f), F(-90.0f), F(2.0f), I(1)});
    ExpectVector(self.ai.pointC, 0.0f, 0.0f, 1.0f, "offset -90 + 90 from the facing");
    EXPECT_EQ(self.ai.requestFlags & kPathVariant, kPathVariant);
}

// ---- Walking and parameters

TEST_F(MoveCommandTest, WalkingCommandsMoveTowardTheirPointAtARandomSpeedKeptByTheNode) {
    // On cell (1, 1) of the mesh with a route far to the east: the node is the triangle's
    // centroid, the area exit lies across its east side.
    ChrAiNavimeshCtrl& nav = self.ai.GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(nav);
    // The triangle index is 10: two triangles to a cell and four cells to a row, at row 1 and
    // column 1.
    mesh.StandOn(0, 2 * (1 * 4 + 1));
    mesh.RouteTo({20.0f, 0.0f, 1.5f, 1.0f});
    const Vector4 own = Move::PositionOf(self.ai.GetCharacter());
    const Vector4 toNode = Move::HorizontalDirection(own, nav.GetCurrentTriangleCentre());
    const Vector4 toExit = Move::HorizontalDirection(own, nav.GetExitPoint());
    // If both points lay in the same direction, the checks below could not tell whether the two
    // ids head for different ones.
    ASSERT_GT(std::fabs(toNode.x - toExit.x) + std::fabs(toNode.z - toExit.z), 0.05f) << "two different points";
    for (const zk_int32 id : {5469, 5470}) {
        self.ai.requestFlags = 0;
        Frame(id, {F(0.4f), F(0.8f)});
        const zk_float32 speed = std::sqrt(self.ai.moveVector.x * self.ai.moveVector.x +
                                           self.ai.moveVector.z * self.ai.moveVector.z);
        // The speed comes from the shared generator, so the first frame is held to the range
        // alone. The second frame is then compared with the exact speed of the first, which a new
        // draw would almost surely miss.
        EXPECT_GE(speed, 0.4f - kTolerance) << id;
        EXPECT_LE(speed, 0.8f + kTolerance) << id;
        EXPECT_EQ(self.ai.moveVector.y, 0.0f) << id;
        // Id 5469 walks to the centre of its current triangle and 5470 to the exit of the area.
        const Vector4& toward = id == 5469 ? toNode : toExit;
        EXPECT_NEAR(self.ai.moveVector.x, toward.x * speed, kTolerance) << id;
        EXPECT_NEAR(self.ai.moveVector.z, toward.z * speed, kTolerance) << id;
        ExpectVector(self.ai.pointB, 0.0f, 0.0f, 1.0f, "the facing");
        EXPECT_EQ(self.ai.requestFlags, 0x100000u) << id;
        Frame(id, {F(0.4f), F(0.8f)});
        EXPECT_NEAR(std::sqrt(self.ai.moveVector.x * self.ai.moveVector.x +
                              self.ai.moveVector.z * self.ai.moveVector.z),
                    speed, kTolerance)
            << id << " keeps its speed";
    }
    Frame(5490, {F(2.0f), F(2.0f)});
    EXPECT_FLOAT_EQ(self.ai.moveParam, 2.0f);
    Frame(5491, {F(1.0f), F(1.0f)});
    // Id 5490 stores its draw as it is, while 5491 stores it negated. Equal ends make both draws
    // certain.
    EXPECT_FLOAT_EQ(self.ai.moveParam, -1.0f);
}

// ---- Formation

class FormationTest : public MoveCommandTest {
protected:
    void SetUp() override {
        MoveCommandTest::SetUp();
        // The AI added first leads the group, and the one under test becomes a member. The leader
        // faces +x while the member faces +z, so a face vector taken from the leader can be
        // recognised.
        group.Add(leader.ai);
        group.Add(self.ai);
        self.ai.GetGroupMember().formationActive = 1;
        leader.character.Place({10.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    }
    // The member's formation point at the leader's position, the member the distance away along -z.
    void MemberAway(zk_float32 distance) { self.character.Place({10.0f, 0.0f, -distance, 1.0f}); }

    MoveAi leader;
    // Declared after leader, and in a class derived from the one that holds self, the group is
    // destroyed before both AIs that it lists.
    ZKTest::ChrAiTestGroup group;
};

// KeepFormation's arguments: two unused numbers, face target, slow on turns.
Cells Formation(bool pointB, bool slowOnTurns) {
    return {I(0), I(0), I(pointB ? 1 : 0), I(slowOnTurns ? 1 : 0)};
}

TEST_F(FormationTest, TheLeaderAndMembersOfIncompleteGroupsWriteNothing) {
    host.Bind(nullptr, &leader.ai, &search);
    Frame(5701, Formation(false, false));
    EXPECT_EQ(leader.ai.requestFlags, 0u);
    // The leader does not even test a step, so the command gives up before any movement is worked
    // out.
    EXPECT_TRUE(ChrAiStepRecordOf(&leader.ai.GetNavimeshCtrl()).stepClearTests.empty());
    // The node belongs to the run on the leader's AI and has to end before the host is bound to
    // the member, which should start with a node of its own.
    host.OnHook(nullptr);
    host.Bind(nullptr, &self.ai, &search);
    group.Remove(leader.ai);
    MemberAway(2.0f);
    Frame(5701, Formation(false, false));
    EXPECT_EQ(self.ai.requestFlags, 0u) << "a group of one";
}

TEST_F(FormationTest, ANearMemberHoldsTheLeadersFacingAndOneDirectionForTwoAndAHalfSeconds) {
    MemberAway(2.0f);
    Frame(5701, Formation(false, false), 1.0f);
    EXPECT_EQ(self.ai.requestFlags, 0x108000u);
    // The speed is the squared distance over 9: at 2 m it is 4 / 9, about 0.44. It reaches 1 at 3
    // m.
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 4.0f / 9.0f, "q / 9 toward the point");
    ExpectVector(self.ai.pointB, 1.0f, 0.0f, 0.0f, "the leader's facing");
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&self.ai.GetNavimeshCtrl()).stepClearTests.back().length, 2.0f);
    // The point moves to the side: the held direction stays until 2.5 s have passed.
    self.character.Place({8.0f, 0.0f, 0.0f, 1.0f});
    // The hold of 2.5 s loses 1 s with each frame, so 1.5 and then 0.5 are left and the next two
    // frames keep the direction. The fourth frame finds it used up and measures anew toward +x,
    // again from 2 m away.
    Frame(5701, Formation(false, false), 1.0f);
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 4.0f / 9.0f, "held");
    Frame(5701, Formation(false, false), 1.0f);
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 4.0f / 9.0f, "held");
    Frame(5701, Formation(false, false), 1.0f);
    ExpectVector(self.ai.moveVector, 4.0f / 9.0f, 0.0f, 0.0f, "taken again after 2.5 s");
}

TEST_F(FormationTest, AFarMemberHurriesAndSlowsOnSharpTurnsWhenAsked) {
    MemberAway(13.0f);
    Frame(5701, Formation(false, false));
    EXPECT_EQ(self.ai.requestFlags, 0x90000u);
    // At 13 m the squared distance over 9 is far above 1, and the speed stops at 1.
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 1.0f, "speed 1.0");
    // The step check reaches further for a distant member: 4 m here against 2 m for the near one.
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&self.ai.GetNavimeshCtrl()).stepClearTests.back().length, 4.0f);
    host.OnHook(nullptr);
    // 5 m away: style 0 only, speed 25 / 9 clamped; facing away from the point with slow on turns.
    self.character.Place({10.0f, 0.0f, -5.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f});
    self.ai.requestFlags = 0;
    Frame(5701, Formation(false, true));
    EXPECT_EQ(self.ai.requestFlags, 0x80000u);
    // The member faces -x and has to move along +z, which is 90 degrees. The clamped speed of 1
    // gives way to 0.31.
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 0.31f, "0.31 on a turn above 60 degrees");
    ExpectVector(self.ai.pointB, 0.0f, 0.0f, 1.0f, "faces the point");
    // The leader in action state 4 hurries a member beyond 3 m.
    host.OnHook(nullptr);
    leader.character.status.movementKind = 5;
    self.ai.requestFlags = 0;
    Frame(5701, Formation(false, false));
    // At the same 5 m the faster bit was missing before. The leader's movement kind is what has
    // changed it.
    EXPECT_EQ(self.ai.requestFlags, 0x90000u);
}

TEST_F(FormationTest, FacingTheTargetNeedsATargetEntityAndAFailedCheckBlocksUntilTheNextNode) {
    MemberAway(13.0f);
    Frame(5701, Formation(true, false));
    // Facing the target was asked for and no target is set. The style bits stay out while the move
    // is written, so the two outputs are decided separately.
    EXPECT_EQ(self.ai.requestFlags, 0u) << "no target entity: no style flag";
    ExpectVector(self.ai.moveVector, 0.0f, 0.0f, 1.0f, "still moves toward the point");
    host.OnHook(nullptr);
    ZKTest::FakeCharacterTarget targetOnCharacter(&leader.character);
    // The point is level in z with the member at (10, -13), so the direction to it is exactly +x.
    targetOnCharacter.PlaceAt({20.0f, 0.0f, -13.0f, 1.0f});
    self.ai.searchCtrl->currentTarget.Set(&targetOnCharacter);
    Frame(5701, Formation(true, false));
    EXPECT_EQ(self.ai.requestFlags, 0x108000u);
    ExpectVector(self.ai.pointB, 1.0f, 0.0f, 0.0f, "faces the target");
    host.OnHook(nullptr);
    // The outputs are cleared because Frame leaves old values in place, and a blocked command
    // shows itself by writing nothing.
    self.ai.requestFlags = 0;
    self.ai.moveVector = {};
    ChrAiStepRecordOf(&self.ai.GetNavimeshCtrl()).clearDefault = false;
    Frame(5701, Formation(true, false));
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(self.ai.requestFlags, 0u) << "a failed check writes nothing";
    ChrAiStepRecordOf(&self.ai.GetNavimeshCtrl()).clearDefault = true;
    // The check would pass again, but the node that was blocked goes on and keeps silent. The
    // state entry that follows replaces it.
    Frame(5701, Formation(true, false));
    EXPECT_EQ(self.ai.requestFlags, 0u) << "blocked while the node lasts";
    host.OnHook(nullptr);
    Frame(5701, Formation(true, false));
    EXPECT_FALSE(host.IsMoveBlocked()) << "a new node clears the block";
    EXPECT_EQ(self.ai.requestFlags, 0x108000u);
}

TEST_F(MoveCommandTest, EveryNodeUsesSlotZeroAndEndsAtTheNextStateEntry) {
    const zk_int32 ids[] = {5220, 5221, 5469, 5470, 5490, 5491, 5701,
                            5900, 5901, 5902, 5903, 5904, 5905, 5906};
    for (const zk_int32 id : ids) {
        // No time passes between the commands, so the nodes of all the ids are in the list at
        // once. The second call of each id has to find the existing node, or the count would be
        // 28.
        Command(id, {I(1), I(1), I(1)});
        Command(id, {I(1), I(1), I(1)});
    }
    ASSERT_EQ(host.GetCommandNodeCount(), 14) << "a repeated command finds its node";
    for (const OrvaneCommandNode* node = host.GetCommandNodes(); node != nullptr; node = node->next) {
        EXPECT_EQ(node->GetSlot(), 0) << node->commandId;
        EXPECT_NE(node->flags & OrvaneCommandNode::kEndsAtStateEntry, 0) << node->commandId;
    }
    // The frame runs the nodes once before the state entry, so the test covers ending nodes that
    // are under way.
    host.AddTime(0.1f);
    host.OnHook(nullptr);
    EXPECT_EQ(host.GetCommandNodeCount(), 0);
}

}  // namespace ChrOrvaneMoveCommandsTest
