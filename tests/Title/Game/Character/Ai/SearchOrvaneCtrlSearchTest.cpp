// The search controller's candidate list, watched locations, location look-up and target
// commands over the game sensor and the world's target table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Map/Location/MapGeneralLocation.h"
#include "Title/Game/Map/Location/MapGeneralLocationTestSupport.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace SearchOrvaneCtrlSearchTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;

// A character target the test places: the character and its target stand at the same point.
struct Placed {
    // The target is built from the character's address, so the character has to come first; the
    // reverse order of destruction then removes the target before it.
    ZKTest::ChrAiTestCharacter character;
    ZKTest::FakeCharacterTarget target{&character};
    void At(zk_float32 x, zk_float32 z) {
        character.Place(x, 0.0f, z);
        // Height is fixed at 0, so distances in these tests are plain differences along z unless a
        // test raises a target point.
        target.PlaceAt({x, 0.0f, z, 1.0f});
    }
};

// A general location of an id, category and word at a point.
struct Location {
    std::unique_ptr<MapGeneralLocation> location;
    ZKTest::FakeLocationTarget target;
    Location(zk_int32 id, zk_uint8 category, zk_int32 word, zk_float32 z)
        : location(MapGeneralLocationTestSupport::LocationRow(id, category).At(0.0f, 0.0f, z).Parameter(word).Make()) {
        // The target gets a raw pointer while the unique_ptr keeps ownership. The location is
        // declared first and therefore outlives the target that points to it.
        target.SetEntity(location.get());
        target.PlaceAt(location->GetPosition());
        // Repeats the row's id, category and word on the target. Look-ups go through the target
        // table, so a value that differs from the row would make the location impossible to find
        // or wrongly matched.
        target.locationId = id;
        target.category = category;
        target.word = word;
    }
};

// A search controller bound to an AI at the origin facing +z in a world with a target table; the
// row sees 30 m within a half turn either way, with a near range of 3 m.
class SearchTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The base's fatal assertions end only its own function, so going on has to be prevented
        // here.
        if (HasFatalFailure()) return;
        game = Start(kGameFlagCharacters | kGameFlagTargets);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetTargetManager(), nullptr);
        // The row is filled before the controller is initialised with it. Its other bytes stay
        // zero, which leaves bullets ignored and the height limit switched on until a test changes
        // them.
        Put(SearchOrvaneCtrl::kRowSightRange, 30.0f);
        Put(SearchOrvaneCtrl::kRowSecondSightRange, 30.0f);
        Put(SearchOrvaneCtrl::kRowNearRange, 3.0f);
        // Slightly more than pi, so neither angle limit excludes any direction, and distance
        // decides whether something is seen.
        Put(SearchOrvaneCtrl::kRowHorizontalLimit, 3.2f);
        Put(SearchOrvaneCtrl::kRowVerticalLimit, 3.2f);
        // This column is a single byte, so it is written directly; Put would overwrite the three
        // bytes after it.
        row[SearchOrvaneCtrl::kRowSightMode] = 2;
        ai.character = &own;
        ai.comParam = row.data();
        ASSERT_TRUE(search.Initialize(&ai));
    }
    // References are released before the targets leave the table, and the table is emptied before
    // the game ends. Generator settings and character facts are not reset here, so a test that
    // sets them has to clear them itself.
    void TearDown() override {
        search.Stop();
        for (SearchCandidate& entry : search.candidates) entry.target.Set(nullptr);
        for (TargetRef& watch : search.watchTargets) watch.Set(nullptr);
        // The targets themselves are still alive here: the vectors that own them are members of
        // the fixture and are destroyed after this function.
        for (TargetCtrl* t : registered) ZKTest::UnregisterTarget(game->GetTargetManager(), t);
        GameTest::TearDown();
    }
    void Put(zk_size_t offset, zk_float32 value) { std::memcpy(row.data() + offset, &value, sizeof value); }
    void Register(TargetCtrl* t) {
        ZKTest::RegisterTarget(game->GetTargetManager(), t);
        registered.push_back(t);
    }
    // Registered characters, locations and bullets that live until the table has dropped them.
    Placed& NewCharacter(zk_float32 z, bool class2 = false) {
        // Held by pointer so that the address given to the table does not change when the vector
        // grows.
        placed.push_back(std::make_unique<Placed>());
        Placed& made = *placed.back();
        made.At(0.0f, z);
        // Decides how the character can be found: with class 2 the periodic scan takes it as a
        // candidate, without it the character is left to the search commands.
        made.target.typeClass2 = class2;
        Register(&made.target);
        return made;
    }
    Location& NewLocation(zk_int32 id, zk_uint8 category, zk_int32 word, zk_float32 z) {
        locations.push_back(std::make_unique<Location>(id, category, word, z));
        Register(&locations.back()->target);
        return *locations.back();
    }
    ZKTest::FakeBulletTarget& NewBullet(zk_uint32 word, zk_float32 z) {
        bullets.push_back(std::make_unique<ZKTest::FakeBulletTarget>(word));
        // Placed before it is registered, so the table does not hold a bullet at a default
        // position.
        bullets.back()->PlaceAt({0.0f, 0.0f, z, 1.0f});
        Register(bullets.back().get());
        return *bullets.back();
    }
    void Command(zk_int32 id, const Cells& arguments) {
        FakeEvent event(id, arguments);
        // Goes through the same entry point as a script event, so the order and types of the
        // arguments are tested along with the search.
        search.HandleEvent(event, nullptr);
    }
    // Command 7000: radius, pick, relation set, same area, candidate kind, require sight, the
    // ignored value, require flag clear.
    void Search(zk_int32 pick, zk_int32 set = 2, zk_int32 kind = 2, bool sight = false) {
        // The radius of 50 m is wider than the row's sight range of 30 m, so a target between the
        // two can show which limit applied. The last option is given as 0, which leaves the clear
        // flag out of the test.
        Command(7000, {F(50.0f), I(pick), I(set), I(0), I(kind), I(sight ? 1 : 0), I(0), I(0)});
    }
    // Candidate i holds the target, passing every filter (relation 0 or 1).
    void Candidate(zk_int32 i, TargetCtrl* t, zk_uint8 flags = SearchCandidate::kFlagRelation01) {
        search.candidates[i].target.Set(t);
        search.candidates[i].flags = flags;
        // A refresh happens when this timer has run out, so a long time keeps the flags given here
        // from being replaced.
        search.candidates[i].refreshTimer = 100.0f;
    }

    GameManagerImp* game = nullptr;
    std::vector<zk_uint8> row = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
    std::vector<TargetCtrl*> registered;
    std::vector<std::unique_ptr<Placed>> placed;
    std::vector<std::unique_ptr<Location>> locations;
    std::vector<std::unique_ptr<ZKTest::FakeBulletTarget>> bullets;
    // The controller refers to the AI and the AI to this character and the row, so they are
    // declared in that order and destroyed in reverse.
    ZKTest::ChrAiTestCharacter own;
    ChrAi ai{nullptr};
    SearchOrvaneCtrl search;
};

TEST_F(SearchTest, TheScanFillsFourEntriesAndAFifthClass2CharacterWaitsForAFreeEntryAndTheNextScan) {
    // Only class-2 characters become candidates.
    std::vector<Placed*> others;
    // Distances of 5 to 10 m, all within sight. The first five are class 2, one more than there
    // are entries; the sixth is not and must stay out even when an entry is free.
    for (zk_int32 i = 0; i < 6; ++i) others.push_back(&NewCharacter(5.0f + static_cast<zk_float32>(i), i != 5));
    search.Update(0.1f);
    EXPECT_EQ(search.candidateCount, 4);
    // The pause until the next scan is not a fixed number but lies between 2 and 3 seconds, so
    // just its bounds are checked.
    EXPECT_GE(search.candidateTimer, 2.0f);
    EXPECT_LE(search.candidateTimer, 3.0f);
    EXPECT_FALSE(search.HoldsCandidate(&others[4]->character));
    EXPECT_TRUE(search.HoldsCandidate(&others[0]->character));
    for (const SearchCandidate& entry : search.candidates) EXPECT_TRUE(entry.IsPerceived());

    // Dropping a dead candidate does not wait for the next scan, but filling the gap does: the
    // count goes to 3 and the fifth character is still left out.
    others[1]->target.alive = false;
    search.Update(0.1f);
    EXPECT_EQ(search.candidateCount, 3) << "the dead one leaves at once";
    EXPECT_FALSE(search.HoldsCandidate(&others[4]->character)) << "not a scan frame";
    // Three seconds cover the longest possible pause, so a scan is certain to fall into this
    // update.
    search.Update(3.0f);
    EXPECT_EQ(search.candidateCount, 4);
    EXPECT_TRUE(search.HoldsCandidate(&others[4]->character));
    // The newcomer takes over the index of the dead one; the other candidates keep their entries
    // instead of moving up.
    EXPECT_EQ(search.candidates[1].target.GetTarget(), &others[4]->target) << "the freed entry";
    EXPECT_FALSE(search.HoldsCandidate(&others[5]->character));
}

TEST_F(SearchTest, RefreshIntervalsGrowWithDistanceAndShrinkForAHiddenCandidateClose) {
    Placed& far = NewCharacter(20.0f, true);
    search.Update(0.1f);
    ASSERT_TRUE(search.HoldsCandidate(&far.character));
    const SearchCandidate& entry = search.candidates[0];
    // The interval is the squared distance over 675, here 20 x 20 / 675 = 0.59 s, plus up to half
    // a second that varies.
    EXPECT_GE(entry.refreshTimer, 400.0f / 675.0f);
    EXPECT_LE(entry.refreshTimer, 400.0f / 675.0f + 0.5f);
    EXPECT_TRUE(entry.IsPerceived());
    EXPECT_TRUE(entry.IsInSight()) << "no world stands in the way";

    // Perceived, out of sight, 10 m away: within 0.1 s; the flags are taken afresh.
    Placed& near = NewCharacter(10.0f);
    SearchCandidate& close = search.candidates[1];
    // Repeated because the new interval is only known by its range; one round could land inside
    // the bounds by luck.
    for (int i = 0; i < 20; ++i) {
        // Perceived but without the sight flag is what makes the candidate count as hidden and
        // brings the short interval. The kept flag is added to see whether a refresh preserves it.
        Candidate(1, &near.target, SearchCandidate::kFlagPerceived | SearchCandidate::kFlagKept);
        // Candidate has just set the timer to 100, so it is put below zero to make the refresh due
        // even with no time passed.
        close.refreshTimer = -1.0f;
        search.RefreshCandidate(close, 0.0f);
        EXPECT_GE(close.refreshTimer, 0.0f);
        EXPECT_LE(close.refreshTimer, 0.1f);
    }
    // The hidden state came from the flags given above; the refresh tests sight again and finds
    // the candidate in plain view.
    EXPECT_TRUE(close.IsInSight());
    EXPECT_NE(close.flags & SearchCandidate::kFlagKept, 0) << "bit 7 is left alone";
    // Before its time runs out nothing changes.
    close.refreshTimer = 0.5f;
    // Cleared so that a refresh would be visible, as it would set the perceived and sight flags
    // again. With 0.3 s left only the timer changes.
    close.flags = 0;
    search.RefreshCandidate(close, 0.2f);
    EXPECT_EQ(close.flags, 0);
    EXPECT_FLOAT_EQ(close.refreshTimer, 0.3f);
    // A marked candidate that barely moves 16 m away counts as out of sight without a cast.
    near.At(0.0f, 16.0f);
    // The carried effect marks the character. Together with the distance and its standing still,
    // this makes the refresh treat it as out of sight.
    near.character.effects.carriedEffects.push_back(31280000);
    // Starts with the sight flag set and the perceived flag clear, so both checks below can pass
    // only if the refresh rewrote the flags.
    Candidate(1, &near.target, SearchCandidate::kFlagInSight);
    close.refreshTimer = -1.0f;
    search.RefreshCandidate(close, 0.0f);
    EXPECT_TRUE(close.IsPerceived());
    EXPECT_FALSE(close.IsInSight());
}

TEST_F(SearchTest, WatchesLookUpTheirCategory11LocationsEveryThreeSeconds) {
    ZKTest::ChrAiTestGeneratorSettings settings;
    settings.SetWatchId(0, 40);
    settings.SetWatchId(2, 42);
    ai.generatorLink->settings = settings.Data();
    // The same id with another category, and nearer: if the look-up went by id alone, this
    // location would win over the one at 6 m.
    NewLocation(40, 2, 0, 5.0f);
    Location& first = NewLocation(40, 11, 0, 6.0f);
    search.Update(0.1f);
    EXPECT_EQ(search.watchTargets[0].GetTarget(), &first.target);
    // The id of slot 2 has no location yet, so the slot stays empty, and it is not tried again
    // until the timer has run out.
    EXPECT_EQ(search.watchTargets[2].GetTarget(), nullptr);
    EXPECT_FLOAT_EQ(search.watchTimer, 3.0f);
    Location& third = NewLocation(42, 11, 0, 7.0f);
    search.Update(2.9f);
    EXPECT_EQ(search.watchTargets[2].GetTarget(), nullptr) << "within the three seconds";
    // Together with the 2.9 s before it this makes 3.1 s, just past the interval, and the location
    // added in the meantime is found.
    search.Update(0.2f);
    EXPECT_EQ(search.watchTargets[2].GetTarget(), &third.target);
    // The settings are a local of this test, and this fixture's tear-down does not clear the link,
    // so the pointer is dropped before they go.
    ai.generatorLink->settings = nullptr;
}

TEST_F(SearchTest, BulletsComeFirstUnlessTheRowIgnoresBothKinds) {
    Placed& enemy = NewCharacter(8.0f);
    ZKTest::FakeBulletTarget& plain = NewBullet(0, 2.0f);
    // Carries a word other than zero, which puts it under the other row option. It is farther away
    // than the plain bullet, so it wins only when that one is excluded.
    ZKTest::FakeBulletTarget& marked = NewBullet(5, 4.0f);
    struct Case {
        zk_uint8 withWord, withoutWord;
        const TargetCtrl* expected;
    };
    // Both bullets are nearer than the enemy, so the enemy is expected only where neither kind is
    // admitted. The last row shows that the option counts for the value 1 and not for any non-zero
    // value.
    const Case cases[] = {
        {1, 1, &plain}, {1, 0, &marked}, {0, 1, &plain}, {0, 0, &enemy.target}, {2, 2, &enemy.target}};
    for (const Case& c : cases) {
        row[SearchOrvaneCtrl::kRowBulletsWithWord] = c.withWord;
        row[SearchOrvaneCtrl::kRowBulletsWithoutWord] = c.withoutWord;
        Search(0);
        EXPECT_EQ(search.currentTarget.GetTarget(), c.expected) << int(c.withWord) << int(c.withoutWord);
    }
}

TEST_F(SearchTest, PicksWeighCandidatesAgainstTheResultAndTakeTheResultOnlyWhenStrictlyBetter) {
    row[SearchOrvaneCtrl::kRowNoHeightLimit] = 1;
    // A class 2 character placed in the candidate list by hand, against a plain character that the
    // search itself finds. The two stand for the two sources a pick has to weigh.
    Placed& candidate = NewCharacter(8.0f, true);
    Placed& result = NewCharacter(8.0f);
    struct Case {
        zk_int32 pick;
        zk_float32 resultDistance;
        zk_float32 candidateWeight;
        bool resultTaken;
    };
    const Case cases[] = {
        {1, 8.0f, 1.0f, false},  // the same distance / weight: the candidate stays
        {1, 9.0f, 1.0f, true},
        {1, 5.0f, 2.0f, true},   // 5 > 8 / 2
        {1, 3.5f, 2.0f, false},
        {0, 7.0f, 1.0f, true},   // pick 0: the smaller distance x weight
        {0, 8.0f, 1.0f, false},
        {0, 9.0f, 0.5f, false},  // 9 > 8 x 0.5
    };
    // Pick 1 wants the larger distance divided by weight: at weight 2 the candidate counts as 8 /
    // 2 = 4, so a result at 5 m beats it and one at 3.5 m does not. Pick 0 wants the smaller
    // distance times weight, where weight 0.5 also makes the candidate count as 4.
    for (const Case& c : cases) {
        result.At(0.0f, c.resultDistance);
        candidate.target.SetWeight(c.candidateWeight);
        Candidate(0, &candidate.target);
        Search(c.pick);
        EXPECT_EQ(search.currentTarget.GetTarget(), c.resultTaken ? &result.target : &candidate.target)
            << c.pick << " " << c.resultDistance << " " << c.candidateWeight;
    }
    // Without a passing candidate the result; without either nothing; pick 7 never chooses.
    search.candidates[0].flags = 0;
    Search(1);
    EXPECT_EQ(search.currentTarget.GetTarget(), &result.target);
    Candidate(0, &candidate.target);
    // An unknown pick does not keep the old target: the current target becomes empty although both
    // sources have something to offer.
    Search(7);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr);
    // The outcome is random, so the check goes no further than that something was chosen.
    Search(4);
    EXPECT_NE(search.currentTarget.GetTarget(), nullptr) << "a random one of the pool";
    result.target.alive = false;
    search.candidates[0].flags = 0;
    Search(0);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr);
    // With require sight a candidate needs flags 2 and 3.
    result.target.alive = true;
    // Perceived but not in sight, so the candidate fails the sight requirement by one flag.
    Candidate(0, &candidate.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagPerceived);
    // Within the search radius of 50 m but past the sight range of 30 m, so the result drops out
    // as well and nothing remains.
    result.At(0.0f, 40.0f);
    Search(0, 2, 2, true);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr) << "candidate unseen, result beyond the 30 m sight";
}

TEST_F(SearchTest, TheRelationSetChoosesTheRelationGroupsAndTheKindAndFlagOptionsFilterResults) {
    // The AI's team 0 sees team 5 as hostile (relation 1), team 0 as friendly (0), team 3 as neither.
    ChrAttributeRecord& attributes = *own.GetAttributeRecord();
    attributes.teamByte = 0;
    attributes.firstRemapFlag = attributes.secondRemapFlag = 0;
    row[SearchOrvaneCtrl::kRowNoHeightLimit] = 1;
    // Distances of 2, 4 and 6 m with the nearest picked: whoever is chosen shows that everyone
    // nearer was excluded. Set 1, for example, passes over the hostile one at 2 m.
    Placed& hostile = NewCharacter(2.0f);
    Placed& friendly = NewCharacter(4.0f);
    Placed& neutral = NewCharacter(6.0f);
    hostile.target.teamType = 5;
    friendly.target.teamType = 0;
    neutral.target.teamType = 3;
    struct Case {
        zk_int32 set;
        const Placed* expected;
    };
    // The values 9 and -1 are outside the known sets and still give a target. The checks below use
    // set 9 again and show that it admits the friendly one too.
    const Case cases[] = {{0, &hostile}, {3, &hostile}, {1, &friendly}, {2, &neutral},
                          {4, &hostile}, {5, &friendly}, {9, &hostile}, {-1, &hostile}};
    for (const Case& c : cases) {
        Search(0, c.set);
        EXPECT_EQ(search.currentTarget.GetTarget(), &c.expected->target) << c.set;
    }
    // Candidate kinds 7 and 8 skip targets with the mode column set.
    hostile.target.modeColumn1 = true;
    // With the hostile one skipped for its mode column, the next nearest that set 9 admits is the
    // friendly one at 4 m. Kind 2 ignores the column and returns to the hostile one.
    Search(0, 9, 7);
    EXPECT_EQ(search.currentTarget.GetTarget(), &friendly.target);
    Search(0, 9, 2);
    EXPECT_EQ(search.currentTarget.GetTarget(), &hostile.target);
    // Require flag clear, read only from an event of nine values or more.
    friendly.target.flagClear = true;
    // The eight arguments and the command id make nine values, so the last option is read. Only
    // the friendly target carries the flag, so the nearer hostile one is passed over.
    Command(7000, {F(50.0f), I(0), I(9), I(0), I(2), I(0), I(0), I(1)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &friendly.target);
    // One argument fewer makes eight values, and the option counts as off even though the flag is
    // still set on the friendly target.
    Command(7000, {F(50.0f), I(0), I(9), I(0), I(2), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &hostile.target);
}

TEST_F(SearchTest, SameAreaAndTheHeightLimitNarrowTheCharacterSearch) {
    // A result whose target point stands 3 m above its position, of a kind the height test reads.
    Placed& high = NewCharacter(2.0f);
    // Raises the point above the character's own position, which stays at height 0; the gap of 3 m
    // is what the height test objects to.
    high.target.targetPoint.y = 3.0f;
    high.character.status.kind = 2;
    // Farther away than the raised one, so it is chosen only when the height limit has ruled the
    // other out.
    Placed& low = NewCharacter(6.0f);
    struct Case {
        zk_uint8 noHeightLimit;
        bool ownSpecial;
        const Placed* expected;
    };
    // The limit can be lifted in two independent ways, by the row or by a state flag of the AI's
    // own character, and each is tried without the other.
    const Case cases[] = {{0, false, &low}, {1, false, &high}, {0, true, &high}};
    for (const Case& c : cases) {
        row[SearchOrvaneCtrl::kRowNoHeightLimit] = c.noHeightLimit;
        ChrAiCharacterFacts facts;
        facts.stateFlagsS9 = c.ownSpecial ? 0x40000u : 0u;
        ChrAiCharacterFacts::Set(&own, facts);
        Search(0);
        EXPECT_EQ(search.currentTarget.GetTarget(), &c.expected->target) << int(c.noHeightLimit) << c.ownSpecial;
    }
    // The facts are kept outside the fixture under the character's address, so they are removed
    // here; this fixture's tear-down does not do it.
    ChrAiCharacterFacts::Clear();
    // Same area only: the result's area must match the AI's current triangle.
    row[SearchOrvaneCtrl::kRowNoHeightLimit] = 1;
    ChrAiNavimeshCtrl& navigation = ai.GetNavimeshCtrl();
    navigation.currentTriangle = navigation.usedTriangle = 0x40000;
    navigation.triangleFresh = 1;
    high.target.locationComponentId = 0x20000;
    // Differs from the AI's triangle in the lowest bit and still has to match, so the comparison
    // is by area and not by the whole number. The nearer character's 0x20000 belongs to another
    // area.
    low.target.locationComponentId = 0x40001;
    Command(7000, {F(50.0f), I(0), I(9), I(1), I(2), I(0), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &low.target);
    // The same command without the area option: the nearer character is back, so the area test
    // alone had removed it.
    Command(7000, {F(50.0f), I(0), I(9), I(0), I(2), I(0), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &high.target);
}

TEST_F(SearchTest, TheLocationLookUpKeepsItsCacheForTheSameIdCategoryAndWord) {
    Location& far = NewLocation(60, 2, 7, 10.0f);
    EXPECT_FLOAT_EQ(search.FindLocation({0.0f, 0.0f, 0.0f, 1.0f}, 60, 2, 7), 10.0f);
    EXPECT_EQ(search.locationCache.GetTarget(), &far.target);
    NewLocation(60, 2, 7, 4.0f);
    // The cache keeps the location, not the distance: from z = 1 the cached one at z = 10 is 9 m
    // away, while the new one at z = 4 would be 3 m away.
    EXPECT_FLOAT_EQ(search.FindLocation({0.0f, 0.0f, 1.0f, 1.0f}, 60, 2, 7), 9.0f) << "from the cache";
    // Another word does not match the cached location, so a real search runs and finds nothing;
    // the failed search does not overwrite the cache.
    EXPECT_FLOAT_EQ(search.FindLocation({0.0f, 0.0f, 0.0f, 1.0f}, 60, 2, 8), SearchOrvaneCtrl::kNoLocationDistance);
    EXPECT_EQ(search.locationCache.GetTarget(), &far.target) << "nothing found: the cache stays";
    // Emptying the cache forces a new search, which now finds the nearer location and caches it
    // for the checks that follow.
    search.locationCache.Set(nullptr);
    EXPECT_FLOAT_EQ(search.FindLocation({0.0f, 0.0f, 0.0f, 1.0f}, 60, 2, 7), 4.0f) << "the nearest";

    // From the candidates: the smallest distance over those passing the kind's filter.
    Placed& a = NewCharacter(12.0f);
    Placed& b = NewCharacter(5.0f);
    Candidate(0, &a.target, SearchCandidate::kFlagRelation01 | SearchCandidate::kFlagRelation1);
    Candidate(1, &b.target, SearchCandidate::kFlagRelation01);
    // Only the candidate at 12 m has the relation flag for kind 0, and 12 - 4 = 8. The location at
    // z = 10 would be 2 m from it, so the cached one is still in use.
    EXPECT_FLOAT_EQ(search.FindLocationNearCandidates(60, 7, 0), 8.0f) << "kind 0: relation 1 only";
    // Kind 2 admits both candidates, and the smaller of 8 and 5 - 4 = 1 is the answer.
    EXPECT_FLOAT_EQ(search.FindLocationNearCandidates(60, 7, 2), 1.0f);
    // No candidate passes kind 3, so the result is the distance for nothing found, although a
    // location is cached.
    EXPECT_FLOAT_EQ(search.FindLocationNearCandidates(60, 7, 3), SearchOrvaneCtrl::kNoLocationDistance);
}

TEST_F(SearchTest, LinkLocationCommandsTargetTheirIdAndAnIdOfMinusOneStillStartsTheCooldown) {
    ZKTest::ChrAiTestGeneratorSettings settings;
    settings.SetLinkLocationId(0, -1);
    settings.SetLinkLocationId(2, 70);
    settings.SetLinkLocationId2(1, 71);
    ai.generatorLink->settings = settings.Data();
    Location& link = NewLocation(70, 2, 0, 30.0f);
    Location& link2 = NewLocation(71, 5, 0, 40.0f);
    Location& range = NewLocation(72, 2, 0, 3.0f);
    Location& around = NewLocation(73, 5, 0, 6.0f);
    // Resets the cooldown and the issued mark before each command, so that one command does not
    // hold back the next and both can be seen to be set anew.
    const auto gated = [&](zk_int32 id, const Cells& arguments) {
        search.locationSearchCooldown = 0.0f;
        search.searchIssued = 0;
        Command(id, arguments);
        EXPECT_EQ(search.searchIssued, 1) << id;
        EXPECT_FLOAT_EQ(search.locationSearchCooldown, SearchOrvaneCtrl::kSearchCooldown) << id;
    };
    Placed& kept = NewCharacter(2.0f);
    search.currentTarget.Set(&kept.target);
    // Slot 0 holds -1, meaning no location. The command leaves the target as it is but still
    // starts the cooldown, which the helper checks.
    gated(7006, {I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &kept.target) << "id -1 changes nothing";
    gated(7006, {I(2), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &link.target) << "no distance limit";
    gated(7007, {I(1), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &link2.target);
    link2.target.alive = false;
    // The location is already the current target, so the command does not search for it again but
    // checks that it is still alive, and clears it when it is not.
    gated(7007, {I(1), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr) << "already the target: cleared once dead";
    // The first two arguments are the lowest and highest id, here the same, and the third is the
    // radius: the location at 3 m is within 5.
    gated(7003, {I(72), I(72), F(5.0f), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &range.target);
    gated(7005, {I(73), I(-1), F(10.0f), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &around.target);
    // The radius of 1 m would exclude a location at 6 m, yet the target stays, because being the
    // current target already ends the command before any distance is measured.
    gated(7005, {I(73), I(-1), F(1.0f), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), &around.target) << "already the target: no search";
    // With the target emptied, the same command has to search, and this time the radius applies.
    search.currentTarget.Set(nullptr);
    gated(7005, {I(73), I(-1), F(1.0f), I(0), I(0)});
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr) << "beyond the radius";
    // Cleared by hand for the same reason as in the watch test: the settings end with this
    // function and the link would still point to them.
    ai.generatorLink->settings = nullptr;
}

TEST_F(SearchTest, TheBearingTestWrapsRoundPastAHalfTurn) {
    const Vector4 right = {-1.0f, 0.0f, 1.0f, 1.0f}, left = {1.0f, 0.0f, 1.0f, 1.0f};
    // Both points are 45 degrees off the facing, on opposite sides, so exactly one lies between 0
    // and 90. The check does not depend on which side is positive.
    EXPECT_NE(search.IsWithinBearing(right, 0.0f, 90.0f), search.IsWithinBearing(left, 0.0f, 90.0f))
        << "the two sides have opposite signs";
    EXPECT_TRUE(search.IsWithinBearing(right, -90.0f, 90.0f));
    EXPECT_TRUE(search.IsWithinBearing(left, -90.0f, 90.0f));
    // Straight behind is a half turn, outside a quarter turn to either side.
    EXPECT_FALSE(search.IsWithinBearing({0.0f, 0.0f, -1.0f, 1.0f}, -90.0f, 90.0f));
    // The upper limit becomes 270 - 360 = -90, which is below the lower one, so the range runs
    // from 90 through the half turn to -90 and contains the point behind.
    EXPECT_TRUE(search.IsWithinBearing({0.0f, 0.0f, -1.0f, 1.0f}, 90.0f, 270.0f)) << "270 wraps to -90";
    // The limit 360 becomes 0, so the range runs from 10 round the back to 0 and just includes
    // straight ahead; without the wrap, 0 would lie below 10 and fail.
    EXPECT_TRUE(search.IsWithinBearing({0.0f, 0.0f, 1.0f, 1.0f}, 10.0f, 360.0f)) << "to above 359.9 wraps";
}

}  // namespace SearchOrvaneCtrlSearchTest
