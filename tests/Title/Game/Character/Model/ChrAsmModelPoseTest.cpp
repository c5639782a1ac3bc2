// Part poses: bones matched by name (the part's trajectory following the character's master), the
// character's bones copied over, body scaling by the bone parameter table, and a part hung from an
// attachment point by its own dummy polygon or its origin.
#include "Title/Source/Game/Character/Model/ChrAsmModelPose.h"

#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Model/ChrBodyScale.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace ChrAsmModelPoseTest {

// Sizes both transform lists to the names, so one index means the same bone in all three.
ChrAsmPoseModel MakeModel(std::vector<std::string> names) {
    ChrAsmPoseModel model;
    model.boneNames = std::move(names);
    model.local.resize(model.boneNames.size());
    model.derived.resize(model.boneNames.size());
    return model;
}

// Trajectory pairs with Master and Neck with Neck, while Cape has no partner and is left out. The
// two index lists run in parallel: entry 1 says that part bone 1 copies owner bone 2.
TEST(ChrAsmModelPoseBone, TrajectoryFollowsMasterAndTheCharactersBonesAreCopied) {
    ChrAsmPoseModel owner = MakeModel({"Master", "Spine", "Neck"});
    ChrAsmPoseModel part = MakeModel({"Trajectory", "Neck", "Cape"});
    owner.local[0].position = {1.0f, 2.0f, 3.0f, 1.0f};
    owner.local[2].rotation = {0.0f, 1.0f, 0.0f, 0.0f};
    owner.world.row[3] = {5.0f, 0.0f, 0.0f, 1.0f};
    ChrAsmModelPoseBone pose;
    // The body scale may be null; the bones are then still bound and copied.
    ASSERT_TRUE(pose.BindToBones(&owner, nullptr, &part));
    EXPECT_EQ(pose.GetPartBones(), (std::vector<zk_int32>{0, 1}));
    EXPECT_EQ(pose.GetOwnerBones(), (std::vector<zk_int32>{0, 2}));
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.local[0].position.y, 2.0f);
    EXPECT_FLOAT_EQ(part.local[1].rotation.y, 1.0f);
    // The part takes over the character's world matrix as well as the matched bones.
    EXPECT_FLOAT_EQ(part.world.row[3].x, 5.0f);
    pose.Reset();
    EXPECT_TRUE(pose.GetPartBones().empty());
}

// A body scale of type 3 whose value 4 is 0.5.
class ChrAsmModelPoseBodyScale : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ZKTest::ChrParamRow row(3, 20);
        // Value 4 is the float at byte 4 * 4 = 16, the last in the 20-byte row.
        row.F32(16, 0.5f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrEditParamBodyScale, ZKTest::WriteChrParamTable({row})));
        ASSERT_TRUE(scale.Init(3));
        ASSERT_FLOAT_EQ(scale.GetValue(4), 0.5f);
    }
    void TearDown() override {
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ChrBodyScale scale;
};

// The two percentages are the limits reached at values of -1 and 1, and the sign chooses between
// them. For 0.5 the high one counts: 1 + 0.5 * (120 - 100) / 100 = 1.1. For -0.5 the low one does:
// 1 - 0.5 * (100 - 80) / 100 = 0.9.
TEST(ChrAsmModelPoseBone, TheBodyScaleFactorUsesTheHighOrLowPercentage) {
    EXPECT_NEAR(ChrAsmModelPose::BodyScaleFactor(0.5f, 80, 120), 1.1f, 1e-6f);
    EXPECT_NEAR(ChrAsmModelPose::BodyScaleFactor(-0.5f, 80, 120), 0.9f, 1e-6f);
}

TEST_F(ChrAsmModelPoseBodyScale, OnlyMarkedBonesAreScaledOnTheirAxesByTheirValue) {
    ChrAsmPoseModel owner = MakeModel({"Master", "Arm"});
    ChrAsmPoseModel part = MakeModel({"Master", "Arm"});
    // Each part bone has a 140-byte entry, in which byte 137 is the low percentage, byte 138 the
    // high one and byte 139 selects the value and the axes.
    zk_uint8 table[2][140] = {};
    for (auto& entry : table) {
        entry[137] = 80;
        entry[138] = 120;
    }
    table[0][139] = 0x29;  // value 5: not body-scaled
    // 0x21 is 4 * 8 + 1: the value index sits above the low three bits, and bit 0 marks x. In the
    // same way 0x29 is 5 * 8 + 1, and index 5 is past the last body value.
    table[1][139] = 0x21;  // x by value 4
    part.boneParams = &table[0][0];
    part.boneParamEntrySize = 140;
    ChrAsmModelPoseBone pose;
    ASSERT_TRUE(pose.BindToBones(&owner, &scale, &part));
    pose.SetScale({2.0f, 1.0f, 1.0f, 1.0f});
    pose.SetOffset({0.0f, 0.5f, 0.0f, 0.0f});
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.derived[0].scale.x, 1.0f);
    // The part's own scale and the body factor multiply: 2.0 * 1.1 = 2.2. Bone 0 keeps 1.0
    // although SetScale asked for 2.0, so that scale too reaches only a bone marked for body
    // scaling.
    EXPECT_NEAR(part.derived[1].scale.x, 2.2f, 1e-5f);
    EXPECT_FLOAT_EQ(part.derived[1].scale.y, 1.0f);
    EXPECT_FLOAT_EQ(part.derived[1].position.y, 0.5f);
    // A table too short for byte 139 scales nothing.
    part.boneParamEntrySize = 139;
    // The earlier update left 2.2 here, so the scale is put back to 1 first; otherwise the old
    // result would hide whether this update scaled anything.
    part.derived[1].scale = {1.0f, 1.0f, 1.0f, 1.0f};
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.derived[1].scale.x, 1.0f);
}

TEST(ChrAsmModelPoseDummyPolygon, APartHangsByItsOwnDummyPolyOrItsOrigin) {
    ChrAsmPoseModel owner = MakeModel({"Master"});
    ChrAsmPoseModel part = MakeModel({"Master"});
    Matrix44 attach = Matrix44::Identity();
    attach.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    owner.dummyPolys.push_back({191, attach});
    Matrix44 own = Matrix44::Identity();
    own.row[3] = {0.0f, 1.0f, 0.0f, 1.0f};
    part.dummyPolys.push_back({10, own});
    ChrAsmModelPoseDummyPolygon pose;
    // The first id, 191, is looked up on the character and the second, 10, on the part.
    ASSERT_TRUE(pose.BindToDummyPoly(&owner, nullptr, &part, 191, 10));
    pose.Update(0.0f);
    // The part's world matrix is the attachment combined with the inverse of its own point. That
    // point lies at y = 1, so the part's origin ends up at (10, -1, 0).
    EXPECT_FLOAT_EQ(part.world.row[3].x, 10.0f);
    EXPECT_FLOAT_EQ(part.world.row[3].y, -1.0f);  // its own point lands on the attachment
    // The same pose is bound again without a Reset. An id the part lacks does not fail the bind;
    // the part then hangs by its origin, so y returns to 0.
    ASSERT_TRUE(pose.BindToDummyPoly(&owner, nullptr, &part, 191, 192));
    EXPECT_EQ(pose.GetOwn(), -1);  // the part has no 192
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.world.row[3].y, 0.0f);
    pose.SetDummyPolys(300, -1);  // the character has no 300: its world matrix
    owner.world.row[3] = {0.0f, 0.0f, 7.0f, 1.0f};
    pose.Update(0.0f);
    EXPECT_FLOAT_EQ(part.world.row[3].z, 7.0f);
}

}  // namespace ChrAsmModelPoseTest
