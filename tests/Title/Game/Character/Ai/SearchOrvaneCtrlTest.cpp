// The AI's target memory: which ids it takes, how it reads arguments, the target commands and
// their cooldowns, the candidate pick, Stop, the lost-target count and test, fixed mode and the
// per-frame refresh.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace SearchOrvaneCtrlTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// A search controller bound to an AI on a character at the origin, in a world with a target
// table; the row's lost-target count is 3.
class SearchOrvaneCtrlTest : public GameTestSupport::GameTest {
protected:
    // SetUp writes this value into the row, and the keep-count test expects to read it back
    // unchanged as keepCount while the target is found.
    static constexpr zk_float32 kKeepInit = 3.0f;

    // The order matters: the play and its target manager must exist before the target is
    // registered, and the AI needs its character and row before the search is initialized with it.
    // An ASSERT in the base SetUp returns from that function alone, so the fatal-failure check is
    // what keeps this one from going on without a set-up game.
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        game = Start(kGameFlagCharacters | kGameFlagTargets);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetTargetManager(), nullptr);
        std::memcpy(row.data() + SearchOrvaneCtrl::kRowKeepCount, &kKeepInit, sizeof kKeepInit);
        ai.character = &own;
        ai.comParam = row.data();
        ASSERT_TRUE(search.Initialize(&ai));
        other.Place(0.0f, 0.0f, 10.0f);
        target.position = target.targetPoint = {0.0f, 0.0f, 10.0f, 1.0f};
        ZKTest::RegisterTarget(game->GetTargetManager(), &target);
    }
    // Stop drops the controller's references while the target is still registered, and the target
    // leaves the manager before the base class tears the game down.
    void TearDown() override {
        ChrAiCharacterFacts::Clear();
        search.Stop();
        ZKTest::UnregisterTarget(game->GetTargetManager(), &target);
        GameTest::TearDown();
    }
    // Checks that the controller claims the id before handing it the event. The ASSERT ends this
    // helper and not the calling test, so a refused id is reported as a failure and the test
    // carries on.
    void Command(zk_int32 id, const Cells& arguments = {}) {
        FakeEvent event(id, arguments);
        ASSERT_TRUE(search.HandlesEvent(event));
        search.HandleEvent(event, nullptr);
    }
    // The result starts as the float -5, which no expected answer uses. A query that writes
    // nothing is therefore told apart from one that answers integer 0.
    Orvane::OrvaneValue Ask(zk_int32 id) {
        FakeQuery query(id, {});
        Orvane::OrvaneValue result = Orvane::OrvaneValue::FromFloat(-5.0f);
        search.EvaluateQuery(result, query, nullptr);
        return result;
    }
    // The target beyond the 55 m of the AI's cached sight check, or back at 10 m (no physics world
    // stands in the way).
    void Hidden(bool hidden) {
        // 60 m lies past the 55 m limit and 10 m well inside it. The character and the target's
        // two points move together, so a check that reads either one gets the same distance.
        const zk_float32 z = hidden ? 60.0f : 10.0f;
        other.Place(0.0f, 0.0f, z);
        target.position = target.targetPoint = {0.0f, 0.0f, z, 1.0f};
    }
    // One AI frame's search step, then its sense step, in the AI's order.
    void Step(zk_float32 dt) {
        // Because the search goes first, whatever the sense step works out in this frame can reach
        // the search in the next Step at the earliest.
        search.Update(dt);
        ai.GetSenseCtrl().Update(dt);
    }

    GameManagerImp* game = nullptr;
    // The AI points at these bytes and does not copy them, so a test can change a row value after
    // SetUp and see it take effect in the next call.
    std::vector<zk_uint8> row = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
    ZKTest::ChrAiTestCharacter own;
    ZKTest::ChrAiTestCharacter other;
    ZKTest::FakeCharacterTarget target{&other};
    ChrAi ai{nullptr};
    // Declared last and so destroyed first, before the AI, the row and the targets that it refers
    // to.
    SearchOrvaneCtrl search;
};

TEST_F(SearchOrvaneCtrlTest, OnlyIds7000To7999AreTakenAndArgumentsReadAsTheScriptsDo) {
    // The ids sit on both sides of each end of the range, so an off-by-one at 7000 or 7999 shows
    // up. Events and queries share the same range.
    for (zk_int32 id : {6999, 7000, 7999, 8000}) {
        const bool owned = id >= 7000 && id <= 7999;
        EXPECT_EQ(search.HandlesEvent(FakeEvent(id, {})), owned) << id;
        EXPECT_EQ(search.HandlesQuery(FakeQuery(id, {})), owned) << id;
    }
    Orvane::OrvaneValue::OrvaneSharedString* text = Orvane::OrvaneValue::OrvaneSharedString::Create(nullptr, u"x", 1);
    ASSERT_NE(text, nullptr);
    // This reference belongs to the test and keeps the string alive after the event is gone. The
    // count is then 2 while the event holds its cell and 1 after the inner scope ends.
    text->AddRef();
    {
        // Arguments are numbered from 1. ArgInt cuts -2.7 to -2, where rounding down would give
        // -3, and ArgFloat turns the integer -4 into -4.0.
        const FakeEvent event(7000, {F(-2.7f), F(2.7f), I(-4), Orvane::OrvaneValue::FromString(text)});
        EXPECT_EQ(SearchOrvaneCtrl::ArgInt(event, 1), -2) << "toward zero";
        EXPECT_EQ(SearchOrvaneCtrl::ArgInt(event, 2), 2);
        EXPECT_EQ(SearchOrvaneCtrl::ArgFloat(event, 3), -4.0f);
        EXPECT_EQ(SearchOrvaneCtrl::ArgInt(event, 4), 0) << "another type reads 0";
        EXPECT_EQ(SearchOrvaneCtrl::ArgFloat(event, 4), 0.0f);
        EXPECT_FALSE(SearchOrvaneCtrl::ArgBool(event, 4));
        EXPECT_TRUE(SearchOrvaneCtrl::ArgBool(event, 1));
        EXPECT_EQ(text->GetRefCount(), 2) << "the read temporaries were released";
    }
    EXPECT_EQ(text->GetRefCount(), 1);
    text->Unref();
}

TEST_F(SearchOrvaneCtrlTest, GatedCommandsRefuseWithinASecondWhileTheTargetSearchHasNoCooldown) {
    // A current target is set before a command to tell a search that ran from one that was
    // refused: here a search that finds nothing clears it, while a refusal leaves it in place.
    search.currentTarget.Set(&target);
    Command(7003, {I(1), I(2), F(5.0f), I(0)});
    EXPECT_EQ(search.searchIssued, 1);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr) << "searched: no location";
    search.currentTarget.Set(&target);
    // searchIssued was 1 after 7003, so reading 0 here means a refused command resets the flag and
    // does not just leave the last result standing.
    Command(7005, {I(1), I(2), F(5.0f), I(0), I(0)});
    EXPECT_EQ(search.searchIssued, 0) << "7003 and 7005 share the cooldown";
    EXPECT_EQ(search.currentTarget.GetTarget(), &target) << "refused: no search";
    Command(7001, {I(1), I(2), F(5.0f), I(0), I(0)});
    EXPECT_EQ(search.searchIssued, 1) << "the map search has its own";
    // One second of update uses up the cooldown that 7003 started, so 7006 is accepted and starts
    // it again at the full 1.0.
    search.Update(1.0f);
    Command(7006, {I(1), I(0)});
    EXPECT_EQ(search.searchIssued, 1);
    EXPECT_FLOAT_EQ(search.locationSearchCooldown, 1.0f);

    // No update runs between the two passes, so a cooldown on 7000 would refuse the second. The
    // flag is zeroed by hand to make each 1 come from its own command.
    for (int i = 0; i < 2; ++i) {
        search.searchIssued = 0;
        Command(7000, {F(12.5f), I(0), I(0), I(0), I(0), I(0), I(0)});
        EXPECT_EQ(search.searchIssued, 1);
    }
    EXPECT_EQ(search.searchRadius, 12.5f);
}

TEST_F(SearchOrvaneCtrlTest, SavedTargetsAndTheCandidatePickCopyWholeRecords) {
    search.currentTarget.Set(&target);
    // Restoring with an empty save overwrites the current target; it is not ignored.
    Command(7011);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr) << "nothing saved: the empty record";
    search.currentTarget.Set(&target);
    // 7010 saves the current target, 7009 clears it and 7011 brings it back, with the character as
    // well as the target pointer.
    Command(7010);
    Command(7009);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr);
    Command(7011);
    EXPECT_EQ(search.currentTarget.GetTarget(), &target);
    EXPECT_EQ(search.currentTarget.GetCharacter(), &other);

    ZKTest::FakeCharacterTarget picks[4];
    constexpr zk_uint8 k01 = SearchCandidate::kFlagRelation01, k1 = SearchCandidate::kFlagRelation1;
    constexpr zk_uint8 kSeen = SearchCandidate::kFlagPerceived;
    struct Case {
        zk_uint8 flags[4];
        zk_uint8 teamSub[4];
        // With 0 the pick takes the first candidate that has k01 and a zero team sub byte. A
        // higher n counts from 1 among those with both k01 and k1: in the second row candidate 0
        // has k1 alone and is passed over, so 2 is the first match and 3 the second.
        zk_int32 n;
        // In the third row both of the first two candidates match, but candidate 0 lacks kSeen, so
        // the first match is candidate 1.
        bool perceivedOnly;
        zk_int32 picked;  // -1: none
    };
    const Case cases[] = {
        {{0, k01, k01, k01}, {0, 5, 0, 0}, 0, false, 2},           // relation 0 or 1 and sub byte 0
        {{k1, k01, k01 | k1, k01 | k1}, {0, 0, 0, 0}, 2, false, 3},  // the second of relation 1
        {{k01 | k1, k01 | k1 | kSeen, 0, 0}, {0, 0, 0, 0}, 1, true, 1},
        {{k01 | k1, 0, 0, 0}, {0, 0, 0, 0}, 2, false, -1},         // fewer than asked: clear
    };
    for (const Case& c : cases) {
        // Each slot gets its own target, so the pointer that ends up current tells which slot was
        // picked. All four are rewritten per row, so nothing carries over from the row before.
        for (zk_int32 i = 0; i < 4; ++i) {
            search.candidates[i].target.Set(&picks[i]);
            search.candidates[i].flags = c.flags[i];
            search.candidates[i].teamSubByte = c.teamSub[i];
        }
        // This target is not among the picks, so the row without a match has to clear it to pass;
        // a pick that left the old target would be caught.
        search.currentTarget.Set(&target);
        search.searchIssued = 0;
        Command(7013, {I(c.n), I(c.perceivedOnly ? 1 : 0), I(0)});
        // The command counts as issued even in the row where nothing is picked.
        EXPECT_EQ(search.searchIssued, 1);
        EXPECT_EQ(search.currentTarget.GetTarget(), c.picked < 0 ? nullptr : &picks[c.picked]) << "n " << c.n;
    }
}

TEST_F(SearchOrvaneCtrlTest, StopClearsTheNineReferencesButNotTheWatches) {
    search.currentTarget.Set(&target);
    search.savedTarget.Set(&target);
    search.locationCache.Set(&target);
    search.spareTarget.Set(&target);
    search.lastAttacker.Set(&target);
    // Five single references and the candidate slots make up the nine. The watches are filled too,
    // so that their survival is really tested.
    for (SearchCandidate& candidate : search.candidates) candidate.target.Set(&target);
    for (TargetRef& watch : search.watchTargets) watch.Set(&target);
    search.Stop();
    for (const TargetRef* ref : {&search.currentTarget, &search.savedTarget, &search.locationCache,
                                 &search.spareTarget, &search.lastAttacker})
        EXPECT_EQ(ref->GetTarget(), nullptr);
    for (const SearchCandidate& candidate : search.candidates) EXPECT_EQ(candidate.target.GetTarget(), nullptr);
    for (const TargetRef& watch : search.watchTargets) EXPECT_EQ(watch.GetTarget(), &target);
    // Resume puts the candidate timer back to 0, whatever was left on it.
    search.candidateTimer = 2.0f;
    search.Resume();
    EXPECT_EQ(search.candidateTimer, 0.0f);
}

TEST_F(SearchOrvaneCtrlTest, TheKeepCountFallsOnePerLostSecondToItsFloorAndIsMinusOneWithoutTarget) {
    search.currentTarget.Set(&target);
    Step(0.5f);
    EXPECT_EQ(search.keepCount, kKeepInit) << "found: the row's count";
    Hidden(true);
    // A step when the one-second timer has run out: the timer counts 1.0, 0.5, 0 over the updates
    // between steps.
    const zk_float32 expected[] = {kKeepInit, kKeepInit, 2.0f, 2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                   -0.0001f, -0.0001f, -0.0001f, -0.0001f};
    // The count falls on every third step, 3 to 2 to 1 to 0, and then stops at -0.0001. That floor
    // is below zero, yet distinct from the -1 that stands for having no target.
    for (zk_float32 count : expected) {
        Step(0.5f);
        EXPECT_FLOAT_EQ(search.keepCount, count);
    }
    EXPECT_EQ(Ask(7120).GetInt(), 1);
    Hidden(false);
    // The count is refreshed when the timer runs out, so up to three half-second steps are needed
    // before the target's return shows.
    for (int i = 0; i < 3; ++i) Step(0.5f);
    EXPECT_EQ(search.keepCount, kKeepInit) << "found again";
    // Without a target the count goes straight to -1 and the timer stands still, which is why its
    // value is kept for comparison.
    const zk_float32 timer = search.keepTimer;
    Command(7009);
    Step(0.5f);
    EXPECT_EQ(search.keepCount, -1.0f);
    EXPECT_EQ(search.keepTimer, timer);
    // Query 7120 gives 1 for -1 just as it did for the floor of -0.0001.
    EXPECT_EQ(Ask(7120).GetInt(), 1);
}

TEST_F(SearchOrvaneCtrlTest, AMarkedClass2TargetThatBarelyMovesFarAwayCountsAsLost) {
    target.typeClass2 = true;
    search.currentTarget.Set(&target);
    EXPECT_FALSE(search.IsTargetLost()) << "not among the candidates";
    // A candidate entry that is perceived but not in sight makes the target lost; adding the
    // in-sight flag reverses it. The flags are zeroed afterwards so that the cases below turn on
    // marking, speed and distance.
    search.candidates[1].target.Set(&target);
    search.candidates[1].flags = SearchCandidate::kFlagPerceived;
    EXPECT_TRUE(search.IsTargetLost()) << "perceived but out of sight";
    search.candidates[1].flags |= SearchCandidate::kFlagInSight;
    EXPECT_FALSE(search.IsTargetLost());
    search.candidates[1].flags = 0;
    struct Case {
        zk_float32 distance;
        zk_float32 speed;
        bool marked;
        bool lost;
    };
    // m = speed squared (one second ahead), d = distance squared.
    const Case cases[] = {
        {16.0f, 1.25f, true, true},   // m 1.5625 < 1.69, d 256 > 225
        {12.0f, 1.25f, true, false},  // d 144: too close for the first bound, too fast for the second
        {12.0f, 1.0f, true, true},    // m 1 < 1.21, d 144 > 100
        {10.0f, 1.0f, true, false},   // d 100 is not beyond 100
        {16.0f, 1.25f, false, false},
    };
    for (const Case& c : cases) {
        target.position = target.targetPoint = {0.0f, 0.0f, c.distance, 1.0f};
        target.velocity = {c.speed, 0.0f, 0.0f, 0.0f};
        other.effects.carriedEffects.clear();
        // The 16 m row carries 31280000 and the 12 m and 10 m rows carry 60370000, since 12 is not
        // greater than 12. The unmarked last row repeats the first one's numbers to show that the
        // mark is required.
        if (c.marked) other.effects.carriedEffects.push_back(c.distance > 12.0f ? 31280000 : 60370000);
        search.currentTarget.Set(&target);
        EXPECT_EQ(search.IsTargetLost(), c.lost) << c.distance << " " << c.speed;
        // The script query has to agree with the direct call in every row.
        EXPECT_EQ(Ask(7080).GetInt(), c.lost ? 1 : 0);
    }
}

// A map whose character-light test answers lit or not as the test says.
struct LitMap : MapGameBrightManager {
    bool IsLitByCharacterLight(const Vector4&, zk_int32) const override { return lit; }
    // Changing this takes effect on the character when its brightness state is next updated and
    // its test interval has passed.
    bool lit = true;
};

TEST_F(SearchOrvaneCtrlTest, PerceptionSeesAllRoundWithinTheNearRangeAndWithinTheLimitsUpToTheRangeInUse) {
    // Copies the float's bytes to an offset in the row, which is a plain byte buffer.
    const auto put = [&](zk_size_t offset, zk_float32 value) { std::memcpy(row.data() + offset, &value, sizeof value); };
    put(SearchOrvaneCtrl::kRowSightRange, 10.0f);
    put(SearchOrvaneCtrl::kRowSecondSightRange, 20.0f);
    put(SearchOrvaneCtrl::kRowNearRange, 3.0f);
    put(SearchOrvaneCtrl::kRowHorizontalLimit, 0.5f);
    put(SearchOrvaneCtrl::kRowVerticalLimit, 0.5f);
    // Mode 2 selects neither of the two conditions for the second range, so the 10 m range applies
    // in the checks that follow.
    row[SearchOrvaneCtrl::kRowSightMode] = 2;
    // Moves the target and returns it, so each check can place it in the same expression. The
    // character behind the target stays where it was.
    const auto at = [&](zk_float32 x, zk_float32 y, zk_float32 z) {
        target.position = target.targetPoint = {x, y, z, 1.0f};
        return &target;
    };
    // Within the near range every direction, behind included.
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, -2.5f)));
    // Inverting turns the near-range hit of the check above into a miss.
    EXPECT_FALSE(search.Perceives(true, at(0.0f, 0.0f, -2.5f)));
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 0.0f, -3.5f)));
    // Beyond it, within the sight range and both limits (0.5 rad either way).
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, 9.5f)));
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 0.0f, 10.5f)));
    EXPECT_TRUE(search.Perceives(false, at(4.0f, 0.0f, 8.0f))) << "0.46 rad aside";
    // The point is about 9.4 m away, inside the 10 m range, so the angle alone rejects it. The two
    // vertical checks use the same distance.
    EXPECT_FALSE(search.Perceives(false, at(5.0f, 0.0f, 8.0f))) << "0.56 rad aside";
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 5.0f, 8.0f))) << "0.56 rad up";
    EXPECT_FALSE(search.Perceives(false, at(0.0f, -5.0f, 8.0f))) << "0.56 rad down";
    // The second sight range under mode 0 while the AI's character is not lit, or mode 1 while it is.
    row[SearchOrvaneCtrl::kRowSightMode] = 0;
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, 15.0f)));
    // 15 m lies between the two ranges, so the answer shows which one is in use: mode 1 with an
    // unlit character falls back to 10 m.
    row[SearchOrvaneCtrl::kRowSightMode] = 1;
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 0.0f, 15.0f)));
    LitMap map;
    // The flag follows the map's answer once the state has been bound and updated, hence the
    // ASSERT before the check that depends on it.
    own.GetBrightnessState()->Bind(&own, &map);
    own.GetBrightnessState()->Update(0.1f);
    ASSERT_TRUE(ai.GetBrightnessFlag());
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, 15.0f)));
    // A target character that carries light is seen from 27 m, by an AI that is not lit itself.
    row[SearchOrvaneCtrl::kRowSightMode] = 2;
    other.GetStatusRecord()->lightLevel = 1;
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 0.0f, 26.5f))) << "the AI is lit";
    // The brightness test runs again once its interval is over.
    map.lit = false;
    own.GetBrightnessState()->Update(10.0f);
    ASSERT_FALSE(ai.GetBrightnessFlag());
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, 26.5f)));
    EXPECT_FALSE(search.Perceives(false, at(0.0f, 0.0f, 27.5f)));
    // In the all-round state the limits are a full turn.
    EXPECT_FALSE(search.Perceives(false, at(8.0f, 0.0f, 0.0f)));
    // The point 8 m straight to the side is a quarter turn off the axis, far past the 0.5 rad
    // limit, and was refused just before. The ladder flag alone makes it visible.
    own.status.SetStatusFlag(ChrStatusFlag::OnLadder, true);
    EXPECT_TRUE(search.Perceives(false, at(8.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(search.Perceives(false, at(0.0f, 0.0f, -8.0f)));
    // Without a target or a row: false, whatever invert says.
    EXPECT_FALSE(search.Perceives(true, nullptr));
    ai.comParam = nullptr;
    EXPECT_FALSE(search.Perceives(true, &target));
    // The map is a local of this test while the character belongs to the fixture and outlives it,
    // so the binding must go before the map does.
    own.GetBrightnessState()->Bind(&own, nullptr);
}

TEST_F(SearchOrvaneCtrlTest, TheAngleTestsMeasureFromTheForwardAxisAndInvertEachHalfOnItsOwn) {
    // Forward +z; a point 45 degrees to the side (0.7854) and atan(1 / sqrt 2) = 0.6155 up.
    const Vector4 point = {1.0f, 1.0f, 1.0f, 1.0f};
    // The first pair of bounds is vertical and the second horizontal; 0.6155 and 0.7854 fall
    // inside both.
    EXPECT_TRUE(search.IsWithinAngles(point, 0.6f, 0.62f, 0.78f, 0.79f, false, false));
    EXPECT_FALSE(search.IsWithinAngles(point, 0.0f, 0.6f, 0.78f, 0.79f, false, false));
    // The vertical angle 0.6155 lies outside 0 to 0.6, so inverting that half makes it pass while
    // the horizontal half is judged as before.
    EXPECT_TRUE(search.IsWithinAngles(point, 0.0f, 0.6f, 0.78f, 0.79f, true, false));
    EXPECT_FALSE(search.IsWithinAngles(point, 0.6f, 0.62f, 0.78f, 0.79f, false, true));
    // Both angles are outside their bounds and both halves are inverted, so each passes on its
    // own.
    EXPECT_TRUE(search.IsWithinAngles(point, 0.0f, 0.6f, 0.0f, 0.7f, true, true));
    // Behind: a horizontal angle of pi, never negative.
    EXPECT_TRUE(search.IsWithinAngles({-0.001f, 0.0f, -5.0f, 1.0f}, 0.0f, 0.01f, 3.14f, 3.1416f, false, false));
    // The two points lie just left and right of straight behind, at about 3.1414 rad each. A
    // signed angle would make one of them negative and fail it.
    EXPECT_TRUE(search.IsWithinAngles({0.001f, 0.0f, -5.0f, 1.0f}, 0.0f, 0.01f, 3.14f, 3.1416f, false, false));
}

TEST_F(SearchOrvaneCtrlTest, FixedModeKeepsTheCapturedPointAfterTheTargetIsGone) {
    // The own x of 1 differs from the captured x of 0 and the target point's x of 2, so later
    // checks can tell which position was returned.
    own.Place(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(search.GetTargetDistance(), SearchOrvaneCtrl::kNoTargetDistance);
    Command(7050);
    EXPECT_EQ(search.fixedMode, 0) << "nothing to capture";
    target.direction = {1.0f, 0.0f, 0.0f, 0.0f};
    // The target point now differs from the position in x and y. The target position takes x from
    // the point, which is 2, and y from the position, which is 0.
    target.targetPoint = {2.0f, 5.0f, 10.0f, 1.0f};
    search.currentTarget.Set(&target);
    const Vector4 point = search.GetTargetPosition();
    EXPECT_EQ(point.x, 2.0f);
    EXPECT_EQ(point.y, 0.0f) << "height from the position";
    EXPECT_EQ(search.GetTargetPredictedPosition(0.0f).y, 10.0f) << "the predicted point raised by the target point's height";
    Command(7050);
    EXPECT_EQ(Ask(7305).GetInt(), 1);
    // With the current target cleared, the position and direction can come from nothing but the
    // capture made by 7050.
    Command(7009);
    EXPECT_EQ(search.GetTargetPosition().z, 10.0f);
    EXPECT_EQ(search.GetTargetPosition().x, 0.0f) << "the captured position";
    EXPECT_EQ(search.GetTargetDirection().x, 1.0f);
    // Leaving fixed mode while there is still no target makes the position fall back to the own
    // character.
    Command(7051);
    EXPECT_EQ(search.GetTargetPosition().x, 1.0f) << "the own character's position";
}

TEST_F(SearchOrvaneCtrlTest, AStaleCurrentTargetIsDroppedAndTheLockRequestWithdrawn) {
    search.currentTarget.Set(&target);
    // The command raises bit 9 of the AI's request flags. The update after it shows that a live
    // target is kept.
    Command(7301);
    EXPECT_NE(ai.requestFlags & (1u << 9), 0u);
    search.Update(0.1f);
    EXPECT_EQ(search.currentTarget.GetTarget(), &target);
    // Once the target is no longer alive, the next update clears the reference and raises bit 10.
    target.alive = false;
    search.Update(0.1f);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr);
    EXPECT_NE(ai.requestFlags & (1u << 10), 0u);
    EXPECT_EQ(Ask(7999).GetInt(), 0) << "no answer: integer 0";
    // Ask starts from a float, so the integer type shows that the controller wrote the 0 itself
    // for an id in its range that has no answer.
    EXPECT_TRUE(Ask(7999).IsInt());
}

}  // namespace SearchOrvaneCtrlTest
