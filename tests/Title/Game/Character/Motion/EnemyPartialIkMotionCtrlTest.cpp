// An enemy's partial-IK member over a network of its names (and one without LookAtTarget or
// without one foot's animated position): the seeded resting look point, the look-at weight and
// target, the uneven-terrain weights, and the feet it exchanges with the move IK's locks.
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Model/EnemyLookAtCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace EnemyPartialIkMotionCtrlTestDetail {

using MotionSubTestSupport::NetworkReader;
using MotionSubTestSupport::SubCharacter;
using MotionSubTestSupport::SubWorld;

// Only the float names are filtered: omit is compared with the whole entries of kParamNames, so an
// omitted name needs its "ControlParameters|" prefix. The vector names go in whatever omit holds.
std::vector<uint8_t> Network(const std::vector<std::string>& omit) {
    ZKTest::ChrMotionNetworkNames names;
    for (const char* name : EnemyPartialIkMotionCtrl::kParamNames)
        if (std::find(omit.begin(), omit.end(), name) == omit.end()) names.params.push_back(name);
    for (const char* name : EnemyPartialIkMotionCtrl::kVectorParamNames) names.vectorParams.push_back(name);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names));
}

// Foot locks a test pins by hand.
class PinnedMoveIk : public ChrMoveIkCtrl {
public:
    // Writes the lock slot directly, with no move IK update needed. Here feet count from 0 but the
    // network's names count from 1, so Pin(0, ...) shows up in TwoBoneFootIk_Pos_1.
    void Pin(zk_int32 foot, const Vector4& at) {
        m_slots[foot].locked = 1;
        m_slots[foot].lockedPosition = at;
    }
};

class IkAction : public EnemyActionCtrlBase {
public:
    explicit IkAction(CharacterCtrl* character) : EnemyActionCtrlBase(character) {}
    ChrLookAtCtrl* GetLookAtCtrl() const override { return look; }
    ChrMoveIkCtrl* GetMoveIkCtrl() const override { return moveIk; }
    // Both controls are null until set; a null moveIk is itself a tested case.
    ChrLookAtCtrl* look = nullptr;
    ChrMoveIkCtrl* moveIk = nullptr;
};

// Swaps the base's fake action control for one that hands out real look-at and move IK controls.
// The look-at control is wired at once, but moveIk is only bound: a test that wants it must also
// set ikAction.moveIk.
class IkEnemy : public SubCharacter {
public:
    IkEnemy() : ikAction(this) {
        m_actionCtrl = &ikAction;
        ikAction.look = &look;
        look.Attach(this);
        moveIk.Bind(this);
    }
    ~IkEnemy() override {
        moveIk.Unbind();
        look.Detach();
        // ikAction is destroyed before the base destructor runs, so the base gets its own action
        // control back rather than a dead pointer.
        m_actionCtrl = &action;
    }
    IkAction ikAction;
    EnemyLookAtCtrl look;
    PinnedMoveIk moveIk;
};

// Declaration order matters: members are destroyed in reverse, so the network and its world
// outlive the enemy and the member, and the destructor unbinds while all of them still exist.
struct Rig {
    explicit Rig(const std::vector<std::string>& omit = {}) : world(Network(omit)) {
        motion = world.Make();
        // A fatal ASSERT cannot be used in a constructor, so a failed Make is only reported here;
        // Bind then gets a null network and reports a failure too.
        EXPECT_NE(motion, nullptr);
        member = std::make_unique<EnemyPartialIkMotionCtrl>(world.heap());
        EXPECT_TRUE(member->Bind(&enemy, motion.get()));
    }
    ~Rig() { member->Unbind(); }
    zk_uint16 Id(const std::string& name) const {
        return static_cast<zk_uint16>(NetworkReader(motion.get()).Node("ControlParameters|" + name));
    }

    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    IkEnemy enemy;
    std::unique_ptr<EnemyPartialIkMotionCtrl> member;
};

// Leaves w out, so a point with w 1 and a vector with w 0 compare equal when x, y and z agree.
void ExpectNear(const Vector4& a, const Vector4& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(EnemyPartialIkMotionCtrl, BindNeedsACharacterAndANetwork) {
    Rig rig;
    EnemyPartialIkMotionCtrl member(rig.world.heap());
    EXPECT_FALSE(member.Bind(nullptr, rig.motion.get()));
    EXPECT_FALSE(member.Bind(&rig.enemy, nullptr));
}

TEST(EnemyPartialIkMotionCtrl, TheNetworksLookTargetSeedsTheRestingPointAndTheHeadsTargetGoesBack) {
    Rig rig;
    // Through the frame conversion both ways.
    const Vector4 seed = MorphemeFrames::PositionToGame({1.0f, 2.0f, 3.0f, 0.0f});
    // Set before the first Update, because that is the one that takes the resting point from the
    // network.
    rig.motion->SetVectorParam(rig.Id("LookAtTarget"), {1.0f, 2.0f, 3.0f, 0.0f});
    rig.member->Update(0.01f);
    ExpectNear(rig.enemy.look.GetDefaultPoint(), seed);
    ExpectNear(rig.enemy.look.GetTargetPoint(), seed);
    NetworkReader reader(rig.motion.get());
    EXPECT_FLOAT_EQ(reader.Param("LookAtWeight"), 1.0f);
    // Once seeded the head's published point goes to the network each frame.
    rig.enemy.look.SetTargetPoint({0.0f, 1.0f, 10.0f, 1.0f});
    // enemy.motion is the character's motion state record, not the network in rig.motion. The word
    // takes the weight to 0, yet the target is still written and the resting point is not seeded
    // again.
    rig.enemy.motion.lookAtOffWord = 1;
    rig.member->Update(0.01f);
    ExpectNear(reader.VectorParam("LookAtTarget"), MorphemeFrames::PositionToNetwork({0.0f, 1.0f, 10.0f, 1.0f}));
    EXPECT_FLOAT_EQ(reader.Param("LookAtWeight"), 0.0f);
    ExpectNear(rig.enemy.look.GetDefaultPoint(), seed);
}

TEST(EnemyPartialIkMotionCtrl, WithoutLookAtTargetNeitherTargetNorWeightIsWritten) {
    Rig rig({"ControlParameters|LookAtTarget"});
    // Update writes 1 or 0 as this weight when the target exists, so 0.25 would reveal any write.
    rig.motion->SetFloatParam(rig.Id("LookAtWeight"), 0.25f);
    rig.member->Update(0.01f);
    EXPECT_FLOAT_EQ(NetworkReader(rig.motion.get()).Param("LookAtWeight"), 0.25f);
    const Vector4& resting = rig.enemy.look.GetDefaultPoint();
    EXPECT_TRUE(resting.x == 0.0f && resting.y == 0.0f && resting.z == 0.0f && resting.w == 0.0f);
}

TEST(EnemyPartialIkMotionCtrl, UnevenTerrainWeightsFollowTheStatusRecordUnlessSwitchedOff) {
    Rig rig;
    rig.enemy.status.unevenTerrainWeight = 0.75f;
    rig.enemy.status.unevenTerrainHipsWeight = 0.5f;
    rig.member->Update(0.01f);
    NetworkReader reader(rig.motion.get());
    EXPECT_FLOAT_EQ(reader.Param("UnevenTerrain_BlendWeight"), 0.75f);
    EXPECT_FLOAT_EQ(reader.Param("UnevenTerrain_Hips"), 0.5f);
    // The status record still holds 0.75 and 0.5, so the zeros below can come only from the two
    // words.
    rig.enemy.motion.terrainOffWord = 1;
    rig.enemy.motion.hipsOffWord = 1;
    rig.member->Update(0.01f);
    EXPECT_FLOAT_EQ(reader.Param("UnevenTerrain_BlendWeight"), 0.0f);
    EXPECT_FLOAT_EQ(reader.Param("UnevenTerrain_Hips"), 0.0f);
}

TEST(EnemyPartialIkMotionCtrl, ALockedFootGetsItsPinAndWeightAnUnlockedOneWeightZeroAndKeepsItsTarget) {
    Rig rig({"ControlParameters|TwoBoneFootIk_AnimPos_3"});
    rig.enemy.status.twoBoneFootWeight = 0.8f;
    rig.enemy.ikAction.moveIk = &rig.enemy.moveIk;
    rig.enemy.moveIk.Pin(0, {1.0f, 0.0f, 2.0f, 1.0f});
    rig.enemy.moveIk.Pin(2, {4.0f, 0.0f, 4.0f, 1.0f});
    // Foot index 1 is left unpinned; the sevens are a marker that must survive the update while
    // its weight is written as 0.
    rig.motion->SetVectorParam(rig.Id("TwoBoneFootIk_Pos_2"), {7.0f, 7.0f, 7.0f, 0.0f});
    rig.member->Update(0.01f);
    NetworkReader reader(rig.motion.get());
    ExpectNear(reader.VectorParam("TwoBoneFootIk_Pos_1"), MorphemeFrames::PositionToNetwork({1.0f, 0.0f, 2.0f, 1.0f}));
    EXPECT_FLOAT_EQ(reader.Param("TwoBoneFootIk_Weight_1"), 0.8f);
    EXPECT_FLOAT_EQ(reader.Param("TwoBoneFootIk_Weight_2"), 0.0f);
    ExpectNear(reader.VectorParam("TwoBoneFootIk_Pos_2"), {7.0f, 7.0f, 7.0f, 0.0f});
    // Foot 3 has no animated position: never updated or written, but its release still happens.
    EXPECT_TRUE(rig.enemy.moveIk.IsFootLocked(2));
    // Indexed from 0 like the lock slots: word 2 frees foot 3 and word 0 frees foot 1, whose
    // weight drops from 0.8 to 0 within the same Update.
    rig.enemy.motion.footReleaseWords[2] = 1;
    rig.enemy.motion.footReleaseWords[0] = 1;
    rig.member->Update(0.01f);
    EXPECT_FALSE(rig.enemy.moveIk.IsFootLocked(2));
    EXPECT_FLOAT_EQ(reader.Param("TwoBoneFootIk_Weight_1"), 0.0f);
}

TEST(EnemyPartialIkMotionCtrl, WithoutAMoveIkTheFeetAreLeftAlone) {
    Rig rig;
    // With a move IK an unlocked foot would get weight 0, so an unchanged 0.5 shows that the feet
    // were skipped altogether.
    rig.motion->SetFloatParam(rig.Id("TwoBoneFootIk_Weight_1"), 0.5f);
    rig.member->Update(0.01f);
    EXPECT_FLOAT_EQ(NetworkReader(rig.motion.get()).Param("TwoBoneFootIk_Weight_1"), 0.5f);
}

}  // namespace EnemyPartialIkMotionCtrlTestDetail
