// The character's physics control: which parts it makes, the cloth's skip for unseen characters,
// and the frame steps reaching the ragdoll.
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrBodyTestSupport.h"
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrRagdollCtrl.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"

namespace ChrPhysicsCtrlTest {

using ChrBodyTestSupport::BodyCharacter;

// Fixture for tests that each build a character and then a physics control on it. The two cloth
// resources live in the fixture, so they outlast the characters whose entries point at them.
class ChrPhysicsCtrlTest : public ::testing::Test {
protected:
    // The current frame is static state of AppFlverModelCtrl, so a value left by one test would
    // change the age of frame stamps in the next.
    void TearDown() override { AppFlverModelCtrl::SetCurrentFrame(0); }
    HavokClothData clothData{ZKKR::GetDefaultHeap()};
    PXClothModelMappingData clothSetup{ZKKR::GetDefaultHeap()};
};

TEST_F(ChrPhysicsCtrlTest, ClothIsMadeOnlyWhenWantedAndTheModelNamesBothResources) {
    struct Case {
        const char* name;
        bool wanted;
        bool data;
        bool setup;
        bool cloth;
    };
    // The first row meets every condition and each later row drops exactly one, so a failure
    // points at the condition that was ignored.
    const Case cases[] = {
        {"all", true, true, true, true},
        {"not wanted", false, true, true, false},
        {"no cloth data", true, false, true, false},
        {"no set-up data", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyCharacter character;
        character.entry.clothData = c.data ? &clothData : nullptr;
        character.entry.clothSetupData = c.setup ? &clothSetup : nullptr;
        ChrPhysicsCtrl physics(&character);
        physics.Initialise(-1, c.wanted);
        EXPECT_NE(physics.GetProxy(), nullptr);
        ASSERT_NE(physics.GetRagdollCtrl(), nullptr);
        EXPECT_EQ(physics.GetClothCtrl() != nullptr, c.cloth);
        // Without a ragdoll resource the ragdoll answers neutral values; without cloth every
        // cloth step is nothing.
        EXPECT_EQ(physics.GetPhysicsState(), -1);
        // The nines are marker values: a refused query has to leave the caller's vector as it was,
        // not zero it.
        Vector4 forward{9.0f, 9.0f, 9.0f, 0.0f};
        EXPECT_FALSE(physics.GetRagdollRootForward(&forward));
        EXPECT_EQ(forward.x, 9.0f);
        // Run for every row, so three of the four passes take these steps with no cloth control
        // present.
        physics.SimulateCloth(0.1f);
        physics.FinishCloth(0.1f);
        // Called explicitly so the cleared pointers can be read while the control still exists;
        // its destructor then runs on an already finalised control.
        physics.Finalise();
        EXPECT_EQ(physics.GetProxy(), nullptr);
        EXPECT_EQ(physics.GetRagdollCtrl(), nullptr);
        EXPECT_EQ(physics.GetClothCtrl(), nullptr);
    }
}

TEST_F(ChrPhysicsCtrlTest, ACharacterUndrawnForSixFramesKeepsItsClothButWritesNothingBack) {
    BodyCharacter character;
    character.GiveModel();
    character.entry.clothData = &clothData;
    character.entry.clothSetupData = &clothSetup;
    ChrPhysicsCtrl physics(&character);
    physics.Initialise(0, true);
    ASSERT_NE(physics.GetClothCtrl(), nullptr);
    const ClothModelCtrl* cloth = physics.GetClothCtrl()->GetClothModelCtrl();
    // The stamp marks frame 100 as the last counted one. At frame 105 the age is 105 - 100 = 5 and
    // the cloth still shows; at 106 it is 6 and the hidden flag must be set.
    character.drawModel.SetPassFrameStamp(AppFlverModelCtrl::kStampCounted, 100);
    AppFlverModelCtrl::SetCurrentFrame(105);
    physics.SimulateCloth(0.1f);
    physics.FinishCloth(0.1f);
    EXPECT_EQ(cloth->GetFlags() & ClothModelCtrl::kHidden, 0);
    AppFlverModelCtrl::SetCurrentFrame(106);
    physics.SimulateCloth(0.1f);
    physics.FinishCloth(0.1f);
    EXPECT_NE(cloth->GetFlags() & ClothModelCtrl::kHidden, 0);
    // Hiding is only a flag: the cloth control stays bound to the same model.
    EXPECT_EQ(physics.GetClothCtrl()->GetModel(), &character.drawModel);
}

TEST_F(ChrPhysicsCtrlTest, TheStepsAroundThePhysicsStepDriveTheRagdoll) {
    BodyCharacter character;
    ASSERT_TRUE(character.GiveRagdoll());
    ChrPhysicsCtrl physics(&character);
    physics.Initialise(-1, false);
    ChrRagdollCtrl* ragdoll = physics.GetRagdollCtrl();
    ASSERT_NE(ragdoll->GetRagdoll(), nullptr);
    EXPECT_EQ(physics.GetPhysicsState(), 0);
    // The mode is only requested here. The state stays 0 through PreUpdate and becomes 2 in
    // PrePhysics, so the order of these calls matters.
    ragdoll->SetMode(2, 0.0f);
    physics.PreUpdate(0.1f);
    EXPECT_EQ(physics.GetPhysicsState(), 0);
    physics.PrePhysics(0.1f);
    EXPECT_EQ(physics.GetPhysicsState(), 2);
    // Raised by hand so that the check after PostPhysics proves that step consumes the flag.
    character.status.SetStatusFlag(ChrStatusFlag::PoseHandOver, true);
    physics.PostPhysics(0.1f);
    EXPECT_FALSE(character.status.GetStatusFlag(ChrStatusFlag::PoseHandOver));
    Vector4 forward{};
    EXPECT_TRUE(physics.GetRagdollRootForward(&forward));
    // A placed proxy replaces the one the control made and is not the control's to destroy.
    ChrPhysicalProxy placed(&character);
    physics.PlaceProxy(&placed);
    EXPECT_EQ(physics.GetProxy(), &placed);
    // Locals are destroyed in reverse order, so the placed proxy goes before the control.
    // Finalising first drops the control's pointer while the proxy is still alive.
    physics.Finalise();
    EXPECT_EQ(physics.GetProxy(), nullptr);
}

}  // namespace ChrPhysicsCtrlTest
