// The enemy lock-on: the pending target of the creation record, the toggle of the logical input
// (release, or engage on the local player), the target record's request, the order in which they
// win, death, and that only a change reaches the peers; for a generated enemy, that the change
// reaches its generator's record and the enemy made again from it locks on again.
#include "Title/Source/Game/Character/Operator/EnemyLockTargetCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Game/EnemyGenerator/EnemyGeneratorTestWorld.h"
#include "Title/Source/Game/Character/Operator/EnemyOperator.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorSpawning.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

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
        for (NetCharacter* who : {&other, &player}) {
            ZKTest::FakeCharacterTarget* own = who == &other ? &otherTarget : &playerTarget;
            ZKTest::RegisterTarget(targets, own);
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
        ZKTest::UnregisterTarget(targets, &otherTarget);
        ZKTest::UnregisterTarget(targets, &playerTarget);
        GameTest::TearDown();
    }
    void Update(EnemyLockTargetCtrl& lock) {
        world.session.sent.clear();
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
        for (const std::vector<zk_uint8>& bytes : world.Sent(ChrLockOnPacketReceiver::kTypeCharacter)) {
            EXPECT_EQ(bytes.size(), 8u);
            EXPECT_EQ(bytes[0], 5u);
            ids.push_back(static_cast<zk_int32>(ZKUT::LoadLittleEndian32(bytes.data() + 4)));
        }
        return ids;
    }
    TargetCtrl* Locked(const EnemyLockTargetCtrl& lock) const { return lock.GetLockedTarget(); }

    GameManagerImp* game = nullptr;
    TargetManager* targets = nullptr;
    CharacterManager* characters = nullptr;
    NetWorld world;
    NetCharacter enemy{kEnemyType, ZKKR::GetDefaultHeap(), 7};
    NetCharacter other{kEnemyType, ZKKR::GetDefaultHeap(), 8};
    NetCharacter player{kLocalPlayerType, ZKKR::GetDefaultHeap(), 9};
    ZKTest::FakeCharacterTarget otherTarget{&other};
    ZKTest::FakeCharacterTarget playerTarget{&player};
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
    // Locking on the same target again tells nobody.
    RequestTarget(&other);
    Update(lock);
    EXPECT_EQ(Locked(lock), &otherTarget);
    EXPECT_TRUE(Sent().empty());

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
    // The bit is still set: locked now, so the same toggle releases.
    Update(lock);
    EXPECT_FALSE(lock.HasTarget());
    EXPECT_EQ(lock.GetReleaseRequest(), 0);
    EXPECT_EQ(Sent(), std::vector<zk_int32>{0});
    // A local player whose own target is not registered is none too.
    ZKTest::UnregisterTarget(targets, &playerTarget);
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
    for (zk_int32 frame = 0; frame < 3; ++frame) {
        Update(lock);
        EXPECT_FALSE(lock.HasTarget());
        EXPECT_TRUE(Sent().empty());
    }
    // A remote copy sends nothing.
    enemy.GetGaugeRecord()->hitPoints = 100;
    op->SetControlMode(0);
    Update(lock);
    EXPECT_TRUE(lock.HasTarget());
    EXPECT_TRUE(Sent().empty());
}

}  // namespace EnemyLockTargetCtrlTest

namespace EnemyLockTargetCtrlTest {

// An enemy its generator made through the character manager, in a game in play on this machine's
// online layer; the other character is its target, registered and known online by kOtherId.
class GeneratedEnemyLockTest : public GameTestSupport::GameTest {
protected:
    static constexpr zk_int32 kSlot = 4;
    static constexpr zk_int32 kMap = 0x0A020000;

    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        generators = std::make_unique<EnemyGeneratorTestWorld::World>(game);
        EnemyGeneratorTestWorld::World::Area& area =
            generators->AddArea(kSlot, kMap, {EnemyGeneratorTestWorld::At(9, 2.0f)});
        generators->Observe(area);
        ASSERT_NE(generators->AddPlayer(), nullptr);
        generators->Frame();
        generator = generators->Generator(kSlot, 0);
        ASSERT_NE(generator, nullptr);
        ASSERT_TRUE(generator->ResolveSpawnPoint());
        other.AddReference();
        ASSERT_TRUE(generators->Characters()->RegisterCharacter(&other));
        world.AddOnlineId(&other, kOtherId);
    }
    void TearDown() override {
        CharacterManager* characters = generators->Characters();
        characters->UnregisterCharacter(&other);
        generators.reset();
        characters->ClearLists();
        GameTest::TearDown();
    }
    CharacterCtrl* Spawn() {
        EnemyGeneratorChrRecord* record = generator->GetRecord();
        return generators->Manager()->CreateCharacter(record, generator, {2.0f, 0.0f, 0.0f, 1.0f},
                                                      {0.0f, 0.0f, 0.0f, 1.0f}, record->spawnPart,
                                                      EnemyGeneratorSpawning::kSpawnFresh);
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<EnemyGeneratorTestWorld::World> generators;
    EnemyGeneratorCtrl* generator = nullptr;
    NetWorld world;
    NetCharacter other{kEnemyType, ZKKR::GetDefaultHeap(), 8};
};

TEST_F(GeneratedEnemyLockTest, TheRecordKeepsTheLastTargetAndTheNextEnemyLocksOnItAgain) {
    EnemyGeneratorChrRecord* record = generator->GetRecord();
    ASSERT_NE(record, nullptr);
    CharacterCtrl* enemy = Spawn();
    ASSERT_NE(enemy, nullptr);
    auto* op = dynamic_cast<EnemyOperator*>(enemy->GetOperator());
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->GetGenerator(), generator) << "found from the creation's packed origin";
    auto* lock = dynamic_cast<EnemyLockTargetCtrl*>(enemy->GetLockTargetCtrl());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetPendingTargetId(), 0);

    ChrTargetRecord* requests = enemy->GetTargetRecord();
    requests->requestFlags |= ChrTargetRecord::kRequestLockOnTarget;
    requests->lockOnTarget.Assign(&other);
    lock->Update(GameTestSupport::Frame(0.1f));
    ASSERT_TRUE(lock->HasTarget());
    EXPECT_EQ(record->lockTargetId, kOtherId);
    // The same target again writes nothing.
    record->lockTargetId = 12345;
    lock->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(record->lockTargetId, 12345);
    record->lockTargetId = kOtherId;

    // Made again from the record, the enemy starts with that target pending and locks on it.
    generators->Characters()->DeleteCharacter(enemy);
    generators->Frame();
    generators->Frame();
    ASSERT_EQ(record->GetCharacter(), nullptr);
    CharacterCtrl* again = Spawn();
    ASSERT_NE(again, nullptr);
    auto* next = dynamic_cast<EnemyLockTargetCtrl*>(again->GetLockTargetCtrl());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetPendingTargetId(), kOtherId);
    next->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(next->GetCurrentTarget(), &other);
    // Released, the record forgets the target.
    next->SetReleaseRequest(1);
    next->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(record->lockTargetId, 0);
}

}  // namespace EnemyLockTargetCtrlTest
