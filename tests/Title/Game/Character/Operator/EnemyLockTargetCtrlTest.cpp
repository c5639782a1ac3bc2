// The enemy lock-on: the pending target of the creation record, the toggle of the logical input
// (release, or engage on the local player), the target record's request, the order in which they
// win, death, and that only a change reaches the peers and the generator record.
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Target/TargetStandIn.h"
#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameManagerImp.h"

namespace EnemyLockTargetCtrlTest {

using ChrNetworkTestSupport::NetCharacter;
using ChrNetworkTestSupport::NetWorld;
using ChrNetworkTestSupport::OwnOperator;

constexpr zk_int8 kEnemyType = 14;
constexpr zk_int8 kLocalPlayerType = 1;
constexpr zk_int32 kOtherId = 99;
constexpr zk_int32 kPlayerId = -5;

class EnemyLockTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        targets = game->GetTargetManager();
        characters = game->GetCharacterManager();
        ASSERT_NE(targets, nullptr);
        ASSERT_NE(characters, nullptr);
        // The enemy, driven here, known to its peers by index 5 and made by a generator.
        op = new OwnOperator<>();
        ASSERT_TRUE(enemy.SetOperator(op));
        enemy.SetPlacement(static_cast<zk_int32>(5u << 22));
        enemy.generatorOrigin = 0x0102;
        for (NetCharacter* who : {&other, &player}) {
            TargetCharacterCtrl* own = who == &other ? &otherTarget : &playerTarget;
            targets->AddTarget(own);
            ASSERT_TRUE(who->AddTarget(own));
        }
        // The record's requests name the other character by its handle. The manager holds a
        // reference of each character registered; the test's own keeps them alive.
        other.AddReference();
        player.AddReference();
        ASSERT_TRUE(characters->RegisterCharacter(&other));
        world.AddOnlineId(&other, kOtherId);
        world.AddOnlineId(&player, kPlayerId);
    }
    void TearDown() override {
        characters->UnregisterCharacter(&other);
        characters->UnregisterCharacter(&player);
        characters->ClearLists();
        targets->RemoveTarget(&otherTarget);
        targets->RemoveTarget(&playerTarget);
        GameTest::TearDown();
    }
    void Update(EnemyLockTargetCtrl& lock) {
        world.packets.sent.clear();
        GameCallLog::Clear();
        lock.Update(GameTestSupport::Frame(0.1f));
    }
    void Toggle() { op->Own()->SetBit2(EnemyLockTargetCtrl::kLockToggleBit, true); }
    void RequestTarget(CharacterCtrl* target) {
        enemy.target.requestFlags |= ChrTargetRecord::kRequestLockOnTarget;
        enemy.target.lockOnTarget.Assign(target);
    }
    // The network ids this update sent as lock-on notices.
    std::vector<zk_int32> Sent() const {
        std::vector<zk_int32> ids;
        for (const NetPacket& packet : world.packets.SentOfType(kNetPacketLockOnCharacter)) {
            EXPECT_EQ(packet.bytes.size(), 8u);
            EXPECT_EQ(packet.bytes[0], 5u);
            ids.push_back(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(packet.bytes.data() + 4)));
        }
        return ids;
    }
    // The generator record's lock words this update wrote.
    static std::vector<std::string> Written() {
        std::vector<std::string> lines;
        for (const std::string& line : GameCallLog::Lines())
            if (line.rfind("EnemyGeneratorManager.SetRecordLockTarget", 0) == 0) lines.push_back(line);
        return lines;
    }
    static std::string WrittenLine(zk_int32 id) {
        return "EnemyGeneratorManager.SetRecordLockTarget " + std::to_string(id);
    }
    TargetCtrl* Locked(const EnemyLockTargetCtrl& lock) const { return lock.GetLockedTarget(); }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    CharacterManager* characters = nullptr;
    NetWorld world;
    NetCharacter enemy{kEnemyType, ZKKR::GetDefaultHeap(), 7};
    NetCharacter other{kEnemyType, ZKKR::GetDefaultHeap(), 8};
    NetCharacter player{kLocalPlayerType, ZKKR::GetDefaultHeap(), 9};
    TargetCharacterCtrl otherTarget{&other};
    TargetCharacterCtrl playerTarget{&player};
    OwnOperator<>* op = nullptr;
};

TEST_F(EnemyLockTest, APendingTargetLocksAtTheFirstUpdateWhenItExistsAndIsDroppedOtherwise) {
    EnemyLockTargetCtrl lock(ZKKR::GetDefaultHeap(), kOtherId);
    ASSERT_TRUE(lock.SetOwner(&enemy));
    Update(lock);
    EXPECT_EQ(lock.GetCurrentTarget(), &other);
    EXPECT_EQ(Locked(lock), &otherTarget);
    EXPECT_EQ(lock.GetPendingTargetId(), 0);
    EXPECT_EQ(Sent(), std::vector<zk_int32>{kOtherId});
    EXPECT_EQ(Written(), std::vector<std::string>{WrittenLine(kOtherId)});
    // Locking on the same target again tells nobody.
    RequestTarget(&other);
    Update(lock);
    EXPECT_EQ(Locked(lock), &otherTarget);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Written().empty());

    EnemyLockTargetCtrl missing(ZKKR::GetDefaultHeap(), 12345);
    ASSERT_TRUE(missing.SetOwner(&other));
    missing.Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(missing.GetPendingTargetId(), 0);
    EXPECT_FALSE(missing.HasTarget());
    EXPECT_EQ(missing.GetCurrentTarget(), nullptr);
}

TEST_F(EnemyLockTest, TheToggleReleasesALockAndEngagesTheLocalPlayerOrNoneWithoutOne) {
    EnemyLockTargetCtrl lock(ZKKR::GetDefaultHeap(), 0);
    ASSERT_TRUE(lock.SetOwner(&enemy));
    // No local player yet: the engage locks on none, which is no change.
    Toggle();
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(lock.GetEngageRequest(), 0);
    EXPECT_TRUE(Sent().empty());
    ASSERT_TRUE(characters->RegisterPlayerSlot(&player, 0));
    Update(lock);
    EXPECT_EQ(Locked(lock), &playerTarget);
    EXPECT_EQ(Sent(), std::vector<zk_int32>{kPlayerId});
    EXPECT_EQ(Written(), std::vector<std::string>{WrittenLine(kPlayerId)});
    // The bit is still set: locked now, so the same toggle releases.
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(lock.GetReleaseRequest(), 0);
    EXPECT_EQ(Sent(), std::vector<zk_int32>{0});
    EXPECT_EQ(Written(), std::vector<std::string>{WrittenLine(0)});
    // A local player whose own target is not registered is none too.
    targets->RemoveTarget(&playerTarget);
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(EnemyLockTest, WithinOneUpdateTheLaterStepWins) {
    EnemyLockTargetCtrl lock(ZKKR::GetDefaultHeap(), 0);
    ASSERT_TRUE(lock.SetOwner(&enemy));
    ASSERT_TRUE(characters->RegisterPlayerSlot(&player, 0));
    lock.SetEngageRequest(1);
    Update(lock);
    ASSERT_EQ(Locked(lock), &playerTarget);
    // A release and a received target in one update: the received target is locked, and only that
    // one change is told.
    lock.SetReleaseRequest(1);
    RequestTarget(&other);
    Update(lock);
    EXPECT_EQ(Locked(lock), &otherTarget);
    EXPECT_EQ(Sent(), std::vector<zk_int32>{kOtherId});
    // The request stays until the record clears it, so it holds against a toggle too.
    Toggle();
    Update(lock);
    EXPECT_EQ(Locked(lock), &otherTarget);
    EXPECT_TRUE(Sent().empty());
    // A request for none unlocks.
    enemy.target.lockOnTarget = ChrHandle();
    op->Own()->SetBit2(EnemyLockTargetCtrl::kLockToggleBit, false);
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(Sent(), std::vector<zk_int32>{0});
}

TEST_F(EnemyLockTest, ADeadEnemyReleasesEveryFrameAndTellsItOnce) {
    EnemyLockTargetCtrl lock(ZKKR::GetDefaultHeap(), kOtherId);
    ASSERT_TRUE(lock.SetOwner(&enemy));
    Update(lock);
    ASSERT_TRUE(lock.HasTarget());
    enemy.GetGaugeRecord()->hitPoints = 0;
    RequestTarget(&other);
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(Sent(), std::vector<zk_int32>{0});
    EXPECT_EQ(Written(), std::vector<std::string>{WrittenLine(0)});
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        Update(lock);
        EXPECT_FALSE(lock.HasTarget());
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(Written().empty());
    }
    // A character without generator has no record to write; a remote copy sends nothing.
    enemy.GetGaugeRecord()->hitPoints = 100;
    enemy.generatorOrigin = -1;
    op->SetControlMode(0);
    Update(lock);
    EXPECT_TRUE(lock.HasTarget());
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Written().empty());
}

}  // namespace EnemyLockTargetCtrlTest
