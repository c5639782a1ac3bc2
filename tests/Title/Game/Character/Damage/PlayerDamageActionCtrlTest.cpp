// The player's damage turn: which hits start it, how far each update turns (speed x frame time,
// never past the attack direction), what holds it and what ends it; and the owner's rule for
// characters another machine's player owns.
#include "Title/Source/Game/Character/Damage/PlayerDamageActionCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Damage/ChrDamageServicesRecorder.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Source/Game/Character/Core/Routine/ChrUtilityRoutines.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Network/Session/support/NetSessionManagerFake.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace PlayerDamageActionCtrlTest {

using ChrDamageActionTestSupport::TestCharacter;
using ZKTest::ChrParamRow;

// At a turn rate of 3.0 one update turns 3.0 / 60 = 0.05 radians, so the 0.5 radian turns below
// need ten updates; the expected yaws rest on this value.
constexpr zk_float32 kFrame = 1.0f / 60.0f;

// A player-like character facing +Z whose damage motion plays; the calculator measures from it.
struct TurnFixture : ::testing::Test {
    // A started turn moves when the damage node is active and not in transition, so the fixture
    // begins in that state and the tests take one condition away at a time.
    TurnFixture() {
        c.calculator.SetOwner(&c);
        c.SetChrType(1);
        ctrl.Initialise(&c);
        c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
        c.motionState.nodeStates[kNodeSlotDamage] = kNodeStateActive;
    }
    // Finalise runs in the destructor body, while the character the control was initialised with
    // still exists; ctrl is also declared after c, so it is destroyed first.
    ~TurnFixture() override { ctrl.Finalise(); }

    static ChrParamRow ControlRow(zk_float32 speed, zk_uint8 level) {
        ChrParamRow row(0, 192);
        row.Set(DamageCtrlParamRow::kTurnRate, speed).Set(DamageCtrlParamRow::kLevel, level);
        return row;
    }
    // Unit vector in the ground plane: yaw 0 is +Z and a positive yaw leans towards +X, so 0.5
    // gives about (0.479, 0, 0.878).
    static Vector4 Yawed(zk_float32 yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }
    // Inverse of Yawed: row 2 of the world matrix is the forward axis, and atan2(x, z) gives its
    // angle from +Z.
    zk_float32 Yaw() const {
        const Vector4& f = c.GetWorldMatrix().row[2];
        return std::atan2(f.x, f.z);
    }
    // One update; the facing it asks for is taken as the character's new facing. Answers the yaw
    // asked for (NaN when nothing was asked).
    zk_float32 Step(zk_float32 dt = kFrame) {
        // The flag is how a posted facing is told from none. Left over from the step before, it
        // would make a held update read the old orientation instead of answering NaN.
        c.status.SetStatusFlag(ChrStatusFlag::ForcedOrientation, false);
        c.status.orientationPriority = 0;
        ctrl.StepTurn(dt);
        if (!c.status.GetStatusFlag(ChrStatusFlag::ForcedOrientation)) return NAN;
        const Vector4& q = c.status.forcedOrientation;
        // For a rotation about Y alone the quaternion has y = sin(yaw / 2) and w = cos(yaw / 2),
        // so twice their atan2 gives the yaw back: 0.2474 and 0.9689 give 0.5.
        const zk_float32 yaw = 2.0f * std::atan2(q.y, q.w);
        // Starting from a copy keeps the up axis and the position. Rows 0 and 2 are replaced
        // together so that the side axis stays at right angles to the new forward axis; writing
        // the matrix back is what lets successive steps add up.
        Matrix44 world = c.GetWorldMatrix();
        world.row[2] = Yawed(yaw);
        world.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
        c.SetWorldMatrix(world);
        return yaw;
    }

    TestCharacter c;
    PlayerDamageActionCtrl ctrl;
};

// The cases vary one input against a starting one: types 1 and 4 turn while 0 and 2 do not, the
// speed must be above zero, and levels 2 and 5 turn while 0, 1 and 23 do not.
TEST_F(TurnFixture, OnlyTurningHitsWithASpeedAndATurningLevelStartTheTurn) {
    struct Case {
        zk_int32 damageType;
        zk_float32 speed;
        zk_uint8 level;
        bool turns;
    } cases[] = {
        {1, 3.0f, 5, true}, {4, 3.0f, 5, true}, {1, 0.0f, 5, false}, {1, -1.0f, 5, false},
        {2, 3.0f, 5, false}, {0, 3.0f, 5, false}, {1, 3.0f, 0, false}, {1, 3.0f, 1, false},
        {4, 3.0f, 23, false}, {4, 3.0f, 2, true},
    };
    for (const Case& k : cases) {
        // Drops the turn of the case before, so that IsTurnActive answers for this case's
        // StartTurn alone.
        ctrl.EndTurn();
        const ChrParamRow row = ControlRow(k.speed, k.level);
        ctrl.StartTurn(k.damageType, row.data.data(), Yawed(0.5f));
        EXPECT_EQ(ctrl.IsTurnActive(), k.turns) << k.damageType << " " << k.speed << " " << int(k.level);
    }
    ctrl.EndTurn();
    // Type 1 would start a turn if it had a row with a speed; a null row has to be refused, not
    // read.
    ctrl.StartTurn(1, nullptr, Yawed(0.5f));
    EXPECT_FALSE(ctrl.IsTurnActive()) << "no control row";
}

TEST_F(TurnFixture, TurnsSpeedTimesFrameTimeEachUpdateAndStopsExactlyOnTheDirection) {
    const ChrParamRow row = ControlRow(3.0f, 5);
    ctrl.StartTurn(1, row.data.data(), Yawed(0.5f));
    ASSERT_TRUE(ctrl.IsTurnActive());
    EXPECT_FLOAT_EQ(ctrl.GetTurnSpeed(), 3.0f);
    zk_float32 previous = 0.0f;
    // Nine steps of 0.05 bring the yaw to 0.45. Comparing differences, not totals, checks that the
    // step size stays constant as the remaining angle shrinks.
    for (zk_int32 i = 0; i < 9; ++i) {
        const zk_float32 yaw = Step();
        EXPECT_NEAR(yaw - previous, 0.05f, 1e-5f) << "frame " << i;
        previous = yaw;
    }
    // The tenth frame lands on the direction, not past it; later frames stay there.
    EXPECT_NEAR(Step(), 0.5f, 1e-6f);
    // Ten steps of 0.05 already add up to 0.5, so these updates are what prove the limit: without
    // it they would give 0.55, 0.60 and 0.65.
    for (zk_int32 i = 0; i < 3; ++i) EXPECT_NEAR(Step(), 0.5f, 1e-6f);
    // With no angle left the turn still posts its facing on each update, so the character is held
    // on the direction and Step keeps answering a number.
    EXPECT_TRUE(c.status.GetStatusFlag(ChrStatusFlag::ForcedOrientation));
}

TEST_F(TurnFixture, TurnsTheShortWayToADirectionOnTheOtherSide) {
    const ChrParamRow row = ControlRow(3.0f, 5);
    ctrl.StartTurn(4, row.data.data(), Yawed(-0.5f));
    // From yaw 0 to -0.5 the short way is negative, so the first update gives -0.05; going the
    // long way round would begin with a positive step.
    EXPECT_NEAR(Step(), -0.05f, 1e-5f);
}

TEST_F(TurnFixture, AHeldReactionOrABlendingDamageStateHoldsTheTurnWithoutEndingIt) {
    const ChrParamRow row = ControlRow(3.0f, 5);
    ctrl.StartTurn(1, row.data.data(), Yawed(0.5f));
    // First of three separate holds: the reaction kind is set here and cleared again before the
    // node states are tried, so each NaN has a single cause.
    c.status.reactionKindWord = PlayerDamageActionCtrl::kHeldReactionKind;
    EXPECT_TRUE(std::isnan(Step()));
    c.status.reactionKindWord = 0;
    // The node is still active here, so it is the transition bit alone that holds the turn; the
    // next case clears the active bit too.
    c.motionState.nodeStates[kNodeSlotDamage] = kNodeStateActive | kNodeStateInTransition;
    EXPECT_TRUE(std::isnan(Step()));
    c.motionState.nodeStates[kNodeSlotDamage] = 0;
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_TRUE(ctrl.IsTurnActive());
    c.motionState.nodeStates[kNodeSlotDamage] = kNodeStateActive;
    // The first step after the holds is an ordinary 0.05 from yaw 0: held updates are not made up
    // for afterwards.
    EXPECT_NEAR(Step(), 0.05f, 1e-5f);
}

TEST_F(TurnFixture, TheTurnEndsWithTheDamageMotionOrWhenTheCharacterIsHeld) {
    const ChrParamRow row = ControlRow(3.0f, 5);
    // The damage motion has to have played once before its end ends the turn.
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, false);
    // The turn starts before the damage motion flag is up, as when a hit is taken ahead of its
    // motion; the update that follows must not take the low flag for the end of the motion.
    ctrl.StartTurn(1, row.data.data(), Yawed(0.5f));
    Step();
    EXPECT_TRUE(ctrl.IsTurnActive());
    // One update with the flag up is enough to put the control in its reaction. From then on the
    // flag going down ends both the reaction and the turn.
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
    Step();
    EXPECT_TRUE(ctrl.IsInReaction());
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, false);
    Step();
    EXPECT_FALSE(ctrl.IsTurnActive());
    EXPECT_FALSE(ctrl.IsInReaction());

    // The flag goes up again before the new turn, so that the endings below come from the
    // character being held and not from a motion that has finished.
    c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
    ctrl.StartTurn(1, row.data.data(), Yawed(0.5f));
    c.status.throwHeld = 1;
    EXPECT_TRUE(std::isnan(Step()));
    EXPECT_FALSE(ctrl.IsTurnActive());
    // Cleared before the next turn starts, so that the HeldByThrow flag is tested without the
    // throwHeld value.
    c.status.throwHeld = 0;
    ctrl.StartTurn(1, row.data.data(), Yawed(0.5f));
    c.status.SetStatusFlag(ChrStatusFlag::HeldByThrow, true);
    Step();
    EXPECT_FALSE(ctrl.IsTurnActive());
}

// ---- Through the whole processing of a hit.

class ReceiveTest : public HitTestSupport::HitWorldTest {
public:
    static constexpr zk_int32 kDamageId = 1000;
    static constexpr zk_int32 kControlId = 77;
    // The base set-up comes first because Add needs its character manager, and the control can be
    // initialised only once the defender exists.
    void SetUp() override {
        HitWorldTest::SetUp();
        SetChrDamageServices(&services);
        defender = Add();
        attacker = Add();
        ASSERT_TRUE(ctrl.Initialise(defender));
        defender->calculator.weightClass = 2;
    }
    // Undone in reverse: the control lets go of the defender, the services pointer is cleared
    // before its member dies, and the characters leave the manager before owned frees them. The
    // base goes last because it holds that manager.
    void TearDown() override {
        ctrl.Finalise();
        SetChrDamageServices(nullptr);
        for (auto& c : owned) characters->UnregisterCharacter(c.get());
        owned.clear();
        HitWorldTest::TearDown();
    }
    ZKTest::DamageTestCharacter* Add() {
        // The size is read before the element is added, so the defender gets id 40 and the
        // attacker 41. Because the vector holds pointers, its growth does not move the characters,
        // and the raw pointers kept elsewhere stay valid.
        owned.push_back(std::make_unique<ZKTest::DamageTestCharacter>(static_cast<zk_uint32>(owned.size() + 40),
                                                                      characters->GetNextSerial()));
        ZKTest::DamageTestCharacter* c = owned.back().get();
        c->SetChrType(14);
        c->AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(c));
        return c;
    }
    // A hostile hit whose control row has the level and turn speed; the weight row of the level
    // makes its reaction the damage type.
    DamageResult Receive(zk_uint8 level, zk_float32 speed, zk_uint8 damageType) {
        // The value at offset 0 of the damage row is the control row's id; this link is how the
        // level and turn speed set below reach the hit.
        ChrParamRow damage = DamageRow(kDamageId).I32(0, kControlId).U8(0x40, 0x08);
        ChrParamRow control = ControlRow(kControlId);
        control.Set(DamageCtrlParamRow::kLevel, level).Set(DamageCtrlParamRow::kTurnRate, speed);
        Tables({damage}, {control});
        // The weight row is chosen by the control row's level: level 5 gives 1000 * 6 + 30 = 6030.
        // If the id did not match, the hit would not get the requested damage type.
        const zk_uint32 weightRow = 1000u * (level + 1u) + 30u;
        EXPECT_TRUE(tables.Deliver(DamageParamContainer::kDamageMotionWeightParam,
                                   {ChrParamRow(weightRow, 8).U8(2, damageType)}));
        ChrDamageHitRecord hit;
        hit.damageRowId = kDamageId;
        hit.attacker = GameEntityHandle::FromEntity(attacker);
        for (zk_int32 a = 0; a < ChrAttributeTable::kAttributeCount; ++a)
            for (zk_int32 d = 0; d < ChrAttributeTable::kAttributeCount; ++d)
                if (ChrAttributeTable::GetKind(a, d) == ChrAttributeTable::kKindFriendly) {
                    hit.teamByte = static_cast<zk_uint8>(a);
                    defender->attributes.teamByte = static_cast<zk_uint8>(d);
                }
        hit.weight = 2;
        DamageResult result;
        ctrl.ReceiveHit(&result, hit);
        return result;
    }

    RecordingChrDamageServices services;
    std::vector<std::unique_ptr<ZKTest::DamageTestCharacter>> owned;
    ZKTest::DamageTestCharacter* defender = nullptr;
    ZKTest::DamageTestCharacter* attacker = nullptr;
    PlayerDamageActionCtrl ctrl;
};

TEST_F(ReceiveTest, AHitOfATurningTypeStartsTheTurnWithItsControlRowsSpeed) {
    const DamageResult result = Receive(5, 2.5f, 4);
    // Stops here if the tables did not produce the requested type, since the turn checks below
    // would then say nothing about turning hits.
    ASSERT_EQ(result.damageType, 4);
    EXPECT_TRUE(ctrl.IsTurnActive());
    EXPECT_FLOAT_EQ(ctrl.GetTurnSpeed(), 2.5f);
    const Vector4& d = ctrl.GetTurnDirection();
    // The turn has to aim along the direction the control worked out for this same hit; the
    // ground-plane parts are compared, as those decide the yaw.
    EXPECT_FLOAT_EQ(d.x, ctrl.damageDirection.x);
    EXPECT_FLOAT_EQ(d.z, ctrl.damageDirection.z);
}

TEST_F(ReceiveTest, AHitOfAnotherTypeOrWithoutSpeedStartsNoTurn) {
    // Checking the type first shows that the hit was processed and got its reaction, so the
    // missing turn is due to type 2 and, in the second hit, to the speed of 0.
    EXPECT_EQ(Receive(5, 2.5f, 2).damageType, 2);
    EXPECT_FALSE(ctrl.IsTurnActive());
    EXPECT_EQ(Receive(5, 0.0f, 1).damageType, 1);
    EXPECT_FALSE(ctrl.IsTurnActive());
}

// ---- Who the hit counts for, on a character another machine's player owns.

struct ClassifyFixture : ::testing::Test {
    ClassifyFixture() {
        defender.SetChrType(1);
        ctrl.Initialise(&defender);
    }
    ~ClassifyFixture() override { ctrl.Finalise(); }
    TestCharacter defender;
    PlayerDamageActionCtrl ctrl;
};

TEST_F(ClassifyFixture, ACharacterOfAPlainTypeClassifiesAsTheBase) {
    defender.SetChrType(14);
    ChrDamageHitRecord hit;
    const auto mine = ctrl.ClassifyAttacker(nullptr, nullptr, hit);
    // The qualified name bypasses the override and runs the base rule on the same control and hit,
    // so the two answers can differ only by what the player class adds.
    const auto base = ctrl.ChrDamageActionCtrl::ClassifyAttacker(nullptr, nullptr, hit);
    for (zk_int32 f = 0; f < ChrDamageActionCtrl::kFlagCount; ++f) EXPECT_EQ(mine.flag[f], base.flag[f]) << f;
}

TEST_F(ClassifyFixture, ALocallyDrivenDefenderTakesHitsWithoutAnAttackerOrWhenForced) {
    using F = ChrDamageActionCtrl;
    ChrDamageHitRecord hit;
    // With no attacker there is no other machine to decide for, and a locally driven defender
    // takes the hit in full, apart from the critical-again and network flags.
    auto flags = ctrl.ClassifyAttacker(nullptr, nullptr, hit);
    for (zk_int32 f : {F::kFlagParry, F::kFlagApplyValues, F::kFlagEffects, F::kFlagReaction, F::kFlagGuardHit})
        EXPECT_TRUE(flags.flag[f]) << f;
    EXPECT_FALSE(flags.flag[F::kFlagCriticalAgain]);
    EXPECT_FALSE(flags.flag[F::kFlagNetwork]);
}

TEST_F(ClassifyFixture, ARemotelyDrivenDefenderAndNoAttackerTakesOnlyTheEffects) {
    defender.op.SetRemote(true);
    ChrDamageHitRecord hit;
    const auto flags = ctrl.ClassifyAttacker(nullptr, nullptr, hit);
    // The comparison asks for effects to be set and also for all the other flags to be clear, so a
    // flag set by mistake fails as well.
    for (zk_int32 f = 0; f < ChrDamageActionCtrl::kFlagCount; ++f)
        EXPECT_EQ(flags.flag[f], f == ChrDamageActionCtrl::kFlagEffects) << f;
}

TEST_F(ClassifyFixture, APlayerAttackerCountsByWhoDrivesBothSidesAndItsType) {
    using F = ChrDamageActionCtrl;
    // Flags 0-6: parry, apply values, effects, reaction, guard hit, critical again, network.
    struct Case {
        const char* name;
        bool defenderLocal;
        zk_int8 attackerType;
        bool attackerLocal;
        zk_uint8 forced;
        // Listed in flag index order. A local defender refuses an ordinary remote player's hit
        // unless it is forced or the attacker is of type 5. A remote defender keeps the effects in
        // all its cases, but never applies values or reacts; a local type 1 attacker adds parry,
        // guard hit, critical again and network.
        bool flags[F::kFlagCount];
    } cases[] = {
        {"local, remote player", true, 2, false, 0, {false, false, false, false, false, false, false}},
        {"local, remote player, forced", true, 2, false, 1, {true, true, true, true, true, false, false}},
        {"local, local player", true, 1, true, 0, {true, true, true, true, true, false, false}},
        {"local, remote neutral player", true, 5, false, 0, {true, true, true, true, true, false, false}},
        {"remote, local player", false, 1, true, 0, {true, false, true, false, true, true, true}},
        {"remote, local neutral player", false, 5, true, 0, {false, false, true, false, true, true, false}},
        {"remote, local player, forced", false, 1, true, 1, {false, false, true, false, false, false, false}},
        {"remote, remote player", false, 2, false, 0, {false, false, true, false, false, false, false}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The defender is shared by all the cases, so its side is set both ways here; otherwise a
        // remote case would carry over into the next one.
        defender.op.SetRemote(!k.defenderLocal);
        PlayerActionTestCharacter::PlayerCharacter attacker(k.attackerType);
        attacker.op.SetLocallyDriven(k.attackerLocal);
        ChrDamageHitRecord hit;
        // This byte of the hit record is what makes a hit forced: with 1, a local defender takes
        // the remote player's hit, while a remote defender is left with the effects alone.
        hit.remoteByte = k.forced;
        const auto flags = ctrl.ClassifyAttacker(&attacker, &attacker, hit);
        for (zk_int32 f = 0; f < F::kFlagCount; ++f) EXPECT_EQ(flags.flag[f], k.flags[f]) << f;
    }
}

// ---- Where the damage values go.

class ApplyingCtrl : public PlayerDamageActionCtrl {
public:
    using PlayerDamageActionCtrl::ApplyDamageValues;
};

TEST(PlayerDamageActionCtrl, OnlyAPlayerLikeCharacterDrivenElsewhereSendsItsDamageToItsOwner) {
    NetSessionTestSupport::NetSessionManagerFake session;
    NetPlayerManager players;
    NetManagerRegistry registry;
    registry.players = &players;
    registry.sessionManager = &session;
    // The registry and what it points to live on this test's stack, while the pointer to it is
    // global; it has to be reset before they go out of scope.
    SetNetManagerRegistry(&registry);
    struct Case {
        zk_int8 type;
        bool remote;
        bool sent;
        // A character driven elsewhere takes no damage of its own hit-point control.
        bool applied;
    } cases[] = {{1, true, true, false}, {2, true, true, false}, {1, false, false, true}, {14, true, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.type) << (k.remote ? " remote" : " local"));
        TestCharacter c;
        c.SetChrType(k.type);
        c.op.SetRemote(k.remote);
        ApplyingCtrl ctrl;
        ctrl.Initialise(&c);
        ChrDamageValues values;
        values.kinds[0] = 30.0f;
        values.totalDamage = 30;
        DamageResult result;
        // The session outlives the cases, so messages sent in an earlier one would spoil the
        // count.
        session.sent.clear();
        // The peer that drives the character owns it.
        NetPlayerTableTestSupport::SetDrivers(players, {{NetSessionTestSupport::NetTestMember(2), &c}});
        ChrAttackPower power;
        power[ChrAttackPower::kAttack] = 42.0f;
        ctrl.ApplyDamageValues(&result, values, HitContext(), power);
        if (k.sent) {
            ASSERT_EQ(session.sent.size(), 1u);
            EXPECT_EQ(session.sent[0].type, 28);
            // The attack power travels with the damage (words from byte 16).
            zk_float32 attack = 0.0f;
            // The powers are consecutive four-byte values starting at byte 16, so this is the
            // address of the attack entry. The bytes are copied out because a byte buffer need not
            // be aligned for a float.
            const zk_uint8* word = session.sent[0].body.data() + 16 + 4 * ChrAttackPower::kAttack;
            std::memcpy(&attack, word, sizeof(attack));
            EXPECT_FLOAT_EQ(attack, 42.0f);
            EXPECT_EQ(c.GetVitalValue(), 100) << "not applied here";
            // Pins the size of the whole message body, so a field added or dropped shows up here
            // even if the attack power stays in place.
            EXPECT_EQ(session.sent[0].body.size(), 188u);
        } else {
            EXPECT_TRUE(session.sent.empty());
            // The local type 1 character loses the total of 30 from its 100 points. The remote
            // type 14 one stays at 100 although nothing was sent: being driven elsewhere is enough
            // to keep the damage off.
            EXPECT_EQ(c.GetVitalValue(), k.applied ? 70 : 100);
        }
        // Both the character and the control belong to this one case, so the control is finalised
        // while its character is still there.
        ctrl.Finalise();
    }
    SetNetManagerRegistry(nullptr);
}

}  // namespace PlayerDamageActionCtrlTest
