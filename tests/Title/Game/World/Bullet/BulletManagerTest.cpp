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
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace BulletManagerTest {

using BulletTestSupport::BulletRow;
using BulletTestSupport::ChrParamRow;
using BulletTestSupport::DamageRow;

// Adds a network side to the bullet world: a registry with a player table, characters' network
// ids, and a session that keeps each sent packet in a list instead of sending it. A test calls
// Online to tie a character to an id and a peer, feeds records made by Record or Body to the
// manager, and reads the outcome through Count or SentBulletIds.
class BulletManagerFixture : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        SetNetManagerRegistry(&registry);
        registry.players = &players;
        NetSessionTestSupport::InstallSessionManager(&session);
    }
    // The session and the registry are taken back before the base class ends the world, because
    // the globals point at members of this fixture and must not outlive them.
    void TearDown() override {
        NetSessionTestSupport::InstallSessionManager(nullptr);
        SetNetManagerRegistry(nullptr);
        BulletWorldTest::TearDown();
    }
    // The body a peer would send for a bullet of the owner's network id.
    static BulletNetRecord Record(zk_int32 bulletId, zk_int32 ownerId, zk_float32 x = 0.0f) {
        // Fields that are not set here keep the packet writer's defaults. The x position doubles
        // as a mark by which a test can tell otherwise equal records apart after they became
        // bullets.
        ZKTest::BulletPacketFields fields;
        fields.bulletParamId = bulletId;
        fields.ownerId = ownerId;
        fields.position[0] = x;
        return Body(fields);
    }
    // Copies exactly the record's own size, so the packet writer has to give at least that many
    // bytes.
    static BulletNetRecord Body(const ZKTest::BulletPacketFields& fields) {
        const ZKTest::Bytes bytes = ZKTest::WriteBulletPacket(fields);
        BulletNetRecord record;
        std::memcpy(record.bytes, bytes.data(), sizeof(record.bytes));
        return record;
    }
    // The entity gets the network id and is driven by the peer.
    void Online(GameEntity* entity, zk_int32 id, zk_uint64 peer) {
        // An entity that is not a character is passed over silently: it gets neither a player
        // entry nor an id.
        CharacterCtrl* character = CharacterCtrl::CastFrom(entity);
        if (character == nullptr) return;
        // This machine's own characters are its local player's.
        if (NetSessionTestSupport::NetTestMember(peer) == session.GetOwnHandle()) tableGame.local = character;
        // The player entry takes the id without its sign, while the lookup from id to character is
        // filled for positive ids only. So 5 gives player number 5 and a findable character; -5
        // would give the same number but no entry in refs.
        NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(peer), character,
                                                   static_cast<zk_int16>(id < 0 ? -id : id));
        if (id > 0) refs.Add(character, id);
    }
    zk_int32 Count() const { return static_cast<zk_int32>(bullets->GetBullets().size()); }
    // Reads the bullet ids out of the packets in the order they were sent. The id is four bytes at
    // offset 28, hence the check for at least 32 bytes before the copy; a shorter packet yields id
    // 0 and has already failed the size expectation.
    std::vector<zk_int32> SentBulletIds() const {
        std::vector<zk_int32> ids;
        for (const NetSessionTestSupport::NetSessionManagerFake::SentPacket& packet : session.sent) {
            EXPECT_EQ(packet.type, BulletNetPacket::kBullet);
            EXPECT_EQ(packet.body.size(), BulletNetRecord::kSize);
            zk_int32 id = 0;
            if (packet.body.size() >= 32) std::memcpy(&id, packet.body.data() + 28, 4);
            ids.push_back(id);
        }
        return ids;
    }

    // SetUp hands out the addresses of the registry, the player table and the session, so they are
    // members and not locals: they have to stay in place until TearDown.
    NetRegistryStandIn registry;
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame tableGame;
    NetSessionTestSupport::NetSessionManagerFake session;
};

TEST_F(BulletManagerFixture, RowsAreFoundByTheRangeOfTheirId) {
    struct Case {
        zk_int32 table;
        zk_uint32 id;
    };
    // These ids sit at the edges of the ranges: 99,999,999 is the last of the player table,
    // 100,000,000 and 199,999,999 are the first and last of the enemy table, and 999,999,999 is
    // the last of the system table.
    const Case cases[] = {{BulletManager::kBulletParam, 99999999u},
                          {BulletManager::kEnemyBulletParam, 100000000u},
                          {BulletManager::kEnemyBulletParam, 199999999u},
                          {BulletManager::kSystemBulletParam, 999999999u}};
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam, {BulletRow(99999999u)}));
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kEnemyBulletParam,
                                     {BulletRow(100000000u), BulletRow(199999999u)}));
    ASSERT_TRUE(
        bulletTables.Deliver(BulletManager::kSystemBulletParam, {BulletRow(999999999u), BulletRow(5u)}));
    // Attach rows are read to their fourth variant's end: shorter ones are refused.
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletAttachParam, {ChrParamRow(7, 207)}));
    // The delivery itself succeeds even though the manager refuses the rows, so the refusal has to
    // be checked by a lookup.
    EXPECT_EQ(bullets->FindBulletAttachParam(7), nullptr);
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletAttachParam,
                                     {ChrParamRow(7, BulletHitEffectManager::kAttachRowSize)}));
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
    // Logging has to be on and the output captured before the delivery, since the refusal is
    // logged while the table is taken in. Both are put back before the text is examined.
    AppLog::SetEnabled(true);
    ::testing::internal::CaptureStdout();
    // One short row spoils the whole table: row 10 has its full length, but it is refused along
    // with row 11, which lacks a single byte.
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
    // Offset 72 holds the life in seconds, and -1 means no end by time. Neither bullet can
    // therefore run out by itself, and whatever ends one below is due to the reload.
    Bullets({BulletRow(10).F32(72, -1.0f), BulletRow(11).F32(72, -1.0f)});
    BulletObject* kept = bullets->CreateBullet(Info(10), 0);
    BulletObject* dropped = bullets->CreateBullet(Info(11), 0);
    ASSERT_TRUE(kept && dropped);
    // The table comes again with other bytes: row 10 with a life of 1 s, no row 11.
    Bullets({BulletRow(10).F32(72, 1.0f).U8(176, 2)});
    // Half a second is less than the new life of 1 s, so row 10's bullet survives the step while
    // row 11's goes with its row. The dropped bullet is checked through the count, not through its
    // pointer.
    Step(0.5f);
    EXPECT_EQ(Count(), 1);
    EXPECT_TRUE(kept->IsActive());
    EXPECT_TRUE(BulletObject::IsCharacterPassMode2(kept));  // read from the new row
}

TEST_F(BulletManagerFixture, ABulletOfAOnePerOwnerRowEndsTheOwnersOlderOnes) {
    // Byte 210 set to 1 allows one bullet of the row per owner. Row 11 leaves it unset and serves
    // as the comparison.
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
    // Only a bullet with both the same owner and the same row gives way. The other character's
    // bullet of row 10 and this owner's bullet of row 11 stay.
    BulletObject* newer = bullets->CreateBullet(info, 0);
    ASSERT_TRUE(older && others && otherRow && newer);
    EXPECT_FALSE(older->IsActive());
    EXPECT_TRUE(others->IsActive() && otherRow->IsActive() && newer->IsActive());

    ZKUT::PODVector<BulletObject*> list(GetGlobalHeapAllocator());
    // The list leaves out the ended bullet and keeps the order of creation, which the two index
    // checks rely on.
    bullets->CollectBulletsOf(owner, list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], otherRow);
    EXPECT_EQ(list[1], newer);
    bullets->EndBulletsOf(owner, 1, 0);
    EXPECT_FALSE(newer->IsActive());
    EXPECT_TRUE(others->IsActive());
    // An update of zero length passes no time, and after it only the other character's bullet is
    // left of the four that were made.
    bullets->Update(0.0f);
    EXPECT_EQ(Count(), 1);
}

TEST_F(BulletManagerFixture, EndBulletsOfTellsShotsFromAttachedBullets) {
    Bullets({BulletRow(10).F32(72, -1.0f)});
    CharacterCtrl* owner = SpawnCharacter(Vector4{0, 0, 0, 1}, 1);
    BulletCreateInfo info = Info(10);
    info.owner = owner;
    BulletObject* shot = bullets->CreateBullet(info, 0);
    // Both bullets share row and owner; the attach entity alone makes the second one count as
    // attached.
    info.attachEntity = owner;
    BulletObject* attached = bullets->CreateBullet(info, 0);
    ASSERT_TRUE(shot && attached);
    // The first flag selects shots and the second attached bullets, so 0, 1 must leave the shot
    // flying and 1, 0 then ends it.
    bullets->EndBulletsOf(owner, 0, 1);
    EXPECT_TRUE(shot->IsActive());
    EXPECT_FALSE(attached->IsActive());
    bullets->EndBulletsOf(owner, 1, 0);
    EXPECT_FALSE(shot->IsActive());
}

TEST_F(BulletManagerFixture, AnnouncedBulletsOfNetworkedRowsGoToTheOtherPlayers) {
    // Byte 6 is the row's network kind. Kinds 2 and 4 are announced, kind 1 and the unset kind 0
    // are not.
    Bullets({BulletRow(10).U8(6, 2), BulletRow(11).U8(6, 4), BulletRow(12).U8(6, 1), BulletRow(13)});
    CharacterCtrl* here = SpawnCharacter(Vector4{0, 0, 0, 1}, 1);
    CharacterCtrl* elsewhere = SpawnCharacter(Vector4{0, 0, 0, 1}, 0);
    Online(here, 7, 1);
    // Each row is fired twice, once with the announcement and once without. Of these eight bullets
    // only the announced ones of rows 10 and 11 may show up as packets, once each.
    for (zk_int32 id : {10, 11, 12, 13}) {
        BulletCreateInfo info = Info(id);
        info.owner = here;
        EXPECT_NE(bullets->CreateBullet(info, 1), nullptr) << id;
        EXPECT_NE(bullets->CreateBullet(info, 0), nullptr) << id;
    }
    EXPECT_EQ(SentBulletIds(), (std::vector<zk_int32>{10, 11}));
    // The owner is told of each bullet made for it, through its action query.
    BulletCreateInfo info = Info(11);
    info.owner = elsewhere;
    // Asking for an announcement on behalf of a character spawned as driven elsewhere makes no
    // bullet at all; without the announcement the same request succeeds.
    EXPECT_EQ(bullets->CreateBullet(info, 1), nullptr);
    EXPECT_NE(bullets->CreateBullet(info, 0), nullptr);
    // Only kind 4 counts here: two bullets of row 11 from the first character and one from the
    // second. The two of row 10, kind 2, are left out.
    EXPECT_EQ(bullets->CountNetworkBullets(), 3);
}

TEST_F(BulletManagerFixture, ASuspensionRemovesSuspendableBulletsAndHoldsTheOthers) {
    Bullets({BulletRow(10).F32(72, 1.0f)});
    BulletCreateInfo info = Info(10);
    BulletObject* stays = bullets->CreateBullet(info, 0);
    // This mark belongs to the single bullet, not to its row: the first bullet comes from the same
    // row and is only held.
    info.suspension = 1;
    bullets->CreateBullet(info, 0);
    // The marked bullet is gone as soon as this call returns, with no update in between.
    bullets->Suspend(1);
    ASSERT_EQ(Count(), 1);
    EXPECT_EQ(bullets->GetBullets()[0], stays);
    // Four steps of 0.5 s make 2 s, twice the bullet's life, yet its elapsed time stays at 0.
    // After the suspension two steps make the full 1 s and end it.
    Step(0.5f, 4);
    EXPECT_FLOAT_EQ(stays->GetElapsed(), 0.0f);
    bullets->Suspend(0);
    Step(0.5f, 2);
    EXPECT_EQ(Count(), 0);
}

TEST_F(BulletManagerFixture, PeersRecordsBecomeBulletsOnlyWhenTheyPassTheChecks) {
    Bullets({BulletRow(10).F32(72, 4.0f)});
    CharacterCtrlBase* owner = AddCharacter();
    Online(owner, 5, 3);
    const GameEntityHandle handle = GameEntityHandle::FromCharacter(owner);
    const zk_float32 nan = std::numeric_limits<zk_float32>::quiet_NaN();
    const zk_float32 inf = std::numeric_limits<zk_float32>::infinity();
    struct Case {
        const char* name;
        BulletNetRecord record;
        zk_uint64 sender;
        bool made;
    };
    const BulletNetRecord plain = Record(10, 5, 2.0f);
    // Copies the valid record and overwrites one float at a byte offset. As used below, 4 is in
    // the position, 12 is the pitch, 36 the homing range, 40 the life, and 52 the start of the
    // modifiers.
    const auto with = [&](zk_uint32 offset, zk_float32 value) {
        BulletNetRecord record = plain;
        std::memcpy(record.bytes + offset, &value, 4);
        return record;
    };
    BulletNetRecord mapOwner = plain;
    mapOwner.bytes[48] = BulletNetPacket::kMapObjectOwner;
    // Additive modifiers may go as far as 100000 either way: -100000 is taken, 100001 is not.
    // Rates must not be negative, and 101 is already too much. Ids from 1,000,000,000 on are
    // refused before a row could matter.
    const Case cases[] = {
        {"the owner's peer", plain, 3, true},
        {"another peer", plain, 4, false},
        {"this machine for a peer's owner", plain, 0, false},
        {"an owner id nobody has", Record(10, 6, 2.0f), 3, false},
        {"a map-object owner that is no map entity", mapOwner, 1, false},
        {"an owner kind that does not travel",
         [&] {
             BulletNetRecord r = plain;
             r.bytes[48] = 2;
             return r;
         }(),
         3, false},
        {"a bullet id out of range", Record(1000000010, 5), 3, false},
        {"a position that is not finite", with(4, nan), 3, false},
        {"a pitch that is not finite", with(12, inf), 3, false},
        {"a homing range that is not finite", with(36, nan), 3, false},
        {"an infinite life", with(40, inf), 3, false},
        {"a negative life", with(40, -1.0f), 3, false},
        {"an additive modifier beyond its bound", with(52 + 8, 100001.0f), 3, false},
        {"a rate modifier beyond its bound", with(52 + 60, 101.0f), 3, false},
        {"a negative rate", with(52 + 104, -0.5f), 3, false},
        {"modifiers at their bounds", with(52, -100000.0f), 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zk_int32 before = Count();
        bullets->CreateFromRecords(&c.record, 1, NetSessionTestSupport::NetTestMember(c.sender));
        EXPECT_EQ(Count() - before, c.made ? 1 : 0);
    }
    // Only the first and the last case made a bullet, in that order, so index 0 is the plain
    // record and index 1 the one with the modifier at its bound.
    ASSERT_EQ(Count(), 2);
    const BulletObject* made = bullets->GetBullets()[0];
    EXPECT_EQ(made->GetOwner(), handle);
    EXPECT_FLOAT_EQ(made->GetMatrix().row[3].x, 2.0f);
    EXPECT_FLOAT_EQ(made->GetMatrix().row[2].z, 1.0f);
    EXPECT_FLOAT_EQ(made->GetLifeTime(), 4.0f);
    EXPECT_FLOAT_EQ(bullets->GetBullets()[1]->GetModifiers().additive[0], -100000.0f);
    // Received bullets are not announced again, and a wrong size for the type is ignored.
    EXPECT_TRUE(session.sent.empty());
    BulletPacketReceiver* receiver = bullets->GetPacketReceiver();
    // Type and size must fit together: a bullet one byte short is ignored, and so is a
    // bullet-sized body under the emitter type. The same bytes with the right type and size make
    // the third bullet.
    receiver->OnReceivePacket(BulletNetPacket::kBullet, plain.bytes, BulletNetRecord::kSize - 1, NetSessionTestSupport::NetTestMember(3));
    receiver->OnReceivePacket(BulletNetPacket::kEmitter, plain.bytes, BulletNetRecord::kSize, NetSessionTestSupport::NetTestMember(3));
    EXPECT_EQ(Count(), 2);
    receiver->OnReceivePacket(BulletNetPacket::kBullet, plain.bytes, BulletNetRecord::kSize, NetSessionTestSupport::NetTestMember(3));
    EXPECT_EQ(Count(), 3);
}

TEST_F(BulletManagerFixture, RecordsWaitForThePlayAndTheSeventeenthDropsTheOldest) {
    Bullets({BulletRow(10).U8(6, 4).F32(72, -1.0f), BulletRow(11).F32(72, -1.0f)});
    // Network id 9 is nobody's until the character appears: the records cannot convert yet.
    std::vector<BulletNetRecord> records;
    // The x positions run from 0 to 16, so the waiting records can be told apart: with room for
    // 16, the one at x = 0 has to go.
    for (zk_int32 i = 0; i < 17; ++i) records.push_back(Record(10, 9, static_cast<zk_float32>(i)));
    records.push_back(Record(11, 9, 99.0f));  // network kind 0: does not wait
    bullets->CreateFromRecords(records.data(), static_cast<zk_int32>(records.size()), NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(bullets->GetDeferredCount(), 16);
    // Out of play nothing happens to them; in play they become bullets, the first one dropped.
    Step(0.1f);
    EXPECT_EQ(bullets->GetDeferredCount(), 16);
    CharacterCtrlBase* owner = AddCharacter();
    // Id 9 now belongs to a character driven by peer 2, the sender of the waiting records, so they
    // pass the owner check once the game is in play.
    Online(owner, 9, 2);
    game->SetState(kGameStateInGame);
    Step(0.1f);
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    ASSERT_EQ(Count(), 16);
    // The order of arrival is kept: bullet 0 stands at x = 1 and bullet 15 at x = 16.
    for (zk_int32 i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(bullets->GetBullets()[static_cast<zk_size_t>(i)]->GetMatrix().row[3].x,
                        static_cast<zk_float32>(i + 1));
    // In play a record that does not convert is dropped at once; out of play a record whose
    // owner is here but not the sender's never waits, nor does a map-object owner's.
    const BulletNetRecord late = Record(10, 11);
    bullets->CreateFromRecords(&late, 1, NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    game->SetState(kGameStateBeginPlayLoad);
    // Id 9 is known by now but belongs to peer 2, while peer 3 sends this record. Waiting could
    // not mend that, unlike an owner who has yet to appear.
    const BulletNetRecord notTheSenders = Record(10, 9);
    bullets->CreateFromRecords(&notTheSenders, 1, NetSessionTestSupport::NetTestMember(3));
    BulletNetRecord mapOwner = late;
    mapOwner.bytes[48] = BulletNetPacket::kMapObjectOwner;
    bullets->CreateFromRecords(&mapOwner, 1, NetSessionTestSupport::NetTestMember(1));
    EXPECT_EQ(bullets->GetDeferredCount(), 0);
    // The counterpart to the refusals above: in the same state a record whose owner is merely
    // unknown does wait, so the zeros before it come from the checks and not from a closed list.
    bullets->CreateFromRecords(&late, 1, NetSessionTestSupport::NetTestMember(2));
    EXPECT_EQ(bullets->GetDeferredCount(), 1);
}

TEST_F(BulletManagerFixture, SnapshotRecordsCarryTheBulletsAndTheirRemainingLife) {
    // Row 10 is the ordinary case, row 11 lacks a network kind, row 12 has no end by time, and row
    // 13 is fired without an owner.
    Bullets({BulletRow(10).U8(6, 4).F32(72, 2.0f), BulletRow(11).F32(72, 2.0f),
             BulletRow(12).U8(6, 4).F32(72, -1.0f), BulletRow(13).U8(6, 4).F32(72, 2.0f)});
    CharacterCtrlBase* owner = AddCharacter();
    Online(owner, 4, 1);
    BulletCreateInfo info = Info(10, 0, Vector4{3, 4, 5, 1});
    info.owner = owner;
    info.modifiers.additive[2] = 6.0f;
    bullets->CreateBullet(info, 0);
    info.bulletParamId = 11;
    bullets->CreateBullet(info, 0);
    info.bulletParamId = 12;
    bullets->CreateBullet(info, 0);
    // A bullet without an owner cannot travel: it is left out.
    info.bulletParamId = 13;
    info.owner = nullptr;
    bullets->CreateBullet(info, 0);
    Step(0.5f);
    // The count includes the ownerless bullet, which the export leaves out, so it can be higher
    // than the number of records written: 3 against 2.
    EXPECT_EQ(bullets->CountNetworkBullets(), 3);
    BulletNetRecord records[4];
    // The second argument limits how many records are written. The export takes nothing out of the
    // manager, so the next call starts again at the first bullet and overwrites this record.
    EXPECT_EQ(bullets->ExportNetworkBullets(records, 1), 1);
    EXPECT_EQ(bullets->ExportNetworkBullets(records, 4), 2);
    BulletCreateInfo back;
    ASSERT_EQ(BulletPacketReceiver::Convert(records[0], NetSessionTestSupport::NetTestMember(1), &back), BulletPacketReceiver::kConverted);
    EXPECT_EQ(back.bulletParamId, 10);
    EXPECT_EQ(back.owner, owner);
    EXPECT_FLOAT_EQ(back.lifeScale, 0.75f);  // 1.5 s of 2 s left
    EXPECT_EQ(back.launchEffect, 0);
    EXPECT_FLOAT_EQ(back.modifiers.additive[2], 6.0f);
    EXPECT_NEAR(back.startTransform.row[3].y, 4.0f, 1e-6f);
    // The second record is row 12's bullet. A life of -1 has no remaining share to work out, so
    // the scale is a plain 1 instead of a quotient.
    ASSERT_EQ(BulletPacketReceiver::Convert(records[1], NetSessionTestSupport::NetTestMember(1), &back), BulletPacketReceiver::kConverted);
    EXPECT_FLOAT_EQ(back.lifeScale, 1.0f);  // no end by time
}

TEST_F(BulletManagerFixture, SetUpAndFinalizeMakeAndStopTheNetworkObjects) {
    OnlineServicesStandInControl& control = GetOnlineServicesStandInControl();
    ASSERT_NE(bullets->GetPacketReceiver(), nullptr);
    ASSERT_NE(bullets->GetNetSync(), nullptr);
    // The second update steps the network sync exactly once per call.
    bullets->UpdateSecond(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(control.netSyncSteps, 1);
    EXPECT_EQ(control.netSyncSetUps, 1);  // at the game manager's start
    // Setting up a manager that is already running first stops the old sync object, then makes a
    // new one, so stops and set-ups each rise by one.
    bullets->SetUp();
    EXPECT_EQ(control.netSyncStops, 1);
    EXPECT_EQ(control.netSyncSetUps, 2);
    Bullets({BulletRow(10)});
    bullets->CreateBullet(Info(10), 0);
    // A live bullet and a loaded table are in place here, so the checks below show that both are
    // dropped along with the network objects.
    bullets->Finalize();
    EXPECT_EQ(control.netSyncStops, 2);
    EXPECT_EQ(bullets->GetPacketReceiver(), nullptr);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(bullets->GetBulletParam(10), nullptr);  // the tables went too
    // Leaves the manager set up again, as the fixture made it, before TearDown runs.
    bullets->SetUp();
}

}  // namespace BulletManagerTest
