// The death control: taking a death request over, the DeadTypeParam row choice (source 4, the
// grouped row, death kinds), timed events that fire once (negative times and suppression bits
// disable them), the dying wait, the status flags of each state, forced death, special-mode
// characters, remote death requests and the rewards' item drop.
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDeathHooks.h"
#include "Title/Game/Character/Damage/ChrDeathServicesRecorder.h"
#include "Title/Source/Game/World/Bullet/BulletCreateInfo.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletObject.h"
#include "Title/Network/Session/support/NetPlayerTableTestSupport.h"

namespace ChrDeadActionCtrlTestDetail {

using ChrDamageActionTestSupport::TestCharacter;
using D = ChrDeadActionCtrl;
using ZKTest::ChrParamRow;

// What the two reward hooks saw, plus the answer that the grant hook gives. It lives outside the
// fixture because the hook lambdas capture nothing and can reach only static state.
struct HookLog {
    zk_int32 grants = 0;
    zk_int32 grantKind = -1;
    // An input, not a record: tests set it to true to make the grant succeed.
    bool grantAnswer = false;
    zk_int32 drops = 0;
    GameEntity* dropTarget = nullptr;
};
// One log for the whole process, made on first use; SetUp must reset it or counts would leak from
// one test into the next.
HookLog& Hooks() {
    static HookLog log;
    return log;
}

// A row whose events come at the given times (remove body, counter 45, dead end, physics,
// rewards, effect and sound, fade), mask bit 5, effect 77, sound 88, fade 0.3 s.
ChrParamRow DeadRow(zk_uint32 id, zk_float32 remove, zk_float32 c45, zk_float32 end, zk_float32 physics,
                    zk_float32 reward, zk_float32 sfx, zk_float32 fade) {
    // The row is 44 bytes long, and the last field written is the mask bit at offset 40.
    ChrParamRow row(id, 44);
    row.F32(0, remove).F32(4, c45).F32(8, end).F32(12, physics).F32(16, reward).F32(20, sfx);
    // The fade time is not next to the other six times: the effect id at 24 lies between, and the
    // fade's length follows at 32.
    row.I32(24, 77).F32(28, fade).F32(32, 0.3f).I32(36, 88).U8(40, 5);
    return row;
}

// Gives each test a character, an initialised death control and a three-row DeadTypeParam table,
// with recorders behind the services and the hooks. A test usually places a request on the
// character's status with Request, steps the control with Update or Run, then reads the status
// flags, the request counters and the recorded calls.
class DeadTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        // The base comes first because the table installer below uses its characters.
        HandleWorldTest::SetUp();
        SetChrDeathServices(&services);
        Hooks() = HookLog();
        GetChrDeathHooks().grantReward = [](CharacterCtrl*, zk_int32, zk_int32 kind, CharacterCtrl*) {
            ++Hooks().grants;
            Hooks().grantKind = kind;
            return Hooks().grantAnswer;
        };
        GetChrDeathHooks().requestItemDrop = [](GameEntity* target, CharacterCtrl*, zk_int32, zk_int32) {
            ++Hooks().drops;
            Hooks().dropTarget = target;
        };
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        // Row 500 is the usual row: counter 45 and the effects at 0.5 s, dead end and rewards at 1
        // s, fade at 1.5 s, body removal at 4 s, physics never. Row 1000 has neither dead end nor
        // rewards, and row 100310 fires everything at 1 s.
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::DeadTypeParam,
            ZKTest::WriteChrParamTable({DeadRow(500, 4.0f, 0.5f, 1.0f, -1.0f, 1.0f, 0.5f, 1.5f),
                                        DeadRow(1000, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f),
                                        DeadRow(100310, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f)})));
        chr = std::make_unique<TestCharacter>();
        // Word 64 names the character's plain row; word 68 is the base from which the grouped row
        // is worked out.
        chr->main.I32(64, 500).I32(68, 100010);
        ASSERT_TRUE(dead.Initialise(chr.get()));
    }
    void TearDown() override {
        // Cleared here as well as in the tests, since a failed ASSERT leaves a test early with the
        // registry still pointing at its locals.
        SetNetManagerRegistry(nullptr);
        // The mode table is handed over as a pointer to a test's local bytes, so it must not stay
        // installed after that test.
        GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, nullptr, 0);
        // The control was initialised with the character, so it is finalised before the character
        // goes.
        dead.Finalize();
        chr.reset();
        tables.reset();
        // Puts default hooks back, so that no later test reaches this file's log through them.
        GetChrDeathHooks() = ChrDeathHooks();
        SetChrDeathServices(nullptr);
        HandleWorldTest::TearDown();
    }
    // Puts a death request without a killer on the character; nothing happens until the next
    // Update. The source goes into the second byte of the last word, so source 4 becomes 0x400.
    void Request(zk_uint32 flags = 0, zk_int32 motion = 10, zk_uint8 source = 0) {
        chr->status.SetDeathRequest(GameEntityHandle(), flags, 0.5f, motion,
                                    static_cast<zk_uint32>(source) << 8);
    }
    // Steps in quarters of a second, which a float holds exactly: Run(2.0f) makes 8 updates with
    // no drift. A length that is not a multiple of 0.25 is rounded up to the next step.
    void Run(zk_float32 seconds) {
        for (zk_float32 t = 0.0f; t < seconds; t += 0.25f) dead.Update(0.25f);
    }
    bool Flag(ChrStatusFlag flag) const { return chr->status.GetStatusFlag(flag); }

    RecordingChrDeathServices services;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<TestCharacter> chr;
    ChrDeadActionCtrl dead;
};

TEST_F(DeadTest, EventsFireOnceAtTheirTimesAndNegativeTimesOrSuppressionDisableThem) {
    // A control without a character refuses to initialise.
    EXPECT_FALSE(ChrDeadActionCtrl().Initialise(nullptr));
    dead.Update(0.1f);
    EXPECT_EQ(dead.state, D::kStateAlive);
    EXPECT_FALSE(Flag(ChrStatusFlag::Dying));

    // Suppresses the fade alone; the other events of row 500 stay due.
    Request(D::kEventFade, D::kMotionFall);
    // One call with a zero step is enough to take the request and reach the dead state.
    EXPECT_EQ(dead.Update(0.0f), D::kStateDead);
    EXPECT_EQ(dead.deadTypeRowId, 500);
    // The request is used up, so the next update does not start the death again.
    EXPECT_EQ(chr->status.deathRequestPending, 0);
    EXPECT_FLOAT_EQ(dead.angle, 0.5f);
    EXPECT_TRUE(Flag(ChrStatusFlag::Dead));
    EXPECT_TRUE(Flag(ChrStatusFlag::Dying));
    EXPECT_TRUE(Flag(ChrStatusFlag::JustDead));
    EXPECT_TRUE(dead.HasJustDied());
    EXPECT_EQ(services.Count("NotifyGeneratorDeath"), 1);
    EXPECT_EQ(services.Count("NotifyEventDeath"), 1);
    EXPECT_EQ(services.Count("OnlineDeathCall"), 1);

    // The moment of death lasts one update, even if no time passes.
    dead.Update(0.0f);
    EXPECT_FALSE(dead.HasJustDied());
    // Basic movement with both bits still counts as the moment of death.
    chr->motionState.nodeStates[0] = 0x6;
    EXPECT_TRUE(dead.HasJustDied());
    // One of the two bits alone is not enough.
    chr->motionState.nodeStates[0] = 0x2;
    EXPECT_FALSE(dead.HasJustDied());
    EXPECT_EQ(chr->status.requestCounters[59], 1);
    EXPECT_TRUE(Flag(ChrStatusFlag::RagdollDrivesCharacter));
    EXPECT_TRUE(services.Called("SetDeathMask"));
    // Counter 45 is due at 0.5 s and no time has passed yet.
    EXPECT_EQ(chr->status.requestCounters[45], 0);
    // Lands exactly on 0.5 s, which shows that an event fires when its time is reached, not only
    // once it is passed.
    dead.Update(0.5f);
    EXPECT_EQ(chr->status.requestCounters[45], 1);
    EXPECT_FALSE(services.Called("NotifyDeadEnd"));
    // Forty more updates bring the total to 10.5 s, past the last time in the row (4 s), so an
    // event that could repeat would show up in the counts.
    Run(10.0f);
    EXPECT_EQ(chr->status.requestCounters[59], 1);
    EXPECT_EQ(chr->status.requestCounters[45], 1);
    for (const char* once : {"SetDeathMask", "NotifyDeadEnd", "StartFullBodySfx", "PlaySound"})
        EXPECT_EQ(services.Count(once), 1) << once;
    // Physics has a negative time; the fade is suppressed; the body is removed without generator
    // entry by the character's own deletion.
    EXPECT_FALSE(chr->proxy.IsManualGravity());
    EXPECT_FALSE(services.Called("FadeModel"));
    EXPECT_FALSE(Flag(ChrStatusFlag::DeathFade));
    EXPECT_EQ(dead.state, D::kStateDead);
}

// Runs two deaths by the same killer, one with source 4 and one with source 0, to show that the
// source alone withholds the killer's bonus.
TEST_F(DeadTest, SourceFourUsesRowThousandWithoutNoticesOrBonus) {
    // A registered killer with a hit-point restore and two effect words.
    TestCharacter killer;
    // The killer is a local object, so it holds its own reference while the character manager
    // knows it.
    killer.AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(&killer));
    killer.status.effectBytes[18] = 5;
    killer.status.effectWords[22] = 1;
    killer.status.effectWords[23] = 2;
    const GameEntityHandle byKiller = GameEntityHandle::FromCharacter(&killer);
    // Written out instead of calling Request because this death names a killer.
    chr->status.SetDeathRequest(byKiller, 0, 0.5f, D::kMotionFall,
                                static_cast<zk_uint32>(D::kSourceNoReward) << 8);
    dead.Update(0.0f);
    EXPECT_FALSE(services.Called("RestoreKillerHp"));
    EXPECT_FALSE(services.Called("PlayKillerEffects"));
    // Another source gives the killer its bonus.
    TestCharacter victim;
    victim.main.I32(64, 500);
    ChrDeadActionCtrl other;
    ASSERT_TRUE(other.Initialise(&victim));
    victim.status.SetDeathRequest(byKiller, 0, 0.5f, 10, 0);
    other.Update(0.0f);
    EXPECT_EQ(services.Count("RestoreKillerHp"), 1);
    EXPECT_EQ(services.Count("PlayKillerEffects"), 1);
    // The killer must leave the manager before it goes out of scope.
    characters->UnregisterCharacter(&killer);
    // The second death wrote to the same recorder; clearing it leaves only what the first control
    // does from here on.
    services.calls.clear();
    EXPECT_EQ(dead.deadTypeRowId, D::kNoRewardRow);
    Run(5.0f);
    EXPECT_FALSE(services.Called("NotifyGeneratorDeath"));
    EXPECT_FALSE(services.Called("NotifyEventDeath"));
    EXPECT_FALSE(services.Called("NotifyDeadEnd"));
    // The reward time of row 1000 is -1, so the hook is not reached in the 5 s run.
    EXPECT_EQ(Hooks().grants, 0);
    // Row 1000 releases the body at 1 s; a fall death keeps its gravity by hand.
    EXPECT_TRUE(chr->proxy.IsManualGravity());
}

// A death kind of 2 selects the grouped row in place of the plain row 500, and a character whose
// row is missing still dies.
TEST_F(DeadTest, RowChoiceByDeathKindAndMotionGroup) {
    dead.deathKind = 2;
    Request(0, 40);  // the fourth ten-step value
    dead.Update(0.0f);
    // Motion 40 is the fourth value and so has index 3: 100010 + 300 = 100310, a row that SetUp
    // installed.
    EXPECT_EQ(dead.deadTypeRowId, 100010 + 100 * 3);
    EXPECT_EQ(dead.state, D::kStateDead);
    // No row: finished at once, no event.
    TestCharacter other;
    // No installed row has the id 404.
    other.main.I32(64, 404);
    ChrDeadActionCtrl none;
    ASSERT_TRUE(none.Initialise(&other));
    other.status.SetDeathRequest(GameEntityHandle(), 0, 0.0f, 10, 0);
    // Both controls share the recorder and the first death has already been noted, so the check
    // compares with this count instead of zero.
    const zk_int32 noticesBefore = services.Count("NotifyGeneratorDeath");
    // Skips the dead state, as there are no event times to wait for.
    EXPECT_EQ(none.Update(0.0f), D::kStateFinished);
    none.Update(1.0f);
    EXPECT_EQ(other.status.requestCounters[59], 0);
    // The character still counts as dead although none of its events ran.
    EXPECT_TRUE(other.status.GetStatusFlag(ChrStatusFlag::Dead));
    EXPECT_EQ(services.Count("NotifyGeneratorDeath"), noticesBefore);
}

// While counter 64 is set the control stays in the dying state and its event clock does not lead
// to any event.
TEST_F(DeadTest, CounterSixtyFourHoldsTheEventsInDying) {
    chr->status.requestCounters[64] = 1;
    // Counter 65 marks the death as a second one; the control copies that into secondDeath when it
    // takes the request.
    chr->status.requestCounters[65] = 1;
    Request();
    EXPECT_EQ(dead.Update(0.0f), D::kStateDying);
    EXPECT_EQ(dead.secondDeath, 1);
    // Two seconds would be enough for the events at 0.5 s and 1 s if they were not held back.
    Run(2.0f);
    EXPECT_EQ(chr->status.requestCounters[59], 0);
    EXPECT_TRUE(Flag(ChrStatusFlag::Dying));
    EXPECT_FALSE(Flag(ChrStatusFlag::Dead));
    chr->status.requestCounters[64] = 0;
    // With the counter cleared, the next update moves on to the death itself, and the first events
    // have run after one more.
    dead.Update(0.0f);
    EXPECT_TRUE(dead.HasJustDied());
    // HasJustDied is true here but HasJustDiedOnce is not, because this is a second death.
    EXPECT_FALSE(dead.HasJustDiedOnce());
    dead.Update(0.0f);
    EXPECT_EQ(chr->status.requestCounters[59], 1);
}

// Forced death needs neither a request nor an Update: a single call runs the row's events and ends
// in the finished state.
TEST_F(DeadTest, ForceDeathIgnoresOtherKindsAndEndsFinishedWithoutItemDrop) {
    // Kind 3 is ignored entirely and leaves no flag behind.
    dead.ForceDeath(3);
    EXPECT_EQ(dead.state, D::kStateAlive);
    EXPECT_FALSE(Flag(ChrStatusFlag::GroundAlign));
    TestCharacter player;
    services.localPlayer = &player;
    // A local player and a successful grant are what an ordinary death needs to drop an item, so
    // the zero drops below come from the forced path.
    Hooks().grantAnswer = true;
    dead.ForceDeath(1);
    EXPECT_EQ(dead.state, D::kStateFinished);
    EXPECT_TRUE(Flag(ChrStatusFlag::GroundAlign));
    EXPECT_TRUE(Flag(ChrStatusFlag::Dead));
    EXPECT_TRUE(Flag(ChrStatusFlag::Dying));
    EXPECT_EQ(chr->status.requestCounters[59], 1);
    // Due at 0.5 s in the row, yet already raised: a forced death does not wait for the times.
    EXPECT_EQ(chr->status.requestCounters[45], 1);
    EXPECT_EQ(services.Count("NotifyDeadEnd"), 1);
    EXPECT_EQ(Hooks().grants, 1);
    EXPECT_EQ(Hooks().drops, 0);
    // A finished death does nothing more.
    dead.Update(1.0f);
    // Neither entry point may run the dead end a second time.
    dead.CompleteNow();
    EXPECT_EQ(services.Count("NotifyDeadEnd"), 1);
}

TEST_F(DeadTest, TheSentNoticeCarriesTheFirstThreeSuppressedEvents) {
    Request(D::kEventDeadFlag | D::kEventDeathMask | D::kEventFade);
    dead.Update(0.0f);
    ASSERT_TRUE(services.Called("SendDeathNotice"));
    // The dead flag and the death mask make up 6 (2 + 4); the fade was suppressed too, but its bit
    // lies above the three low bits that are sent.
    EXPECT_EQ(services.sent.suppressionFlags, 6);
}

TEST_F(DeadTest, SpecialModeKeepsOnlyTheMaskAndTheFade) {
    // The mode is set before Initialise, which derives the suppression bits from it. The fixture's
    // own control was initialised earlier without this mode, hence the new one.
    chr->attributes.mode = 18;
    ChrDeadActionCtrl special;
    ASSERT_TRUE(special.Initialise(chr.get()));
    // A set bit disables an event, so the complement leaves just these two enabled.
    EXPECT_EQ(special.suppressionFlags, ~(D::kEventDeathMask | D::kEventFade));
    Request();
    special.Update(0.0f);
    // 40 steps of 0.25 s give 10 s, well past the fade at 1.5 s and the removal at 4 s.
    for (int i = 0; i < 40; ++i) special.Update(0.25f);
    EXPECT_EQ(chr->status.requestCounters[59], 0);
    EXPECT_FALSE(services.Called("NotifyGeneratorDeath"));
    EXPECT_FALSE(services.Called("NotifyDeadEnd"));
    EXPECT_EQ(services.Count("SetDeathMask"), 1);
    EXPECT_EQ(services.Count("FadeModel"), 1);
    EXPECT_TRUE(Flag(ChrStatusFlag::DeathFade));
}

// Offers two remote requests with different motions, 8 from the network record and 30 from the
// manipulator, and switches the character from locally to remotely driven between two updates.
TEST_F(DeadTest, RemoteDeathRequestsCountOnlyForARemotelyDrivenCharacter) {
    TestCharacter killer;
    chr->manipulator.SetBit3(25, true);
    chr->manipulator.received.character = &killer;
    chr->manipulator.received.yaw = 1.25f;
    chr->manipulator.received.value16 = 30;
    services.networkDeathWaiting = true;
    services.networkDeath.motion = 8;
    // Driven here: neither the network record nor the manipulator's request is taken.
    dead.Update(0.0f);
    EXPECT_EQ(dead.state, D::kStateAlive);
    // Nothing else changes between the two updates, so being remotely driven is what lets the
    // request in.
    chr->op.SetRemote(true);
    dead.Update(0.0f);
    EXPECT_EQ(dead.state, D::kStateDead);
    // With both requests waiting, the values that show are the manipulator's: motion 30, not 8,
    // and its yaw as the angle.
    EXPECT_EQ(dead.deathMotion, 30);
    EXPECT_FLOAT_EQ(dead.angle, 1.25f);
}

TEST_F(DeadTest, RewardsDropItemsAtThePlayerTheRewardWentTo) {
    TestCharacter player;
    services.localPlayer = &player;
    Hooks().grantAnswer = true;
    Request();
    // Passes the reward time of 1 s in row 500.
    Run(2.0f);
    EXPECT_EQ(Hooks().grants, 1);
    EXPECT_EQ(Hooks().drops, 1);
    EXPECT_EQ(Hooks().dropTarget, &player);
    // A friendly team gives nothing.
    TestCharacter other;
    other.main.I32(64, 500);
    ChrDeadActionCtrl second;
    ASSERT_TRUE(second.Initialise(&other));
    // The recorder answers 1 by default; 0 stands for a friendly team.
    services.teamRelation = 0;
    other.status.SetDeathRequest(GameEntityHandle(), 0, 0.0f, 10, 0);
    // Runs for 2.5 s, so the reward time is reached and only the team relation holds the grant
    // back.
    for (int i = 0; i < 10; ++i) second.Update(0.25f);
    // Still the one grant of the first death.
    EXPECT_EQ(Hooks().grants, 1);
}

// The bullet event ends the character's attached bullets, and its shots when character row byte
// 354 says so.
TEST_F(DeadTest, TheBulletEventEndsShotsOnlyWhenTheCharacterRowSaysSo) {
    // The test owns the character: its own reference keeps the manager's release from destroying it.
    chr->AddReference();
    ASSERT_TRUE(characters->RegisterCharacter(chr.get()));
    for (const zk_uint8 endShots : {0, 1}) {
        SCOPED_TRACE(endShots);
        chr->main.U8(354, endShots);
        BulletCreateInfo info;
        info.bulletParamId = 1;
        info.owner = chr.get();
        BulletObject* shot = bullets->CreateBullet(info, 0);
        // Set after the first bullet was made, so only the second one is attached; the owner is
        // the same for both.
        info.attachEntity = chr.get();
        BulletObject* attached = bullets->CreateBullet(info, 0);
        ASSERT_TRUE(shot != nullptr && attached != nullptr);
        Request();
        // Events fire once per control, so each round needs a fresh one.
        ChrDeadActionCtrl dying;
        ASSERT_TRUE(dying.Initialise(chr.get()));
        dying.Update(0.0f);
        // The first update takes the request; by the end of the second the immediate events have
        // run.
        dying.Update(0.0f);
        EXPECT_FALSE(attached->IsActive());
        // The shot survives with byte 354 at 0 and ends with it at 1, while the attached bullet
        // ends in both rounds.
        EXPECT_EQ(shot->IsActive(), endShots == 0);
        // Removes the surviving shot so the next round starts with no bullets.
        bullets->Clear();
    }
    // Done before TearDown destroys the character.
    characters->UnregisterCharacter(chr.get());
}

// The dead end drops the generator entry's item lot unless the local player is a player-bodied
// character other than the player table's entry 0x7F00 whose mode's class is neither 2 nor 3.
TEST_F(DeadTest, DeadEndDropsTheItemLotUnlessTheLocalPlayerIsAnotherEntryOutsideClassesTwoAndThree) {
    // The first word of a row is the mode's class: mode 3 gives class 2, mode 4 class 3 and mode 5
    // class 1. Mode 0 has no row here.
    const ZKTest::Bytes modes = ZKTest::WriteChrParamTable(
        {ChrParamRow(3, ZKTest::kChrModeRowSize).I32(0, 2), ChrParamRow(4, ZKTest::kChrModeRowSize).I32(0, 3),
         ChrParamRow(5, ZKTest::kChrModeRowSize).I32(0, 1)});
    ASSERT_TRUE(GetChrStandInTables().SetTable(ChrStandInTables::kChrModeParam, modes.data(), modes.size()));
    // One local player set-up and whether the item lot is expected to drop.
    struct Case {
        const char* name;
        bool playerTable;
        bool playerIsEntry;
        zk_int8 playerType;
        zk_uint8 mode;
        bool drops;
    };
    const Case cases[] = {
        {"offline", false, false, 1, 0, true},
        {"the entry itself", true, true, 1, 0, true},
        {"another entry", true, false, 1, 0, false},
        {"another entry, mode class 2", true, false, 1, 3, true},
        {"another entry, mode class 3", true, false, 1, 4, true},
        {"another entry, mode class 1", true, false, 1, 5, false},
        {"another entry on an enemy body", true, false, 14, 0, true},
    };
    // Without a generator entry there would be no item lot to test; the entry is the same for all
    // cases.
    services.hasGeneratorEntry = true;
    services.generatorEntryFlags = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestCharacter player;
        TestCharacter host;
        player.SetChrType(c.playerType);
        player.attributes.mode = c.mode;
        services.localPlayer = &player;
        NetPlayerManager players;
        // Entry 0x7F00 is either the local player or some other character, which is the difference
        // the cases turn on.
        NetPlayerTableTestSupport::PutPlayer(players, 0x7F00, c.playerIsEntry ? &player : &host);
        NetRegistryStandIn registry;
        registry.players = &players;
        SetNetManagerRegistry(c.playerTable ? &registry : nullptr);
        TestCharacter victim;
        victim.main.I32(64, 500);
        ChrDeadActionCtrl death;
        ASSERT_TRUE(death.Initialise(&victim));
        // The recorder outlives the round, so its calls are cleared for the counts to start at
        // zero.
        services.calls.clear();
        death.ForceDeath(1);
        EXPECT_EQ(services.Count("DropItemLot"), c.drops ? 1 : 0);
        // The dead end itself is reported in each case; only the item lot depends on the player.
        EXPECT_EQ(services.Count("NotifyDeadEnd"), 1);
        // The registry and the player table are locals of this round, so the global pointer must
        // be dropped before they are destroyed.
        SetNetManagerRegistry(nullptr);
        services.localPlayer = nullptr;
    }
}

// A player-table entry 0x7F00 that dies is rewarded as target kind 3, another player-bodied
// character as kind 4, others through the nearest event point (none here: kind 0).
TEST_F(DeadTest, RewardTargetKindOfTheHostEntryAndOfOtherPlayerBodies) {
    struct Case {
        zk_int8 type;
        bool isEntry;
        zk_int32 kind;
    };
    // The same body type 2 gives 3 or 4 depending only on the table entry. Type 7 gives 2 although
    // no event point is set, so that kind does not come from the point search.
    const Case cases[] = {{2, true, 3}, {2, false, 4}, {12, false, 0}, {7, false, 2}};
    TestCharacter player;
    TestCharacter other;
    services.localPlayer = &player;
    for (const Case& c : cases) {
        // Packs type and entry flag into one number for the failure message: type 2 as the entry
        // shows 21, otherwise 20.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.isEntry);
        TestCharacter victim;
        victim.SetChrType(c.type);
        victim.main.I32(64, 500);
        NetPlayerManager players;
        NetPlayerTableTestSupport::PutPlayer(players, 0x7F00, c.isEntry ? &victim : &other);
        NetRegistryStandIn registry;
        registry.players = &players;
        SetNetManagerRegistry(&registry);
        ChrDeadActionCtrl death;
        ASSERT_TRUE(death.Initialise(&victim));
        // Without this, a round whose grant never happens could pass on the kind left by the round
        // before.
        Hooks().grantKind = -1;
        death.ForceDeath(1);
        EXPECT_EQ(Hooks().grantKind, c.kind);
        SetNetManagerRegistry(nullptr);
    }
}

}  // namespace ChrDeadActionCtrlTestDetail
