// The player HUD's source in the running game: nothing there without a world's player; with one,
// its HP, stamina, souls and weapon slots in use, which the HP gauge then shows.
#include <gtest/gtest.h>

#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FePlayerHudSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Hud/FeGamePlayerHudSource.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneHpGuage.h"

namespace FeGamePlayerHudSourceTest {

// Each query has its own neutral answer when there is no player: false for the flags, 0 for the
// counts and the trigger word, and -1 for an item id, since 0 would not read as "no item".
TEST(FeGamePlayerHudSource, WithoutAWorldNothingIsThere) {
    // The defaults below only mean something while no world is up, so a player left over from
    // elsewhere stops the test here.
    ASSERT_EQ(LocalPlayerCharacter(), nullptr);
    FeGamePlayerHudSource source(nullptr);
    EXPECT_FALSE(source.HasLocalPlayer());
    EXPECT_FALSE(source.HasFrontendQuery());
    EXPECT_FALSE(source.HasActionState());
    EXPECT_FALSE(source.HasWeaponSlots());
    EXPECT_FALSE(source.PassesControlStateTest());
    EXPECT_EQ(source.GetSoulCount(), 0);
    EXPECT_EQ(source.GetHpValues().maximum, 0);
    EXPECT_EQ(source.GetHand(0).itemId, -1);
    EXPECT_EQ(source.GetMenuTriggerWord(), 0u);
    EXPECT_FALSE(source.IsSoulDisplayForced());

    // The soul display's force is the front-end manager's.
    FeManager manager;
    const FeGamePlayerHudSource managed(&manager);
    EXPECT_FALSE(managed.IsSoulDisplayForced());
    // The source was built before the force is set and still reports it, so it asks the manager on
    // each call and keeps no copy.
    manager.SetSoulDisplayForced(true);
    EXPECT_TRUE(managed.IsSoulDisplayForced());
}

// The quick items and the ammunition are the item references' panel entries and equipped
// ammunition; nothing without an item context.
TEST(FeGamePlayerHudSource, QuickItemsAndAmmunitionComeThroughTheItemReferences) {
    FeItemTest::FakeInventory inventory;
    FeStoredEntry& herb = inventory.AddStored(10, 7, 40000, 8);
    herb.valueWord = 3;
    // Panel entry 1 names the herb by its slot index 7, not by its item id; the lookup goes
    // panel[1] = 7, then the stored entry at 7, then id 40000 with the value word 3 as its count.
    inventory.panel[1] = 7;
    inventory.AddStored(10, 9, 2000000, 6).valueWord = 25;
    inventory.equipped[FeItemEquipSlotBase(3)] = 9;  // the first ammunition slot
    const FeGamePlayerHudSource source(nullptr);
    // The inventory is already filled here, so the invalid entry is due to the missing context
    // alone.
    EXPECT_FALSE(source.HasItemMenuContext());
    EXPECT_FALSE(source.GetQuickItem(1).valid);

    FeItemMenuContext context{nullptr, nullptr};
    context.Setup();
    SetFeItemMenuContext(&context);
    EXPECT_TRUE(source.HasItemMenuContext());
    EXPECT_FALSE(source.GetQuickItem(0).valid) << "an empty panel slot";
    const FePlayerHudSource::Entry quick = source.GetQuickItem(1);
    ASSERT_TRUE(quick.valid);
    EXPECT_EQ(quick.slotIndex, 7);
    EXPECT_EQ(quick.ownerKind, 0);
    EXPECT_EQ(quick.displayItemId, 40000);
    EXPECT_EQ(quick.iconId, 40000);
    EXPECT_EQ(quick.count, 3);
    EXPECT_NE(quick.name, nullptr);
    const FePlayerHudSource::Entry arrows = source.GetAmmunition(0);
    ASSERT_TRUE(arrows.valid);
    EXPECT_EQ(arrows.displayItemId, 2000000);
    EXPECT_EQ(arrows.count, 25);
    EXPECT_FALSE(source.GetAmmunition(1).valid);
    EXPECT_FALSE(source.GetQuickItem(4).valid) << "four entries";
    // The context is a local of this test but is reached through a shared setting, so the setting
    // is cleared before the local goes away.
    SetFeItemMenuContext(nullptr);
}

class FeGamePlayerHudSourceWorldTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {};

TEST_F(FeGamePlayerHudSourceWorldTest, TheLocalPlayersValuesReachTheGauge) {
    FeGamePlayerHudSource source(nullptr);
    ASSERT_TRUE(source.HasLocalPlayer());
    ChrGaugeRecord* gauges = player->GetGaugeRecord();
    // Base and current maximum are set alike, so the reduced maximum must equal the full one; 250
    // of 400 keeps the current value distinct from both.
    gauges->baseMaxHitPoints = 400;
    gauges->maxHitPoints = 400;
    gauges->hitPoints = 250;
    gauges->stamina.maximum = 120.0f;
    gauges->stamina.value = 90.0f;
    const FePlayerHudSource::HpValues hp = source.GetHpValues();
    EXPECT_EQ(hp.maximum, 400);
    EXPECT_EQ(hp.reducedMaximum, 400);
    EXPECT_EQ(hp.current, 250);
    EXPECT_FLOAT_EQ(source.GetStaminaValues().current, 90.0f);
    // The fixture's starting souls are not assumed; only the difference of 250 is checked.
    const zk_int32 before = source.GetSoulCount();
    AddSouls(player, 250);
    EXPECT_EQ(source.GetSoulCount(), before + 250);
    EXPECT_TRUE(source.PassesControlStateTest());

    ChrAttributeRecord* attributes = player->GetAttributeRecord();
    ASSERT_NE(attributes, nullptr);
    // Hand 1 uses slot 2, so the id comes from weaponSlotIds[1][2]. Unequal indices make a swap of
    // hand and slot show up.
    attributes->weaponSlotsInUse[1] = 2;
    attributes->weaponSlotIds[1][2] = 7000;
    const FePlayerHudSource::Hand hand = source.GetHand(1);
    EXPECT_EQ(hand.itemId, 7000);
    EXPECT_EQ(hand.slotNumber, 2);
    EXPECT_GT(hand.current, 0.0f) << "whole: no broken marker";

    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::BufferHeap heap{1 << 20};
    FePlayerHudTest::LoadedTree tree{{FePlayerHudTest::Labelled(FeSceneHpGuage::kBarsRoot)}};
    FeSceneHpGuage gauge(nullptr, &source);
    ASSERT_TRUE(gauge.Attach(heap.get(), &tree.file, 0, 0x11, 0));
    // A single update of 1/30 s has to bring the gauge to the player's values; the first display
    // does not creep up from zero.
    gauge.Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(gauge.GetShownValue(FeSceneHpGuage::kHp), 250.0f);
    EXPECT_FLOAT_EQ(gauge.GetShownMaximum(FeSceneHpGuage::kHp), 400.0f);
    EXPECT_FLOAT_EQ(gauge.GetShownValue(FeSceneHpGuage::kStamina), 90.0f);
    EXPECT_FLOAT_EQ(gauge.GetShownMaximum(FeSceneHpGuage::kStamina), 120.0f);
    // No attribute formula is known: the bar is drawn at its full length.
    EXPECT_FLOAT_EQ(gauge.GetDrawn(FeSceneHpGuage::kHp).length, 0.1f);
    // Detach gets the same heap as Attach and runs while the heap, the layout file and the layout
    // system still exist.
    gauge.Detach(heap.get());
}

}  // namespace FeGamePlayerHudSourceTest
