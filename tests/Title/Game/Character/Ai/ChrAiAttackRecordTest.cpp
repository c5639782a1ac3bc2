// The AI's attack record (its probability rows, threshold draws, wants, cooldown and the start
// and pending-choice tests), its output record and the setters its script commands use. The AI is
// the stand-in over a character with a logic row; the shared rows and the NpcPlayerStatusParam
// rows sit in the game's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/AiParamWriter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Ai/AiManager.h"

namespace ChrAiAttackRecordTest {

using ZKTest::ChrParamRow;

// A character whose special-effect component and main row the test owns.
class AttackCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // The base class gets raw pointers into this object's own members. Both members are already
    // built when this body runs, and mainRow must not be resized later, since its buffer address
    // has been handed out.
    AttackCharacter() {
        m_spEffectCtrl = &effects;
        SetParamRows(mainRow.data(), nullptr, nullptr);
        SetPlayerStatusWord(-1);
    }
    // Members die before the base class does, so the pointer to effects is cleared here. Otherwise
    // the base destructor would run with a pointer to a destroyed component.
    ~AttackCharacter() override { m_spEffectCtrl = nullptr; }
    // The status word sits at byte 20 of the main row and names the NpcPlayerStatusParam row to
    // use; -1 stands for none. Writing into the buffer is enough, because the character reads the
    // row through the pointer it was given.
    void SetPlayerStatusWord(zk_int32 id) { std::memcpy(mainRow.data() + 20, &id, sizeof(id)); }

    ChrSpEffectCtrlFake effects;
    std::vector<zk_uint8> mainRow = std::vector<zk_uint8>(400, 0);
};

class AttackRecordTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base SetUp comes first because it provides the game whose AI manager is fetched here.
    // Level 2 becomes the last digit of the shared row ids the tests use, such as 4002.
    void SetUp() override {
        HandleWorldTest::SetUp();
        ais = game->GetAiManager();
        ASSERT_NE(ais, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        character = std::make_unique<AttackCharacter>();
        ai = std::make_unique<ChrAi>(nullptr);
        ai->character = character.get();
        ai->comParam = comParam.data();
        ai->level = 2;
    }
    // The AI holds a raw pointer to the character, so it goes first. The tables follow once
    // nothing reads them, and the game world that owns the AI manager goes last.
    void TearDown() override {
        ai.reset();
        character.reset();
        tables.reset();
        aiTables.Shutdown();
        HandleWorldTest::TearDown();
    }
    void SetRowFloat(zk_size_t at, zk_float32 value) {
        std::memcpy(comParam.data() + at, &value, sizeof(value));
    }
    // The shared rows as the AI manager's table (in id order, as tables hold them).
    void SetSharedRows(std::vector<ChrParamRow> rows) {
        // Callers may list rows in whatever order reads best; sorting here keeps the table's id
        // order.
        std::sort(rows.begin(), rows.end(),
                  [](const ChrParamRow& a, const ChrParamRow& b) { return a.id < b.id; });
        sharedImage = ZKTest::WriteChrParamTable(rows);
        // Each call delivers a whole new shared table, so rows from an earlier call are gone
        // unless listed again. The images are members, which keeps their bytes alive after this
        // helper returns. A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(aiTables.Deliver(ais, sharedImage, comImage));
    }
    static ChrParamRow Shared(zk_uint32 id, zk_float32 value) { return ChrParamRow(id, 4).F32(0, value); }
    // Rolls 1-4 from rows that give each the probability (indices 0, group 0, level 2).
    void SetProbabilities(zk_float32 p1, zk_float32 p2, zk_float32 p3, zk_float32 p4) {
        // These ids match only while the index and group bytes of the logic row are 0. A test that
        // has set them must zero them before calling this.
        SetSharedRows({Shared(4002, p1), Shared(5002, p2), Shared(6002, p3), Shared(7002, p4)});
        // Only the probabilities are refreshed here. The thresholds and the wants stay as they
        // were until the next Update, which is why most callers follow with Reroll.
        ai->attackRecord.Roll();
    }
    ChrAiAttackRecord& Record() { return ai->attackRecord; }
    // A step long enough to draw the thresholds again.
    void Reroll() { Record().Update(6.0f); }

    AiManager* ais = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<AttackCharacter> character;
    std::unique_ptr<ChrAi> ai;
    // All zero by default, which gives indices and group 0 and an attack limit of 0. The AI points
    // straight at this buffer, so later writes to it take effect without a new binding.
    std::vector<zk_uint8> comParam = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
    ZKTest::Bytes sharedImage;
    ZKTest::Bytes comImage = ZKTest::WriteAiComParamTable({});
    ZKTest::AiTableLoader aiTables;
};

// The row's first choice is set to 30 so that the answer 11 can only come from the record itself.
TEST_F(AttackRecordTest, ANewRecordOffersChoice11AndTheFirstStatusOption) {
    ChrAiAttackRecord record(ai.get());
    EXPECT_EQ(record.GetWant(1) + record.GetWant(2), 0);
    EXPECT_FALSE(record.IsActive());
    EXPECT_FALSE(record.IsStarted());
    EXPECT_TRUE(record.GetStatusOption(1));
    EXPECT_FALSE(record.GetStatusOption(2));
    for (zk_int32 n = 1; n <= 4; ++n) EXPECT_EQ(record.GetRoll(n) + record.GetThreshold(n), 0) << n;
    comParam[ChrAiAttackRecord::kRowChoice1] = 30;
    EXPECT_EQ(record.GetAttackChoice(), 11) << "the record's own choice while nothing is wanted";
}

// A row id is base + index x 10 + level. With index 3 and level 2 the first roll reads 4000 + 30 +
// 2 = 4032, and with group 4 the fourth reads 7042. The rows holding 99 are decoys that a wrong
// index would pick up. Fractions are cut, not rounded: 37.9 gives 37.
TEST_F(AttackRecordTest, TheRollsComeFromTheRowsOfLevelIndexAndBaseTruncated) {
    comParam[ChrAiAttackRecord::kRowIndex1] = 3;
    comParam[ChrAiAttackRecord::kRowIndex2] = 1;
    comParam[ChrAiAttackRecord::kRowIndex3] = 0;
    comParam[ChrAiAttackRecord::kRowGroup] = 4;
    // The 7000 row is picked by byte 92, not by an index of its own; 4032 + 10 would be 4042.
    SetSharedRows({Shared(4032, 37.9f), Shared(5012, 100.0f), Shared(6002, 5.2f), Shared(7042, 64.0f),
                   Shared(4042, 99.0f), Shared(7002, 99.0f)});
    Record().Roll();
    EXPECT_EQ(Record().GetRoll(1), 37);
    EXPECT_EQ(Record().GetRoll(2), 100);
    EXPECT_EQ(Record().GetRoll(3), 5);
    EXPECT_EQ(Record().GetRoll(4), 64);

    // A missing row gives 0, and so does a value no integer holds.
    SetSharedRows({Shared(4032, NAN), Shared(5012, 3.0e10f), Shared(7042, -INFINITY)});
    // The four causes of a 0 are covered at once: NaN, a value beyond 32 bits, no 6002 row at all,
    // and negative infinity.
    Record().Roll();
    for (zk_int32 n = 1; n <= 4; ++n) EXPECT_EQ(Record().GetRoll(n), 0) << n;

    // Without a logic row nothing is looked up.
    comParam[ChrAiAttackRecord::kRowIndex1] = comParam[ChrAiAttackRecord::kRowIndex2] = 0;
    comParam[ChrAiAttackRecord::kRowGroup] = 0;
    SetProbabilities(50.0f, 50.0f, 50.0f, 50.0f);
    ai->comParam = nullptr;
    SetSharedRows({Shared(4002, 9.0f)});
    // Row 4002 now holds 9, so a roll that still reads 50 shows that Roll left the old results
    // alone rather than clearing or replacing them.
    Record().Roll();
    EXPECT_EQ(Record().GetRoll(1), 50);
}

TEST_F(AttackRecordTest, ThresholdsAreDrawnInOrderEveryFourAndAHalfToFiveAndAHalfSeconds) {
    // Two generators with the same seed run side by side. The expected one must draw in the
    // record's order, first the float for the timer and then one number for each threshold, or
    // each later value would differ.
    game->GetRandom() = XorShiftRandom(777u);
    XorShiftRandom expected(777u);
    // The very first step already draws. The timer then holds the full drawn value, without this
    // step's 0.016 taken off.
    Record().Update(0.016f);
    const zk_float32 timer = expected.GetFloat() + 4.5f;
    EXPECT_FLOAT_EQ(Record().GetRerollTimer(), timer);
    // The remainder plus 1 gives thresholds from 1 to 100, never 0.
    for (zk_int32 n = 1; n <= 4; ++n)
        EXPECT_EQ(Record().GetThreshold(n), expected.Next() % 100u + 1u) << "threshold " << n;
    const zk_uint8 first = Record().GetThreshold(1);
    // No draw until the timer falls below 0.
    Record().Update(timer - 0.01f);
    EXPECT_EQ(Record().GetThreshold(1), first);
    // About 0.01 s was left, so 0.02 s takes the timer below 0. The new value replaces it
    // outright; the overshoot of 0.01 s is not carried over.
    Record().Update(0.02f);
    const zk_float32 next = expected.GetFloat() + 4.5f;
    EXPECT_GE(next, 4.5f);
    EXPECT_LE(next, 5.5f);
    EXPECT_NEAR(Record().GetRerollTimer(), next, 1e-5f);
    EXPECT_EQ(Record().GetThreshold(1), expected.Next() % 100u + 1u);
}

// With thresholds from 1 to 100, a probability of 100 reaches even the highest and a probability
// of 0 misses even the lowest. The 200 redraws make a mistake at either end likely to show.
TEST_F(AttackRecordTest, Probability100PassesEveryThresholdAnd0None) {
    comParam[ChrAiAttackRecord::kRowChoice1] = 21;
    comParam[ChrAiAttackRecord::kRowChoice2] = 22;
    // The odd value 7 shows that a want carries the result of the AI's own test, not just a yes or
    // no.
    ai->specialAttackTests[0] = 7;
    ai->specialAttackTests[1] = 1;
    SetProbabilities(100.0f, 0.0f, 0.0f, 0.0f);
    for (zk_int32 i = 0; i < 200; ++i) {
        Reroll();
        ASSERT_EQ(Record().GetWant(1), 7) << "threshold " << +Record().GetThreshold(1);
        ASSERT_EQ(Record().GetWant(2), 0) << "threshold " << +Record().GetThreshold(2);
        ASSERT_EQ(Record().GetAttackChoice(), 21);
    }
    EXPECT_TRUE(Record().IsActive());
    // The second want alone offers its own choice, which the record keeps once nothing is wanted.
    SetProbabilities(0.0f, 100.0f, 0.0f, 0.0f);
    Reroll();
    EXPECT_EQ(Record().GetWant(1), 0);
    EXPECT_EQ(Record().GetWant(2), 1);
    EXPECT_EQ(Record().GetAttackChoice(), 22);
    ai->specialAttackTests[1] = 0;
    Reroll();
    EXPECT_FALSE(Record().IsActive()) << "the test itself said no";
    EXPECT_EQ(Record().GetAttackChoice(), 22);
}

// The choices and ranges are read from the logic row. The first range depends on the first want,
// which is still 0 before any Update, so 7.0 is expected at first and 3.5 after the reroll.
TEST_F(AttackRecordTest, TheReadersTakeTheRowAndWithoutOneAnswerTheirDefaults) {
    comParam[ChrAiAttackRecord::kRowSecondChoice] = 41;
    comParam[ChrAiAttackRecord::kRowFurtherChoice] = 43;
    SetRowFloat(ChrAiAttackRecord::kRowRange1, 3.5f);
    SetRowFloat(ChrAiAttackRecord::kRowRange2, 7.0f);
    SetRowFloat(ChrAiAttackRecord::kRowSecondRange, 9.25f);
    ai->specialAttackTests[0] = 1;
    EXPECT_EQ(Record().GetAttackChoiceRange(), 7.0f) << "the second range while the first is not wanted";
    SetProbabilities(100.0f, 0.0f, 100.0f, 0.0f);
    Reroll();
    EXPECT_EQ(Record().GetAttackChoiceRange(), 3.5f);
    EXPECT_EQ(Record().GetSecondAttackChoice(), 41);
    EXPECT_EQ(Record().GetSecondAttackRange(), 9.25f);
    EXPECT_EQ(Record().GetFurtherChoice(), 43);
    EXPECT_TRUE(Record().IsAttackRollPassed());
    SetProbabilities(100.0f, 0.0f, 0.0f, 0.0f);
    // Only probability 3 changed, from 100 to 0, and no Update ran in between. The answer
    // therefore compares the current roll 3 with its threshold at the time of the call.
    EXPECT_FALSE(Record().IsAttackRollPassed());

    // Without a logic row (or without a character) the wants stay 0 and the readers fall back.
    for (bool noCharacter : {false, true}) {
        ChrAi other(nullptr);
        other.character = noCharacter ? nullptr : character.get();
        other.comParam = noCharacter ? comParam.data() : nullptr;
        // Both tests say yes, so if the wants stay 0 it is because of the missing row or
        // character.
        other.specialAttackTests[0] = other.specialAttackTests[1] = 1;
        ChrAiAttackRecord& record = other.attackRecord;
        record.Roll();
        for (zk_int32 i = 0; i < 20; ++i) record.Update(6.0f);
        EXPECT_EQ(record.GetWant(1) + record.GetWant(2), 0);
        EXPECT_EQ(record.GetAttackChoice(), 11);
        EXPECT_EQ(record.GetAttackChoiceRange(), 2.0f);
        EXPECT_EQ(record.GetSecondAttackChoice(), 11);
        EXPECT_EQ(record.GetSecondAttackRange(), 2.0f);
        EXPECT_EQ(record.GetFurtherChoice(), 11);
        EXPECT_FALSE(record.CanStartAttack());
    }
}

// The start test needs roll 4 to pass, and 100 passes whatever is drawn. Thresholds are redrawn
// during the wait, so only the cooldown can explain the refusals.
TEST_F(AttackRecordTest, AfterAStartNoAttackMayStartForTenSecondsWhateverTheRolls) {
    SetProbabilities(0.0f, 0.0f, 0.0f, 100.0f);
    Record().Setup();
    Reroll();
    // Option 1 is on by default, but it allows a start only while the step counter is above 0.
    ai->attackStepCounter = 1;
    ASSERT_TRUE(Record().CanStartAttack());
    Record().Start();
    EXPECT_EQ(Record().GetCooldown(), 10.0f);
    EXPECT_TRUE(Record().IsStarted());
    // 99 steps of 0.1 s make 9.9 s, just short of the ten. The last step of 0.11 s brings the
    // total to 10.01 s, which leaves room for rounding in the summed steps.
    for (zk_int32 i = 0; i < 99; ++i) {
        Record().Update(0.1f);
        ASSERT_FALSE(Record().CanStartAttack()) << "after " << (i + 1) * 0.1f << " s";
    }
    Record().Update(0.11f);
    EXPECT_TRUE(Record().CanStartAttack());

    // The row's limit: no start while byte 94 is below the AI's attack count.
    comParam[ChrAiAttackRecord::kRowAttackLimit] = 2;
    // A count equal to the limit still passes: 2 is not below 2, while a count of 3 is refused.
    ai->attackCount = 2;
    EXPECT_TRUE(Record().CanStartAttack());
    ai->attackCount = 3;
    EXPECT_FALSE(Record().CanStartAttack());
}

// A start counts as carried out once the AI's attack count has moved on. Started at 2, it stays
// started while the count is 2; at 3 the next Update ends it and takes one off the step counter.
TEST_F(AttackRecordTest, AStartedAttackIsCountedOffWhenTheAiAttacksAgain) {
    ai->attackCount = 2;
    ai->attackStepCounter = 1;
    Record().Start();
    Record().Update(0.1f);
    EXPECT_TRUE(Record().IsStarted());
    EXPECT_EQ(ai->attackStepCounter, 1);
    ai->attackCount = 3;
    Record().Update(0.1f);
    EXPECT_FALSE(Record().IsStarted());
    EXPECT_EQ(ai->attackStepCounter, 0);
    // A counter already at 0 stays there.
    Record().Start();
    // The step counter is 0 here, so this checks that ending a start does not push it to -1.
    ai->attackCount = 4;
    Record().Update(0.1f);
    EXPECT_FALSE(Record().IsStarted());
    EXPECT_EQ(ai->attackStepCounter, 0);
}

// An option is on when its word in the status row is not negative: 0 and 12 both switch it on, -1
// switches it off. Option 1 is read at byte 28 and option 2 at byte 32.
TEST_F(AttackRecordTest, SetupTakesTheStatusOptionsFromTheCharactersStatusRow) {
    ChrParamRow both(5, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    both.I32(28, 0).I32(32, 12);
    ChrParamRow neither(6, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    neither.I32(28, -1).I32(32, -1);
    ASSERT_TRUE(
        tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({both, neither})));
    character->SetPlayerStatusWord(5);
    EXPECT_TRUE(Record().Setup());
    EXPECT_TRUE(Record().GetStatusOption(1));
    EXPECT_TRUE(Record().GetStatusOption(2));
    character->SetPlayerStatusWord(6);
    EXPECT_TRUE(Record().Setup());
    EXPECT_FALSE(Record().GetStatusOption(1));
    EXPECT_FALSE(Record().GetStatusOption(2));
    // A missing row leaves the options as they were.
    character->SetPlayerStatusWord(9);
    // Setup still reports success when the row is not found; the options simply keep the values
    // from row 6.
    EXPECT_TRUE(Record().Setup());
    EXPECT_FALSE(Record().GetStatusOption(1));
    // Setup rolls too.
    SetSharedRows({Shared(4002, 44.0f)});
    Record().Setup();
    EXPECT_EQ(Record().GetRoll(1), 44);
}

// Option 1 applies only with steps left and no hold effect; otherwise option 2 decides.
// PendingChoice answers 0 when option 1 applies, 1 when it falls to option 2, and -1 when neither
// is open.
TEST_F(AttackRecordTest, TheStartTestAndThePendingChoiceFollowTheStatusOptionsStepsAndHoldEffect) {
    ChrParamRow row(5, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({row})));
    SetProbabilities(0.0f, 0.0f, 0.0f, 100.0f);
    // Draws the thresholds once. Roll 4 at 100 passes them, so the cases below differ only through
    // options, steps and the hold effect.
    Reroll();
    struct Case {
        zk_int32 option1At28, option2At32;  // -1 switches the option off
        zk_int32 steps;
        bool held;  // the character carries the hold effect
        zk_int32 statusWord;
        bool canStart;
        zk_int32 pending;
    };
    const Case cases[] = {
        // Option 1 with steps and no hold effect starts; the pending choice then waits (0).
        {0, -1, 1, false, 5, true, 0},
        {0, 0, 1, false, 5, true, 0},
        // The hold effect: the start falls to option 2; the pending choice too.
        {0, -1, 1, true, 5, false, -1},
        {0, 0, 1, true, 5, true, 1},
        // No steps left: option 2 decides both.
        {0, -1, 0, false, 5, false, -1},
        {0, 0, 0, true, 5, true, 1},
        // Without option 1.
        {-1, 0, 1, false, 5, true, 1},
        {-1, -1, 1, true, 5, false, -1},
    };
    // The order matters: the row must be installed and the status word set before Setup, since
    // Setup is what copies the options out of the row.
    for (const Case& c : cases) {
        row.I32(28, c.option1At28).I32(32, c.option2At32);
        ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({row})));
        character->SetPlayerStatusWord(c.statusWord);
        Record().Setup();
        ai->attackStepCounter = c.steps;
        // The character is shared by all cases, so the effect left by the previous one must be
        // removed first.
        character->effects.carriedEffects.clear();
        if (c.held) character->effects.carriedEffects.push_back(ChrAiAttackRecord::kHoldEffectId);
        EXPECT_EQ(Record().CanStartAttack(), c.canStart)
            << c.option1At28 << " " << c.option2At32 << " steps " << c.steps << " held " << c.held;
        EXPECT_EQ(Record().PendingChoice(), c.pending)
            << c.option1At28 << " " << c.option2At32 << " steps " << c.steps << " held " << c.held;
    }
    // A character without a status word answers 0 with option 1 and steps, held or not.
    ai->attackStepCounter = 1;
    row.I32(28, 0).I32(32, 0);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({row})));
    character->SetPlayerStatusWord(5);
    Record().Setup();
    // The word is removed after Setup, so both options stay on. With the same options, step and
    // hold effect but a status word, the fourth case above answers 1; the 0 here shows that
    // PendingChoice looks at the word itself when called.
    character->SetPlayerStatusWord(-1);
    character->effects.carriedEffects = {ChrAiAttackRecord::kHoldEffectId};
    EXPECT_EQ(Record().PendingChoice(), 0);

    // A failed roll 4 and an AI that cannot act stop any start.
    ai->attackStepCounter = 1;
    character->effects.carriedEffects.clear();
    ASSERT_TRUE(Record().CanStartAttack());
    ai->canActNow = false;
    EXPECT_FALSE(Record().CanStartAttack());
    ai->canActNow = true;
    // Roll 4 becomes 0 at once, below each threshold drawn earlier, so no further Update is needed
    // for the refusal.
    SetProbabilities(0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(Record().CanStartAttack());
}

TEST_F(AttackRecordTest, TheAiSetsTheRecordUpWhenItBindsAndStepsItEveryThinkStep) {
    // Logic row 0, whose level bytes give a rank of 0 level 2.
    comImage = ZKTest::WriteChrParamTable({ChrParamRow(0, AiManager::kLogicComParamRowSize).U8(58, 1).U8(59, 1)});
    // This call delivers comImage as well, so the logic table has to be replaced before it and not
    // after.
    SetSharedRows({Shared(4002, 66.0f)});
    ChrAi bound(nullptr);
    // Unlike the fixture's AI, this one finds its own row and level. Roll 1 reading 66 proves that
    // Initialize ran the record's Setup with level 2 already in place, since row 4002 is the only
    // one present.
    ASSERT_TRUE(bound.Initialize(character.get(), 0, 0, 0));
    ASSERT_NE(bound.comParam, nullptr);
    EXPECT_EQ(bound.level, 2);
    EXPECT_EQ(bound.attackRecord.GetRoll(1), 66);
    EXPECT_EQ(bound.orders.fourthWord, -1);
    // Readiness and a zero start delay are forced so that this single Think call gets as far as
    // stepping the attack record.
    bound.flags |= ChrAi::kFlagReady;
    bound.startDelay = 0;
    bound.Think(GameTestSupport::Frame(0.25f));
    // A fresh timer is at least 4.5 s. The bound allows for one step of 0.25 s taken off it.
    EXPECT_GE(bound.attackRecord.GetRerollTimer(), 4.5f - 0.25f);
    EXPECT_NE(bound.attackRecord.GetThreshold(1), 0) << "the first update drew the thresholds";
}

// ---- The output record and the setters

TEST(ChrAiOrderRecordTest, InitClearTwoWordsAndBits) {
    ChrAiOrderRecord record;
    record.bits = 0xFFFFFFu;
    for (Vector4& v : record.vectors) v = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    record.words[0] = 5;
    record.SetTwoWords(6, 7);
    record.extraValue = 8.0f;
    // Clear resets the bits and the first three vectors only. The words and the fourth vector
    // survive until Init, which resets everything and puts fourthWord back to -1 rather than 0.
    record.Clear();
    EXPECT_EQ(record.bits, 0u);
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_EQ(record.vectors[i].x, 0.0f) << i;
    EXPECT_EQ(record.vectors[3].x, 1.0f) << "the fourth vector is kept";
    EXPECT_EQ(record.words[0], 5);
    // SetTwoWords writes the third entry of words and fourthWord, leaving the first two entries
    // alone.
    EXPECT_EQ(record.words[2], 6);
    EXPECT_EQ(record.fourthWord, 7);
    record.Init();
    EXPECT_EQ(record.vectors[3].w, 0.0f);
    EXPECT_EQ(record.words[0] + record.words[1] + record.words[2], 0);
    EXPECT_EQ(record.fourthWord, -1);
    EXPECT_EQ(record.extraFlag, 0);
    EXPECT_EQ(record.extraValue, 0.0f);

    for (zk_int32 bit : {0, 13, 23}) {
        record.SetBit(bit);
        EXPECT_TRUE(record.TestBit(bit)) << bit;
        record.SetBit(bit, false);
        EXPECT_FALSE(record.TestBit(bit)) << bit;
    }
    // Only bits 0 to 23 exist. Bits 24 and 31 would fit in the 32-bit word but are refused, and
    // shifting by -1 or 40 would be undefined in C++, so SetBit and TestBit must check the range
    // before they shift.
    for (zk_int32 bit : {-1, 24, 31, 40}) {
        record.SetBit(bit);
        EXPECT_FALSE(record.TestBit(bit)) << bit;
    }
    // Makes sure that no refused number landed on another bit, as 40 could on hardware that wraps
    // the shift to 8.
    EXPECT_EQ(record.bits, 0u);
}

TEST(ChrAiSettersTest, SideFlagAimTargetsNavigationAndThinkParam) {
    ChrAi ai(nullptr);
    // The start value is 0x3E. SetSideFlag clears the 0x0E bits, sets bit 0 and keeps 0x30, which
    // gives 0x31.
    ai.stateFlags = 0x0E | 0x30;
    ai.SetSideFlag(true);
    EXPECT_EQ(ai.requestFlags, (1u << 17) | (1u << 18));
    EXPECT_EQ(ai.stateFlags, 0x31);
    // Bit 18 follows the argument, while bit 17 is set by either call and so stays.
    ai.SetSideFlag(false);
    EXPECT_EQ(ai.requestFlags, 1u << 17);
    // Aim works the same way: bit 24 marks that an aim was given and bit 25 follows the flag. Bits
    // set by the side flag are left untouched.
    ai.SetAim(0.75f, true);
    EXPECT_EQ(ai.aimValue, 0.75f);
    EXPECT_EQ(ai.requestFlags, (1u << 17) | (1u << 24) | (1u << 25));
    ai.SetAim(0.5f, false);
    EXPECT_EQ(ai.requestFlags, (1u << 17) | (1u << 24));

    ai.SetMoveVector(Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    ai.SetPointB(Vector4{4.0f, 5.0f, 6.0f, 1.0f});
    EXPECT_EQ(ai.moveVector.y, 2.0f);
    EXPECT_EQ(ai.pointB.z, 6.0f);
    ai.GetNavimeshCtrl().position = Vector4{7.0f, 8.0f, 9.0f, 1.0f};
    Vector4 at{};
    ai.GetNavigationPosition(&at);
    EXPECT_EQ(at.x, 7.0f);
    // A null target must be accepted; the test passes simply by getting past this call.
    ai.GetNavigationPosition(nullptr);

    // paramRecordId is the fallback until thinkParamId is set, after which 12 wins over 300.
    ai.paramRecordId = 300;
    EXPECT_EQ(ai.GetThinkParamId(), 300);
    ai.thinkParamId = 12;
    EXPECT_EQ(ai.GetThinkParamId(), 12);
}

}  // namespace ChrAiAttackRecordTest
