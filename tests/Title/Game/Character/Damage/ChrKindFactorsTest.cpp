// What the game's damage and death services read of a created player: its level from its status,
// as root attacker its break, action and poise factors from its calculator and action controller,
// and as defender the equipment record its hits' equipment damage goes to.
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageServices.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrKindFactorsTest {

class KindFactorsTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    void SetUp() override {
        LocalPlayerWorldTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NE(player->GetGameData(), nullptr);
    }
};

TEST_F(KindFactorsTest, ThePlayersLevelIsTheLevelOfItsStatus) {
    ChrDeathServices& deaths = GetChrDeathServices();
    EXPECT_EQ(deaths.GetLevel(player), player->GetGameData()->GetLevel());
    // Nine level attributes of 7 sum to 63: level 63 - 53 = 10.
    zk_int16 stats[PlayerGameData::kAttributeCount] = {};
    for (zk_int32 i = 0; i < PlayerGameData::kLevelAttributeCount; ++i) stats[i] = 7;
    player->GetGameData()->CopyAttributes(stats);
    EXPECT_EQ(deaths.GetLevel(player), 10);
    EXPECT_EQ(deaths.GetLevel(nullptr), 1) << "no player game data";
}

TEST_F(KindFactorsTest, APlayerAttackersFactorsComeFromItsCalculatorAndActionController) {
    ChrDamageServices& damage = GetChrDamageServices();
    // Without a DamageAdjustParam row every factor of the product is 1.
    EXPECT_FLOAT_EQ(damage.GetActionFactor(player, player), 1.0f);
    EXPECT_FLOAT_EQ(damage.GetActionFactor(nullptr, player), 1.0f);

    // The break factor is the switch rate: 1 until switch record 2 is set, then the game data's.
    EXPECT_FLOAT_EQ(damage.GetBreakFactor(player), 1.0f);
    player->GetSwitchRecord(2)->flag = 1;
    EXPECT_FLOAT_EQ(damage.GetBreakFactor(player), player->GetGameData()->GetDerivedValues().g6);
    player->GetSwitchRecord(2)->flag = 0;
    EXPECT_FLOAT_EQ(damage.GetBreakFactor(nullptr), 1.0f);

    // The poise factor is the rate of the hit's hand (-1 right, -2 left) against the defender's
    // type: its first rate when column 3 of the type row is set, else its second.
    EquipData* equipment = player->GetEquipData();
    ASSERT_NE(equipment, nullptr);
    EquipDataTestAccess::HoldWeaponRow(*equipment, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, player, EquipData::kSelectorRight), 1.0f)
        << "a held weapon's rates start neutral";
    EquipDataTestAccess::HoldWeaponRow(*equipment, EquipData::kSelectorRight, nullptr);
    equipment->weaponRates[0][0] = 2.0f;
    equipment->weaponRates[0][1] = 3.0f;
    equipment->weaponRates[1][0] = 4.0f;
    equipment->weaponRates[1][1] = 5.0f;
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, player, EquipData::kSelectorRight), 1.0f) << "empty hand";
    EquipDataTestAccess::HoldWeaponRow(*equipment, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EquipDataTestAccess::HoldWeaponRow(*equipment, EquipData::kSelectorLeft, EquipDataTestAccess::AnyRow());
    const bool column3 = ChrType::GetTraits(player->GetChrType()).column3 != 0;
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, player, EquipData::kSelectorRight), column3 ? 4.0f : 5.0f);
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, player, EquipData::kSelectorLeft), column3 ? 2.0f : 3.0f);
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, player, 0), 1.0f) << "not a hand";
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(player, nullptr, EquipData::kSelectorRight), 1.0f);
    EXPECT_FLOAT_EQ(damage.GetPoiseFactor(nullptr, player, EquipData::kSelectorRight), 1.0f);
}

TEST_F(KindFactorsTest, APlayersHitsTakeEquipmentDamageThroughItsEquipmentBrokenController) {
    ChrDamageServices& damage = GetChrDamageServices();
    ASSERT_NE(player->GetActionCtrl(), nullptr);
    ChrEquipBrokenActionCtrl* broken = player->GetActionCtrl()->GetEquipBrokenActionCtrl();
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(damage.GetEquipDamageRecord(player), broken);
    EXPECT_EQ(damage.GetEquipDamageRecord(nullptr), nullptr);
}

}  // namespace ChrKindFactorsTest
