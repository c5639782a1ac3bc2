// The character AI's think and output steps: the start delay, the request block turned into the
// order record and the character's control, lock and move records, the NaN guards, the team
// change, the repeat timers, hits, readiness and a disabled generator link.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Fixtures/AiParamWriter.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/Character/Ai/RecordingSearchOrvaneCtrl.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiDamageRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrAiTest {

// A machine that records the states it is started in (and starts without a script).
class RecordingMachine : public ChrOrvaneCtrl {
public:
    using ChrOrvaneCtrl::ChrOrvaneCtrl;
    bool Start(zk_int32 machineId) override {
        started.push_back(machineId);
        return true;
    }
    // Takes the AI without script data.
    bool Bind(OrvaneData* data, ChrAi* ai, SearchOrvaneCtrl* interceptor) override {
        // The base Bind still runs for what it stores, but its result is dropped: the tests have
        // no script data, and an answer of true lets the AI go on to start the machine.
        ChrOrvaneCtrl::Bind(data, ai, interceptor);
        return true;
    }
    // In call order; an empty list means that the machine was not started at all.
    std::vector<zk_int32> started;
};

// An AI on a character with status, attribute and target records, in a started game; Ready makes
// it as an AI whose scripts have loaded (past its start delay unless asked otherwise).
class ChrAiTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        game = CreateGameManager(GetGlobalHeapAllocator());
        ASSERT_NE(game, nullptr);
        ai = std::make_unique<ChrAi>(nullptr);
        // The recorder goes in before Initialize, so calls made during initialisation are counted
        // too. The AI gets a plain pointer to a fixture member.
        ai->searchCtrl = &search;
        ASSERT_TRUE(ai->Initialize(&character, -1, -1, 0));
        // This byte is the character's team type: the tests expect GetTeamType to answer 2 until a
        // change has run its course.
        character.attributes.attributeByte = 2;
    }
    void TearDown() override {
        // The AI goes first, while the character, the search recorder and the game that it points
        // to or works with still exist.
        ai.reset();
        GameTest::TearDown();
    }
    // Past the delay it has thought once (its generator link is initialised by then).
    void Ready(bool pastDelay = true) {
        // Sets the ready bit by hand instead of loading scripts. The think step that follows also
        // reaches the search recorder, which is why some tests read a call count first and compare
        // with it later.
        ai->flags |= ChrAi::kFlagReady;
        if (!pastDelay) return;
        ai->startDelay = 0;
        Think();
    }
    void Think(zk_float32 dt = 0.1f) { ai->Think(GameTestSupport::Frame(dt)); }
    // One frame: the think step, the scripts' request, the output.
    void Frame(zk_int32 action, zk_float32 dt) {
        // Think clears request bits left from the frame before, so a request has to come after it,
        // and Output, which turns requests into orders, comes last. A negative action means a
        // frame without a request.
        Think(dt);
        if (action >= 0) ai->RequestAction(action);
        ai->Output(dt);
    }
    const ZKTest::RecordingSearchOrvaneCtrl& SearchCalls() { return search; }

    GameManager* game = nullptr;
    ZKTest::ChrAiTestCharacter character;
    ZKTest::RecordingSearchOrvaneCtrl search;
    std::unique_ptr<ChrAi> ai;
};

TEST(ChrAiHitTotals, ModesSumTheirRelationsAndResetsClearTheirTotals) {
    ChrAi ai(nullptr);
    ChrAiDamageRecord& record = ai.GetDamageRecord();
    // 1, 10 and 100 act as decimal digits, so a sum shows which relations went into it: 101 is
    // relations 0 and 2, and 111 is all three.
    record.relationTotals[0] = 1;
    record.relationTotals[1] = 10;
    record.relationTotals[2] = 100;
    record.withoutAttacker = 7;
    record.special = 8;
    record.hitFlags = 0xF;
    struct Case {
        zk_int32 mode, total;
    };
    // Modes 0 to 2 read one relation, 3 adds 0 and 1, 4 and 5 both add 0 and 2, and 6 adds all
    // three. A mode outside the range, here -1, answers as 6 does.
    for (const Case& c : {Case{0, 1}, Case{1, 10}, Case{2, 100}, Case{3, 11}, Case{4, 101}, Case{5, 101},
                          Case{6, 111}, Case{-1, 111}})
        EXPECT_EQ(ai.GetHitTotal(c.mode), c.total) << c.mode;
    // 0x7FFFFFFF plus the 1 of relation 0 gives 0x80000000. Signed overflow is undefined in C++,
    // so this result needs an addition done in unsigned arithmetic.
    record.relationTotals[1] = 0x7FFFFFFF;
    EXPECT_EQ(ai.GetHitTotal(3), static_cast<zk_int32>(0x80000000u)) << "sums wrap";
    EXPECT_EQ(ai.GetSourcelessHitTotal(), 7);
    EXPECT_EQ(ai.GetSpecialHitTotal(), 8);
    // The counters become 1, 2, 3, 4 and 5, which add up to 15. An index outside 0 to 4, such as 9
    // or -1, asks for the sum, and clearing kind 2 takes its 3 away and leaves 12.
    for (zk_int32 kind = 0; kind < 5; ++kind) record.hitCounters[kind] = kind + 1;
    ai.ResetHitTotals();
    EXPECT_EQ(ai.GetHitTotal(6), 0);
    EXPECT_EQ(ai.GetSourcelessHitTotal() + ai.GetSpecialHitTotal(), 0);
    EXPECT_EQ(record.hitFlags, 0u);
    EXPECT_EQ(ai.GetSourceKindCount(9), 15) << "source kinds are kept";

    EXPECT_EQ(ai.GetSourceKindCount(2), 3);
    ai.ResetSourceKindCount(2);
    EXPECT_EQ(ai.GetSourceKindCount(-1), 12);
    ai.ResetSourceKindCount(5);
    EXPECT_EQ(ai.GetSourceKindCount(-1), 0) << "any other kind clears all five";
}

TEST(ChrAiRandom, WithoutAWorldDrawRandomIsZero) {
    ChrAi ai(nullptr);
    // A leftover word that is not 0, so that the 0 expected below shows that a draw without a
    // world overwrites it.
    ai.randomWord = 5;
    EXPECT_EQ(ai.DrawRandom(), 0u);
    EXPECT_EQ(ai.randomWord, 0u);
}

TEST(ChrAiNavigation, ResetNavigationForgetsTheGoalButNotTheRouteOptions) {
    ChrAi ai(nullptr);
    ChrAiNavimeshCtrl& nav = ai.GetNavimeshCtrl();
    // The three points get different coordinates, none of them 0, so a point that the reset misses
    // is seen. A cleared point is (0, 0, 0, 1), with w kept at 1, and the cleared goal is -1.
    nav.goalPoint = {1.0f, 2.0f, 3.0f, 1.0f};
    nav.routeGoalPoint = {4.0f, 5.0f, 6.0f, 1.0f};
    nav.lastMoveTarget = {7.0f, 8.0f, 9.0f, 1.0f};
    nav.moveTargetValid = 1;
    nav.lastGoal = 12;
    nav.options[ChrAiNavimeshCtrl::kOptionDoors] = 1;
    ai.ResetNavigation();
    EXPECT_EQ(nav.goalPoint.x, 0.0f);
    EXPECT_EQ(nav.goalPoint.w, 1.0f);
    EXPECT_EQ(nav.routeGoalPoint.z, 0.0f);
    EXPECT_EQ(nav.lastMoveTarget.y, 0.0f);
    EXPECT_EQ(nav.moveTargetValid, 0);
    EXPECT_EQ(nav.lastGoal, -1);
    EXPECT_EQ(nav.options[ChrAiNavimeshCtrl::kOptionDoors], 1);
}

TEST_F(ChrAiTest, DrawRandomTakesTheWorldsNextWordAndKeepsIt) {
    GameManager* game = GetGameManager();
    ASSERT_NE(game, nullptr);
    ChrAi ai(nullptr);
    // The test reads two words itself, then seeds again with the same 77 to rewind the generator.
    // A DrawRandom that took more than one word per call would fail on the second comparison.
    game->GetRandom().state.Seed(77);
    const zk_uint32 first = game->GetRandom().Next();
    const zk_uint32 second = game->GetRandom().Next();
    game->GetRandom().state.Seed(77);
    EXPECT_EQ(ai.DrawRandom(), first);
    EXPECT_EQ(ai.randomWord, first);
    EXPECT_EQ(ai.DrawRandom(), second);
}

TEST_F(ChrAiTest, WithoutScriptsTheAiIsKeptButNeverReadyAndNeitherThinksNorOutputs) {
    EXPECT_EQ(ai->GetScriptId1(), -1);
    EXPECT_EQ(ai->script1, nullptr);
    EXPECT_TRUE(ai->IsActive());
    // A marker: a working output step clears the order record, so bit 3 survives only if Output
    // returns before that.
    ai->orders.SetBit(3);
    for (int frame = 0; frame < 3; ++frame) {
        Think();
        ai->Output(0.1f);
    }
    EXPECT_FALSE(ai->IsReady());
    // The countdown begins once the AI is ready, so three think steps leave the delay whole.
    EXPECT_EQ(ai->GetStartDelay(), ChrAi::kStartDelay);
    EXPECT_TRUE(ai->orders.TestBit(3)) << "no output step cleared the record";
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate), 0);
}

TEST_F(ChrAiTest, ScriptsThatLoadMakeTheAiReadyOnceItsTargetIsRegisteredAndAFailedOneNever) {
    OrvaneResourceObject first(u"a", u"a", GetGlobalHeapAllocator());
    OrvaneResourceObject second(u"b", u"b", GetGlobalHeapAllocator());
    // The test's own references keep the objects from being freed by the AI's releases.
    first.AddReference();
    second.AddReference();
    ai->scriptId1 = 1;
    ai->scriptId2 = 1;
    ai->script1 = &first;
    ai->script2 = &second;
    first.SetLoadState(kResourceLoadLoaded);
    // Readiness is asked for again in later think steps. It needs the character's own target and
    // both resources in the loaded state; a second script that is still requested, or has failed,
    // holds it back.
    second.SetLoadState(kResourceLoadRequested);
    Think();
    EXPECT_FALSE(ai->IsReady()) << "the character has no target yet";
    TargetCharacterCtrl own(&character);
    ASSERT_TRUE(character.AddTarget(&own));
    Think();
    EXPECT_FALSE(ai->IsReady()) << "the second script is still loading";

    second.SetLoadState(kResourceLoadFailed);
    for (int frame = 0; frame < 3; ++frame) Think();
    EXPECT_FALSE(ai->IsReady()) << "a failed script";

    // Both loaded but without script data the machines cannot load: the AI finalises itself.
    second.SetLoadState(kResourceLoadLoaded);
    ai->script1 = nullptr;
    ai->script2 = nullptr;
    EXPECT_FALSE(ai->OnScriptsLoaded());
    ai->script1 = &first;
    ai->script2 = &second;
    // The failing call below drops the AI's two references, so each object gets one more here and
    // the test's own reference is left over.
    first.AddReference();
    second.AddReference();
    EXPECT_FALSE(ai->OnScriptsLoaded());
    EXPECT_FALSE(ai->IsReady());
    EXPECT_EQ(ai->GetScriptId1(), -1);
    EXPECT_EQ(ai->script1, nullptr) << "the references were dropped";
    // The two failed calls together finalise the search controller once.
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kFinalize), 1);
}

TEST_F(ChrAiTest, TheFirstTwoThinkStepsAfterBecomingReadyOnlyCountTheStartDelayDown) {
    Ready(false);
    // Bit 1 serves as a probe, because a full think step clears it. The delay starts at 2; the
    // first two steps bring it to 1 and 0 and return early, and the third clears the bit and
    // updates the search controller.
    ai->requestFlags = 0x2;
    Think();
    EXPECT_EQ(ai->GetStartDelay(), 1);
    ai->Output(0.1f);
    Think();
    EXPECT_EQ(ai->GetStartDelay(), 0);
    EXPECT_EQ(ai->requestFlags, 0x2u) << "no request was cleared";
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate), 0);
    Think();
    EXPECT_EQ(ai->requestFlags, 0u);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate), 1);
}

TEST_F(ChrAiTest, RequestedActionsBecomeSubActionsOrActionsWithTheirBits) {
    Ready();
    struct Case {
        zk_int32 action;
        zk_int32 bit;
        zk_int32 actionId;
        zk_int32 subActionId;
    };
    // The cases sit on the edges of the sub-action range: 50 gives sub-action 0, 55 gives 5 and 56
    // gives 6, each with bit 4, while the neighbours 49 and 57 go out unchanged as actions with
    // bit 3.
    for (const Case& c : {Case{55, 4, -7, 5}, Case{57, 3, 57, -7}, Case{50, 4, -7, 0}, Case{56, 4, -7, 6},
                          Case{49, 3, 49, -7}, Case{3, 3, 3, -7}}) {
        SCOPED_TRACE(c.action);
        // No case produces -7, so a word that the output should leave alone is seen to keep it.
        ai->orders.words[ChrAiOrderRecord::kWordAction] = -7;
        ai->orders.words[ChrAiOrderRecord::kWordSubAction] = -7;
        Frame(c.action, 0.1f);
        EXPECT_EQ(ai->orders.bits, 1u << c.bit);
        EXPECT_EQ(ai->orders.words[ChrAiOrderRecord::kWordAction], c.actionId);
        EXPECT_EQ(ai->orders.words[ChrAiOrderRecord::kWordSubAction], c.subActionId);
        // Of these cases action 3 alone is at or below 9, so it is the one that raises the byte.
        EXPECT_EQ(ai->GetAcceptedRequest(), c.action <= 9 ? 1 : 0) << "the short-action byte";
    }
    // Without a request the next output leaves both words and sets no bit.
    Frame(-1, 0.1f);
    EXPECT_EQ(ai->orders.bits, 0u);
    // Action 62 takes the assist's choice, here none (-1), which goes out as any other action:
    // the character's attack control refuses an index outside its rows.
    Frame(ChrAi::kActionAssistAction, 0.1f);
    EXPECT_EQ(ai->requestedAction, -1);
    EXPECT_EQ(ai->orders.bits, 1u << 3);
    EXPECT_EQ(ai->orders.words[ChrAiOrderRecord::kWordAction], -1);
}

TEST_F(ChrAiTest, TheOutputRemovesNaNMoveVectorsButKeepsInfinities) {
    Ready();
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    // The NaN sits in a different component each time, y here and w in point B, because one bad
    // component has to void the whole vector, not just itself.
    ai->moveVector = {1.0f, nan, 0.0f, 0.0f};
    ai->pointB = {2.0f, 0.0f, 0.0f, nan};
    ai->pointC = {nan, 0.0f, 0.0f, 0.0f};
    ai->Output(0.1f);
    const Vector4* v = ai->orders.vectors;
    // A sum is enough to catch a leftover NaN: it spreads through the addition, and NaN compares
    // equal to nothing. Point B falls back to (0, 0, 0, 1), hence the separate check of its w.
    EXPECT_EQ(v[0].x + v[0].y + v[0].z + v[0].w, 0.0f);
    EXPECT_EQ(v[1].x + v[1].y + v[1].z, 0.0f);
    EXPECT_EQ(v[1].w, 1.0f);
    EXPECT_TRUE(std::isnan(v[2].x)) << "only the move vector and point B are guarded";
    ai->moveVector = {inf, 0.0f, 0.0f, 0.0f};
    ai->pointB = {0.0f, -inf, 0.0f, 0.0f};
    ai->Output(0.1f);
    EXPECT_EQ(ai->orders.vectors[0].x, inf);
    EXPECT_EQ(ai->orders.vectors[1].y, -inf);
}

TEST_F(ChrAiTest, ATeamChangeReportsThePreviousTypeForFourTenthsOfASecond) {
    Ready();
    // The character is already of type 2, so this request raises bit 4 but starts no change and no
    // waiting time.
    ai->RequestTeamType(2);
    EXPECT_EQ(ai->requestFlags, 0x10u) << "the same type only sets bit 4";
    EXPECT_EQ(ai->GetTeamType(), 2);
    EXPECT_FALSE(ai->attributeChangePending);
    Think();

    ai->RequestTeamType(5);
    EXPECT_EQ(ai->requestFlags & 0x10u, 0x10u);
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->teamType, 5) << "the control record takes the new type at once";
    EXPECT_EQ(character.GetControlRecord()->changeMask & 0x1u, 0x1u);
    // From here the character itself has the new type while the AI must go on reporting the old
    // one, so the expectations in the loop tell the two apart.
    character.attributes.attributeByte = 5;
    zk_float32 elapsed = 0.0f;
    // Three steps make 0.3 s, below the limit of 0.4 s, and the 0.15 s after the loop brings it to
    // 0.45 s. Both values keep clear of the limit, so rounding in the sum cannot decide the
    // result.
    for (int frame = 0; frame < 3; ++frame) {
        Think(0.1f);
        elapsed += 0.1f;
        EXPECT_EQ(ai->GetTeamType(), 2) << elapsed;
    }
    Think(0.15f);
    EXPECT_EQ(ai->GetTeamType(), 5);
}

TEST_F(ChrAiTest, RepeatedActionsCountToThreeAndAHoldAboveSixSecondsGivesACooldown) {
    Ready();
    // Four counted actions, but the count stops at 3. The range includes both its ends: 20 and 29
    // count here, while 19 and 30 further down do not.
    for (zk_int32 action : {20, 25, 29, 29}) Frame(action, 0.1f);
    EXPECT_EQ(ai->GetRepeatCount(), 3) << "saturates at 3";
    // Held at 3: after more than 6 s the counter returns to 0 with a 5 s cooldown.
    zk_float32 held = 0.1f;
    // Twelve frames of 0.5 s take held from 0.1 to 6.1, the first value above 6. The expectation
    // at the top of the loop therefore still sees 3 at 5.6 s, and the frame after it ends the
    // hold.
    while (held <= 6.0f) {
        EXPECT_EQ(ai->GetRepeatCount(), 3) << held;
        Frame(-1, 0.5f);
        held += 0.5f;
    }
    EXPECT_EQ(ai->GetRepeatCount(), 0);
    EXPECT_FLOAT_EQ(ai->GetCooldown(), ChrAi::kRepeatCooldownSeconds);
    EXPECT_EQ(ai->repeatHoldTime, 0.0f);

    // Other actions do not count; 20 s idle forgets the count.
    Frame(19, 0.1f);
    Frame(30, 0.1f);
    EXPECT_EQ(ai->GetRepeatCount(), 0);
    Frame(22, 0.1f);
    EXPECT_EQ(ai->GetRepeatCount(), 1);
    // 0.5 is exact in binary, so forty frames add up to 20 s without rounding. The limit is
    // strict: the count survives 20 s and goes with the next frame, at 20.5 s.
    for (int frame = 0; frame < 40; ++frame) Frame(-1, 0.5f);
    EXPECT_EQ(ai->GetRepeatCount(), 1) << "20 s are not yet more than 20 s";
    Frame(-1, 0.5f);
    EXPECT_EQ(ai->GetRepeatCount(), 0);

    // A hit the own character lands clears the counter and the three times.
    Frame(21, 0.1f);
    // A null first argument and an empty hit are enough: that a hit landed clears the counter,
    // whomever it struck and however hard.
    ai->OnHitLanded(nullptr, ChrAiHit{});
    EXPECT_EQ(ai->GetRepeatCount(), 0);
    EXPECT_EQ(ai->repeatIdleTime + ai->cooldown + ai->repeatHoldTime, 0.0f);
}

TEST_F(ChrAiTest, FlagZeroAndTheLatchesFollowTheirRequestsAcrossFrames) {
    Ready();
    // True: bit 11 clears flag 0. False: bits 12 and 13 set flag 0 and raise bit 14; bit 12
    // outlives the frame with bit 13, so the next frame sets flag 0 again after bit 14 cleared it.
    character.GetControlRecord()->flags = 0x1;
    ai->SetControlFlag0Request(true);
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->flags & 0x1u, 0u);
    Think();
    ai->SetControlFlag0Request(false);
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->flags & 0x1u, 0x1u);
    Think();
    // The mask 0x7800 covers bits 11 to 14. The think step took bit 13 away and left 12 and 14, so
    // the next output still has requests to act on.
    EXPECT_EQ(ai->requestFlags & 0x7800u, (1u << 12) | (1u << 14)) << "only bit 13 went";
    character.GetControlRecord()->flags = 0;
    ai->requestFlags &= ~(1u << 12);
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->flags & 0x1u, 0u) << "bit 14 alone clears it";
    // Bit 12 outlived the think step above because bit 13 stood beside it. Put back alone, it goes
    // at the next Think like an ordinary request.
    ai->requestFlags |= 1u << 12;
    Think();
    EXPECT_EQ(ai->requestFlags & 0x7800u, 0u);

    // Pose requests 19-21: the highest wins.
    ai->requestFlags = (1u << 19) | (1u << 21);
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->poseByte, 2);
    // Control bits: 1 sets, other values clear, each marks change mask bit 2.
    character.GetControlRecord()->changeMask = 0;
    // Entry i of controlBits answers for bit i of bitByte. Entry 0 with 1 sets bit 0, and entry 3
    // with 2 clears the 0x8 placed beforehand, so the byte goes from 0x8 to 0x1.
    ai->controlBits[0] = 1;
    ai->controlBits[3] = 2;
    character.GetControlRecord()->bitByte = 0x8;
    ai->Output(0.1f);
    EXPECT_EQ(character.GetControlRecord()->bitByte, 0x1);
    EXPECT_EQ(character.GetControlRecord()->changeMask, 0x4u);
}

TEST(ChrAiWithoutCharacter, ItsControlRequestsStillMoveItsOwnLatches) {
    // Nothing is written, but the AI's own latches and its bit 14 still follow the requests.
    ChrAi ai(nullptr);
    ai.requestFlags = ChrAiRequestFlags::kFirstLatchA | ChrAiRequestFlags::kFirstLatchB | (1u << 13);
    // Called directly, without a think or output step around it. With no character there is no
    // control record to write, yet the method must still walk through the requests: both latches
    // are set, and bit 13 raises bit 14.
    ai.WriteOrders();
    EXPECT_EQ(ai.stateFlags & (ChrAi::kStateLatchFlag1 | ChrAi::kStateLatchFlag2),
              ChrAi::kStateLatchFlag1 | ChrAi::kStateLatchFlag2);
    EXPECT_NE(ai.requestFlags & (1u << 14), 0u);
}

TEST_F(ChrAiTest, TheLockRequestTakesTheSearchTargetUnlessItIsALocationOrAGenerator) {
    Ready();
    ZKTest::ChrAiTestCharacter other;
    TargetCharacterCtrl target(&other);
    ai->searchCtrl->currentTarget.Set(&target);
    ai->SetLockRequest(true);
    // The answer follows the pending request at once; the lockOn byte is written later, by Output.
    EXPECT_TRUE(ai->IsLockedOn());
    ai->Output(0.1f);
    // The lock record holds a handle and not a pointer, so the expected value is built from the
    // entity in the same form and compared as a word.
    ChrHandle expected;
    expected.FromEntityHandle(GameEntityHandle::FromEntity(&other));
    EXPECT_EQ(character.target.lockOnTarget.GetWord(), expected.GetWord());
    EXPECT_EQ(character.target.requestFlags & 0x8u, 0x8u);
    EXPECT_EQ(ai->lockOn, 1);
    Think();
    // The think step has ended the request, so this answer rests on the lockOn byte that the last
    // output wrote.
    EXPECT_TRUE(ai->IsLockedOn()) << "the lock byte after the frame";

    TargetMapGeneralLocationCtrl location;
    ai->searchCtrl->currentTarget.Set(&location);
    ai->SetLockRequest(true);
    ai->Output(0.1f);
    // A location is no character to lock on to, so the record takes the empty handle, and the
    // handle of the earlier target does not linger.
    EXPECT_EQ(character.target.lockOnTarget.GetWord(), ChrHandle().GetWord());

    Think();
    ai->SetLockRequest(false);
    // A pending request to release outweighs the lockOn byte, which still holds 1 until the output
    // below writes 0.
    EXPECT_FALSE(ai->IsLockedOn());
    ai->Output(0.1f);
    EXPECT_EQ(ai->lockOn, 0);
}

TEST_F(ChrAiTest, AHitOfTypeZeroInterruptsUnlessItsReactionIsQuietAndCountsNothing) {
    Ready();
    ZKTest::ChrAiTestCharacter attacker;
    ChrAiHit hit;
    hit.source = &attacker;
    hit.damageType = 0;
    hit.amount = 40;
    hit.category = 1;
    // Mode 6 turns off all three reaction flags, so an interruption below comes from the hit's
    // type and reaction and not from a flag.
    ai->SetReactFlags(false, 6);
    // Reactions 0 and 23 are the quiet ones: such a hit of type 0 leaves the restart bit down.
    // Reaction 5 further on is the counterpart that raises it.
    for (zk_uint8 quiet : {0, 23}) {
        hit.reaction = quiet;
        ai->OnDamaged(hit);
        EXPECT_EQ(ai->GetDamageRecord().hitFlags & ChrAiDamageRecord::kBitRestartedByHit, 0u) << +quiet;
    }
    ai->stateFlags = 0xFF;
    hit.reaction = 5;
    ai->OnDamaged(hit);
    const ChrAiDamageRecord& record = ai->GetDamageRecord();
    EXPECT_EQ(record.hitFlags & ChrAiDamageRecord::kBitRestartedByHit, ChrAiDamageRecord::kBitRestartedByHit);
    // 0xFF becomes 0xE0: an interruption ends what bits 0 to 4 stand for and leaves bits 5 to 7 as
    // they were.
    EXPECT_EQ(ai->stateFlags, 0xE0) << "bits 0 to 4 cleared";
    EXPECT_EQ(record.relationTotals[0] + record.relationTotals[1] + record.relationTotals[2], 0);
    EXPECT_EQ(record.typeTotals[1], 0);

    // A hit that does damage counts by category, sets the bits of its type and interrupts only
    // as the reaction flags say (all off here).
    ai->GetDamageRecord().hitFlags = 0;
    hit.damageType = 2;
    ai->OnDamaged(hit);
    EXPECT_EQ(record.typeTotals[1], 40);
    EXPECT_EQ(ai->GetCategoryHitTotal(2), 40);
    EXPECT_EQ(record.hitFlags & 0x7u, ChrAiDamageRecord::kBitLastHitHeavy);
    hit.damageType = 4;
    ai->OnDamaged(hit);
    // The lowest three bits describe the last hit alone: the bit for type 4 replaces the one that
    // type 2 set and does not join it.
    EXPECT_EQ(record.hitFlags & 0x7u, ChrAiDamageRecord::kBitLastHitKind4);

    // A dead character's AI deactivates for good.
    character.status.SetStatusFlag(ChrStatusFlag::Dead, true);
    // The death is noticed while the hit is handled, not in a think step, so the AI is already
    // deactivated when this call returns.
    ai->OnDamaged(hit);
    EXPECT_TRUE(ai->IsDeactivated());
    // Read after the deactivation and before the next Think, so that a single further update would
    // show as a difference.
    const zk_int32 updates = SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate);
    Think();
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate), updates) << "a deactivated AI thinks no more";
}

TEST_F(ChrAiTest, ADisabledGeneratorLinkDropsTargetsEveryThinkStepAndStopsThinkingAndOutput) {
    Ready();
    const zk_int32 updates = SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate);
    ai->generatorLink->enabled = false;
    // A marker in the order record. Output must still clear the record for a disabled link, or the
    // character would go on following the orders of an earlier frame.
    ai->orders.SetBit(7);
    for (int frame = 0; frame < 3; ++frame) {
        Think();
        ai->Output(0.1f);
    }
    // One stop for each of the three think steps: the targets are dropped again every time, not
    // just when the link goes off. The exact 3 also shows that the think step in Ready made no
    // such call.
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kStop), 3);
    EXPECT_EQ(ai->GetTargetAttention().joined, 0);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kUpdate), updates);
    EXPECT_FALSE(ai->orders.TestBit(7)) << "cleared, then nothing written";
    // With the link enabled, action 57 would set bit 3 of the orders, as the test of requested
    // actions shows; here the request is passed over.
    ai->RequestAction(57);
    ai->Output(0.1f);
    EXPECT_EQ(ai->orders.bits, 0u);
}

TEST_F(ChrAiTest, ResetRestoresTheCountersTotalsAndReactionsAndTakesTheCharactersTeamType) {
    ai->scriptId1 = 3;
    Ready();
    ai->RequestTeamType(6);
    ai->repeatFlags = 0x3;
    ai->cooldown = 2.0f;
    ai->GetDamageRecord().relationTotals[1] = 9;
    ai->GetDamageRecord().hitFlags = 0xF;
    ai->SetReactFlags(false, 6);
    ai->stateFlags = 0xFF;
    // Bit 2 alone is set, and bit 1 is clear, so the two state bits that the reset takes from this
    // word must come out different.
    character.GetControlRecord()->flags = 0x4;
    search.candidateTimer = 5.0f;
    ai->Reset();
    EXPECT_EQ(ai->GetTeamType(), 2);
    EXPECT_EQ(ai->GetRepeatCount(), 0);
    EXPECT_EQ(ai->cooldown, 0.0f);
    EXPECT_EQ(ai->GetDamageRecord().relationTotals[1], 0);
    EXPECT_EQ(ai->GetDamageRecord().hitFlags, 0u);
    EXPECT_TRUE(ai->reactHostile && ai->reactNeutral && ai->reactClass2);
    // From 0xFF, bits 0 to 4 are cleared, bit 5 takes the control word's clear bit 1, bit 6 takes
    // its set bit 2, and bit 7 is kept: 0x80 + 0x40 = 0xC0.
    EXPECT_EQ(ai->stateFlags, 0xC0) << "bits 5 and 6 from the control word's bits 1 and 2";
    EXPECT_EQ(ai->requestFlags, 0u);
    EXPECT_EQ(search.candidateTimer, 0.0f) << "the search controller resumed: its next update scans";
}

TEST_F(ChrAiTest, StateTableBytesAreTheStatusRecordsSixAndZeroBeyondThemOrWithoutTheRecord) {
    character.status.bytesC[1] = 8;
    character.status.bytesC[5] = 9;
    EXPECT_EQ(ai->GetStateTableByte(1), 8);
    EXPECT_EQ(ai->GetStateTableByte(5), 9);
    // The record holds six of these bytes, indices 0 to 5. The index can come from outside that
    // range, so 6 and -1 must be refused before the array is read.
    EXPECT_EQ(ai->GetStateTableByte(6), 0);
    EXPECT_EQ(ai->GetStateTableByte(-1), 0);
    character.DropStatusRecord();
    EXPECT_EQ(ai->GetStateTableByte(1), 0);
}

TEST_F(ChrAiTest, ABattleMachineRequestRestartsTheSecondMachineInThatStateAtTheFramesEnd) {
    ZKTest::BufferHeap machines(1 << 20);
    ai->heap = machines.get();
    // The size and the factory must name the same type: the block is made with the given size, and
    // the factory builds a RecordingMachine into it with placement new. The casts to
    // RecordingMachine below rest on this as well.
    ASSERT_TRUE(ai->MakeScriptHosts(sizeof(RecordingMachine), [](void* block, ZKKR::ZKAllocator* heap) -> ChrOrvaneCtrl* {
        return new (block) RecordingMachine(heap);
    }));
    auto* machine2 = static_cast<RecordingMachine*>(ai->GetScriptHost(1));
    ChrOrvaneCtrl* machine1 = ai->GetScriptHost(0);
    // Binding gives the first machine its AI; without it the event sent below would have no AI to
    // pass the request to.
    machine1->Bind(nullptr, ai.get(), ai->searchCtrl);
    Ready();
    Think();
    OrvaneQueryTestSupport::FakeEvent request(5301, {OrvaneQueryTestSupport::I(12)});
    // The event reaches the first machine but concerns the second: the AI just stores state 12,
    // and the restart waits for Output. That way a machine is not restarted while the scripts are
    // still handling events.
    machine1->OnEvent(request, nullptr);
    EXPECT_EQ(ai->GetForcedMachine2State(), 12);
    ai->Output(0.1f);
    EXPECT_EQ(machine2->started, std::vector<zk_int32>{12});
    // The request lasts one frame.
    Think();
    ai->Output(0.1f);
    EXPECT_EQ(machine2->started.size(), 1u);
    // The hosts lie in the memory of the local heap, while the AI lives until TearDown, so they
    // are destroyed before the heap goes out of scope.
    ai->DestroyScriptHosts();
}

TEST_F(ChrAiTest, TheCharactersStateEndsTheSideRequestMovesItsCounterAndReleasesTheActionLock) {
    ChrAiCharacterFacts facts;
    ChrAiCharacterFacts::Set(&character, facts);
    Ready();
    ai->SetAim(0.5f, false);
    ai->Output(0.1f);
    Think();
    EXPECT_TRUE(ai->IsActionLocked()) << "the turn request locks until the character releases it";
    Think();
    EXPECT_TRUE(ai->IsActionLocked());

    // Either lock-release byte with bit 1 answers locked while it lasts and clears the lock.
    for (bool first : {true, false}) {
        ai->stateFlags = ChrAi::kStateActionLock;
        // Bit 1, value 0x2, is the releasing one. In the second round byte A carries 0x1 instead,
        // so the release there comes from byte B.
        facts.lockReleaseA = first ? 0x2 : 0x1;
        facts.lockReleaseB = first ? 0x0 : 0x2;
        ChrAiCharacterFacts::Set(&character, facts);
        // While the byte is up the answer stays locked, although the next Think already takes the
        // AI's own lock bit away. The character is free once the byte falls back to 0.
        EXPECT_TRUE(ai->IsActionLocked());
        Think();
        EXPECT_EQ(ai->stateFlags & ChrAi::kStateActionLock, 0) << first;
        facts.lockReleaseA = facts.lockReleaseB = 0;
        ChrAiCharacterFacts::Set(&character, facts);
        EXPECT_FALSE(ai->IsActionLocked()) << first;
    }

    // The side-request state clears bit 0; with the counter word the counter wraps from 7 to 0.
    struct Case {
        zk_uint8 side;
        zk_uint32 counter;
        zk_uint8 before;
        zk_uint8 after;
    };
    // The counter lies in bits 1 to 3 of the state flags. 0x03 is bit 0 with counter 1; a side
    // state without the counter word gives 0x02, and with it 0x04, counter 2. From 0x8F, counter 7
    // wraps to 0 and bit 7 stays, which gives 0x80.
    const Case cases[] = {{0, 1, 0x03, 0x03}, {1, 0, 0x03, 0x02}, {1, 1, 0x03, 0x04}, {1, 1, 0x8F, 0x80}};
    for (const Case& c : cases) {
        facts.sideRequestState = c.side;
        facts.counterWord = c.counter;
        ChrAiCharacterFacts::Set(&character, facts);
        ai->stateFlags = c.before;
        Think();
        EXPECT_EQ(ai->stateFlags, c.after) << +c.side << " " << c.counter << " " << +c.before;
    }
    // Set and Clear are static, so the facts are held outside the fixture, under the character's
    // address. Left in place, they could reach a later test whose character lies at the same
    // address.
    ChrAiCharacterFacts::Clear();
}

TEST_F(ChrAiTest, InitializeTakesTheLevelFromTheRankAndControlBitSixFromTheRow) {
    // The game with its characters' subsystems, the AI manager among them.
    auto* started = static_cast<GameManagerImp*>(game);
    // The fixture only creates the game. This test also needs the AI manager, since Initialize
    // looks up its parameter row there.
    ASSERT_TRUE(started->Initialize(Config(kGameFlagCharacters)));
    started->CreatePlay(GameTestSupport::Frame(0.0f));
    AiManager* ais = game->GetAiManager();
    ASSERT_NE(ais, nullptr);
    ZKTest::AiTableLoader tables;
    ZKTest::AiComParamRowData withBit;
    withBit.id = 31;
    // Bytes 56 to 59 hold the rank limits 10, 20, 30 and 40, and the level is the number of limits
    // that the rank has reached: 9 gives 0, 10 gives 1, 39 gives 3 and 255 gives 4. Byte 104 asks
    // for control bit 6.
    withBit.bytes = {{56, 10}, {57, 20}, {58, 30}, {59, 40}, {104, 1}};
    ZKTest::AiComParamRowData withoutBit = withBit;
    withoutBit.id = 32;
    // Removes the pair for byte 104, which has to stay last in the list above; the two rows then
    // differ in their id and this byte alone.
    withoutBit.bytes.pop_back();
    ASSERT_TRUE(tables.Deliver(ais, ZKTest::WriteAiSharedParamTable(ZKTest::SampleAiSharedRows()),
                               ZKTest::WriteAiComParamTable({withBit, withoutBit})));
    const struct {
        zk_uint8 rank;
        zk_uint8 level;
    } cases[] = {{9, 0}, {10, 1}, {19, 1}, {20, 2}, {30, 3}, {39, 3}, {40, 4}, {255, 4}};
    ChrAiCharacterFacts facts;
    for (const auto& c : cases) {
        facts.rank = c.rank;
        ChrAiCharacterFacts::Set(&character, facts);
        // Cleared in each round, so that bit 6 is seen to come from this Initialize and not from
        // the one before.
        character.GetControlRecord()->flags = 0;
        ChrAi fresh(nullptr);
        ASSERT_TRUE(fresh.Initialize(&character, 31, -1, 0));
        EXPECT_EQ(fresh.GetLevel(), c.level) << +c.rank;
        EXPECT_EQ(fresh.GetTier(), c.level);
        EXPECT_EQ(fresh.GetScriptId2(), 31) << "the second id defaults to the first";
        EXPECT_EQ(character.GetControlRecord()->flags & 0x40u, 0x40u) << "the character's record";
    }
    {
        character.GetControlRecord()->flags = 0;
        ChrAi fresh(nullptr);
        ASSERT_TRUE(fresh.Initialize(&character, 32, 33, 0));
        EXPECT_EQ(character.GetControlRecord()->flags & 0x40u, 0u);
        ChrAi rowless(nullptr);
        // Id 99 has no row, and that is no failure: Initialize still succeeds. The rank is still
        // 255 from the last case, so the level of 0 shows that without a row the rank is not used.
        ASSERT_TRUE(rowless.Initialize(&character, 99, 99, 0));
        EXPECT_EQ(rowless.GetLevel(), 0);
        EXPECT_EQ(character.GetControlRecord()->flags, 0u);
    }
    ChrAiCharacterFacts::Clear();
    tables.Shutdown();
}

TEST_F(ChrAiTest, LoadedScriptsStartMachineTenAndTheSecondMachinesIdUnlessItIsZero) {
    OrvaneResourceObject first(u"a", u"a", GetGlobalHeapAllocator());
    OrvaneResourceObject second(u"b", u"b", GetGlobalHeapAllocator());
    first.SetLoadState(kResourceLoadLoaded);
    second.SetLoadState(kResourceLoadLoaded);
    // The test's own references keep the objects from being freed by the AIs' releases.
    first.AddReference();
    second.AddReference();
    ZKTest::BufferHeap machines(1 << 20);
    for (zk_int32 machineId2 : {0, 7}) {
        SCOPED_TRACE(machineId2);
        ChrAi fresh(nullptr);
        fresh.heap = machines.get();
        ASSERT_TRUE(fresh.MakeScriptHosts(sizeof(RecordingMachine), [](void* block, ZKKR::ZKAllocator* heap) -> ChrOrvaneCtrl* {
            return new (block) RecordingMachine(heap);
        }));
        // Each round hands the AI a reference of its own to both objects; the pair taken before
        // the loop stays with the test.
        first.AddReference();
        second.AddReference();
        fresh.script1 = &first;
        fresh.script2 = &second;
        fresh.machineId2 = machineId2;
        ASSERT_TRUE(fresh.OnScriptsLoaded());
        EXPECT_TRUE(fresh.IsReady());
        // The first machine starts in 10 in both rounds, whatever machineId2 says. For the second,
        // 0 means that it is made but not started.
        EXPECT_EQ(static_cast<RecordingMachine*>(fresh.GetScriptHost(0))->started, std::vector<zk_int32>{10});
        EXPECT_EQ(static_cast<RecordingMachine*>(fresh.GetScriptHost(1))->started,
                  machineId2 == 0 ? std::vector<zk_int32>{} : std::vector<zk_int32>{machineId2});
        fresh.DestroyScriptHosts();
    }
}

TEST_F(ChrAiTest, FinalizeEndsAttentionGroupAndNavigationThenDropsTheScripts) {
    OrvaneResourceObject first(u"a", u"a", GetGlobalHeapAllocator());
    // One reference for each of the AI's two, and the test's own.
    for (int i = 0; i < 3; ++i) first.AddReference();
    ai->script1 = &first;
    ai->script2 = &first;
    ai->scriptId1 = ai->scriptId2 = 4;
    // Raises the ready bit without a think step. The AI must be ready beforehand, or a false
    // IsReady after Finalize would show nothing.
    Ready(false);
    ai->Finalize();
    EXPECT_EQ(ai->GetNavimeshCtrl().planner, nullptr);
    EXPECT_EQ(ai->GetNavimeshCtrl().navigator, nullptr);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kFinalize), 1);
    EXPECT_EQ(ai->GetScriptHost(0), nullptr);
    EXPECT_EQ(ai->GetScriptHost(1), nullptr);
    EXPECT_EQ(ai->script1, nullptr);
    EXPECT_FALSE(ai->IsReady());
    EXPECT_FALSE(ai->IsActive());
    EXPECT_EQ(ai->GetScriptId1(), -1);
}

TEST_F(ChrAiTest, ATeamChangeWaitsWhileEitherHoldWordIsSet) {
    ChrAiCharacterFacts facts;
    facts.teamHoldB = 1;
    ChrAiCharacterFacts::Set(&character, facts);
    Ready();
    ai->RequestTeamType(5);
    character.attributes.attributeByte = 5;
    // Ten steps make a full second, well past the usual 0.4 s, so the hold word is all that keeps
    // the old type. Once it falls to 0, a single further step completes the change.
    for (int frame = 0; frame < 10; ++frame) Think(0.1f);
    EXPECT_EQ(ai->GetTeamType(), 2) << "held past its 0.4 s";
    facts.teamHoldB = 0;
    ChrAiCharacterFacts::Set(&character, facts);
    Think(0.1f);
    EXPECT_EQ(ai->GetTeamType(), 5);
    ChrAiCharacterFacts::Clear();
}

}  // namespace ChrAiTest

namespace ChrAiTest {

TEST_F(ChrAiTest, HitsFromAHostileAttackerCountTheAmountAndOneForTypeFour) {
    Ready();
    ZKTest::ChrAiTestCharacter attacker;
    ChrAiHit hit;
    hit.source = &attacker;
    hit.amount = 30;
    hit.damageType = 1;
    ai->OnDamaged(hit);
    hit.damageType = 4;
    // A hit of type 4 counts as 1 whatever its amount, so the second hit turns the 30 into 31 and
    // not 60.
    ai->OnDamaged(hit);
    // The relation of the own team to the attacker's is hostile here.
    EXPECT_EQ(ai->GetDamageRecord().relationTotals[0], 31);
    EXPECT_EQ(ai->GetDamageRecord().relationTotals[1], 0);
    EXPECT_EQ(ai->GetDamageRecord().withoutAttacker, 0);
    // No bullet: no source kind is counted.
    for (zk_int32 count : ai->GetDamageRecord().hitCounters) EXPECT_EQ(count, 0);

    // Not ready, the AI hears nothing.
    ai->flags = ChrAi::kFlagActive;
    // The flags now hold the active bit alone. Without the ready bit the hit is dropped before it
    // is counted, and the total stays at 31.
    ai->OnDamaged(hit);
    EXPECT_EQ(ai->GetDamageRecord().relationTotals[0], 31);
}

// An attacker whose enemy action control runs the attack the test names.
class AttackingAction : public EnemyActionCtrlBase {
public:
    using EnemyActionCtrlBase::EnemyActionCtrlBase;
    // Keeps the id and starts nothing, so a test can name the attack that is supposedly running
    // without any action data. The initial -1 means that there is none.
    void SetAttackId(zk_int32 id) override { attackId = id; }
    zk_int32 GetAttackId() const override { return attackId; }
    zk_int32 attackId = -1;
};

class AttackingCharacter : public ZKTest::ChrAiTestCharacter {
public:
    // Points the character's action control at the member, so code that asks the character for its
    // current attack reaches the id set by the test.
    AttackingCharacter() : enemyAction(this) { m_actionCtrl = &enemyAction; }
    // The member is destroyed before the base class destructor runs, so the pointer is cleared
    // first; otherwise the base would be left with the address of a dead object.
    ~AttackingCharacter() override { m_actionCtrl = nullptr; }
    AttackingAction enemyAction;
};

TEST_F(ChrAiTest, SpecialHitsAreTheAttackersOwnCurrentAttackWithAMarkedRow) {
    Ready();
    zk_uint8 row[28] = {};
    // Byte 26 is the mark that the AI looks for. The hit refers to this array, so each case
    // changes the byte in place before its hit is delivered.
    row[26] = 3;
    AttackingCharacter attacker;
    attacker.enemyAction.SetAttackId(7);
    ZKTest::ChrAiTestCharacter plain;
    struct Case {
        CharacterCtrl* source;
        zk_int32 damageId;
        bool marked;
        zk_int32 expected;
    };
    for (const Case& c : std::vector<Case>{
             {&attacker, 7, true, 20},   // the attack its action control runs
             {&attacker, 8, true, 0},    // another attack
             {&attacker, 7, false, 0},   // a row without the mark
             {&plain, 7, true, 0},       // no enemy action control: no current attack
             {&plain, -1, true, 0},      // a hit without damage id is no attack of its source
         }) {
        // The same AI takes every case and its totals add up, so without this reset the 20 of the
        // first case would show in the ones that expect 0.
        ai->ResetHitTotals();
        ChrAiHit hit;
        hit.source = c.source;
        hit.amount = 20;
        hit.damageType = 1;
        hit.damageId = c.damageId;
        row[26] = c.marked ? 3 : 0;
        hit.damageParamRow = row;
        hit.damageParamRowSize = sizeof(row);
        ai->OnDamaged(hit);
        EXPECT_EQ(ai->GetSpecialHitTotal(), c.expected) << c.damageId << " " << c.marked;
    }
}

TEST_F(ChrAiTest, BulletNoticesReachTheSearchControllerAsTheRowAsks) {
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    ai->comParam = row.data();
    // The constructor argument is the construction word: 0 for bullet and 1 for built, so each of
    // them answers to a different byte of the row.
    TargetBulletCtrl bullet(0);
    TargetBulletCtrl built(1);
    ai->OnBulletCreated(&bullet);
    ai->OnBulletRemoved(&bullet);
    EXPECT_EQ(SearchCalls().calls.size(), 0u) << "not ready";
    Ready();
    // A bullet target whose construction word is 0 is forwarded only with byte 103, one whose
    // word is set only with byte 102.
    row[102] = 1;
    ai->OnBulletCreated(&bullet);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kBulletTarget), 0);
    ai->OnBulletCreated(&built);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kBulletTarget), 1);
    row[102] = 0;
    row[103] = 1;
    // Byte 103 is now the one that is set. The target with word 1 is no longer forwarded and the
    // count stays at 1; the target with word 0 then raises it to 2.
    ai->OnBulletCreated(&built);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kBulletTarget), 1);
    ai->OnBulletCreated(&bullet);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kBulletTarget), 2);
    ai->comParam = nullptr;
    ai->OnBulletCreated(&bullet);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kBulletTarget), 2) << "no row, no notice";
    // A removal is passed on even without a row, unlike a creation. The count of 1 also shows that
    // the removal reported before the AI was ready went nowhere.
    ai->OnBulletRemoved(&bullet);
    EXPECT_EQ(SearchCalls().Count(ZKTest::RecordingSearchOrvaneCtrl::kNotify), 1);
}

TEST_F(ChrAiTest, TheRowsExtraMachinesAreMadeUpToEight) {
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    ZKTest::BufferHeap machines(1 << 20);
    ai->heap = machines.get();
    ai->comParam = row.data();
    for (zk_uint8 wanted : {3, 8, 12, 255}) {
        row[54] = wanted;
        ASSERT_TRUE(ai->CreateMachines()) << +wanted;
        // Byte 54 asks for a number and 8 is the cap: 3 gives 3, while 8, 12 and 255 all give 8.
        // Without the cap a larger byte would run past the array of extra machines.
        EXPECT_EQ(ai->extraCount, wanted < 8 ? wanted : 8);
        for (zk_int32 i = 0; i < ChrAi::kMaxExtraMachines; ++i)
            EXPECT_EQ(ai->extraMachines[i] != nullptr, i < ai->extraCount) << i;
    }
    // The machines lie in the local heap, so they must be gone before it is; the count returns to
    // 0 with them.
    ai->DestroyScriptHosts();
    EXPECT_EQ(ai->extraCount, 0);
    EXPECT_EQ(ai->GetScriptHost(0), nullptr);
}

TEST_F(ChrAiTest, TheAllRoundStateIsFlag65Or66OrAnActiveLadderNode) {
    const ChrAiMapObjectCtrl& ctrl = ai->GetMapObjectCtrl();
    EXPECT_FALSE(ctrl.IsAllRoundState());
    for (ChrStatusFlag flag : {ChrStatusFlag::OnLadder, ChrStatusFlag::LadderAttached}) {
        character.status.SetStatusFlag(flag, true);
        EXPECT_TRUE(ctrl.IsAllRoundState()) << static_cast<zk_int32>(flag);
        // Lowered again, so that each round rests on a single flag and the slot checks below start
        // from a clear state.
        character.status.SetStatusFlag(flag, false);
    }
    for (zk_int32 slot : {ChrAiMapObjectCtrl::kFirstLadderSlot, ChrAiMapObjectCtrl::kLastLadderSlot}) {
        character.motionState.nodeStates[slot] = kNodeStateActive;
        EXPECT_TRUE(ctrl.IsAllRoundState()) << slot;
        character.motionState.nodeStates[slot] = 0;
    }
    // Both ends of the slot range count, as the loop shows. This is the slot just past the end,
    // and with the flags down and the ladder slots idle it must not count.
    character.motionState.nodeStates[ChrAiMapObjectCtrl::kLastLadderSlot + 1] = kNodeStateActive;
    EXPECT_FALSE(ctrl.IsAllRoundState());
}

}  // namespace ChrAiTest

namespace ChrAiTest {

TEST_F(ChrAiTest, HitPointsAnswerInPointsAndAsAPercentageOfTheMaximum) {
    // No limits are set yet, so the division has a maximum of 0 to deal with and the answer is 0.
    EXPECT_EQ(ai->GetHpPercent(), 0) << "a maximum of 0";
    character.GetGaugeRecord()->SetLimits(80, 100, 0, 0);
    character.GetHpCtrl()->SetHp(20);
    EXPECT_EQ(ai->GetHp(), 20);
    // 20 of 80 is 25 percent. Measured against the second limit, 100, it would be 20, so the
    // values tell the two limits apart.
    EXPECT_EQ(ai->GetHpPercent(), 25);
    // A lowered effective maximum does not change the share of the full hit points.
    character.SetVitalLimit(40);
    // Against the lowered limit of 40 the share would be 50 percent; the unchanged 25 shows that
    // the full 80 is still the base.
    EXPECT_EQ(ai->GetHpPercent(), 25);
    ChrAi alone(nullptr);
    // Without a character the three queries must answer 0 and not reach through the null pointer.
    EXPECT_EQ(alone.GetHp() + alone.GetHpPercent() + alone.QueryProxyState(), 0);
}

TEST_F(ChrAiTest, TheMotionStateIsTheSideStateUnlessCountedOnOrTheSideRequestPending) {
    struct Case {
        zk_uint8 sideState;
        zk_uint32 counterWord;
        zk_uint8 stateFlags;
        zk_uint32 requestFlags;
        bool expected;
    };
    // In the state flags 0x02 is counter 1 and 0x04 is counter 2. The side state is masked when
    // the counter has moved on to 2 while the counter word is set; with word 0 it still shows. A
    // pending side request, be it state bit 0 or request bit 17, answers true even with side state
    // 0.
    const Case cases[] = {
        {0, 0, 0x00, 0, false},
        {1, 0, 0x00, 0, true},
        {1, 5, 0x02, 0, true},   // counter 1
        {1, 5, 0x04, 0, false},  // counter 2 with the counter word
        {1, 0, 0x04, 0, true},   // counter 2, word 0
        {0, 0, 0x01, 0, true},   // side request pending
        {0, 0, 0x00, 1u << 17, true},
    };
    for (const Case& c : cases) {
        ChrAiCharacterFacts facts;
        facts.sideRequestState = c.sideState;
        facts.counterWord = c.counterWord;
        ChrAiCharacterFacts::Set(&character, facts);
        ai->stateFlags = c.stateFlags;
        ai->requestFlags = c.requestFlags;
        EXPECT_EQ(ai->GetMotionState(), c.expected)
            << int(c.sideState) << " " << c.counterWord << " " << int(c.stateFlags) << " " << c.requestFlags;
    }
    ChrAiCharacterFacts::Clear();
}

}  // namespace ChrAiTest
