// The character's ragdoll control: mode blending, filters, bone flags, key bodies, blend times,
// the pose hand-over and the neutral answers without a ragdoll.
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Havok/hkpEntity.h"
#include "Title/Game/Character/ChrBodyTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Physics/Body/PXRagdoll.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "tests/Fixtures/ScriptedAnimation.h"

namespace ChrRagdollCtrlTest {

using ChrBodyTestSupport::BodyCharacter;

class AutomaticRagdollCtrl : public ChrRagdollCtrl {
public:
    using ChrRagdollCtrl::ChrRagdollCtrl;

protected:
    bool IsAutomaticRagdoll() const override { return true; }
};

// The character is declared before the control, so it is destroyed after it and the control's
// pointer stays good to the end. Initialise is left to each test, because several write to the
// character's records first.
class ChrRagdollCtrlTest : public ::testing::Test {
protected:
    // The ragdoll has to be there before Initialise: without one Initialise still succeeds, but
    // the control then has no ragdoll to test.
    void SetUp() override { ASSERT_TRUE(character.GiveRagdoll()); }
    // Initialises and brings the current mode to m at once.
    void Start(zk_int32 mode) {
        ASSERT_TRUE(ctrl.Initialise());
        ASSERT_NE(ctrl.GetRagdoll(), nullptr);
        // A blend time of 0 still does not switch here; the mode is only requested, and the
        // PreStep that follows takes it over.
        ctrl.SetMode(mode, 0.0f);
        ctrl.PreStep(0.1f);
        ASSERT_EQ(ctrl.GetCurrentMode(), mode);
    }
    // Needs an earlier successful Initialise on a character with a ragdoll, since the pointer is
    // dereferenced unchecked.
    PXRagdoll& Ragdoll() { return *ctrl.GetRagdoll(); }

    BodyCharacter character;
    ChrRagdollCtrl ctrl{&character};
};

TEST_F(ChrRagdollCtrlTest, BlendingOutReachesZeroAfterItsTimeAndOnlyThenSwitchesTheMode) {
    Start(2);
    // From weight 1 the ramp falls by 1/0.3 a second, so a step of 0.1 s takes off a third and
    // leaves 2/3.
    ctrl.SetMode(0, 0.3f);
    ctrl.PreStep(0.1f);
    EXPECT_NEAR(ctrl.GetBlendWeight(), 2.0f / 3.0f, 1e-5f);
    // The ragdoll gets an eased weight, the sine of the linear one over a quarter turn: 2/3
    // becomes sin 60 degrees, about 0.866. The control's own weight stays linear.
    EXPECT_NEAR(Ragdoll().m_blendWeight, std::sin(2.0f / 3.0f * 1.5707963f), 1e-5f);
    ctrl.PreStep(0.1f);
    // At 0.2 s the weight is about 1/3. The old mode must stay current until the weight is 0, or
    // the rest of the blend would be lost.
    EXPECT_EQ(ctrl.GetCurrentMode(), 2);
    EXPECT_EQ(Ragdoll().m_requestedMode, 2);
    // The total is now 0.31 s, just past the 0.3 s ramp, so rounding cannot leave a remainder. The
    // weight must stop at exactly 0, not run on to about -0.03.
    ctrl.PreStep(0.11f);
    EXPECT_EQ(ctrl.GetBlendWeight(), 0.0f);
    EXPECT_EQ(ctrl.GetBlendRate(), 0.0f);
    EXPECT_EQ(ctrl.GetCurrentMode(), 0);
    EXPECT_EQ(Ragdoll().GetMode(), 0);
}

TEST_F(ChrRagdollCtrlTest, AnOnModeWithoutBlendTimeSwitchesAtTheNextStepWithFullWeight) {
    Start(0);
    EXPECT_EQ(ctrl.GetBlendWeight(), 0.0f);
    ctrl.SetMode(2, 0.0f);
    EXPECT_EQ(ctrl.GetCurrentMode(), 0);
    ctrl.PreStep(0.02f);
    EXPECT_EQ(ctrl.GetCurrentMode(), 2);
    EXPECT_EQ(Ragdoll().GetMode(), 2);
    EXPECT_EQ(Ragdoll().m_blendWeight, 1.0f);
    // -1 keeps the current mode and stops any ramp.
    ctrl.SetMode(0, 0.5f);
    ctrl.SetMode(-1, 0.5f);
    // The request drops from 0 back to 2, since no PreStep ran between the two calls and 2 is
    // still the current mode.
    EXPECT_EQ(ctrl.GetRequestedMode(), 2);
    EXPECT_EQ(ctrl.GetBlendRate(), 0.0f);
}

// Compares the plain control, whose mode stays 0, with one whose IsAutomaticRagdoll answers true.
// Ramping out takes 0.3 s and ramping in 0.1 s.
TEST_F(ChrRagdollCtrlTest, TheAutomaticSettingRampsInAndOutAndIsOffUntilItsTableIsKnown) {
    ASSERT_TRUE(ctrl.Initialise());
    ctrl.PreStep(0.1f);
    EXPECT_FALSE(ctrl.IsAutomatic());
    EXPECT_EQ(ctrl.GetRequestedMode(), 0);

    AutomaticRagdollCtrl automatic(&character);
    ASSERT_TRUE(automatic.Initialise());
    // Initialise itself already asks for mode 3 at full weight; the current mode follows at the
    // first PreStep.
    EXPECT_EQ(automatic.GetRequestedMode(), 3);
    EXPECT_EQ(automatic.GetBlendWeight(), 1.0f);
    automatic.PreStep(0.01f);
    EXPECT_TRUE(automatic.IsAutomatic());
    EXPECT_EQ(automatic.GetCurrentMode(), 3);
    // The ragdoll-block word turns it off: mode 0 at -3.3333333 per second.
    character.motionState.wordsC[17] = 1;
    // 0.03 s at -3.3333333 per second takes off 0.1, so the weight goes from 1 to 0.9 while mode 0
    // is only requested.
    automatic.PreStep(0.03f);
    EXPECT_EQ(automatic.GetRequestedMode(), 0);
    EXPECT_FLOAT_EQ(automatic.GetBlendRate(), -3.3333333f);
    EXPECT_NEAR(automatic.GetBlendWeight(), 0.9f, 1e-5f);
    // And back on at +10 per second: 0.01 s brings 0.9 to the full weight.
    character.motionState.wordsC[17] = 0;
    automatic.PreStep(0.01f);
    EXPECT_EQ(automatic.GetRequestedMode(), 3);
    EXPECT_NEAR(automatic.GetBlendWeight(), 1.0f, 1e-5f);
}

// The table shows an order of precedence. Character modes 18 and 19 give layer 40 whatever else
// holds, even death. Death comes next with 6. After that a running ragdoll gives 41, or 42 with
// body kind 1, and one at rest gives 5, or 8 with body kind 1.
TEST_F(ChrRagdollCtrlTest, TheFilterLayerFollowsTheModeBodyKindRagdollStateAndDeath) {
    struct Case {
        const char* name;
        zk_uint8 characterMode;
        zk_int32 bodyKind;
        zk_int32 ragdollMode;
        bool dead;
        zk_uint32 layer;
    };
    const Case cases[] = {
        {"at rest", 0, 0, 0, false, 5},
        {"at rest, body kind 1", 0, 1, 0, false, 8},
        {"special at rest", 18, 0, 0, false, 40},
        {"running", 0, 0, 2, false, 41},
        {"running mode 3", 0, 0, 3, false, 41},
        {"running mode 6", 0, 0, 6, false, 41},
        {"running, body kind 1", 0, 1, 2, false, 42},
        {"special running", 19, 1, 2, false, 40},
        {"dead at rest", 0, 1, 0, true, 6},
        {"dead running", 0, 0, 2, true, 6},
        {"dead special", 18, 0, 2, true, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new character for each row keeps one row's death flag, mode and group from reaching
        // the next.
        BodyCharacter chr;
        ASSERT_TRUE(chr.GiveRagdoll());
        chr.SetCollisionSystemGroup(7);
        chr.attributes.mode = c.characterMode;
        chr.SetCommon<zk_int32>(136, c.bodyKind);
        ChrRagdollCtrl ragdoll(&chr);
        ASSERT_TRUE(ragdoll.Initialise());
        ragdoll.SetMode(c.ragdollMode, 0.0f);
        ragdoll.PreStep(0.02f);
        // Death is set after the mode has settled, so the second PreStep has to work out the layer
        // again without a mode change to prompt it.
        chr.status.SetStatusFlag(ChrStatusFlag::Dead, c.dead);
        ragdoll.PreStep(0.02f);
        // The layer sits in the low bits and the collision group from bit 16 up: layer 5 with
        // group 7 is 0x70005.
        EXPECT_EQ(ragdoll.GetRagdoll()->m_requestedFilterInfo[0], c.layer | (7u << 16));
    }
}

TEST_F(ChrRagdollCtrlTest, ModelBoneFlagsBecomeRagdollFlagsAndTheGroupFlagsMarkTheirChange) {
    character.entry.ragdollBones = {{1, 0, 8}, {2, 0, 4}, {1, 0, 16 | 8 | 1}};
    ASSERT_TRUE(ctrl.Initialise());
    // Of each bone's third number, 8 becomes body flag 2, 4 becomes 4 and 16 becomes 8, while 1
    // adds nothing. So 16 | 8 | 1 gives 8 + 2 = 10.
    EXPECT_EQ(Ragdoll().BodyFlags(), (std::vector<zk_uint8>{2, 4, 10}));
    Ragdoll().Update(0.0f, nullptr);
    // The first argument is matched against each bone's first number, not its index: group 1 is
    // bones 0 and 2, so 2 and 10 become 3 and 11 while bone 1 keeps 4.
    ctrl.SetBoneFlagA(1, true);
    EXPECT_EQ(Ragdoll().BodyFlags(), (std::vector<zk_uint8>{3, 4, 11}));
    EXPECT_NE(Ragdoll().GetStateFlags() & PXRagdoll::kMembershipDirty, 0u);
    ctrl.SetBoneFlagB(2, true);
    ctrl.SetBoneFlagA(1, false);
    // Flag B is body flag 2 and reaches only group 2, turning 4 into 6. Clearing flag A removes
    // just its own bit 1, so 3 and 11 go back to 2 and 10.
    EXPECT_EQ(Ragdoll().BodyFlags(), (std::vector<zk_uint8>{2, 6, 10}));
    EXPECT_NE(Ragdoll().GetStateFlags() & PXRagdoll::kFilterDirty, 0u);
}

// The root is the first bone whose middle number is 1. In the second case bone 1 holds 2, which
// does not count, so bone 2 at height 3 is taken. In the last case only bone 3 is marked, but the
// bodies end at index 2, so body 0 at height 1 is used.
TEST_F(ChrRagdollCtrlTest, KeyBodiesAreTheFirstMarkedModelBonesTheRagdollHas) {
    struct Case {
        const char* name;
        std::vector<CharacterResourceEntry::RagdollBone> bones;
        float rootHeight;
    };
    // The fixture's bodies stand at heights 1, 2 and 3.
    const Case cases[] = {
        {"unmarked: body 0", {}, 1.0f},
        {"bone 2 marked", {{0, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 1, 0}}, 3.0f},
        {"marked past the ragdoll's bones", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyCharacter chr;
        ASSERT_TRUE(chr.GiveRagdoll());
        chr.entry.ragdollBones = c.bones;
        ChrRagdollCtrl ragdoll(&chr);
        ASSERT_TRUE(ragdoll.Initialise());
        // Position and matrix must name the same body, so both are held to the same height.
        EXPECT_NEAR(ragdoll.GetRootPosition().y, c.rootHeight, 1e-4f);
        EXPECT_NEAR(ragdoll.GetRootMatrix().row[3].y, c.rootHeight, 1e-4f);
    }
}

TEST_F(ChrRagdollCtrlTest, AModeChangeSetsBlendTimesUnlessGroundAlignedOrDeadByFalling) {
    struct Case {
        const char* name;
        bool groundAlign;
        bool dead;
        zk_int32 deathMotion;
        float time;
    };
    const Case cases[] = {
        {"plain", false, false, 0, 0.3f},
        {"ground-aligned", true, false, 0, 0.0f},
        {"dead", false, true, 10, 0.3f},
        {"dead by falling", false, true, 90, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyCharacter chr;
        ASSERT_TRUE(chr.GiveRagdoll());
        chr.SetCommon<zk_uint8>(114, c.groundAlign ? 1 : 0);
        // The GroundAlign flag is up in each case, so the byte written just above alone decides
        // whether a case counts as ground-aligned.
        chr.status.SetStatusFlag(ChrStatusFlag::GroundAlign, true);
        chr.status.SetStatusFlag(ChrStatusFlag::Dead, c.dead);
        chr.status.deathRequest.motion = c.deathMotion;
        ChrRagdollCtrl ragdoll(&chr);
        ASSERT_TRUE(ragdoll.Initialise());
        // -1 is neither of the times a mode change writes (0.3 and 0), so a time left alone can be
        // told from one that was set.
        ragdoll.GetRagdoll()->m_blendInTime = -1.0f;
        ragdoll.GetRagdoll()->m_blendOutTime = -1.0f;
        ragdoll.PreStep(0.02f);  // no change: nothing set
        EXPECT_EQ(ragdoll.GetRagdoll()->m_blendInTime, -1.0f);
        ragdoll.SetMode(6, 0.0f);
        ragdoll.PreStep(0.02f);
        // Ground alignment sets both times to 0. Of the two dead cases, death motion 10 still gets
        // 0.3, while 90 leaves the -1 in place.
        EXPECT_EQ(ragdoll.GetRagdoll()->m_blendInTime, c.time);
        EXPECT_EQ(ragdoll.GetRagdoll()->m_blendOutTime, c.time);
    }
}

TEST_F(ChrRagdollCtrlTest, TheCommonRowsMassFactorScalesTheBodiesUnlessItIsNoNumberAboveZero) {
    ASSERT_TRUE(ctrl.Initialise());
    // Measured on the fixture's character, whose factor is untouched, as the base for the scaled
    // masses below.
    const float plain = Ragdoll().GetBodyOfBone(0)->getMass();
    ASSERT_GT(plain, 0.0f);
    const struct {
        float factor;
        float scale;
    } cases[] = {{2.0f, 2.0f}, {0.5f, 0.5f}, {0.0f, 1.0f}, {-1.0f, 1.0f}, {std::nanf(""), 1.0f}};
    // Factors of 0, below 0 and NaN must leave the mass as it is. NaN fails every ordered
    // comparison, so a test for "greater than zero" turns it away along with the other two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        BodyCharacter chr;
        ASSERT_TRUE(chr.GiveRagdoll());
        chr.SetCommon<zk_float32>(328, c.factor);
        ChrRagdollCtrl ragdoll(&chr);
        ASSERT_TRUE(ragdoll.Initialise());
        EXPECT_FLOAT_EQ(ragdoll.GetRagdoll()->GetBodyOfBone(0)->getMass(), plain * c.scale);
    }
}

TEST_F(ChrRagdollCtrlTest, AGroundAlignedModeChangeLaysThePoseOntoTheGround) {
    // Two bones standing at heights 1 and 2; a capsule 2 high of radius 0.5; level ground.
    MdlSkeleton* skeleton = MakeTestSkeleton(
        {u"a", u"b"}, {-1, -1}, {MakeBoneTransform(0.0f, 1.0f, 0.0f), MakeBoneTransform(0.0f, 2.0f, 0.0f)});
    ASSERT_NE(skeleton, nullptr);
    {
        // The inner block ends the pose's life before the skeleton it was initialised with is
        // released below.
        ModelBonePose pose(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(pose.Init(skeleton, nullptr));
        character.GiveModel();
        character.model.poseBuffer = &pose;
        character.SetCommon<zk_uint8>(114, 1);
        character.SetCommon<zk_float32>(140, 2.0f);
        character.SetCommon<zk_float32>(144, 0.5f);
        character.status.SetStatusFlag(ChrStatusFlag::GroundAlign, true);
        ASSERT_TRUE(ctrl.Initialise());
        ctrl.SetMode(2, 0.0f);
        ctrl.PreStep(0.02f);
        // Down by half the height, the pose's Z axis turned onto the ground normal, up by the
        // radius and 0.1.
        const BoneTransform& a = pose.GetWorldMatrix(0);
        const BoneTransform& b = pose.GetWorldMatrix(1);
        EXPECT_NEAR(a.translation.y, 0.6f, 1e-5f);
        EXPECT_NEAR(a.translation.z, 0.0f, 1e-5f);
        // Bone b traced: height 2 less half of 2 is 1. Turning Z up carries +Y to -Z, so (0, 1, 0)
        // becomes (0, 0, -1). Adding 0.5 + 0.1 gives (0, 0.6, -1). Bone a comes down to 0, is not
        // moved by the turn, and ends at 0.6.
        EXPECT_NEAR(b.translation.y, 0.6f, 1e-5f);
        EXPECT_NEAR(b.translation.z, -1.0f, 1e-5f);
        const Vector4 z = BoneTransformMath::Rotate(a.rotation, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
        EXPECT_NEAR(z.y, 1.0f, 1e-5f);
        // Without a mode change the pose stays.
        ctrl.PreStep(0.02f);
        EXPECT_NEAR(pose.GetWorldMatrix(1).translation.z, -1.0f, 1e-5f);
        // The control is finalised and the model's pointer cleared while the pose still exists;
        // otherwise the model would go on pointing at a dead local.
        ctrl.Finalise();
        character.model.poseBuffer = nullptr;
    }
    skeleton->Unref();
}

TEST_F(ChrRagdollCtrlTest, ThePoseHandOverFacesTheCharacterAlongTheBodiesAtItsOwnPosition) {
    Start(2);
    character.SetPosition({4.0f, 0.5f, -2.0f, 1.0f});
    character.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
    // With the flag up, PostStep writes the bodies' rotation into the character's matrix and keeps
    // its own position. It then clears the flag, so the hand-over happens once for each request.
    ctrl.PostStep(0.02f);
    const Matrix44& m = character.GetWorldMatrix();
    const Matrix44 frame = ctrl.GetBodyFrame();
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(m.row[r].x, frame.row[r].x);
        EXPECT_FLOAT_EQ(m.row[r].y, frame.row[r].y);
        EXPECT_FLOAT_EQ(m.row[r].z, frame.row[r].z);
    }
    EXPECT_EQ(m.row[3].x, 4.0f);
    EXPECT_EQ(m.row[3].y, 0.5f);
    EXPECT_EQ(m.row[3].z, -2.0f);
    // The ragdoll's model transform has to move with the character's matrix, or the two would
    // disagree about where the model stands.
    EXPECT_EQ(Ragdoll().m_modelTransform.row[3].x, 4.0f);
    EXPECT_FALSE(character.status.GetStatusFlag(ChrStatusFlag::PoseHandOver));
}

TEST_F(ChrRagdollCtrlTest, AHandOverFromABodyLyingUpsideDownTurnsTheFrameHalfAround) {
    Start(2);
    // The root body turned upside down about the forward axis: its up axis points down.
    Ragdoll().GetRootBody()->setRotation(hkQuaternion{{0.0f, 0.0f, 1.0f, 0.0f}});
    ASSERT_LT(ctrl.GetRootMatrix().row[1].y, 0.0f);
    // Read before PostStep, as the unturned frame the result is compared with.
    const Matrix44 frame = ctrl.GetBodyFrame();
    character.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
    ctrl.PostStep(0.02f);
    const Matrix44& m = character.GetWorldMatrix();
    // Rows 0 and 2 both change sign, which is a half turn about the up axis and not a mirror
    // image. Row 1 is skipped here and must still point up.
    for (int r = 0; r < 3; r += 2) {
        EXPECT_FLOAT_EQ(m.row[r].x, -frame.row[r].x);
        EXPECT_FLOAT_EQ(m.row[r].z, -frame.row[r].z);
    }
    EXPECT_FLOAT_EQ(m.row[1].y, 1.0f);
}

// The same PostStep is run twice. Without the flag the position set by the test stays; with it the
// position comes from the ragdoll's root transform record.
TEST_F(ChrRagdollCtrlTest, WhileTheRagdollDrivesTheCharacterItsMatrixFollowsTheRagdoll) {
    Start(2);
    character.SetPosition({5.0f, 0.0f, 0.0f, 1.0f});
    ctrl.PostStep(0.02f);
    EXPECT_EQ(character.GetWorldMatrix().row[3].x, 5.0f);
    character.status.SetStatusFlag(ChrStatusFlag::RagdollDrivesCharacter, true);
    ctrl.PostStep(0.02f);
    const Matrix44& record = Ragdoll().GetRootTransformRecord();
    EXPECT_EQ(character.GetWorldMatrix().row[3].x, record.row[3].x);
    EXPECT_EQ(character.GetWorldMatrix().row[3].y, record.row[3].y);
}

TEST(ChrRagdollCtrlNoResourceTest, ACharacterWithoutARagdollInitialisesAndAnswersNeutralValues) {
    BodyCharacter character;
    ChrRagdollCtrl ctrl(&character);
    ASSERT_TRUE(ctrl.Initialise());
    EXPECT_EQ(ctrl.GetRagdoll(), nullptr);
    EXPECT_EQ(ctrl.GetState(), -1);
    const Vector4 p = ctrl.GetRootPosition();
    EXPECT_EQ(p.x + p.y + p.z, 0.0f);
    EXPECT_EQ(ctrl.GetRootMatrix().row[0].x, 1.0f);
    EXPECT_EQ(ctrl.GetBodyFrame().row[1].y, 1.0f);
    // GetRagdoll is null here too, so comparing the pointers alone would wrongly answer yes.
    EXPECT_FALSE(ctrl.IsOwnRagdoll(nullptr));
    ctrl.SetMode(2, 0.0f);
    ctrl.PreStep(0.1f);
    character.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
    ctrl.PostStep(0.1f);
    ctrl.SetBoneFlagA(0, true);
    ctrl.SetGravityFactor(0.5f);
    EXPECT_EQ(ctrl.GetState(), -1);
    // With no ragdoll to take a pose from, PostStep leaves the request up instead of using it up.
    EXPECT_TRUE(character.status.GetStatusFlag(ChrStatusFlag::PoseHandOver));
    ctrl.Finalise();
}

// Having no ragdoll resource counts as success, as in the test above. A resource that yields no
// instance is a failure, and the control must not be left holding a ragdoll.
TEST(ChrRagdollCtrlNoResourceTest, ARagdollResourceWithoutAnInstanceFailsAndKeepsNothing) {
    BodyCharacter character;
    character.entry.ragdollData = new (ZKKR::GetDefaultHeap()) HavokRagdollData(ZKKR::GetDefaultHeap());
    character.entry.ragdollData->AddRef();
    ChrRagdollCtrl ctrl(&character);
    EXPECT_FALSE(ctrl.Initialise());
    EXPECT_EQ(ctrl.GetRagdoll(), nullptr);
}

}  // namespace ChrRagdollCtrlTest

namespace ChrRagdollCtrlTest {

class ChrRagdollCtrlWorldTest : public EntityHandleTestSupport::HandleWorldTest {};

TEST_F(ChrRagdollCtrlWorldTest, TheRagdollJoinsTheGamesWorldWithTheCharactersUserDataAndLeavesIt) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    BodyCharacter character;
    ASSERT_TRUE(character.GiveRagdoll());
    ChrRagdollCtrl ctrl(&character);
    ASSERT_TRUE(ctrl.Initialise());
    PXRagdoll* ragdoll = ctrl.GetRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->GetWorld(), game->GetPhysicsWorld());
    // The ragdoll carries the same user data as its character, so a body found in the world can be
    // led back to its owner.
    EXPECT_EQ(ragdoll->GetUserData(), character.GetPhysicsUserData());
    EXPECT_TRUE(ctrl.IsOwnRagdoll(ragdoll));
    // A free ragdoll's joints are in the world until it leaves.
    ctrl.SetMode(2, 0.0f);
    ctrl.PreStep(0.02f);
    EXPECT_GT(game->GetPhysicsWorld()->GetKitWorld()->getNumConstraints(), 0);
    // Finalise is called by hand, while the world can still be looked at: the constraint count
    // must drop to 0 and the control must let go of its pointer.
    ctrl.Finalise();
    EXPECT_EQ(ctrl.GetRagdoll(), nullptr);
    EXPECT_EQ(game->GetPhysicsWorld()->GetKitWorld()->getNumConstraints(), 0);
}

}  // namespace ChrRagdollCtrlTest
