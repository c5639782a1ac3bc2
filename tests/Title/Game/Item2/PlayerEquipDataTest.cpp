// The bag's and the coffer's way to the local player's equipment: without a local player nothing
// happens; with one, slot writes reach its equipment set and each refresh reason raises its own
// reload flag of its equipped state.
#include "Title/Source/Game/Item2/PlayerEquipData.h"

#include <gtest/gtest.h>

#include "Fixtures/PlayerTestCharacter.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"

namespace PlayerEquipDataTest {

class PlayerEquipDataTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void TearDown() override {
        game->TakePlayer(nullptr);
        HandleWorldTest::TearDown();
    }
};

TEST_F(PlayerEquipDataTest, TheLocalPlayersEquipmentTakesSlotWritesAndEachReasonsReloadFlag) {
    ZKTest::PlayerTestCharacter player;
    EquipDataTestAccess::ClearReloadFlags(player.equip);
    const zk_int32 before = player.appearance.GetEquipSet().GetSlotParamId(20);
    PlayerEquipData* data = GetPlayerEquipData();
    ASSERT_NE(data, nullptr) << "the running game's own answers";
    data->SetSlotItemById(20, 5, 3);
    data->RequestEquipRefresh(PlayerEquipData::kDurability);
    EXPECT_EQ(player.appearance.GetEquipSet().GetSlotParamId(20), before) << "no local player: nothing";
    EXPECT_EQ(EquipDataTestAccess::ReloadFlags(player.equip), 0);

    game->TakePlayer(&player);
    data->SetSlotItemById(20, 5, 3);
    EXPECT_EQ(player.appearance.GetEquipSet().GetSlotParamId(20), 5);
    EXPECT_EQ(player.appearance.GetEquipSet().GetEntry(20).quantity, 3);
    // The flags in the state's order: weapons A, armour, weapons B, durability (bits 0-3).
    const struct {
        PlayerEquipData::RefreshReason reason;
        zk_uint32 flag;
    } cases[] = {{PlayerEquipData::kWeaponUpgrade, 1u},
                 {PlayerEquipData::kArmorUpgrade, 2u},
                 {PlayerEquipData::kWeaponAttribute, 4u},
                 {PlayerEquipData::kDurability, 8u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        EquipDataTestAccess::ClearReloadFlags(player.equip);
        data->RequestEquipRefresh(c.reason);
        EXPECT_EQ(EquipDataTestAccess::ReloadFlags(player.equip), c.flag);
    }
}

}  // namespace PlayerEquipDataTest
