// The AI's map-object controller on an AI whose character holds its own records and position fix,
// with a map object whose reaction data a test sets: the kind table, the actions, motion requests
// and watch window of a use, its end, the blocked and busy tests, the watch window's probe, the
// approach of an aligned use and the target tests.
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiSensorSearch.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"

namespace ChrAiMapObjectCtrlTest {

using Ctrl = ChrAiMapObjectCtrl;

// A character on its own records with a position fix, at the origin facing +Z.
class AiCharacter : public ChrMapActionTestSupport::MapActionCharacter {
public:
    AiCharacter() { SetWorldMatrix(Matrix44::Identity()); }
    // Only the pointer changes hands. The record itself stays in the character's status member, so
    // a test can detach it with nullptr and put it back with &chr.status.
    void SetStatusRecord(ChrStatusRecord* record) { m_statusRecord = record; }
};

// In a world whose target table the watch window's and the area test's sensor searches walk.
class MapObjectTest : public GameTestSupport::GameTest {
protected:
    static void SetUpTestSuite() { RegisterTitleWorldModule(); }
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x20 | 0x100);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetTargetManager(), nullptr);
        // The entity is given the address of a fixture member, so TearDown has to take the
        // component out again before the members are destroyed.
        object.AddComponent(&reaction);
        ai.character = &chr;
        ai.searchCtrl->currentTarget.Set(&target);
    }
    void TearDown() override {
        // The search target and the table entries are dropped first because the target table is
        // reached through game, which GameTest::TearDown deals with last.
        ai.searchCtrl->currentTarget.Set(nullptr);
        for (TargetCtrl* t : registered) ZKTest::UnregisterTarget(game->GetTargetManager(), t);
        registered.clear();
        // Members are destroyed in reverse order of declaration, so reaction goes before object.
        // Without this call object would still list a component that no longer exists.
        object.RemoveComponent(&reaction, false);
        GameTest::TearDown();
    }
    // Enters character target i of the fixture in the world's table at the point.
    ZKTest::FakeCharacterTarget& Register(zk_int32 i, const Vector4& at) {
        // The index must be 0 or 1, the size of others. The target is placed before it is
        // registered, so a search never meets it at an unset position, and it is remembered so
        // that TearDown can unregister it.
        ZKTest::FakeCharacterTarget& t = others[i];
        t.PlaceAt(at);
        ZKTest::RegisterTarget(game->GetTargetManager(), &t);
        registered.push_back(&t);
        return t;
    }
    // Rewrites the one reaction record that the whole fixture shares. The defaults also reset the
    // sub type and the approach matrix flag, so a test that wants the matrix together with another
    // type must set hasDummyPoly191 after this call.
    void SetReaction(zk_uint8 type, zk_uint8 subType = 0, bool approach = false) {
        reaction.GetData().reactionType = type;
        reaction.GetData().subType = subType;
        target.hasDummyPoly191 = approach;
    }
    // A use of kind 4 (reaction type 1), which nothing blocks.
    void BeginPlainUse() {
        // Needs the search target to be the fixture's map target; a test that has changed it must
        // set it back first. The assertion at the end leaves only this helper, not the calling
        // test.
        SetReaction(1);
        ctrl().Begin(Ctrl::kSourceSearchTarget);
        ASSERT_EQ(ctrl().GetKind(), kMapObjectKindType1);
    }
    // The controller is the one inside ai, so the calls a test makes directly and the updates made
    // by Step act on the same state.
    Ctrl& ctrl() { return ai.mapObjectCtrl; }
    // Runs the AI's whole think step instead of the controller's Update, so the tests also see
    // what the AI copies out, such as the blocked bit in the control word. The ready flag and the
    // zero start delay are written before each call, so every step runs on an AI that has already
    // started.
    void Step(zk_float32 dt) {
        GameFrameRecord frame;
        frame.frameTime = dt;
        ai.flags |= ChrAi::kFlagReady;
        ai.startDelay = 0;
        ai.Think(frame);
    }

    AiCharacter chr;
    GameEntity object;
    MapObjReactionComponent reaction;
    ZKTest::FakeMapTarget target{&object};
    ChrAi ai{nullptr};
    GameManagerImp* game = nullptr;
    // Other characters' targets (without entities) the sensor searches may find.
    ZKTest::FakeCharacterTarget others[2];
    // Plain pointers into others, kept only for unregistering; nothing is owned here.
    std::vector<TargetCtrl*> registered;
};

TEST_F(MapObjectTest, ReactionTypesAndSubTypesGiveTheKinds) {
    struct Case {
        zk_uint8 type;
        zk_uint8 subType;
        bool approach;
        zk_int32 kind;
    };
    // Type 0 is decided by more than the type: sub type 6 wins even with an approach matrix (7),
    // then the matrix gives 1, and without either the result is 8. Types 2 and 6 share kind 5.
    // Unlisted types such as 7 and 200 fall to 8, and there neither the matrix nor sub type 6
    // changes the result.
    const Case cases[] = {{0, 6, true, 7},  {0, 0, true, 1},  {0, 3, false, 8},  {1, 0, false, 4},
                          {2, 0, false, 5}, {3, 0, false, 6}, {4, 0, false, 2},  {5, 0, false, 3},
                          {6, 0, false, 5}, {7, 0, true, 8},  {200, 6, false, 8}};
    for (const Case& c : cases) {
        SetReaction(c.type, c.subType, c.approach);
        EXPECT_EQ(ClassifyMapObject(&target), c.kind) << int(c.type) << " / " << int(c.subType);
    }
}

TEST_F(MapObjectTest, NoTargetACharacterOrAnObjectWithoutReactionIsKindZero) {
    // The fixture's own object gets a valid type, so the zeros below come from the targets passed
    // in and not from an unset reaction record.
    SetReaction(1);
    ZKTest::FakeCharacterTarget character(&chr);
    GameEntity bare;
    ZKTest::FakeMapTarget withoutReaction(&bare);
    ZKTest::FakeMapTarget withoutEntity;
    EXPECT_EQ(ClassifyMapObject(nullptr), 0);
    EXPECT_EQ(ClassifyMapObject(&character), 0);
    EXPECT_EQ(ClassifyMapObject(&withoutReaction), 0);
    EXPECT_EQ(ClassifyMapObject(&withoutEntity), 0);
}

TEST_F(MapObjectTest, ANewControllerIsIdleInModeTwoFiftyFive) {
    Ctrl fresh;
    EXPECT_EQ(fresh.GetAi(), nullptr);
    EXPECT_EQ(fresh.GetMode(), 255);
    EXPECT_EQ(fresh.GetFlags(), 0);
    EXPECT_EQ(fresh.GetAction(), -1);
    EXPECT_EQ(fresh.GetMotionRequest(), 0);
    EXPECT_FALSE(fresh.IsRequestPending());
    // Without an AI a start ends nothing and a step does nothing but advance the target record.
    fresh.Begin(0);
    fresh.Update(0.1f);
    EXPECT_EQ(fresh.GetFlags(), 0);
    // With no AI there is nothing to search from, and the area counts as clear.
    EXPECT_TRUE(fresh.IsAreaClear(1));
    EXPECT_EQ(ai.mapObjectCtrl.GetAi(), &ai);
}

TEST_F(MapObjectTest, ABeginPicksTheKindsActionAndMotionRequest) {
    struct Case {
        zk_uint8 type;
        zk_uint8 subType;
        bool approach;
        bool subControllerTest;
        zk_int32 action;
        zk_int32 motion;
    };
    // An action of -1 means that the use has a motion request but no action, as for types 4 and 9
    // and for the approach use. Types 2 and 6 are both kind 5; their rows differ in
    // subControllerTest, giving action 3 without it and 2 with it. The approach row alone asks for
    // motion 20 instead of 18.
    const Case cases[] = {
        {5, 0, false, false, 17, 18}, {1, 0, false, false, 5, 18}, {2, 0, false, false, 3, 18},
        {6, 0, false, true, 2, 18},   {3, 0, false, false, 4, 18}, {0, 6, false, false, 23, 18},
        {4, 0, false, false, -1, 18}, {0, 0, true, false, -1, 20}, {9, 0, false, false, -1, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // Each row gets its own AI, so no flag, timer or running use carries over from the row
        // before.
        ChrAi fresh(nullptr);
        fresh.character = &chr;
        fresh.searchCtrl->currentTarget.Set(&target);
        fresh.subControllerTest = c.subControllerTest;
        SetReaction(c.type, c.subType, c.approach);
        fresh.mapObjectCtrl.Begin(Ctrl::kSourceSearchTarget);
        const Ctrl& use = fresh.mapObjectCtrl;
        EXPECT_EQ(use.GetAction(), c.action);
        EXPECT_EQ(use.GetMotionRequest(), c.motion);
        EXPECT_TRUE(use.IsRequestPending());
        EXPECT_EQ(use.GetTarget(), &target);
        // Masked, because the row with action 23 has the watching flag set beside the using flag.
        EXPECT_EQ(use.GetFlags() & Ctrl::kFlagUsing, Ctrl::kFlagUsing);
        // Only action 23 opens the watch window.
        EXPECT_EQ((use.GetFlags() & Ctrl::kFlagWatching) != 0, c.action == 23);
        EXPECT_FLOAT_EQ(use.GetWatchTimer(), c.action == 23 ? 10.0f : 0.0f);
    }
}

TEST_F(MapObjectTest, SourceOneUsesTheSubControllersTarget) {
    GameEntity other;
    MapObjReactionComponent otherReaction;
    // Type 3 differs from the type 1 given to the search target, so the kind checked below proves
    // which of the two targets was read.
    otherReaction.GetData().reactionType = 3;
    other.AddComponent(&otherReaction);
    ZKTest::FakeMapTarget route(&other);
    ai.subControllerTarget = &route;
    SetReaction(1);
    ctrl().Begin(Ctrl::kSourceSubController);
    EXPECT_EQ(ctrl().GetTarget(), &route);
    EXPECT_EQ(ctrl().GetKind(), kMapObjectKindType3);
    // otherReaction is destroyed before other, so it has to be detached while both still exist.
    other.RemoveComponent(&otherReaction, false);
}

TEST_F(MapObjectTest, ABeginOnACharacterOrAKindZeroTargetEndsTheUseAsRequested) {
    ZKTest::FakeCharacterTarget character(&chr);
    GameEntity bare;
    ZKTest::FakeMapTarget withoutReaction(&bare);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (TargetCtrl* wrong :
         {static_cast<TargetCtrl*>(&character), static_cast<TargetCtrl*>(&withoutReaction),
          static_cast<TargetCtrl*>(nullptr)}) {
        ai.searchCtrl->currentTarget.Set(&target);
        // A valid use is started anew in each round, because an ended use cannot be ended a second
        // time and the later rounds would otherwise prove nothing.
        BeginPlainUse();
        ai.searchCtrl->currentTarget.Set(wrong);
        ctrl().Begin(Ctrl::kSourceSearchTarget);
        // Compared as a whole and not masked, so this also shows that the using flag is gone.
        EXPECT_EQ(ctrl().GetFlags(), Ctrl::kFlagEnded | Ctrl::kFlagEndRequested);
        EXPECT_TRUE(ctrl().WasEndRequested());
        EXPECT_EQ(ctrl().GetTarget(), nullptr);
        EXPECT_EQ(ctrl().GetKind(), 0);
        EXPECT_EQ(ctrl().GetMotionRequest(), 19);
    }
    // While idle there is nothing to end.
    Ctrl idle;
    idle.Bind(&ai);
    ai.searchCtrl->currentTarget.Set(&character);
    idle.Begin(Ctrl::kSourceSearchTarget);
    EXPECT_EQ(idle.GetFlags(), 0);
    EXPECT_EQ(idle.GetMotionRequest(), 0);
}

TEST_F(MapObjectTest, AnApproachUseEndsWithTwentyAndNothingPendingOthersWithNineteenPending) {
    SetReaction(0, 0, true);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    // The goal lies five units ahead so that the fix is still moving when the use ends. A goal at
    // the character's own position would be reached at once, and the stop could not be seen.
    chr.action.fix.Start({0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    ctrl().End(false);
    EXPECT_EQ(ctrl().GetMotionRequest(), 20);
    EXPECT_FALSE(ctrl().IsRequestPending());
    EXPECT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateStopped);
    EXPECT_EQ(ctrl().GetFlags(), Ctrl::kFlagEnded);

    BeginPlainUse();
    // Puts the use into its ending state first; the exact flag comparison below then shows that
    // End clears the using and ending bits together.
    ctrl().SetEnding();
    ctrl().End(true);
    EXPECT_EQ(ctrl().GetMotionRequest(), 19);
    EXPECT_TRUE(ctrl().IsRequestPending());
    EXPECT_EQ(ctrl().GetFlags(), Ctrl::kFlagEnded | Ctrl::kFlagEndRequested);
    // A later end that was not requested clears the requested bit; an ended use ends no more.
    BeginPlainUse();
    ctrl().End(false);
    EXPECT_FALSE(ctrl().WasEndRequested());
    // The use has already ended, so asking for an end now must not set the requested bit
    // afterwards.
    ctrl().End(true);
    EXPECT_FALSE(ctrl().WasEndRequested());
}

TEST_F(MapObjectTest, AnApproachUseIsBlockedUntilThePositionFixReachesTheSpot) {
    SetReaction(0, 0, true);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    // The fix has not been started yet, and that already counts as blocked: what matters is having
    // reached the spot, not merely standing still.
    EXPECT_TRUE(ctrl().IsBlocked());
    chr.action.fix.Start({0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_TRUE(ctrl().IsBlocked());
    // The goal equals the character's position and its +Z facing, so Start goes straight to the
    // reached state without an update.
    chr.action.fix.Start({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    ASSERT_EQ(chr.action.fix.GetState(), ChrPositionFixCtrl::kStateReached);
    EXPECT_FALSE(ctrl().IsBlocked());
    // The character's own state does not matter to an approach use.
    chr.status.holdByte = 1;
    // Slot 16 lies in the range that blocks the other kinds of use, so together with the hold byte
    // this would stop a plain use twice over.
    chr.motion.nodeStates[16] = kNodeStateActive;
    EXPECT_FALSE(ctrl().IsBlocked());
}

TEST_F(MapObjectTest, OtherUsesAreBlockedByTheHoldByteTheReactionAnyLadderStateOrARefusingObject) {
    BeginPlainUse();
    EXPECT_FALSE(ctrl().IsBlocked());
    chr.status.holdByte = 1;
    EXPECT_TRUE(ctrl().IsBlocked());
    chr.status.holdByte = 0;
    chr.status.reactionByte = 1;
    EXPECT_TRUE(ctrl().IsBlocked());
    chr.status.reactionByte = 0;
    // Runs one slot past each end of the range, so both borders are tested: 15 and 23 leave the
    // use free, 16 to 22 block it.
    for (zk_int32 slot = 15; slot <= 23; ++slot) {
        chr.motion.nodeStates[slot] = kNodeStateActive;
        EXPECT_EQ(ctrl().IsBlocked(), slot >= 16 && slot <= 22) << slot;
        // Resolved without being active is not a ladder state.
        chr.motion.nodeStates[slot] = kNodeStateResolved;
        EXPECT_FALSE(ctrl().IsBlocked()) << slot;
        // Cleared before the next round, so each result depends on one slot alone.
        chr.motion.nodeStates[slot] = 0;
    }
    reaction.GetStatus().motionState = MapObjStatus::kMotionBroken;
    EXPECT_TRUE(ctrl().IsBlocked());
    // Once the use has ended the object is no longer asked.
    ctrl().End(false);
    EXPECT_FALSE(ctrl().IsBlocked());
}

TEST_F(MapObjectTest, BusyWhileUsingWhileEndingWithRetriesLeftOrWhileBlocked) {
    EXPECT_FALSE(ctrl().IsBusy());
    BeginPlainUse();
    EXPECT_TRUE(ctrl().IsBusy());
    ctrl().End(false);
    EXPECT_FALSE(ctrl().IsBusy());
    // No use is running any more, yet the hold byte alone makes the controller busy: blocking
    // counts even when idle.
    chr.status.holdByte = 1;
    EXPECT_TRUE(ctrl().IsBusy());
    chr.status.holdByte = 0;
    Ctrl leaving;
    leaving.Bind(&ai);
    // The ending flag without the using flag is the state in which the retry count decides: at 0
    // the controller is free, at 2 it is still busy.
    leaving.SetEnding();
    EXPECT_FALSE(leaving.IsBusy());
    leaving.SetRetryCount(2);
    EXPECT_TRUE(leaving.IsBusy());
}

TEST_F(MapObjectTest, AnEndingUseCountsItsRetriesDownAndEndsOnceTheCharacterLeft) {
    BeginPlainUse();
    ctrl().SetEnding();
    ctrl().SetRetryCount(3);
    Step(0.1f);
    EXPECT_EQ(ctrl().GetRetryCount(), 2);
    EXPECT_TRUE(ctrl().IsBusy());
    // A blocked use drops the retries at once.
    chr.status.holdByte = 1;
    // The count goes from 2 to 0 in one step, where an unblocked step would have left 1.
    Step(0.1f);
    EXPECT_EQ(ctrl().GetRetryCount(), 0);
    chr.status.holdByte = 0;
    // Running out of retries does not end the use by itself; it waits for the status flag set
    // below.
    EXPECT_EQ(ctrl().GetFlags() & Ctrl::kFlagUsing, Ctrl::kFlagUsing);
    // The status record's ending flag ends it as requested.
    chr.status.SetStatusFlag(ChrStatusFlag::ParryStance, true);
    Step(0.1f);
    EXPECT_EQ(ctrl().GetFlags(), Ctrl::kFlagEnded | Ctrl::kFlagEndRequested);
    EXPECT_EQ(ctrl().GetMotionRequest(), 19);
    // The ended use holds no target.
    EXPECT_EQ(ctrl().GetTargetRef().GetTarget(), nullptr);
}

TEST_F(MapObjectTest, AnEndingApproachUseEndsWhenThePositionFixStops) {
    SetReaction(0, 0, true);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    ctrl().SetEnding();
    // The flag that ends a plain use is set before the first step, and the use still goes on while
    // the fix moves. An approach use waits for the fix instead.
    chr.status.SetStatusFlag(ChrStatusFlag::ParryStance, true);
    chr.action.fix.Start({0.0f, 0.0f, 5.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f});
    Step(0.1f);
    EXPECT_EQ(ctrl().GetKind(), kMapObjectKindApproach);
    chr.action.fix.Stop();
    Step(0.1f);
    EXPECT_EQ(ctrl().GetFlags(), Ctrl::kFlagEnded | Ctrl::kFlagEndRequested);
    EXPECT_EQ(ctrl().GetMotionRequest(), 20);
}

TEST_F(MapObjectTest, AnEndingUseOfACharacterWithoutStatusRecordEndsAtOnce) {
    BeginPlainUse();
    ctrl().SetEnding();
    // With no record there is no flag to wait for, so one step must be enough. The pointer is put
    // back before the check, so the rest of the test and the teardown find the character whole.
    chr.SetStatusRecord(nullptr);
    Step(0.1f);
    chr.SetStatusRecord(&chr.status);
    EXPECT_TRUE(ctrl().WasEndRequested());
}

TEST_F(MapObjectTest, TheWatchWindowClosesAfterTenSecondsOrWhenAProbeHitRefusesTheCharacter) {
    SetReaction(0, 6);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    ASSERT_EQ(ctrl().GetAction(), 23);
    // Without search parameters nothing is probed; the window runs out.
    for (zk_int32 i = 0; i < 10; ++i) Step(1.0f);
    EXPECT_NE(ctrl().GetFlags() & Ctrl::kFlagWatching, 0);
    Step(0.5f);
    EXPECT_EQ(ctrl().GetFlags() & Ctrl::kFlagWatching, 0);

    // The probes search around the character for parameters 2 and 3: a live character within a
    // parameter's radius blocks the use.
    const ChrAiSearchParam second{AiSensorSearchRequest::kKindCharactersNearestFirst, 3.5f},
        third{AiSensorSearchRequest::kKindCharacters, 6.0f};
    // The table holds pointers to these locals, so they must outlive each step that probes.
    ai.searchParams[2] = &second;
    ai.searchParams[3] = &third;
    // At distance 8 the character is outside both radii, 3.5 and 6.
    ZKTest::FakeCharacterTarget& stranger = Register(0, {0.0f, 0.0f, 8.0f, 1.0f});
    // The first window has run out, so it is opened again without starting a new use.
    ctrl().OpenWatchWindow();
    // The AI's think step mirrors the blocked flag into bit 7 of the character's control word.
    chr.GetControlRecord()->flags = 0x80u | 0x1u;
    Step(0.1f);
    EXPECT_NE(ctrl().GetFlags() & Ctrl::kFlagWatching, 0) << "nobody within either radius";
    EXPECT_EQ(ctrl().GetFlags() & Ctrl::kFlagBlocked, 0);
    EXPECT_EQ(chr.GetControlRecord()->flags, 0x1u) << "bit 7 cleared, the other flags kept";
    // Distance 5 is beyond the 3.5 of parameter 2 but within the 6 of parameter 3, so only the
    // second probe can cause the hit.
    stranger.PlaceAt({0.0f, 0.0f, 5.0f, 1.0f});
    Step(0.1f);
    EXPECT_EQ(ctrl().GetFlags() & Ctrl::kFlagWatching, 0);
    EXPECT_NE(ctrl().GetFlags() & Ctrl::kFlagBlocked, 0) << "a character within parameter 3's radius";
    EXPECT_EQ(chr.GetControlRecord()->flags, 0x81u);
    // A blocked controller starts action 23 without a watch window.
    ctrl().End(false);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    EXPECT_EQ(ctrl().GetAction(), 23);
    EXPECT_EQ(ctrl().GetFlags() & Ctrl::kFlagWatching, 0);
}

TEST_F(MapObjectTest, AnAlignedUseWalksTheCharacterToTheApproachMatrix) {
    // An earlier use that ended as requested does not hold the approach back.
    BeginPlainUse();
    ctrl().End(true);
    ASSERT_TRUE(ctrl().WasEndRequested());
    SetReaction(4);
    // Set after SetReaction, whose default would switch it off again.
    target.hasDummyPoly191 = true;
    // Row 2 supplies the direction to face and row 3 the position to walk to, as the checks on the
    // fix show: direction x 1, position x 2 and z 3.
    target.dummyPoly191.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    target.dummyPoly191.row[3] = {2.0f, 0.0f, 3.0f, 1.0f};
    ctrl().BeginAndApproach();
    EXPECT_EQ(ctrl().GetKind(), kMapObjectKindAligned);
    ChrPositionFixCtrl& fix = chr.action.fix;
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    EXPECT_FLOAT_EQ(fix.GetTargetPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(fix.GetTargetPosition().z, 3.0f);
    EXPECT_FLOAT_EQ(fix.GetTargetDirection().x, 1.0f);
    // Other kinds, and a start that ended instead, leave the position fix alone.
    fix.Stop();
    // Stop alone leaves the fix in its stopped state; an update takes it to idle, the state the
    // last check compares with.
    fix.Update(0.1f);
    ASSERT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);
    SetReaction(1);
    ctrl().BeginAndApproach();
    ai.searchCtrl->currentTarget.Set(nullptr);
    // With no search target the start ends the running use, so there is no kind to approach.
    ctrl().BeginAndApproach();
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);
}

TEST_F(MapObjectTest, TheSearchTargetTests) {
    AiCharacter other;
    // Both are character targets; they differ only in the character behind them, and that is what
    // the test must tell apart.
    ZKTest::FakeCharacterTarget self(&chr), stranger(&other);
    ai.searchCtrl->currentTarget.Set(&self);
    EXPECT_FALSE(ctrl().TargetIsOtherCharacter());
    ai.searchCtrl->currentTarget.Set(&stranger);
    EXPECT_TRUE(ctrl().TargetIsOtherCharacter());
    ai.searchCtrl->currentTarget.Set(&target);
    EXPECT_FALSE(ctrl().TargetIsOtherCharacter());

    SetReaction(0, 6);
    // Sub type 6 alone is not enough. The first word must be set too, and the change to sub type 5
    // below shows that the word alone does not do either.
    EXPECT_FALSE(ctrl().TargetStandsOnLift());
    reaction.GetData().firstWord = 1;
    EXPECT_TRUE(ctrl().TargetStandsOnLift());
    reaction.GetData().subType = 5;
    EXPECT_FALSE(ctrl().TargetStandsOnLift());
    ai.searchCtrl->currentTarget.Set(nullptr);
    EXPECT_FALSE(ctrl().TargetStandsOnLift());
}

TEST_F(MapObjectTest, TheAreaIsClearWithoutHitsOrWhenTheFirstHitDoesNotAccept) {
    // Kind 1 finds the nearest character first.
    EXPECT_TRUE(ctrl().IsAreaClear(AiSensorSearchRequest::kKindCharactersNearestFirst));
    Register(0, {0.0f, 0.0f, 4.0f, 1.0f});
    ZKTest::FakeCharacterTarget& nearer = Register(1, {0.0f, 0.0f, 2.0f, 1.0f});
    // The dead character at distance 2 comes before the living one at 4. Only the first hit is
    // examined, so the area counts as clear although a living character stands behind it.
    nearer.alive = false;
    EXPECT_TRUE(ctrl().IsAreaClear(AiSensorSearchRequest::kKindCharactersNearestFirst)) << "the first hit is dead";
    nearer.alive = true;
    EXPECT_FALSE(ctrl().IsAreaClear(AiSensorSearchRequest::kKindCharactersNearestFirst));
    EXPECT_TRUE(ctrl().IsAreaClear(2)) << "a kind the sensor does not search";
}

TEST_F(MapObjectTest, TheKindTestsPairStatusFlags105And106WithModes0And1) {
    struct Case {
        zk_uint8 mode;
        bool flag105;
        bool flag106;
        bool first;
        bool second;
    };
    // Mode 0 with only flag 106 fails the first test, and mode 1 with only flag 105 fails the
    // second, so neither flag can stand in for the other. Mode 255, that of a new controller,
    // passes neither even with both flags set.
    const Case cases[] = {{0, true, true, true, false},
                          {1, true, true, false, true},
                          {0, false, true, false, false},
                          {1, true, false, false, false},
                          {255, true, true, false, false}};
    for (const Case& c : cases) {
        ctrl().SetMode(c.mode);
        chr.status.SetStatusFlag(ChrStatusFlag::LadderAboveTaken, c.flag105);
        chr.status.SetStatusFlag(ChrStatusFlag::LadderBelowTaken, c.flag106);
        EXPECT_EQ(ctrl().IsStatusFlag105Set(), c.flag105);
        EXPECT_EQ(ctrl().IsStatusFlag106Set(), c.flag106);
        EXPECT_EQ(ctrl().FirstKindTest(), c.first) << int(c.mode);
        EXPECT_EQ(ctrl().SecondKindTest(), c.second) << int(c.mode);
    }
}

TEST_F(MapObjectTest, ABegunUseIsOrderedForOneFrameThenIssuedAndItsEndGoesOutOnce) {
    BeginPlainUse();
    zk_uint32 bits[3] = {};
    // Each round is one frame: the command is cleared, filled and read before Finish, because
    // Finish is what moves the use on from ordered to issued.
    for (zk_uint32& frameBits : bits) {
        ai.ClearCommand();
        ai.FillCommand();
        frameBits = ai.orders.bits;
        // The object and the action are checked only in a frame that carries an order; the later
        // frames leave the bits at 0.
        if (frameBits != 0) {
            EXPECT_EQ(ai.orders.words[ChrAiOrderRecord::kWordMapObject], ctrl().GetObjectEntity());
            EXPECT_EQ(ai.orders.fourthWord, 5) << "the use's action";
        }
        ai.Finish();
    }
    EXPECT_EQ(bits[0], 1u << 18) << "the use order and its motion request (18) are one bit";
    EXPECT_EQ(bits[1], 0u);
    EXPECT_EQ(bits[2], 0u);
    // Issued: ending, with the retry frames and the mode reset; the end-request bit goes.
    EXPECT_EQ(ctrl().GetFlags() & (Ctrl::kFlagUsing | Ctrl::kFlagEnding), Ctrl::kFlagEnding);
    EXPECT_EQ(ctrl().GetRetryCount(), Ctrl::kIssuedRetryCount);
    EXPECT_EQ(ctrl().GetMode(), Ctrl::kIssuedMode);

    // The end motion (19) is a one-frame request.
    ctrl().End(true);
    for (zk_uint32& frameBits : bits) {
        ai.ClearCommand();
        ai.FillCommand();
        frameBits = ai.orders.bits;
        ai.Finish();
    }
    EXPECT_EQ(bits[0], 1u << 19);
    EXPECT_EQ(bits[1], 0u);
    // The request has been used up by the frame that sent it, so the second frame above is empty.
    EXPECT_FALSE(ctrl().IsOneFrameRequest());
}

TEST_F(MapObjectTest, AnApproachUseIsNotOrderedAndAKindSixUseCountsTheCharactersFrames) {
    SetReaction(0, 0, true);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    EXPECT_FALSE(ctrl().IsUseRequested()) << "the position fix walks the character there";
    EXPECT_FALSE(ctrl().IsState6());

    // An entry for this character has to exist before the frames are counted, and a fresh one
    // starts the count from its default.
    ChrAiCharacterFacts::Set(&chr, ChrAiCharacterFacts());
    SetReaction(3);
    ctrl().Begin(Ctrl::kSourceSearchTarget);
    ASSERT_TRUE(ctrl().IsState6());
    // Two calls stand for two frames, so the count of 2 below means one per call.
    ai.ApplyLockAndMove();
    ai.ApplyLockAndMove();
    EXPECT_EQ(ChrAiCharacterFacts::Find(&chr)->mapObjectFrames, 2u);
    // The facts are stored statically by character address, so they are cleared here to keep them
    // from outliving this test's character.
    ChrAiCharacterFacts::Clear();
}

}  // namespace ChrAiMapObjectCtrlTest
