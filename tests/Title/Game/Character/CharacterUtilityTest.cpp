// The character utility functions: the recently-drawn tests over the body and equipment models,
// the bone-rule loader over well-formed and malformed bone data, the remaining fraction and the
// ten-byte row look-up.
#include "Title/Source/Game/Character/CharacterUtility.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ModelBoneDataWriter.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/App/AppLog.h"
#include "Title/Source/Game/Character/CharacterCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Animation/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/MdlSkeleton.h"

namespace CharacterUtilityTest {

// A character with a body model and, when given one, an equipment assembly.
class DrawnCharacter : public CharacterCtrl {
public:
    // The base class reaches its model through a pointer, so it is aimed at this object's own
    // member. The assembly stays unattached until UseAssembly is called.
    DrawnCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 2, 1) {
        m_modelCtrl = &model;
        model.drawModel = &body;
    }
    // The members are destroyed before the base destructor runs, so the pointers are cleared here
    // or the base would be left with addresses of dead objects.
    ~DrawnCharacter() override {
        m_modelCtrl = nullptr;
        m_appearance = nullptr;
    }
    void UseAssembly(bool on) { m_appearance = on ? &assembly : nullptr; }

    CharacterModelCtrl model;
    AppFlverModelCtrl body{ZKKR::GetDefaultHeap()};
    // Not part of the character until a test puts it in a model slot of the assembly.
    AppFlverModelCtrl weapon{ZKKR::GetDefaultHeap()};
    ChrAsmCtrl assembly;
};

class DrawnTest : public ::testing::Test {
protected:
    // The current frame is static and shared by all models, so it goes back to 0 for the next
    // test.
    void TearDown() override { AppFlverModelCtrl::SetCurrentFrame(0); }
    DrawnCharacter character;
};

// Stamps the weapon later than the body, so the assembly decides the answer while it is worn and
// the body's older stamp decides once it is taken off.
TEST_F(DrawnTest, TheLatestDrawOfTheBodyOrAnEquipmentModelWithinNFramesCounts) {
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 90);
    character.weapon.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 100);
    character.assembly.equipSlotModels[2] = &character.weapon;  // slot 8
    character.UseAssembly(true);
    // The latest of the two stamps counts: 100 from the weapon, not 90 from the body.
    EXPECT_EQ(GetLatestModelFrame(&character, &GetLastMainViewFrame), 100u);
    // The limit is inclusive: 105 - 100 = 5 is still recent for 5 frames, and frame 106 is the
    // first that is not.
    AppFlverModelCtrl::SetCurrentFrame(105);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    AppFlverModelCtrl::SetCurrentFrame(106);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    // Without the assembly the body alone is judged.
    character.UseAssembly(false);
    AppFlverModelCtrl::SetCurrentFrame(95);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    // The body was stamped at 90, so 95 was its last recent frame. Had the weapon still counted,
    // 96 would pass.
    AppFlverModelCtrl::SetCurrentFrame(96);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    EXPECT_FALSE(IsDrawnInMainViewRecently(nullptr, 5));
}

// Each kind of draw has its own stamp, and only the counted one answers for the main view. The any
// and shadow stamps alone satisfy the secondary test.
TEST_F(DrawnTest, MainViewAndSecondaryPassDrawsAreKeptApart) {
    // Queued in an uncounted pass and a shadow pass only.
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampAny, 100);
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, 100);
    AppFlverModelCtrl::SetCurrentFrame(100);
    EXPECT_FALSE(IsDrawnInMainViewRecently(&character, 5));
    EXPECT_TRUE(IsDrawnInSecondaryPassRecently(&character, 5));
    character.body.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 100);
    EXPECT_TRUE(IsDrawnInMainViewRecently(&character, 5));
    // The secondary test has the same window: 106 - 100 = 6 is over 5.
    AppFlverModelCtrl::SetCurrentFrame(106);
    EXPECT_FALSE(IsDrawnInSecondaryPassRecently(&character, 5));
}

// Loads bone data into a driver set over a skeleton of three bones with indices 0 to 2. Record i
// of the data is the rule of bone i.
class BoneRulesTest : public ::testing::Test {
protected:
    // The set must have its skeleton before rules are loaded, since it refuses rules for bones the
    // skeleton lacks.
    void SetUp() override {
        AppLog::SetEnabled(false);
        skeleton = MorphemeMotionTestSupport::MakeTestSkeleton();  // Root > Spine > Head
        ASSERT_NE(skeleton, nullptr);
        ASSERT_TRUE(set.SetSkeleton(skeleton));
    }
    // The set is emptied before the skeleton's reference is given up, so it never holds on to a
    // skeleton that may be gone.
    void TearDown() override {
        set.Clear();
        skeleton->Unref();
        AppLog::SetEnabled(true);
    }
    // The data only borrows the bytes, so they must outlive the call. A temporary vector passed by
    // a test does, as it lives to the end of the full expression.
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
    // Starts at a value no load can give, so a count that was never written shows.
    zk_int32 added = -1;
    EXPECT_EQ(Load(bytes, &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 1);
    ASSERT_EQ(set.GetDriverCount(), 1u);
    // The driver is Head's rule: record 2 names the target, its links 1 and 0 become the two
    // sources, and kind 1 stays 1.
    EXPECT_EQ(set.GetDriver(0).target, 2);
    EXPECT_EQ(set.GetDriver(0).sourceA, 1);
    EXPECT_EQ(set.GetDriver(0).sourceB, 0);
    EXPECT_EQ(set.GetDriver(0).kind, 1);
    EXPECT_EQ(set.GetDriver(0).weight, 0.75f);

    // The drivers of the first load are dropped so that the counts below belong to the second, and
    // the skeleton is set again before loading.
    set.Clear();
    set.SetSkeleton(skeleton);
    // Empty records stand for bones without a rule. Only Spine has one, of kind 2, which the set
    // stores as 0.
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({{}, {2, 0, 1.0f, 2}, {}}), &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(set.GetDriver(0).kind, 0);
    // A rule naming a bone beyond the skeleton is refused by the set.
    set.Clear();
    set.SetSkeleton(skeleton);
    // The fourth record belongs to bone 3, which does not exist. The data is well formed, so the
    // load still succeeds, with nothing added.
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({{}, {}, {}, {0, 1, 1.0f, 1}}), &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 0);
}

// The sample holds two good rules, yet a fault anywhere must leave the set empty: the data is
// accepted or refused as a whole.
TEST_F(BoneRulesTest, MalformedBoneDataIsRefusedWholeAndNoBoneDataAddsNothing) {
    const std::vector<ZKTest::BoneRuleRecordSpec> bones = {{1, 0, 1.0f, 1}, {}, {1, 0, 1.0f, 1}};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // One byte is missing from the very end, so the first two records are still complete.
    std::vector<uint8_t> cut = ZKTest::WriteModelBoneData(bones);
    cut.pop_back();
    // Each case breaks one thing: a count of 4 over three records, a record size of 0x88 where
    // 0x90 is accepted, or a count of 1 with no record behind it.
    const Case cases[] = {
        {"a count past the records", ZKTest::WriteModelBoneData(bones, 16, 0x90, 4)},
        {"records too short for the rule fields", ZKTest::WriteModelBoneData(bones, 16, 0x88)},
        {"a header shorter than 12 bytes", std::vector<uint8_t>(11, 0)},
        {"the last record cut short", cut},
        {"the first record beyond the data", ZKTest::WriteModelBoneData({}, 16, 0x90, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zk_int32 added = -1;
        EXPECT_EQ(Load(c.bytes, &added), kBoneRulesMalformed);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(set.GetDriverCount(), 0u);
    }
    // Having no data is not an error: the load succeeds and sets the count to 0.
    ModelBoneData none;
    zk_int32 added = -1;
    EXPECT_EQ(LoadRules(set, *skeleton, none, &added), kBoneRulesLoaded);
    EXPECT_EQ(added, 0);
    // A count of 0 with any record size is simply empty.
    EXPECT_EQ(Load(ZKTest::WriteModelBoneData({}, 12, 0), &added), kBoneRulesLoaded);
}

TEST(CharacterUtility, RemainingFractionAndRowBytes) {
    struct Fraction {
        zk_float32 x, limit, expected;
    };
    // The result is 1 - x / limit held between 0 and 1: 5 of 10 gives 0.5, -2 of 10 stays at 1 and
    // 12 of 10 at 0. A limit of 0 or less gives 0 and is never divided by.
    for (const Fraction& f :
         {Fraction{0.0f, 10.0f, 1.0f}, Fraction{5.0f, 10.0f, 0.5f}, Fraction{10.0f, 10.0f, 0.0f},
          Fraction{3.0f, 0.0f, 0.0f}, Fraction{-2.0f, 10.0f, 1.0f}, Fraction{12.0f, 10.0f, 0.0f},
          Fraction{3.0f, -1.0f, 0.0f}})
        EXPECT_FLOAT_EQ(GetRemainingFraction(f.x, f.limit), f.expected) << f.x << " of " << f.limit;

    // The index counts from 1, so 1 reads the first byte, 11, and 10 the last, 20. Index 0, 11, -1
    // and a null row all give 0.
    const zk_uint8 row[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(GetRowByteByIndex(row, 0), 0);
    EXPECT_EQ(GetRowByteByIndex(row, 1), 11);
    EXPECT_EQ(GetRowByteByIndex(row, 10), 20);
    EXPECT_EQ(GetRowByteByIndex(row, 11), 0);
    EXPECT_EQ(GetRowByteByIndex(row, -1), 0);
    EXPECT_EQ(GetRowByteByIndex(nullptr, 3), 0);
}

}  // namespace CharacterUtilityTest
