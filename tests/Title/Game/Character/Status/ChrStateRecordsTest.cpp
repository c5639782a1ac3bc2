// The records a character's components share: defaults, the latched requests, the fixed-point
// clears of the frame, the gauge limits, the time-scale timer and the four-slot table.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

namespace ChrStateRecordsTest {

// The comparison is exact because the tests pass values that are stored, not computed. A mismatch
// is reported at a line of this helper, so the failing call has to be found from the test's name
// and the values printed.
void ExpectVector(const Vector4& v, float x, float y, float z, float w) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
    EXPECT_EQ(v.w, w);
}

// Each record is created const, so what is read here is what its construction left, and only const
// readers can be used. A changed initial value has to be changed here too.
TEST(ChrStateRecords, RecordsStartAtTheirDefaults) {
    const ChrStatusRecord status;
    EXPECT_EQ(status.headerWord, 1);
    EXPECT_EQ(status.wordMinusOneA, -1);
    EXPECT_EQ(status.dodgeScales[3], 100.0f);
    EXPECT_EQ(status.furtherFactors[2], 1.0f);
    EXPECT_EQ(status.furtherFactors[3], 0.0f);
    EXPECT_EQ(status.furtherFactors[12], 1.0f);
    EXPECT_EQ(status.handByte, 2);
    EXPECT_EQ(status.upperBodyByte, 3);
    EXPECT_EQ(status.word16MinusOne, -1);
    EXPECT_TRUE(status.ladderHandle.IsEmpty());
    EXPECT_EQ(status.ladderByte, 255);
    EXPECT_EQ(status.guardSpeed, 1.0f);
    EXPECT_EQ(status.eventActionSpeed, 1.0f);
    EXPECT_EQ(status.wordsMinusOne[1], -1);
    EXPECT_EQ(status.effectMultipliers[0], 1.0f);
    EXPECT_EQ(status.effectMultipliers[57], 1.0f);
    // The three vectors start differently: (0, 0, 0, 1), all zero and (0, 0, 1, 0). Filling the
    // record with zeros would therefore not reproduce its defaults.
    ExpectVector(status.forcedPosition, 0, 0, 0, 1);
    ExpectVector(status.forcedOrientation, 0, 0, 0, 0);
    ExpectVector(status.controllerOrientation, 0, 0, 1, 0);
    EXPECT_EQ(status.wordTen, 10);
    // -1 is also the value EndFrame puts back into these floats, so a new record and one whose
    // frame has ended read alike.
    EXPECT_EQ(status.perFrameFloats[4], -1.0f);
    EXPECT_EQ(status.byte255, 255);
    EXPECT_EQ(status.enableMaskA, 0xFFFFFFFFu);
    EXPECT_EQ(status.enableMaskB, 0xFFFFFFFFu);
    // ASSERT stops at the first flag that is set, and the streamed number says which one, instead
    // of one failure for each flag after it.
    for (zk_int32 n = 0; n < ChrStatusRecord::kStatusFlagCount; ++n)
        ASSERT_FALSE(status.GetStatusFlag(static_cast<ChrStatusFlag>(n))) << n;
    for (zk_int32 counter : status.requestCounters) ASSERT_EQ(counter, 0);
    EXPECT_EQ(status.deathRequestPending, 0);
    EXPECT_TRUE(status.deathRequest.killer.IsEmpty());

    const ChrAttributeRecord attributes;
    for (zk_int32 word : attributes.groundMaterialWords) EXPECT_EQ(word, 1);
    EXPECT_EQ(attributes.wordsMinusOne[5], -1);
    EXPECT_EQ(attributes.floatMinusOne, -1.0f);
    EXPECT_EQ(attributes.floatOneA, 1.0f);
    EXPECT_EQ(attributes.wordMinusOne, -1);
    EXPECT_EQ(attributes.floatOneC, 1.0f);
    EXPECT_EQ(attributes.teamByte, 0);

    const ChrTargetRecord target;
    EXPECT_FALSE(target.lockOnTarget.IsSet());
    // Words and event pairs start at -1 while the request flags start at 0, so here too a zero
    // fill would give a different record.
    EXPECT_EQ(target.wordMinusOneA, -1);
    EXPECT_EQ(target.words16[0], -1);
    ExpectVector(target.vectorB, 0, 0, 1, 0);
    EXPECT_EQ(target.bytesTwo[0], 2);
    EXPECT_EQ(target.eventPairA[1], -1);
    EXPECT_EQ(target.eventPairB[0], -1);
    EXPECT_EQ(target.requestFlags, 0u);

    const ChrMotionStateRecord motion;
    for (zk_uint8 state : motion.nodeStates) EXPECT_EQ(state, 0);
    EXPECT_EQ(motion.attackActiveWord, 0);
}

// The meter is built as value 5, minimum 1, maximum 10. Each write below lands on a different
// outcome: the minimum, the maximum, the minimum again, and the value itself.
TEST(ChrStateRecords, AGaugeWriteClampsAndANumberThatIsNoneGivesTheMinimum) {
    ChrGaugeMeter meter{5.0f, 1.0f, 10.0f};
    // Every ordered comparison with NaN is false, so a clamp made of plain comparisons could let
    // it through. The result 1 also shows that the write is not simply skipped, which would have
    // left 5.
    meter.Set(std::numeric_limits<zk_float32>::quiet_NaN());
    EXPECT_EQ(meter.value, 1.0f);
    meter.Set(20.0f);
    EXPECT_EQ(meter.value, 10.0f);
    meter.Set(-3.0f);
    EXPECT_EQ(meter.value, 1.0f);
    meter.Set(4.5f);
    EXPECT_EQ(meter.value, 4.5f);
}

// A request is taken when its priority is at least the kept one, so of two equal ones the later
// wins. Each kind taken sets its flag, which tells a reader how to use the stored value.
TEST(ChrStateRecords, LatchedRequestsTakeTheLastOfEqualPriorityAndOpenEachFrame) {
    ChrStatusRecord status;
    status.RequestForcedPosition({1, 2, 3, 1}, 5);
    status.RequestForcedPosition({4, 5, 6, 1}, 5);
    ExpectVector(status.forcedPosition, 4, 5, 6, 1);
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::ForcedPosition));

    // The horizontal kind shares the position's priority and value.
    status.RequestForcedHorizontalPosition({7, 8, 9, 0}, 4);
    // Priority 4 loses to the kept 5, and the refused call must leave the value and both flags
    // alone. Changing a flag before the priority test would make (4, 5, 6, 1) be read as the wrong
    // kind.
    ExpectVector(status.forcedPosition, 4, 5, 6, 1);
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition));
    // Priority 5 equals the kept 5, so this request wins. Because both kinds store into
    // forcedPosition, taking one has to drop the other's flag, or both would claim the same
    // vector.
    status.RequestForcedHorizontalPosition({7, 8, 9, 0}, 5);
    ExpectVector(status.forcedPosition, 7, 8, 9, 0);
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::ForcedHorizontalPosition));

    // Height keeps a priority of its own: 3 is accepted although the position holds 5, and the
    // later 2 is then refused.
    status.RequestForcedHeight(2.5f, 3);
    status.RequestForcedHeight(9.0f, 2);
    EXPECT_EQ(status.forcedHeight, 2.5f);
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::ForcedHeight));
    // Orientation has its own priority as well, and 999 against 1000 shows that one step below is
    // enough to be refused.
    status.RequestForcedOrientation({0, 1, 0, 0}, 1000);
    status.RequestForcedOrientation({0, 0, 1, 0}, 999);
    ExpectVector(status.forcedOrientation, 0, 1, 0, 0);
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));

    // A priority below the kept one is refused until the frame's requests are cleared.
    status.RequestForcedPosition({1, 1, 1, 1}, 0);
    ExpectVector(status.forcedPosition, 7, 8, 9, 0);
    status.ClearFrameRequests();
    for (ChrStatusFlag flag : {ChrStatusFlag::ForcedHeight, ChrStatusFlag::ForcedHorizontalPosition, ChrStatusFlag::ForcedPosition, ChrStatusFlag::ForcedOrientation})
        EXPECT_FALSE(status.GetStatusFlag(flag)) << static_cast<zk_int32>(flag);
    EXPECT_EQ(status.heightPriority, 0);
    EXPECT_EQ(status.orientationPriority, 0);
    // The same request that was refused before the clear now passes: the kept priority is back at
    // 0, and 0 is not below 0. If the clear dropped only the flags, an old priority would block
    // later frames.
    status.RequestForcedPosition({1, 1, 1, 1}, 0);
    ExpectVector(status.forcedPosition, 1, 1, 1, 1);
    status.RequestForcedHeight(1.0f, 0);
    EXPECT_EQ(status.forcedHeight, 1.0f);
}

// Every flag is set first, so the test catches both a flag the clear misses and one it drops by
// mistake.
TEST(ChrStateRecords, ClearFrameRequestsDropsExactlyTheFrameRequestFlags) {
    ChrStatusRecord status;
    for (zk_int32 n = 0; n < ChrStatusRecord::kStatusFlagCount; ++n) status.SetStatusFlag(static_cast<ChrStatusFlag>(n), true);
    status.movementVelocityFlag = 1;
    status.itemHoldByte = 1;
    status.ladderHandle = GameEntityHandle(0x22u);
    status.ladderByte = 3;
    status.ClearFrameRequests();
    // These are flag numbers, not enumerators, so renumbering the enum fails here as well. A flag
    // that is to last one frame only needs its number in this list as well as in the clear.
    const std::vector<zk_int32> cleared = {5,  6,  7,  8,  12, 15, 18, 19, 20, 21, 23, 31,
                                           38, 39, 56, 57, 58, 59, 60, 61, 64, 73, 86};
    for (zk_int32 n = 0; n < ChrStatusRecord::kStatusFlagCount; ++n) {
        const bool expectCleared = std::find(cleared.begin(), cleared.end(), n) != cleared.end();
        EXPECT_EQ(status.GetStatusFlag(static_cast<ChrStatusFlag>(n)), !expectCleared) << n;
    }
    EXPECT_EQ(status.movementVelocityFlag, 0);
    EXPECT_EQ(status.itemHoldByte, 0);
    // The ladder fields return to their defaults, an empty handle and 255, not to zero. A byte of
    // 0 would differ from the state of a new record.
    EXPECT_TRUE(status.ladderHandle.IsEmpty());
    EXPECT_EQ(status.ladderByte, 255);
}

// BulletStarted is copied into BulletStartedLastFrame and then cleared, in that order; the other
// way round the copy would always be false.
TEST(ChrStateRecords, EndFrameRollsFlagZeroIntoFlagOneAndResetsThePerFrameValues) {
    struct Case {
        bool flag0;
        bool flag1Before;
    };
    // The second case starts with only the last-frame flag set and expects it to end false. That
    // tells a copy from an OR, which would keep the flag set for good after one shot.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        ChrStatusRecord status;
        status.SetStatusFlag(ChrStatusFlag::BulletStarted, c.flag0);
        status.SetStatusFlag(ChrStatusFlag::BulletStartedLastFrame, c.flag1Before);
        status.SetStatusFlag(ChrStatusFlag::EventSignal, true);
        status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
        status.SetStatusFlag(ChrStatusFlag::GuardBreak, true);
        status.damageLatchByte = 6;
        status.perFrameWord = 9;
        for (zk_uint64& mask : status.handMasks) mask = 0xF0;
        for (zk_float32& value : status.perFrameFloats) value = 2.0f;
        status.EndFrame();
        EXPECT_EQ(status.GetStatusFlag(ChrStatusFlag::BulletStartedLastFrame), c.flag0);
        EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::BulletStarted));
        EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::EventSignal));
        EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::DamageMotion));
        // GuardBreak is the control: it is set like the others and has to survive the end of the
        // frame.
        EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::GuardBreak));
        // The latch is copied to the previous byte but keeps its 6. Clearing it is left to
        // ClearDamageLatch, so EndFrame alone never ends a latch.
        EXPECT_EQ(status.previousDamageLatchByte, 6);
        EXPECT_EQ(status.damageLatchByte, 6);
        EXPECT_EQ(status.perFrameWord, 0);
        // Only the masks at the odd indices 1 and 3 are cleared; 0 and 2 carry their 0xF0 into the
        // next frame. A plain loop over the array would lose them.
        EXPECT_EQ(status.handMasks[0], 0xF0u);
        EXPECT_EQ(status.handMasks[1], 0u);
        EXPECT_EQ(status.handMasks[2], 0xF0u);
        EXPECT_EQ(status.handMasks[3], 0u);
        // The floats go to -1 and not to 0, which lets 0 be told apart from a value not written
        // this frame.
        for (zk_float32 value : status.perFrameFloats) EXPECT_EQ(value, -1.0f);
    }
}

// Each clear runs with a neighbouring field or flag also set, so one that reaches too far is
// noticed.
TEST(ChrStateRecords, TheOtherClearsTouchOnlyTheirFields) {
    ChrStatusRecord status;
    for (zk_uint8& byte : status.nodeSummaryBytes) byte = 7;
    status.SetStatusFlag(ChrStatusFlag::ShotPreparationFinish, true);
    status.SetStatusFlag(ChrStatusFlag::ShotMoveFinish, true);
    status.SetStatusFlag(ChrStatusFlag::GuardRequest, true);
    status.ClearNodeSummaries();
    // Index 3 is deliberately skipped by the clear and keeps its 7, while the six others checked
    // below become 0.
    EXPECT_EQ(status.nodeSummaryBytes[3], 7);
    for (zk_int32 i : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(status.nodeSummaryBytes[i], 0) << i;
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::ShotPreparationFinish));
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::ShotMoveFinish));
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    status.ClearGuardRequest();
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    status.damageLatchByte = 1;
    status.ClearDamageLatch();
    EXPECT_EQ(status.damageLatchByte, 0);

    // A held value lasts one call longer when its hold byte is set.
    status.heldValue = 42;
    // The hold byte is used up by the first call, which keeps 42 and sets the byte to 0. The
    // second call finds no hold and clears the value. DamageBuildUp is not covered by the hold and
    // drops in the first call.
    status.holdByte = 1;
    status.SetStatusFlag(ChrStatusFlag::DamageBuildUp, true);
    status.EndPostAnimation();
    EXPECT_EQ(status.heldValue, 42);
    EXPECT_EQ(status.holdByte, 0);
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::DamageBuildUp));
    status.EndPostAnimation();
    EXPECT_EQ(status.heldValue, 0);

    // The effect step's reset: effect values and the two effect-owned factors.
    status.effectBytes[20] = 1;
    status.effectWords[29] = 2;
    // Multipliers and factors reset to 1, which changes nothing in a product; resetting them to 0
    // like the bytes and words would wipe out whatever they are multiplied with.
    status.effectMultipliers[57] = 0.5f;
    status.SetCondition(ChrCondition::Mimicry, true);
    // Speed factor 6 and turn factor 5 are the two that the reset puts back to 1. Their
    // neighbours, speed 5 and turn 4, hold 0.5 to show that factors set elsewhere are kept.
    status.SetSpeedFactor(6, 0.25f);
    status.SetSpeedFactor(5, 0.5f);
    status.SetTurnFactor(5, 0.25f);
    status.SetTurnFactor(4, 0.5f);
    status.ResetEffectValues();
    EXPECT_EQ(status.effectBytes[20], 0);
    EXPECT_EQ(status.effectWords[29], 0);
    EXPECT_EQ(status.effectMultipliers[57], 1.0f);
    EXPECT_EQ(status.conditionSet, 0u);
    EXPECT_EQ(status.GetSpeedFactor(6), 1.0f);
    EXPECT_EQ(status.GetSpeedFactor(5), 0.5f);
    EXPECT_EQ(status.GetTurnFactor(5), 1.0f);
    EXPECT_EQ(status.GetTurnFactor(4), 0.5f);
}

// An index outside the range is ignored on writing and answers a neutral value on reading, so
// these calls neither fail nor touch a neighbouring field.
TEST(ChrStateRecords, FactorsFlagsAndScriptIdsStayInsideTheirBounds) {
    ChrStatusRecord status;
    // Speed factors run from 0 to 6 and turn factors from 0 to 5, so 7, -1 and 6 are outside. Both
    // products staying at 1 shows that none of the three writes reached a real factor.
    status.SetSpeedFactor(7, 0.5f);
    status.SetSpeedFactor(-1, 0.5f);
    status.SetTurnFactor(6, 0.5f);
    EXPECT_EQ(status.GetSpeedFactor(7), 1.0f);
    EXPECT_EQ(status.GetTurnFactor(6), 1.0f);
    EXPECT_EQ(status.GetSpeedFactorProduct(), 1.0f);
    EXPECT_EQ(status.GetTurnFactorProduct(), 1.0f);
    status.SetSpeedFactor(0, 4.0f);
    status.SetSpeedFactor(1, 0.5f);
    status.SetSpeedFactor(3, 3.0f);
    status.SetTurnFactor(5, 0.25f);
    // The speed product is 4 * 0.5 * 3 = 6. The motion rate leaves out factor 0 and gives 0.5 * 3
    // = 1.5. These numbers are exact in binary, so plain equality works.
    EXPECT_EQ(status.GetSpeedFactorProduct(), 6.0f);
    EXPECT_EQ(status.GetMotionRateProduct(), 1.5f);
    EXPECT_EQ(status.GetTurnFactorProduct(), 0.25f);

    // Number 117 would fall into the last word checked here, so a missing upper bound would show
    // as a bit in statusFlags[3].
    status.SetStatusFlag(static_cast<ChrStatusFlag>(117), true);
    status.SetStatusFlag(static_cast<ChrStatusFlag>(-1), true);
    EXPECT_EQ(status.statusFlags[3], 0u);
    status.SetStatusFlag(ChrStatusFlag::DeathHold, true);
    // At 32 flags to a word, bit 20 of word 3 is flag 3 * 32 + 20 = 116, directly below the
    // refused 117.
    EXPECT_EQ(status.statusFlags[3], 1u << 20);
    status.SetCondition(27, true);
    EXPECT_EQ(status.conditionSet, 0u);
    status.SetCondition(ChrCondition::HoldStateB, true);
    EXPECT_TRUE(status.HasCondition2Or3());
    status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    EXPECT_TRUE(status.IsOnLadder());
    EXPECT_TRUE(status.IsAttachedToLadder());

    // The two flags exclude each other: 0 sets the first, 3 the second, and each call also drops
    // the one set before.
    status.SetWeaponSwitchFlags(0);
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::WeaponSwitchOther));
    status.SetWeaponSwitchFlags(3);
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::WeaponSwitchZero));
    EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::WeaponSwitchOther));

    // Every id is enabled by default; each id names one bit of one mask.
    for (zk_int32 id : {0, 40, 49, 50, 90, 200}) EXPECT_TRUE(status.IsScriptIdEnabled(id)) << id;
    struct Case {
        zk_int32 id;
        bool maskA;
        zk_uint32 bit;
    };
    // The cases fit this rule: an id below 50 uses mask A at id mod 32, so 49 gives 17 and 40
    // gives 8; from 50 on it is mask B at (id - 50) mod 32, so 90 gives 40 mod 32 = 8 and 50 gives
    // 0.
    for (const Case& c : {Case{49, true, 17}, Case{40, true, 8}, Case{90, false, 8}, Case{50, false, 0}}) {
        // A new record for each case leaves the mask that is not under test with all bits set. The
        // disabled answer below therefore also proves that the other mask is not consulted.
        ChrStatusRecord record;
        (c.maskA ? record.enableMaskA : record.enableMaskB) = ~(1u << c.bit);
        EXPECT_FALSE(record.IsScriptIdEnabled(c.id)) << c.id;
        (c.maskA ? record.enableMaskA : record.enableMaskB) = 1u << c.bit;
        EXPECT_TRUE(record.IsScriptIdEnabled(c.id)) << c.id;
    }
}

TEST(ChrStateRecords, ADeathRequestSplitsItsKindWord) {
    ChrStatusRecord status;
    const GameEntityHandle killer(0x1232u);
    // The low byte of the last argument becomes the kind and the next byte the source: 0x0402
    // gives kind 2 and source 4.
    status.SetDeathRequest(killer, 0x44u, 1.25f, 60, 0x0402u);
    EXPECT_EQ(status.deathRequestPending, 1);
    EXPECT_EQ(status.deathRequest.killer, killer);
    EXPECT_EQ(status.deathRequest.suppressionFlags, 0x44u);
    EXPECT_EQ(status.deathRequest.angle, 1.25f);
    EXPECT_EQ(status.deathRequest.motion, 60);
    EXPECT_EQ(status.deathRequest.kind, 2);
    EXPECT_EQ(status.deathRequest.source, 4);

    DeathRequest request;
    request.motion = 90;
    request.source = 2;
    ChrStatusRecord other;
    // This overload takes a finished request, so kind and source arrive as they are with no word
    // to split. Fields not filled in keep their defaults, here an empty killer and kind 0.
    other.SetDeathRequest(request);
    EXPECT_EQ(other.deathRequestPending, 1);
    EXPECT_TRUE(other.deathRequest.killer.IsEmpty());
    EXPECT_EQ(other.deathRequest.motion, 90);
    EXPECT_EQ(other.deathRequest.kind, 0);
    EXPECT_EQ(other.deathRequest.source, 2);
}

// The bit positions are checked as numbers first, since the later checks use the constants and
// would pass even if these moved.
TEST(ChrStateRecords, TargetRequestsSetTheirBitsAndClearEachFrame) {
    EXPECT_EQ(ChrTargetRecord::kRequestInputCancel, 1u << 22);
    EXPECT_EQ(ChrTargetRecord::kRequestEvent, 1u << 24);
    ChrTargetRecord target;
    target.RequestCancelInput();
    // Cancelling input writes only one half of each pair, pairA[0] = 0 and pairB[1] = 1; the other
    // halves keep their default of -1.
    EXPECT_EQ(target.eventPairA[0], 0);
    EXPECT_EQ(target.eventPairA[1], -1);
    EXPECT_EQ(target.eventPairB[0], -1);
    EXPECT_EQ(target.eventPairB[1], 1);
    target.RequestEventFlag();
    // The second request adds its bit to the first. An assignment instead of an OR would lose the
    // cancel made earlier in the same frame.
    EXPECT_EQ(target.requestFlags, ChrTargetRecord::kRequestInputCancel | ChrTargetRecord::kRequestEvent);
    target.perFrameBytes[1] = 5;
    target.targetWord = 3;
    target.ClearFrameRequests();
    EXPECT_EQ(target.requestFlags, 0u);
    EXPECT_EQ(target.perFrameBytes[1], 0);
    // The target word and the event pairs outlast the frame; only the request flags and the
    // per-frame bytes are reset.
    EXPECT_EQ(target.targetWord, 3);
    EXPECT_EQ(target.eventPairB[1], 1);
}

TEST(ChrStateRecords, SetLimitsFillsEveryGaugeWithinItsRange) {
    ChrGaugeRecord gauge;
    // The arguments are hit points, stamina, break gauge and poise, and each becomes both the
    // maximum and the current value. The build-ups take nothing from them: they start at 0 in a
    // range of 0 to 100.
    EXPECT_TRUE(gauge.SetLimits(500, 120, 30, 40));
    EXPECT_EQ(gauge.hitPoints, 500);
    EXPECT_EQ(gauge.minHitPoints, -99999);
    EXPECT_EQ(gauge.maxHitPoints, 500);
    EXPECT_EQ(gauge.baseMaxHitPoints, 500);
    EXPECT_EQ(gauge.stamina.value, 120.0f);
    EXPECT_EQ(gauge.stamina.minimum, -9999.0f);
    EXPECT_EQ(gauge.stamina.maximum, 120.0f);
    EXPECT_EQ(gauge.breakGauge.value, 30.0f);
    EXPECT_EQ(gauge.breakGauge.minimum, 0.0f);
    EXPECT_EQ(gauge.poise.value, 40.0f);
    EXPECT_EQ(gauge.poise.maximum, 40.0f);
    for (const ChrGaugeMeter& meter : gauge.buildUps) {
        EXPECT_EQ(meter.value, 0.0f);
        EXPECT_EQ(meter.minimum, 0.0f);
        EXPECT_EQ(meter.maximum, 100.0f);
    }
    // Negative limits: the value ends at its maximum, never above it.
    EXPECT_TRUE(gauge.SetLimits(-5, -3, -2, 0));
    EXPECT_EQ(gauge.hitPoints, -5);
    EXPECT_EQ(gauge.breakGauge.value, -2.0f);
    EXPECT_EQ(gauge.stamina.value, -3.0f);
}

TEST(ChrStateRecords, TheTimeScaleTimerRunsOutOnce) {
    ChrTimeScaleTimer timer;
    timer.value = 0.5f;
    timer.remaining = 0.3f;
    EXPECT_EQ(timer.GetScale(), 0.5f);
    timer.Update(0.1f);
    // 0.3 - 0.1 is not exact in floating point, hence the tolerant comparison; the checks for 0
    // and 1 further down are on assigned values and can be exact.
    EXPECT_FLOAT_EQ(timer.remaining, 0.2f);
    EXPECT_EQ(timer.value, 0.5f);
    // The step of 0.5 is longer than the 0.2 left. The remainder is held at 0 instead of going
    // negative, and the value returns to 1 in the same update.
    timer.Update(0.5f);
    EXPECT_EQ(timer.remaining, 0.0f);
    EXPECT_EQ(timer.value, 1.0f);
    // With nothing remaining an update changes nothing, even a set value.
    timer.value = 0.25f;
    timer.Update(0.5f);
    EXPECT_EQ(timer.value, 0.25f);
    // The field still holds 0.25, but with no time remaining GetScale answers 1. Code that needs
    // the scale in effect has to call GetScale and not read the value.
    EXPECT_EQ(timer.GetScale(), 1.0f);
    timer.Reset();
    EXPECT_EQ(timer.value, 1.0f);
    EXPECT_EQ(timer.remaining, 0.0f);
}

TEST(ChrStateRecords, FourSlotTableAnswersTheHeaderPastItsSlots) {
    FourSlotTable table;
    EXPECT_EQ(table.GetSlot(4), table.header);
    // 0xFFFFFFFF is what -1 becomes as an unsigned index, so a "no slot" index also ends at the
    // header instead of reading outside the table.
    EXPECT_EQ(table.GetSlot(0xFFFFFFFFu), table.header);
    EXPECT_EQ(table.GetSlot(2), table.slots[2]);
    EXPECT_TRUE(table.AreAllSlotsIdle());
    // Slots start idle, and -2 in the first word still counts as idle, while 1 below does not. The
    // test for idle is thus not a comparison with a single default value.
    table.slots[3][0] = -2;
    EXPECT_TRUE(table.IsSlotIdle(3));
    EXPECT_TRUE(table.AreAllSlotsIdle());
    table.slots[1][0] = 1;
    EXPECT_FALSE(table.IsSlotIdle(1));
    // Index 4 falls back to the header, which is idle here, so it stays idle although slot 1 is
    // busy.
    EXPECT_TRUE(table.IsSlotIdle(4));
    EXPECT_FALSE(table.AreAllSlotsIdle());
}

// Active depends on the bit of value 2 alone: 1 | 4 | 8 has other bits set and is still not
// active. Settled is a separate question, since 1 | 2 | 8 | 16 contains the active bit and is not
// settled.
TEST(ChrStateRecords, NodeStateReadersTestActiveAndSettled) {
    EXPECT_TRUE(ChrMotionStateRecord::IsActive(2));
    EXPECT_FALSE(ChrMotionStateRecord::IsActive(1 | 4 | 8));
    EXPECT_TRUE(ChrMotionStateRecord::IsSettled(1 | 2 | 4));
    EXPECT_FALSE(ChrMotionStateRecord::IsSettled(1 | 2 | 8 | 16));
    EXPECT_FALSE(ChrMotionStateRecord::IsSettled(8));
    ChrMotionStateRecord motion;
    motion.nodeStates[43] = 3;
    EXPECT_EQ(motion.GetNodeState(43), 3);
    // The indices 44 and -1 both answer 0, the same as a node with no state, so a caller can pass
    // an index of -1 without checking it first.
    EXPECT_EQ(motion.GetNodeState(44), 0);
    EXPECT_EQ(motion.GetNodeState(-1), 0);
}

}  // namespace ChrStateRecordsTest
