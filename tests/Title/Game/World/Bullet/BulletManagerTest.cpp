// The bullet manager: its tables (by id range, short rows refused), creation rules (one bullet of a
// row per owner, announcements and refusals), the owner queries, suspension, and bullets from other
// players' records: the checks a record must pass, the deferred list and the snapshot records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <limits>
#include <vector>

#include "BulletTestSupport.h"
#include "Title/Source/Game/World/EntityStandIns.h"

namespace BulletManagerTest {

using BulletTestSupport::BulletRow;
using BulletTestSupport::ChrParamRow;
using BulletTestSupport::DamageRow;

class BulletManagerFixture : public BulletTestSupport::BulletWorldTest {
protected:
    // The owner's record as a peer would send it.
    static BulletNetRecord Record(zk_int32 bulletId, GameEntityHandle owner, zk_float32 x = 0.0f) {
        ZKTest::BulletNetRecordFields fields;
        fields.bulletParamId = bulletId;
        fields.owner = owner.GetWord();
        fields.position[0] = x;
        const ZKTest::Bytes bytes = ZKTest::WriteBulletNetRecord(fields);
        BulletNetRecord record;
        std::memcpy(record.bytes, bytes.data(), sizeof(record.bytes));
        return record;
    }
    static void ControlledBy(BulletNetPeer peer, GameEntityHandle entity) {
        GetBulletStandInControl().peerEntities.emplace_back(peer, entity.GetWord());
    }
    zk_int32 Count() const { return static_cast<zk_int32>(bullets->GetBullets().size()); }
};

TEST_F(BulletManagerFixture, RowsAreFoundByTheRangeOfTheirId) {
    struct Case {
        zk_int32 table;
        zk_uint32 id;
    };
    const Case cases[] = {{BulletManager::kBulletParam, 99999999u},
                          {BulletManager::kEnemyBulletParam, 100000000u},
                          {BulletManager::kEnemyBulletParam, 199999999u},
                          {BulletManager::kSystemBulletParam, 999999999u}};
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam, {BulletRow(99999999u)}));
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kEnemyBulletParam,
                                     {BulletRow(100000000u), BulletRow(199999999u)}));
    ASSERT_TRUE(
        bulletTables.Deliver(BulletManager::kSystemBulletParam, {BulletRow(999999999u), BulletRow(5u)}));
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletAttachParam, {ChrParamRow(7, 8)}));
    for (const Case& c : cases)
        EXPECT_NE(bullets->GetBulletParam(static_cast<zk_int32>(c.id)), nullptr) << c.id;
    // An id looks only in its own table; ids from 1,000,000,000 (and negative ones) name nothing.
    EXPECT_EQ(bullets->GetBulletParam(100000001), nullptr);
    EXPECT_EQ(bullets->GetBulletParam(5), nullptr);  // in the system table, but a player id
    EXPECT_EQ(bullets->GetBulletParam(1000000000), nullptr);
    EXPECT_EQ(bullets->GetBulletParam(-1), nullptr);
    EXPECT_NE(bullets->FindBulletAttachParam(7), nullptr);
    EXPECT_EQ(bullets->FindBulletAttachParam(8), nullptr);
}

TEST_F(BulletManagerFixture, ATableWithRowsShorterThanTheOffsetsReadIsRefused) {
    AppLog::SetEnabled(true);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam,
                                     {BulletRow(10), ChrParamRow(11, ZKTest::kBulletParamRowSize - 1)}));
    EXPECT_EQ(bullets->GetBulletParam(10), nullptr);
    EXPECT_EQ(bullets->GetBulletParam(11), nullptr);
    EXPECT_EQ(bullets->CreateBullet(Info(10), 0), nullptr);
    const std::string output = ::testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    EXPECT_NE(output.find("BulletManager: BulletParam refused: a row is shorter than 304 bytes"),
              std::string::npos);
    // Whole rows are taken.
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam, {BulletRow(10), BulletRow(11)}));
    EXPECT_NE(bullets->GetBulletParam(11), nullptr);
}

TEST_F(BulletManagerFixture, BulletsFindTheirRowAgainAfterAReloadAndEndWithoutIt) {
    Bullets({BulletRow(10).F32(72, -1.0f), BulletRow(11).F32(72, -1.0f)});
    BulletObject* kept = bullets->CreateBullet(Info(10), 0);
    BulletObject* dropped = bullets->CreateBullet(Info(11), 0);
    ASSERT_TRUE(kept && dropped);
    // The table comes again with other bytes: row 10 with a life of 1 s, no row 11.
    Bullets({BulletRow(10).F32(72, 1.0f).U8(176, 2)});
    Step(0.5f);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(kept->IsActive());
    EXPECT_TRUE(BulletObject::IsCharacterPassMode2(kept));  // read from the new row
}

TEST_F(BulletManagerFixture, ABulletOfAOnePerOwnerRowEndsTheOwnersOlderOnes) {
    Bullets({BulletRow(10).F32(72, -1.0f).U8(210, 1), BulletRow(11).F32(72, -1.0f)});
    CharacterCtrlBase* owner = AddCharacter();
    CharacterCtrlBase* other = AddCharacter();
    BulletCreateInfo info = Info(10);
    info.owner = owner;
    BulletObject* older = bullets->CreateBullet(info, 0);
    info.owner = other;
    BulletObject* others = bullets->CreateBullet(info, 0);
    info.owner = owner;
    info.bulletParamId = 11;
    BulletObject* otherRow = bullets->CreateBullet(info, 0);
    info.bulletParamId = 10;
    BulletObject* newer = bullets->CreateBullet(info, 0);
    ASSERT_TRUE(older && others && otherRow && newer);
    EXPECT_FALSE(older->IsActive());
    EXPECT_TRUE(others->IsActive() && otherRow->IsActive() && newer->IsActive());

    ZKUT::PODVector<BulletObject*> list(GetGlobalHeapAllocator());
    bullets->CollectBulletsOf(owner, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], otherRow);
    EXPECT_EQ(list[1], newer);
    bullets->EndBulletsOf(owner, 1, 0);
    EXPECT_FALSE(newer->IsActive());
    EXPECT_TRUE(others->IsActive());
    bullets->Update(0.0f);
    EXPECT_EQ(Count(), 1);
}

TEST_F(BulletManagerFixture, EndBulletsOfTellsShotsFromAttachedBullets) {
    Bullets({BulletRow(10).F32(72, -1.0f)});
    CharacterCtrl* owner = SpawnCharacter(Vector4{0, 0, 0, 1}, 1);
    BulletCreateInfo info = Info(10);
    info.owner = owner;
    BulletObject* shot = bullets->CreateBullet(info, 0);
    info.attachEntity = owner;
    BulletObject* attached = bullets->CreateBullet(info, 0);
    ASSERT_TRUE(shot && attached);
    bullets->EndBulletsOf(owner, 0, 1);
    EXPECT_TRUE(shot->IsActive());
    EXPECT_FALSE(attached->IsActive());
    bullets->EndBulletsOf(owner, 1, 0);
    EXPECT_FALSE(shot->IsActive());
}

TEST_F(BulletManagerFixture, AnnouncedBulletsOfNetworkedRowsGoToTheOtherPlayers) {
    Bullets({BulletRow(10).U8(6, 2), BulletRow(11).U8(6, 4), BulletRow(12).U8(6, 1), BulletRow(13)});
    CharacterCtrl* here = SpawnCharacter(Vector4{0, 0, 0, 1}, 1);
    CharacterCtrl* elsewhere = SpawnCharacter(Vector4{0, 0, 0, 1}, 0);
    BulletStandInControl& control = GetBulletStandInControl();
    for (zk_int32 id : {10, 11, 12, 13}) {
        BulletCreateInfo info = Info(id);
        info.owner = here;
        EXPECT_NE(bullets->CreateBullet(info, 1), nullptr) << id;
        EXPECT_NE(bullets->CreateBullet(info, 0), nullptr) << id;
    }
    ASSERT_EQ(control.sentBullets.size(), 2u);
    EXPECT_EQ(control.sentBullets[0].bulletParamId, 10);
    EXPECT_EQ(control.sentBullets[1].bulletParamId, 11);
    // The owner is told of each bullet made for it, through its action query.
    BulletCreateInfo info = Info(11);
    info.owner = elsewhere;
    EXPECT_EQ(bullets->CreateBullet(info, 1), nullptr);
    EXPECT_NE(bullets->CreateBullet(info, 0), nullptr);
    EXPECT_EQ(bullets->CountNetworkBullets(), 3);
}

TEST_F(BulletManagerFixture, ASuspensionRemovesSuspendableBulletsAndHoldsTheOthers) {
    Bullets({BulletRow(10).F32(72, 1.0f)});
    BulletCreateInfo info = Info(10);
    BulletObject* stays = bullets->CreateBullet(info, 0);
    info.suspension = 1;
    bullets->CreateBullet(info, 0);
    bullets->Suspend(1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(bullets->GetBullets()[0], stays);
    Step(0.5f, 4);
    EXPECT_FLOAT_EQ(stays->GetElapsed(), 0.0f);
    bullets->Suspend(0);
    Step(0.5f, 2);
    EXPECT_EQ(Count(), 0);
}

TEST_F(BulletManagerFixture, PeersRecordsBecomeBulletsOnlyWhenTheyPassTheChecks) {
    Bullets({BulletRow(10).F32(72, 4.0f)});
    CharacterCtrlBase* owner = AddCharacter();
    const GameEntityHandle handle = GameEntityHandle::FromCharacter(owner);
    ControlledBy(3, handle);
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    struct Case {
        const char* name;
        BulletNetRecord record;
        BulletNetPeer sender;
        bool made;
    };
    BulletNetRecord plain = Record(10, handle, 2.0f);
    BulletNetRecord notFinite = plain;
    std::memcpy(notFinite.bytes + 28, &nan, 4);
    BulletNetRecord noRotation = plain;
    std::memset(noRotation.bytes + 36, 0, 16);
    BulletNetRecord longRotation = plain;
    const zk_float32 two = 2.0f;
    std::memcpy(longRotation.bytes + 48, &two, 4);
    BulletNetRecord badLife = plain;
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    std::memcpy(badLife.bytes + 56, &inf, 4);
    const Case cases[] = {
        {"the owner's peer", plain, 3, true},
        {"another peer", plain, 4, false},
        {"this machine for a peer's owner", plain, 0, false},
        {"no owner", Record(10, GameEntityHandle(), 2.0f), 3, false},
        {"an owner of no kind", Record(10, GameEntityHandle(6), 2.0f), 3, false},
        {"a bullet id out of range", Record(1000000010, handle), 3, false},
        {"a position that is not finite", notFinite, 3, false},
        {"a rotation of no length", noRotation, 3, false},
        {"a rotation that is not unit, made unit", longRotation, 3, true},
        {"an infinite life", badLife, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zk_int32 before = Count();
        bullets->CreateFromRecords(&c.record, 1, c.sender);
        EXPECT_EQ(Count() - before, c.made ? 1 : 0);
    }
    ASSERT_EQ(Count(), 2);
    EXPECT_FLOAT_EQ(bullets->GetBullets()[1]->GetMatrix().row[2].z, 1.0f);
    const BulletObject* made = bullets->GetBullets()[0];
    EXPECT_EQ(made->GetOwner(), handle);
    EXPECT_FLOAT_EQ(made->GetMatrix().row[3].x, 2.0f);
    EXPECT_FLOAT_EQ(made->GetLifeTime(), 4.0f);
    // Received bullets are not announced again.
    EXPECT_TRUE(GetBulletStandInControl().sentBullets.empty());
}

TEST_F(BulletManagerFixture, RecordsWaitForThePlayAndTheSeventeenthDropsTheOldest) {
    Bullets({BulletRow(10).U8(6, 4).F32(72, -1.0f), BulletRow(11).F32(72, -1.0f)});
    // The owner's slot is empty until the play begins: the records cannot convert yet.
    const GameEntityHandle pending((((characters->GetNextSerial() << 7) | 40u) << 4) | 2u);
    ControlledBy(2, pending);
    std::vector<BulletNetRecord> records;
    for (zk_int32 i = 0; i < 17; ++i) records.push_back(Record(10, pending, static_cast<zk_float32>(i)));
    records.push_back(Record(11, pending, 99.0f));  // network kind 0: does not wait
    bullets->CreateFromRecords(records.data(), static_cast<zk_int32>(records.size()), 2);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(bullets->GetDeferredCount(), 16);
    // Out of play nothing happens to them; in play they become bullets, the first one dropped.
    Step(0.1f);
    EXPECT_EQ(bullets->GetDeferredCount(), 16);
    CharacterCtrlBase* owner = AddCharacter();
    ASSERT_EQ(GameEntityHandle::FromCharacter(owner), pending);
    game->SetState(kGameStateInGame);
    Step(0.1f);
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    ASSERT_EQ(Count(), 16);
    for (zk_int32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(bullets->GetBullets()[static_cast<zk_size_t>(i)]->GetMatrix().row[3].x,
                        static_cast<zk_float32>(i + 1));
    // In play a record that does not convert is dropped at once, and a record of a peer that does
    // not drive its owner never waits.
    const GameEntityHandle absent((((characters->GetNextSerial() << 7) | 41u) << 4) | 2u);
    ControlledBy(2, absent);
    const BulletNetRecord late = Record(10, absent);
    bullets->CreateFromRecords(&late, 1, 2);
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    game->SetState(kGameStateBeginPlayLoad);
    bullets->CreateFromRecords(&late, 1, 3);
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    bullets->CreateFromRecords(&late, 1, 2);
    EXPECT_EQ(bullets->GetDeferredCount(), 1);
    game->SetState(kGameStateBeginPlayLoad);
}

TEST_F(BulletManagerFixture, SnapshotRecordsCarryTheBulletsAndTheirRemainingLife) {
    Bullets({BulletRow(10).U8(6, 4).F32(72, 2.0f), BulletRow(11).F32(72, 2.0f),
             BulletRow(12).U8(6, 4).F32(72, -1.0f)});
    CharacterCtrlBase* owner = AddCharacter();
    BulletCreateInfo info = Info(10, 0, Vector4{3, 4, 5, 1});
    info.owner = owner;
    info.modifiers.additive[2] = 6.0f;
    bullets->CreateBullet(info, 0);
    info.bulletParamId = 11;
    bullets->CreateBullet(info, 0);
    info.bulletParamId = 12;
    bullets->CreateBullet(info, 0);
    Step(0.5f);
    EXPECT_EQ(bullets->CountNetworkBullets(), 2);
    BulletNetRecord records[4];
    EXPECT_EQ(bullets->ExportNetworkBullets(records, 1), 1);
    EXPECT_EQ(bullets->ExportNetworkBullets(records, 4), 2);
    BulletCreateInfo back;
    ASSERT_TRUE(BulletPacketReceiver::ToCreateInfo(records[0], &back));
    EXPECT_EQ(back.bulletParamId, 10);
    EXPECT_EQ(back.owner, owner);
    EXPECT_FLOAT_EQ(back.lifeScale, 0.75f);  // 1.5 s of 2 s left
    EXPECT_FLOAT_EQ(back.modifiers.additive[2], 6.0f);
    EXPECT_NEAR(back.startTransform.row[3].y, 4.0f, 1e-6f);
    ASSERT_TRUE(BulletPacketReceiver::ToCreateInfo(records[1], &back));
    EXPECT_FLOAT_EQ(back.lifeScale, 1.0f);  // no end by time
}

TEST_F(BulletManagerFixture, SetUpAndFinalizeMakeAndStopTheNetworkObjects) {
    BulletStandInControl& control = GetBulletStandInControl();
    ASSERT_NE(bullets->GetPacketReceiver(), nullptr);
    ASSERT_NE(bullets->GetNetSync(), nullptr);
    bullets->UpdateSecond(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(control.netSyncSteps, 1);
    EXPECT_EQ(control.netSyncSetUps, 1);  // at the game manager's start
    bullets->SetUp();
    EXPECT_EQ(control.netSyncStops, 1);
    EXPECT_EQ(control.netSyncSetUps, 2);
    Bullets({BulletRow(10)});
    bullets->CreateBullet(Info(10), 0);
    bullets->Finalize();
    EXPECT_EQ(control.netSyncStops, 2);
    EXPECT_EQ(bullets->GetPacketReceiver(), nullptr);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(bullets->GetBulletParam(10), nullptr);  // the tables went too
    bullets->SetUp();
}

}  // namespace BulletManagerTest
