// The hand torch: when it can light, how a torch change, fuel and the reasons to go out move the
// torch id, the status flags it keeps, and the burning and "off" effects it plays.
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Action/Player/ChrLanternCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/ChrLookTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Character/Action/Player/ChrLightCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

namespace ChrLanternCtrlTest {

using namespace SfxEffectTestSupport;

using ChrLookTestSupport::LookCharacter;

// Torch 1 plays effect 700 with light row 30; torch 2 effect 800; torch 5 has no row. Off
// reason 3 plays 901/902/903 after torches 1/2/3 and fades over 0.75 s. The local player holds the
// torch in equipment slot 0 (its left hand) and the item record's torch has fuel.
class LanternTest : public ChrLookTestSupport::LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        Install(ChrParamSlot::TorchCtrlParam, {ZKTest::TorchCtrlRow(1, 700, 30), ZKTest::TorchCtrlRow(2, 800, 30)});
        Install(ChrParamSlot::TorchOffCtrlParam, {ZKTest::TorchOffCtrlRow(3, 901, 902, 903, 0.75f)});
        Install(ChrParamSlot::PlayerLight, {ZKTest::PlayerLightRow(30, 0.0f, 255, 255, 1.0f, true)});
        // A hand holds only a weapon that has its row.
        Install(ChrParamSlot::WeaponParam, {ZKTest::ChrParamRow(kEquipLanternWeaponId, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam))});
        // The torch's fuel is the item inventory's countdown, held up to PlayerCommonParam's bound.
        InventoryCountdown::ResetBoundForTesting();
        Install(ChrParamSlot::PlayerCommonParam,
                {ZKTest::ChrParamRow(0, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam)).I32(204, 1000)});
        ASSERT_TRUE(game->GetGameDataManager()->CreateInventory());
        inventory = game->GetGameDataManager()->GetItemInventory();
        ASSERT_NE(inventory, nullptr);
        SetFuel(30.0f);
        // The character reads the equipped state its assembly holds, as after its set-up.
        chr.SetEquipData(&chr.assembly.GetEquipData());
        HoldTorch(true);
        chr.SetChrType(1);
        lantern.Bind(&chr);
    }
    void TearDown() override {
        lantern.Unbind();
        chr.SetEquipData(nullptr);
        InventoryCountdown::ResetBoundForTesting();
        LookTest::TearDown();
    }
    void SetFuel(zk_float32 seconds) {
        InventoryCountdown& countdown = inventory->GetManager()->GetCountdown();
        countdown.Add(seconds - countdown.GetValue());
    }
    bool Burning() const { return inventory->IsCountdownRunning(); }
    void Light(zk_uint8 torch) {
        chr.status.pendingTorchChange = 1;
        chr.status.pendingTorchId = torch;
    }
    void Frame() {
        lantern.UpdateState();
        lantern.UpdateEffects();
    }
    void HoldTorch(bool held) {
        chr.assembly.GetEquipSet().SetSlotItemById(0, held ? kEquipLanternWeaponId : -1, held ? 1 : 0);
        // Weapon slot 0 reaches the state as the assembled model hands it over.
        chr.assembly.GetEquipData().ApplySetEntry(0, chr.assembly.GetEquipSet().GetEntry(0));
    }
    zk_int32 SlotZero() const { return chr.assembly.GetEquipSet().GetSlotParamId(0); }
    const FFX::FXEffectInstance* Torch() const { return lantern.GetTorchEffect().GetInstance(); }
    const FFX::FXEffectInstance* Off() const { return lantern.GetOffEffect().GetInstance(); }
    bool Flag(ChrStatusFlag f) const { return chr.status.GetStatusFlag(f); }

    ItemInventory2* inventory = nullptr;
    LookCharacter chr;
    ChrLanternCtrl lantern;
};

TEST_F(LanternTest, CanLightNeedsTheShownModelTheHeldTorchAndNoBlockingState) {
    EXPECT_TRUE(lantern.CanLight());
    chr.assembly.GetModel()->SetHandShown(0, false);
    EXPECT_FALSE(lantern.CanLight());
    chr.assembly.GetModel()->SetHandShown(0, true);
    HoldTorch(false);
    EXPECT_FALSE(lantern.CanLight());
    // In the right hand, through that hand's override, it counts as well.
    chr.assembly.GetEquipData().SetOverrideWeapon(1, kEquipLanternWeaponId);
    EXPECT_TRUE(lantern.CanLight());
    chr.assembly.GetEquipData().SetOverrideWeapon(1, -1);
    HoldTorch(true);
    chr.status.controlFlags = 0x4000000;
    EXPECT_FALSE(lantern.CanLight());
    chr.status.controlFlags = 0;
    chr.status.SetStatusFlag(ChrStatusFlag::DeathFade, true);
    EXPECT_FALSE(lantern.CanLight());
    chr.status.SetStatusFlag(ChrStatusFlag::DeathFade, false);
    // The torch byte's bit 2 blocks only in action kinds 1 and 3.
    chr.motion.torchFlagByte = 2;
    chr.status.actionKind = 2;
    EXPECT_TRUE(lantern.CanLight());
    chr.status.actionKind = 3;
    EXPECT_FALSE(lantern.CanLight());
    // Without an assembly there is no model and no equipment.
    chr.status.actionKind = 0;
    chr.DropAppearance();
    EXPECT_FALSE(lantern.CanLight());
}

TEST_F(LanternTest, ATorchWithoutItsRowIsLitButPlaysNothingAndBurnsNoFuel) {
    Light(5);
    Frame();
    Frame();
    EXPECT_EQ(chr.status.torchId, 5);
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchLit));
    EXPECT_FALSE(Flag(ChrStatusFlag::TorchEffectAlive));
    EXPECT_EQ(Torch(), nullptr);
    EXPECT_FALSE(Burning());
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
    EXPECT_EQ(EffectIdOf(Torch()), 800);
    // The effect is seen alive on the next effect update, and burns from the state update after.
    Frame();
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchEffectAlive));
    EXPECT_FALSE(Burning());
    Frame();
    EXPECT_TRUE(Burning());
    ChrLightCtrl light;
    light.Bind(&chr);
    light.UpdateSources();
    EXPECT_EQ(light.GetActiveSource(), ChrLightCtrl::kTorchSource);

    const FFX::FXEffectInstance* burning = Torch();
    chr.status.pendingTorchOff = 1;
    chr.status.pendingTorchOffReason = 3;
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_FALSE(Flag(ChrStatusFlag::TorchLit));
    const SfxTimedFadeList::Entry* fade = FadeOf(game->GetSfxSystem(), burning);
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration, 0.75f);
    EXPECT_EQ(Torch(), nullptr);
    ASSERT_NE(Off(), nullptr);
    EXPECT_EQ(EffectIdOf(Off()), 902);
    EXPECT_EQ(chr.status.pendingTorchOff, 0);
    light.Release();
}

TEST_F(LanternTest, NoFuelOrNoHeldTorchPutsItOutAtOnce) {
    Light(1);
    Frame();
    Frame();
    ASSERT_TRUE(Flag(ChrStatusFlag::TorchEffectAlive));
    SetFuel(0.0f);
    const FFX::FXEffectInstance* burning = Torch();
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_TRUE(Flag(ChrStatusFlag::TorchOutOfFuel));
    // Reason 0 has no row: no fade and no off effect.
    EXPECT_TRUE(IsGone(game->GetSfxSystem(), burning));
    EXPECT_EQ(Off(), nullptr);
    EXPECT_EQ(ChrLanternCtrl::GetOffEffectId(0, 1), -1);
    EXPECT_FLOAT_EQ(ChrLanternCtrl::GetOffFadeTime(-1), 0.0f);
    EXPECT_EQ(ChrLanternCtrl::GetOffEffectId(3, 4), -1);

    EXPECT_FALSE(Burning());
    SetFuel(30.0f);
    Light(1);
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 1);
    HoldTorch(false);
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
    EXPECT_EQ(Torch(), nullptr);
    EXPECT_FALSE(lantern.IsStarted());
    // Hold style 3 (unarmed) puts a held torch out too.
    HoldTorch(true);
    Light(1);
    Frame();
    ASSERT_EQ(lantern.GetTorchId(), 1);
    chr.assembly.GetEquipData().SetHoldStyle(3);
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
}

TEST_F(LanternTest, AnUnlitTorchIsPutAwayAndOtherPlayersFollowCanLight) {
    // An unlit torch the local player holds goes back out of slot 0.
    Frame();
    EXPECT_EQ(SlotZero(), -1);
    // Not while the gimmick item's frame flag puts it in the hand.
    HoldTorch(true);
    chr.motion.frameFlags = 0x40;
    Frame();
    EXPECT_EQ(SlotZero(), kEquipLanternWeaponId);

    chr.SetChrType(2);
    chr.motion.frameFlags = 0;
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 1);
    EXPECT_EQ(SlotZero(), kEquipLanternWeaponId);
    chr.assembly.GetModel()->SetHandShown(0, false);
    Frame();
    EXPECT_EQ(lantern.GetTorchId(), 0);
}

TEST_F(LanternTest, AnUnlitTorchHeldAsTheLeftOverrideIsPutAwayByClearingTheOverride) {
    // The left hand's weapon stays in its slot; only the override goes.
    HoldTorch(false);
    chr.assembly.GetEquipData().SetOverrideWeapon(0, kEquipLanternWeaponId);
    ASSERT_TRUE(chr.assembly.GetEquipData().HoldsLanternOverride(0));
    Frame();
    EXPECT_FALSE(chr.assembly.GetEquipData().HoldsLanternOverride(0));
    EXPECT_EQ(SlotZero(), -1);
}

}  // namespace ChrLanternCtrlTest
