// The character's motion control over the headless network runtime: its update levels and refresh
// clocks, its set-up with and without a network, the network step and its completion, the
// root-motion check, the per-frame clears and event dispatch after the animation tasks, and the
// feedback after physics with the bone rules. The camera stands at the origin (no game manager).
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/ModelBoneDataWriter.h"
#include "Fixtures/MapDmyPolyTarget.h"
#include "Title/Source/Game/Map/Animation/MapDmyPolyAnimPlayer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneDriverSet.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"
#include "Title/Source/Graphics/Morpheme/MorphemeChrCtrl.h"

namespace ChrMotionCtrlTest {

// The character's handler, counting the events it is offered and naming the last track.
class CountingEventTrackHandler : public ChrEventTrackHandler {
public:
    using ChrEventTrackHandler::ChrEventTrackHandler;
    // The event is counted and its first key kept before the call goes on to the real handler, so
    // the network still gets the action it would normally get and the test changes nothing it
    // measures.
    MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl* control, zk_int32 keyA, zk_int32 keyB) override {
        ++offeredEvents;
        lastTrackUserData = keyA;
        return ChrEventTrackHandler::CreateAction(control, keyA, keyB);
    }
    zk_int32 offeredEvents = 0;
    // Starts at -1 so that a run in which no event arrives cannot be taken for one that ended on
    // track data 100, the value expected later.
    zk_int32 lastTrackUserData = -1;
};

using namespace ChrMotionTestSupport;

// A base morpheme control that counts its destruction.
class CountedMorphemeCtrl : public ChrMorphemeCtrl {
public:
    // The counter belongs to the test and is held by bare pointer, so it has to outlive the
    // control. It rises once per destructor run, which tells a missing release (0) from a double
    // one (2).
    CountedMorphemeCtrl(ZKKR::ZKAllocator* allocator, zk_int32* destroyed)
        : ChrMorphemeCtrl(allocator), m_destroyed(destroyed) {}
    ~CountedMorphemeCtrl() override { ++*m_destroyed; }

private:
    zk_int32* m_destroyed;
};

// Holds one character with its motion control over a shared test world. Tests edit the resource
// entry, call Build, then drive the control through Step or a whole frame. Members are destroyed
// in reverse order, so the world's heap and the entry outlive the objects made from them.
class MotionCtrlTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on a missing network or skeleton. The
    // capsule gives a culling distance of 34 m, and the current frame of 100 lets a test write a
    // draw stamp of 94 for "six frames ago".
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        ASSERT_NE(world.skeleton(), nullptr);
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        entry.capsuleHeight = 1.7f;
        entry.capsuleRadius = 0.5f;
        AppFlverModelCtrl::SetCurrentFrame(100);
    }
    void TearDown() override {
        // The control goes before the character because it was built on a bare pointer to it. The
        // current frame is static state shared with other tests, so it is put back to 0.
        motion.reset();
        character.reset();
        AppFlverModelCtrl::SetCurrentFrame(0);
    }
    // A fresh character and motion control, set up with the kind (none: the base one).
    ChrMotionCtrl& Build(ChrMorphemeCtrl* kind = nullptr, bool expectSetUp = true) {
        // The old control has to go first: assigning a new character destroys the previous one,
        // which the old control still points at.
        motion.reset();
        // The character gets the entry by address, not a copy, so a test can still change the
        // entry after Build, as the model 2120 cases do.
        character = std::make_unique<MotionCharacter>(world.heap(), &entry);
        motion = std::make_unique<ChrMotionCtrl>(character.get());
        character->UseMotionCtrl(motion.get());
        // EXPECT is used because ASSERT returns from the function without a value and so cannot
        // stand in one that returns a reference. A test that wants set-up to fail passes false.
        EXPECT_EQ(motion->Initialise(kind), expectSetUp);
        return *motion;
    }
    // The network step without the main-thread part, so the character stays where it is.
    void Step(zk_float32 dt) {
        // One temporary allocator lives across both halves of the step: Update starts the
        // network's work and ContinueUpdate completes it.
        UpdateAllocator temp;
        motion->Update(dt, temp.get());
        motion->ContinueUpdate(dt);
    }
    // Reads the flag the root-motion check writes: 1 when the root motion is trusted, 0 when it is
    // not.
    zk_uint8 RootMotionFlag() const { return motion->GetMotionCtrl()->GetChrCtrl()->GetMotionFlag(); }

    TurningWorld world;
    CharacterResourceEntry entry;
    std::unique_ptr<MotionCharacter> character;
    std::unique_ptr<ChrMotionCtrl> motion;
};

// Each row names one reason for a level: 1 is the full level, 0 the unseen one and 2 the far one.
// The rows come in pairs on either side of a limit, such as 5 against 6 frames since the last
// draw, or 33.9 m against 34.1 m.
TEST_F(MotionCtrlTest, TheLevelFollowsDistanceDrawsAttacksAndTheCullingDistance) {
    zk_uint8 typeWord3[32] = {};
    const zk_int32 three = 3;
    // Places a 32-bit 3 at byte 24 of an otherwise zero parameter row. The copy avoids writing an
    // integer through a byte array's pointer.
    std::memcpy(typeWord3 + 24, &three, sizeof three);
    struct Case {
        const char* what;
        zk_float32 distance;
        zk_uint32 drawnFrame;  // main view; the current frame is 100
        zk_int32 level;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer. The row they may need is therefore passed in as an argument.
        void (*prepare)(MotionCharacter&, CharacterResourceEntry&, const zk_uint8*);
    };
    auto none = [](MotionCharacter&, CharacterResourceEntry&, const zk_uint8*) {};
    const Case cases[] = {
        {"4.9 m and never drawn", 4.9f, 0, 1, none},
        {"10 m, drawn 6 frames ago", 10.0f, 94, 0, none},
        {"10 m, drawn 5 frames ago", 10.0f, 95, 1, none},
        {"33.9 m: inside 1.7 x 20 and 2 x 0.5 x 20", 33.9f, 100, 1, none},
        {"34.1 m: beyond the culling distance", 34.1f, 100, 2, none},
        {"type word 3, far and unseen", 100.0f, 0, 1,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8* row) {
             c.SetParamRows(row, nullptr, nullptr);
         }},
        {"attack active, far and unseen", 100.0f, 0, 1,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8*) {
             // At 100 m and never drawn the answer would be level 2, so the 1 expected here comes
             // from the attack word alone.
             c.motionState.attackActiveWord = 1;
         }},
        {"attack request pending, far and unseen", 100.0f, 0, 1,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8*) {
             c.status.attackRequestKind = 41;
         }},
        {"model 2120 drawn in a secondary pass 5 frames ago", 100.0f, 0, 1,
         [](MotionCharacter& c, CharacterResourceEntry& e, const zk_uint8*) {
             e.modelId = 2120;
             // With the current frame at 100 a stamp of 95 is 5 frames old and still counts as
             // seen. The next row's 94 is 6 frames old and falls back to the far level.
             c.drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, 95);
         }},
        {"model 2120 drawn in a secondary pass 6 frames ago", 100.0f, 0, 2,
         [](MotionCharacter& c, CharacterResourceEntry& e, const zk_uint8*) {
             e.modelId = 2120;
             c.drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, 94);
         }},
        {"another model drawn in a secondary pass", 100.0f, 0, 2,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8*) {
             c.drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampShadow, 100);
         }},
        {"dead with a ragdoll event held, drawn at 10 m", 10.0f, 100, 0,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8*) {
             // The pair of dead rows shows that both conditions are needed: the flag together with
             // the counter at 85 gives level 0 although the character was drawn this very frame,
             // while the flag alone leaves level 1.
             c.status.SetStatusFlag(ChrStatusFlag::Dead, true);
             c.status.requestCounters[85] = 1;
         }},
        {"dead without a ragdoll event, drawn at 10 m", 10.0f, 100, 1,
         [](MotionCharacter& c, CharacterResourceEntry&, const zk_uint8*) {
             c.status.SetStatusFlag(ChrStatusFlag::Dead, true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry is shared by the rows, and the 2120 rows leave their id in it. Without this
        // reset "another model" would run as 2120 and get level 1 instead of 2.
        entry.modelId = 0;
        Build();
        c.prepare(*character, entry, typeWord3);
        // The camera is at the origin, so the z coordinate is the distance itself. Placement and
        // draw stamp come after the row's own preparation and before the level is asked for.
        character->SetPosition({0.0f, 0.0f, c.distance, 1.0f});
        character->DrawInFrame(c.drawnFrame);
        EXPECT_FLOAT_EQ(motion->GetCullingDistance(), 34.0f);
        EXPECT_EQ(motion->GetUpdateLevel(), c.level);
    }
}

TEST_F(MotionCtrlTest, TheCullingDistanceIsTwentyCapsulesButAtLeastTwentyMetres) {
    struct Case {
        zk_float32 height, radius, factor, distance;
    };
    // The distance is the largest of height x factor, diameter x factor and 20 m. The rows give 34
    // against 20; 20 against 60, where the diameter wins; 10 against 8, raised to 20; and 17
    // against 10, raised to 20.
    for (const Case& c : {Case{1.7f, 0.5f, 20.0f, 34.0f}, Case{1.0f, 1.5f, 20.0f, 60.0f},
                          Case{0.5f, 0.2f, 20.0f, 20.0f}, Case{1.7f, 0.5f, 10.0f, 20.0f}}) {
        entry.capsuleHeight = c.height;
        entry.capsuleRadius = c.radius;
        // The factor is returned by reference and shared by every control, so a value written here
        // stays in force until it is written again.
        ChrMotionCtrl::CullingFactor() = c.factor;
        Build();
        EXPECT_FLOAT_EQ(motion->GetCullingDistance(), c.distance)
            << c.height << " " << c.radius << " " << c.factor;
    }
    // Puts the shared factor back, both for the part below and for tests that run later.
    ChrMotionCtrl::CullingFactor() = ChrMotionCtrl::kDefaultCullingFactor;
    // At 10 m with a culling distance of 20 m, unseen for 6 frames: the unseen level.
    entry.capsuleHeight = 0.5f;
    // The radius is still 0.5 from the last row, so the capsule gives 0.5 x 20 = 10 by height and
    // 1.0 x 20 = 20 by diameter.
    Build();
    character->SetPosition({0.0f, 0.0f, 10.0f, 1.0f});
    character->DrawInFrame(94);
    EXPECT_EQ(motion->GetUpdateLevel(), ChrMotionCtrl::kLevelUnseen);
}

// Each row lists the expected full updates frame by frame. The unseen level refreshes by a clock
// of about 1/3 s and the far level by one of about 0.1 s, while the full level needs neither.
TEST_F(MotionCtrlTest, TheRefreshClocksUseTheSinglePrecisionPeriodsOnly) {
    struct Case {
        const char* what;
        zk_float32 distance;
        zk_float32 dt;
        std::vector<bool> full;
    };
    // In the unseen row with steps of 0.1 the clock reads 0.1, 0.2 and 0.3, all short of 1/3, and
    // passes it at 0.4. In the far row with steps of 0.05 it reaches the period on every second
    // frame, which also shows that a refresh starts the clock again.
    const Case cases[] = {
        {"full level: every frame", 4.0f, 0.05f, {true, true, true, true}},
        // 1/3 as a float is just above 0.333333, so every step of it refreshes.
        {"unseen, steps of 1/3", 10.0f, 1.0f / 3.0f, {true, true, true, true}},
        {"unseen, steps of 0.1: the far clock alone does not refresh",
         10.0f,
         0.1f,
         {false, false, false, true}},
        // 0.1 as a float is just above 0.0999999.
        {"far, steps of 0.1", 50.0f, 0.1f, {true, true, true, true}},
        {"far, steps of 0.05", 50.0f, 0.05f, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        character->SetPosition({0.0f, 0.0f, c.distance, 1.0f});
        // Set-up starts the clocks at differing phases, so they are zeroed here; otherwise the
        // frame on which the first refresh falls would depend on the controller.
        motion->SetRefreshTimers(0.0f, 0.0f);
        for (size_t i = 0; i < c.full.size(); ++i) {
            // Step leaves out the part that moves the character, so the distance, and with it the
            // level, stays the same for the whole row.
            Step(c.dt);
            EXPECT_EQ(motion->IsFullUpdate(), c.full[i]) << "frame " << i;
        }
    }
}

TEST_F(MotionCtrlTest, TheClocksStartAtPhasesWithinTheirPeriodsThatDifferByController) {
    Build();
    // The second control is a local on the same character, so it is destroyed before the fixture's
    // character is.
    ChrMotionCtrl second(character.get());
    ASSERT_TRUE(second.Initialise(nullptr));
    for (const ChrMotionCtrl* m : {motion.get(), &second}) {
        EXPECT_GE(m->GetRefreshTimer(), 0.0f);
        EXPECT_LE(m->GetRefreshTimer(), ChrMotionCtrl::kRefreshPeriod);
        EXPECT_GE(m->GetFarRefreshTimer(), 0.0f);
        EXPECT_LE(m->GetFarRefreshTimer(), ChrMotionCtrl::kFarRefreshPeriod);
    }
    // Two controls with equal phases and equal steps would refresh on the same frames, so the
    // phases must differ.
    EXPECT_NE(second.GetRefreshTimer(), motion->GetRefreshTimer());
}

TEST_F(MotionCtrlTest, AZeroStepStepsNoNetworkButStillStepsTheMembersAndRemembersThePlace) {
    // The counts are written by the kind's members, so they must outlive the control; the reset at
    // the end of the test sees to that.
    MemberCounts counts;
    Build(new (world.heap()) CountingKind(world.heap(), &counts, 2));
    Step(0.1f);
    // Forgets the updates made by the step above, so that the list checked later holds the zero
    // step alone.
    counts.updates.clear();
    const zk_uint32 updates = motion->GetMotionCtrl()->GetUpdateCount();
    const Vector4 controller = motion->GetControllerPosition();
    character->SetPosition({7.0f, 0.0f, 3.0f, 1.0f});
    Matrix44 turned = character->GetWorldMatrix();
    // Row 2 of the world matrix is the forward axis. Pointing it along +X gives the remembered
    // forward an x of 1.
    turned.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    character->SetWorldMatrix(turned);

    UpdateAllocator temp;
    motion->Update(0.0f, temp.get());
    // A zero step has nothing pending and is done as soon as Update returns, unlike the positive
    // step further down, which stays open until ContinueUpdate.
    EXPECT_TRUE(motion->IsUpdateDone());
    EXPECT_TRUE(motion->ContinueUpdate(0.0f));
    EXPECT_EQ(motion->GetMotionCtrl()->GetUpdateCount(), updates);
    EXPECT_EQ(counts.updates, (std::vector<zk_int32>{0, 1}));
    // The last update's root motion is not moved again.
    EXPECT_EQ(motion->GetControllerPosition().z, controller.z);
    // Place and forward are remembered even on a zero step, so the next check measures movement
    // from here and not from before the character was placed.
    EXPECT_EQ(motion->GetLastPosition().x, 7.0f);
    EXPECT_EQ(motion->GetLastForward().x, 1.0f);

    // A positive step is pending until it is completed.
    motion->Update(0.1f, temp.get());
    EXPECT_FALSE(motion->IsUpdateDone());
    EXPECT_TRUE(motion->ContinueUpdate(0.1f));
    EXPECT_TRUE(motion->IsUpdateDone());
    EXPECT_EQ(motion->GetMotionCtrl()->GetUpdateCount(), updates + 1);
    // The members count into this test's counts as they go.
    motion.reset();
}

// A step judges the root delta left by the step before it against how far the character has moved
// since. Each expectation below is therefore about the previous Step's delta, not the one just
// made.
TEST_F(MotionCtrlTest, TheRootMotionCheckTrustsShortDeltasAndMovementAlongTheRoot) {
    Build();
    character->SetType(1);  // a player-bodied character driven here
    // 5 mm of root motion: too short to judge, so trusted though the character did not move.
    Step(0.005f);
    ASSERT_LE(std::sqrt(std::pow(motion->GetRootDeltaTranslation().x, 2.0f) +
                        std::pow(motion->GetRootDeltaTranslation().z, 2.0f)),
              0.01f);
    // Clears the flag so that the 1 expected after the next step must have been written by the
    // check and cannot be a leftover.
    motion->GetMotionCtrl()->SetMotionFlag(0);
    Step(0.1f);
    EXPECT_EQ(RootMotionFlag(), 1);
    // 10 cm of root motion while the character stood still: not trusted.
    Step(0.1f);
    EXPECT_EQ(RootMotionFlag(), 0);
    // The character moved by the root delta: trusted again.
    const Vector4 delta = motion->GetRootDeltaTranslation();
    // This refers into the character's own matrix; the new position is worked out from it in full
    // before SetPosition is entered.
    const Vector4& at = character->GetWorldMatrix().row[3];
    character->SetPosition({at.x + delta.x, at.y + delta.y, at.z + delta.z, 1.0f});
    Step(0.1f);
    EXPECT_EQ(RootMotionFlag(), 1);
    // Moved by a third of it sideways only: not trusted.
    const Vector4& now = character->GetWorldMatrix().row[3];
    character->SetPosition({now.x + 0.05f, now.y, now.z, 1.0f});
    Step(0.1f);
    EXPECT_EQ(RootMotionFlag(), 0);

    // Remote or enemy-bodied characters are not checked.
    for (zk_int8 type : {zk_int8(14), zk_int8(1)}) {
        Build();
        character->SetType(type);
        // Each pass breaks one condition: type 14 has control mode 1 but the wrong type, and type
        // 1 has the right type but mode 0.
        character->op.SetControlMode(type == 1 ? 0 : 1);
        Step(0.1f);
        // The step before left about 10 cm of root motion and the character stands still, so a
        // checked character would drop to 0 in the next step. Staying at 1 shows that the check
        // was skipped.
        motion->GetMotionCtrl()->SetMotionFlag(1);
        Step(0.1f);
        EXPECT_EQ(RootMotionFlag(), 1) << int(type);
    }
}

// A zero step is used so that no root motion is added, which lets the position be compared exactly
// with the requested one.
TEST_F(MotionCtrlTest, TheSetControllerRequestsMoveTheNetworkBeforeItsStep) {
    Build();
    character->status.SetStatusFlag(ChrStatusFlag::SetControllerPosition, true);
    character->status.SetStatusFlag(ChrStatusFlag::SetControllerOrientation, true);
    character->status.controllerPosition = {3.0f, 1.0f, -2.0f, 1.0f};
    character->status.controllerOrientation = {0.0f, 2.0f, 0.0f, 0.0f};  // a half turn, not yet unit
    UpdateAllocator temp;
    motion->Update(0.0f, temp.get());
    const Vector4 position = motion->GetControllerPosition();
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 1.0f);
    EXPECT_EQ(position.z, -2.0f);
    const Vector4 orientation = motion->GetMotionCtrl()->GetOrientation();
    // The request had length 2; a y of 1 shows that it is normalised on the way to the network.
    EXPECT_FLOAT_EQ(orientation.y, 1.0f);
}

TEST_F(MotionCtrlTest, TheInitialiseFlagIsFalseOnlyForModels6030And6191) {
    for (zk_int32 model : {6030, 6191, 6031, 2120, 0}) {
        // The id has to be in the entry before Build, since the flag is decided during set-up.
        // 6031 is tried as a direct neighbour of 6030, to show that the match is exact.
        entry.modelId = model;
        Build();
        const bool flagged = model != 6030 && model != 6191;
        EXPECT_EQ(motion->GetInitialiseFlag(), flagged) << model;
        EXPECT_EQ(motion->GetMotionCtrl()->GetFlag(), flagged ? 1u : 0u) << model;
    }
}

TEST_F(MotionCtrlTest, SetUpPlacesTheNetworkAtTheCharacterAndBindsTheBaseKind) {
    // Build is not used here because the world matrix has to be set after the character is made
    // and before Initialise reads it.
    character = std::make_unique<MotionCharacter>(world.heap(), &entry);
    Matrix44 world44 = Matrix44::Identity();
    // A quarter turn about +Y at (2, 0, 5).
    Quaternion::SetRotationRows({0.0f, 0.70710678f, 0.0f, 0.70710678f}, &world44);
    world44.row[3] = {2.0f, 0.0f, 5.0f, 1.0f};
    character->SetWorldMatrix(world44);
    motion = std::make_unique<ChrMotionCtrl>(character.get());
    character->UseMotionCtrl(motion.get());
    ASSERT_TRUE(motion->Initialise(nullptr));
    EXPECT_EQ(motion->GetControllerPosition().x, 2.0f);
    EXPECT_EQ(motion->GetControllerPosition().z, 5.0f);
    // A quaternion and its negative describe the same turn, so the sign of y is left out of the
    // comparison.
    EXPECT_NEAR(std::fabs(motion->GetMotionCtrl()->GetOrientation().y), 0.70710678f, 1e-5f);
    ASSERT_NE(motion->GetMorphemeCtrl(), nullptr);
    EXPECT_NE(motion->GetMorphemeCtrl()->GetNodeCtrl(), nullptr);
    EXPECT_NE(dynamic_cast<ChrEventTrackHandler*>(motion->GetMotionCtrl()->GetEventTrackHandler()), nullptr);
    ASSERT_NE(motion->GetPosePostProcessor(), nullptr);
    EXPECT_TRUE(motion->GetPosePostProcessor()->IsActive());
    EXPECT_NE(motion->GetAttachPlayer(), nullptr);
    // The first update ran at set-up and measured the network's memory.
    EXPECT_EQ(motion->GetMotionCtrl()->GetUpdateCount(), 1u);
    EXPECT_GT(motion->GetNetworkMemoryUsed(), 0.0f);
}

TEST_F(MotionCtrlTest, WithoutANetworkTheKindIsDestroyedTheAnswersAreNeutralAndThePlaceIsKept) {
    entry.networkBundle = nullptr;
    zk_int32 destroyed = 0;
    // Initialise takes over the kind and destroys it when there is no network, so this pointer
    // must not be used after Build.
    auto* kind = new (world.heap()) CountedMorphemeCtrl(world.heap(), &destroyed);
    Build(kind);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(motion->GetMorphemeCtrl(), nullptr);
    EXPECT_EQ(motion->GetMotionCtrl(), nullptr);
    ASSERT_NE(motion->GetPosePostProcessor(), nullptr);
    EXPECT_TRUE(motion->GetPosePostProcessor()->IsActive());
    // With no network the getters return plain values: a zero delta, the origin, no memory used,
    // and an animation index handed back unmapped.
    const Vector4 delta = motion->GetRootDeltaTranslation();
    EXPECT_EQ(delta.x + delta.y + delta.z + delta.w, 0.0f);
    EXPECT_EQ(motion->GetControllerPosition().z, 0.0f);
    EXPECT_EQ(motion->GetNetworkMemoryUsed(), 0.0f);
    EXPECT_EQ(motion->MapAnimationIndex(7), 7);
    // A frame leaves the character where it stands.
    character->SetPosition({3.0f, 4.0f, 5.0f, 1.0f});
    RunMotionFrame(*motion, 0.1f);
    EXPECT_TRUE(motion->IsUpdateDone());
    EXPECT_EQ(character->GetWorldMatrix().row[3].x, 3.0f);
    EXPECT_EQ(character->GetWorldMatrix().row[3].z, 5.0f);
    motion.reset();
    // Still 1 after the control is gone, so the kind released at set-up was not released a second
    // time.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MotionCtrlTest, WithoutASkeletonThereAreNoBoneRulesAndWithoutANetworkHeapNoCharacter) {
    // A resource without a skeleton (or no resource at all) has no bones to keep rules for.
    entry.skeleton = nullptr;
    entry.networkBundle = nullptr;
    Build();
    EXPECT_EQ(motion->GetPosePostProcessor(), nullptr);
    EXPECT_NE(motion->GetAttachPlayer(), nullptr);
    // Runs the after-physics step with neither a network nor bone rules; the test only asks that
    // it gets through.
    motion->AfterPhysics(0.1f);
    motion.reset();
    // With no resource entry at all, set-up still succeeds and the culling distance falls back to
    // its 20 m minimum.
    MotionCharacter bare(world.heap(), nullptr);
    ChrMotionCtrl bareMotion(&bare);
    EXPECT_TRUE(bareMotion.Initialise(nullptr));
    EXPECT_EQ(bareMotion.GetPosePostProcessor(), nullptr);
    EXPECT_FLOAT_EQ(bareMotion.GetCullingDistance(), ChrMotionCtrl::kMinimumCullingDistance);

    // No shared network heap (no game): the network cannot be made; the kind is still released.
    entry.skeleton = world.skeleton();
    entry.networkBundle = world.bundle();
    // With this at 0 the network is to be made on the shared heap, which does not exist here, so
    // Initialise returns false and Build is told to expect that.
    entry.networkOnOwnHeap = 0;
    zk_int32 destroyed = 0;
    Build(new (world.heap()) CountedMorphemeCtrl(world.heap(), &destroyed), false);
    // Finalise has to cope with a set-up that stopped halfway, and the kind must still be
    // destroyed exactly once.
    motion->Finalise();
    EXPECT_EQ(motion->GetAttachPlayer(), nullptr);
    EXPECT_EQ(motion->GetMorphemeCtrl(), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(MotionCtrlTest, AfterTheTasksTheFrameClearsAreMadeEventsRunAndTheRootBecomesTheWorld) {
    Build();
    // The character's handler is swapped for one that counts the tracks it is asked about.
    auto* made = dynamic_cast<ChrEventTrackHandler*>(motion->GetMotionCtrl()->GetEventTrackHandler());
    ASSERT_NE(made, nullptr);
    // The control is made to let go of the old handler before that handler is deleted, so it never
    // holds a dangling pointer.
    motion->GetMotionCtrl()->SetEventTrackHandler(nullptr, false);
    // The cast to void* gives the start of the complete object, whichever base the pointer was of,
    // and that address is used to find the allocator to free it with.
    ZKKR::DeleteObject(made, ZKKR::GetAllocatorOf(dynamic_cast<void*>(made)));
    auto* handler = new (world.heap()) CountingEventTrackHandler(character.get());
    motion->GetMotionCtrl()->SetEventTrackHandler(handler, true);
    // Gives the per-frame state values other than their cleared ones, so the checks after the
    // frame prove that they were reset. The second word shows that even the pinned bit does not
    // survive.
    character->motionState.perFrameWords[0] = 9;
    character->motionState.perFrameWords[1] = ChrMotionStateRecord::kPinnedBit;
    character->status.SetStatusFlag(ChrStatusFlag::GuardRequest, true);
    character->status.damageLatchByte = 1;
    // The attach player rides a map object's animation, which the frame moves on.
    ZKTest::MapDmyPolyTarget target({});
    ASSERT_TRUE(target.loaded);
    MapDmyPolyAnimPlayer* attach = motion->GetAttachPlayer();
    ASSERT_TRUE(attach->Attach(&target.entity));
    ASSERT_TRUE(attach->Play(ZKTest::MapDmyPolyTarget::kAnimationId));
    RunMotionFrame(*motion, 0.1f);
    EXPECT_EQ(character->motionState.perFrameWords[0], 0);
    EXPECT_EQ(character->motionState.perFrameWords[1], 0);
    EXPECT_FALSE(character->status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    EXPECT_EQ(character->status.damageLatchByte, 0);
    EXPECT_FLOAT_EQ(attach->GetControl()->m_localTime, 0.1f);
    // The target is a local while the control lives on in the fixture, so the player is detached
    // before the map object goes away.
    attach->Detach();
    // The world matrix is the network's root: the controller's place and turn.
    const Vector4 controller = motion->GetControllerPosition();
    EXPECT_FLOAT_EQ(character->GetWorldMatrix().row[3].z, controller.z);
    // Rules out the trivial match in which both positions were still 0.
    EXPECT_NE(controller.z, 0.0f);
    // Idle's discrete events at 0.25 s reach the character's handler.
    for (int i = 0; i < 3; ++i) RunMotionFrame(*motion, 0.1f);
    // Four frames of 0.1 s bring the network past 0.25 s, where the events lie; one frame would
    // not have reached them.
    EXPECT_GT(handler->offeredEvents, 0);
    EXPECT_EQ(handler->lastTrackUserData, 100);
}

// The two keep flags are lifted one at a time, which shows that position and orientation are
// written back independently of each other.
TEST_F(MotionCtrlTest, AfterPhysicsTheBodyGoesBackToTheNetworkUnlessKept) {
    Build();
    Matrix44 moved = Matrix44::Identity();
    // A half turn about Y has w = 0 and y = 1, so w near 1 below means the network kept its own
    // orientation, and y near 1 means it took the body's.
    Quaternion::SetRotationRows({0.0f, 1.0f, 0.0f, 0.0f}, &moved);
    moved.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    character->SetWorldMatrix(moved);
    character->status.SetStatusFlag(ChrStatusFlag::KeepControllerPosition, true);
    character->status.SetStatusFlag(ChrStatusFlag::KeepControllerOrientation, true);
    const Vector4 before = motion->GetControllerPosition();
    motion->AfterPhysics(0.1f);
    EXPECT_EQ(motion->GetControllerPosition().x, before.x);
    EXPECT_NEAR(motion->GetMotionCtrl()->GetOrientation().w, 1.0f, 1e-6f);
    character->status.SetStatusFlag(ChrStatusFlag::KeepControllerPosition, false);
    motion->AfterPhysics(0.1f);
    EXPECT_EQ(motion->GetControllerPosition().x, 1.0f);
    EXPECT_EQ(motion->GetControllerPosition().z, 3.0f);
    EXPECT_NEAR(motion->GetMotionCtrl()->GetOrientation().w, 1.0f, 1e-6f);
    character->status.SetStatusFlag(ChrStatusFlag::KeepControllerOrientation, false);
    motion->AfterPhysics(0.1f);
    EXPECT_NEAR(std::fabs(motion->GetMotionCtrl()->GetOrientation().y), 1.0f, 1e-6f);
}

TEST_F(MotionCtrlTest, TheBoneRulesRunAfterPhysicsOnFullUpdatesOrWhileARagdollActs) {
    // Head follows Spine and the turn of Root away from its reference, all of it.
    const std::vector<uint8_t> bones = ZKTest::WriteModelBoneData({{}, {}, {1, 0, 1.0f, 2}});
    entry.boneData = bones.data();
    entry.boneDataSize = bones.size();
    ModelBonePose pose(world.heap());
    ASSERT_TRUE(pose.Init(world.skeleton(), nullptr));
    // Sine and cosine of half the angle: sin 30 = 0.5 and cos 30 = 0.866, which makes a turn of 60
    // degrees.
    const Vector4 sixtyAboutZ = {0.0f, 0.0f, 0.5f, 0.86602540f};
    struct Case {
        const char* what;
        zk_float32 distance;
        zk_int32 ragdoll;
        bool applied;
    };
    for (const Case& c : {Case{"full update", 4.0f, 0, true}, Case{"unseen, no ragdoll", 10.0f, 0, false},
                          Case{"unseen, ragdoll state -1", 10.0f, -1, false},
                          Case{"unseen, ragdoll acting", 10.0f, 2, true}}) {
        SCOPED_TRACE(c.what);
        Build();
        ASSERT_EQ(motion->GetPosePostProcessor()->GetDriverCount(), 1u);
        character->model.poseBuffer = &pose;
        character->physics.ragdollState = c.ragdoll;
        character->SetPosition({0.0f, 0.0f, c.distance, 1.0f});
        // With both clocks at 0, the step of 0.01 s stays well below either period, so at 10 m no
        // full update can set off the rules by itself.
        motion->SetRefreshTimers(0.0f, 0.0f);
        Step(0.01f);
        // The pose is written after the step and right before AfterPhysics, so Head starts with no
        // turn and any turn it has afterwards comes from the bone rule.
        BoneTransform root = BoneTransform::Identity();
        root.rotation = sixtyAboutZ;
        pose.SetLocal(0, root);
        pose.SetLocal(1, BoneTransform::Identity());
        pose.SetLocal(2, BoneTransform::Identity());
        motion->AfterPhysics(0.01f);
        const Vector4 head = pose.GetLocalMatrix(2).rotation;
        // When the rule runs, Head takes over the whole turn of Root and its z becomes 0.5;
        // otherwise it stays at the identity's 0.
        EXPECT_NEAR(head.z, c.applied ? sixtyAboutZ.z : 0.0f, 1e-4f);
        // The pose is a local of this test, so the model's pointer to it is cleared before the
        // character can outlive it.
        character->model.poseBuffer = nullptr;
    }
    pose.Release();
}

}  // namespace ChrMotionCtrlTest
