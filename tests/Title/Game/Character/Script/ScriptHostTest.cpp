// The script hosts: the common host's timers, value slots, state time and state random, its
// randoms from the game's shared generator, the multi-frame command nodes, the common commands and
// queries, and the AI host's routing, countdowns and state-entry draws. Commands, queries and state
// entries come from a scripted fake machine (events and queries built over the runtime's
// interfaces, state entries through the hook) and, for the machine's own step, from compiled
// scripts written by the fixture writer.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Title/App/GameTestSupport.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Game/Character/Script/OrvaneHostTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Character/Ai/PlayerAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/CommonOrvaneCtrl.h"
#include "Title/Source/Game/Character/Script/PlayerOrvaneCtrl.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/World/Manager/GameManager.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshTestMesh.h"

namespace ScriptHostTest {

using Orvane::OrvaneValue;
using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeEvent;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// The scripted fake machine: commands, queries and state entries handed to a host as a machine
// would hand them during its step.
void Command(CommonOrvaneCtrl& host, zk_int32 id, const Cells& arguments = {}) {
    FakeEvent event(id, arguments);
    host.OnEvent(event, host.GetMachine());
}
OrvaneValue Ask(CommonOrvaneCtrl& host, zk_int32 id, const Cells& arguments = {}) {
    return host.Query(FakeQuery(id, arguments), host.GetMachine());
}
void EnterState(CommonOrvaneCtrl& host) {
    host.OnHook(host.GetMachine());
}

// A multi-frame command of the tests: id 500 uses slot 0 and marks its node to end at a state
// entry when its first argument is set; the host records what happens to the nodes.
struct TestNode : OrvaneCommandNode {
    zk_float32 remaining;
    zk_int32 frames;
};
class NodeHost : public ChrOrvaneCtrl {
public:
    static constexpr zk_int32 kMultiFrameCommand = 500;
    using ChrOrvaneCtrl::ChrOrvaneCtrl;
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        if (event.GetId() != kMultiFrameCommand) return ChrOrvaneCtrl::OnEvent(event, machine);
        TestNode* node = FindCommandNode<TestNode>(kMultiFrameCommand, 0);
        if (node == nullptr) return;
        issued.push_back(node->IsContinued());
        if (!node->IsContinued()) {
            node->remaining = 1.0f;
            if (ArgumentFlag(event, 1)) node->SetEndsAtStateEntry();
        }
    }
    void ContinueCommand(zk_float32 dt, OrvaneCommandNode* node) override {
        static_cast<TestNode*>(node)->remaining -= dt;
        ++static_cast<TestNode*>(node)->frames;
    }
    void EndCommand(OrvaneCommandNode* node) override {
        ended.push_back(static_cast<TestNode*>(node)->frames);
    }
    std::vector<bool> issued;
    std::vector<zk_int32> ended;
};

class ScriptHostTest : public OrvaneHostTestSupport::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (HasFatalFailure()) return;
    }
    void TearDown() override {
        EXPECT_EQ(nodes->GetAllocatedBlockCount(), 0u) << "every node went back to the node allocator";
        HostTest::TearDown();
    }
    // The generator's state whose next word is w (x = 0 makes t = 0, so the next word is
    // w' ^ (w' >> 19) of the stored w').
    void NextWordIs(zk_uint32 word) {
        XorShiftRandom& random = game->GetRandom();
        zk_uint32 stored = 0;
        // Inverting w ^ (w >> 19): the top 19 bits pass unchanged, the low 13 follow from them.
        stored = word & 0xFFFFE000u;
        stored |= (word ^ (stored >> 19)) & 0x1FFFu;
        random.state = {0, 0, 0, stored};
        ASSERT_EQ(XorShiftRandom(random).Next(), word);
    }
};

TEST_F(ScriptHostTest, TimersRunFromConstructionAndCommandsTwoToFourRestartResumeAndPauseThem) {
    CommonOrvaneCtrl host(nodes.get());
    host.AddTime(0.25f);
    for (zk_int32 slot = 0; slot < 4; ++slot) EXPECT_EQ(host.GetTimer(slot), 0.25f) << slot;
    EXPECT_EQ(host.GetStateTime(), 0.25f);

    Command(host, 4, {I(1)});  // pause timer 1
    host.AddTime(0.5f);
    EXPECT_EQ(host.GetTimer(1), 0.25f);
    Command(host, 3, {I(1)});  // resume: continues from its value
    host.AddTime(0.5f);
    EXPECT_EQ(host.GetTimer(1), 0.75f);
    Command(host, 4, {F(2.9f)});  // a float slot truncates: timer 2
    Command(host, 2, {I(2)});     // start: restarts a paused timer at 0.0 and runs it
    host.AddTime(0.125f);
    EXPECT_EQ(host.GetTimer(2), 0.125f);
    EXPECT_TRUE(host.IsTimerRunning(2));

    // Slots outside 0..3 change nothing; a string argument reads as slot 0.
    Command(host, 4, {I(4)});
    Command(host, 4, {I(-1)});
    Command(host, 2, {I(7)});
    for (zk_int32 slot = 0; slot < 4; ++slot) EXPECT_TRUE(host.IsTimerRunning(slot)) << slot;
    Command(host, 4, {OrvaneValue::FromString(nullptr)});
    Command(host, 4);  // a missing argument reads as integer 0 too
    EXPECT_FALSE(host.IsTimerRunning(0));
    Command(host, 90);
    Command(host, 12345);  // unknown: nothing
    EXPECT_TRUE(host.IsTimerRunning(1));
}

TEST_F(ScriptHostTest, CommonQueriesAnswerTheSlotsTheStateAndTheEventFlags) {
    CommonOrvaneCtrl host(nodes.get());
    NextWordIs(41);
    Command(host, 1, {I(3), I(10), I(19)});  // 10 + 41 mod 10
    EXPECT_EQ(Ask(host, 1, {I(3)}).GetInt(), 11);
    Command(host, 1, {I(4), I(10), I(19)});  // ignored, and draws nothing
    EXPECT_EQ(Ask(host, 1, {I(0)}).GetInt(), 0);
    host.AddTime(1.5f);
    const OrvaneValue timer = Ask(host, 2, {F(1.0f)});
    EXPECT_TRUE(timer.IsFloat());
    EXPECT_EQ(timer.GetFloat(), 1.5f);
    // Outside 0..3: -1 and -1.0.
    for (zk_int32 slot : {-1, 4, 100000}) {
        EXPECT_EQ(Ask(host, 1, {I(slot)}).GetInt(), -1) << slot;
        const OrvaneValue outside = Ask(host, 2, {I(slot)});
        EXPECT_TRUE(outside.IsFloat());
        EXPECT_EQ(outside.GetFloat(), -1.0f) << slot;
    }
    EXPECT_EQ(Ask(host, 3).GetFloat(), 1.5f);
    EXPECT_EQ(Ask(host, 5).GetInt(), 0);
    // The flag query reads the event flags, which a play's event manager keeps.
    DestroyGameManager(GetGlobalHeapAllocator());
    game = StartInPlay();
    ASSERT_NE(ZKTest::OpenEventFlags(), nullptr);
    SetEventFlag(201000, true);
    EXPECT_EQ(Ask(host, 6, {I(201000)}).GetInt(), 1);
    EXPECT_EQ(Ask(host, 6, {I(201001)}).GetInt(), 0);
    // An unknown query answers the integer -1.
    for (zk_int32 id : {0, 7, 90, 5000, 7000}) {
        const OrvaneValue answer = Ask(host, id);
        EXPECT_TRUE(answer.IsInt());
        EXPECT_EQ(answer.GetInt(), -1) << id;
    }
}

TEST_F(ScriptHostTest, TheStateRandomIsStableWithinAStateAndDrawnAgainAtEachEntry) {
    CommonOrvaneCtrl host(nodes.get());
    NextWordIs(0xFFFFFFFFu);
    EnterState(host);
    EXPECT_EQ(host.GetStateRandom(), 1.0f);
    EXPECT_EQ(Ask(host, 4, {I(10), I(20)}).GetFloat(), 20.0f);
    EXPECT_EQ(Ask(host, 4, {I(10), I(20)}).GetFloat(), 20.0f);
    host.AddTime(0.5f);
    NextWordIs(0x80000000u);
    EnterState(host);
    EXPECT_EQ(host.GetStateTime(), 0.0f);
    const zk_float32 answer = Ask(host, 4, {F(10.0f), F(20.0f)}).GetFloat();
    EXPECT_NEAR(answer, 15.0f, 1e-5f);
    EXPECT_EQ(Ask(host, 4, {F(10.0f), F(20.0f)}).GetFloat(), answer);
}

TEST_F(ScriptHostTest, RandomsDrawTheSharedGenerator) {
    CommonOrvaneCtrl host(nodes.get());
    // n = max - min + 1 = 0: the raw word.
    NextWordIs(0xDEADBEEFu);
    EXPECT_EQ(host.NextRandom(10, 9), static_cast<zk_int32>(0xDEADBEEFu));
    for (zk_int32 i = 0; i < 200; ++i) {
        const zk_int32 value = host.NextRandom(-5, 5);
        ASSERT_GE(value, -5);
        ASSERT_LE(value, 5);
    }
    // f = 1.0 is included.
    NextWordIs(0xFFFFFFFFu);
    EXPECT_EQ(host.RandomRange(2.0f, 5.0f), 5.0f);
    NextWordIs(0);
    EXPECT_EQ(host.RandomRange(2.0f, 5.0f), 2.0f);
    // The host draws exactly what the game's generator gives next.
    XorShiftRandom copy = game->GetRandom();
    EXPECT_EQ(host.NextRandom(0, 99), static_cast<zk_int32>(copy.NextInRange(0, 99)));
    // Without a game there is no generator: the lower bound.
    DestroyGameManager(GetGlobalHeapAllocator());
    EXPECT_EQ(host.NextRandom(3, 9), 3);
    EXPECT_EQ(host.RandomRange(2.0f, 5.0f), 2.0f);
}

TEST_F(ScriptHostTest, ACommandIssuedInConsecutiveStepsKeepsOneNodeUntilAStepWithoutIt) {
    {
        NodeHost host(nodes.get());
        Command(host, NodeHost::kMultiFrameCommand);
        host.AddTime(0.25f);
        ASSERT_EQ(host.GetCommandNodeCount(), 1);
        const OrvaneCommandNode* node = host.GetCommandNodes();
        EXPECT_EQ(node->commandId, NodeHost::kMultiFrameCommand);
        EXPECT_EQ(node->GetSlot(), 0);
        EXPECT_EQ(node->flags & OrvaneCommandNode::kTouched, 0) << "the sweep clears the touched bit";

        Command(host, NodeHost::kMultiFrameCommand);
        EXPECT_EQ(host.GetCommandNodes(), node);
        EXPECT_NE(node->flags & OrvaneCommandNode::kContinued, 0);
        host.AddTime(0.25f);
        EXPECT_EQ(static_cast<const TestNode*>(node)->remaining, 0.5f) << "continued in both sweeps";
        EXPECT_EQ(host.issued, (std::vector<bool>{false, true}));
        EXPECT_TRUE(host.ended.empty());

        host.AddTime(0.25f);  // not issued: ended and freed in this sweep
        EXPECT_EQ(host.ended, std::vector<zk_int32>{2});
        EXPECT_EQ(host.GetCommandNodeCount(), 0);
        EXPECT_EQ(nodes->GetAllocatedBlockCount(), 0u);

        // A state entry keeps an ordinary node, which ends at the next sweep unless issued again.
        Command(host, NodeHost::kMultiFrameCommand);
        EnterState(host);
        EXPECT_EQ(host.GetCommandNodeCount(), 1);
        Command(host, NodeHost::kMultiFrameCommand);
        host.AddTime(0.25f);
        EXPECT_EQ(host.issued.back(), true);
        EXPECT_EQ(host.GetCommandNodeCount(), 1);
        // Stop frees the nodes without ending them.
        host.Stop();
        EXPECT_EQ(host.GetCommandNodeCount(), 0);
        EXPECT_EQ(host.ended.size(), 1u);
        Command(host, NodeHost::kMultiFrameCommand);
    }  // destruction frees the last node
}

TEST_F(ScriptHostTest, ANodeMarkedToEndAtAStateEntryEndsThereEvenWhenIssuedAgain) {
    NodeHost host(nodes.get());
    Command(host, NodeHost::kMultiFrameCommand, {I(1)});
    host.AddTime(0.1f);
    const OrvaneCommandNode* first = host.GetCommandNodes();
    ASSERT_NE(first, nullptr);
    // The new state's entry issues it again: a new node then.
    EnterState(host);
    EXPECT_EQ(host.ended, std::vector<zk_int32>{1});
    Command(host, NodeHost::kMultiFrameCommand, {I(1)});
    EXPECT_EQ(host.issued, (std::vector<bool>{false, false}));
    host.AddTime(0.1f);
    EXPECT_EQ(host.GetCommandNodeCount(), 1);
    host.Stop();
}

TEST_F(ScriptHostTest, NegativeSlotsAlwaysMakeNewNodesAndAFullAllocatorSkipsTheCommand) {
    NodeHost host(nodes.get());
    EXPECT_NE(host.FindCommandNode(7, -3, sizeof(OrvaneCommandNode), 4), nullptr);
    OrvaneCommandNode* second = host.FindCommandNode(7, -3, 64, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSlot(), -3);
    EXPECT_EQ(reinterpret_cast<zk_uintptr>(second) % 16, 0u);
    EXPECT_EQ(host.GetCommandNodeCount(), 2);
    // Slots are told apart within a command id.
    OrvaneCommandNode* slot4095 = host.FindCommandNode(7, 4095, 16, 8);
    EXPECT_EQ(host.FindCommandNode(7, 4095, 16, 8), slot4095);
    EXPECT_NE(host.FindCommandNode(8, 4095, 16, 8), slot4095);
    host.AddTime(0.0f);
    host.AddTime(0.0f);
    EXPECT_EQ(host.GetCommandNodeCount(), 0);

    NodeHost starved(nullptr);
    EXPECT_EQ(starved.FindCommandNode(7, 0, 16, 8), nullptr);
    Command(starved, NodeHost::kMultiFrameCommand);
    starved.AddTime(0.1f);
    EXPECT_TRUE(starved.issued.empty());
}

TEST_F(ScriptHostTest, TheAiHostHandsIds7000To7999ToTheSearchControllerFirst) {
    ChrOrvaneCtrl host(nodes.get());
    SearchOrvaneCtrl search;
    ChrAi ai(nullptr);
    EXPECT_FALSE(host.Bind(nullptr, &ai, &search)) << "no data, no character";
    TargetBulletCtrl target(0);
    search.currentTarget.Set(&target);
    Command(host, 6999);
    Command(host, 8000);
    EXPECT_EQ(search.currentTarget.GetTarget(), &target) << "ids outside the range are the host's";
    Command(host, 7010);
    Command(host, 7009);
    EXPECT_EQ(search.currentTarget.GetTarget(), nullptr);
    EXPECT_EQ(search.savedTarget.GetTarget(), &target);
    Command(host, 4, {I(0)});  // still a common command
    EXPECT_FALSE(host.IsTimerRunning(0));
    search.searchIssued = 1;
    EXPECT_EQ(Ask(host, 7303).GetInt(), 1);
    EXPECT_EQ(Ask(host, 7500).GetInt(), 0) << "an id in the range without an answer";
    EXPECT_EQ(Ask(host, 8000).GetInt(), -1);
    EXPECT_EQ(Ask(host, 1, {I(0)}).GetInt(), 0);
    // Without a search controller every id is the host's own.
    ChrOrvaneCtrl alone(nodes.get());
    EXPECT_EQ(Ask(alone, 7500).GetInt(), -1);
}

TEST_F(ScriptHostTest, TheAiHostCountsDownAndDrawsAtEachStateEntry) {
    ChrOrvaneCtrl host(nodes.get());
    SearchOrvaneCtrl search;
    ChrAi ai(nullptr);
    host.Bind(nullptr, &ai, &search);
    EXPECT_EQ(host.GetMode4Random(), 1);
    host.AddTime(0.25f);
    host.AddTime(0.5f);
    for (zk_float32 countdown : {host.GetMoveCheckCooldown(), host.GetRouteCheckCooldown(),
                                 host.GetStandPointCountdown(), host.GetCrowdCountdown()})
        EXPECT_EQ(countdown, -0.75f) << "countdowns go below zero freely";
    EXPECT_EQ(host.GetTimer(3), 0.75f);

    // Outside behaviour mode 4 the generator is drawn for the state random, then for the AI's own
    // word.
    XorShiftRandom before = game->GetRandom();
    EnterState(host);
    before.Next();
    const zk_uint32 aiWord = before.Next();
    EXPECT_EQ(game->GetRandom().state.w, before.state.w);
    EXPECT_EQ(host.GetMode4Random(), 1);
    EXPECT_EQ(ai.randomWord, aiWord);

    ai.behaviourMode = 4;
    for (zk_int32 entry = 0; entry < 3; ++entry) {
        // The state random draws first, then the mode-4 random its own word, then the AI.
        XorShiftRandom& random = game->GetRandom();
        XorShiftRandom expected = random;
        expected.Next();
        const zk_uint32 mode4Word = expected.Next();
        const zk_uint32 entryWord = expected.Next();
        EnterState(host);
        EXPECT_EQ(host.GetMode4Random(), static_cast<zk_int32>(mode4Word & 3u)) << entry;
        EXPECT_GE(host.GetMode4Random(), 0);
        EXPECT_LE(host.GetMode4Random(), 3);
        EXPECT_EQ(ai.randomWord, entryWord) << entry;
        EXPECT_EQ(random.state.w, expected.state.w) << entry;
    }
    EXPECT_EQ(host.GetStateCounter(), 0);
}

// ---- the machine's own step ----

// Map 10, state 0: while events set value slot 2 to 5 and pause timer 1; it moves to state 1 once
// timer 0 reaches 0.5 s. State 1 stays; its entry events issue command 500 with a set first
// argument, its while events command 500 plain. Map 11 answers query 3 through command 7000.
ZKTest::Bytes HostScript() {
    using ZKTest::OrvaneByteCode;
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 first = writer.AddMap(10, 2);
    const zk_int32 other = writer.AddMap(11, 1);
    ZKTest::OrvaneScriptCondition timerDone;
    timerDone.test = OrvaneByteCode().Small(2).Small(0).Op(133).Float(0.5f).Op(148).End();
    timerDone.target = first + 1;
    writer.conditions = {timerDone};
    auto event = [](zk_int32 id, std::vector<OrvaneByteCode> arguments) {
        ZKTest::OrvaneScriptEvent e;
        e.kind = 1;
        e.id = id;
        e.arguments = std::move(arguments);
        return e;
    };
    writer.states[first].conditions = {0};
    writer.states[first].whileEvents = {
        event(1, {OrvaneByteCode().Small(2).End(), OrvaneByteCode().Small(5).End(),
                  OrvaneByteCode().Small(5).End()}),
        event(4, {OrvaneByteCode().Small(1).End()})};
    writer.states[first + 1].entryEvents = {
        event(NodeHost::kMultiFrameCommand, {OrvaneByteCode().Small(1).End()})};
    writer.states[first + 1].whileEvents = {event(NodeHost::kMultiFrameCommand, {})};
    writer.states[other].whileEvents = {event(7000, {OrvaneByteCode().Small(3).Op(132).End()})};
    return writer.Build();
}

class ScriptMachineTest : public ScriptHostTest {
protected:
    ScriptMachineTest() : scripts(1 << 17) {}
    void SetUp() override {
        ScriptHostTest::SetUp();
        data = OrvaneData::Create(scripts.get());
        data->AddRef();
        const ZKTest::Bytes script = HostScript();
        ASSERT_TRUE(data->Load(script.data(), static_cast<zk_uint32>(script.size())));
    }
    void TearDown() override {
        EXPECT_EQ(data->GetRefCount(), 1) << "the hosts released the script";
        data->Unref();
        ScriptHostTest::TearDown();
    }
    ZKTest::BufferHeap scripts;
    OrvaneData* data = nullptr;
};

TEST_F(ScriptMachineTest, AddTimeStepsTheMachineWhoseCommandsQueriesAndEntriesReachTheHost) {
    NodeHost host(nodes.get());
    ChrAi ai(nullptr);
    SearchOrvaneCtrl search;
    EXPECT_FALSE(host.Bind(data, &ai, &search)) << "the AI has no character";
    CharacterCtrl character(GetGlobalHeapAllocator(), 0, 1);
    ai.character = &character;
    EXPECT_TRUE(host.Bind(data, &ai, &search));
    EXPECT_EQ(host.GetAi(), &ai);
    EXPECT_FALSE(host.Start(12));
    EXPECT_EQ(host.GetMachineId(), -1);
    NextWordIs(0xFFFFFFFFu);
    ASSERT_TRUE(host.Start(10));
    EXPECT_EQ(host.GetMachineId(), 10);
    EXPECT_EQ(host.GetStateRandom(), 1.0f);

    host.AddTime(0.25f);
    EXPECT_EQ(host.GetValueSlot(2), 5);
    EXPECT_FALSE(host.IsTimerRunning(1));
    EXPECT_EQ(host.GetTimer(0), 0.25f);
    host.AddTime(0.25f);
    EXPECT_EQ(ai.randomWord, 0u) << "no state entered yet";
    // Timer 0 is 0.5: the transition fires, the entry issues the command, the while events
    // continue it in the same step. The entry draws the state random, then the AI's word.
    XorShiftRandom expected = game->GetRandom();
    expected.Next();
    const zk_uint32 entryWord = expected.Next();
    host.AddTime(0.25f);
    EXPECT_EQ(ai.randomWord, entryWord);
    EXPECT_EQ(host.GetStateTime(), 0.25f) << "restarted at the entry, then the frame's time";
    ASSERT_EQ(host.GetCommandNodeCount(), 1);
    EXPECT_NE(host.GetCommandNodes()->flags & OrvaneCommandNode::kEndsAtStateEntry, 0);
    host.AddTime(0.25f);
    EXPECT_EQ(host.GetCommandNodeCount(), 1);
    // Suspended: no step, so the command is not issued and its node ends; the time still runs.
    host.SetSuspended(true);
    host.AddTime(0.25f);
    EXPECT_EQ(host.GetCommandNodeCount(), 0);
    EXPECT_EQ(host.GetTimer(0), 1.25f);
    host.SetSuspended(false);

    // The other machine asks query 3 and hands the answer to the search controller's command.
    ASSERT_TRUE(host.Start(11));
    host.AddTime(0.5f);
    EXPECT_EQ(search.searchIssued, 1) << "command 7000 ran its search";
    host.Stop();
    EXPECT_EQ(host.GetMachine(), nullptr);
    EXPECT_EQ(host.GetData(), nullptr);
}

TEST_F(ScriptMachineTest, ResetStopsTheMachineAndTakesTheNewData) {
    CommonOrvaneCtrl host(nodes.get());
    EXPECT_TRUE(host.Reset(data));
    ASSERT_TRUE(host.Start(10));
    EXPECT_EQ(data->GetRefCount(), 2);
    EXPECT_FALSE(host.Reset(nullptr));
    EXPECT_EQ(host.GetMachine(), nullptr);
    EXPECT_EQ(data->GetRefCount(), 1);
    EXPECT_TRUE(host.Reset(data));
}

// A player AI whose tests record their arguments and answer fixed values, so the host's routing
// shows apart from the tests' own rules.
class RecordingPlayerAi : public PlayerAi {
public:
    struct Call {
        std::string operation;
        zk_int32 a = 0;
        zk_int32 b = 0;
        bool operator==(const Call& other) const {
            return operation == other.operation && a == other.a && b == other.b;
        }
    };
    RecordingPlayerAi() : PlayerAi(nullptr, nullptr, nullptr) {}
    bool CanAct(zk_int32 a, zk_int32 b) override { return Record("CanAct", a, b, 1) != 0; }
    zk_int32 GetSlotWord(zk_int32 index) override { return Record("GetSlotWord", index, 0, 77); }
    bool HandHasSpecialWeapon(zk_int32 a) override { return Record("HandHasSpecialWeapon", a, 0, 0) != 0; }
    bool CanActOneHand(zk_int32 a) override { return Record("CanActOneHand", a, 0, 0) != 0; }
    bool StateMatches(zk_int32 a, bool flag) override {
        return Record("StateMatches", a, flag ? 1 : 0, 1) != 0;
    }
    bool QueryAiValue15() override { return Record("QueryAiValue15", 0, 0, 0) != 0; }
    bool IsGestureActive() override { return Record("IsGestureActive", 0, 0, 0) != 0; }
    bool HasItemInSlot(zk_int32 a) override { return Record("HasItemInSlot", a, 0, 0) != 0; }
    zk_int32 GetWeaponClass(zk_int32 a) override { return Record("GetWeaponClass", a, 0, 3); }
    std::vector<Call> calls;

private:
    zk_int32 Record(const char* operation, zk_int32 a, zk_int32 b, zk_int32 answer) {
        calls.push_back({operation, a, b});
        return answer;
    }
};

bool NothingPending(const PlayerAi& player) {
    for (zk_int32 n = 1; n <= 5; ++n)
        if (player.GetRequest(n).pending) return false;
    return !player.IsHandPending(0) && !player.IsHandPending(1);
}

TEST_F(ScriptHostTest, APlayerHostPostsThePlayerRequestsAndAsksThePlayerAiOnlyWhileOneIsBound) {
    PlayerOrvaneCtrl host(nodes.get());
    SearchOrvaneCtrl search;
    RecordingPlayerAi player;
    ZKTest::ChrAiNavimeshStepFake::InstallIn(player);
    // Unbound, the player ids are the AI host's, which knows none of them.
    Command(host, PlayerOrvaneCtrl::kCommandPostRequest2, {I(1), I(2)});
    EXPECT_EQ(Ask(host, PlayerOrvaneCtrl::kQueryCanAct, {I(1), I(2)}).GetInt(), -1);
    EXPECT_TRUE(NothingPending(player));
    EXPECT_TRUE(player.calls.empty());
    EXPECT_FALSE(host.BindPlayer(nullptr, &player, &search)) << "no data, no character";
    EXPECT_EQ(host.GetBoundPlayerAi(), &player);

    Command(host, 6000, {I(4), I(5), I(0)});
    Command(host, 6001, {I(1), I(9)});
    Command(host, 6001, {I(2), I(8)});  // only hands 0 and 1
    Command(host, 6002, {I(6), I(7)});
    Command(host, 6003, {I(8), I(1)});
    Command(host, 6004, {I(2)});
    Command(host, 6005, {I(3)});
    Command(host, 7001);  // still the search controller's
    typedef PlayerAi::Request Request;
    auto same = [](const Request& r, zk_int32 a, zk_int32 b) { return r.pending && r.a == a && r.b == b; };
    EXPECT_TRUE(same(player.GetRequest(1), 4, 5));
    EXPECT_TRUE(same(player.GetRequest(2), 6, 7));
    EXPECT_TRUE(same(player.GetRequest(3), 8, 1));
    EXPECT_TRUE(same(player.GetRequest(4), 2, 0));
    EXPECT_TRUE(same(player.GetRequest(5), 3, 0));
    EXPECT_FALSE(player.IsHandPending(0));
    EXPECT_TRUE(player.IsHandPending(1));
    EXPECT_EQ(player.GetHandValue(1), 9);
    EXPECT_EQ(search.mapSearchCooldown, SearchOrvaneCtrl::kSearchCooldown) << "command 7001 ran";
    EXPECT_TRUE(ChrAiStepRecordOf(&player.GetNavimeshCtrl()).stepClearTests.empty()) << "no route check without its argument";

    typedef RecordingPlayerAi::Call Call;
    struct Case {
        zk_int32 id;
        Cells arguments;
        zk_int32 answer;
        Call call;
    };
    const Case cases[] = {
        {6000, {I(1), I(2)}, 1, {"CanAct", 1, 2}},         {6001, {I(4)}, 77, {"GetSlotWord", 4, 0}},
        {6002, {I(1)}, 0, {"HandHasSpecialWeapon", 1, 0}}, {6003, {I(5)}, 0, {"CanActOneHand", 5, 0}},
        {6004, {I(6), I(1)}, 1, {"StateMatches", 6, 1}},   {6005, {}, 0, {"QueryAiValue15", 0, 0}},
        {6006, {}, 0, {"IsGestureActive", 0, 0}},          {6007, {I(2)}, 0, {"HasItemInSlot", 2, 0}},
        {6008, {I(0)}, 3, {"GetWeaponClass", 0, 0}},
    };
    for (const Case& c : cases) {
        player.calls.clear();
        const OrvaneValue answer = Ask(host, c.id, c.arguments);
        EXPECT_TRUE(answer.IsInt()) << c.id;
        EXPECT_EQ(answer.GetInt(), c.answer) << c.id;
        EXPECT_EQ(player.calls, std::vector<Call>{c.call}) << c.id;
    }
    EXPECT_EQ(Ask(host, 6009).GetInt(), -1);

    // A null player AI gives the ids back to the AI host.
    host.BindPlayer(nullptr, nullptr, &search);
    player.ClearRequests();
    Command(host, 6002, {I(1), I(2)});
    EXPECT_TRUE(NothingPending(player));
    // The AI host takes no player AI.
    ChrOrvaneCtrl plain(nodes.get());
    EXPECT_FALSE(plain.BindPlayer(nullptr, &player, &search));
    EXPECT_EQ(plain.GetAi(), nullptr);
}

TEST_F(ScriptHostTest, APlayerRequestWithTheRouteCheckWaitsForAClearRouteAndAnEarlierFailureStillBlocks) {
    PlayerOrvaneCtrl host(nodes.get());
    PlayerAi player(nullptr, nullptr, nullptr);
    ZKTest::ChrAiNavimeshStepFake::InstallIn(player);
    host.BindPlayer(nullptr, &player, nullptr);
    ChrAiNavimeshCtrl& nav = player.GetNavimeshCtrl();
    ZKTest::ChrAiNavimeshTestMesh mesh(nav);
    nav.owner = &player;
    mesh.StandOn(0, 10);
    ASSERT_TRUE(nav.UpdateTriangleGeometry());
    // The target on the character's triangle, reachable; the first step test fails.
    ZKTest::FakeLocationTarget target;
    target.PlaceAt(nav.position);
    player.searchCtrl->currentTarget.Set(&target);
    ChrAiStepRecordOf(&nav).stepClearScript = {false, true};

    Command(host, 6000, {I(1), I(2), I(1)});
    EXPECT_TRUE(host.IsRouteBlocked());
    EXPECT_FALSE(player.GetRequest(1).pending);
    // No search target: nothing is tested and the earlier failure blocks.
    player.searchCtrl->currentTarget.Set(nullptr);
    Command(host, 6000, {I(1), I(2), I(1)});
    EXPECT_FALSE(player.GetRequest(1).pending);
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), 1u);
    // A passing check clears the block and the request goes out.
    player.searchCtrl->currentTarget.Set(&target);
    Command(host, 6000, {I(3), I(4), I(1)});
    EXPECT_FALSE(host.IsRouteBlocked());
    EXPECT_TRUE(player.GetRequest(1).pending);
    EXPECT_EQ(player.GetRequest(1).a, 3);
    EXPECT_EQ(player.GetRequest(1).b, 4);
    EXPECT_EQ(ChrAiStepRecordOf(&nav).stepClearTests.size(), 2u);
}

}  // namespace ScriptHostTest
