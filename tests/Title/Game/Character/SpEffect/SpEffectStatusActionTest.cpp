// The status-record actions and the lock-on priority: what each writes at creation, in every step
// and at its end, and the makers that decline for a missing record, a short argument block, an
// index outside the record's arrays or a rate of 0.
#include "Title/Source/Game/Character/SpEffect/SpEffectStatusActions.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"

#include <gtest/gtest.h>

#include "SpEffectActionClassSupport.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Network/Session/support/NetSummonStateSupport.h"

namespace SpEffectStatusActionTest {

using namespace SpEffectActionClassSupport;
using ZKTest::SpEffectArgs;

// Checks what the status-record actions write and when they write it. Each test packs an argument
// block, wraps it with Op and passes it to Make, which either enters an action in List() or
// returns null. Step then advances time and EndBySequence ends an action early, with the arrays
// and condition flags of the shared status record read in between. ResetEffectValues is called
// where a test needs to tell a fresh write from one left by an earlier step.
typedef ActionClassTest StatusActionTest;

TEST_F(StatusActionTest, MakersDeclineWhatTheRecordCannotHold) {
    struct Case {
        const char* what;
        Instruction instruction;
    };
    // PadTo(4) puts the float that follows the one-byte index at offset 4, so a byte value sits at
    // offset 8 and its block needs 9 bytes; the short case stops at 8. The jump block needs one
    // float and six words, 28 bytes, and is given 27.
    const Case cases[] = {
        {"byte value index 21", Op(1000, 0, SpEffectArgs().U8(21).PadTo(4).F32(1.0f).U8(1))},
        {"byte value block one byte short", Op(1000, 0, SpEffectArgs().U8(1).PadTo(4).F32(1.0f))},
        {"word value index 30", Op(1000, 9, SpEffectArgs().U8(30).PadTo(4).F32(1.0f).S32(1))},
        {"rate index 58", Op(1000, 1, SpEffectArgs().U8(58).PadTo(4).F32(1.0f).F32(2.0f))},
        {"rate 0", Op(1000, 1, SpEffectArgs().U8(3).PadTo(4).F32(1.0f).F32(0.0f))},
        {"flag 27", Op(1000, 3, SpEffectArgs().U8(27).PadTo(4).F32(1.0f))},
        {"spell parry kind 4", Op(100130, 3, SpEffectArgs().F32(1.0f).S32(4).F32(1.0f))},
        {"spell parry kind -1", Op(100130, 3, SpEffectArgs().F32(1.0f).S32(-1).F32(1.0f))},
        {"jump block short", Op(1000, 4, SpEffectArgs().F32(1.0f).PadTo(27))},
    };
    for (const Case& each : cases) EXPECT_EQ(Make(each.instruction), nullptr) << each.what;
    // A declined instruction must also leave no entry behind in the list.
    EXPECT_EQ(List()->GetCount(), 0);

    // Without a status record nothing is made either (a detached owner has none).
    player->Owner()->Detach();
    // Rate index 3 with rate 2 is accepted while the owner is attached, as the next test shows, so
    // null here comes from the detached owner alone.
    EXPECT_EQ(Make(Op(1000, 1, SpEffectArgs().U8(3).PadTo(4).F32(1.0f).F32(2.0f))), nullptr);
    player->Owner()->Attach(player, &player->parts.abnormalities);
}

TEST_F(StatusActionTest, ARateMultipliesItsRateEveryStepAndTakesItBackOnceAtTheEnd) {
    ASSERT_NE(Make(Op(1000, 1, SpEffectArgs().U8(3).PadTo(4).F32(5.0f).F32(2.0f))), nullptr);
    EXPECT_FLOAT_EQ(status->effectMultipliers[3], 2.0f);  // applied at creation
    for (int frame = 0; frame < 3; ++frame) {
        // Puts the multiplier back to 1 before the step. Without it the factor from creation would
        // still be there and the first step would give 2 x 2 = 4.
        status->ResetEffectValues();
        Step();
        EXPECT_FLOAT_EQ(status->effectMultipliers[3], 2.0f);
    }
    status->ResetEffectValues();
    // Ending divides the rate out of whatever the record holds: the value was just reset to 1, so
    // one division by 2 leaves 0.5, and a second would leave 0.25. Op's default sequence is 1,
    // which is why no sequence is set above.
    List()->EndBySequence(1);
    EXPECT_FLOAT_EQ(status->effectMultipliers[3], 0.5f);
    EXPECT_FLOAT_EQ(status->effectMultipliers[4], 1.0f);
}

// Byte 17 and word 13 stay 0 until the first step, while byte 16 and word 18 are written at
// creation and added again by the step. No reset runs in between, so the latter two show both
// additions and the wrap: 500 - 256 = 244, and 2147483647 twice is -2 in 32 bits.
TEST_F(StatusActionTest, ValuesOfTheDeferredIndexesWaitForTheFirstStep) {
    Make(Op(1000, 0, SpEffectArgs().U8(17).PadTo(4).F32(5.0f).U8(3)));
    Make(Op(1000, 0, SpEffectArgs().U8(16).PadTo(4).F32(5.0f).U8(250)));
    Make(Op(1000, 9, SpEffectArgs().U8(13).PadTo(4).F32(5.0f).S32(7)));
    Make(Op(1000, 9, SpEffectArgs().U8(18).PadTo(4).F32(5.0f).S32(2147483647)));
    EXPECT_EQ(status->effectBytes[17], 0);
    EXPECT_EQ(status->effectBytes[16], 250);
    EXPECT_EQ(status->effectWords[13], 0);
    EXPECT_EQ(status->effectWords[18], 2147483647);
    Step();
    EXPECT_EQ(status->effectBytes[17], 3);
    EXPECT_EQ(status->effectBytes[16], 244);  // 8-bit: 250 + 250
    EXPECT_EQ(status->effectWords[13], 7);
    EXPECT_EQ(status->effectWords[18], -2);  // wraps in 32 bits
}

TEST_F(StatusActionTest, AFlagHoldsWhileAliveAndClearsWhenItsTimeRunsOut) {
    ASSERT_NE(Make(Op(1000, 3, SpEffectArgs().U8(6).PadTo(4).F32(0.5f))), nullptr);
    EXPECT_TRUE(status->HasCondition(6));
    // Clears the flag by hand, so finding it set after the step proves that the step writes it
    // again.
    status->SetCondition(6, false);
    Step(0.25f);
    EXPECT_TRUE(status->HasCondition(6));
    // 0.25 of the 0.5 seconds is left, so this step overruns it; the action clears its flag and
    // leaves the list.
    Step(0.5f);
    EXPECT_FALSE(status->HasCondition(6));
    EXPECT_EQ(List()->GetCount(), 0);
}

TEST_F(StatusActionTest, FlagsTwoAndThreeAreTakenOnlyWhileTheOnlineStateIsRestricted) {
    // Without a network context the owner counts as restricted.
    EXPECT_NE(Make(Op(1000, 3, SpEffectArgs().U8(3).PadTo(4).F32(5.0f))), nullptr);
    // The local player in a guest flow (activity 2) takes the owner out of the restriction.
    NetSummonStateSupport::SummonState summon;
    ASSERT_NE(summon.StartJoin(2), nullptr);
    // The manager gets a pointer to a context on this test's stack, so the pointer has to be taken
    // back before the test returns.
    game->GetNetBasicManager()->SetNetContext(&summon.context);
    EXPECT_EQ(Make(Op(1000, 3, SpEffectArgs().U8(2).PadTo(4).F32(5.0f))), nullptr);
    EXPECT_EQ(Make(Op(1000, 3, SpEffectArgs().U8(3).PadTo(4).F32(5.0f))), nullptr);
    // Flag 4 is the control: it is accepted in the same online state that turns flags 2 and 3
    // away.
    EXPECT_NE(Make(Op(1000, 3, SpEffectArgs().U8(4).PadTo(4).F32(5.0f))), nullptr);
    game->GetNetBasicManager()->SetNetContext(nullptr);
}

// The factor is 1 / value, so 0.5 gives 2. For 0.00005 the inverse would be 20000, but the action
// writes 9999. The result goes to the character's request record, not to the status record.
TEST_F(StatusActionTest, TheLockOnFactorIsTheInverseOfTheValueAndOneAfterTheEnd) {
    ChrRequestRecord& record = player->parts.requests[0];
    Instruction small = Op(1000, 8, SpEffectArgs().F32(0.00005f));
    Instruction half = Op(1000, 8, SpEffectArgs().F32(0.5f));
    // A sequence of its own lets the second action be ended by number, apart from the first.
    half.sequence = 2;
    Make(small);
    Step();
    EXPECT_FLOAT_EQ(record.lockOnFactor, 9999.0f);
    List()->EndBySequence(1);
    EXPECT_FLOAT_EQ(record.lockOnFactor, 1.0f);
    Make(half);
    Step();
    EXPECT_FLOAT_EQ(record.lockOnFactor, 2.0f);
    Step(50.0f);  // it has no time of its own
    EXPECT_EQ(List()->GetCount(), 1);
    List()->EndBySequence(2);
    EXPECT_FLOAT_EQ(record.lockOnFactor, 1.0f);
}

TEST_F(StatusActionTest, TheStrongFistWritesItsWordsAndClearsItsFlagAtTheEnd) {
    Make(Op(1000, 5, SpEffectArgs().F32(0.5f).S32(11).S32(12).S32(13)));
    EXPECT_TRUE(status->HasCondition(ChrCondition::StrongFist));
    status->ResetEffectValues();
    Step(0.25f);
    EXPECT_EQ(status->effectWords[5], 11);
    EXPECT_EQ(status->effectWords[7], 13);
    EXPECT_TRUE(status->HasCondition(ChrCondition::StrongFist));
    // Wipes the words written by the previous step, so the 12 read after the end must come from
    // the ending action itself.
    status->ResetEffectValues();
    Step(0.5f);  // no time left: done at once, without a status step
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_FALSE(status->HasCondition(ChrCondition::StrongFist));
    EXPECT_EQ(status->effectWords[6], 12);  // written again at the end
}

TEST_F(StatusActionTest, BulletParameterKindsScaleTheirGroupAndSetTheirFlag) {
    struct Case {
        zk_uint8 kind;
        zk_int32 group;
        zk_int32 flag;
    };
    // Kinds 1 and 2 cross over: kind 1 scales group 2 and kind 2 scales group 1. Kind 3 still
    // makes an action but touches no group and no flag; its -1 matches none of the indexes
    // compared below.
    for (const Case& each : {Case{0, 0, 7}, Case{1, 2, 9}, Case{2, 1, 8}, Case{3, -1, -1}}) {
        status->ResetEffectValues();
        Instruction instruction =
            Op(1000, 6,
               SpEffectArgs().F32(5.0f).U8(each.kind).PadTo(8).F32(2.0f).F32(3.0f).F32(4.0f).F32(5.0f).F32(
                   6.0f));
        instruction.sequence = static_cast<zk_uint16>(each.kind + 1);
        ASSERT_NE(Make(instruction), nullptr);
        for (zk_int32 group = 0; group < 3; ++group) {
            // Elements 0 and 4 are the first and last of the five factors, 2 and 6, so a shifted
            // read of the block would show at either end.
            EXPECT_FLOAT_EQ(status->bulletFactors[group][0], group == each.group ? 2.0f : 1.0f)
                << int(each.kind);
            EXPECT_FLOAT_EQ(status->bulletFactors[group][4], group == each.group ? 6.0f : 1.0f)
                << int(each.kind);
        }
        for (zk_int32 flag : {7, 8, 9})
            EXPECT_EQ(status->HasCondition(flag), flag == each.flag) << int(each.kind);
        // Ends this kind's action before the next is made, so that two kinds are never active
        // together.
        List()->EndBySequence(instruction.sequence);
    }
}

TEST_F(StatusActionTest, TheSpellParryHoldsItsFlagAndWordWhileAlive) {
    // The float 40.7 is cut to the whole number 40 when it is stored in the word.
    Make(Op(100130, 3, SpEffectArgs().F32(0.5f).S32(2).F32(40.7f)));
    EXPECT_TRUE(status->HasCondition(ChrCondition::SpellParryKind2));
    EXPECT_EQ(status->effectWords[2], 40);
    Step(0.75f);
    EXPECT_FALSE(status->HasCondition(ChrCondition::SpellParryKind2));
    // No reset was called, so the 0 is the action's own clean-up when its 0.5 seconds ran out.
    EXPECT_EQ(status->effectWords[2], 0);
}

TEST_F(StatusActionTest, JumpParametersFillTheSixJumpWordsAndFlagFive) {
    Make(Op(1000, 4, SpEffectArgs().F32(5.0f).S32(1).S32(2).S32(3).S32(4).S32(5).S32(6)));
    // The six values fill words 24 to 29. Word 29 is the last one, since index 30 is refused in
    // the first test.
    for (zk_int32 i = 0; i < 6; ++i) EXPECT_EQ(status->effectWords[24 + i], i + 1);
    EXPECT_TRUE(status->HasCondition(ChrCondition::JumpParams));
}

TEST_F(StatusActionTest, SpeedChangesActOnlyOnTheCharactersTheirGateBitsName) {
    // Bit 0: player-bodied characters; bit 1: the others.
    const auto speed = [](zk_uint8 gate) {
        return Op(100090, 6, SpEffectArgs().F32(5.0f).F32(0.5f).U8(gate));
    };
    const auto turn = [](zk_uint8 gate) {
        return Op(100090, 7, SpEffectArgs().F32(5.0f).F32(0.25f).U8(gate));
    };
    // Without a second argument Make targets the player, and gate 2 has bit 0 clear, so the action
    // is declined. Gate 1 fails for the enemy in the same way, while gate 3 has both bits set and
    // passes.
    EXPECT_EQ(Make(speed(2)), nullptr);
    EXPECT_NE(Make(speed(1)), nullptr);
    EXPECT_FLOAT_EQ(status->speedFactors[ChrStatusRecord::kEffectSpeedFactor], 0.5f);
    EXPECT_EQ(Make(turn(1), enemy), nullptr);
    EXPECT_NE(Make(turn(3), enemy), nullptr);
    EXPECT_FLOAT_EQ(enemy->parts.status.turnFactors[ChrStatusRecord::kEffectTurnFactor], 0.25f);
    // The turn change must leave the neighbouring speed factor at its neutral 1.
    EXPECT_FLOAT_EQ(enemy->parts.status.speedFactors[ChrStatusRecord::kEffectSpeedFactor], 1.0f);
}

}  // namespace SpEffectStatusActionTest
