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
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Game/Character/ChrMovementStandIns.h"
#include "Title/Source/Game/Character/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneMoveHelpers.h"
#include "Title/Source/Game/Character/Script/ScriptHostStandIns.h"
#include "Title/Source/Game/World/EntityStandIns.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Title/Source/Game/World/GameManager.h"

namespace ChrOrvaneMoveCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;
typedef ChrOrvaneMoveHelpers Move;

constexpr zk_float32 kTolerance = 1e-5f;

class MovingCtrl : public ChrMovementCtrlStandIn {
public:
    MovingCtrl() : ChrMovementCtrlStandIn("MovingCtrl") {}
    void SetMove(const Vector4& move) { m_moveVector = move; }
};

// A character with a status record, placed by its world matrix.
class MoveCharacter : public CharacterCtrl {
public:
    MoveCharacter() : CharacterCtrl(GetGlobalHeapAllocator(), 0u, 1u) {
        m_statusRecord = &status;
        Place({0.0f, 0.0f, 0.0f, 1.0f});
    }
    ~MoveCharacter() override { m_statusRecord = nullptr; }
    void Place(const Vector4& position, const Vector4& facing = {0.0f, 0.0f, 1.0f, 0.0f}) {
        Matrix44 matrix = Matrix44::Identity();
        matrix.row[0] = {facing.z, 0.0f, -facing.x, 0.0f};
        matrix.row[2] = facing;
        matrix.row[3] = position;
        SetWorldMatrix(matrix);
    }
    ChrStatusRecord status;
};

struct MoveAi {
    MoveAi() : ai(nullptr) { ai.character = &character; }
    MoveCharacter character;
    ChrAi ai;
};

class MoveCommandTest : public GameTestSupport::GameTest {
protected:
    MoveCommandTest() : nodes(1 << 16) {}
    void SetUp() override {
        GameTest::SetUp();
        game = CreateGameManager(GetGlobalHeapAllocator());
        ASSERT_NE(game, nullptr);
        host.Bind(nullptr, &self.ai, &search);
    }
    void TearDown() override {
        host.Stop();
        ChrAiCharacterFacts::Clear();
        EXPECT_EQ(nodes->GetAllocatedBlockCount(), 0u) << "every node went back to the node allocator";
        GameTest::TearDown();
    }
    void Command(zk_int32 id, const Cells& arguments = {}) {
        FakeEvent event(id, arguments);
        host.OnEvent(event, host.GetMachine());
    }
    // One frame of a script that issues the command.
    void Frame(zk_int32 id, const Cells& arguments = {}, zk_float32 dt = 1.0f / 30.0f) {
        Command(id, arguments);
        host.AddTime(dt);
    }
    // The AI's search target: a target control at the point, the search controller facing as
    // given.
    void TargetAt(const Vector4& position, const Vector4& facing = {0.0f, 0.0f, 1.0f, 0.0f}) {
        target = std::make_unique<TargetCharacterCtrl>();
        target->position = position;
        self.ai.searchTarget = target.get();
        self.ai.searchTargetFacing = facing;
    }
    void MoveAt(const Vector4& move) {
        mover.SetMove(move);
        ChrAiCharacterFacts facts;
        facts.movementCtrl = &mover;
        ChrAiCharacterFacts::Set(&self.character, facts);
    }
    // The generator's state whose next word is w (see the script host's tests).
    void NextWordIs(zk_uint32 word) {
        XorShiftRandom& random = game->GetRandom();
        zk_uint32 stored = word & 0xFFFFE000u;
        stored |= (word ^ (stored >> 19)) & 0x1FFFu;
        random.state = {0, 0, 0, stored};
    }

    ZKTest::BufferHeap nodes;
    GameManager* game = nullptr;
    MoveAi self;
    SearchOrvaneCtrl search;
    ChrOrvaneCtrl host{nodes.get()};
    std::unique_ptr<TargetCharacterCtrl> target;
    MovingCtrl mover;
};

void ExpectVector(const Vector4& actual, zk_float32 x, zk_float32 y, zk_float32 z, const char* what) {
    EXPECT_NEAR(actual.x, x, kTolerance) << what;
    EXPECT_NEAR(actual.y, y, kTolerance) << what;
    EXPECT_NEAR(actual.z, z, kTolerance) << what;
}

// ---- Shared pieces

TEST(MoveHelpersTest, DirectionNumbersTurnTheBaseAndZeroGivesTheZeroVector) {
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
        const Vector4 d = Move::DirectionFrom({0.0f, 0.0f, 1.0f, 0.0f}, c.number);
        EXPECT_NEAR(d.x, c.x, kTolerance) << c.number;
        EXPECT_NEAR(d.z, c.z, kTolerance) << c.number;
        EXPECT_EQ(d.y, 0.0f) << c.number;
    }
    ExpectVector(Move::TurnHorizontal({0.0f, 0.0f, 1.0f, 0.0f}, Move::DegreesToRadians(90.0f)), 1.0f, 0.0f,
                 0.0f, "(0, 0, 1) turned by +90 degrees");
    ExpectVector(Move::DirectionFrom({0.6f, 0.0f, -0.8f, 0.0f}, 2), -0.6f, 0.0f, 0.8f,
                 "number 2 reverses any base");
    ExpectVector(Move::DirectionFrom({0.6f, 0.0f, -0.8f, 0.0f}, 0), 0.0f, 0.0f, 0.0f,
                 "number 0 whatever the base");
    EXPECT_NEAR(Move::SignedAngle({0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}), 1.5707963f,
                kTolerance);
    EXPECT_NEAR(Move::WrapAngle(Move::DegreesToRadians(270.0f)), Move::DegreesToRadians(-90.0f), kTolerance);
    EXPECT_NEAR(Move::WrapAngle(Move::DegreesToRadians(-200.0f)), Move::DegreesToRadians(160.0f), kTolerance);
}

TEST(MoveHelpersTest, APickDropsTheWordModuloCountLowestBitsAndTakesTheLowestLeft) {
    // Set {1, 3, 4, 8}: n = 4.
    const zk_uint32 set = (1u << 1) | (1u << 3) | (1u << 4) | (1u << 8);
    EXPECT_EQ(Move::PickFromSet(set, 0), 1);
    EXPECT_EQ(Move::PickFromSet(set, 2), 4);
    EXPECT_EQ(Move::PickFromSet(set, 7), 8);
    EXPECT_EQ(Move::PickFromSet(set, 9), 3);
    EXPECT_EQ(Move::PickFromSet(0u, 5), -1) << "nothing is picked from an empty set";
    EXPECT_EQ(Move::PickFromSet(Move::WithoutDirection(set, 4), 2), 8) << "a failed pick's bit is gone";
    EXPECT_EQ(Move::PickFromSet(1u, 123), 0) << "direction 0 can be picked";
}

TEST_F(MoveCommandTest, PicksDrawFromTheSharedGeneratorAndTheJitterStaysWithinItsHalfWidth) {
    NextWordIs(6);
    EXPECT_EQ(Move::PickDirection(host, (1u << 2) | (1u << 5) | (1u << 7) | (1u << 8)), 7) << "6 mod 4 = 2";
    const XorShiftRandom before = game->GetRandom();
    EXPECT_EQ(Move::PickDirection(host, 0u), -1);
    EXPECT_EQ(game->GetRandom().state.w, before.state.w) << "an empty set draws nothing";
    for (zk_int32 n = 0; n < 200; ++n) {
        const zk_float32 jitter = Move::RandomJitter(host);
        EXPECT_LE(std::fabs(jitter), Move::kJitterHalfWidth);
    }
}

TEST_F(MoveCommandTest, TheApproachRadiusFollowsTheBehaviourModeAndTheTargetsReach) {
    EXPECT_EQ(Move::ApproachRadius(host), 0.0f) << "no search target";
    // The target 8 m ahead facing the character; its reach at radius 1 is 2 m: r = 0.5 x 8 / 2 = 2.
    TargetAt({0.0f, 0.0f, 8.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
    self.ai.searchPointReach = 2.0f;
    struct Case {
        zk_int32 mode;
        zk_float32 radius;
    };
    for (const Case& c : {Case{0, 2.0f}, Case{1, 1.0f}, Case{2, 0.5f}, Case{3, 0.0f}}) {
        self.ai.behaviourMode = c.mode;
        EXPECT_NEAR(Move::ApproachRadius(host), c.radius, kTolerance) << "mode " << c.mode;
    }
    // Behind the target its reach is the character's own speed.
    self.ai.behaviourMode = 0;
    self.ai.searchTargetFacing = {0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_EQ(Move::ApproachRadius(host), 0.0f) << "a standing character has no reach";
    MoveAt({0.0f, 0.0f, 4.0f, 0.0f});
    EXPECT_NEAR(Move::ApproachRadius(host), 1.0f, kTolerance);
    MoveAt({0.0f, 0.0f, 0.5f, 0.0f});
    EXPECT_NEAR(Move::ApproachRadius(host), 3.0f, kTolerance) << "mode 0 stops at 3";
}

TEST_F(MoveCommandTest, TheStepCheckRunsTheMeshTestAtMostEveryThreeTenthsOfASecond) {
    ChrAiNavimeshCtrl& nav = self.ai.navimeshCtrl;
    const Vector4 step = {0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(Move::CheckStep(host, step, 2.0f));
    EXPECT_EQ(nav.stepOnMeshTests.size(), 1u);
    EXPECT_FLOAT_EQ(host.GetMoveCheckCooldown(), 0.3f);
    host.AddTime(0.2f);
    EXPECT_TRUE(Move::CheckStep(host, step, 2.0f));
    EXPECT_EQ(nav.stepClearTests.size(), 2u) << "the barrier test runs every time";
    EXPECT_EQ(nav.stepOnMeshTests.size(), 1u) << "the mesh test waits for the cooldown";
    host.AddTime(0.15f);
    nav.stepOnMeshDefault = false;
    EXPECT_FALSE(Move::CheckStep(host, step, 2.0f));
    EXPECT_TRUE(host.IsMoveBlocked());
    host.SetMoveBlocked(false);
    nav.stepClearScript = {true, true, true, false};
    EXPECT_FALSE(Move::CheckStep(host, step, 2.0f)) << "a failing barrier test blocks";
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(nav.stepOnMeshTests.size(), 2u);
}

}  // namespace ChrOrvaneMoveCommandsTest
