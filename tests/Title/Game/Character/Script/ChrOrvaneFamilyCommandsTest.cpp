// The AI script's wander, path-following and orbit commands, issued frame after frame to an AI
// host whose random draws the tests script, over an AI stand-in whose character, search target,
// route and step tests the tests lay out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Script/OrvaneHostTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Character/EnemyMovementTestSupport.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneFamilyNodes.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshTestMesh.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

namespace ChrOrvaneFamilyCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;

// The expected values of ai.requestFlags are built from these four bits. In the tables below each
// id carries exactly one of the two style bits, the faster bit stands beside style 0 alone, and
// the near bit is added by some ids of either style. The whole word is compared, so a bit too many
// fails as surely as one missing.
constexpr zk_uint32 kNear = 0x8000;
constexpr zk_uint32 kFaster = 0x10000;
constexpr zk_uint32 kStyle0 = 0x80000;
constexpr zk_uint32 kStyle1 = 0x100000;
constexpr zk_float32 kDegree = 0.017453292f;

// A host whose picks and random ranges come from the test: NextRandom answers the next scripted
// word (0 when none is left), RandomRange takes the next scripted fraction (0.5 when none).
class ScriptedHost : public ChrOrvaneCtrl {
public:
    using ChrOrvaneCtrl::ChrOrvaneCtrl;
    // The scripted word goes out unreduced, so the caller's own reduction to the number of
    // directions is exercised too: with directions 3 and 4 in the set, word 1 drops one bit and
    // picks 4. An empty queue answers min. The count in words lets a test tell a kept direction
    // from a fresh pick that happens to agree with it.
    zk_int32 NextRandom(zk_int32 min, zk_int32 max) override {
        (void)max;
        ++words;
        if (picks.empty()) return min;
        const zk_int32 pick = picks.front();
        picks.pop_front();
        return pick;
    }
    // A fraction of 0 gives min and 1 gives max: a range of 0.2 to 0.4 gives 0.4 with fraction 1.0
    // and 0.3 with nothing queued. Where min equals max the fraction has no effect, yet the call
    // still takes one from the queue, so it has to be counted when fractions are scripted.
    zk_float32 RandomRange(zk_float32 min, zk_float32 max) override {
        ++ranges;
        zk_float32 fraction = 0.5f;
        if (!fractions.empty()) {
            fraction = fractions.front();
            fractions.pop_front();
        }
        return min + (max - min) * fraction;
    }
    // Both queues are emptied front first, and what one frame leaves over goes to later draws. A
    // test therefore has to queue its answers in the order in which the command asks for them.
    std::deque<zk_int32> picks;
    std::deque<zk_float32> fractions;
    zk_int32 words = 0;
    zk_int32 ranges = 0;
};

typedef OrvaneHostTestSupport::PlacedCharacter FamilyCharacter;

// Angle 0 is +z and positive angles turn toward +x, the same sense as the direction numbers:
// Direction(90) is (1, 0, 0) and Direction(135) points to +x and -z in equal parts.
Vector4 Direction(zk_float32 degrees) {
    return {std::sin(degrees * kDegree), 0.0f, std::cos(degrees * kDegree), 0.0f};
}

// The w of the result is 0 whatever v held, so the product is an offset or a velocity, not a
// point.
Vector4 Times(const Vector4& v, zk_float32 scale) {
    return {v.x * scale, v.y * scale, v.z * scale, 0.0f};
}

// The w component is not compared, so a difference there does not fail a test.
void ExpectVector(const Vector4& actual, const Vector4& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Wander arguments: avoid repeat, duration range, speed range, the nine direction flags, check
// length, jitter, slow on turns and (for the facing-offset command) the angle offset.
struct Wander {
    bool avoidRepeat = false;
    // Equal ends, here and for the speed, take the random draw out of the result. A test widens a
    // range only where the draw itself matters.
    zk_float32 durationMin = 2.0f;
    zk_float32 durationMax = 2.0f;
    zk_float32 speedMin = 0.2f;
    zk_float32 speedMax = 0.2f;
    // Bit k stands for direction number k. The tests use 0 for standing still, 1 for straight
    // ahead of the base, 2 for behind, 3 and 4 for -90 and +90 degrees and 6 for +45 degrees.
    zk_uint32 directions = 0;
    zk_float32 checkLength = 0.0f;
    bool jitter = false;
    bool slowOnTurns = false;
    zk_float32 angleOffset = 0.0f;
    // The cells are positional, so their order must stay as it is: 0 avoid repeat, 1-2 duration,
    // 3-4 speed, 5-13 the direction flags, 14 check length, 15 jitter, 16 slow on turns, 17 angle
    // offset. The offset goes out with every wander id, although the expected faces show it acting
    // on 5570 alone.
    Cells Arguments() const {
        Cells cells = {I(avoidRepeat), F(durationMin), F(durationMax), F(speedMin), F(speedMax)};
        for (zk_int32 k = 0; k < 9; ++k) cells.push_back(I((directions >> k) & 1u));
        cells.push_back(F(checkLength));
        cells.push_back(I(jitter));
        cells.push_back(I(slowOnTurns));
        cells.push_back(F(angleOffset));
        return cells;
    }
};

// Orbit arguments: speed range, radius, direction flags 1-8, check length, jitter, slow on turns.
struct Orbit {
    zk_float32 speedMin = 0.6f;
    zk_float32 speedMax = 0.6f;
    zk_float32 radius = 5.0f;
    // Bit 0 has no cell in an orbit's arguments, so setting it here would leave the command with
    // no direction at all.
    zk_uint32 directions = 0;
    zk_float32 checkLength = 1.0f;
    bool jitter = false;
    bool slowOnTurns = false;
    // Cells 0-1 are the speed range, 2 the radius, 3-10 directions 1 to 8, 11 the check length, 12
    // jitter and 13 slow on turns. The loop starts at 1, so the first flag cell is direction 1,
    // while in Wander it is direction 0.
    Cells Arguments() const {
        Cells cells = {F(speedMin), F(speedMax), F(radius)};
        for (zk_int32 k = 1; k <= 8; ++k) cells.push_back(I((directions >> k) & 1u));
        cells.push_back(F(checkLength));
        cells.push_back(I(jitter));
        cells.push_back(I(slowOnTurns));
        return cells;
    }
};

// A command enters as an event on host, which reaches the character, route and target through ai
// and search. The results come back in ai.requestFlags, ai.moveVector and ai.pointB. The installed
// fake answers and logs the step tests, and the tests script and read its record through
// ChrAiStepRecordOf.
class FamilyTest : public OrvaneHostTestSupport::HostTest {
protected:
    // A fatal failure in the base's SetUp returns from that function alone, so it has to be asked
    // for here before anything the base should have prepared is used.
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
        ZKTest::ChrAiNavimeshStepFake::InstallIn(ai);
        ai.character = &self;
        // Behaviour mode 3 has no approach radius: the search controller's point is the target.
        ai.behaviourMode = 3;
        host.Bind(nullptr, &ai, &search);
        // The target control and the character behind it are placed separately and have to agree.
        // Neither is the search controller's current target until WithTarget is called.
        targetCharacter.Place({0.0f, 0.0f, 10.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
        target.PlaceAt({0.0f, 0.0f, 10.0f, 1.0f});
    }
    void TearDown() override {
        ChrAiCharacterFacts::Clear();
        HostTest::TearDown();
    }
    // Tests that leave this call out rely on the search controller having no target: an orbit then
    // makes no node, and path command 5566 faces its path point instead.
    void WithTarget() { ai.searchCtrl->currentTarget.Set(&target); }
    // This is the move the character is making now, not the one the command will ask for. The
    // faster wander 5435 looks 0.8 s ahead along it when it tests its running step, so a move of
    // 1.0 gives a step of 0.8.
    void Moving(const Vector4& moveVector) {
        self.SetMove(moveVector);
    }
    // One AI frame: the outputs cleared, the command issued, then the host's step (which continues
    // the node) with dt.
    void Frame(zk_int32 id, const Cells& arguments, zk_float32 dt = 0.1f) {
        // The flags start at 0 and the vectors at 9, a value that no expected output has, so that
        // a frame which writes nothing can be told from one which writes zeros.
        ai.requestFlags = 0;
        ai.moveVector = {9.0f, 9.0f, 9.0f, 9.0f};
        ai.pointB = {9.0f, 9.0f, 9.0f, 9.0f};
        FakeEvent event(id, arguments);
        // The event makes the node for the id or finds the one already there, and AddTime then
        // runs it and takes dt off its times. A node that gets no event before the next AddTime
        // ends, which is why the tests call host.AddTime alone between cases.
        host.OnEvent(event, nullptr);
        host.AddTime(dt);
    }
    // One component is enough to see a write, because x is 9 in both vectors before the frame. A
    // stand-still command that writes the zero vector therefore counts as having written.
    bool Written() const {
        return ai.requestFlags != 0 || ai.moveVector.x != 9.0f || ai.pointB.x != 9.0f;
    }
    // The cast is unchecked, so the caller has to name the node type that belongs to the id. Null
    // means that the command has no node at the moment, which the orbit test uses as a result of
    // its own.
    template <class Node>
    Node* NodeOf(zk_int32 id) {
        for (OrvaneCommandNode* node = host.GetCommandNodes(); node != nullptr; node = node->next)
            if (node->commandId == id) return static_cast<Node*>(node);
        return nullptr;
    }
    // The row is a plain byte array, so the float is copied to byte 96 instead of being stored
    // through a cast pointer. Until this runs the test has given the AI no row, and the expected
    // slow speed is 0.31; with 0.4 in the row it is 0.41. The setting lasts for the rest of the
    // test.
    void SetLogicSlowSpeed(zk_float32 speed) {
        std::memcpy(comParam + 96, &speed, sizeof(speed));
        ai.comParam = comParam;
    }

    EnemyMovementTestSupport::WithEnemyMovement<FamilyCharacter> self;
    FamilyCharacter targetCharacter;
    // The control keeps the address of targetCharacter, so it has to be declared after it: members
    // are destroyed in reverse order, and the character then outlives the control.
    ZKTest::FakeCharacterTarget target{&targetCharacter};
    ChrAi ai{nullptr};
    SearchOrvaneCtrl search;
    // nodes.get() is read while the fixture is being constructed, before SetUp runs, so the base
    // has to hold its node allocator by that time.
    ScriptedHost host{nodes.get()};
    zk_uint8 comParam[AiManager::kLogicComParamRowSize] = {};
};

// ---- Wander

TEST_F(FamilyTest, WanderKeepsItsDirectionForItsDurationAndRepicksAtOnceWhenAnArgumentChanges) {
    Wander wander;
    wander.avoidRepeat = true;
    // With 0.5 s to run, the two frames of 0.3 s leave 0.2 and then -0.1. The second frame still
    // starts with time left and keeps the direction; the third finds it used up and picks again.
    wander.durationMin = wander.durationMax = 0.5f;
    wander.directions = (1u << 3) | (1u << 4);  // -90 and +90 degrees from the facing (+z)
    host.picks = {1};                           // drops the lowest: direction 4, toward +x
    Frame(5405, wander.Arguments(), 0.3f);
    ExpectVector(ai.moveVector, {0.2f, 0.0f, 0.0f, 0.0f}, "direction 4 at the stored speed");
    ExpectVector(ai.pointB, {1.0f, 0.0f, 0.0f, 0.0f}, "facing the move direction");
    EXPECT_EQ(ai.requestFlags, kStyle0);
    EXPECT_EQ(host.words, 1);

    // The same arguments keep the direction while the duration lasts.
    self.Place({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    // The character now faces +x, but the move stays along +x as first picked. The direction is
    // held as a world vector and is not measured again from the new facing.
    Frame(5405, wander.Arguments(), 0.3f);
    ExpectVector(ai.moveVector, {0.2f, 0.0f, 0.0f, 0.0f}, "kept although the facing turned");
    EXPECT_EQ(host.words, 1);

    // Run out: a new pick, without the previous direction (avoid repeat), from the new facing.
    Frame(5405, wander.Arguments(), 0.1f);
    // The pick queue is empty, so the word is 0. With direction 4 barred as the previous one, 3 is
    // left: the facing is at 90 degrees, less 90 gives 0, which is +z.
    EXPECT_EQ(host.words, 2);
    ExpectVector(ai.moveVector, {0.0f, 0.0f, 0.2f, 0.0f}, "direction 3 of a facing along +x");

    // Any changed argument re-picks at once, and then the previous pick may come back.
    wander.speedMax = 0.4f;
    host.picks = {1};
    // The duration is drawn first and the speed second. The duration's ends are equal, so 0.5
    // changes nothing there, and the speed becomes 0.2 + 0.2 x 1.0 = 0.4.
    host.fractions = {0.5f, 1.0f};
    Frame(5405, wander.Arguments(), 0.1f);
    EXPECT_EQ(host.words, 3);
    ExpectVector(ai.moveVector, {0.0f, 0.0f, -0.4f, 0.0f}, "direction 4 of a facing along +x, speed 0.4");
    // The mask keeps the check to this one bit, so other flags on the node do not matter.
    EXPECT_EQ(NodeOf<ChrOrvaneWanderNode>(5405)->flags & OrvaneCommandNode::kEndsAtStateEntry,
              OrvaneCommandNode::kEndsAtStateEntry);
}

TEST_F(FamilyTest, EachWanderCommandMeasuresFacesAndFlagsAsItsKindSays) {
    // The character faces +x; the target stands ahead along +z. Direction 1 is straight ahead of
    // the base: the facing, or the direction to the target.
    self.Place({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    WithTarget();
    const Vector4 east = {1.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 north = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 west = {-1.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        zk_int32 id;
        zk_uint32 flags;
        Vector4 move;
        Vector4 face;
    };
    // With direction 1 the move vector shows the base itself: ids 5405 to 5465 measure from the
    // facing, 5505 to 5570 from the direction to the target, and the latter carry the near bit.
    // For 5570 the face is the target direction, angle 0, turned by -90 degrees, which is -x.
    const Case cases[] = {
        {5405, kStyle0, east, east},
        {5435, kStyle0 | kFaster, east, east},
        {5465, kStyle1, east, east},
        {5505, kStyle0 | kNear, north, north},
        {5535, kStyle0 | kFaster | kNear, north, north},
        {5565, kStyle1 | kNear, north, north},
        {5570, kStyle1 | kNear, north, west},  // the face turned by -90 degrees
    };
    Wander wander;
    wander.directions = 1u << 1;
    // The same offset goes to every id in the table, so the six other rows also prove that it
    // leaves their faces alone.
    wander.angleOffset = -90.0f;
    for (const Case& c : cases) {
        Frame(c.id, wander.Arguments());
        EXPECT_EQ(ai.requestFlags, c.flags) << c.id;
        ExpectVector(ai.moveVector, {c.move.x * 0.2f, 0.0f, c.move.z * 0.2f, 0.0f}, "move");
        ExpectVector(ai.pointB, c.face, "face");
        host.AddTime(0.1f);  // the node ends unissued
    }
    // The facing-keeping wander faces where the character faces whatever it moves to.
    wander.directions = 1u << 2;
    // Moving ahead would give the same vector for move and face. Direction 2 separates them: the
    // move goes to -x while the face stays at +x.
    Frame(5465, wander.Arguments());
    ExpectVector(ai.moveVector, {-0.2f, 0.0f, 0.0f, 0.0f}, "behind");
    ExpectVector(ai.pointB, east, "keeps the facing");
}

TEST_F(FamilyTest, WanderWithOnlyDirectionZeroStandsAndWithAnEmptySetWaitsTenSeconds) {
    Wander wander;
    // Direction 0 is a pick like any other: the node runs and writes its flags and its face, and
    // the move vector alone is zero.
    wander.directions = 1u << 0;
    Frame(5465, wander.Arguments());
    EXPECT_EQ(ai.requestFlags, kStyle1);
    ExpectVector(ai.moveVector, {0.0f, 0.0f, 0.0f, 0.0f}, "stands");
    ExpectVector(ai.pointB, {0.0f, 0.0f, 1.0f, 0.0f}, "face written");
    host.AddTime(0.1f);

    wander.directions = 0;
    // The first command may have logged tests, so the log is emptied before the check that an
    // empty set tries no step at all.
    ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).stepClearTests.clear();
    Frame(5405, wander.Arguments(), 9.0f);
    EXPECT_TRUE(ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).stepClearTests.empty()) << "the empty set tried nothing";
    EXPECT_FLOAT_EQ(NodeOf<ChrOrvaneWanderNode>(5405)->remaining, 1.0f) << "10 s less one frame";
    Frame(5405, wander.Arguments(), 1.5f);
    // The remaining time is allowed to go below zero and is looked at when the next frame starts.
    // That frame finds -0.5, tries again and waits anew: 10 - 0.1 = 9.9.
    EXPECT_FLOAT_EQ(NodeOf<ChrOrvaneWanderNode>(5405)->remaining, -0.5f);
    Frame(5405, wander.Arguments(), 0.1f);
    EXPECT_FLOAT_EQ(NodeOf<ChrOrvaneWanderNode>(5405)->remaining, 9.9f) << "tried again, waits again";
}

TEST_F(FamilyTest, WanderPicksOnlyDirectionsThatPassBothStepTestsAndPacesItsRetries) {
    ChrAiNavimeshCtrl& navigation = ai.GetNavimeshCtrl();
    Wander wander;
    wander.directions = (1u << 1) | (1u << 2);
    wander.checkLength = 2.0f;
    // Direction 1 (picked first) is off the mesh; direction 2 passes.
    ChrAiStepRecordOf(&navigation).stepOnMeshScript = {false, true};
    // No word is queued, so the first pick takes the lowest bit, direction 1. Its mesh test gets
    // the scripted false and the test of direction 2 the scripted true.
    Frame(5405, wander.Arguments());
    ExpectVector(ai.moveVector, {0.0f, 0.0f, -0.2f, 0.0f}, "the failed pick's bit went, direction 2 left");
    ASSERT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests.size(), 2u);
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests[0].length, 2.0f) << "picks test the check length";
    // A step of 0 s ends the unissued node without taking anything off the move check cooldown.
    host.AddTime(0.0f);

    // Nothing passes: blocked, nothing written, and the next try waits for the cooldown.
    ChrAiStepRecordOf(&navigation).stepOnMeshScript.clear();
    ChrAiStepRecordOf(&navigation).stepOnMeshTests.clear();
    ChrAiStepRecordOf(&navigation).stepClearTests.clear();
    // With the scripts empty the defaults answer. The barrier test now fails for both directions,
    // which makes two logged tests and no mesh test result to rely on.
    ChrAiStepRecordOf(&navigation).clearDefault = false;
    Frame(5435, wander.Arguments(), 0.2f);
    EXPECT_FALSE(Written());
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 2u);
    // The failed try set the cooldown to 0.3 s and its own frame took 0.2 off. This frame starts
    // with 0.1 left and may not try; the next one starts with none left and may.
    Frame(5435, wander.Arguments(), 0.2f);
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 2u) << "cooldown 0.3 s still running";
    ChrAiStepRecordOf(&navigation).clearDefault = true;
    Frame(5435, wander.Arguments(), 0.2f);
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 4u) << "the pick's test and the running step's";
    EXPECT_FALSE(host.IsMoveBlocked());
    EXPECT_EQ(ai.requestFlags, kStyle0 | kFaster);
}

TEST_F(FamilyTest, RunningWanderTestsTheStepAheadEveryFrameAndTheMeshAtMostEveryThirdOfASecond) {
    ChrAiNavimeshCtrl& navigation = ai.GetNavimeshCtrl();
    // The move in progress runs along +x while the wander is about to pick +z. The logged step
    // shows which of the two the running test follows.
    Moving({1.0f, 0.0f, 0.0f, 0.0f});
    Wander wander;
    wander.directions = 1u << 1;
    wander.checkLength = 2.0f;
    Frame(5435, wander.Arguments(), 0.2f);  // the pick's two tests, then the step's two
    ASSERT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 2u);
    ExpectVector(ChrAiStepRecordOf(&navigation).stepClearTests[1].step, {0.8f, 0.0f, 0.0f, 0.0f}, "0.8 s ahead");
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests[1].length, 1.2f) << "0.8 x 1.5 for the faster wander";
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests.size(), 2u);
    // The barrier log grows by one in each frame, but the mesh log does not: the cooldown of 0.3 s
    // has 0.1 left here and has run out by the frame after.
    Frame(5435, wander.Arguments(), 0.2f);
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 3u);
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests.size(), 2u) << "cooldown running";
    Frame(5435, wander.Arguments(), 0.2f);
    EXPECT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests.size(), 3u);

    // The keep-facing wander steps along its new move vector for the current move's length; a
    // failure blocks the move and the frame writes nothing.
    host.AddTime(0.0f);
    Moving({0.0f, 0.0f, 0.5f, 0.0f});
    // The first answer lets the pick through and the second fails the running step, so the block
    // comes from the running test and not from an empty choice.
    ChrAiStepRecordOf(&navigation).stepClearScript = {true, false};
    // Emptying the log makes entry 0 the pick's test and entry 1 the running step's, as read
    // below.
    ChrAiStepRecordOf(&navigation).stepClearTests.clear();
    Frame(5465, wander.Arguments());
    ASSERT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 2u);
    ExpectVector(ChrAiStepRecordOf(&navigation).stepClearTests[1].step, {0.0f, 0.0f, 0.2f, 0.0f}, "the new move vector");
    // The direction comes from the new move vector, 0.2 long, but the length from the move in
    // progress, which is 0.5.
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests[1].length, 0.5f);
    EXPECT_FALSE(Written());
    EXPECT_TRUE(host.IsMoveBlocked());
}

TEST_F(FamilyTest, StyleZeroWanderSlowsOnSharpTurnsOnlyWhenAsked) {
    Wander wander;
    wander.speedMin = wander.speedMax = 0.8f;
    wander.directions = 1u << 4;  // 90 degrees off the facing
    Frame(5405, wander.Arguments());
    ExpectVector(ai.moveVector, {0.8f, 0.0f, 0.0f, 0.0f}, "no slow on turns");
    wander.slowOnTurns = true;
    // No AddTime is needed in between: the changed argument makes the same node pick again at
    // once. The slowed speed is 0.3 + 0.01, as no logic row is set.
    Frame(5405, wander.Arguments());
    ExpectVector(ai.moveVector, {0.31f, 0.0f, 0.0f, 0.0f}, "slowed");
    Frame(5465, wander.Arguments());
    ExpectVector(ai.moveVector, {0.8f, 0.0f, 0.0f, 0.0f}, "style 1 never slows");
    wander.directions = 1u << 6;  // 45 degrees: not sharp
    Frame(5405, wander.Arguments());
    ExpectVector(ai.moveVector, Times(Direction(45.0f), 0.8f), "within 60 degrees");
}

// ---- Path following

TEST_F(FamilyTest, EachPathCommandWalksTowardTheNextPathPointWithItsFaceAndFlags) {
    self.Place({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    ZKTest::ChrAiNavimeshTestMesh mesh(ai.GetNavimeshCtrl());
    // The route lies 2 m higher than the character, so the expected y of 0 shows that the height
    // difference stays out of the direction and does not shorten the horizontal part.
    mesh.RouteTo({0.0f, 2.0f, 5.0f, 1.0f});
    const Vector4 north = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 east = {1.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        zk_int32 id;
        zk_uint32 flags;
        Vector4 face;
    };
    const Case cases[] = {
        {5406, kStyle0 | kNear, north},   {5436, kStyle0 | kFaster | kNear, north},
        {5466, kStyle1 | kNear, east},    {5506, kStyle0, north},
        {5536, kStyle0 | kFaster, north}, {5566, kStyle1, north},
    };
    for (const Case& c : cases) {
        // The speed is drawn halfway between 0.4 and 0.6, which gives 0.5. The third argument,
        // slow on turns, is left out; the character stands 90 degrees off the route, and the speed
        // stays whole.
        Frame(c.id, {F(0.4f), F(0.6f)});
        EXPECT_EQ(ai.requestFlags, c.flags) << c.id;
        ExpectVector(ai.moveVector, {0.0f, 0.0f, 0.5f, 0.0f}, "horizontal direction x mid-range speed");
        ExpectVector(ai.pointB, c.face, "face");
        host.AddTime(0.1f);
    }
    // With a search target the target-facing path command faces it.
    target.PlaceAt({-3.0f, 0.0f, 0.0f, 1.0f});
    WithTarget();
    Frame(5566, {F(0.4f), F(0.6f)});
    ExpectVector(ai.pointB, {-1.0f, 0.0f, 0.0f, 0.0f}, "toward the target");
}

TEST_F(FamilyTest, PathCommandsSlowToTheLogicRowsSlowSpeedOnTurnsExceptTheStyleOneOnes) {
    ChrAiNavimeshCtrl& route = ai.GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(route);
    mesh.RouteTo({5.0f, 0.0f, 0.0f, 1.0f});  // 90 degrees off the facing
    // Equal speeds of 0.8 and slow on turns set, so a result below 0.8 can come from slowing
    // alone.
    const Cells slow = {F(0.8f), F(0.8f), I(1)};
    Frame(5506, slow);
    ExpectVector(ai.moveVector, {0.31f, 0.0f, 0.0f, 0.0f}, "0.3 without a logic row, plus 0.01");
    host.AddTime(0.1f);
    SetLogicSlowSpeed(0.4f);
    Frame(5406, slow);
    ExpectVector(ai.moveVector, {0.41f, 0.0f, 0.0f, 0.0f}, "logic float 96 plus 0.01");
    host.AddTime(0.1f);
    for (zk_int32 id : {5466, 5566}) {
        Frame(id, slow);
        ExpectVector(ai.moveVector, {0.8f, 0.0f, 0.0f, 0.0f}, "style 1 never slows");
        host.AddTime(0.1f);
    }
    Frame(5406, {F(0.8f), F(0.8f), I(0)});
    ExpectVector(ai.moveVector, {0.8f, 0.0f, 0.0f, 0.0f}, "slow on turns clear");
    host.AddTime(0.1f);

    // Facing the next path point of a route across the mesh: slowed only near it when the way on
    // to the point after it turns sharply. The character comes in at the given angle to that way.
    const Vector4 next = mesh.RouteAcross();
    const Vector4 after = route.GetAfterNextPoint();
    const zk_float32 onwardLength = std::hypot(after.x - next.x, after.z - next.z);
    // A fatal check, because the next line divides by this length and the corner cases mean
    // nothing without a way onward.
    ASSERT_GT(onwardLength, 0.1f) << "the route goes on past its next point";
    const Vector4 onward = {(after.x - next.x) / onwardLength, 0.0f, (after.z - next.z) / onwardLength, 0.0f};
    struct Corner {
        zk_float32 degrees;
        zk_float32 distance;
        zk_float32 speed;
        const char* what;
    };
    // The angles stand on either side of the 60 degree limit and the distances on either side of 3
    // m, and one value changes from the first row to each of the others. The slow speed is 0.41
    // because the logic row set earlier in this test is still in force.
    const Corner corners[] = {{70.0f, 2.5f, 0.41f, "within 3 m of a sharp corner"},
                              {50.0f, 2.5f, 0.8f, "a gentle corner"},
                              {70.0f, 3.5f, 0.8f, "the corner is still far"}};
    for (const Corner& c : corners) {
        const zk_float32 a = c.degrees * kDegree;
        // Turning the unit vector of the way onward by the corner angle keeps its length of 1 and
        // makes that angle the bend at the next point.
        const Vector4 in = {onward.x * std::cos(a) - onward.z * std::sin(a), 0.0f,
                            onward.x * std::sin(a) + onward.z * std::cos(a), 0.0f};
        // The character stands the given distance short of the point and faces straight at it. It
        // is then not turned away from its own heading, and the bend after the point is the one
        // possible reason to slow.
        self.Place({next.x - in.x * c.distance, next.y, next.z - in.z * c.distance, 1.0f}, in);
        Frame(5406, slow);
        ExpectVector(ai.moveVector, Times(in, c.speed), c.what);
        host.AddTime(0.1f);
    }
}

TEST_F(FamilyTest, PathCommandsSeeNoCornerWithoutARouteBeingFollowed) {
    // No route runs: the point steered to lies 2 m straight ahead and there is no point after it,
    // so nothing turns there and the command keeps its speed.
    ChrAiNavimeshCtrl& route = ai.GetNavimeshCtrl();
    const Vector4 north = {0.0f, 0.0f, 1.0f, 0.0f};
    self.Place({0.0f, 0.0f, 0.0f, 1.0f}, north);
    // No test mesh is set up here, so the position and the steering point are written by hand. At
    // 2 m the point is inside the 3 m range, which leaves the missing point after it as the reason
    // for the full speed.
    route.position = {0.0f, 0.0f, 0.0f, 1.0f};
    route.lastMoveTarget = {0.0f, 0.0f, 2.0f, 1.0f};
    Frame(5406, {F(0.8f), F(0.8f), I(1)});
    ExpectVector(ai.moveVector, Times(north, 0.8f), "no route, no corner");
}

TEST_F(FamilyTest, PathCommandsTestTheirStepAndWriteTheirOutputEvenWhenItFails) {
    ChrAiNavimeshCtrl& navigation = ai.GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(navigation);
    mesh.RouteTo({0.0f, 0.0f, 5.0f, 1.0f});
    struct Case {
        zk_int32 id;
        Vector4 move;  // the character's current move vector
        Vector4 step;
        zk_float32 length;
        Vector4 meshStep;
    };
    // A standing character is tested 1 m ahead toward the path point, and 5436 stretches the
    // length by 1.5. Id 5466 steps along its new move vector of 0.5. In the last two rows the move
    // in progress is 2.0 along +x, and 0.8 s of it gives 1.6, although the route leads to +z.
    const Case cases[] = {
        {5406, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {5436, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1.5f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {5466, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f, 0.0f}, 0.5f, {0.0f, 0.0f, 1.0f, 0.0f}},
        {5506, {2.0f, 0.0f, 0.0f, 0.0f}, {1.6f, 0.0f, 0.0f, 0.0f}, 1.6f, {1.0f, 0.0f, 0.0f, 0.0f}},
        {5566, {2.0f, 0.0f, 0.0f, 0.0f}, {1.6f, 0.0f, 0.0f, 0.0f}, 1.6f, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Moving(c.move);
        ChrAiStepRecordOf(&navigation).stepClearTests.clear();
        ChrAiStepRecordOf(&navigation).stepOnMeshTests.clear();
        // Each case wants its own mesh test. The cooldown of 0.3 s would still have 0.1 left after
        // the 0.1 s frame and the 0.1 s that ends the node, and the test would be held back.
        host.SetMoveCheckCooldown(0.0f);
        Frame(c.id, {F(0.5f), F(0.5f)});
        ASSERT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests.size(), 1u) << c.id;
        ExpectVector(ChrAiStepRecordOf(&navigation).stepClearTests[0].step, c.step, "step");
        EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&navigation).stepClearTests[0].length, c.length) << c.id;
        ASSERT_EQ(ChrAiStepRecordOf(&navigation).stepOnMeshTests.size(), 1u) << c.id;
        ExpectVector(ChrAiStepRecordOf(&navigation).stepOnMeshTests[0].step, c.meshStep, "the mesh test takes the unit step");
        host.AddTime(0.1f);
    }

    ChrAiStepRecordOf(&navigation).stepClearTests.clear();
    // Two failures are scripted, one for each of the two frames below. Unlike the wander and the
    // orbit, a path command sets the blocked state and still writes its flags and its move.
    ChrAiStepRecordOf(&navigation).stepClearScript = {false, false};
    Frame(5406, {F(0.5f), F(0.5f)});
    EXPECT_TRUE(host.IsMoveBlocked());
    EXPECT_EQ(ai.requestFlags, kStyle0 | kNear) << "written anyway";
    ExpectVector(ai.moveVector, {0.0f, 0.0f, 0.5f, 0.0f}, "written anyway");
    Frame(5406, {F(0.5f), F(0.5f)});
    ExpectVector(ai.moveVector, {0.0f, 0.0f, 0.5f, 0.0f}, "and in later frames");
}

// ---- Orbit

TEST_F(FamilyTest, OrbitWritesNothingWithoutTargetOrWithoutDirections) {
    Orbit orbit;
    orbit.directions = 1u << 1;
    // The flag set is valid here, so the missing target is what keeps the node from being made.
    Frame(5408, orbit.Arguments());
    EXPECT_FALSE(Written());
    EXPECT_EQ(NodeOf<ChrOrvaneOrbitNode>(5408), nullptr) << "no node without target";

    WithTarget();
    orbit.directions = 0;
    Frame(5408, orbit.Arguments());
    EXPECT_FALSE(Written());
    // Changed arguments do not wake an orbit as they do a wander. The directions are taken when
    // the node is made, and the idle node has to end before the command can start.
    orbit.directions = 1u << 1;
    Frame(5408, orbit.Arguments());
    EXPECT_FALSE(Written()) << "the node made without directions stays idle";
    EXPECT_EQ(host.words, 0);
    host.AddTime(0.1f);
    Frame(5408, orbit.Arguments());
    EXPECT_TRUE(Written()) << "a new node";
}

TEST_F(FamilyTest, EachOrbitCommandHeadsForItsOrbitPointWithItsFaceFlagsAndSlotClaim) {
    // The target at (0, 0, 10) faces -z; the character stands 5 m west of it facing +z. Direction
    // 1 is the point 5 m north of the target (the world axis) or 5 m south (the target's facing).
    self.Place({-5.0f, 0.0f, 10.0f, 1.0f});
    // From (-5, 10) the point north of the target is (0, 15), which lies at 45 degrees, and the
    // point south of it is (0, 5), at 135 degrees.
    WithTarget();
    target.direction = {0.0f, 0.0f, -1.0f, 0.0f};
    // The attention member's coordination record, whose member slot the world-axis orbits claim.
    AiCoordinationRecord record;
    ChrAiTargetAttention& attention = ai.GetTargetAttention();
    attention.owner = &record;
    const Vector4 northEast = Direction(45.0f);
    const Vector4 southEast = Direction(135.0f);
    const Vector4 north = {0.0f, 0.0f, 1.0f, 0.0f};
    const Vector4 east = {1.0f, 0.0f, 0.0f, 0.0f};
    struct Case {
        zk_int32 id;
        zk_uint32 flags;
        zk_float32 offsetZ;
        Vector4 move;
        Vector4 face;
        bool notice;
    };
    // The offset tells the base: +5 along z for the world axis, -5 for the target's facing, which
    // is -z. Only the world-axis rows claim a slot, and 5569 is one of them although it carries
    // the near bit. Ids 5568 and 5569 face the target, 5468 keeps the facing and the others face
    // their move.
    const Case cases[] = {
        {5408, kStyle0, 5.0f, northEast, northEast, true},
        {5438, kStyle0 | kFaster, 5.0f, northEast, northEast, true},
        {5468, kStyle1, 5.0f, northEast, north, true},
        {5508, kStyle0 | kNear, -5.0f, southEast, southEast, false},
        {5538, kStyle0 | kFaster | kNear, -5.0f, southEast, southEast, false},
        {5568, kStyle1 | kNear, -5.0f, southEast, east, false},
        {5569, kStyle1 | kNear, 5.0f, northEast, east, true},
    };
    Orbit orbit;
    orbit.directions = 1u << 1;
    for (const Case& c : cases) {
        // The claims of the case before are wiped through a reference to each slot, so a claim
        // found below was made by the current id.
        for (AiCoordinationMember*& slot : record.memberSlots) slot = nullptr;
        Frame(c.id, orbit.Arguments());
        EXPECT_EQ(ai.requestFlags, c.flags) << c.id;
        ExpectVector(host.GetOffsetVector(), {0.0f, 0.0f, c.offsetZ, 0.0f}, "orbit point less the target");
        ExpectVector(ai.moveVector, Times(c.move, 0.6f), "toward the point");
        ExpectVector(ai.pointB, c.face, "face");
        // With direction 1 the claim belongs in slot 1, and the other slots have to stay empty.
        // For ids that make no claim the whole row has to be empty.
        for (zk_int32 i = 0; i < AiCoordinationRecord::kMemberSlotCount; ++i)
            EXPECT_EQ(record.memberSlots[i], c.notice && i == 1 ? &attention : nullptr) << c.id << " slot " << i;
        host.AddTime(0.1f);
    }
    // The record is a local of this test while ai lives on until the fixture goes, so the pointer
    // to it is taken back first.
    attention.owner = nullptr;
}

TEST_F(FamilyTest, OrbitPointFromTheTargetsFacingStaysFixedWhenTheTargetTurns) {
    self.Place({10.0f, 0.0f, 10.0f, 1.0f});
    WithTarget();
    target.direction = {1.0f, 0.0f, 0.0f, 0.0f};
    Orbit orbit;
    orbit.directions = 1u << 1;
    Frame(5508, orbit.Arguments());
    ExpectVector(host.GetOffsetVector(), {5.0f, 0.0f, 0.0f, 0.0f}, "in front of the target as it faced");
    target.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    // The same node goes on while the target has turned by 90 degrees. An offset measured anew
    // would be (0, 0, 5).
    Frame(5508, orbit.Arguments());
    ExpectVector(host.GetOffsetVector(), {5.0f, 0.0f, 0.0f, 0.0f}, "kept in world terms");
    ExpectVector(ai.moveVector, {-0.6f, 0.0f, 0.0f, 0.0f}, "from (10, 10) toward (5, 10)");
}

TEST_F(FamilyTest, OrbitFromTheFarSideAimsHalfwayAlongTheShorterArc) {
    WithTarget();
    const Vector4 centre = target.position;
    struct Case {
        zk_int32 direction;
        zk_float32 jitterFraction;  // the fraction of the jitter range drawn
        zk_float32 characterAngle;
        zk_float32 aimAngle;
    };
    // 170 degrees: direction 2 (180) with a jitter of -10 degrees.
    const zk_float32 minusTen = (22.5f - 10.0f) / 45.0f;
    // In the first row the orbit point is at 170 degrees and the character at -60. The shorter way
    // round is 130 degrees through -180, and half of it leads to -125. In the second row half of
    // the 150 degrees back to 0 is 75. The fraction behind minusTen gives -22.5 + 45 x 12.5 / 45 =
    // -10 degrees.
    const Case cases[] = {
        {2, minusTen, -60.0f, -125.0f},
        {1, 0.5f, 150.0f, 75.0f},
        {1, 0.5f, 60.0f, 0.0f},  // the near side: straight for the orbit point
    };
    for (const Case& c : cases) {
        const Vector4 where = Times(Direction(c.characterAngle), 5.0f);
        const Vector4 position = {centre.x + where.x, 0.0f, centre.z + where.z, 1.0f};
        self.Place(position);
        Orbit orbit;
        orbit.directions = 1u << c.direction;
        orbit.jitter = true;
        // The jitter is drawn before the speed. The speed's ends are equal, so the second fraction
        // has no effect on the result.
        host.fractions = {c.jitterFraction, 0.5f};
        Frame(5408, orbit.Arguments());
        // The aim lies on the circle too. From 150 degrees a straight line to the orbit point
        // would pass 5 x cos(75) = 1.3 m from the target, while the line to the halfway point
        // keeps 5 x cos(37.5) = 4.0 m away.
        const Vector4 aimOffset = Times(Direction(c.aimAngle), 5.0f);
        const Vector4 toAim = {centre.x + aimOffset.x - position.x, 0.0f, centre.z + aimOffset.z - position.z,
                               0.0f};
        const zk_float32 length = std::sqrt(toAim.x * toAim.x + toAim.z * toAim.z);
        ExpectVector(ai.moveVector, Times(toAim, 0.6f / length), "aim");
        host.AddTime(0.1f);
    }
}

TEST_F(FamilyTest, OrbitSlowsOnTurnsForItsMoveFacingIdsAndStopsWritingOnceItsCheckFails) {
    // West of the target, heading north-east for the point north of it.
    WithTarget();
    self.Place({-5.0f, 0.0f, 10.0f, 1.0f});
    Orbit orbit;
    orbit.directions = 1u << 1;
    orbit.slowOnTurns = true;
    const auto speed = [this] {
        return std::sqrt(ai.moveVector.x * ai.moveVector.x + ai.moveVector.z * ai.moveVector.z);
    };
    Frame(5408, orbit.Arguments());
    EXPECT_NEAR(speed(), 0.6f, 1e-4f) << "45 degrees off the facing";
    host.AddTime(0.1f);
    // The character stands where it stood and now faces -x, at -90 degrees. The move at 45 degrees
    // is 135 degrees off, and the speed drops to 0.3 + 0.01.
    self.Place({-5.0f, 0.0f, 10.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 0.0f});
    Frame(5408, orbit.Arguments());
    EXPECT_NEAR(speed(), 0.31f, 1e-4f) << "135 degrees off the facing";
    host.AddTime(0.1f);
    Frame(5468, orbit.Arguments());
    EXPECT_NEAR(speed(), 0.6f, 1e-4f) << "the facing-keeping orbit never slows";

    // A failed check blocks: nothing written now or later, even when the check would pass again.
    ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).clearDefault = false;
    // The node of 5468 is still running, so what fails here is the check of an orbit under way and
    // not of a new one.
    Frame(5468, orbit.Arguments());
    EXPECT_FALSE(Written());
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).stepClearTests.back().length, 1.0f) << "the check length";
    ChrAiStepRecordOf(&ai.GetNavimeshCtrl()).clearDefault = true;
    // The check would pass now, but the block lasts as long as the node does, in contrast to a
    // wander, which tries again after its cooldown.
    Frame(5468, orbit.Arguments());
    EXPECT_FALSE(Written());
}

}  // namespace ChrOrvaneFamilyCommandsTest
