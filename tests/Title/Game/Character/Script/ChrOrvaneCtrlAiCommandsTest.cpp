// The AI script's one-step commands, handed to an AI host bound to an AI stand-in with its own
// character, and the AI's output step that turns the request flags into the character's input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Fixtures/ChrAiTestGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Game/Character/Script/OrvaneHostTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshTestMesh.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrOrvaneCtrlAiCommandsTest {

using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::I;

typedef ZKTest::ChrAiTestCharacter CommandCharacter;

typedef OrvaneHostTestSupport::CharacterAi<CommandCharacter> CommandAi;

// Tests drive this fixture in two ways: Command sends a script command through the host into the
// bound AI, and direct writes to Ai() prepare state for WriteOrders, ClearRequests or Think. Both
// reach the same self.ai, so a command's result can be read straight back from its fields.
class AiCommandTest : public GameTestSupport::GameTest {
protected:
    AiCommandTest() : nodes(1 << 16) {}
    void SetUp() override {
        GameTest::SetUp();
        game = Start(0x5EED1234);
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        // The host acts on whichever AI it was bound to last. The formation test binds it again to
        // another AI, and from then on Command no longer reaches Ai().
        host.Bind(nullptr, &self.ai, &search);
    }
    void TearDown() override {
        // The manager was given raw pointers while the fixture owns the targets, so they are taken
        // out here, while the game is still up and before the vector destroys them.
        for (auto& target : registered) ZKTest::UnregisterTarget(game->GetTargetManager(), target.get());
        GameTest::TearDown();
    }
    // Arguments left out are simply absent from the event, so the command falls back to its own
    // defaults. Several tests rely on this, for example 5206 with one argument or 5230 without its
    // kind.
    void Command(zk_int32 id, const Cells& arguments = {}) {
        FakeEvent event(id, arguments);
        host.OnEvent(event, nullptr);
    }
    ChrAi& Ai() { return self.ai; }

    // Declared before the host, whose constructor takes this heap. Members are destroyed in
    // reverse order, so the heap also outlives the host.
    ZKTest::BufferHeap nodes;
    GameManagerImp* game = nullptr;
    CommandAi self;
    SearchOrvaneCtrl search;
    ChrOrvaneCtrl host{nodes.get()};
    // Targets that a test registers with the manager are moved in here, so they live on past the
    // test body until TearDown has unregistered them.
    std::vector<std::unique_ptr<TargetCtrl>> registered;
};

// ---- The output step

TEST_F(AiCommandTest, TheOutputStepTurnsEachRequestFlagIntoItsInput) {
    // first and second are the two request words, and input is the bit number expected in the
    // order record, so input 6 means the bits equal 0x40.
    struct Case {
        zk_uint32 first;
        zk_uint32 second;
        zk_int32 input;
    };
    // Nearly every row is a single bit. 0x60000 is 0x20000 with 0x40000 added: the pair goes out
    // as input 14 alone, while 0x20000 by itself gives 13, so the second bit changes the input
    // instead of adding one.
    const Case cases[] = {
        {0x2, 0, 6},      {0x4, 0, 7},         {0x8, 0, 8},        {0x20, 0, 11},
        {0x40, 0, 9},     {0x80, 0, 12},       {0x100, 0, 10},     {0x10000, 0, 2},
        {0x20000, 0, 13}, {0x60000, 0, 14},    {0x1000000, 0, 15}, {0x400000, 0, 17},
        {0x800000, 0, 1}, {0x20000000, 0, 23}, {0, 0x8, 5},        {0, 0x20, 16},
    };
    for (const Case& c : cases) {
        Ai().orders.Clear();
        Ai().requestFlags = c.first;
        Ai().requestFlags2 = c.second;
        Ai().WriteOrders();
        // The whole word is compared, not one bit, so a flag that raised a second input would fail
        // too. That is why the orders are cleared before each case.
        EXPECT_EQ(Ai().orders.bits, 1u << c.input) << std::hex << c.first << " " << c.second;
    }
}

// Ids 50 to 56 travel as input 4 with the id less 50 in the sub-action word, so 56 gives 6. 49 and
// 57 sit just outside that range on either side and go out as input 3 with the id unchanged.
TEST_F(AiCommandTest, ActionIdsFiftyToFiftySixGoOutAsInputFourAndSixtyTwoTakesThePendingChoice) {
    struct Case {
        zk_int32 id;
        zk_int32 input;
        zk_int32 word;
        zk_int32 value;
    };
    const Case cases[] = {{50, 4, ChrAiOrderRecord::kWordSubAction, 0},
                          {56, 4, ChrAiOrderRecord::kWordSubAction, 6},
                          {49, 3, ChrAiOrderRecord::kWordAction, 49},
                          {57, 3, ChrAiOrderRecord::kWordAction, 57},
                          {3, 3, ChrAiOrderRecord::kWordAction, 3}};
    for (const Case& c : cases) {
        Ai().orders.Clear();
        Ai().requestFlags = 0x1;
        Ai().requestedAction = c.id;
        Ai().WriteOrders();
        EXPECT_EQ(Ai().orders.bits, 1u << c.input) << c.id;
        EXPECT_EQ(Ai().orders.words[c.word], c.value) << c.id;
    }

    // 62: the attack record's pending choice (0 while a step-counted attack waits), and the
    // record starts.
    Ai().attackStepCounter = 1;
    // Read before WriteOrders, because sending id 62 starts the record and the test needs the
    // choice as it stood before that.
    const zk_int32 choice = Ai().attackRecord.PendingChoice();
    ASSERT_GE(choice, 0);
    Ai().orders.Clear();
    // Only the id is set here: request flag 0x1 still stands from the last pass of the loop, since
    // WriteOrders leaves the request words alone.
    Ai().requestedAction = 62;
    Ai().WriteOrders();
    EXPECT_TRUE(Ai().orders.TestBit(3));
    EXPECT_EQ(Ai().orders.words[ChrAiOrderRecord::kWordAction], choice);
    EXPECT_TRUE(Ai().attackRecord.IsStarted());
    EXPECT_EQ(Ai().attackRecord.GetCooldown(), ChrAiAttackRecord::kCooldownSeconds);
}

// A request raises its control flag once and latches it in stateFlags. While the latch holds, a
// standing request writes nothing more, and only the release request 0x10000000 drops both the
// flags and the latches.
TEST_F(AiCommandTest, FlagsOneAndTwoAreSetOnceUntilReleasedAndTheSettingComesBackAsWritten) {
    ChrControlData& out = *self.character.GetControlRecord();
    Ai().requestFlags = 0x4000000 | 0x8000000;
    Ai().WriteOrders();
    EXPECT_EQ(out.flags & 0x6u, 0x6u);
    EXPECT_EQ(Ai().stateFlags & 0x60, 0x60) << "both latched";
    // The control flags are wiped by hand while the requests still stand, so a second write would
    // show up as bits coming back.
    out.flags = 0;
    Ai().WriteOrders();
    EXPECT_EQ(out.flags & 0x6u, 0u) << "latched flags are not set again";
    // Both flags are put back first, so that the release has something to clear. Otherwise the
    // zero expected below would prove nothing.
    out.flags = 0x6u;
    Ai().requestFlags = 0x10000000;
    Ai().WriteOrders();
    EXPECT_EQ(out.flags & 0x6u, 0u);
    EXPECT_EQ(Ai().stateFlags & 0x60, 0);
    Ai().requestFlags = 0x4000000;
    Ai().WriteOrders();
    EXPECT_EQ(out.flags & 0x6u, 0x2u) << "released, it is set again";

    // The setting is kept as its value plus one in the low three bits of the second word, so 0 can
    // mean no request: setting 0 is stored as 1 and setting 6 as 7. The output step takes the one
    // off again.
    for (zk_int32 setting : {0, 6}) {
        Ai().requestFlags = 0;
        Ai().requestFlags2 = 0;
        out.changeMask = 0;
        Command(5234, {I(setting)});
        EXPECT_EQ(Ai().requestFlags2 & 0x7u, static_cast<zk_uint32>(setting + 1));
        Ai().WriteOrders();
        EXPECT_EQ(out.mode, setting);
        EXPECT_EQ(out.changeMask, 0x2u);
    }
    out.changeMask = 0;
    Ai().requestFlags2 = 0;
    // Setting 7 would be stored as 8, which does not fit the three bits. The change mask was
    // zeroed above because the last pass left 0x2 in it.
    Command(5234, {I(7)});
    Ai().WriteOrders();
    EXPECT_EQ(out.changeMask, 0u) << "only settings 0-6";
}

TEST_F(AiCommandTest, TheOutputStepHandsTheCharacterItsTargetPositionPoseAndTeamRequests) {
    ChrTargetRecord& target = self.character.target;
    ChrControlData& out = *self.character.GetControlRecord();
    // Several requests go out in one step to show that they do not disturb each other. Among them,
    // 0x10 is the flag 5210 raises for the team type, and 0x1000000 is input 15, which takes
    // aimValue along as the order's extra value.
    Ai().requestFlags = 0x8000 | 0x100000 | 0x10 | 0x1000000 | 0x2000000;
    Ai().teamTypeRequested = 4;
    Ai().aimValue = 0.5f;
    // 0x10 is the position request that the 5600 commands raise. The low three bits stay 0, so no
    // setting is requested and bit 0x2 must be missing from the change mask checked below.
    Ai().requestFlags2 = 0x10 | 0x40;
    Ai().positionRequestPoint = {1.0f, 2.0f, 3.0f, 1.0f};
    Ai().positionRequestDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    Ai().WriteOrders();
    EXPECT_EQ(target.requestFlags, 0x20000u | 0x1u | 0x2u);
    EXPECT_EQ(target.requestedPosition.z, 3.0f);
    EXPECT_EQ(target.vectorA.x, 1.0f);
    EXPECT_EQ(out.poseByte, 1);
    EXPECT_EQ(out.teamType, 4);
    EXPECT_EQ(out.changeMask, 0x1u | 0x8u);
    EXPECT_TRUE(Ai().orders.TestBit(15));
    EXPECT_EQ(Ai().orders.extraValue, 0.5f);
    EXPECT_EQ(Ai().orders.extraFlag, 1);
    EXPECT_EQ(out.flags & 0x38u, 0x38u);
}

// Ids go back to -1 and not to 0, since 0 would be an id of its own, while the control bits and
// the aim value go back to zero.
TEST_F(AiCommandTest, ClearRequestsClearsOnlyTheFrameBits) {
    // Starting from all ones makes each surviving bit visible. Bits 11, 12 and 14 (0x5800) outlive
    // the first clear because bit 13 was set with them; that clear takes bit 13, so the next one
    // takes them as well.
    Ai().requestFlags = 0xFFFFFFFFu;
    Ai().requestFlags2 = 0xFFFFu;
    Ai().requestedAction = 7;
    Ai().controlBits[2] = 1;
    Ai().forcedMachine2State = 5;
    Ai().aimValue = 1.0f;
    Ai().ClearRequests();
    // Bits 30-31 of the first word and 8-15 of the second stay; of 11-14, with bit 13 set only
    // bit 13 goes.
    EXPECT_EQ(Ai().requestFlags, 0x00005800u | 0xC0000000u);
    EXPECT_EQ(Ai().requestFlags2, 0xFF00u);
    EXPECT_EQ(Ai().requestedAction, -1);
    EXPECT_EQ(Ai().controlBits[2], 0);
    EXPECT_EQ(Ai().forcedMachine2State, -1);
    EXPECT_EQ(Ai().aimValue, 0.0f);
    // Without bit 13, bits 11, 12 and 14 go too.
    Ai().ClearRequests();
    EXPECT_EQ(Ai().requestFlags, 0xC0000000u);
}

// ---- RequestAction and its route check

TEST_F(AiCommandTest, RequestActionTakesTheAttackChoicesAndIgnoresANegativeId) {
    // The AI keeps only a pointer to the row, so the vector must stay alive and unresized while
    // commands read it. All bytes but the second choice are zero.
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    row[ChrAiAttackRecord::kRowSecondChoice] = 23;
    Ai().comParam = row.data();
    // 60 and 61 are replaced by a real id as soon as the command runs, 61 by the row's second
    // choice. 62 differs: it stays as it is until the output step.
    Command(5204, {I(60)});
    EXPECT_EQ(Ai().requestedAction, Ai().attackRecord.GetAttackChoice());
    Command(5204, {I(61)});
    EXPECT_EQ(Ai().requestedAction, 23);
    // The two requests above left flag 0x1 set. Without this clear, the check that -1 raises
    // nothing would fail on their flag.
    Ai().ClearRequests();
    Command(5204, {I(-1)});
    EXPECT_EQ(Ai().requestFlags, 0u);
    Command(5204, {I(8)});
    EXPECT_EQ(Ai().requestFlags & 0x1u, 0x1u);
    EXPECT_EQ(Ai().requestedAction, 8);
    EXPECT_TRUE(ChrAiStepRecordOf(&Ai().GetNavimeshCtrl()).stepClearTests.empty()) << "no route check without its flag";
}

// With a second argument of 1, the request must pass two tests: a step test towards the target,
// run on each request that has a target, and a reach test that waits for its cooldown. A failure
// drops the request and leaves a block that later requests run into until a check succeeds or 5232
// lifts it.
TEST_F(AiCommandTest, TheRouteCheckBlocksOnAFailedStepTestsReachAtMostEveryHalfSecondAndKeepsItsBlock) {
    ChrAiNavimeshCtrl& nav = Ai().GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(nav);
    nav.owner = &Ai();
    mesh.StandOn(0, 10);
    ASSERT_TRUE(nav.UpdateTriangleGeometry());
    // The target stands on the character's triangle: reachable.
    ZKTest::FakeLocationTarget target;
    target.PlaceAt(nav.position);
    Ai().searchCtrl->currentTarget.Set(&target);
    Vector4 own{0.0f, 0.0f, 0.0f, 1.0f};
    Ai().GetCharacter()->GetPosition(&own);
    // The step the command should hand to the step test, worked out here from target and character
    // so that its direction and length can be compared.
    const zk_float32 dx = target.position.x - own.x, dy = target.position.y - own.y, dz = target.position.z - own.z;

    // The step tests answer false, then true.
    ChrAiStepRecordOf(&nav).stepClearScript = {false, true, true, true, true};
    // The script's first answer is false, so this request is refused and no flag is raised. Each
    // step test is recorded, which lets the checks below count the tests and inspect their values.
    Command(5204, {I(5), I(1)});
    EXPECT_TRUE(host.IsRouteBlocked());
    EXPECT_EQ(Ai().requestFlags, 0u);
    ASSERT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), 1u);
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests[0].step.z, dz);
    EXPECT_FLOAT_EQ(ChrAiStepRecordOf(&nav).stepClearTests[0].length, std::sqrt(dx * dx + dy * dy + dz * dz))
        << "three axes";

    // No target: nothing is tested and the earlier failure still blocks.
    Ai().searchCtrl->currentTarget.Set(nullptr);
    // Without a target the count stays at 1, so the refusal comes from the remembered block and
    // not from a new test.
    Command(5204, {I(5), I(1)});
    EXPECT_EQ(Ai().requestFlags, 0u);
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), 1u);

    // A clear step and reach: the block lifts, the cooldown starts.
    Ai().searchCtrl->currentTarget.Set(&target);
    Command(5204, {I(5), I(1)});
    EXPECT_FALSE(host.IsRouteBlocked());
    EXPECT_EQ(Ai().requestedAction, 5);
    EXPECT_FLOAT_EQ(host.GetRouteCheckCooldown(), 0.5f);
    // Within the cooldown reach is not asked again: the target off the mesh does not block yet.
    target.PlaceAt({-50.0f, 0.0f, -50.0f, 1.0f});
    // 0.4 of the 0.5 seconds has passed, so only the step test runs. It answers true from the
    // script, and action 6 goes through although its target is out of reach.
    host.AddTime(0.4f);
    Command(5204, {I(6), I(1)});
    EXPECT_FALSE(host.IsRouteBlocked());
    EXPECT_EQ(Ai().requestedAction, 6);
    // The two advances add up to the full half second, so reach is asked again and the target off
    // the mesh now blocks.
    host.AddTime(0.1f);
    // Action 6 is still requested from the command before. It has to go, or the flag check below
    // could not tell a refused request from an old one.
    Ai().ClearRequests();
    Command(5204, {I(6), I(1)});
    EXPECT_TRUE(host.IsRouteBlocked());
    EXPECT_EQ(Ai().requestFlags, 0u);

    // 5232 lifts the block and lets the next check test at once.
    Command(5232);
    EXPECT_FALSE(host.IsRouteBlocked());
    // The cooldown is left below zero, not at zero, so the next request with a target asks for
    // reach without any time having to pass.
    EXPECT_FLOAT_EQ(host.GetRouteCheckCooldown(), -0.1f);
    Ai().searchCtrl->currentTarget.Set(nullptr);
    // The same situation as the second request of this test, with no target, but no block is
    // remembered now and so the action goes through.
    Command(5204, {I(7), I(1)});
    EXPECT_EQ(Ai().requestedAction, 7);
}

// The player's host filters ids before the common handling. 9 and 62 become ordinary action
// requests; 10 raises no action flag and instead marks request slot 1 as pending, with both of its
// values 0.
TEST_F(AiCommandTest, APlayerAiTakesOnlyItsOwnActionIdsAndPostsItsRequestForTheOthers) {
    PlayerAi player(nullptr, nullptr, nullptr);
    player.character = &self.character;
    PlayerOrvaneCtrl playerHost(nodes.get());
    playerHost.BindPlayer(nullptr, &player, &search);
    for (zk_int32 id : {9, 62}) {
        player.ClearRequests();
        FakeEvent event(5204, {I(id)});
        playerHost.OnEvent(event, nullptr);
        EXPECT_EQ(player.requestedAction, id);
        EXPECT_FALSE(player.GetRequest(1).pending) << id;
    }
    // The pass with id 62 left the action flag set, so it is cleared before checking that id 10
    // does not raise it.
    player.ClearRequests();
    FakeEvent event(5204, {I(10)});
    playerHost.OnEvent(event, nullptr);
    EXPECT_EQ(player.requestFlags & 0x1u, 0u);
    EXPECT_TRUE(player.GetRequest(1).pending);
    EXPECT_EQ(player.GetRequest(1).a, 0);
    EXPECT_EQ(player.GetRequest(1).b, 0);
}

// ---- Settings

TEST_F(AiCommandTest, TheFlagCommandsRaiseTheirRequestFlags) {
    // Both words are compared in full, so a command that also raised a bit of another command
    // would fail its row.
    struct Case {
        zk_int32 id;
        Cells arguments;
        zk_uint32 first;
        zk_uint32 second;
    };
    // 5206 picks one of four flags from its two arguments: 1,1 gives 0x40, 1,0 gives 0x20, 0,1
    // gives 0x100 and 0,0 gives 0x80. Missing arguments count as 0. The output step sends these as
    // inputs 9, 11, 10 and 12.
    const Case cases[] = {
        {5205, {}, 0x8, 0},
        {5206, {I(1), I(1)}, 0x40, 0},
        {5206, {I(1)}, 0x20, 0},  // no second argument: kind 0
        {5206, {I(0), I(1)}, 0x100, 0},
        {5206, {}, 0x80, 0},
        {5207, {}, 0x2, 0},
        {5208, {}, 0x4, 0},
        {5235, {}, 0, 0x8},
        {5260, {}, 0x4000000, 0},
        {5261, {}, 0x8000000, 0},
        {5262, {}, 0x10000000, 0},
        {5270, {}, 0x400000, 0},
        {5271, {}, 0x800000, 0},
        {5280, {}, 0x20000000, 0},
        {5302, {}, 0, 0x40},
        {5421, {}, 0, 0x20},
        {5999, {}, 0, 0x80},
    };
    for (const Case& c : cases) {
        Ai().requestFlags = 0;
        Ai().requestFlags2 = 0;
        Command(c.id, c.arguments);
        EXPECT_EQ(Ai().requestFlags, c.first) << c.id;
        EXPECT_EQ(Ai().requestFlags2, c.second) << c.id;
    }
    // The no-operations and unknown ids write nothing.
    Ai().requestFlags = 0;
    Ai().requestFlags2 = 0;
    for (zk_int32 id : {91, 95, 5808, 5809, 5811, 5599, 5998}) {
        Command(id);
        EXPECT_EQ(Ai().requestFlags | Ai().requestFlags2, 0u) << id;
    }
}

// The first argument switches reactions on or off and the second picks the kinds: 0 to 2 name one
// kind, 3 to 5 a pair, and 7 or a missing argument all three.
TEST_F(AiCommandTest, HitReactionKindsSwitchTheirRelationKinds) {
    struct Case {
        Cells arguments;
        bool expected[3];
    };
    const Case cases[] = {
        {{I(1), I(0)}, {true, false, false}}, {{I(1), I(2)}, {false, false, true}},
        {{I(1), I(3)}, {true, true, false}},  {{I(1), I(4)}, {true, false, true}},
        {{I(1), I(5)}, {false, true, true}},  {{I(1), I(7)}, {true, true, true}},
        {{I(1)}, {true, true, true}},  // default -1
    };
    for (const Case& c : cases) {
        Ai().reactHostile = Ai().reactNeutral = Ai().reactClass2 = false;
        Command(5230, c.arguments);
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(Ai().GetHitReaction(kind), c.expected[kind]) << c.arguments.size() << " kind " << kind;
    }
    // The last row left all three reactions on, so switching kind 1 off must show in the neutral
    // one while the hostile one stays.
    Command(5230, {I(0), I(1)});
    EXPECT_FALSE(Ai().reactNeutral);
    EXPECT_TRUE(Ai().reactHostile);
}

// 5231 and 5233 split the record between them: the first resets totals and hit flags, the second
// only hit counters. A script can therefore restart its damage totals without losing its hit
// counts.
TEST_F(AiCommandTest, TheDamageRecordClearsItsTotalsButNotItsHitCountersWhich5233Clears) {
    ChrAiDamageRecord& record = Ai().GetDamageRecord();
    record = ChrAiDamageRecord();
    record.relationTotals[1] = 5;
    record.withoutAttacker = 2;
    record.special = 3;
    record.typeTotals[3] = 4;
    record.hitFlags = 0xF;
    for (zk_int32& counter : record.hitCounters) counter = 9;
    Command(5231);
    EXPECT_EQ(record.relationTotals[1] + record.withoutAttacker + record.special + record.typeTotals[3], 0);
    EXPECT_EQ(record.hitFlags, 0u);
    for (zk_int32 counter : record.hitCounters) EXPECT_EQ(counter, 9);

    Command(5233, {I(2)});
    EXPECT_EQ(record.hitCounters[2], 0);
    EXPECT_EQ(record.hitCounters[1], 9);
    Command(5233, {I(-1)});
    EXPECT_EQ(record.hitCounters[0], 9) << "a negative kind clears nothing";
    // Kind 5 clears every counter at once, unlike kind 2, which cleared just its own, and a
    // negative kind, which cleared none.
    Command(5233, {I(5)});
    for (zk_int32 counter : record.hitCounters) EXPECT_EQ(counter, 0);
}

// A change is held for a while: the new value, the old one and a 0.4 second timer are kept, and a
// repeat of the held value raises no flag during that time.
TEST_F(AiCommandTest, TheAttributeRequestHoldsANewValueAndSkipsThePendingOne) {
    self.character.attributes.attributeByte = 2;
    Command(5210, {I(2)});
    EXPECT_EQ(Ai().requestFlags, 0u) << "the current attribute is what 5100 answers";
    Command(5210, {I(3)});
    EXPECT_EQ(Ai().requestFlags, 0x10u);
    EXPECT_TRUE(Ai().attributeChangePending);
    EXPECT_EQ(Ai().teamTypeRequested, 3);
    EXPECT_EQ(Ai().teamTypePrevious, 2);
    EXPECT_FLOAT_EQ(Ai().teamChangeTimer, 0.4f);
    // Only the flag is cleared here; the held change stays. The next request for 3 is therefore
    // refused because of the hold and not because of a flag still standing.
    Ai().requestFlags = 0;
    Command(5210, {I(3)});
    EXPECT_EQ(Ai().requestFlags, 0u) << "already pending";
    // Back to the current one: flagged, but nothing held.
    Command(5210, {I(2)});
    EXPECT_EQ(Ai().requestFlags, 0x10u);
    EXPECT_EQ(Ai().teamTypeRequested, 3);
    // The hold runs out with the AI's think steps.
    Ai().flags |= ChrAi::kFlagReady;
    // The ready flag and a start delay of 0 let Think run its steps at once. One frame of 0.5
    // seconds then outlasts the 0.4 second hold.
    Ai().startDelay = 0;
    Ai().Think(GameTestSupport::Frame(0.5f));
    EXPECT_FALSE(Ai().attributeChangePending);
}

TEST_F(AiCommandTest, IndexedSettingsIgnoreIndexesOutsideTheirTables) {
    ZKTest::ChrAiTestGeneratorEntry generated(Ai());
    // 0x1AB is cut to its low byte 0xAB for the AI's own copy, and the generator entry gets the
    // low six bits of that, 0x2B.
    Command(5300, {I(3), I(0x1AB)});
    EXPECT_EQ(Ai().scriptFlags[3], 0xAB);
    EXPECT_EQ(generated.Flags()[3], 0x2B) << "published, six bits";
    // The published copy is zeroed by hand, so a second publish would bring 0x2B back. The AI's
    // own byte already holds 0xAB, so the command sees no change and leaves the copy alone.
    generated.Flags()[3] = 0;
    Command(5300, {I(3), I(0xAB)});
    EXPECT_EQ(generated.Flags()[3], 0) << "the same value publishes nothing";
    Command(5265, {I(3), I(1)});
    // Off is stored as 2 and on as 1. That leaves 0 for no request, the value ClearRequests puts
    // back.
    Command(5265, {I(0), I(0)});
    EXPECT_EQ(Ai().controlBits[3], 1);
    EXPECT_EQ(Ai().controlBits[0], 2);
    Command(5750, {I(7), I(12)});
    EXPECT_EQ(Ai().GetTargetAttention().GetMemberByte(7), 12);

    zk_uint8 aiBytes[8], memberBytes[8], flagRequests[4];
    std::memcpy(aiBytes, Ai().scriptFlags, 8);
    std::memcpy(memberBytes, Ai().GetTargetAttention().memberBytes, 8);
    std::memcpy(flagRequests, Ai().controlBits, 4);
    // One below the tables, one past their eight entries and one far outside. The control bits
    // have only four entries, so index 4 is tried separately for them.
    for (zk_int32 index : {-1, 8, 1 << 20}) {
        Command(5300, {I(index), I(1)});
        Command(5265, {I(index), I(1)});
        Command(5750, {I(index), I(1)});
    }
    Command(5265, {I(4), I(1)});
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Ai().scriptFlags[i], aiBytes[i]) << i;
        EXPECT_EQ(Ai().GetTargetAttention().GetMemberByte(i), memberBytes[i]) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Ai().controlBits[i], flagRequests[i]) << i;
    EXPECT_EQ(generated.Flags()[3], 0);
}

TEST_F(AiCommandTest, ValueSettingsAndHostBytesAreWritten) {
    host.AddTime(0.0f);
    Command(5000, {I(-42)});
    Command(5301, {I(12)});
    Command(5400, {I(4)});
    Command(5751, {F(2.5f)});
    EXPECT_EQ(Ai().scriptValue, -42);
    EXPECT_EQ(Ai().forcedMachine2State, 12);
    EXPECT_EQ(Ai().behaviourMode, 4);
    EXPECT_EQ(Ai().GetTargetAttention().widthScale, 2.5f);
    Ai().pathPending = true;
    Command(5236);
    EXPECT_FALSE(Ai().pathPending);

    Command(5272) /* without an entry: nothing */;
    ZKTest::ChrAiTestGeneratorEntry generated(Ai());
    // All three low bits are set beforehand, so the result 0x3 shows that 5272 takes away only bit
    // 0x4.
    generated.SetFlagByte(0x7);
    Command(5272);
    EXPECT_EQ(generated.FlagByte(), 0x3u);
    self.character.Place(4.0f, 0.0f, 5.0f);
    // Set by hand so that the reset is visible. Moving the home makes the triangle found for the
    // old one stale, which is why 5805 has to drop it.
    generated.link.homeTriangleKnown = 1;
    Command(5805);
    EXPECT_EQ(generated.link.GetHomePosition().x, 4.0f);
    EXPECT_EQ(generated.link.homeValid, 1) << "stored and published";
    EXPECT_EQ(generated.link.homeTriangleKnown, 0) << "the home triangle is found again";

    // The mode is the command id less 5290, so 5293 selects mode 3 and 5297 mode 7.
    for (zk_int32 id = 5290; id <= 5297; ++id) {
        Command(id);
        EXPECT_EQ(Ai().mapObjectCtrl.GetMode(), id - 5290);
    }
    Command(5298);
    EXPECT_FLOAT_EQ(Ai().mapObjectCtrl.GetWatchTimer(), 10.0f);
}

TEST_F(AiCommandTest, SpecialEffectsAndTheSessionSettingGoToTheirOwners) {
    // Only the low byte of the second argument is carried, so 0x105 arrives as 0x05. The other
    // request fields checked below are supplied by the command, not by the script.
    Command(5281, {I(3100), I(0x105)});
    ASSERT_EQ(self.character.effects.addedRequests.size(), 1u);
    const SpEffectRequest& request = self.character.effects.addedRequests[0];
    EXPECT_EQ(request.effectId, 3100);
    EXPECT_EQ(request.count, 1);
    EXPECT_EQ(request.key, -1.0f);
    EXPECT_EQ(request.stateTypeIndex, 127);
    EXPECT_EQ(request.carriedByte, 0x05);
    Command(5282, {I(3100)});
    EXPECT_EQ(self.character.effects.removedEffects, std::vector<zk_int32>{3100});

    NetSvrManager server;
    NetRegistryStandIn registry;
    registry.server = &server;
    // The registry is shared beyond this test and is about to point at local objects, so the
    // earlier one is remembered and put back at the end.
    NetManagerRegistry* previous = GetNetManagerRegistry();
    SetNetManagerRegistry(&registry);
    Command(5283, {I(1)});
    EXPECT_TRUE(server.sessionSetting);
    SetNetManagerRegistry(nullptr);
    // With no registry installed, the command cannot reach a server. The setting stays true from
    // the earlier call although 0 was passed.
    Command(5283, {I(0)});
    EXPECT_TRUE(server.sessionSetting) << "only with online play set up";
    SetNetManagerRegistry(previous);
}

// ---- Positions, formation and routes

TEST_F(AiCommandTest, PositionRequestsTakeTheStandPointTheHomeOrTheTarget) {
    // The stand point is searched at once although the countdown runs.
    CommandCharacter other;
    other.Place(0.0f, 0.0f, 20.0f);
    ZKTest::FakeCharacterTarget target(&other);
    other.GetPosition(&target.position);
    target.targetPoint = target.position;
    Ai().searchCtrl->currentTarget.Set(&target);
    target.direction = {-1.0f, 0.0f, 0.0f, 0.0f};
    auto point = std::make_unique<ZKTest::FakeLocationTarget>();
    point->PlaceAt({0.0f, 0.0f, 10.0f, 1.0f});
    // Category and word are what the two arguments of 5600 are matched against: 1, 2 finds this
    // point and 9, 9 finds none.
    point->category = 1;
    point->word = 2;
    point->direction = {1.0f, 0.0f, 0.0f, 0.0f};
    ZKTest::RegisterTarget(game->GetTargetManager(), point.get());
    // Moving the pointer leaves the target at the same address, so the one the manager was given
    // above stays valid.
    registered.push_back(std::move(point));

    Command(5600, {I(9), I(9)});
    EXPECT_EQ(Ai().requestFlags2, 0u) << "no point of those categories";
    // The failed search started the countdown. The assertion makes sure it is running, otherwise
    // the next command would not show that 5600 searches regardless of it.
    ASSERT_GT(host.GetStandPointCountdown(), 0.0f);
    Command(5600, {I(1), I(2)});
    EXPECT_EQ(Ai().requestFlags2, 0x10u);
    EXPECT_EQ(Ai().positionRequestPoint.z, 10.0f);
    EXPECT_EQ(Ai().positionRequestDirection.x, 1.0f);
    EXPECT_FALSE(host.IsStandPointFound()) << "the found flag is cleared";

    Ai().requestFlags2 = 0;
    Command(5601);
    EXPECT_EQ(Ai().requestFlags2, 0u) << "no generator entry, no home";
    ZKTest::ChrAiTestGeneratorEntry generated(Ai());
    generated.link.homePosition = {7.0f, 0.0f, 0.0f, 1.0f};
    Command(5601);
    EXPECT_EQ(Ai().positionRequestPoint.x, 7.0f);
    EXPECT_EQ(Ai().positionRequestDirection.z, 1.0f);

    Command(5602);
    EXPECT_EQ(Ai().positionRequestPoint.z, 20.0f);
    EXPECT_FLOAT_EQ(Ai().positionRequestDirection.x, -1.0f) << "the target's facing";
    Ai().searchCtrl->currentTarget.Set(nullptr);
    // The point is zeroed so that a command writing the old target position, with z 20, would be
    // noticed now that there is no target.
    Ai().positionRequestPoint = {};
    Command(5602);
    EXPECT_EQ(Ai().positionRequestPoint.z, 0.0f);
}

// A group of four AIs (indices 0-3, the first the leader).
struct Formation {
    Formation() {
        for (int i = 0; i < 4; ++i) {
            members[i] = std::make_unique<ChrAi>(nullptr);
            group.Add(*members[i]);
        }
    }
    ChrAiGroupMember& Member(int i) { return members[i]->GetGroupMember(); }
    // Declared before the group, so the group goes first on destruction. Its list runs through the
    // member records inside these AIs, which must still exist at that moment.
    std::unique_ptr<ChrAi> members[4];
    ZKTest::ChrAiTestGroup group;
};

// The second argument of 5702 is a mode and the first says who is placed: 40 is every member, 30
// the AI itself and a small number the member with that index. Angles come in degrees and are
// stored in radians.
TEST_F(AiCommandTest, FormationCommandsSetSharedValuesSlotsAndTheLeader) {
    Formation formation;
    ChrAi& self = *formation.members[2];
    // The host now acts for the third member, so the commands below change this group and not the
    // AI of the fixture. Starting with a member that is not the leader gives 5703 something to
    // change.
    host.Bind(nullptr, &self, &search);

    Command(5700, {I(1), I(33)});
    EXPECT_EQ(formation.group.group.sharedValues[1], 33);
    // 100 is 64 + 36, and the low six bits keep the 36.
    Command(5700, {I(1), I(100)});
    EXPECT_EQ(formation.group.group.sharedValues[1], 36) << "values keep their low six bits";
    Command(5700, {I(-1), I(5)});
    Command(5700, {I(4), I(5)});
    for (int i : {0, 2, 3}) EXPECT_EQ(formation.group.group.sharedValues[i], 0) << i;

    // Every member, mode 2: each member at index x distance (index 0 at 0); the angle in radians.
    Command(5702, {I(40), I(2), F(90.0f), F(2.0f)});
    // With a distance of 2, mode 2 puts the members at 0, 2, 4 and 6. The single placements
    // further down are checked against these values, so member 1 must still be at 2 at the end.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(formation.Member(i).formationActive, 1) << i;
        EXPECT_NEAR(formation.Member(i).distance, 2.0f * i, 1e-4f) << i;
        EXPECT_NEAR(formation.Member(i).angle, 1.5707964f, 1e-4f) << i;
    }
    // 30 is the AI itself, mode 0; a member index alone.
    Command(5702, {I(30), I(0), F(0.0f), F(3.0f)});
    EXPECT_NEAR(formation.Member(2).distance, 3.0f, 1e-4f);
    EXPECT_NEAR(formation.Member(0).distance, 0.0f, 1e-4f);
    Command(5702, {I(3), I(0), F(45.0f), F(1.0f)});
    EXPECT_NEAR(formation.Member(3).distance, 1.0f, 1e-4f);
    EXPECT_NEAR(formation.Member(1).distance, 2.0f, 1e-4f);

    Command(5703);
    EXPECT_EQ(formation.group.group.members, &formation.Member(2));
    // The new leader moves to the front and the others keep their order behind it, so the old
    // indices 2, 0, 1, 3 become 0 to 3.
    const ChrAi* order[4] = {&self, formation.members[0].get(), formation.members[1].get(),
                             formation.members[3].get()};
    int i = 0;
    for (const AiGroupMember* member = formation.group.group.members; member != nullptr; member = member->next, ++i) {
        // Stops the walk before order is read past its four entries, should the list be longer
        // than expected or loop back on itself.
        ASSERT_LT(i, 4);
        EXPECT_EQ(member->ai, order[i]) << i;
        EXPECT_EQ(member->index, i) << i;
    }
}

TEST_F(AiCommandTest, RouteOrdersMakeTheFollowersRequests) {
    ChrAiNavimeshCtrl& nav = Ai().GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(nav);
    mesh.StandOn(0, 10);
    // Whether the order asked the follower for a route (every request clears the frame byte).
    const auto asks = [&](zk_int32 id, const Cells& arguments) {
        // The byte is set first and every route request resets it to 0, so a 0 afterwards means
        // that this very command asked. A command that gives up early leaves the 1 standing.
        nav.frameByte = 1;
        Command(id, arguments);
        return nav.frameByte == 0;
    };
    EXPECT_FALSE(asks(5800, {})) << "no target";
    EXPECT_FALSE(asks(5801, {})) << "no generator entry";
    EXPECT_FALSE(asks(5804, {I(0), I(1)})) << "no generator entry";

    ZKTest::FakeLocationTarget target;
    target.PlaceAt({1.0f, 0.0f, 9.0f, 1.0f});
    Ai().searchCtrl->currentTarget.Set(&target);
    ZKTest::ChrAiTestGeneratorEntry generated(Ai());
    generated.settings.SetLinkLocationId2(0, 11);
    generated.settings.SetLinkLocationId2(1, 12);
    generated.link.homePosition = {5.0f, 0.0f, 5.0f, 1.0f};
    Ai().waypoint = {0.5f, 0.0f, 2.5f, 1.0f};
    // These three take no arguments; between them, the target, the home and the waypoint set above
    // give the orders something to go by.
    for (zk_int32 id : {5800, 5801, 5810}) EXPECT_TRUE(asks(id, {})) << id;
    EXPECT_TRUE(asks(5803, {I(99), I(31)}));
    EXPECT_TRUE(asks(5804, {I(99), I(1)}));
    EXPECT_TRUE(asks(5806, {I(99), I(2), I(3)}));
    // The waypoint becomes the goal point as it stands.
    EXPECT_TRUE(asks(5807, {}));
    EXPECT_EQ(nav.goalPoint.z, 2.5f);
    // Out of the current part: the planner's escape.
    Command(5812);
    EXPECT_NE(nav.planner->GetRequestBits() & NvRoutePlanner::kRequestEscape, 0u);

    // With its profile registered, the option moves it to the new capability bits.
    const zk_uint32 before = nav.GetCapabilityBits();
    // The agent's current bits are registered and remembered as such, so that a changed option has
    // to move a registration: the old profile's count must fall to 0 and the new one's rise to 1.
    nav.graphWorld->RegisterProfile(before);
    nav.registeredBits = before;
    nav.profileRegistered = 1;
    Command(5820, {I(5), I(1)});
    EXPECT_TRUE(nav.GetOption(5));
    EXPECT_NE(nav.GetCapabilityBits() & 0x10u, 0u) << "option 5 lets the agent climb drops";
    EXPECT_EQ(nav.registeredBits, before | 0x10u);
    EXPECT_EQ(nav.graphWorld->GetProfileRegistrations(static_cast<zk_int32>(before & 0x7F7u)), 0);
    EXPECT_EQ(nav.graphWorld->GetProfileRegistrations(static_cast<zk_int32>((before | 0x10u) & 0x7F7u)), 1);
    // An option number outside the table is ignored when set and reads back as false.
    Command(5820, {I(99), I(1)});
    EXPECT_FALSE(nav.GetOption(99));
    Command(5821, {I(1)});
    EXPECT_TRUE(nav.routeFlag);
    // A route to the target leaves option 9 as it was.
    EXPECT_TRUE(asks(5800, {}));
    EXPECT_FALSE(nav.GetOption(9));
}

}  // namespace ChrOrvaneCtrlAiCommandsTest
