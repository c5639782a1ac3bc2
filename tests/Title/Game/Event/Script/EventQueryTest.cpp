// The event script queries: the arithmetic and script-state answers, the generator-entry reads,
// the inventory count's place bits, the dialog answer mapping, the condition-group reads and the
// fallback of unknown ids.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Game/Event/EventFlagsTestSupport.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventConditions.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskCtrl.h"
#include "Title/Source/Game/Event/Flag/EventTimerManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace EventQueryTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;
using Orvane::OrvaneValue;

// Its answer is fixed when it is created, so a test can set up one true group and one false group
// side by side.
class Condition : public EventConditionBase {
public:
    explicit Condition(bool value) : m_value(value) {}
    bool Evaluate() override { return m_value; }

private:
    bool m_value;
};

// Binds a controller to a running task and asks it queries by id, reading the typed value that
// comes back. Tests change the game, the records or the registers first and then check what a
// script would be told.
class EventQueryTest : public EventFlagsTestSupport::EventFlagsTest {
protected:
    void SetUp() override {
        EventFlagsTest::SetUp();
        events->GetTimerManager()->OnMapEnter();
        events->GetTimerManager()->OnAreaActivated(EventFlagsTestSupport::kMap10_02);
        data = OrvaneData::Create(ZKKR::GetDefaultHeap());
        ASSERT_NE(data, nullptr);
        data->AddRef();
        EventTaskCtrl::Definition definition;
        definition.mapId = EventFlagsTestSupport::kMap10_02;
        definition.mapIndex = 0;
        definition.taskId = 1000;
        // A number used nowhere else in the set-up, so the query that returns the task's target
        // can be recognised by it.
        definition.targetId = 1234;
        task = std::make_unique<EventTaskCtrl>(definition);
        task->SetState(EventTaskCtrl::kStateRunning);
        ctrl = std::make_unique<EventOrvaneCtrl>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(ctrl->Init(data, task.get()));
    }
    // Runs even when an ASSERT ends SetUp early, hence the null checks. The controller goes first,
    // then the generator world, and the base fixture last, so nothing is released after the things
    // it uses.
    void TearDown() override {
        if (ctrl) ctrl->Stop();
        ctrl.reset();
        world.reset();
        if (data != nullptr) data->Unref();
        EventFlagsTest::TearDown();
    }
    OrvaneValue Ask(zk_int32 id, const Cells& arguments = {}) {
        FakeQuery query(id, arguments);
        OrvaneValue out;
        ctrl->EvaluateQuery(out, query, nullptr);
        return out;
    }
    // Also checks the type, since a script tells integers and floats apart. A float answer fails
    // the test here even when its number would match.
    zk_int32 AskInt(zk_int32 id, const Cells& arguments = {}) {
        const OrvaneValue value = Ask(id, arguments);
        EXPECT_EQ(value.GetType(), OrvaneValue::kInteger) << id;
        return value.ToInt();
    }
    void Run(zk_int32 id, const Cells& arguments) {
        FakeEvent event(id, arguments);
        ctrl->ExecuteCommand(event, nullptr);
    }
    // One generator of id 1001 in block 0, the task's map index.
    EnemyGeneratorChrRecord* MakeEntry() {
        // Kept in a member and not a local, so the record handed back stays valid after this
        // helper returns.
        world = std::make_unique<EnemyGeneratorTestWorld::World>(game, false);
        world->AddArea(0, EventFlagsTestSupport::kMap10_02, {EnemyGeneratorTestWorld::At(1001, 0.0f)});
        // The area has to be added before its block is created, because the generators come from
        // the area's list.
        game->GetEnemyGeneratorManager()->CreateBlock(0);
        EnemyGeneratorCtrl* generator = world->Generator(0, 0);
        // May be null, so callers check the entry before using it.
        return generator != nullptr ? generator->GetRecord() : nullptr;
    }

    OrvaneData* data = nullptr;
    std::unique_ptr<EventTaskCtrl> task;
    std::unique_ptr<EventOrvaneCtrl> ctrl;
    std::unique_ptr<EnemyGeneratorTestWorld::World> world;
    // The HUD a test gives the game's front end; it outlives the game.
    std::optional<FeHudTest::GameHud> hud;
};

TEST_F(EventQueryTest, TheDialogAnswerQueryReadsThePluralSelectResponseFoldingThreeToFive) {
    ASSERT_NE(game->GetFeManager(), nullptr);
    // Pairs of stored response and expected answer. Response 5 folds into 3, while 6 lies past the
    // known answers and gives 0.
    const zk_int32 answers[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {6, 0}};
    for (const auto& a : answers) {
        SetCommonResponse(a[0]);
        EXPECT_EQ(AskInt(130423), a[1]) << a[0];
    }
    // The question answer is the common select's, not the response.
    SetCommonResponse(1);
    // The response is 1 at this point, so an answer of 0 shows that this query does not read it.
    EXPECT_EQ(AskInt(130421), 0);
    // Put back to 0 so that the 1 set above is not left behind for other tests.
    SetCommonResponse(0);
}

TEST_F(EventQueryTest, TheItemWindowQueriesAndItsCloseAskTheHudsPickedUpItemsNotice) {
    // Without a HUD there is no notice to ask about, so a test one is installed in the front end
    // first.
    ASSERT_TRUE(hud.emplace().Install(game->GetFeManager()));
    EXPECT_EQ(AskInt(130412), 0);
    hud->scenes.adoptionShown = true;
    EXPECT_EQ(AskInt(130412), 1);
    EXPECT_EQ(AskInt(130413), 1);
    CloseItemWindow();
    // The test HUD records the names of the scenes it is told to close, which shows that the right
    // one was closed and how often.
    EXPECT_EQ(hud->scenes.closed, (std::vector<std::string>{"adoption"}));
    EXPECT_EQ(AskInt(130413), 0);
    CloseItemWindow();  // nothing shown: nothing closes
    EXPECT_EQ(hud->scenes.closed.size(), 1u);
}

TEST(EventQueryRules, ClampTestsTheLowerBoundFirstAndDialogAnswersFoldThreeToFive) {
    struct Case {
        zk_int32 x, min, max, expected;
    };
    // min > max: below min answers min, anything else above max answers max.
    for (const Case& c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{3, 8, 2, 8},
                          Case{8, 8, 2, 2}, Case{100, 8, 2, 2}})
        EXPECT_EQ(EventOrvaneCtrl::ClampInt(c.x, c.min, c.max), c.expected) << c.x << " " << c.min << " " << c.max;
    // The bounds are reversed here as well: 0.5 is below the minimum of 1 and gives 1, while 1.5
    // is above the maximum of 0 and gives 0.
    EXPECT_FLOAT_EQ(EventOrvaneCtrl::ClampFloat(0.5f, 1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(EventOrvaneCtrl::ClampFloat(1.5f, 1.0f, 0.0f), 0.0f);
    // The position is the raw answer, so 3, 4 and 5 all give 3. Values outside 1 to 5, including
    // negative ones, give 0.
    const zk_int32 mapped[] = {0, 1, 2, 3, 3, 3, 0};
    for (zk_int32 answer = 0; answer < 7; ++answer)
        EXPECT_EQ(EventOrvaneCtrl::MapQuestionAnswer(answer), mapped[answer]) << answer;
    EXPECT_EQ(EventOrvaneCtrl::MapQuestionAnswer(-1), 0);
}

TEST_F(EventQueryTest, ArithmeticRegistersAndUnknownIdsAnswerAsScriptsExpect) {
    // The bounds are reversed: 9 is not below 8, but it is above 2, so the answer is 2.
    EXPECT_EQ(AskInt(130001, {I(9), I(8), I(2)}), 2);
    // Float arguments keep a float answer: 0.25 is below the minimum, so it is raised to 0.5.
    const OrvaneValue clamped = Ask(130002, {F(0.25f), F(0.5f), F(1.0f)});
    EXPECT_EQ(clamped.GetType(), OrvaneValue::kFloat);
    EXPECT_FLOAT_EQ(clamped.ToFloat(), 0.5f);
    // Command ids and query ids are numbered separately. Command 130127 writes the register and
    // query 130124 reads it, while command 130124 is one that adds to a global value.
    Run(130127, {I(3), I(77)});
    EXPECT_EQ(AskInt(130124, {I(3)}), 77);
    // Registers end at 3, so reading index 4 gives 0.
    EXPECT_EQ(AskInt(130124, {I(4)}), 0);
    // An id nobody serves reaches the common fallback, which answers -1.
    EXPECT_EQ(AskInt(139999), -1);
    // A served query whose object is missing answers integer 0, not the fallback.
    EXPECT_EQ(AskInt(130372, {I(1001), I(0)}), 0);
    EXPECT_EQ(AskInt(132231), 1234);
    // The next query depends on the game's phase, so the phase is checked first to keep a set-up
    // problem from looking like a wrong answer.
    ASSERT_EQ(game->GetPhase(), 3);
    EXPECT_EQ(AskInt(132202), 1) << "the game is in play";
    // The task's own timers and the global ones come back as floats.
    EXPECT_EQ(Ask(131301, {I(0)}).GetType(), OrvaneValue::kFloat);
    EXPECT_EQ(Ask(131311, {I(0)}).GetType(), OrvaneValue::kFloat);
}

TEST_F(EventQueryTest, EntryFlagIndicesAreClampedAndPartsAreOneBased) {
    EnemyGeneratorChrRecord* entry = MakeEntry();
    ASSERT_NE(entry, nullptr);
    // Fills the eight values with 10 to 17, so the answer shows which index was read: 9 clamps to
    // 7 and gives 17, and -1 clamps to 0 and gives 10.
    for (zk_uint8 i = 0; i < 8; ++i) entry->unpackedValues[i] = static_cast<zk_uint8>(10 + i);
    EXPECT_EQ(AskInt(130372, {I(1001), I(9)}), 17);
    EXPECT_EQ(AskInt(130372, {I(1001), I(-1)}), 10);
    EXPECT_EQ(AskInt(130372, {I(1001), I(2)}), 12);
    EXPECT_EQ(AskInt(130372, {I(1002), I(2)}), 0) << "no such entry";
    // 0x4 is bit 2, which scripts know as part 3. Part 0 has no bit and must answer 0.
    entry->destroyedParts = 0x4;
    EXPECT_EQ(AskInt(130310, {I(1001), I(3)}), 1);
    EXPECT_EQ(AskInt(130310, {I(1001), I(2)}), 0);
    EXPECT_EQ(AskInt(130310, {I(1001), I(0)}), 0);
    EXPECT_EQ(AskInt(131711, {I(1001)}), 0) << "the entry has no live character";
}

TEST_F(EventQueryTest, TheItemCountTakesItsPlaceBitsFromThreeArgumentsOrCountsTheFirstTwoPlaces) {
    // Three pieces carried, four of them stored.
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {500});
    ASSERT_TRUE(held.IsReady());
    // Seven pieces in all, four of them stored, which leaves three carried. The two counts differ,
    // so each answer shows which places were added up.
    ASSERT_TRUE(held.Hold(500, 7, 4));
    EXPECT_EQ(AskInt(131401, {I(500)}), 3);
    EXPECT_EQ(AskInt(131401, {I(500), I(0), I(1)}), 3) << "fewer than three kind arguments";
    // With all three place arguments present, only the third is on, giving mask 0x4 and the four
    // stored pieces.
    EXPECT_EQ(AskInt(131401, {I(500), I(0), I(0), I(1)}), 4);
    // An argument of -1 counts as off, so the mask is 0x5: three carried plus four stored make 7.
    EXPECT_EQ(AskInt(131401, {I(500), I(1), I(-1), I(1)}), 7);
    EXPECT_EQ(AskInt(131401, {I(501)}), 0);
    // The item-count condition counts the same way.
    EXPECT_TRUE(EventConditionItem_CompareItemNum(500, 0x5, 7, 0).Evaluate());
    EXPECT_TRUE(EventConditionItem_CompareItemNum(500, 0x3, 3, 0).Evaluate());
    EXPECT_FALSE(EventConditionItem_CompareItemNum(500, 0x3, 4, 3).Evaluate());
}

// The conditions are added through the controller but end up in the task's holder. The test does
// not evaluate the groups itself, so the query has to do it.
TEST_F(EventQueryTest, GroupQueriesEvaluateTheGroupOfTheTasksHolder) {
    ctrl->AddCondition(2, new Condition(true));
    ctrl->AddCondition(3, new Condition(false));
    EXPECT_EQ(AskInt(140001, {I(2)}), 1);
    EXPECT_EQ(AskInt(140001, {I(3)}), 0);
    // An unsynchronised task answers the synchronised read like the plain one.
    EXPECT_EQ(AskInt(140002, {I(2)}), 1);
    EXPECT_EQ(AskInt(140002, {I(3)}), 0);
    EXPECT_EQ(AskInt(130041), 1) << "offline the holder's sender is the host, this machine";
}

}  // namespace EventQueryTest
