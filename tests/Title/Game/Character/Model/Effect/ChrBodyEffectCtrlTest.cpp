/*
 * Checks how culling masks merge into a character's draw groups, and how a full-body effect set is
 * laid out over the skeleton's bones, timed and taken down. BodyCharacter plays the character: it
 * answers with its own skeleton, pose, model and a fixed place, so both controllers read values
 * the test chose. The culling test needs no game; the others start one and inspect its live
 * effects and sounds. In them Init finds attach points from the bones, ApplyRow lays out entries
 * with start clocks under a key, and Update advances those clocks and drives the effects.
 */
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"

namespace ChrBodyEffectCtrlTest {

using namespace SfxEffectTestSupport;

// A character with a skeleton of named bones standing at heights (x 0, y, z), its model, and a
// world matrix that puts it at (10, 0, 0).
class BodyCharacter : public CharacterCtrlBase {
public:
    BodyCharacter() : CharacterCtrlBase(ZKKR::GetDefaultHeap(), 0, 1), model(this), pose(ZKKR::GetDefaultHeap()) {}
    // The pose was set up over the skeleton, so it is released before the skeleton's reference is
    // given up. A character that was never built has a null skeleton and skips the Unref.
    ~BodyCharacter() override {
        pose.Release();
        if (skeleton) skeleton->Unref();
    }
    // Bones of the names at the heights (and depths), one each.
    void Build(const std::vector<std::u16string>& names, const std::vector<zk_float32>& heights,
               const std::vector<zk_float32>& depths = {}) {
        skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), names);
        // Identity transforms leave x at 0. A bone past the end of either list stands at 0 there,
        // so a test may pass fewer heights or depths than names, or none.
        std::vector<BoneTransform> transforms(names.size(), BoneTransform::Identity());
        for (std::size_t i = 0; i < names.size(); ++i) {
            transforms[i].translation.y = i < heights.size() ? heights[i] : 0.0f;
            transforms[i].translation.z = i < depths.size() ? depths[i] : 0.0f;
        }
        // A failed ASSERT returns from Build alone; the calling test goes on with a pose that is
        // not ready.
        ASSERT_TRUE(pose.Init(skeleton, transforms.data()));
    }
    CharacterModelCtrl* GetCharacterModelCtrl() const override {
        // Tests flip modelGone between updates to take the model away from a running controller
        // and give it back.
        return modelGone ? nullptr : const_cast<CharacterModelCtrl*>(&model);
    }
    MdlSkeleton* GetAnimatedSkeleton() const override { return skeleton; }
    ModelBonePose* GetBonePose() const override { return skeleton ? const_cast<ModelBonePose*>(&pose) : nullptr; }
    Matrix44* GetWorldMatrix(Matrix44* out) const override {
        *out = Matrix44::Identity();
        // Row 3 holds the translation: a bone at (0, 0.9, 0) comes out at (10, 0.9, 0) in the
        // world, which the effect test reads back.
        out->row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
        return out;
    }
    Vector4* GetPosition(Vector4* out) const override {
        *out = {10.0f, 0.0f, 0.0f, 1.0f};
        return out;
    }

    CharacterModelCtrl model;
    ModelBonePose pose;
    MdlSkeleton* skeleton = nullptr;
    bool modelGone = false;
};

// ---- Culling group

TEST(ChrCullingGroup, EntriesAddOrTakeOutTheirLowWordAndOtherModesOrEmptyMasksChangeNothing) {
    BodyCharacter character;
    ChrCullingGroupCtrl culling;
    ASSERT_TRUE(culling.Bind(&character));
    for (zk_int32 i = 0; i < ChrCullingGroupCtrl::kEntryCount; ++i)
        EXPECT_EQ(culling.GetMode(i), i < 6 ? ChrCullingGroupCtrl::kModeAdd : ChrCullingGroupCtrl::kModeRemove) << i;
    culling.Update();
    // With no mask set the result is 1, so bit 0 is the starting value that the cases below build
    // on.
    EXPECT_EQ(character.model.drawGroups, 1u);

    struct Case {
        const char* what;
        zk_int32 index;
        zk_uint64 mask;
        zk_uint8 mode;
        zk_uint64 combined;
    };
    // Masks stay in their entries, so each result builds on the case before: 1 | 0x0C = 0x0D, |
    // 0x10 = 0x1D, then 0x1D & ~0x05 = 0x18. Entries are combined in index order, which is why the
    // add in entry 8 brings back the bit 0 that entry 6 took out. Reordering the cases changes the
    // expected values.
    const Case cases[] = {
        {"added", 1, 0x0Cu, 0, 0x0Du},
        {"high word ignored", 2, 0xF00000000ull | 0x10u, 0, 0x1Du},
        {"mode 2 never changes the mask", 3, 0xFFu, 2, 0x1Du},
        {"taken out", 6, 0x05u, 1, 0x18u},
        {"empty mask whatever its mode", 7, 0, 0, 0x18u},
        {"a later add restores", 8, 0x01u, 0, 0x19u},
    };
    for (const Case& c : cases) {
        culling.SetMask(c.index, c.mask);
        culling.SetMode(c.index, c.mode);
        culling.Update();
        EXPECT_EQ(character.model.drawGroups, c.combined) << c.what;
    }
    culling.SetMask(9, 0xFFu);  // no such entry
    EXPECT_EQ(culling.Combine(), 0x19u);
}

// ---- Full-body effects

class FullBodyTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        effects = game->GetSfxSystem();
        ASSERT_NE(effects, nullptr);
        sounds = std::make_unique<SoundPlaybackTestSupport::HeardSounds>();
    }
    // The sound listener goes before the base class takes the game down, the reverse of SetUp.
    void TearDown() override {
        sounds.reset();
        GameTest::TearDown();
    }
    // Effect id at byte 0, order at byte 4, spread in seconds at byte 20. Tests write more into
    // the returned row: a sound id at byte 24 and the group switches at bytes 8, 14 and 15.
    static ZKTest::ChrParamRow Row(zk_int32 effectId, zk_uint8 order, zk_float32 spread) {
        ZKTest::ChrParamRow row(1, ChrFullBodySfxParamRow::kRowSize);
        row.I32(0, effectId).U8(4, order).F32(20, spread);
        return row;
    }
    // Bone numbers in entry order, which is the order in which the effects start.
    static std::vector<zk_int16> Bones(const ChrFullBodySfxCtrl& fullBody) {
        std::vector<zk_int16> bones;
        for (zk_int32 i = 0; i < fullBody.GetEntryCount(); ++i) bones.push_back(fullBody.GetEntry(i).bone);
        return bones;
    }
    // An instance counts while some handle still holds it, so effects the controller has let go
    // are left out even if the system still lists them. The qualified call is needed because this
    // method hides the support function of the same name.
    zk_int32 LiveEffects(zk_int32 effectId) {
        zk_int32 count = 0;
        for (FFX::FXEffectInstance* live : SfxEffectTestSupport::LiveEffects(effects))
            if (SfxEffectTestSupport::EffectIdOf(live) == effectId && SfxEffectTestSupport::HandleCount(live) > 0)
                ++count;
        return count;
    }

    GameManagerImp* game = nullptr;
    RaveloSfxSystem* effects = nullptr;
    std::unique_ptr<SoundPlaybackTestSupport::HeardSounds> sounds;
};

// The ten body bones, Head to R_Hand, rising 0.1 per bone from the feet up, and one unnamed.
const std::vector<std::u16string> kBody = {u"L_Foot", u"R_Foot", u"L_Calf", u"R_Calf", u"L_Hand",
                                           u"R_Hand", u"L_UpperArm", u"R_UpperArm", u"Spine", u"Head", u"Pelvis"};
// Bone i stands at 0.1 * i, so a bone's number is also its rank in height and the expected orders
// below can be read directly.
const std::vector<zk_float32> kHeights = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

TEST_F(FullBodyTest, TheBodyBonesBecomeAttachPointsWithTheirGroupsAtMostFifty) {
    BodyCharacter character;
    character.Build(kBody, kHeights);
    ChrFullBodySfxCtrl fullBody;
    ASSERT_TRUE(fullBody.Init(&character));
    ASSERT_EQ(fullBody.GetAttachPointCount(), 10);
    // One bit per body part: foot and calf of a side share one (0x10 left, 0x20 right), and hands,
    // upper arms, spine and head have their own. Pelvis matches none, so 11 bones give 10 points.
    const zk_uint8 groups[10] = {0x10, 0x20, 0x10, 0x20, 0x40, 0x80, 0x04, 0x08, 0x02, 0x01};
    for (zk_int32 i = 0; i < 10; ++i) {
        EXPECT_EQ(fullBody.GetAttachPoint(i).bone, i);
        EXPECT_EQ(fullBody.GetAttachPoint(i).groups, groups[i]) << i;
    }

    BodyCharacter crowded;
    // Bones with the same name each become a point, so 60 heads run into the capacity and the last
    // point kept is bone 49.
    crowded.Build(std::vector<std::u16string>(60, u"Head"), {});
    ChrFullBodySfxCtrl many;
    many.Init(&crowded);
    EXPECT_EQ(many.GetAttachPointCount(), ChrFullBodySfxCtrl::kCapacity);
    EXPECT_EQ(many.GetAttachPoint(49).bone, 49);

    ChrFullBodySfxCtrl bare;
    BodyCharacter noSkeleton;
    bare.Init(&noSkeleton);
    EXPECT_EQ(bare.GetAttachPointCount(), 0);
}

TEST_F(FullBodyTest, ASpreadStartsTheBonesOneStepApartInTheRowsOrder) {
    BodyCharacter character;
    character.Build(kBody, kHeights, {0.0f, 0.9f, 0.1f, 0.8f, 0.2f, 0.7f, 0.3f, 0.6f, 0.4f, 0.5f});
    ChrFullBodySfxCtrl fullBody;
    fullBody.Init(&character);
    struct Case {
        zk_uint8 order;
        std::vector<zk_int16> bones;
    };
    // All cases use key 3, so each set replaces the one before instead of adding to it. Orders 0
    // and 1 sort by height, 2 and 3 by depth: bone 1 at depth 0.9 leads order 2 and comes last in
    // order 3.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // largest key first: the lowest bone first
        {1, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {2, {1, 3, 5, 7, 9, 8, 6, 4, 2, 0}},  // the deepest first
        {3, {0, 2, 4, 6, 8, 9, 7, 5, 3, 1}},
        {7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // no order: the points' own
    };
    for (const Case& c : cases) {
        ZKTest::ChrParamRow row = Row(900, c.order, 1.0f);
        fullBody.ApplyRow(3, row.data.data());
        EXPECT_EQ(Bones(fullBody), c.bones) << int(c.order);
    }
    // The spread is divided by the number of points: 1.0 s over 10 gives starts 0.1 s apart, held
    // as clocks from 0 down to -0.9.
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_NEAR(fullBody.GetEntry(i).clock, -0.1f * i, 1e-6f);

    // Left-out groups lose their points: the head and both legs here.
    ZKTest::ChrParamRow legless = Row(901, 1, 1.0f);
    legless.U8(8, 1).U8(14, 1).U8(15, 1);
    fullBody.ApplyRow(3, legless.data.data());
    EXPECT_EQ(Bones(fullBody), (std::vector<zk_int16>{8, 7, 6, 5, 4}));
    // Five points are left, so the same 1.0 s spread now makes steps of 0.2 s.
    EXPECT_NEAR(fullBody.GetEntry(1).clock, -0.2f, 1e-6f);
}

TEST_F(FullBodyTest, EffectsStartOnTheirClockFollowTheirBoneAndGoWhenEndedOrStopped) {
    BodyCharacter character;
    character.Build(kBody, kHeights);
    ChrFullBodySfxCtrl fullBody;
    fullBody.Init(&character);
    ZKTest::ChrParamRow row = Row(900, 1, 1.0f);
    row.I32(24, 4444);
    fullBody.ApplyRow(2, row.data.data());
    // The row's sound plays as soon as the row is applied, before any Update.
    ASSERT_EQ(sounds->Sounds().size(), 1u);
    EXPECT_EQ(sounds->Sounds()[0].name, "s000004444");

    // The first two clocks move from 0 and -0.1 to 0.05 and -0.05. The 0.1 s step further down
    // brings the second to 0.05 and leaves the third at -0.05, hence two effects.
    fullBody.Update(0.05f);  // only the first (the head) is past 0
    EXPECT_EQ(LiveEffects(900), 1);
    const FullBodySfxEntry& head = fullBody.GetEntry(0);
    ASSERT_TRUE(head.alive);
    ASSERT_NE(head.effect.GetInstance(), nullptr);
    EXPECT_FLOAT_EQ(MatrixOf(head.effect.GetInstance()).row[3].x, 10.0f);  // the bone under the world
    EXPECT_FLOAT_EQ(MatrixOf(head.effect.GetInstance()).row[3].y, 0.9f);
    // Bone 9 is the head. Its effect is already running, so the new height shows that Update moves
    // living effects too.
    character.pose.SetModel(9, BoneTransform{{0.0f, 2.0f, 0.0f, 1.0f}, {0, 0, 0, 1}, {1, 1, 1, 0}}, false);
    fullBody.Update(0.1f);
    EXPECT_EQ(LiveEffects(900), 2);
    EXPECT_FLOAT_EQ(MatrixOf(fullBody.GetEntry(0).effect.GetInstance()).row[3].y, 2.0f);

    // An effect that ended by itself leaves; a second key runs beside the first.
    FX4CG::FXCGSfxCtrl ended = fullBody.GetEntry(0).effect;
    // The copied handle reaches the same effect, so clearing the bit here ends the one the
    // controller holds. The copy is then emptied to leave the test with no hold on it.
    ended.SetStatusFlag(false, FX4CG::FXCGSfxCtrl::kEmittingBit);
    ended = FX4CG::FXCGSfxCtrl();
    fullBody.Update(0.0f);
    EXPECT_EQ(fullBody.GetEntryCount(), 9);
    ZKTest::ChrParamRow other = Row(777, 0, 0.0f);
    fullBody.ApplyRow(5, other.data.data());
    // Keys add up: the 9 entries left under key 2 plus 10 under key 5. Applying key 2 again swaps
    // its 9 for 10, giving 20.
    EXPECT_EQ(fullBody.GetEntryCount(), 19);
    fullBody.ApplyRow(2, other.data.data());  // the same key again: the first set ends
    EXPECT_EQ(LiveEffects(900), 0);
    EXPECT_EQ(fullBody.GetEntryCount(), 20);
    // A spread of 0 puts all clocks at 0, so one short step starts both sets together.
    fullBody.Update(0.01f);
    EXPECT_EQ(LiveEffects(777), 20);

    // Without its model the character's effects stop and wait to start again.
    character.modelGone = true;
    fullBody.Update(0.01f);
    EXPECT_EQ(LiveEffects(777), 0);
    // The entries stay while the model is gone and just lose their effects, which is what lets
    // them start again below.
    EXPECT_FALSE(fullBody.GetEntry(0).alive);
    character.modelGone = false;
    fullBody.Update(0.01f);
    EXPECT_EQ(LiveEffects(777), 20);
    fullBody.Stop(5);
    EXPECT_EQ(LiveEffects(777), 10);
    fullBody.StopAll();
    EXPECT_EQ(fullBody.GetEntryCount(), 0);
    EXPECT_EQ(LiveEffects(777), 0);
}

TEST_F(FullBodyTest, AMissingRowOrEffectIdStartsNothing) {
    BodyCharacter character;
    character.Build(kBody, kHeights);
    ChrFullBodySfxCtrl fullBody;
    fullBody.Init(&character);
    ZKTest::ChrParamRow row = Row(900, 1, 1.0f);
    fullBody.ApplyRow(1, row.data.data());
    fullBody.ApplyParamRow(1, 12345);  // no such row: the running set stays
    EXPECT_EQ(fullBody.GetEntryCount(), 10);
    ZKTest::ChrParamRow none = Row(0, 1, 1.0f);
    fullBody.ApplyRow(1, none.data.data());  // id 0: the key's set ends, nothing new
    EXPECT_EQ(fullBody.GetEntryCount(), 0);
    // The set is already empty here, so this shows that a null row adds nothing, not what it does
    // to a running set.
    fullBody.ApplyRow(1, nullptr);
    EXPECT_EQ(fullBody.GetEntryCount(), 0);
}

}  // namespace ChrBodyEffectCtrlTest
