// The character utility routines: the number rules (ten-step index, grouped death-type ids,
// half-away rounding, action codes, scales), the animation-state byte tests and the action start
// tests over a character's records, and their answers for a missing character.
#include "Fixtures/MapObjGimmickTestSupport.h"
#include "Title/Source/Game/Map/Gimmick/MapObjGimmickComponent.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Game/Map/Object/MapObjStateActComponent.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrUtilityRoutinesTest {

// A character whose records live in it, with an optional action control.
class RecordCharacter : public CharacterCtrl {
public:
    // The records are members, so a test writes them directly and the routines read the same
    // memory through the base's pointers.
    RecordCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_attributeRecord = &attribute;
    }
    // Tests declare their action control or effect fake after the character, so those objects are
    // already gone when this runs. The pointers may be overwritten here but not read through, and
    // the base destructor must not find them.
    ~RecordCharacter() override {
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_attributeRecord = nullptr;
        m_actionCtrl = nullptr;
        m_spEffectCtrl = nullptr;
    }
    // Stores the bare pointer; the object stays the test's own.
    void UseAction(CharacterActionCtrl* action) { m_actionCtrl = action; }
    void UseSpEffects(ChrSpEffectCtrlFake* effects) { m_spEffectCtrl = effects; }
    // Action flag byte n (36..79).
    void SetByte(zk_int32 n, zk_uint8 value) { motion.nodeStates[n - 36] = value; }

    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrAttributeRecord attribute;
};

class StateWordAction : public CharacterActionCtrl {
public:
    StateWordAction() : CharacterActionCtrl(nullptr) {}
    // Returns a plain field, so a test can change the answer after the control has been attached
    // to a character.
    zk_int32 GetStateWord() const override { return stateWord; }
    Vector4 GetMoveVelocity() const override { return velocity; }
    zk_int32 stateWord = 0;
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Bit 0x02 alone makes a byte raised.
constexpr zk_uint8 kActive = 0x02;
// 0x0A: raised and in transition, but not yet masked.
constexpr zk_uint8 kTransition = 0x02 | 0x08;
// 0x1A: the added bit 0x10 makes the byte masked. It still counts as raised, since 0x02 is set.
constexpr zk_uint8 kLeaving = 0x02 | 0x08 | 0x10;

TEST(ChrUtilityNumbers, TenStepIndexAndGroupedDeathIds) {
    const struct {
        // An exact multiple of ten from 10 to 180 gives v / 10 - 1, so 50 gives 4 and 180 gives
        // 17. Everything else gives 0, which is also the answer for 10, so a caller cannot tell
        // the two apart.
        zk_int32 v, index;
    } cases[] = {{10, 0}, {35, 0}, {25, 0}, {50, 4}, {180, 17}, {190, 0}, {0, 0}, {-10, 0}};
    for (const auto& c : cases) EXPECT_EQ(IndexOfTenStep(c.v), c.index) << c.v;
    // The step index is added in hundreds: 60 has index 5, so 100010 + 500 = 100510; 30 has index
    // 2 and adds 200.
    EXPECT_EQ(ApplyGroupedDeadTypeRule(100010, 60), 100510);
    EXPECT_EQ(ApplyGroupedDeadTypeRule(100010, 30), 100210);
    // 35 is no multiple of ten, so its index is 0 and the id comes back unchanged.
    EXPECT_EQ(ApplyGroupedDeadTypeRule(100010, 35), 100010);
    // An id outside the grouped range is left alone even though 60 is a valid step.
    EXPECT_EQ(ApplyGroupedDeadTypeRule(500, 60), 500);
}

TEST(ChrUtilityNumbers, RoundsHalvesAwayFromZero) {
    const struct {
        zk_float32 x, rounded;
    } cases[] = {{-0.5f, -1.0f}, {1.5f, 2.0f}, {-2.5f, -3.0f}, {2.5f, 3.0f}, {0.49f, 0.0f}, {-1.2f, -1.0f}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.rounded) << c.x;
}

TEST(ChrUtilityNumbers, ActionTypeCodes) {
    // Pairs of type and code. Types 7 and 16 both give 0, so 0 does not show whether a type is
    // known; 900 lies far outside the run and still has a code.
    const zk_int32 codes[][2] = {{1, 24},  {2, 16},  {3, 22},  {4, 25},  {5, 37},   {6, 26}, {7, 0},
                                 {8, 27},  {9, 28},  {10, 29}, {11, 30}, {12, 23},  {13, 34},
                                 {14, 35}, {15, 36}, {16, 0},  {900, 38}, {0, 0}, {-1, 0}};
    for (const auto& c : codes) EXPECT_EQ(ActionTypeToCode(c[0]), c[1]) << c[0];
}

TEST(ChrUtilityNumbers, MultiplayScaleAndScaledTable) {
    zk_uint8 row[16] = {};
    const zk_float32 first = 150.0f, fourth = 50.0f;
    // The row is raw bytes, so the floats are copied in rather than written through a cast
    // pointer, which would break the aliasing rules.
    std::memcpy(row, &first, 4);
    std::memcpy(row + 12, &fourth, 4);
    ChrMultiplayScale scale;
    scale.Init(row, 1);
    // Index 1 reads the percentage at byte 0: 150 becomes a factor of 1.5, and 10 * 1.5 = 15.
    EXPECT_FLOAT_EQ(scale.Apply(10.0f), 15.0f);
    scale.Init(row, 2);
    // Index 2 reads the float at byte 12: 50 becomes 0.5, and undoing it gives 10 / 0.5 = 20.
    EXPECT_FLOAT_EQ(scale.Unapply(10.0f), 20.0f);
    scale.Init(row, 3);
    // An index without a percentage must reset the factor to 1; the 0.5 of the previous Init may
    // not linger.
    EXPECT_FLOAT_EQ(scale.factor, 1.0f);
    scale.Init(nullptr, 1);
    EXPECT_FLOAT_EQ(scale.factor, 1.0f);
    scale.factor = 0.0f;
    // With a factor of 0 there is nothing to divide by, so the value comes back as it went in.
    EXPECT_FLOAT_EQ(scale.Unapply(7.0f), 7.0f);

    const zk_float32 table[8] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 10.0f};
    // Index 0 uses no table entry and returns the value itself.
    EXPECT_FLOAT_EQ(ScaledTableValue(table, 0, 9.0f), 9.0f);
    // Indices count from 1 and the results fit an entry divided by the first one: the third entry
    // gives 4 / 2 = 2, and the clamped call below 10 / 2 = 5.
    EXPECT_FLOAT_EQ(ScaledTableValue(table, 3, 1.0f), 2.0f);
    EXPECT_FLOAT_EQ(ScaledTableValue(table, 12, 1.0f), 5.0f);  // clamped to 8
}

TEST(ChrUtilityNumbers, AxisAngleAndYawRotations) {
    const Vector4 q = QuaternionFromAxisAngle({1.0f, 0.0f, 0.0f, 0.0f}, 3.14159265f);
    // A quaternion holds the half angle: for a turn of pi, x is sin(pi / 2) = 1 and w is cos(pi /
    // 2) = 0. The tolerance covers pi being rounded to a float.
    EXPECT_NEAR(q.x, 1.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    const Vector4 yaw = YawToQuaternion(1.5707963f);
    // A quarter turn about y gives sin and cos of pi / 4, both about 0.7071.
    EXPECT_NEAR(yaw.y, 0.70710678f, 1e-6f);
    EXPECT_NEAR(yaw.w, 0.70710678f, 1e-6f);
    EXPECT_FLOAT_EQ(yaw.x, 0.0f);
    EXPECT_FLOAT_EQ(YawToQuaternion(0.0f).w, 1.0f);
}

TEST(ChrUtilityModes, ModeAndByteRanges) {
    // Each range is tested on its edges, where a wrong comparison would show: 17 is still in, 0
    // and 18 are out.
    EXPECT_FALSE(IsModeInRange1To17(0));
    EXPECT_TRUE(IsModeInRange1To17(17));
    EXPECT_FALSE(IsModeInRange1To17(18));
    EXPECT_TRUE(IsMode18Or19(19));
    EXPECT_FALSE(IsMode18Or19(17));
    EXPECT_TRUE(IsModeInRange1To5(5));
    EXPECT_FALSE(IsModeInRange1To5(6));
    EXPECT_TRUE(IsModeInRange6To17(6));
    EXPECT_FALSE(IsModeInRange6To17(18));
    EXPECT_TRUE(IsByteNoneOr23(0));
    EXPECT_TRUE(IsByteNoneOr23(23));
    EXPECT_FALSE(IsByteNoneOr23(1));
    // 1 and 23 are refused for different reasons, one by the lower bound and one by the exception.
    // Byte 1 therefore falls in neither this set nor the one above.
    EXPECT_FALSE(IsByteAtLeast2Not23(1));
    EXPECT_FALSE(IsByteAtLeast2Not23(23));
    EXPECT_TRUE(IsByteAtLeast2Not23(24));
    EXPECT_TRUE(IsGeneratorIdSpecial(60405010));
    EXPECT_FALSE(IsGeneratorIdSpecial(60405011));
}

TEST(ChrUtilityActionBytes, RaisedTransitionAndMaskedStates) {
    EXPECT_TRUE(ChrActionBytes::IsRaised(kActive));
    EXPECT_FALSE(ChrActionBytes::IsInTransition(0x08));  // a transition bit without the state
    EXPECT_TRUE(ChrActionBytes::IsInTransition(kTransition));
    EXPECT_FALSE(ChrActionBytes::IsMasked(kTransition));
    // The low bit has no part in these tests; 0x1B is masked just as 0x1A is.
    EXPECT_TRUE(ChrActionBytes::IsMasked(kLeaving | 0x01));

    RecordCharacter chr;
    chr.SetByte(36, kActive);
    // 36 and 79 are the first and last byte numbers, entries 0 and 43 of nodeStates.
    chr.SetByte(79, kLeaving);
    EXPECT_TRUE(ChrActionBytes::IsRaised(&chr, 36));
    EXPECT_TRUE(ChrActionBytes::IsMasked(&chr, 79));
    // Outside the record's bytes and without a character nothing is raised.
    EXPECT_FALSE(ChrActionBytes::IsRaised(&chr, 35));
    // 80 would be entry 44, one past the last, so the range has to be tested before the byte is
    // read.
    EXPECT_FALSE(ChrActionBytes::IsRaised(&chr, 80));
    EXPECT_FALSE(ChrActionBytes::IsRaised(nullptr, 36));
}

TEST(ChrUtilityActionBytes, AnyRaisedSetsAndCounters) {
    RecordCharacter chr;
    chr.SetByte(61, kActive);
    EXPECT_TRUE(IsAnyActionByteRaisedA(&chr));
    // Byte 61 belongs to set A but not to set B, which shows the two sets differ.
    EXPECT_FALSE(IsAnyActionByteRaisedB(&chr));
    chr.SetByte(59, kActive);
    EXPECT_TRUE(IsAnyActionByteRaisedB(&chr));

    chr.motion.wordsA[0] = 1;
    EXPECT_TRUE(TestActionCountersA(&chr));
    EXPECT_FALSE(TestActionCountersB(&chr));
    chr.motion.wordsA[1] = 1;
    EXPECT_TRUE(TestActionCountersB(&chr));
    // Both words are cleared so that the next result rests on the third word alone; its value of 4
    // shows that counts above 1 pass as well.
    chr.motion.wordsA[0] = chr.motion.wordsA[1] = 0;
    chr.motion.wordsA[2] = 4;
    EXPECT_TRUE(TestActionCountersB(&chr));

    EXPECT_FALSE(IsAnyActionByteRaisedA(nullptr));
    EXPECT_FALSE(TestActionCountersA(nullptr));
}

TEST(ChrUtilityStatus, FlagsHoldCountersAndStateInts) {
    RecordCharacter chr;
    // With neither flag set the test passes. It fails only for out of fuel without lit; once lit
    // is set as well it passes again.
    EXPECT_TRUE(TestFlags81And83(&chr));
    chr.status.SetStatusFlag(ChrStatusFlag::TorchOutOfFuel, true);
    EXPECT_FALSE(TestFlags81And83(&chr));
    chr.status.SetStatusFlag(ChrStatusFlag::TorchLit, true);
    EXPECT_TRUE(TestFlags81And83(&chr));
    chr.status.SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    EXPECT_TRUE(HasStatusFlag66(&chr));
    chr.status.requestCounters[91] = 1;
    EXPECT_TRUE(HasPartHold(&chr));

    // The item hold test: byte 36 raised, 42 not, counter 50 clear.
    chr.SetByte(36, kActive);
    chr.status.requestCounters[20] = 1;
    EXPECT_FALSE(TestItemHoldCounters(&chr));  // 20 set, 28 and 29 clear
    chr.status.requestCounters[29] = 1;
    // Counter 29 is enough to satisfy the condition that counter 20 brings in, while 28 is still
    // 0.
    EXPECT_TRUE(TestItemHoldCounters(&chr));
    chr.SetByte(42, kActive);
    EXPECT_FALSE(TestItemHoldCounters(&chr));
    // Byte 42 is lowered again so that the next refusal can come only from counter 50.
    chr.SetByte(42, 0);
    chr.status.requestCounters[50] = 1;
    EXPECT_FALSE(TestItemHoldCounters(&chr));

    chr.attribute.vowValueWord = 0;
    chr.attribute.vowValueFallbackWord = 7;
    // The first word is used unless it is 0, and then the fallback is taken: 0 and 7 give 7, while
    // 3 and 7 give 3 below.
    EXPECT_EQ(GetStateIntA(&chr), 7);
    EXPECT_TRUE(HasStateIntB(&chr));
    chr.attribute.vowValueWord = 3;
    EXPECT_EQ(GetStateIntA(&chr), 3);

    EXPECT_FALSE(HasPartHold(nullptr));
    EXPECT_FALSE(TestFlags81And83(nullptr));
    // A missing character gives the same 0 as a character with both words at 0.
    EXPECT_EQ(GetStateIntA(nullptr), 0);
}

TEST(ChrUtilityStatus, MaterialIdTakesTheOverrideForEverySlot) {
    RecordCharacter chr;
    // Each slot gets its own id, so a read from the wrong slot shows in the number.
    for (zk_int32 n = 0; n < ChrAttributeRecord::kMaterialSlotCount; ++n) chr.attribute.materialIds[n] = 100 + n;
    EXPECT_EQ(GetStateMaterialId(&chr, 0), 100);
    EXPECT_EQ(GetStateMaterialId(&chr, 6), 106);
    chr.attribute.materialOverrideId = -5;  // not positive: the slot's own id
    EXPECT_EQ(GetStateMaterialId(&chr, 3), 103);
    chr.attribute.materialOverrideId = 42;
    EXPECT_EQ(GetStateMaterialId(&chr, 0), 42);
    EXPECT_EQ(GetStateMaterialId(&chr, 6), 42);
    // The override is still 42 here, yet slot 7 gives 0: the slot range is tested first, and the
    // override does not rescue a bad slot.
    EXPECT_EQ(GetStateMaterialId(&chr, 7), 0);
    EXPECT_EQ(GetStateMaterialId(&chr, -1), 0);
    EXPECT_EQ(GetStateMaterialId(nullptr, 0), 0);
}

TEST(ChrUtilityStart, MayStartActionTable) {
    const struct {
        zk_uint8 b36, b41, b43;
        zk_int32 block;
        bool allowed;
    } cases[] = {
        {kActive, 0, 0, 0, true},
        {0, 0, 0, 0, false},                     // byte 36 not raised
        {kLeaving, 0, 0, 0, false},              // byte 36 being left
        {kTransition, 0, 0, 0, true},            // in transition but not masked
        {kActive, kLeaving, 0, 0, false},        // byte 41 masked
        {kActive, 0, 0, 1, false},               // blocking word
        {kActive, 0, kActive, 0, false},         // byte 43 raised
        {kActive, kTransition, kActive, 0, true},  // ... unless 41 is in transition
    };
    for (const auto& c : cases) {
        // A fresh character for each row keeps one row's bytes and block word out of the next.
        RecordCharacter chr;
        chr.SetByte(36, c.b36);
        chr.SetByte(41, c.b41);
        chr.SetByte(43, c.b43);
        chr.motion.actionBlockWords[0] = c.block;
        EXPECT_EQ(MayStartAction(&chr), c.allowed) << int(c.b36) << " " << int(c.b41) << " " << int(c.b43);
    }
    EXPECT_FALSE(MayStartAction(nullptr));
}

TEST(ChrUtilityStart, MayStartSpecialActionTable) {
    RecordCharacter chr;
    StateWordAction action;
    chr.UseAction(&action);
    chr.SetByte(36, kActive);
    EXPECT_TRUE(MayStartSpecialAction(&chr));
    chr.SetByte(36, kTransition);
    // This test is stricter than MayStartAction, which still allows byte 36 in transition.
    EXPECT_FALSE(MayStartSpecialAction(&chr));
    // Each condition is put back before the next is tried, so each refusal has a single cause.
    chr.SetByte(36, kActive);
    chr.motion.actionBlockWords[1] = 2;
    EXPECT_FALSE(MayStartSpecialAction(&chr));
    chr.motion.actionBlockWords[1] = 0;
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeRight, true);
    EXPECT_FALSE(MayStartSpecialAction(&chr));
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeRight, false);
    // The state word is read through the action control; the value 1 both makes the character
    // operator kind 1 and refuses the start.
    action.stateWord = 1;
    EXPECT_TRUE(IsOperatorKind1(&chr));
    EXPECT_FALSE(MayStartSpecialAction(&chr));
    EXPECT_FALSE(MayStartSpecialAction(nullptr));
}

TEST(ChrUtilityStart, MovingNeedsByte36AndAVelocityAboveTheEpsilon) {
    RecordCharacter chr;
    StateWordAction action;
    chr.UseAction(&action);
    chr.SetByte(36, kActive);
    // The threshold lies between this speed of 1e-7 and the 2e-7 used next.
    action.velocity = {0.0f, 0.0f, 1e-7f, 0.0f};
    EXPECT_FALSE(IsMoving(&chr));
    // The velocity sits in the w lane and is negative, so the size is taken over all four lanes
    // and the sign does not matter.
    action.velocity = {0.0f, 0.0f, 0.0f, -2e-7f};
    EXPECT_TRUE(IsMoving(&chr));
    chr.SetByte(37, kActive);
    EXPECT_FALSE(IsMoving(&chr));
    // A raised byte 37 stops movement from counting, but not while it is in transition.
    chr.SetByte(37, kTransition);
    EXPECT_TRUE(IsMoving(&chr));
    chr.status.SetStatusFlag(ChrStatusFlag::GuardCancel, true);
    chr.status.actionKind = 2;
    EXPECT_TRUE(IsActionKind2(&chr));
    EXPECT_FALSE(IsMoving(nullptr));
}

// The action kind and code hold only while status flag 31 is set; the gimmick frame flag counts
// as a kind 4 or 5 action.
TEST(ChrUtilityStart, ActionKindAndCodeTests) {
    constexpr zk_uint32 kGimmick = ChrMotionStateRecord::kFrameFlagGimmick;
    const struct {
        bool flag31;
        zk_int32 kind, code;
        zk_uint32 frameFlags;
        bool code9To11, kind4Or5, codeOfType9;
    } cases[] = {
        {false, 4, 10, 0, false, true, false},      // nothing valid without flag 31
        {true, 4, 9, 0, true, true, false},
        {true, 4, 11, 0, true, true, false},
        {true, 4, 12, 0, false, true, false},
        {true, 4, 8, 0, false, true, false},
        {true, 5, 10, 0, false, true, false},
        {true, 3, 28, 0, false, false, true},       // type 9 has code 28
        {true, 3, 28, kGimmick, false, true, true},  // the gimmick flag
        {true, 0, 0, 0x200, false, false, false},
    };
    for (const auto& c : cases) {
        RecordCharacter chr;
        chr.status.SetStatusFlag(ChrStatusFlag::GuardCancel, c.flag31);
        chr.status.actionKind = c.kind;
        chr.status.actionCode = c.code;
        chr.motion.frameFlags = c.frameFlags;
        EXPECT_EQ(IsActionKind4Code9To11(&chr), c.code9To11) << c.kind << " " << c.code;
        EXPECT_EQ(IsActionKind4Or5(&chr), c.kind4Or5) << c.kind << " " << c.code;
        // Type 9 is turned into its code, 28, before the comparison, so the record is matched by
        // code and not by type. That is why rows with code 9 expect false.
        EXPECT_EQ(IsActionCode(&chr, 9), c.codeOfType9) << c.kind << " " << c.code;
    }
    RecordCharacter chr;
    chr.status.SetStatusFlag(ChrStatusFlag::GuardCancel, true);
    // A new record's action code is 0, and type 7 maps to 0 as well, so a match here does not
    // prove that an action is running.
    EXPECT_TRUE(IsActionCode(&chr, 7));  // an unknown type's code 0 matches an action code of 0
    EXPECT_FALSE(IsActionKind4Code9To11(nullptr));
    EXPECT_FALSE(IsActionKind4Or5(nullptr));
    EXPECT_FALSE(IsActionCode(nullptr, 9));
}

TEST(ChrUtilityBytes, GimmickFlagWithTheDodgeByte) {
    // Both parts are needed: frame flag 0x80 and a raised byte 46. A masked byte still counts as
    // raised, 0x01 does not, and other frame bits such as the 0x200 in 0x280 are ignored.
    const struct {
        zk_uint32 frameFlags;
        zk_uint8 byte46;
        bool expected;
    } cases[] = {
        {0x80, kActive, true},  {0x80, kLeaving, true}, {0x80, 0x01, false},
        {0x40, kActive, false}, {0x280, kActive, true}, {0, kActive, false},
    };
    for (const auto& c : cases) {
        RecordCharacter chr;
        chr.motion.frameFlags = c.frameFlags;
        chr.SetByte(46, c.byte46);
        EXPECT_EQ(TestActionFlag80Byte46(&chr), c.expected) << c.frameFlags << " " << int(c.byte46);
    }
    EXPECT_FALSE(TestActionFlag80Byte46(nullptr));
}

// Each hold set: its counters first, then the character's flag words; B also takes control flag
// 24 and the hold frame flag.
TEST(ChrUtilityStatus, HoldSetsByCountersAndFlagWords) {
    enum Source { kCounter72, kCounter74, kCounter75, kCounter77, kBlockBit1, kBlockBit2, kSecondBit0,
                  kControl24, kFrameHold, kNothing };
    const struct {
        Source source;
        bool a, b;
    } cases[] = {
        {kCounter72, true, false}, {kCounter74, true, true},  {kCounter75, true, true},
        {kCounter77, false, true}, {kBlockBit1, true, false}, {kBlockBit2, false, true},
        {kSecondBit0, true, false}, {kControl24, false, true}, {kFrameHold, false, true},
        {kNothing, false, false},
    };
    for (const auto& c : cases) {
        RecordCharacter chr;
        // Each row sets a single source, so its two answers show which hold set that source
        // belongs to.
        switch (c.source) {
            case kCounter72: chr.status.requestCounters[72] = 1; break;
            // The value 2 shows that any count above 0 holds, not just 1.
            case kCounter74: chr.status.requestCounters[74] = 2; break;
            case kCounter75: chr.status.requestCounters[75] = 1; break;
            case kCounter77: chr.status.requestCounters[77] = 1; break;
            case kBlockBit1: chr.flagBlock.flagWord = 0x2; break;
            case kBlockBit2: chr.flagBlock.flagWord = 0x4; break;
            case kSecondBit0: chr.secondFlagWord = 0x1; break;
            case kControl24: chr.status.controlFlags = 1u << 24; break;
            case kFrameHold: chr.motion.frameFlags = ChrMotionStateRecord::kFrameFlagHold; break;
            // Sets the bits next to the ones the tests look at, so a test of the whole word
            // instead of a single bit would fail here.
            case kNothing: chr.flagBlock.flagWord = 0x1; chr.secondFlagWord = 0x2; break;
        }
        EXPECT_EQ(TestHoldSetA(&chr), c.a) << c.source;
        EXPECT_EQ(TestHoldSetB(&chr), c.b) << c.source;
    }
    EXPECT_FALSE(TestHoldSetA(nullptr));
    EXPECT_FALSE(TestHoldSetB(nullptr));
}

TEST(ChrUtilityStatus, HandKindByStateEffectElseFlag98) {
    // The order of the decision: bit 4 of the second word refuses first; then the low byte of the
    // state effect id decides, 1 for no and 2 for yes; flag 98 counts only when neither applies.
    // So 0x101 gives no even with the flag set, and 0x302 gives yes without it.
    const struct {
        bool effects;
        zk_int32 stateEffectId;
        zk_uint32 secondFlagWord;
        bool flag98, expected;
    } cases[] = {
        {false, 0, 0, true, true},       {false, 0, 0, false, false},
        {true, 0x101, 0, true, false},   // low byte 1
        {true, 0x302, 0, false, true},   // low byte 2
        {true, 3, 0, true, true},        {true, 3, 0, false, false},
        {true, 2, 0x10, true, false},    // bit 4 of the second word wins
        {false, 0, 0x10, true, false},
    };
    for (const auto& c : cases) {
        RecordCharacter chr;
        ChrSpEffectCtrlFake effects;
        effects.stateEffectId = c.stateEffectId;
        // Without effects the pointer is left alone, which sends the decision on to the flag.
        if (c.effects) chr.UseSpEffects(&effects);
        chr.secondFlagWord = c.secondFlagWord;
        chr.status.SetStatusFlag(ChrStatusFlag::MainRowByte38Set, c.flag98);
        EXPECT_EQ(TestHandKindOrFlag98(&chr), c.expected) << c.stateEffectId << " " << c.secondFlagWord;
    }
    EXPECT_FALSE(TestHandKindOrFlag98(nullptr));
}

TEST(ChrUtilityStatus, GeneratorOriginMarksAGeneratedCharacter) {
    RecordCharacter chr;
    // A new character's origin must be a value other than 0, because 0 is itself a valid origin.
    EXPECT_FALSE(HasGeneratorId(&chr));
    chr.generatorOrigin = 0;  // block 0, id 0, index 0 is still a generator's
    EXPECT_TRUE(HasGeneratorId(&chr));
    chr.generatorOrigin = (5 << 8) | 3;
    EXPECT_TRUE(HasGeneratorId(&chr));
    EXPECT_FALSE(HasGeneratorId(nullptr));
}

TEST(ChrUtilityInventory, WithoutGameDataOnlyTheStatusFlagsRefuse) {
    RecordCharacter chr;
    EXPECT_TRUE(CheckInventoryA(&chr));
    EXPECT_TRUE(CheckInventoryB(&chr, 5));
    // Each check has its own refusing flag: this one stops A and leaves B passing, and the one set
    // further down stops B.
    chr.status.SetStatusFlag(ChrStatusFlag::Dying, true);
    EXPECT_FALSE(CheckInventoryA(&chr));
    EXPECT_TRUE(CheckInventoryB(&chr, 5));
    chr.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
    EXPECT_FALSE(CheckInventoryB(&chr, 5));
    // A missing character is refused, although a missing inventory lets everything through.
    EXPECT_FALSE(CheckInventoryA(nullptr));
    EXPECT_FALSE(CheckInventoryB(nullptr, 5));
}

class InventoryTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before the game is started.
        GameTest::SetUp();
        game = StartInPlay();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->GetGameDataManager()->CreateInventory());
    }
    GameManagerImp* game = nullptr;
    InventoryEntryTestsStandIn* inventory = &GetInventoryEntryTestsStandIn();
};

TEST_F(InventoryTest, TheInventoryDecides) {
    RecordCharacter chr;
    inventory->valuesPassingA = {4, 0, -2};
    inventory->valuesPassingB = {9};
    const struct {
        zk_int32 current;
        bool a;
    } cases[] = {{4, true}, {5, false}, {0, false}, {-2, false}};  // 0 and -2 pass the test, not > 0
    for (const auto& c : cases) {
        inventory->currentValue = c.current;
        EXPECT_EQ(CheckInventoryA(&chr), c.a) << c.current;
    }
    // B judges the value passed in and not the current one, which is still -2 from the last row.
    EXPECT_TRUE(CheckInventoryB(&chr, 9));
    EXPECT_FALSE(CheckInventoryB(&chr, 4));
    // 4 passes the inventory test, so the refusal that follows can come only from the flag.
    inventory->currentValue = 4;
    chr.status.SetStatusFlag(ChrStatusFlag::Dying, true);
    EXPECT_FALSE(CheckInventoryA(&chr));
    // Without the player's item inventory nothing is tested.
    chr.status.SetStatusFlag(ChrStatusFlag::Dying, false);
    // 5 was refused above while the inventory existed; it passes once the inventory is released,
    // and so does 4 for B.
    inventory->currentValue = 5;
    game->GetGameDataManager()->ReleaseInventory();
    EXPECT_TRUE(CheckInventoryA(&chr));
    EXPECT_TRUE(CheckInventoryB(&chr, 4));
}

// A gimmick that records what its own acceptance test was asked.
struct RecordingGimmick : MapObjGimmickComponent {
    struct Approach {
        Vector4 position;
        Vector4 forward;
        Vector4 direction;
    };
    bool CanReact(const Vector4& position, const Vector4& forward, const Vector4& direction) override {
        // The arguments are references, so their values are copied into the list and can be
        // checked after the call has returned.
        approaches.push_back({position, forward, direction});
        return accepts;
    }
    bool accepts = false;
    std::vector<Approach> approaches;
};

// A map entity whose object row lets characters' actions reach it and whose state-act graph has
// seen an animation; it holds components it does not own.
struct GimmickEntity {
    // ObjectRow runs while reaction is being initialised and writes into objectRow, which
    // therefore has to be declared before it. Were objectRow declared later, its own initialiser
    // would zero the switch byte again.
    GimmickEntity() : reaction(MapParamRow(), ObjectRow()) {
        // The animation must be set and the control attached before the marked read below, which
        // is called for its effect and not for its result.
        ctrl.animation = 7;
        stateAct.SetCtrl(&ctrl);
        stateAct.GetCurrentAnimationMarked();
        entity.AddComponent(&gimmick);
        entity.AddComponent(&reaction);
        entity.AddComponent(&stateAct);
    }
    // The entity is the first of these objects to be declared and so the last to be destroyed; the
    // components have to leave it before they die.
    ~GimmickEntity() {
        entity.RemoveComponent(&stateAct, false);
        entity.RemoveComponent(&reaction, false);
        entity.RemoveComponent(&gimmick, false);
    }
    MapParamRow ObjectRow() {
        objectRow[MapObjGimmickComponent::kReactionSwitchAt] = 1;
        MapParamRow row;
        // The row points into this object's own buffer, so it is good only while the object lives,
        // and a copied GimmickEntity would still refer to the first one's bytes.
        row.data = objectRow;
        row.size = sizeof(objectRow);
        return row;
    }
    zk_uint8 objectRow[32] = {};
    MapEntity entity;
    RecordingGimmick gimmick;
    MapObjReactionComponent reaction;
    ZKTest::FakeStateActCtrl ctrl;
    MapObjStateActComponent stateAct;
};

// The gimmick hears the character's position and facing with the target direction normalised over
// four lanes, and takes the react flag only when it accepts.
TEST(ChrUtilityMapObjects, GimmickOfferedTheNormalisedDirection) {
    // 3 and -4 have length 5 and give 0.6 and -0.8. The last row puts the 4 in the w lane:
    // ignoring w would give a y of 1 instead of 0.6.
    const struct {
        Vector4 target, expected;
        bool accepts;
    } cases[] = {
        {{0.0f, 0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, true},
        {{3.0f, 0.0f, -4.0f, 0.0f}, {0.6f, 0.0f, -0.8f, 0.0f}, false},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, true},  // zero stays zero
        {{0.0f, 3.0f, 0.0f, 4.0f}, {0.0f, 0.6f, 0.0f, 0.8f}, true},  // w counts
    };
    for (const auto& c : cases) {
        GimmickEntity object;
        object.gimmick.accepts = c.accepts;
        RecordCharacter chr;
        chr.status.targetDirection = c.target;
        ActivateMapComponentTowards(&object.entity, &chr);
        // The gimmick is asked exactly once, whether it accepts or not; the assertion also guards
        // the index below.
        ASSERT_EQ(object.gimmick.approaches.size(), 1u);
        const RecordingGimmick::Approach& asked = object.gimmick.approaches[0];
        EXPECT_NEAR(asked.direction.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(asked.direction.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(asked.direction.z, c.expected.z, 1e-6f);
        EXPECT_NEAR(asked.direction.w, c.expected.w, 1e-6f);
        Vector4 position;
        Vector4 forward;
        chr.GetPosition(&position);
        chr.GetForward(&forward);
        // Compared bit for bit, since position and facing must arrive unchanged; only the
        // direction is recomputed and needs a tolerance.
        EXPECT_EQ(std::memcmp(&asked.position, &position, sizeof(Vector4)), 0);
        EXPECT_EQ(std::memcmp(&asked.forward, &forward, sizeof(Vector4)), 0);
        // The react flag is visible as the fixed speed of the state-act component; a refusal
        // leaves it unset.
        EXPECT_EQ(object.stateAct.IsFixedSpeed(), c.accepts);
    }
    MapEntity bare;
    RecordCharacter chr;
    ActivateMapComponentTowards(&bare, &chr);  // no component: nothing to ask
    ActivateMapComponentTowards(nullptr, &chr);
    GimmickEntity object;
    ActivateMapComponentTowards(&object.entity, nullptr);
    // Without a character there is no position or direction to offer, so the gimmick must not be
    // asked at all.
    EXPECT_TRUE(object.gimmick.approaches.empty());
}

}  // namespace ChrUtilityRoutinesTest
