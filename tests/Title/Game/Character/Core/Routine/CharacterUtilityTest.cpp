// The character utility functions: the recently-drawn tests over the body and equipment models,
// the bone-rule loader over well-formed and malformed bone data, the remaining fraction and the
// ten-byte row look-up.
#include "Title/Source/Game/Character/Core/Routine/CharacterUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ModelBoneDataWriter.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace CharacterUtilityTest {

// An assembled model's part drawn through a model controller of the test's.
class ModelPart : public ChrAsmModelBase {
public:
    // Only a reference is kept, so the controller must outlive the part.
    explicit ModelPart(AppFlverModelCtrl& model) : m_model(model) {}
    AppFlverModelCtrl* GetModelCtrl() const override { return &m_model; }

private:
    AppFlverModelCtrl& m_model;
};

// A character with a body model and, when given one, an equipment assembly.
class DrawnCharacter : public CharacterCtrl {
public:
    DrawnCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 2, 1) {
        m_modelCtrl = &model;
        model.drawModel = &body;
    }
    // Members are destroyed before the base class destructor runs, so the pointers lent to the
    // base are cleared here, while the objects behind them still exist.
    ~DrawnCharacter() override {
        m_modelCtrl = nullptr;
        m_appearance = nullptr;
    }
    void UseAssembly(bool on) { m_appearance = on ? &assembly : nullptr; }

    ZKTest::TestCharacterModelCtrl model;
    AppFlverModelCtrl body{ZKKR::GetDefaultHeap()};
    AppFlverModelCtrl weapon{ZKKR::GetDefaultHeap()};
    // Declared after the weapon and therefore destroyed before it, since a part placed in the
    // assembly refers to the weapon's controller.
    ChrAsmTestCtrl assembly;
};

class DrawnTest : public ::testing::Test {
protected:
    // The current frame is static and would carry over into later tests, so it goes back to 0.
    void TearDown() override { AppFlverModelCtrl::SetCurrentFrame(0); }
    DrawnCharacter character;
};

TEST_F(DrawnTest, TheLatestDrawOfTheBodyOrAnEquipmentModelWithinNFramesCounts) {
    // The two stamps differ so that the result shows which model was judged: 100 can come only
    // from the weapon, 90 only from the body.
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 90);
    character.weapon.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 100);
    // The part that shows armour slot 8 draws through the weapon's controller.
    character.assembly.GetModel()->SetPart(ChrAsmModel::EquipSlotToPartSlot(8),
                                           std::make_unique<ModelPart>(character.weapon));
    character.UseAssembly(true);
    EXPECT_EQ(GetLatestModelFrame(&character, &GetLastMainViewFrame), 100u);
    // The limit is inclusive: 105 - 100 = 5 still counts as recent, while 106 - 100 = 6 does not.
    AppFlverModelCtrl::SetCurrentFrame(105);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    AppFlverModelCtrl::SetCurrentFrame(106);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    // Without the assembly the body alone is judged.
    character.UseAssembly(false);
    // The same limit measured from the body's stamp: 95 - 90 = 5 passes and 96 - 90 = 6 fails. The
    // weapon's stamp of 100 no longer takes part.
    AppFlverModelCtrl::SetCurrentFrame(95);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    AppFlverModelCtrl::SetCurrentFrame(96);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    EXPECT_FALSE(IsDrawnInMainViewRecently(nullptr, 5));
}

TEST_F(DrawnTest, MainViewAndSecondaryPassDrawsAreKeptApart) {
    // Queued in an uncounted pass and a shadow pass only.
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampAny, 100);
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, 100);
    AppFlverModelCtrl::SetCurrentFrame(100);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    EXPECT_TRUE(IsDrawnInSecondaryPassRecently(&character, 5));
    // A counted stamp on the same model is what turns the main view answer to true; the frame has
    // not moved since the check that failed.
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 100);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    AppFlverModelCtrl::SetCurrentFrame(106);
    EXPECT_FALSE(IsDrawnInSecondaryPassRecently(&character, 5));
}

class BoneRulesTest : public ::testing::Test {
protected:
    // Logging is switched off for the whole program, not just this fixture, so TearDown has to
    // switch it on again. The skeleton comes with a reference that the fixture gives up at the
    // end.
    void SetUp() override {
        AppLog::SetEnabled(false);
        skeleton = MorphemeMotionTestSupport::MakeTestSkeleton();  // Root > Spine > Head
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(set.SetSkeleton(skeleton));
    }
    void TearDown() override {
        // The set is emptied while the skeleton is still held, so it never works on a skeleton
        // whose reference has been given up.
        set.Clear();
        skeleton->Unref();
        AppLog::SetEnabled(true);
    }
    // The bone data only points into the vector's bytes, so the vector must live until the call
    // returns. A temporary passed as the argument does.
    BoneRuleLoadResult Load(const std::vector<uint8_t>& bytes, zk_int32* added) {
        ModelBoneData data;
        data.bytes = bytes.data();
        data.size = bytes.size();
        return LoadRules(set, *skeleton, data, added);
    }

    MdlSkeleton* skeleton = nullptr;
    BoneDriverSet set{ZKKR::GetDefaultHeap()};
};

TEST_F(BoneRulesTest, KindsOneAndTwoBecomeModesOneAndZeroOthersAndUnlinkedBonesAreSkipped) {
    // Root: kind 3 (mode -1, refused); Spine: kind 2 without a second link (skipped); Head: kind 1.
    const std::vector<uint8_t> bytes =
        ZKTest::WriteModelBoneData({{1, 2, 0.25f, 3}, {0, -1, 0.5f, 2}, {1, 0, 0.75f, 1}});
    // Starting from -1 shows that the loader really writes the count, since neither 0 nor 1 could
    // be left over.
    zk_int32 added = -1;
    EXPECT_EQ(Load(bytes, &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(set.GetDriverCount(), 1u);
    // A record's position is its target bone, and its fields are the two links, the weight and the
    // kind. Record 2, {1, 0, 0.75, 1}, therefore drives bone 2 from bones 1 and 0.
    EXPECT_EQ(set.GetDriver(0).target, 2);
    EXPECT_EQ(set.GetDriver(0).sourceA, 1);
    EXPECT_EQ(set.GetDriver(0).sourceB, 0);
    EXPECT_EQ(set.GetDriver(0).kind, 1);
    EXPECT_EQ(set.GetDriver(0).weight, 0.75f);

    // Emptying the set makes the next rule driver 0 again, so its mode is not confused with that
    // of the rule loaded before.
    set.Clear();
    set.SetSkeleton(skeleton);
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({{}, {2, 0, 1.0f, 2}, {}}), &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(set.GetDriver(0).kind, 0);
    // A rule naming a bone beyond the skeleton is refused by the set.
    set.Clear();
    set.SetSkeleton(skeleton);
    // The skeleton has bones 0 to 2, so the record at position 3 has no target. This is not
    // malformed data: the load still succeeds and merely adds 0 rules.
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({{}, {}, {}, {0, 1, 1.0f, 1}}), &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 0);
}

TEST_F(BoneRulesTest, MalformedBoneDataIsRefusedWholeAndNoBoneDataAddsNothing) {
    // Records 0 and 2 hold linked rules, so a loader that added rules before it had checked all
    // the data would leave drivers behind.
    const std::vector<ZKTest::BoneRuleRecordSpec> bones = {{1, 0, 1.0f, 1}, {}, {1, 0, 1.0f, 1}};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> cut = ZKTest::WriteModelBoneData(bones);
    // One missing byte is the smallest cut that makes the last record incomplete.
    cut.pop_back();
    // The writer's last two arguments override the record size and the count, so the header can
    // disagree with what follows: a count of 4 over three records, or of 1 over none.
    const Case cases[] = {
        {"a count past the records", ZKTest::WriteModelBoneData(bones, 16, 0x90, 4)},
        {"records too short for the rule fields", ZKTest::WriteModelBoneData(bones, 16, 0x88)},
        {"a header shorter than 12 bytes", std::vector<uint8_t>(11, 0)},
        {"the last record cut short", cut},
        {"the first record beyond the data", ZKTest::WriteModelBoneData({}, 16, 0x90, 1)},
    };
    // The set is not cleared between cases, so a driver wrongly added by one case would also fail
    // those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zk_int32 added = -1;
        EXPECT_EQ(Load(c.bytes, &added), kBoneRulesMalformed);
        // A refusal still writes the count, replacing the -1 with 0.
        EXPECT_EQ(added, 0);
        EXPECT_EQ(set.GetDriverCount(), 0u);
    }
    // Default bone data stands for a model without any, which counts as a successful load, unlike
    // the short header above.
    ModelBoneData none;
    zk_int32 added = -1;
    EXPECT_EQ(LoadRules(set, *skeleton, none, &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 0);
    // A count of 0 with any record size is simply empty.
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({}, 12, 0), &added), kBoneRulesLoaded);
}

// A calculator whose lack-of-stats factor and load reductions are fixed, noting what it was asked.
class FixedCalculator : public ChrGameParamCalculator {
public:
    // The method is const, so the noted arguments are mutable. The factor of 2 doubles a cost,
    // which shows whether the calculator was used.
    zk_float32 GetLackOfStatsFactorUpById(zk_int32 id, zk_float32 a) const override {
        askedId = id;
        askedValue = a;
        return 2.0f;
    }
    zk_float32 GetLoadReduction(zk_int32 id) const override {
        // Three different values reveal which id a drain rate asks for: 0.25 means 30, 0.5 means
        // 31 and 0.75 some other id.
        return id == 30 ? 0.25f : id == 31 ? 0.5f : 0.75f;
    }
    mutable zk_int32 askedId = -1;
    mutable zk_float32 askedValue = -1.0f;
};

// A character with rows, a motion state record, a calculator and equipment data of its own.
class StaminaCharacter : public CharacterCtrl {
public:
    StaminaCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 2, 1) {
        m_motionStateRecord = &motionState;
        m_gameParamCalculator = &calculator;
        SetEquipData(&equipment);
        SetParamRows(main.data(), common.data(), nullptr);
    }
    ~StaminaCharacter() override {
        m_motionStateRecord = nullptr;
        m_gameParamCalculator = nullptr;
        SetEquipData(nullptr);
    }
    // Copying the bytes writes a float at a byte offset without needing an aligned float pointer.
    static void Put(std::vector<zk_uint8>& row, zk_size_t at, zk_float32 value) {
        std::memcpy(row.data() + at, &value, sizeof value);
    }

    ChrMotionStateRecord motionState;
    FixedCalculator calculator;
    EquipData equipment;
    // Both rows start as zeros, so a cost or rate that read a field the test had not filled would
    // come out as 0 and fail.
    std::vector<zk_uint8> main = std::vector<zk_uint8>(320, 0);
    std::vector<zk_uint8> common = std::vector<zk_uint8>(804, 0);
};

TEST(CharacterStamina, CostsScaleTheRowCostByTheActionAndTheNodeOrAttackFactor) {
    // In the common row the base cost is at 0x24, followed by the step, dodge, jump and standing
    // jump multipliers from 0x28 to 0x34, then the node factor at 0x38 and the attack factor at
    // 0x3C.
    StaminaCharacter c;
    // Base 10; dodge x3, step x2, jump x5, standing jump x7; d 0.5 while dodging or jumping, 4 in
    // an attack.
    for (auto [at, value] : {std::pair<zk_size_t, zk_float32>{0x24, 10.0f},
                             {0x28, 2.0f},
                             {0x2C, 3.0f},
                             {0x30, 5.0f},
                             {0x34, 7.0f},
                             {0x38, 0.5f},
                             {0x3C, 4.0f}})
        StaminaCharacter::Put(c.common, at, value);
    c.equipment.staminaCostValue = 0.125f;
    // Neither node active, no attack: d = 1, and the factor 2 asked for id 19 with the equipment value.
    EXPECT_FLOAT_EQ(GetDodgeStaminaCost(&c), 2.0f * 10.0f * 3.0f);
    EXPECT_EQ(c.calculator.askedId, 19);
    EXPECT_EQ(c.calculator.askedValue, 0.125f);
    EXPECT_FLOAT_EQ(GetStepStaminaCost(&c), 2.0f * 10.0f * 2.0f);
    c.motionState.attackActiveWord = 1;
    // The attack factor multiplies the earlier cost: 60 x 4 = 240.
    EXPECT_FLOAT_EQ(GetDodgeStaminaCost(&c), 2.0f * 10.0f * 3.0f * 4.0f);
    // An active dodge or jump node wins over the attack.
    for (zk_int32 slot : {10, 12}) {
        // The attack word is still set, so a result of 20 rather than 160 shows that the node
        // factor replaces the attack factor instead of multiplying with it.
        c.motionState.nodeStates[slot] = kNodeStateResolved | kNodeStateActive;
        EXPECT_FLOAT_EQ(GetStepStaminaCost(&c), 2.0f * 10.0f * 2.0f * 0.5f) << slot;
        // Only the active bit is dropped. The resolved bit alone must not count, and the next slot
        // is then tested by itself.
        c.motionState.nodeStates[slot] = kNodeStateResolved;
    }
    EXPECT_FLOAT_EQ(GetJumpStaminaCost(c.common.data(), &c.motionState, &c.calculator, 0.0f),
                    2.0f * 10.0f * 5.0f * 4.0f);
    // Without a motion record and a calculator both factors are 1, leaving 10 x 7 = 70.
    EXPECT_FLOAT_EQ(GetStandingJumpStaminaCost(c.common.data(), nullptr, nullptr, 0.0f), 10.0f * 7.0f);
    // This 0 comes from the last argument of the jump call, as the standing jump had no calculator
    // to ask.
    EXPECT_EQ(c.calculator.askedValue, 0.0f);
    // Without equipment data the value is 0; without a character or a common row the cost is 0.
    c.SetEquipData(nullptr);
    GetDodgeStaminaCost(&c);
    EXPECT_EQ(c.calculator.askedValue, 0.0f);
    EXPECT_EQ(GetDodgeStaminaCost(nullptr), 0.0f);
    EXPECT_EQ(GetJumpStaminaCost(nullptr, &c.motionState, &c.calculator, 1.0f), 0.0f);
}

TEST(CharacterStamina, DrainRatesTakeTheirCommonRateAndLoadReduction) {
    StaminaCharacter c;
    // The main row's rate of 2 is shared by all four drains; each has its own common rate, A to D
    // in order from 0x14 to 0x20.
    StaminaCharacter::Put(c.main, 0x3C, 2.0f);
    StaminaCharacter::Put(c.common, 0x14, 3.0f);
    StaminaCharacter::Put(c.common, 0x18, 5.0f);
    StaminaCharacter::Put(c.common, 0x1C, 7.0f);
    StaminaCharacter::Put(c.common, 0x20, 11.0f);
    const void* main = c.main.data();
    const void* common = c.common.data();
    EXPECT_FLOAT_EQ(GetStaminaDrainRateA(main, common, &c.calculator), 2.0f * 3.0f * 0.75f);
    EXPECT_FLOAT_EQ(GetStaminaDrainRateB(main, common, &c.calculator), 2.0f * 5.0f * 0.75f);
    EXPECT_FLOAT_EQ(GetStaminaDrainRateC(main, common, &c.calculator), 2.0f * 7.0f * 0.5f);
    // D is 2 x 11 x 0.25 = 5.5. Without a calculator the reduction drops out and 22 remains.
    EXPECT_FLOAT_EQ(GetStaminaDrainRateD(main, common, &c.calculator), 2.0f * 11.0f * 0.25f);
    EXPECT_FLOAT_EQ(GetStaminaDrainRateD(main, common, nullptr), 2.0f * 11.0f);
    EXPECT_EQ(GetStaminaDrainRateA(nullptr, common, &c.calculator), 0.0f);
    EXPECT_EQ(GetStaminaDrainRateA(main, nullptr, &c.calculator), 0.0f);
}

TEST(CharacterUtility, RemainingFractionAndRowBytes) {
    struct Fraction {
        zk_float32 x, limit, expected;
    };
    // The fraction is 1 - x / limit held between 0 and 1: 5 of 10 gives 0.5, -2 of 10 would give
    // 1.2 and is cut to 1, and 12 of 10 would give -0.2 and is raised to 0. A limit of 0 or below
    // gives 0, with no division to go wrong.
    for (const Fraction& f :
         {Fraction{0.0f, 10.0f, 1.0f}, Fraction{5.0f, 10.0f, 0.5f}, Fraction{10.0f, 10.0f, 0.0f},
          Fraction{3.0f, 0.0f, 0.0f}, Fraction{-2.0f, 10.0f, 1.0f}, Fraction{12.0f, 10.0f, 0.0f},
          Fraction{3.0f, -1.0f, 0.0f}})
        EXPECT_FLOAT_EQ(GetRemainingFraction(f.x, f.limit), f.expected) << f.x << " of " << f.limit;

    // Each byte is its index from one plus 10, so an answer that is off by one place shows up at
    // once.
    const zk_uint8 row[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Indices count from 1, so 0 names no byte. Index 10 is the last valid one, and anything
    // outside 1 to 10 gives 0, as does a null row.
    EXPECT_EQ(GetRowByteByIndex(row, 0), 0);
    EXPECT_EQ(GetRowByteByIndex(row, 1), 11);
    EXPECT_EQ(GetRowByteByIndex(row, 10), 20);
    EXPECT_EQ(GetRowByteByIndex(row, 11), 0);
    EXPECT_EQ(GetRowByteByIndex(row, -1), 0);
    EXPECT_EQ(GetRowByteByIndex(nullptr, 3), 0);
}

}  // namespace CharacterUtilityTest
