// The action base and the factory table: the shared rules of time and life, the value gate, and
// the 39 rows with their display names.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectAction.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionFactory.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "SpEffectActionProbe.h"

namespace SpEffectActionTest {

using SpEffectActionProbe::Context;

// A started action of the instruction, outside any list (held by the test's reference).
struct Started {
    // rateA multiplies the time and rateB the scale. The context may be a temporary that dies at
    // the end of the caller's declaration, and `args` dies with this constructor, so whatever the
    // getters answer later must have been taken over during Start.
    Started(zk_float32 time, const SpEffectInstructionContext& context, zk_float32 rateA = 1.0f,
            zk_float32 rateB = 1.0f, zk_float32 scale = 1.0f) {
        action = SpEffectActionFactory::New<SpEffectActionProbe::Probe>(ZKKR::GetDefaultHeap(), &record, time,
                                                                        scale);
        SpEffectHandlerArgs args;
        args.context = &context;
        action->Start(args, rateA, rateB);
    }
    // The body runs before the members are destroyed, so the record is still there when the
    // probe's destructor writes `destroyed` into it.
    ~Started() { action->Unref(); }
    SpEffectActionProbe::Probe* operator->() { return action; }
    SpEffectActionProbe::Record record;
    SpEffectActionProbe::Probe* action;
};

TEST(SpEffectAction, StartTakesTheApplicationAndScalesTimeAndStrengthByTheFramesRates) {
    const SpEffectInstructionContext context = Context(1000, 1, 12, 4100, 77, -4);
    // Time 3 × 2 = 6 and scale 4 × 0.5 = 2, as checked below. The two rates differ so that
    // swapping them would show.
    Started action(3.0f, context, 2.0f, 0.5f, 4.0f);
    EXPECT_EQ(action->GetEffectId(), 4100);
    EXPECT_EQ(action->GetBank(), 1000);
    EXPECT_EQ(action->GetIndex(), 1);
    EXPECT_EQ(action->GetSerial(), 77u);
    EXPECT_EQ(action->GetSequence(), 12);
    EXPECT_EQ(action->GetOverlapMode(), 2);
    // The equipment type -4 is held as the byte 252, and equipment never counts down.
    EXPECT_EQ(action->GetStateType(), 252);
    EXPECT_TRUE(action->IsPermanent());
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), 6.0f);
    EXPECT_FLOAT_EQ(action->GetScale(), 2.0f);
    // Elapsed time runs on for a permanent action while the remaining time stays at 6, so the two
    // do not add up to the starting time here.
    action->Advance(5.0f);
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), 6.0f);
    EXPECT_FLOAT_EQ(action->GetElapsedTime(), 5.0f);
}

TEST(SpEffectAction, AnUntimedActionStaysUntimedUnderARateAndTakesOnlyPositiveTimes) {
    // A start time of 0 becomes -1, the mark for no time. The rate must leave the mark alone:
    // doubled, it would read -2.
    Started action(0.0f, Context(1000, 1), 2.0f);
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), -1.0f);
    EXPECT_FALSE(action->HasTimeLeft());
    // A time that isn't positive is ignored, so SetTime can't be used to take a time away. A
    // positive one turns the untimed action into a timed one, and 1.5 less the step of 1 leaves
    // 0.5.
    action->SetTime(-3.0f);
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), -1.0f);
    action->SetTime(1.5f);
    EXPECT_TRUE(action->HasTimeLeft());
    EXPECT_EQ(action->Advance(1.0f), SpEffectActionCommon::kTimed);
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), 0.5f);
}

TEST(SpEffectAction, APermanentActionStartedWithHalfASecondKeepsOneAndNeverCountsDown) {
    // State type -3 is another equipment type, and that is what makes the action permanent.
    SpEffectInstructionContext context = Context(1000, 1, 12, 4100, 77, -3);
    Started action(0.5f, context);
    EXPECT_TRUE(action->IsPermanent());
    // A permanent action reads at least 1 second, so the 0.5 is raised. It therefore always has
    // time left, even after a step of 10 seconds.
    EXPECT_FLOAT_EQ(action->GetRemainingTime(), 1.0f);
    EXPECT_EQ(action->Advance(10.0f), SpEffectActionCommon::kPermanent);
    EXPECT_TRUE(action->HasTimeLeft());
}

TEST(SpEffectAction, TheTiedInstructionsLiveWithTheirEffectAndDamageOnlyWithoutATime) {
    // These (bank, index) pairs ignore the 5 seconds given to them: the time is dropped to -1 and
    // the action lives as long as its effect. HasTimeLeft is false for them, so they can't keep
    // their own sequence alive; some other timed part of the effect has to.
    const zk_int32 tied[][2] = {{100040, 1}, {100040, 8}, {100130, 2}, {100110, 3},
                                {100130, 4}, {100040, 4}, {100040, 5}};
    for (const auto& pair : tied) {
        Started action(5.0f, Context(pair[0], pair[1]));
        EXPECT_EQ(action->GetLifeState(), SpEffectActionCommon::kTiedToEffect) << pair[0] << "/" << pair[1];
        EXPECT_FLOAT_EQ(action->GetRemainingTime(), -1.0f);
        EXPECT_FALSE(action->HasTimeLeft());
        action->Advance(1.0f);
    }
    // 100170/0 is tied to its effect only when it starts without a time; with 2 seconds it counts
    // down like others. Index 1 of the same bank stays in the timed state even without a time.
    Started untimed(0.0f, Context(100170, 0));
    EXPECT_EQ(untimed->GetLifeState(), SpEffectActionCommon::kTiedToEffect);
    Started timed(2.0f, Context(100170, 0));
    EXPECT_EQ(timed->GetLifeState(), SpEffectActionCommon::kTimed);
    EXPECT_FLOAT_EQ(timed->GetRemainingTime(), 2.0f);
    Started other(0.0f, Context(100170, 1));
    EXPECT_EQ(other->GetLifeState(), SpEffectActionCommon::kTimed);
}

TEST(SpEffectAction, TheGateTakesTheHandTypesOnTheirOwnBitsAndEveryOtherTypeOnBitTwo) {
    struct Case {
        zk_uint8 type;
        zk_uint32 passing;
    };
    // State types are compared as bytes, so 252 and 253 are -4 and -3, while 255 and 251 are -1
    // and -5. Types 26 and 252 look at bit 0, 27 and 253 at bit 1, and the other types tested at
    // bit 2. Over all eight flag values, type 26 passes for 1, 3, 5 and 7.
    const Case cases[] = {{26, 1}, {252, 1}, {27, 2}, {253, 2}, {0, 4}, {255, 4}, {251, 4}, {28, 4}};
    for (const Case& c : cases)
        for (zk_uint32 flags = 0; flags < 8; ++flags)
            EXPECT_EQ(SpEffectActionCommon::PassesGate(c.type, flags), (flags & c.passing) != 0)
                << int(c.type) << " flags " << flags;
}

TEST(SpEffectAction, TheBaseAnswersEveryValueQuestionNeutrally) {
    // The probe keeps its default priority of -1, which makes it hand the priority question on to
    // the base class.
    Started action(1.0f, Context(1000, 1));
    SpEffectActionQuery query;
    query.category = SpEffectActionQuery::kCategorySfxPriority;
    // Smaller numbers win, so 255 means that there is nothing to show. Outside the sound-priority
    // category the answer is the largest 32-bit integer, which can't win a search for the smallest
    // either.
    EXPECT_EQ(action->GetSfxPriority(query), 255);
    query.category = 5;
    EXPECT_EQ(action->GetSfxPriority(query), 0x7FFFFFFF);
    // Neutral means 1 for a factor and 0 for an addend, so an action without an opinion leaves a
    // product or a sum unchanged.
    EXPECT_FLOAT_EQ(action->GetRateFactor(query, 7), 1.0f);
    EXPECT_FLOAT_EQ(action->GetAddedRate(query, 7), 0.0f);
    EXPECT_FLOAT_EQ(action->GetTimeShortening(0xFF), 0.0f);
    EXPECT_FALSE(action->OnSfxPriority(0, 1));
}

TEST(SpEffectActionFactory, TheTableHolds39RowsInScanOrderWithTheirDisplayNames) {
    const SpEffectActionFactory::Row* rows = SpEffectActionFactory::GetRows();
    // The position of a row is checked along with its content, so a row inserted or moved breaks
    // these checks even when the pair itself is right.
    EXPECT_EQ(rows[0].bank, 100180);
    EXPECT_EQ(rows[0].index, 3);
    EXPECT_EQ(std::u16string(rows[0].displayName), u"マルチプレイ終了要求");
    EXPECT_EQ(std::u16string(rows[13].displayName), u"特殊制御：武器SFX");
    EXPECT_EQ(std::u16string(rows[22].displayName), u"効果時間短縮 常駐");
    EXPECT_EQ(rows[38].bank, 1000);
    EXPECT_EQ(rows[38].index, 15);
    EXPECT_EQ(std::u16string(rows[38].displayName), u"亡者カウント攻撃力倍率");
    // Comparing addresses also shows that no pair is listed twice: Find could give back just one
    // of the two rows, and the check would fail for the other.
    for (zk_int32 i = 0; i < SpEffectActionFactory::kRowCount; ++i)
        EXPECT_EQ(SpEffectActionFactory::Find(rows[i].bank, rows[i].index), &rows[i]) << i;
    // A pair without a row gives null. Bank 1000 shows that having some rows for a bank is not
    // enough, since index 15 is in the table and 11 and 16 are not.
    EXPECT_EQ(SpEffectActionFactory::Find(100090, 0), nullptr);
    EXPECT_EQ(SpEffectActionFactory::Find(1000, 11), nullptr);
    EXPECT_EQ(SpEffectActionFactory::Find(1000, 16), nullptr);
}

}  // namespace SpEffectActionTest
