// The kill of an absent generated enemy, in a world in play with a local player: the player is
// credited with the reward of the enemy's character row through the death hooks' reward rule,
// unless it is dead or a killer keeps the credit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/LocalPlayerWorldTest.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDeathHooks.h"
#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrAbsentKillCreditTest {

constexpr zk_int32 kEnemyId = 223000;
constexpr zk_int32 kReward = 350;

struct Credits {
    std::vector<CharacterCtrl*> players;
    std::vector<zk_int32> amounts;
};
Credits& Granted() {
    static Credits credits;
    return credits;
}

class AbsentKillTest : public ChrParamTableTestSupport::LocalPlayerWorldTest {
protected:
    void SetUp() override {
        LocalPlayerWorldTest::SetUp();
        if (HasFatalFailure()) return;
        // The enemy's character row and its generator, whose character table row names it.
        ZKTest::ChrParamRow enemy(static_cast<zk_uint32>(kEnemyId), ZKTest::kChrMainRowSize);
        enemy.I32(52, kReward);
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({enemy})));
        ZKUT::StoreLittleEndian32(chrRow.data(), static_cast<zk_uint32>(kEnemyId));
        EnemyGeneratorCtrl::CreateInfo info;
        info.chrRow = chrRow.data();
        generator = std::make_unique<EnemyGeneratorCtrl>(info);
        record.InitFromGenerator(generator.get());
        Granted() = Credits();
        GetChrDeathHooks().grantReward = [](CharacterCtrl* to, zk_int32 amount, zk_int32, CharacterCtrl*) {
            Granted().players.push_back(to);
            Granted().amounts.push_back(amount);
            return true;
        };
    }
    void TearDown() override {
        GetChrDeathHooks() = ChrDeathHooks();
        // The generator releases its target while the world stands.
        generator.reset();
        LocalPlayerWorldTest::TearDown();
    }
    void Kill(CharacterCtrl* killer = nullptr) {
        ChrAbsentGeneratorDeathNotice notice;
        notice.record = &record;
        notice.killer = killer;
        ApplyDeathToAbsentGenerator(notice);
    }

    std::vector<zk_uint8> chrRow = std::vector<zk_uint8>(EnemyGeneratorChrRow::kRowSize, 0);
    std::unique_ptr<EnemyGeneratorCtrl> generator;
    EnemyGeneratorChrRecord record;
};

TEST_F(AbsentKillTest, TheKillIsCreditedToTheLocalPlayerWithTheEnemyRowsRewardOnce) {
    Kill();
    EXPECT_TRUE(record.IsDead());
    EXPECT_EQ(Granted().players, (std::vector<CharacterCtrl*>{player}));
    EXPECT_EQ(Granted().amounts, (std::vector<zk_int32>{kReward}));
    // A repeated notice finds the record dead already.
    Kill();
    EXPECT_EQ(Granted().amounts.size(), 1u);
}

TEST_F(AbsentKillTest, ADeadPlayerOrAKillerThatKeepsTheCreditGetsNone) {
    player->SetVitalValue(0);
    EXPECT_FALSE(player->MayCreditKill());
    Kill();
    EXPECT_TRUE(record.IsDead());
    EXPECT_TRUE(Granted().amounts.empty());

    player->SetVitalValue(100);
    EXPECT_TRUE(player->MayCreditKill());
    record.deathState = 0;
    ChrNetworkTestSupport::NetCharacter killer(2);
    killer.attribute.mode = 12;
    Kill(&killer);
    EXPECT_TRUE(record.IsDead());
    EXPECT_TRUE(Granted().amounts.empty()) << "a killer in mode 12 keeps the credit";
}

}  // namespace ChrAbsentKillCreditTest
