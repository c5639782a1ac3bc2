// The foot effects on a character whose records, rows, model dummy polygons and velocity the test
// sets, over ground in the game's physics world: lift and fall into a step emitted once, the
// cool-downs by speed, the material's effects, the puddle splash, the water surface, the silences,
// the forced steps and the sounds.
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"
#include "Title/StandIns/SfxStandInControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Platform/Havok/hkpEntity.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"

namespace ChrFootEffectCtrlTestDetail {

using ZKTest::ChrParamRow;

// These ids go into the common row as the feet and name the model's dummy polygons; kParamId is
// both the row number in the common row and the id of the installed effect row.
constexpr zk_int32 kLeftFoot = 10;
constexpr zk_int32 kRightFoot = 11;
constexpr zk_int32 kParamId = 30;
constexpr zk_float32 kRunSpeed = 5.0f;
constexpr zk_float32 kWalkSpeed = 2.0f;
constexpr zk_float32 kForwardOffset = 0.1f;

// A model whose dummy polygons (by id, which is also their entry number) the test places.
using FootModel = ZKTest::DummyPolyTestModel;

// Owns its records, model, physics and parameter rows, and points the base class at them, so a
// test changes what the foot controller sees by writing to a member.
class FootCharacter : public CharacterCtrl {
public:
    FootCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), proxy(this) {
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motionState;
        m_modelCtrl = &model;
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        // Feet 10 and 11 in entries 0 and 1; forward offset 0.1, no lead, probe 0.5 above the foot,
        // tolerance 0.05, no slope terms, threshold 0.01; running from 80 % of the run speed; water
        // depths 0.3 and 1.0, water offset 2.
        common.U8(0x204, kLeftFoot).U8(0x205, kRightFoot);
        common.F32(0x20C, kForwardOffset).F32(0x214, 0.5f).F32(0x218, 0.05f).F32(0x224, 0.01f);
        common.F32(0x228, 80.0f).I32(0x348, kParamId).F32(0x36C, 0.3f).F32(0x370, 1.0f).U8(0x374, 2);
        // The top speeds of the two movement modes: cool-down and running sound are measured
        // against the walk speed while the walk mode byte is set, otherwise against the run speed.
        move.F32(0x48, kWalkSpeed).F32(0x6C, kRunSpeed);
        SetParamRows(nullptr, common.data.data(), move.data.data());
        status.groundBlendFactor = 1.0f;
        // Material 3 is the ground unless a test says otherwise. Its effect is 7003 in the row the
        // fixture installs.
        attributes.groundMaterialWords[1] = 3;
        model.Place(kLeftFoot, {-0.2f, 0.02f, 0.0f, 1.0f});
        model.Place(kRightFoot, {0.2f, 0.02f, 0.0f, 1.0f});
    }
    ~FootCharacter() override {
        // Members are destroyed before the base class destructor runs, so the base pointers are
        // cleared here; otherwise the base would be left pointing at records that no longer exist.
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_modelCtrl = nullptr;
        m_physicsCtrl = nullptr;
    }
    void SetSpeed(zk_float32 speed) {
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(proxy, {0.0f, 0.0f, speed, 0.0f});
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motionState;
    FootModel model;
    ChrPhysicsCtrl physics;
    ChrPhysicalProxy proxy;
    ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    ChrParamRow move{0, 764};
};

class FootEffectTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The order matters: the effect row and the ground are in place before the character is made,
    // and Initialize follows the character because it reads the feet and their starting heights
    // from it. The effect list is cleared last so that it holds the test's own effects.
    void SetUp() override {
        HandleWorldTest::SetUp();
        // A material's effect sits at word material - 1: material 3 reads word 2 (7003), 6 reads
        // word 5 (7006), 25 reads word 24 (7025) and 29 reads word 28 (7029).
        Install(
            ChrParamSlot::FootEffectSfxParam,
            ChrParamRow(kParamId, 128).I32(2 * 4, 7003).I32(5 * 4, 7006).I32(24 * 4, 7025).I32(28 * 4, 7029));
        AddGround();
        chr = std::make_unique<FootCharacter>();
        ASSERT_TRUE(foot.Initialize(chr.get()));
        sfx = game->GetSfxSystem();
        ASSERT_NE(sfx, nullptr);
        GetSfxStandInControl().createdSfx.clear();
        heard = std::make_unique<SoundPlaybackTestSupport::HeardSounds>();
        ASSERT_TRUE(heard->IsHeld());
    }
    // The ground must leave the physics world before its body is destroyed, and the base class
    // goes last because the world belongs to its game. The check on ground covers a SetUp that
    // stopped early.
    void TearDown() override {
        heard.reset();
        if (ground) game->GetPhysicsWorld()->RemoveEntity(ground.get());
        ground.reset();
        chr.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    // The installer is made on first use and kept, so a test can add further tables beside the one
    // from SetUp; TearDown drops them all together.
    void Install(ChrParamSlot slot, const ChrParamRow& row) {
        if (!tables) tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(slot, ZKTest::WriteChrParamTable({row})));
    }
    // A large fixed sphere whose top is the ground at height 0 under the character, on a layer the
    // foot probe's filter sees.
    void AddGround() {
        // 64 means that no layer was found yet. The loop takes the first of layers 0 to 55 that
        // collides with the probe's filter, so the test does not depend on a fixed layer number.
        zk_uint32 seen = 64;
        for (zk_uint32 layer = 0; layer < 56 && seen == 64; ++layer)
            if (GameManagerImp::GameLayersCollide(ChrFootEffectCtrl::kProbeFilter,
                                                  static_cast<zk_int32>(layer)))
                seen = layer;
        ASSERT_LT(seen, 64u);
        ground = std::make_unique<FixedBody>();
        // Centre 100 below with radius 100 puts the top at height 0. Under a foot 0.2 to the side
        // the surface is about 0.2 * 0.2 / 200 = 0.0002 lower, far inside the 0.05 tolerance, so
        // the sphere serves as flat ground.
        ASSERT_TRUE(ground->CreateSphereAt({0.0f, -100.0f, 0.0f, 100.0f}));
        ground->SetCollisionFilterInfo(seen);
        game->GetPhysicsWorld()->AddEntity(ground.get());
    }
    class FixedBody : public PXRigidBody {
    public:
        // A fixed body does not fall, so the ground stays where it was put while the world runs.
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    };

    // One frame with the left foot at the height: steps, then emission.
    void Frame(zk_float32 height, zk_float32 dt = 0.1f) {
        // The foot is placed first because UpdateSteps compares its height with the one it
        // remembers. UpdateEmission then acts on the phase found in the same frame. The right foot
        // stays at 0.02.
        chr->model.Place(kLeftFoot, {-0.2f, height, 0.0f, 1.0f});
        foot.UpdateSteps(dt);
        foot.UpdateEmission();
    }
    // Lifts the left foot and puts it down again.
    void Step() {
        // Both moves are 0.28, well over the 0.01 threshold, and 0.02 lies within the 0.05
        // tolerance of the ground, so the foot lands grounded.
        Frame(0.3f);
        Frame(0.02f);
    }
    // The ground effects made since the last ResetLogs (the secondary and puddle effects, ids
    // 900000 and up, are not theirs).
    struct GroundEffects {
        std::vector<MadeSfx> createdEffects;
    };
    // Builds a new list on each call. A reference into the result dies with the statement, so a
    // test that needs a value longer copies it.
    static GroundEffects Log() {
        GroundEffects ground;
        for (const MadeSfx& made : GetSfxStandInControl().createdSfx.List())
            if (made.effectId < 900000) ground.createdEffects.push_back(made);
        return ground;
    }
    // The footstep sounds the running sound library heard since the last ResetLogs.
    std::vector<std::string> Steps() const {
        std::vector<std::string> names;
        for (const auto& played : heard->Sounds()) names.push_back(played.name);
        return names;
    }
    void ResetLogs() {
        GetSfxStandInControl().createdSfx.clear();
        heard->Clear();
    }
    // The secondary and puddle effects made since the last clear.
    std::vector<zk_int32> SfxIds() const {
        std::vector<zk_int32> ids;
        for (const auto& created : GetSfxStandInControl().createdSfx.List())
            if (created.effectId >= 900000) ids.push_back(created.effectId);
        return ids;
    }
    // Writes a motion node's state straight into the record; bit 2 marks it active and bit 8 in
    // transition.
    void SetSlot(zk_int32 slot, zk_uint8 state) { chr->motionState.nodeStates[slot] = state; }

    std::unique_ptr<FootCharacter> chr;
    ChrFootEffectCtrl foot;
    RaveloSfxSystem* sfx = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<FixedBody> ground;
    std::unique_ptr<SoundPlaybackTestSupport::HeardSounds> heard;
};

TEST_F(FootEffectTest, InitializeTakesTheFeetAndTuningFromTheCommonRow) {
    EXPECT_EQ(foot.GetEntry(0).dummyPolyId, kLeftFoot);
    EXPECT_EQ(foot.GetEntry(1).dummyPolyId, kRightFoot);
    EXPECT_EQ(foot.GetEntry(2).dummyPolyId, 0);
    // Entries without a foot still receive the parameter row's id; it is the dummy polygon id 0
    // that keeps them idle.
    EXPECT_EQ(foot.GetEntry(7).paramId, kParamId);
    // The reference height starts at the foot's own height, so a foot that stands still from the
    // start does not count as having moved.
    EXPECT_FLOAT_EQ(foot.GetEntry(0).referenceHeight, 0.02f);
    EXPECT_FLOAT_EQ(foot.GetTuning().probeHeight, 0.5f);
    EXPECT_FLOAT_EQ(foot.GetTuning().movementThreshold, 0.01f);
    EXPECT_EQ(foot.GetEnableByte(), 1);
    ChrFootEffectCtrl unbound;
    // Without a character Initialize fails, and the updates and the movement query must still be
    // harmless to call: no step, kind 0.
    EXPECT_FALSE(unbound.Initialize(nullptr));
    unbound.UpdateSteps(0.1f);
    unbound.UpdateEmission();
    EXPECT_EQ(unbound.GetMovementKind(), 0);
}

TEST_F(FootEffectTest, ALiftThenAFallOntoTheGroundEmitsExactlyOnceUntilTheNextLift) {
    // A foot that moves only within the threshold keeps its phase and emits nothing.
    Frame(0.025f);
    // The foot rose by 0.025 - 0.02 = 0.005, below the 0.01 threshold.
    EXPECT_EQ(foot.GetEntry(0).phase, ChrFootEffectCtrl::kPhaseNone);
    Frame(0.3f);
    EXPECT_EQ(foot.GetEntry(0).phase, ChrFootEffectCtrl::kPhaseLifted);
    EXPECT_EQ(foot.GetEntry(0).direction, ChrFootEffectCtrl::kRising);
    EXPECT_TRUE(Log().createdEffects.empty());
    Frame(0.02f);
    EXPECT_EQ(foot.GetEntry(0).phase, ChrFootEffectCtrl::kPhaseDown);
    EXPECT_EQ(foot.GetEntry(0).grounded, 1);
    ASSERT_EQ(Log().createdEffects.size(), 1u);
    EXPECT_EQ(Log().createdEffects[0].effectId, 7003);
    EXPECT_EQ(Log().createdEffects[0].category, 2u);
    // The character manager keeps its own count of foot effects, which goes up with the effect
    // made.
    EXPECT_EQ(characters->GetFootEffectCount(), 1);
    // Ahead of the foot by the forward offset along its forward axis.
    EXPECT_FLOAT_EQ(Log().createdEffects[0].matrix.row[3].x, -0.2f);
    EXPECT_FLOAT_EQ(Log().createdEffects[0].matrix.row[3].z, kForwardOffset);
    ASSERT_EQ(Steps().size(), 1u);
    // A walking step (step 1) on material 3 of foot sound 0, prefix "c".
    EXPECT_EQ(Steps()[0], "c000001003");
    // Standing on, even well past the cool-down, emits nothing more.
    for (zk_int32 i = 0; i < 20; ++i) Frame(0.02f);
    // Twenty frames are 2.0 s, longer than the 1.0 s cool-down at rest, so what holds the step
    // back is that it was already emitted, not the timer.
    EXPECT_EQ(Log().createdEffects.size(), 1u);
    // The next lift and fall emit again; the right foot never moved.
    Step();
    EXPECT_EQ(Log().createdEffects.size(), 2u);
    EXPECT_EQ(foot.GetEntry(1).phase, ChrFootEffectCtrl::kPhaseNone);
}

TEST_F(FootEffectTest, AFootComingDownAboveTheToleranceOrWithoutGroundIsNotGrounded) {
    Frame(0.5f);
    // The foot falls by 0.4 and so counts as down, but 0.1 is above the 0.05 tolerance. Phase and
    // grounding are separate, and a step needs both.
    Frame(0.1f);
    EXPECT_EQ(foot.GetEntry(0).phase, ChrFootEffectCtrl::kPhaseDown);
    EXPECT_EQ(foot.GetEntry(0).grounded, 0);
    EXPECT_TRUE(Log().createdEffects.empty());
    // Without ground under the probe the foot stays ungrounded.
    game->GetPhysicsWorld()->RemoveEntity(ground.get());
    Frame(0.5f);
    // The same height grounds the foot when the sphere is there, so the missing ground is what
    // makes the difference.
    Frame(0.02f);
    EXPECT_EQ(foot.GetEntry(0).grounded, 0);
    EXPECT_TRUE(Log().createdEffects.empty());
    // Put back because TearDown removes the ground from the world.
    game->GetPhysicsWorld()->AddEntity(ground.get());
}

TEST_F(FootEffectTest, AnEntryWithoutADummyPolygonIsNeverUpdated) {
    // The model answers for id 0 too; entries 2-7 must not follow it.
    chr->model.Place(0, {0.0f, 0.3f, 0.0f, 1.0f});
    // Dummy polygon 0 makes the same lift and fall as the left foot, so an entry that followed it
    // would add a second effect to the one expected.
    Frame(0.3f);
    chr->model.Place(0, {0.0f, 0.02f, 0.0f, 1.0f});
    Frame(0.02f);
    EXPECT_EQ(Log().createdEffects.size(), 1u);
    for (zk_int32 i = 2; i < ChrFootEffectCtrl::kEntryCount; ++i) {
        EXPECT_EQ(foot.GetEntry(i).phase, ChrFootEffectCtrl::kPhaseNone) << i;
        EXPECT_EQ(foot.GetEntry(i).referenceHeight, 0.0f) << i;
    }
}

TEST_F(FootEffectTest, TheCoolDownShortensWithSpeedAndBlocksTheNextStep) {
    struct Case {
        zk_float32 speed;
        zk_uint8 walkMode;
        zk_float32 coolDown;
    };
    // The cool-down runs in a line from 1.0 s at rest to 0.3 s at the mode's top speed and stays
    // there above it: half speed gives 1.0 - 0.7 * 0.5 = 0.65, and twice the run speed still 0.3.
    // With the walk mode byte set, the walk speed of 2 counts as the top speed.
    const Case cases[] = {{kRunSpeed, 0, 0.3f},        {0.0f, 0, 1.0f},       {kRunSpeed / 2.0f, 0, 0.65f},
                          {kRunSpeed * 2.0f, 0, 0.3f}, {kWalkSpeed, 1, 0.3f}, {kWalkSpeed / 2.0f, 1, 0.65f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        chr->SetSpeed(c.speed);
        chr->status.walkModeByte = c.walkMode;
        // Past any cool-down left by the case before.
        for (zk_int32 i = 0; i < 12; ++i) Frame(0.3f);
        const size_t before = Log().createdEffects.size();
        Frame(0.02f);
        ASSERT_EQ(Log().createdEffects.size(), before + 1);
        // The timer is set during emission, after UpdateSteps has taken off the frame's time, so
        // the full value can be read here.
        EXPECT_NEAR(foot.GetEntry(0).coolDown, c.coolDown, 1e-5f);
    }
    // A step within the cool-down waits, down on the ground, until the cool-down has run out.
    chr->SetSpeed(0.0f);
    chr->status.walkModeByte = 0;
    const size_t before = Log().createdEffects.size();
    Frame(0.3f, 0.1f);
    Frame(0.02f, 0.1f);
    // The last case left 0.65 s, and two frames of 0.1 s bring that to about 0.45 s, so the
    // landing is held back. Its emitted flag stays 0, which keeps the step pending instead of
    // losing it.
    EXPECT_EQ(Log().createdEffects.size(), before);
    EXPECT_EQ(foot.GetEntry(0).emitted, 0);
    for (zk_int32 i = 0; i < 10; ++i) Frame(0.02f, 0.1f);
    // Ten more frames outlast the remaining time. The waiting step comes out once and does not
    // repeat on later frames.
    EXPECT_EQ(Log().createdEffects.size(), before + 1);
}

TEST_F(FootEffectTest, TheFootstepSoundIsTheCharactersFootSoundOfTheMaterial) {
    // The character's sound variant is its foot sound (1 counting as 0); a positive sound byte
    // takes prefix "h".
    struct Case {
        zk_int32 variant;
        zk_int8 soundByte;
        const char* sound;
    };
    // The name is the prefix, four digits of foot sound, two of step and three of material:
    // variant 8 on material 7 gives h 0008 01 007. Variant 1 reads as 0000, and a sound byte of 0
    // or below keeps prefix c.
    const Case cases[] = {{8, 1, "h000801007"}, {1, 0, "c000001007"}, {12, -1, "c001201007"}};
    chr->attributes.groundMaterialWords[1] = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        ResetLogs();
        chr->attributes.soundVariant = c.variant;
        chr->attributes.soundByte = c.soundByte;
        // A direct call takes no notice of phase or cool-down, so each one makes its step. The
        // arguments are the dummy polygon, the parameter row, whether the step is forced, and
        // whether water is looked at.
        foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
        EXPECT_EQ(Steps(), std::vector<std::string>{c.sound});
    }
}

TEST_F(FootEffectTest, AForcedStepPlaysNoSoundAndTheEnableByteSilencesSteps) {
    foot.EmitFootEffect(kRightFoot, kParamId, true, false);
    ASSERT_EQ(Log().createdEffects.size(), 1u);
    EXPECT_FLOAT_EQ(Log().createdEffects[0].matrix.row[3].x, 0.2f);
    EXPECT_TRUE(Steps().empty());
    foot.SetEnableByte(0);
    foot.EmitFootEffect(kRightFoot, kParamId, false, false);
    // The enable byte stops the sound alone; the ground effect is still made.
    EXPECT_EQ(Log().createdEffects.size(), 2u);
    EXPECT_TRUE(Steps().empty());
    foot.SetEnableByte(1);
    foot.EmitFootEffect(kRightFoot, kParamId, false, false);
    EXPECT_EQ(Steps().size(), 1u);
    // A dummy polygon the model lacks places the step at the character.
    foot.EmitFootEffect(99, kParamId, true, false);
    // The character stands at the origin, so x is 0 here instead of a foot's 0.2 or -0.2.
    EXPECT_FLOAT_EQ(Log().createdEffects.back().matrix.row[3].x, 0.0f);
}

TEST_F(FootEffectTest, MaterialsAddTheirSecondaryEffectsAndWetGroundSplashes) {
    struct Case {
        zk_int32 material;
        zk_float32 wetness;
        zk_uint8 puddleKind;
        std::vector<zk_int32> sfx;
        zk_float32 splashScale;
    };
    // The splash scale is ten times the wetness, at most 1: 0.05 gives 0.5, 0.02 gives 0.2 and 0.5
    // is held at 1.0. Puddle kind 3, material 5 and dry ground give no splash. Materials 25 and 29
    // add their own effect whatever the wetness.
    const Case cases[] = {
        {25, 0.0f, 0, {900002}, 0.0f},          {29, 0.0f, 0, {900005}, 0.0f}, {3, 0.05f, 0, {900003}, 0.5f},
        {3, 0.5f, 2, {900003}, 1.0f},           {3, 0.5f, 3, {}, 0.0f},        {5, 0.5f, 0, {}, 0.0f},
        {29, 0.02f, 1, {900005, 900003}, 0.2f}, {3, 0.0f, 0, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        GetSfxStandInControl().createdSfx.clear();
        chr->attributes.groundMaterialWords[1] = c.material;
        // The first wetness value is held at 0 so that the second alone decides the splash.
        chr->attributes.wetnessValues[0] = 0.0f;
        chr->attributes.wetnessValues[1] = c.wetness;
        chr->attributes.puddleKind = c.puddleKind;
        foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
        EXPECT_EQ(SfxIds(), c.sfx);
        if (c.splashScale > 0.0f) {
            // The splash is made after the material's own effect, as in the case with 900005 and
            // 900003, so the last one in the list is the splash.
            const FFX::FXEffectInstance* splash =
                SfxEffectTestSupport::LastLiveEffectOf(sfx, GetSfxStandInControl().createdSfx.back().effectId);
            ASSERT_NE(splash, nullptr);
            EXPECT_FLOAT_EQ(SfxEffectTestSupport::ScaleOf(splash).x, c.splashScale);
            EXPECT_FLOAT_EQ(SfxEffectTestSupport::ScaleOf(splash).z, c.splashScale);
            EXPECT_FLOAT_EQ(SfxEffectTestSupport::ScaleOf(splash).w, 1.0f) << "a uniform scale";
        }
    }
}

TEST_F(FootEffectTest, TheMaterialFallsBackFromTheSecondWordToTheThirdAndTheFirst) {
    struct Case {
        zk_int32 words[3];
        zk_int32 effect;
        const char* sound;
    };
    // Material 1 has no footstep sound.
    const Case cases[] = {{{6, 3, 25}, 7003, "c000001003"},
                          {{6, 1, 25}, 7025, "c000001006"},
                          {{3, 1, 1}, 7003, "c000001003"},
                          {{1, 1, 1}, 0, nullptr}};
    // Material 1 counts as no answer, and effect and sound fall back differently. With words 6, 1,
    // 25 the effect goes on to the third word (25, so 7025), while the sound takes the first (6).
    // The effect reaches the first word when the third is 1 as well, and with all three at 1
    // neither is made.
    for (const Case& c : cases) {
        ResetLogs();
        for (zk_int32 i = 0; i < 3; ++i) chr->attributes.groundMaterialWords[i] = c.words[i];
        foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
        const zk_int32 effect = Log().createdEffects.empty() ? 0 : Log().createdEffects[0].effectId;
        EXPECT_EQ(effect, c.effect) << c.words[1];
        EXPECT_EQ(Steps(), c.sound != nullptr ? std::vector<std::string>{c.sound} : std::vector<std::string>{})
            << c.words[1];
    }
}

TEST_F(FootEffectTest, SilentStepsKeepTheGroundEffectAndSoundUnlessTheMaterialSoundsAndNoFootstepKeepsAll) {
    chr->attributes.groundMaterialWords[1] = 25;
    chr->status.SetCondition(ChrCondition::SilentStep, true);
    foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
    EXPECT_TRUE(Log().createdEffects.empty());
    EXPECT_TRUE(Steps().empty());
    // The silent condition leaves the material's secondary effect alone; just the ground effect
    // and the sound are held back.
    EXPECT_EQ(SfxIds(), std::vector<zk_int32>{900002});
    // The first ground word's material row lets it sound.
    Install(ChrParamSlot::MaterialParam, ChrParamRow(1, 4).U8(0, 1));
    foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
    EXPECT_EQ(Log().createdEffects.size(), 1u);
    EXPECT_EQ(Steps().size(), 1u);
    // The silent condition and the material row from above are still in place, so this byte
    // overrules the row and takes the secondary effect away as well.
    chr->status.noFootstepByte = 1;
    ResetLogs();
    foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
    EXPECT_TRUE(Log().createdEffects.empty());
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(SfxIds().empty());
}

TEST_F(FootEffectTest, InWaterTheStepStandsOnTheSurfaceAndDeepWaterAtTheCharactersPlace) {
    Matrix44 world = chr->GetWorldMatrix();
    world.row[3] = {3.0f, 0.0f, 4.0f, 1.0f};
    chr->SetWorldMatrix(world);
    // The foot stands 0.2 beside the character, so the expected x tells whether a step was placed
    // at the foot (2.8) or at the character (3.0).
    chr->model.Place(kLeftFoot, {2.8f, 0.02f, 4.0f, 1.0f});
    chr->attributes.groundMaterialWords[1] = 6;
    // The water row is this base plus the common row's water offset: 40 + 2 = 42, the row
    // installed below.
    chr->attributes.waterEffectBaseId = 40;
    // Water row 42: still (kind 0) at depth classes 1 and 2.
    Install(ChrParamSlot::FootEffectWaterSfxParam, ChrParamRow(42, 72).I32(1 * 4, 8101).I32(2 * 4, 8102));
    struct Case {
        zk_float32 surface;
        zk_int32 depthClass;
        zk_int32 effect;
        zk_float32 x;
        zk_float32 z;
    };
    // Depth is measured against the common row's 0.3 and 1.0: a surface at 0.5 is class 1 and one
    // at 1.5 is class 2. Class 1 keeps the foot's place with the 0.1 forward offset, class 2 uses
    // the character's without it, and both take their height from the surface.
    const Case cases[] = {{0.5f, 1, 8101, 2.8f, 4.0f + kForwardOffset}, {1.5f, 2, 8102, 3.0f, 4.0f}};
    chr->attributes.inWaterByte = 1;
    chr->status.waterByte = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        ResetLogs();
        chr->status.waterSurfacePoint = {0.0f, c.surface, 0.0f, 1.0f};
        bool inWater = false;
        EXPECT_EQ(foot.GetWaterDepthClass(&inWater), c.depthClass);
        EXPECT_TRUE(inWater);
        foot.EmitFootEffect(kLeftFoot, kParamId, false, true);
        ASSERT_EQ(Log().createdEffects.size(), 1u);
        // Copied, because the list that Log returns is gone after this statement.
        const Vector4 at = Log().createdEffects[0].matrix.row[3];
        EXPECT_EQ(Log().createdEffects[0].effectId, c.effect);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.surface);
        EXPECT_FLOAT_EQ(at.z, c.z);
    }
    // Shallow water: class 0; the water check off keeps the ground table's effect.
    chr->status.waterSurfacePoint = {0.0f, 0.1f, 0.0f, 1.0f};
    // A depth of 0.1 is below 0.3. The output pointer may be null when the caller wants the class
    // alone.
    EXPECT_EQ(foot.GetWaterDepthClass(nullptr), 0);
    ResetLogs();
    foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
    EXPECT_EQ(Log().createdEffects[0].effectId, 7006);
    // Out of water a forced step on water ground makes no ground effect; an unforced one does.
    chr->status.waterByte = 0;
    // Starts as true so that the check below proves the call writes false; class 0 alone cannot
    // tell shallow water from none.
    bool inWater = true;
    EXPECT_EQ(foot.GetWaterDepthClass(&inWater), 0);
    EXPECT_FALSE(inWater);
    ResetLogs();
    foot.EmitFootEffect(kLeftFoot, kParamId, true, true);
    EXPECT_TRUE(Log().createdEffects.empty());
    foot.EmitFootEffect(kLeftFoot, kParamId, false, true);
    EXPECT_EQ(Log().createdEffects.size(), 1u);
}

TEST_F(FootEffectTest, StandingInShallowWaterSplashesAsAForcedStepAfterEachCoolDown) {
    // The first ground word is what marks the shallow water here; the second stays at material 3.
    // The feet never leave 0.02, so none of these splashes comes from a lift and fall.
    chr->attributes.groundMaterialWords[0] = 5;
    chr->attributes.groundMaterialWords[1] = 3;
    for (zk_int32 i = 0; i < 3; ++i) Frame(0.02f);
    // Both feet on the ground splash, without a sound, then wait out their 1.0 s cool-downs.
    ASSERT_EQ(Log().createdEffects.size(), 2u);
    EXPECT_TRUE(Steps().empty());
    for (zk_int32 i = 0; i < 8; ++i) Frame(0.02f);
    // 0.8 s after the first check the 1.0 s cool-downs still hold; the two frames after this reach
    // 1.0 s and bring the second pair.
    EXPECT_EQ(Log().createdEffects.size(), 2u);
    for (zk_int32 i = 0; i < 2; ++i) Frame(0.02f);
    EXPECT_EQ(Log().createdEffects.size(), 4u);
    // Moving, the feet step as usual.
    chr->SetSpeed(kRunSpeed);
    // With the basic node active and the character at run speed the movement kind is no longer 0,
    // so the standing splash stops. The 1.2 s that follow outlast the cool-downs, and feet that
    // stay down add nothing.
    SetSlot(0, 2);
    for (zk_int32 i = 0; i < 12; ++i) Frame(0.02f);
    EXPECT_EQ(Log().createdEffects.size(), 4u);
}

TEST_F(FootEffectTest, TheMovementKindAndTheRunningSound) {
    constexpr zk_uint8 kActive = 2;
    constexpr zk_uint8 kInTransition = 2 | 8;
    struct Case {
        zk_uint8 basic;
        zk_uint8 idle;
        zk_uint8 dodge;
        zk_float32 speed;
        zk_uint8 walkMode;
        zk_int32 movement;
        zk_int32 kind;
        bool running;
    };
    // Kind 0 needs no more than an idle basic node or no speed. Otherwise walk mode gives 1, run
    // mode 2, and a status movement kind of 4 gives 3. An active dodge gives 5, but not while in
    // transition. The running sound starts at 80 % of the mode's top speed: of 5.0 that is 4.0, so
    // 4.25 runs and 3.5 does not. An active idle node holds it back even at full speed.
    const Case cases[] = {
        {0, 0, 0, kRunSpeed, 0, 0, 0, false},
        {kActive, 0, 0, 0.0f, 0, 0, 0, false},
        {kActive, 0, 0, kRunSpeed * 0.85f, 0, 0, 2, true},
        {kActive, 0, 0, kRunSpeed * 0.7f, 0, 0, 2, false},
        {kActive, kActive, 0, kRunSpeed, 0, 0, 2, false},
        {kActive, 0, 0, kWalkSpeed, 1, 0, 1, true},
        {kActive, 0, 0, kRunSpeed, 0, 4, 3, true},
        {0, 0, kActive, 0.0f, 0, 0, 5, false},
        {kActive, 0, kInTransition, kRunSpeed, 0, 0, 2, true},
    };
    for (const Case& c : cases) {
        // Traces the case's index, since no single field tells the cases apart.
        SCOPED_TRACE(&c - cases);
        SetSlot(0, c.basic);
        SetSlot(1, c.idle);
        SetSlot(10, c.dodge);
        chr->SetSpeed(c.speed);
        chr->status.walkModeByte = c.walkMode;
        chr->status.movementKind = c.movement;
        EXPECT_EQ(foot.GetMovementKind(), c.kind);
        ResetLogs();
        foot.EmitFootEffect(kLeftFoot, kParamId, false, false);
        // Running steps are step 2.
        EXPECT_EQ(Steps(), std::vector<std::string>{c.running ? "c000002003" : "c000001003"});
    }
    SetSlot(10, 0);
    SetSlot(24, kActive);
    // Slot 24 gives the same kind as the dodge in slot 10, and it wins over the run of the last
    // case, whose basic node and speed are still set.
    EXPECT_EQ(foot.GetMovementKind(), 5);
}

}  // namespace ChrFootEffectCtrlTestDetail
