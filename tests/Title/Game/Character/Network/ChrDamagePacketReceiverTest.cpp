// The damage packets: the 188-byte form and its round trip (the hit position rebuilt from an
// unsigned distance), who may send 28, 29 and 30 (30 as 28), projectile hits and hits without an
// attacker, the drops (unknown rows, dead targets), the managers' notice, the senders, and the
// damage-parts packet's size rule and its generator path.
#include "Title/Source/Game/Character/Network/ChrDamagePacketReceiver.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrPacketWriter.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Network/Session/support/NetEnemyTestTable.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrDamagePacketReceiverTest {

constexpr zk_int32 kDamageId = 1000;
constexpr zk_int32 kControlId = 77;
const ZKJT::JTPlayerDataHandle kLocal = NetSessionTestSupport::NetTestMember(1);
const ZKJT::JTPlayerDataHandle kAttackerOwner = NetSessionTestSupport::NetTestMember(2);
// The local player's reference (minus the own network id 0x7F00) and peer 2's player (id 2).
constexpr zk_int32 kDefenderId = -0x7F00;
// Packets name players by negated network id, so -2 is the player with network id 2. The fixture
// negates the constant again wherever a table wants the plain id.
constexpr zk_int32 kAttackerId = -2;

// A defender driven here (the local player) and an attacker driven by peer 2 (id -2), with damage
// row 1000 naming control row 77.
class DamagePacketTest : public HitTestSupport::HitWorldTest {
protected:
    void SetUp() override {
        HitWorldTest::SetUp();
        // The first field of the damage row holds the control row's id. Both rows must exist,
        // since a packet whose damage id finds no row is dropped.
        Tables({DamageRow(kDamageId).I32(0, kControlId).U8(0x40, 0x08)}, {ControlRow(kControlId)});
        // The registry, the session and the player table are members of this fixture, installed by
        // address. TearDown therefore has to uninstall the first two before the fixture goes away.
        SetNetManagerRegistry(&registry);
        NetSessionTestSupport::InstallSessionManager(&session);
        registry.players = &players;
        defender = ZKTest::MakeDamageTestCharacter(characters, 50, 14, false);
        attacker = ZKTest::MakeDamageTestCharacter(characters, 51, 14, false);
        defender->action.Initialize();
        attacker->op.SetModeFlags(false, false);
        // As the local player the defender answers to the id -0x7F00 and counts as driven on this
        // machine.
        game.local = defender;
        NetPlayerTableTestSupport::SetActivePlayer(players, kAttackerOwner, attacker, static_cast<zk_int16>(-kAttackerId));
    }
    void TearDown() override {
        defender->action.Finalize();
        // The manager's lists are emptied before the deletes, so that they never hold pointers to
        // freed characters. The fixture deletes both characters itself.
        characters->ClearLists();
        delete defender;
        delete attacker;
        SetNetManagerRegistry(nullptr);
        NetSessionTestSupport::InstallSessionManager(nullptr);
        HitWorldTest::TearDown();
    }
    ChrPacketWriter::Body Hit(zk_int32 damageId = kDamageId) {
        ChrPacketWriter::Body body = ChrPacketWriter::Damage(kDefenderId, kAttackerId, damageId);
        // The powers are floats from byte 16 on, four bytes each, and the one at kDirect is 30.
        // Two vectors of three floats start at bytes 144 and 156, so adding 8 reaches their z,
        // here set to 1 and -1.
        body.F32(16 + 4 * ChrAttackPower::kDirect, 30.0f).F32(144 + 8, 1.0f).F32(156 + 8, -1.0f);
        return body;
    }
    // Whether the packet took hit points off the defender (which is then healed again).
    bool Damages(zk_uint8 type, const ChrPacketWriter::Body& body, ZKJT::JTPlayerDataHandle sender = kAttackerOwner) {
        receiver.OnReceivePacket(type, body.data(), body.size(), sender);
        // The defender starts with 100 hit points, so any loss counts as a hit. The result is read
        // before Reset restores the defender, which lets one test call this many times without the
        // hits adding up.
        const bool hit = defender->GetVitalValue() < 100;
        defender->Reset(nullptr, 0);
        return hit;
    }

    // The defender becomes peer 3's player of network id 0x7F00 (the local player takes another).
    void DriveDefenderElsewhere() {
        // The local player is cleared first, then the same character is entered under network id
        // 0x7F00 with peer 3 as its owner. The id in the packets still finds the defender, and
        // only its owner has changed.
        game.local = nullptr;
        NetPlayerTableTestSupport::PutPlayer(players, -kDefenderId, defender);
        NetPlayerTableTestSupport::SetActivePlayer(players, NetSessionTestSupport::NetTestMember(3), defender,
                                                   static_cast<zk_int16>(-kDefenderId));
    }

    NetSessionTestSupport::NetSessionManagerFake session;
    NetRegistryStandIn registry;
    NetPlayerManager players;
    NetPlayerTableTestSupport::NetPlayerTableFakeGame game;
    NetPlayerTableTestSupport::NetTestCharacterRefs refs;
    ZKTest::DamageTestCharacter* defender = nullptr;
    ZKTest::DamageTestCharacter* attacker = nullptr;
    ChrDamagePacketReceiver receiver;
};

TEST_F(DamagePacketTest, ThirtyActsAsTwentyEightFromTheAttackersOwnerOnly) {
    EXPECT_TRUE(Damages(28, Hit()));
    EXPECT_TRUE(Damages(30, Hit()));
    EXPECT_FALSE(Damages(28, Hit(), NetSessionTestSupport::NetTestMember(3)));
    EXPECT_FALSE(Damages(30, Hit(), NetSessionTestSupport::NetTestMember(3)));
    // A 28 is for the owner: a copy driven elsewhere takes none.
    DriveDefenderElsewhere();
    // The same body and sender as in the first check, so the refusal comes from the change of
    // owner alone.
    EXPECT_FALSE(Damages(28, Hit()));
}

TEST_F(DamagePacketTest, TwentyNineComesFromTheTargetsOwnerOrFromTheAttackersOwnerToTheTargetsOwner) {
    // The attacker's machine decided a hit on a character driven here.
    EXPECT_TRUE(Damages(29, Hit()));
    // Peer 3 owns neither the attacker nor the target at this point.
    EXPECT_FALSE(Damages(29, Hit(), NetSessionTestSupport::NetTestMember(3)));
    // A copy driven elsewhere follows its owner, not the attacker's machine.
    DriveDefenderElsewhere();
    // The answers are now reversed: peer 3, refused above, owns the defender and is followed,
    // while peer 2 is refused although it still owns the attacker.
    EXPECT_TRUE(Damages(29, Hit(), NetSessionTestSupport::NetTestMember(3)));
    EXPECT_FALSE(Damages(29, Hit()));
}

TEST_F(DamagePacketTest, AProjectileHitAndAHitWithoutAttackerFromTheHostTakeHitPoints) {
    // Bit 2: the shooter is the hit's source, not its owner.
    ChrPacketWriter::Body projectile = Hit();
    projectile.U8(182, 0x04);
    EXPECT_TRUE(Damages(28, projectile));
    EXPECT_TRUE(Damages(29, projectile));
    ChrPacketWriter::Body trap = Hit();
    // Bytes 4 to 7 hold the attacker's id, and 0 means there is none. With no attacker there is no
    // attacker's owner to check the sender against, so the host is the one accepted.
    trap.I32(4, 0);
    EXPECT_TRUE(Damages(28, trap, session.hostPeer));
    EXPECT_FALSE(Damages(28, trap, kAttackerOwner));
}

TEST_F(DamagePacketTest, ADeadTargetOrOneWithoutHitPointsTakesNoHit) {
    ChrDamageEvent event;
    DamageSource source;
    defender->status.SetStatusFlag(ChrStatusFlag::Dead, true);
    EXPECT_FALSE(UnpackDamagePacket(Hit().data(), 188, &event, &source));
    // Damages ends with a Reset, and the steps below rely on it to clear the Dead flag too. No
    // other line clears it, yet the last check expects the packet to be accepted.
    EXPECT_FALSE(Damages(28, Hit()));
    defender->GetGaugeRecord()->hitPoints = 0;
    EXPECT_FALSE(UnpackDamagePacket(Hit().data(), 188, &event, &source));
    // A single hit point is enough for the target to take a hit, so the limit lies exactly between
    // 0 and 1.
    defender->GetGaugeRecord()->hitPoints = 1;
    EXPECT_TRUE(UnpackDamagePacket(Hit().data(), 188, &event, &source));
}

TEST_F(DamagePacketTest, WrongSizesUnknownRowsAndUnknownTargetsAreDropped) {
    // The size must be exactly 188, so the sizes just below and just above it are tried as well as
    // an empty body.
    for (zk_size_t size : {0u, 187u, 189u}) {
        ChrPacketWriter::Body body = Hit();
        body.bytes.resize(size);
        EXPECT_FALSE(Damages(28, body)) << size;
    }
    EXPECT_FALSE(Damages(28, Hit(kDamageId + 1)));
    ChrPacketWriter::Body unknown = Hit();
    // Bytes 0 to 3 hold the target's id, and no character here answers to 99.
    unknown.I32(0, 99);
    EXPECT_FALSE(Damages(28, unknown));
    // Type 31 carries damaged parts, so a damage body sent under it must not cost hit points.
    EXPECT_FALSE(Damages(31, Hit()));
}

TEST_F(DamagePacketTest, ADamageIdWithoutARowIsDroppedAndLeavesTheEventAlone) {
    ChrDamageEvent event;
    DamageSource source;
    ASSERT_TRUE(UnpackDamagePacket(Hit().data(), 188, &event, &source));
    EXPECT_EQ(event.target, defender);
    // The control row is not taken from the packet: the id 77 is read from damage row 1000.
    EXPECT_EQ(source.controlRowId, kControlId);
    // The event is emptied so that the target of the successful unpack cannot remain. A null
    // target afterwards proves that the row is looked up before anything is written.
    event = ChrDamageEvent();
    EXPECT_FALSE(UnpackDamagePacket(Hit(kDamageId + 1).data(), 188, &event, &source));
    EXPECT_EQ(event.target, nullptr);
}

TEST_F(DamagePacketTest, TheEventRoundTripsAndADistanceOfFourHundredMetresStaysPositive) {
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {10.0f, 1.0f, -5.0f, 1.0f};
    defender->SetWorldMatrix(world);
    ChrDamageEvent event;
    event.target = defender;
    event.attacker = attacker;
    event.damageParamId = kDamageId;
    HitContext& c = event.context;
    c.hitDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    c.defenderSideDirection = {0.0f, 0.0f, -2.0f, 0.0f};
    // Seen from the defender at (10, 1, -5), the hit lies 400 m along x, which is also the hit
    // direction, and 1.5 m up.
    c.hitPosition = {410.0f, 2.5f, -5.0f, 1.0f};
    c.weight = 3;
    c.dummyPolyId = 220;
    c.bodyPartIndex = 4;
    c.staggerKind = 21;
    c.factorIndex = 9;
    c.attackKind = 5;
    c.criticalDirection = 6;
    c.criticalResult = 1;
    c.distanceFactor = 0.5f;
    event.power[ChrAttackPower::kAttack] = 20.0f;
    event.power[ChrAttackPower::kCarried] = 0.75f;
    event.power[ChrAttackPower::kStaminaScale] = 1.25f;
    event.power[ChrAttackPower::kChance] = 1.0f;
    zk_uint8 bytes[ChrDamagePacketReceiver::kDamageSize];
    PackDamagePacket(event, bytes);
    // Lengths are packed in centimetres, so 400 m gives 40000. That fits 16 unsigned bits, but
    // read as signed it would be -25536 and put the hit on the opposite side. The height is
    // signed, and 1.5 m gives 150.
    EXPECT_EQ(bytes[170] | (bytes[171] << 8), 40000);
    EXPECT_EQ(static_cast<zk_int16>(bytes[168] | (bytes[169] << 8)), 150);

    ChrDamageEvent back;
    DamageSource source;
    ASSERT_TRUE(UnpackDamagePacket(bytes, sizeof(bytes), &back, &source));
    EXPECT_EQ(back.attacker, attacker);
    // The position is rebuilt from the defender's own: 10 + 400 gives 410, and 1 + 1.5 gives 2.5.
    EXPECT_FLOAT_EQ(back.context.hitPosition.x, 410.0f);
    EXPECT_FLOAT_EQ(back.context.hitPosition.y, 2.5f);
    // The direction was packed with length 2 and comes back with length 1. The attacker's side was
    // not set above and comes back as its opposite.
    EXPECT_FLOAT_EQ(back.context.defenderSideDirection.z, -1.0f);
    EXPECT_FLOAT_EQ(back.context.attackerSideDirection.z, 1.0f);
    EXPECT_EQ(back.context.weight, 3);
    EXPECT_EQ(back.context.dummyPolyId, 220);
    EXPECT_EQ(back.context.bodyPartIndex, 4);
    EXPECT_EQ(back.context.staggerKind, 21);
    EXPECT_EQ(back.context.factorIndex, 9);
    EXPECT_EQ(back.context.attackKind, 5);
    EXPECT_EQ(back.context.criticalDirection, 6);
    EXPECT_EQ(back.context.criticalResult, 1);
    EXPECT_EQ(back.context.remoteByte, 1);
    // The tolerance is one step of a byte. A factor of 0.5 falls between 127 and 128 of 255, so it
    // cannot come back exactly.
    EXPECT_NEAR(back.context.distanceFactor, 0.5f, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.power[ChrAttackPower::kAttack], 20.0f);
    EXPECT_FLOAT_EQ(back.power[ChrAttackPower::kCarried], 0.75f);
    EXPECT_FLOAT_EQ(back.power[ChrAttackPower::kCarried + 1], 1.0f);
    EXPECT_FLOAT_EQ(back.power[ChrAttackPower::kStaminaScale], 1.25f);
    EXPECT_FLOAT_EQ(back.power[ChrAttackPower::kChance], 1.0f);
    EXPECT_EQ(back.context.rootCharacter, attacker);
    // With bit 2 of byte 182 the attacker is its source only.
    event.attackerNotOwner = true;
    PackDamagePacket(event, bytes);
    ASSERT_TRUE(UnpackDamagePacket(bytes, sizeof(bytes), &back, &source));
    EXPECT_EQ(back.context.attackerCharacter, attacker);
    // The first unpack left the attacker as root in this same event, so null here shows that
    // unpacking overwrites the root and does not merely skip it.
    EXPECT_EQ(back.context.rootCharacter, nullptr);
}

TEST(DamageNotice, TheManagersHearOfAHitThatLandedWithTheReactionItPlayed) {
    struct Case {
        zk_uint8 guardResult;
        zk_uint8 damageType;
        zk_int32 kind;
        zk_int32 actionType;
    } cases[] = {{kGuardResultNone, 3, 0, 0}, {kGuardResultTaken, 3, 1, 3}, {kGuardResultGuarded, 0, 1, 0},
                 {kGuardResultParried, 13, 1, 3}};
    // A plain hit gives kind 0 and no action, even with damage type 3. The guard results give kind
    // 1, and they report an action only if the damage type is not 0: a parry with type 13 gives
    // action 3 with value 13, a guarded hit with type 0 gives neither.
    for (const Case& k : cases) {
        DamageResult result;
        result.guardResult = k.guardResult;
        result.damageType = k.damageType;
        const HitDamageResult notice = DamageNoticeOf(result);
        EXPECT_EQ(notice.kind, k.kind) << int(k.guardResult);
        EXPECT_EQ(notice.actionType, k.actionType) << int(k.guardResult);
        EXPECT_EQ(notice.actionValue, k.actionType != 0 ? k.damageType : 0) << int(k.guardResult);
    }
}

TEST_F(DamagePacketTest, TheSendersNeedASessionAndToOwnerAnOwnerElsewhere) {
    ChrDamageEvent event;
    event.target = defender;
    event.damageParamId = kDamageId;
    // The defender is driven here: nobody else to send it to.
    EXPECT_FALSE(SendDamageToOwner(event));
    EXPECT_TRUE(SendDamageToAll(event));
    // The attacker belongs to peer 2, so there is now an owner elsewhere to send to.
    event.target = attacker;
    EXPECT_TRUE(SendDamageToOwner(event));
    // Two, not three, because the refused send to the owner left nothing behind. The order shows
    // that sending to all uses type 29 and sending to the owner uses type 28.
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(session.sent[0].type, 29);
    EXPECT_EQ(session.sent[1].type, 28);
    EXPECT_EQ(session.sent[1].body.size(), 188u);
    // Nine bytes of head, the last of them the count 1, then one four-byte value, 5. That makes 9
    // + 4 * 1 = 13 bytes, and one byte less no longer matches the count.
    const zk_uint8 parts[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0};
    EXPECT_TRUE(SendDamageParts(parts, sizeof(parts)));
    EXPECT_FALSE(SendDamageParts(parts, sizeof(parts) - 1));
    NetSessionTestSupport::InstallSessionManager(nullptr);
    EXPECT_FALSE(SendDamageToAll(event));
    EXPECT_FALSE(SendDamageToOwner(event));
    EXPECT_FALSE(SendDamageParts(parts, sizeof(parts)));
}

TEST_F(DamagePacketTest, PartsOfAnAbsentCharacterMarkItsGeneratorOnlyInTheNinePlusFourNForm) {
    EnemyGeneratorCtrl generator{EnemyGeneratorCtrl::CreateInfo{}};
    EnemyGeneratorChrRecord record;
    generator.SetRecord(&record);
    NetPlayerTableTestSupport::NetTestGenerators generators;
    generators.Add(&generator, 40);
    NetSessionTestSupport::NetEnemyTestTable enemies;
    // The table is local to this test while the registry belongs to the fixture, so the pointer is
    // taken out again at the end, before the table is destroyed.
    registry.enemies = &enemies.manager;
    enemies.Build({{40, NetSessionTestSupport::NetEnemyTestTable::kRemote}});
    struct Case {
        std::vector<zk_int32> values;
        zk_size_t extra;
        // A part is marked by its place in the list when its value is 0 or less. In {5, 0, 3, -1}
        // these are places 1 and 3, giving 0x02 + 0x08 = 0x0A. One stray byte drops the whole
        // packet, and so do five values, although 9 + 4 * 5 bytes fits the size form.
        zk_uint8 destroyed;
    } cases[] = {{{5, 0, 3, -1}, 0, 0x0A}, {{0}, 1, 0}, {{0, 0, 0, 0, 0}, 0, 0}, {{1, 0}, 0, 0x02}};
    for (const Case& k : cases) {
        record.destroyedParts = 0;
        // The character id is 0, so the packet can only reach its target through generator 40.
        ChrPacketWriter::Body body = ChrPacketWriter::DamageParts(0, 40, k.values);
        body.bytes.resize(body.size() + k.extra);
        receiver.OnReceivePacket(31, body.data(), body.size(), kAttackerOwner);
        EXPECT_EQ(record.destroyedParts, k.destroyed) << k.values.size() << " " << k.extra;
    }
    // An enemy owned here takes no word from elsewhere.
    enemies.Build({{40, NetSessionTestSupport::NetEnemyTestTable::kOwnedHere}});
    ChrPacketWriter::Body body = ChrPacketWriter::DamageParts(0, 40, {0});
    receiver.OnReceivePacket(31, body.data(), body.size(), kAttackerOwner);
    // 0x02 is left over from the last case. Had the packet been taken, its value 0 at place 0
    // would have marked bit 0x01.
    EXPECT_EQ(record.destroyedParts, 0x02);
    registry.enemies = nullptr;
}

}  // namespace ChrDamagePacketReceiverTest
