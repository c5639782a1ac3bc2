// The hand torch: when it can light, how a torch change, fuel and the reasons to go out move the
// torch id, the status flags it keeps, and the burning and "off" effects it plays.
#include "Title/Source/Game/Character/Action/ChrLanternCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Character/Action/ChrLanternStandIns.h"
#include "Title/Source/Game/Character/Action/ChrLightCtrl.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

namespace ChrLanternCtrlTest {

using ChrLookTestSupport::LookCharacter;

// Scripted answers for the controller's queries: each getter returns a public member, so a test
// can change one condition between frames. The defaults describe a character that may light the
// torch, which lets a test switch off a single condition and know that it caused the result. The
// two setters record what the controller asks for.
class TorchInputs : public ChrLanternInputs {
public:
    bool IsLeftWeaponModelShown(const CharacterCtrl*) const override { return shown; }
    bool HoldsTorch(const CharacterCtrl*) const override { return holds; }
    zk_uint8 GetActionFlagTorchByte(const CharacterCtrl*) const override { return torchByte; }
    zk_uint8 GetActionFlagEquipByte(const CharacterCtrl*) const override { return equipByte; }
    zk_int32 GetEquipmentState(const CharacterCtrl*) const override { return equipState; }
    bool HasTorchFuel(const CharacterCtrl*) const override { return fuel; }
    void SetTorchBurning(CharacterCtrl*, bool on) override { burning = on; }
    void PutTorchAway(CharacterCtrl*) override { ++putAway; }

    bool shown = true;
    bool holds = true;
    zk_uint8 torchByte = 0;
    zk_uint8 equipByte = 0;
    zk_int32 equipState = 0;
    bool fuel = true;
    bool burning = false;
    // A count rather than a flag, so a test can also show that a later frame made no further
    // request.
    zk_int32 putAway = 0;
};

// Torch 1 plays effect 700 with light row 30; torch 2 effect 800; torch 5 has no row. Off
// reason 3 plays 901/902/903 after torches 1/2/3 and fades over 0.75 s.
class LanternTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        Install(ChrParamSlot::TorchCtrlParam, {ZKTest::TorchCtrlRow(1, 700, 30), ZKTest::TorchCtrlRow(2, 800, 30)});
        Install(ChrParamSlot::TorchOffCtrlParam, {ZKTest::TorchOffCtrlRow(3, 901, 902, 903, 0.75f)});
        Install(ChrParamSlot::PlayerLight, {ZKTest::PlayerLightRow(30, 0.0f, 255, 255, 1.0f, true)});
        // Registers a pointer to a fixture member, so TearDown has to clear it before the fixture
        // is destroyed.
        SetChrLanternInputs(&inputs);
        chr.SetChrType(1);
        lantern.Bind(&chr);
    }
    void TearDown() override {
        lantern.Unbind();
        SetChrLanternInputs(nullptr);
        LookTest::TearDown();
    }
    // Only posts the request in the character's status; the torch id changes when the next Frame
    // runs UpdateState.
    void Light(zk_uint8 torch) {
        chr.status.pendingTorchChange = 1;
        chr.status.pendingTorchId = torch;
    }
    // State runs before effects, so a torch change reaches the effects within the same frame. What
    // UpdateEffects finds out is seen by UpdateState only one frame later, which is why several
    // tests need extra frames.
    void Frame() {
        lantern.UpdateState();
        lantern.UpdateEffects();
    }
    const FFX::FXSfxInstance* Torch() const { return lantern.GetTorchEffect().GetInstance(); }
    const FFX::FXSfxInstance* Off() const { return lantern.GetOffEffect().GetInstance(); }
    bool Flag(ChrStatusFlag f) const { return chr.status.GetStatusFlag(f); }

    TorchInputs inputs;
    LookCharacter chr;
    ChrLanternCtrl lantern;
};

TEST_F(LanternTest, CanLightNeedsTheShownModelTheHeldTorchAndNoBlockingState) {
    EXPECT_TRUE(lantern.CanLight());
    inputs.shown = false;
    EXPECT_FALSE(lantern.CanLight());
    inputs.shown = true;
    inputs.holds = false;
    EXPECT_FALSE(lantern.CanLight());
    inputs.holds = true;
    chr.status.controlFlags = 0x4000000;
    EXPECT_FALSE(lantern.CanLight());
    chr.status.controlFlags = 0;
    chr.status.SetStatusFlag(ChrStatusFlag::DeathFade, true);
    EXPECT_FALSE(lantern.CanLight());
    chr.status.SetStatusFlag(ChrStatusFlag::DeathFade, false);
    // The torch byte's bit 2 blocks only in action kinds 1 and 3.
    inputs.torchByte = 2;
    chr.status.actionKind = 2;
    EXPECT_TRUE(lantern.CanLight());
    chr.status.actionKind = 3;
    EXPECT_FALSE(lantern.CanLight());
    SetChrLanternInputs(nullptr);
    // The torch byte is still 2, so the action kind goes back to 0, which it does not block. The
    // missing inputs alone then make the result false.
    chr.status.actionKind = 0;
    EXPECT_FALSE(lantern.CanLight());
}

TEST_F(LanternTest, ATorchWithoutItsRowIsLitButPlaysNothingAndBurnsNoFuel) {
    Light(5);
    Frame();
    // The alive flag is set a frame after an effect starts, so one frame would not prove that it
    // stays clear.
    Frame();
    EXPECT_EQ(chr.status.torchId, 5);
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchLit));
    EXPECT_FALSE(Flag(ChrStatusFlag::TorchEffectAlive));
    EXPECT_EQ(Torch(), nullptr);
    EXPECT_FALSE(inputs.burning);
    // So the light has no torch source either.
    ChrLightCtrl light;
    light.Bind(&chr);
    light.UpdateSources();
    EXPECT_EQ(light.GetSource(ChrLightCtrl::kTorchSource), -1);
}

TEST_F(LanternTest, ALitTorchBurnsFuelFeedsTheLightAndGoesOutWithTheOffEffectOfItsReason) {
    Light(2);
    Frame();
    ASSERT_NE(Torch(), nullptr);
    EXPECT_EQ(Torch()->effectId, 800);
    // The effect is seen alive on the next effect update, and burns from the state update after.
    Frame();
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchEffectAlive));
    EXPECT_FALSE(inputs.burning);
    Frame();
    EXPECT_TRUE(inputs.burning);
    ChrLightCtrl light;
    light.Bind(&chr);
    light.UpdateSources();
    EXPECT_EQ(light.GetActiveSource(), ChrLightCtrl::kTorchSource);

    // Keeps the instance, because Torch() returns null once the torch is out and the fade time is
    // set on the old effect.
    const FFX::FXSfxInstance* burning = Torch();
    chr.status.pendingTorchOff = 1;
    chr.status.pendingTorchOffReason = 3;
    // Reason 3 with torch 2 picks the second id of 901/902/903, so 902 plays. The choice depends
    // on the torch that was burning, although the torch id is already 0 when the frame ends.
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_FALSE(Flag(ChrStatusFlag::TorchLit));
    EXPECT_FLOAT_EQ(burning->fadeTime, 0.75f);
    EXPECT_EQ(Torch(), nullptr);
    ASSERT_NE(Off(), nullptr);
    EXPECT_EQ(Off()->effectId, 902);
    EXPECT_EQ(chr.status.pendingTorchOff, 0);
    light.Release();
}

TEST_F(LanternTest, NoFuelOrNoHeldTorchPutsItOutAtOnce) {
    Light(1);
    Frame();
    Frame();
    ASSERT_TRUE(Flag(ChrStatusFlag::TorchEffectAlive));
    inputs.fuel = false;
    const FFX::FXSfxInstance* burning = Torch();
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchOutOfFuel));
    // Reason 0 has no row: no fade and no off effect.
    EXPECT_EQ(burning->allDeleted, 1);
    EXPECT_EQ(Off(), nullptr);
    EXPECT_EQ(ChrLanternCtrl::GetOffEffectId(0, 1), -1);
    EXPECT_FLOAT_EQ(ChrLanternCtrl::GetOffFadeTime(-1), 0.0f);
    // Reason 3 has a row, but it holds effects for torches 1 to 3 only, so torch 4 gives -1 just
    // as a missing row does.
    EXPECT_EQ(ChrLanternCtrl::GetOffEffectId(3, 4), -1);

    inputs.fuel = true;
    // Running out of fuel does not lock the torch: with fuel back, a new request lights it again.
    Light(1);
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 1);
    // No off request is posted here; losing the held torch is enough to put it out in the next
    // frame.
    inputs.holds = false;
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_EQ(Torch(), nullptr);
    EXPECT_FALSE(lantern.IsStarted());
}

TEST_F(LanternTest, AnUnlitTorchIsPutAwayAndOtherPlayersFollowCanLight) {
    Frame();
    EXPECT_EQ(inputs.putAway, 1);
    // With this bit set the unlit torch is left alone, so the count stays at 1.
    inputs.equipByte = 0x40;
    Frame();
    EXPECT_EQ(inputs.putAway, 1);

    // For this character type no request is posted: the torch id follows CanLight each frame,
    // becoming 1 while it holds and 0 once the model is hidden.
    chr.SetChrType(2);
    inputs.equipByte = 0;
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 1);
    EXPECT_EQ(inputs.putAway, 1);
    inputs.shown = false;
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
}

}  // namespace ChrLanternCtrlTest
