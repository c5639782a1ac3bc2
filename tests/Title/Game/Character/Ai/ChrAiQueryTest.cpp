// The AI script's queries about the AI's own character, its target, its damage record, party,
// memory, range bands, tier and logic parameters, and the crowd test with its cached answer: asked
// through the AI host as a machine asks them, over a character whose records live in the test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "Fixtures/AiParamWriter.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/ChrAiTestGeneratorEntry.h"
#include "Fixtures/ParamTableWriter.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Script/OrvaneQueryTestSupport.h"
#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiRangeBands.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Character/Ai/SearchOrvaneCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiStateTests.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Game/Character/EnemyMovementTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Script/ChrOrvaneCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Hit/GameSensor.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Map/Environment/MapGameBrightManager.h"
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Graphics/Camera/CameraOperator.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Character/Ai/ChrAiSenseCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrAiQueryTest {

using Orvane::OrvaneValue;
using OrvaneQueryTestSupport::Cells;
using OrvaneQueryTestSupport::F;
using OrvaneQueryTestSupport::FakeQuery;
using OrvaneQueryTestSupport::I;

// A movement control whose move vector the test sets.
typedef EnemyMovementTestSupport::WithEnemyMovement<ZKTest::ChrAiTestCharacter> QueryCharacter;

// The character the AI runs for, with a model the camera can see (none until a test gives one).
struct ModelledCharacter : QueryCharacter {
    // Only the crowd test fills this pointer, with a ModelCtrl local to the test, and sets it back
    // to null before that local ends. The character borrows the model and does not delete it.
    ModelCtrl* GetModel() const override { return model; }
    ModelCtrl* model = nullptr;
};

// Shared fixture. A test changes fields of self, ai or the search controller directly, then asks
// the host by query id and checks the answer. GoogleTest builds a new fixture object for each
// test, so only state held outside the fixture needs clearing by hand.
class AiQueryTest : public GameTestSupport::GameTest {
protected:
    // The host is built over the node buffer, so nodes must stay declared before host: members are
    // initialised in declaration order, whatever the order written here.
    AiQueryTest() : nodes(1 << 16), host(nodes.get()), ai(nullptr) {}
    // gameFlags is read here and not in the constructor, so a derived fixture can still add flags
    // in its own constructor, which has finished before SetUp runs.
    void SetUp() override {
        GameTest::SetUp();
        game = Start(gameFlags);
        // A fatal failure here skips the test body, but TearDown still runs. Its loop touches game
        // only for registered targets, and there are none at that point.
        ASSERT_NE(game, nullptr);
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetAiManager(), nullptr);
        ai.character = &self;
        host.Bind(nullptr, &ai, &search);
        // Facts are set through static calls keyed by character, so they are not part of the
        // fixture. Clearing them here and again in TearDown keeps one test's facts from reaching
        // the characters of another.
        ChrAiCharacterFacts::Clear();
    }
    // The order matters: targets leave the target manager and the tables shut down while the game
    // is still there, and GameTest::TearDown comes last. The search targets need no such step,
    // because Target does not register them.
    void TearDown() override {
        ChrAiCharacterFacts::Clear();
        for (auto& t : targets) ZKTest::UnregisterTarget(game->GetTargetManager(), t.get());
        aiTables.Shutdown();
        GameTest::TearDown();
    }
    // Wraps the id and argument cells in a fake query and sends it through the host's own entry
    // point with the host's own machine, so the dispatch by id is tested along with the answer.
    // Leaving the arguments out gives an empty list, which is itself a case for query 5201.
    OrvaneValue Ask(zk_int32 id, const Cells& arguments = {}) {
        return host.Query(FakeQuery(id, arguments), host.GetMachine());
    }
    // Also checks the type of the answer, so a float 0.0 does not pass for an integer 0. The check
    // is not fatal: after a wrong type the test goes on with whatever GetInt gives, and the id in
    // the message tells which query it was.
    zk_int32 AskInt(zk_int32 id, const Cells& arguments = {}) {
        const OrvaneValue value = Ask(id, arguments);
        EXPECT_TRUE(value.IsInt()) << id;
        return value.GetInt();
    }
    // The shared logic rows: id → first float.
    void SharedRows(const std::vector<std::pair<zk_uint32, zk_float32>>& rows) {
        // Each row carries only the four bytes of its float, copied with memcpy because the row
        // data is a plain byte buffer. A read past the first float of such a row would run out of
        // the row's data.
        ZKTest::ParamTableDescription description;
        for (const auto& row : rows) {
            ZKTest::ParamTableRow r;
            r.id = row.first;
            r.data.resize(sizeof(zk_float32));
            std::memcpy(r.data.data(), &row.second, sizeof(zk_float32));
            description.rows.push_back(r);
        }
        // The image goes into a fixture member so that its bytes outlive this call. A second call
        // in the same test would replace the bytes delivered by the first.
        sharedImage = ZKTest::WriteParamTable(description).bytes;
        // A failed assertion returns from this helper only; the calling test carries on with its
        // next line.
        ASSERT_TRUE(aiTables.Deliver(game->GetAiManager(), sharedImage, ZKTest::WriteAiComParamTable({})));
    }
    // A search target of the entity at its position (owned by the test, not in the sensor's list).
    TargetCtrl* Target(GameEntity* entity) {
        // The fixture owns the target, so the returned pointer stays good until the fixture is
        // destroyed, even after the search controller has been given another one.
        searchTargets.push_back(std::make_unique<ZKTest::FakeCharacterTarget>(entity));
        // The cast gives null for an entity that is not a character, and the target then keeps its
        // default position. For a character the position is copied once, so a test must call Place
        // before Target: moving the character later does not move the target.
        if (const CharacterCtrl* character = CharacterCtrl::CastFrom(entity)) {
            character->GetPosition(&searchTargets.back()->position);
            searchTargets.back()->targetPoint = searchTargets.back()->position;
        }
        return searchTargets.back().get();
    }
    // A sensor target for a character.
    void AddTarget(QueryCharacter& character) {
        // Unlike Target, this puts the character into the game's target manager, where the crowd
        // search looks. The position is a copy here too, so the character has to be placed first.
        targets.push_back(std::make_unique<ZKTest::FakeCharacterTarget>(&character));
        Vector4 position;
        character.GetPosition(&position);
        targets.back()->position = position;
        targets.back()->targetPoint = position;
        // The crowd search keeps only targets whose kind flag is set.
        targets.back()->typeClass2 = true;
        ZKTest::RegisterTarget(game->GetTargetManager(), targets.back().get());
    }

    // The flags handed to Start. Derived fixtures add events or physics to them; with the base set
    // there is no event manager, which one of the tests below relies on.
    zk_uint32 gameFlags = kGameFlagCharacters | kGameFlagTargets | kGameFlagCameras;
    ZKTest::BufferHeap nodes;
    GameManagerImp* game = nullptr;
    ChrOrvaneCtrl host;
    SearchOrvaneCtrl search;
    ChrAi ai;
    ModelledCharacter self;
    ZKTest::Bytes sharedImage;
    ZKTest::AiTableLoader aiTables;
    std::vector<std::unique_ptr<ZKTest::FakeCharacterTarget>> targets;
    std::vector<std::unique_ptr<ZKTest::FakeCharacterTarget>> searchTargets;
};

// Raises one kind at a time on a fresh character and asks for every kind from -1 to 22, so a kind
// that reads a neighbour's field shows up as an extra true answer.
TEST_F(AiQueryTest, TheStateTableReportsEachKindFromItsOwnFieldAndKindsOutsideItNever) {
    const Vector4 moving = {0.02f, 0.0f, 0.0f, 0.0f};  // squared length 0.0004
    struct Case {
        zk_int32 kind;
        std::function<void(QueryCharacter&)> raise;
    };
    const std::vector<Case> cases = {
        {0, [](QueryCharacter& c) { c.status.statusByteE120 = 1; }},
        {1, [](QueryCharacter& c) { c.status.requestCounters[31] = 1; }},
        {2, [](QueryCharacter& c) { c.motionState.nodeStates[kNodeSlotStep] = kNodeStateActive; }},
        {3, [](QueryCharacter& c) { c.status.damageLatchByte = 1; }},
        {4,
         [&](QueryCharacter& c) {
             // Movement kind 5 together with a move makes kind 4 true. The sync state is still 0,
             // so the same move satisfies kind 9 as well, and the expectation below allows for
             // that pair.
             c.status.movementKind = 5;
             c.SetMove(moving);
         }},
        {5,
         [](QueryCharacter& c) {
             c.status.bytesA[2] = 1;
             c.motionState.attackActiveWord = 1;
         }},
        {7, [](QueryCharacter& c) { c.status.statusByteF270 = 1; }},
        {9, [&](QueryCharacter& c) { c.SetMove(moving); }},
        {10,
         [&](QueryCharacter& c) {
             // With sync state 1 the same move counts as kind 10 and no longer as kind 9, so
             // exactly one kind may be true here.
             c.status.playerSyncState = 1;
             c.SetMove(moving);
         }},
        {13, [](QueryCharacter& c) { c.status.throwHeld = 1; }},
        {14, [](QueryCharacter& c) { c.status.byteF170 = 1; }},
        {15, [](QueryCharacter& c) { c.status.requestCounters[20] = 1; }},
        {16,
         [](QueryCharacter& c) {
             // Kind 16 needs the latch and the reaction byte of 10. The latch alone is kind 3, so
             // both kinds answer true in this case.
             c.status.damageLatchByte = 1;
             c.status.reactionByte = 10;
         }},
        {17, [](QueryCharacter& c) { c.motionState.nodeStates[kNodeSlotHitBack] = kNodeStateActive; }},
        {19, [](QueryCharacter& c) { c.status.requestCounters[30] = 1; }},
        {20, [](QueryCharacter& c) { c.status.word16E = 0x0100 | 0x01; }},
    };
    for (const Case& c : cases) {
        QueryCharacter character;
        ChrAiCharacterFacts::Clear();
        std::vector<zk_int32> before;
        // Baseline: if some kind were already true before anything is raised, the loop below could
        // not tell which field caused it.
        for (zk_int32 kind = 0; kind <= 20; ++kind)
            if (ChrAiStateTests::TestState(&character, kind)) before.push_back(kind);
        EXPECT_TRUE(before.empty()) << "a fresh character passes no test";
        c.raise(character);
        for (zk_int32 kind = -1; kind <= 22; ++kind)
            EXPECT_EQ(ChrAiStateTests::TestState(&character, kind), kind == c.kind ||
                                                                        // kind 16 is a damage latch too
                                                                        (c.kind == 16 && kind == 3) ||
                                                                        // moving with sync state 0
                                                                        (c.kind == 4 && kind == 9))
                << "raised " << c.kind << ", asked " << kind;
    }

    // Kinds 8, 11, 12, 18 and above 20 are never true, even with every field raised.
    QueryCharacter all;
    // All cases run on one character in table order, so where two cases write the same field, such
    // as movementKind or the move, the last one written stands.
    for (const Case& c : cases) c.raise(all);
    for (zk_int32 kind : {8, 11, 12, 18, 21, 255, -1})
        EXPECT_FALSE(ChrAiStateTests::TestState(&all, kind)) << kind;
    // A move of squared length 0.0001 or less is standing still; the high byte of word 20 is not read.
    all.SetMove({0.01f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(ChrAiStateTests::TestState(&all, 9));
    QueryCharacter highByte;
    highByte.status.word16E = 0x0100;
    EXPECT_FALSE(ChrAiStateTests::TestState(&highByte, 20));
    // Without its status record or model record every kind is false.
    all.DropModel();
    // Kind 0 was raised on this character, so the false answer comes from the dropped model and
    // not from a clear field.
    EXPECT_FALSE(ChrAiStateTests::TestState(&all, 0));
    QueryCharacter noStatus;
    noStatus.DropStatusRecord();
    EXPECT_FALSE(ChrAiStateTests::TestState(&noStatus, 13));
    EXPECT_FALSE(ChrAiStateTests::TestState(nullptr, 0));
}

TEST_F(AiQueryTest, AMovementOfLengthPointThreeCountsAsMovingAndStates4And5AsTheFirstKind) {
    struct Case {
        zk_float32 length;
        zk_uint8 movementKind;
        zk_int32 a;
        zk_int32 b;
    };
    // The limit of 0.3 is inclusive: 0.29 sets neither output, 0.3 sets one. Which one depends on
    // the movement kind: 4 and 5 set a, kind 0 sets b, and the two are not set together.
    for (const Case& c : {Case{0.29f, 4, 0, 0}, Case{0.3f, 0, 0, 1}, Case{0.3f, 4, 1, 0}, Case{2.0f, 5, 1, 0}}) {
        self.SetMove({0.0f, 0.0f, c.length, 0.0f});
        self.status.movementKind = c.movementKind;
        // The outputs start at -1, a value no case expects, so an output that ClassifyMovement
        // leaves unwritten fails the comparison.
        zk_float32 length = -1.0f;
        zk_int32 a = -1, b = -1;
        ai.ClassifyMovement(&length, &a, &b);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(a, c.a) << c.length << " kind " << int(c.movementKind);
        EXPECT_EQ(b, c.b) << c.length << " kind " << int(c.movementKind);
    }
}

TEST_F(AiQueryTest, SelfAndTargetStateQueriesAskTheTableOfTheirCharacter) {
    // The throw field is kind 13 of the state table, so the general query 5054 with argument 13
    // and the dedicated query 5007 must agree on it.
    self.status.throwHeld = 1;
    EXPECT_EQ(AskInt(5054, {I(13)}), 1);
    EXPECT_EQ(AskInt(5007), 1);
    EXPECT_EQ(AskInt(5054, {I(0)}), 0);
    // The target's table, only for a character target.
    EXPECT_EQ(AskInt(5050, {I(3)}), 0);
    QueryCharacter other;
    other.status.damageLatchByte = 1;
    ai.searchCtrl->currentTarget.Set(Target(&other));
    EXPECT_EQ(AskInt(5050, {I(3)}), 1);
    EXPECT_EQ(AskInt(5050, {F(3.7f)}), 1) << "a float kind is truncated";
    // A plain entity is a valid search target but has no character records, so the target's state
    // query falls back to 0 as it does with no target.
    GameEntity notACharacter;
    ai.searchCtrl->currentTarget.Set(Target(&notACharacter));
    EXPECT_EQ(AskInt(5050, {I(3)}), 0);
}

TEST_F(AiQueryTest, FreeHeldAndAcceptedFollowTheRequestAndTheStatusBytes) {
    EXPECT_EQ(AskInt(5000), 1);
    EXPECT_EQ(AskInt(5001), 0);
    struct Case {
        const char* what;
        std::function<void()> raise;
        // Tells the two answers apart: every case ends "free" (5000 becomes 0), but only the first
        // three also count as "held" (5001 becomes 1). Free is therefore not the opposite of held.
        bool held;
    };
    const std::vector<Case> cases = {
        {"action request", [&] { ai.requestFlags = 0x1; }, true},
        {"byte E120", [&] { self.status.statusByteE120 = 1; }, true},
        {"low byte after attack parameter B", [&] { self.status.word16B = 0x0001; }, true},
        {"request counter 44", [&] { self.status.requestCounters[44] = 1; }, false},
        {"held by a throw", [&] { self.status.throwHeld = 1; }, false},
        {"damage latch", [&] { self.status.damageLatchByte = 1; }, false},
    };
    for (const Case& c : cases) {
        // Both sources are reset before each case, the status record by assigning a new one, so a
        // 0 from query 5000 can only come from the field this case raised.
        ai.requestFlags = 0;
        self.status = ChrStatusRecord();
        c.raise();
        EXPECT_EQ(AskInt(5000), 0) << c.what;
        EXPECT_EQ(AskInt(5001), c.held ? 1 : 0) << c.what;
    }
    self.status = ChrStatusRecord();
    self.status.word16B = 0x0100;
    EXPECT_EQ(AskInt(5001), 0) << "the high byte is not read";

    // Accepted: the accepted-request byte and byte E120 together.
    ai.acceptedRequest = 1;
    EXPECT_EQ(AskInt(5002), 0);
    self.status.statusByteE120 = 1;
    EXPECT_EQ(AskInt(5002), 1);
    ai.acceptedRequest = 0;
    EXPECT_EQ(AskInt(5002), 0);
}

TEST_F(AiQueryTest, StatusAndMotionWordQueriesReportTheirFieldAndTheirDefaults) {
    struct Case {
        zk_int32 id;
        std::function<void()> raise;
    };
    const std::vector<Case> cases = {
        {5003, [&] { ai.SetPathPending(true); }},
        {5004, [&] { self.status.SetStatusFlag(ChrStatusFlag::GuardStance, true); }},
        {5005, [&] { self.status.damageLatchByte = 1; }},
        {5006, [&] { self.motionState.wordsA[2] = 1; }},
        {5011, [&] { self.motionState.nodeStates[kNodeSlotIdle] = kNodeStateActive; }},
        {5012, [&] { self.status.SetStatusFlag(ChrStatusFlag::AiSelfQuery77, true); }},
        {5013, [&] { self.motionState.wordsA[0] = 1; }},
        {5014, [&] { self.effects.activeAbnormalKinds = {4}; }},
        {5023,
         [&] {
             // Query 5023 is raised with three things at once: the latch, the guard-break flag and
             // an active damage node. The node may be in transition; the check after the loop
             // shows that being the transition's source as well turns the answer to 0.
             self.status.damageLatchByte = 1;
             self.status.SetStatusFlag(ChrStatusFlag::GuardBreak, true);
             self.motionState.nodeStates[kNodeSlotDamage] = kNodeStateActive | kNodeStateInTransition;
         }},
        {5064, [&] { self.motionState.nodeStates[kNodeSlotJumpLoopFirstUpdate] = kNodeStateActive; }},
        {5065, [&] { self.motionState.nodeStates[kNodeSlotStartUp] = kNodeStateActive; }},
        {5066, [&] { self.motionState.wordsB[8] = 1; }},
        {5067, [&] { self.motionState.wordsB[9] = 1; }},
        {5080, [] {}},
    };
    // The records are replaced before each case and each query is first expected to answer 0.
    // Query 5080 is left out of that check because it answers 1 with nothing raised. As the last
    // case it also leaves clean records for the checks after the loop.
    for (const Case& c : cases) {
        self.status = ChrStatusRecord();
        self.motionState = ChrMotionStateRecord();
        self.effects.activeAbnormalKinds.clear();
        ai.SetPathPending(false);
        if (c.id != 5080) EXPECT_EQ(AskInt(c.id), 0) << c.id;
        c.raise();
        EXPECT_EQ(AskInt(c.id), 1) << c.id;
    }
    // Idle in transition is not settled; a damage node leaving (active, in transition and the
    // source at once) hides the latch.
    self.motionState.nodeStates[kNodeSlotIdle] = kNodeStateActive | kNodeStateInTransition;
    EXPECT_EQ(AskInt(5011), 0);
    self.status.damageLatchByte = 1;
    self.status.SetStatusFlag(ChrStatusFlag::GuardBreak, true);
    self.motionState.nodeStates[kNodeSlotDamage] =
        kNodeStateActive | kNodeStateInTransition | kNodeStateTransitionSource;
    EXPECT_EQ(AskInt(5023), 0);
    // The input-23 request hides word B9 and answers 5067 alone.
    self.motionState.wordsB[8] = 1;
    // Word 8 is set and word 9 is clear at this point, so without the request bit the two answers
    // would be the other way round: 5066 would give 1 and 5067 would give 0.
    ai.requestFlags = 0x20000000u;
    EXPECT_EQ(AskInt(5066), 0);
    EXPECT_EQ(AskInt(5067), 1);
    // The host's repeat counter also counts as a path request; the route-blocked byte is the host's.
    EXPECT_EQ(AskInt(5010), 0);
    // 5008: the word that defaults to -1, plus 1; 5077 the start-up type; 5102 the six bytes.
    EXPECT_EQ(AskInt(5008), 0);
    self.status.word16MinusOne = 41;
    EXPECT_EQ(AskInt(5008), 42);
    self.status.startUpType = 17;
    EXPECT_EQ(AskInt(5077), 17);
    // The bytes hold 10 to 15, each different and none 0, so a wrong index, or the 0 given for an
    // index outside the table, cannot pass for a stored byte.
    for (zk_int32 i = 0; i < 6; ++i) self.status.bytesC[i] = static_cast<zk_uint8>(10 + i);
    EXPECT_EQ(AskInt(5102, {I(0)}), 10);
    EXPECT_EQ(AskInt(5102, {I(5)}), 15);
    EXPECT_EQ(AskInt(5102, {I(6)}), 0) << "indexes outside the table answer 0";
    EXPECT_EQ(AskInt(5102, {I(-1)}), 0);
    // Without a status record the status queries answer their defaults.
    self.DropStatusRecord();
    // The dropped record held 41, start-up type 17 and byte 10, so the zeros for 5008, 5077 and
    // 5102 show that the old values are no longer read. Only 5000 answers 1: with no status to say
    // otherwise, the character counts as free.
    for (zk_int32 id : {5000, 5004, 5005, 5008, 5012, 5023, 5077, 5102})
        EXPECT_EQ(AskInt(id, {I(0)}), id == 5000 ? 1 : 0) << id;
}

TEST_F(AiQueryTest, DamageQueriesSumTheTotalsAndCountersTheirKindNames) {
    ChrAiDamageRecord& d = ai.GetDamageRecord();
    // The totals 1, 10 and 100 make every sum name its parts: 11 can only be the first two, 101
    // the first and third, 111 all of them.
    d.relationTotals[0] = 1;
    d.relationTotals[1] = 10;
    d.relationTotals[2] = 100;
    // Powers of two do the same for the five counters. Kind 2 gives the single counter 4, while 5
    // and -1 both give the sum 1 + 2 + 4 + 8 + 16 = 31.
    for (zk_int32 i = 0; i < 5; ++i) d.hitCounters[i] = 1 << i;
    // The type totals are 1000 to 4000. Query 5211 counts from 1, so argument 1 reads the first
    // entry. Arguments 0 and 4 answer 0, although the fourth entry holds 4000.
    for (zk_int32 i = 0; i < 4; ++i) d.typeTotals[i] = 1000 * (i + 1);
    d.withoutAttacker = 7;
    d.special = 9;
    EXPECT_EQ(AskInt(5009, {I(2)}), 4);
    EXPECT_EQ(AskInt(5009, {I(5)}), 31);
    EXPECT_EQ(AskInt(5009, {I(-1)}), 31);
    EXPECT_EQ(AskInt(5201), 111) << "without argument: all three";
    const std::vector<std::pair<zk_int32, zk_int32>> totals = {{0, 1},   {1, 10},  {2, 100}, {3, 11},
                                                               {4, 101}, {5, 101}, {6, 111}, {-1, 111}};
    for (const auto& t : totals) EXPECT_EQ(AskInt(5201, {I(t.first)}), t.second) << t.first;
    EXPECT_EQ(AskInt(5211, {I(0)}), 0);
    EXPECT_EQ(AskInt(5211, {I(1)}), 1000);
    EXPECT_EQ(AskInt(5211, {I(3)}), 3000);
    EXPECT_EQ(AskInt(5211, {I(4)}), 0);
    EXPECT_EQ(AskInt(5212), 7);
    EXPECT_EQ(AskInt(5213), 9);
    // The last-damage bits: 5202 bit 0, 5203 bit 3, 5204 bit 2, 5205 bit 1.
    const std::vector<std::pair<zk_int32, zk_uint32>> bits = {
        {5202, 0x1}, {5203, 0x8}, {5204, 0x4}, {5205, 0x2}};
    for (const auto& b : bits) {
        // Assigned, not combined, so exactly one bit is set in each round and the other three
        // queries must answer 0.
        d.hitFlags = b.second;
        for (const auto& other : bits)
            EXPECT_EQ(AskInt(other.first), other.first == b.first ? 1 : 0) << b.first;
    }
}

TEST_F(AiQueryTest, GaugeQueriesReadHitPointsAndTheFourSlotTable) {
    ChrGaugeRecord* gauge = self.GetGaugeRecord();
    // 333 of 1000 is 33.3 per cent, which the integer answer cuts to 33. Query 5209 gives the hit
    // points as they are.
    gauge->hitPoints = 333;
    gauge->baseMaxHitPoints = 1000;
    EXPECT_EQ(AskInt(5200), 33) << "truncated";
    EXPECT_EQ(AskInt(5209), 333);
    gauge->baseMaxHitPoints = 0;
    EXPECT_EQ(AskInt(5200), 0) << "no maximum, no division";

    FourSlotTable* slots = self.GetGaugeSlots();
    // Slot arguments count from 1, so this is slot 1. Its first word is the count and its third
    // the maximum that 5210 divides by: 3 of 4 gives 75. Query 5207 asks whether the count is 0,
    // so it answers 0 here. Arguments 0 and below also give 0, and 5 gives 1.
    slots->slots[0][0] = 3;
    slots->slots[0][2] = 4;
    slots->slots[3][0] = 0;
    EXPECT_EQ(AskInt(5207, {I(0)}), 0);
    EXPECT_EQ(AskInt(5207, {I(-3)}), 0);
    EXPECT_EQ(AskInt(5207, {I(5)}), 1);
    EXPECT_EQ(AskInt(5207, {I(1)}), 0);
    EXPECT_EQ(AskInt(5207, {I(4)}), 1) << "the fourth slot's count is 0";
    // Slot 4 now has a count but still no third word. That is enough to change 5207 from 1 to 0,
    // while 5210 below still answers 0 for it.
    slots->slots[3][0] = 2;
    EXPECT_EQ(AskInt(5207, {I(4)}), 0);
    EXPECT_EQ(AskInt(5210, {I(1)}), 75);
    EXPECT_EQ(AskInt(5210, {I(257)}), 75) << "modulo 256";
    for (zk_int32 g : {0, 4, 255, 256}) EXPECT_EQ(AskInt(5210, {I(g)}), 0) << g;
    EXPECT_EQ(AskInt(5210, {I(2)}), 0) << "a slot without third word answers 0";
}

TEST_F(AiQueryTest, SharedParameterQueriesAnswerFloatsOrIntegerZeroWhenTheRowIsMissing) {
    EXPECT_EQ(AskInt(5, {I(12)}), 0) << "no table";
    // The level is part of the row id that 5101 asks for. At level 2, argument 0 finds row 20002
    // and argument 1 finds row 20102; at level 3, argument 1 would need row 20103.
    ai.level = 2;
    SharedRows({{12, 0.5f}, {20002, 2.25f}, {20102, 3.5f}, {3001, 4.0f}});
    OrvaneValue value = Ask(5, {I(12)});
    ASSERT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetFloat(), 0.5f);
    EXPECT_EQ(AskInt(5, {I(13)}), 0);
    EXPECT_EQ(Ask(5101, {I(0)}).GetFloat(), 2.25f);
    EXPECT_EQ(Ask(5101, {I(1)}).GetFloat(), 3.5f);
    ai.level = 3;
    EXPECT_EQ(AskInt(5101, {I(1)}), 0) << "row 20103 is missing: integer 0, not 0.0";
    EXPECT_EQ(AskInt(5208), 3);

    // Logic row bytes 55 (kind 1 only) and 95.
    EXPECT_EQ(AskInt(5022), 0);
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    row[55] = 5;
    row[95] = 9;
    // The AI only borrows the row, so the local vector must stay alive and keep its size while the
    // queries below run.
    ai.comParam = row.data();
    EXPECT_EQ(AskInt(5022), 9);
    EXPECT_EQ(AskInt(5090, {I(1)}), 5);
    EXPECT_EQ(AskInt(5090, {I(2)}), 0);
}

TEST_F(AiQueryTest, ARangeBandMatchesAboveItsLowerBoundWithTheLimitNotAboveItsUpperOne) {
    SharedRows({{3001, 4.0f}});
    QueryCharacter other;
    ChrAiRangeBands& bands = ai.GetRangeBands();
    EXPECT_EQ(AskInt(5052, {F(5.0f), I(-1), F(1.0f)}), 0) << "no target";
    ai.searchCtrl->currentTarget.Set(Target(&other));
    EXPECT_EQ(AskInt(5052, {F(5.0f), I(-1), F(1.0f)}), 0) << "no bands";
    // The bands compare two different values: d must be strictly above the lower bound, and the
    // limit must not exceed the upper one. With d 7 and limit 9 this band fails, since 9 is above
    // 3, but the band from 6 to 10 matches. One matching band is enough, and d itself has no upper
    // bound.
    bands.Add(2.0f, 3.0f);
    bands.Add(6.0f, 10.0f);
    struct Case {
        zk_float32 d;
        zk_int32 set;
        zk_float32 limit;
        zk_int32 answer;
    };
    const std::vector<Case> cases = {
        {2.5f, -1, 3.0f, 1},                       // d above 2, limit not above 3
        {2.0f, -1, 1.0f, 0},                       // d not above the lower bound
        {2.5f, -1, 3.1f, 0},                       // limit above the upper bound
        {7.0f, -1, 9.0f, 1},                       // the second band
        {7.0f, 1, 99.0f, 1},                       // set 1: the limit is row 3001's 4.0
        {1.0f, 1, 0.0f, 0},  {7.0f, 2, 99.0f, 1},  // set 2: row 3002 missing, limit 0.0
        {7.0f, 6, 99.0f, 0},                       // set 6 keeps the script's limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(AskInt(5052, {F(c.d), I(c.set), F(c.limit)}), c.answer)
            << c.d << " " << c.set << " " << c.limit;
    // The bands are still there and the same question answered 1 in the first case, so the flag
    // alone turns the answer to 0.
    bands.targetValid = false;
    EXPECT_EQ(AskInt(5052, {F(2.5f), I(-1), F(3.0f)}), 0);
}

TEST_F(AiQueryTest, MemberQueriesReadTheAttentionRecordItsSlotsAndTheMembersBytes) {
    ChrAiTargetAttention& attention = ai.GetTargetAttention();
    ASSERT_TRUE(attention.Initialize(&ai));
    EXPECT_EQ(AskInt(5070), 0);
    EXPECT_EQ(AskInt(5073), 0);
    EXPECT_EQ(AskInt(5053, {I(0)}), 0);
    // Outside a coordination record only the AI's own byte counts, and only with include-self.
    attention.SetMemberByte(2, 4);
    // The arguments are the byte's index, the value to look for and whether to count the AI
    // itself. The answer is the number of members whose byte matches.
    EXPECT_EQ(AskInt(5075, {I(2), I(4), I(1)}), 1);
    EXPECT_EQ(AskInt(5075, {I(2), I(4), I(0)}), 0);
    EXPECT_EQ(AskInt(5075, {I(2), I(4 + 256), I(1)}), 0) << "no byte holds a value above 255";

    // The third coordination record of the AI manager, on the head character's target, with the
    // AI and two other members.
    QueryCharacter headCharacter;
    ZKTest::FakeCharacterTarget headTarget(&headCharacter);
    AiCoordinationRecord& record = game->GetAiManager()->GetCoordination().GetRecord(2);
    record.target.Set(&headTarget);
    AiCoordinationMember head, third;
    // The matching bytes are chosen to tell the members apart: the head and the AI hold 4 and the
    // third member 5. Counting value 4 therefore gives 1 without the AI and 2 with it.
    head.memberBytes[2] = 4;
    third.memberBytes[2] = 5;
    // The members form a linked chain from the head through the AI to the third member, which is
    // where the count of 3 from query 5073 comes from. The slots are a separate table and hold
    // only the first two.
    head.next = &attention;
    attention.next = &third;
    record.members = &head;
    attention.owner = &record;
    record.memberSlots[0] = &head;
    record.memberSlots[1] = &attention;
    EXPECT_EQ(AskInt(5070), 1);
    EXPECT_EQ(AskInt(5073), 3);
    EXPECT_EQ(AskInt(5053, {I(0)}), 1);
    // Slot 1 is occupied, but by the asking AI itself, so it answers 0 like the empty slot 3 and
    // index 9.
    EXPECT_EQ(AskInt(5053, {I(1)}), 0) << "this AI";
    EXPECT_EQ(AskInt(5053, {I(3)}), 0);
    EXPECT_EQ(AskInt(5053, {I(9)}), 0);
    EXPECT_EQ(AskInt(5074, {I(2)}), 4);
    EXPECT_EQ(AskInt(5074, {I(8)}), 0);
    EXPECT_EQ(AskInt(5075, {I(2), I(4), I(0)}), 1);
    EXPECT_EQ(AskInt(5075, {I(2), I(4), I(1)}), 2);
    EXPECT_EQ(AskInt(5075, {I(9), I(0), I(1)}), 0);
    EXPECT_EQ(AskInt(5076), 0) << "no script target";
    // This is a different target object from the record's own, made for the same character. The
    // answer 1 shows that the two are matched by character and not by target pointer.
    ai.searchCtrl->currentTarget.Set(Target(&headCharacter));
    EXPECT_EQ(AskInt(5076), 1);

    ai.searchCtrl->currentTarget.Set(nullptr);
    // The record belongs to the game's AI manager and the attention record to the fixture's AI.
    // Both outlive this test's local members and target, so every link to them has to be taken out
    // before the function ends.
    attention.owner = nullptr;
    attention.next = nullptr;
    record.Clear();
}

TEST_F(AiQueryTest, TargetQueriesReadTheDistanceMemoryRelationAndWeapons) {
    EXPECT_EQ(Ask(5051).GetFloat(), 0.0f) << "no target";
    QueryCharacter other(14);
    // Placed before Target copies the position. The AI's character stands at the origin, so the
    // offset of 3 and 4 gives a distance of exactly 5.
    other.Place(3.0f, 0.0f, 4.0f);
    ai.searchCtrl->currentTarget.Set(Target(&other));
    EXPECT_FLOAT_EQ(Ask(5051).GetFloat(), 5.0f);
    // In fixed mode the distance goes to the fixed position, here 2 away, although the character
    // target 5 away is still set.
    ai.searchCtrl->fixedMode = 1;
    ai.searchCtrl->fixedPosition = {0.0f, 0.0f, 2.0f, 1.0f};
    EXPECT_FLOAT_EQ(Ask(5051).GetFloat(), 2.0f);

    EXPECT_EQ(AskInt(5092), 0);
    // Being the current target was not enough for 5092. It answers 1 once a candidate slot holds a
    // target for the same character, even a different target object.
    ai.searchCtrl->candidates[2].target.Set(Target(&other));
    EXPECT_EQ(AskInt(5092), 1) << "among the candidates";

    // Relation: any player-bodied side answers 1; neither answers the target's hostile-to-all byte.
    struct Case {
        zk_int8 selfType;
        zk_int8 targetType;
        zk_uint8 hostile;
        zk_int32 answer;
    };
    for (const Case& c :
         std::vector<Case>{{1, 1, 0, 1}, {1, 14, 0, 1}, {14, 1, 0, 1}, {14, 14, 0, 0}, {14, 14, 1, 1}}) {
        self.SetChrType(c.selfType);
        other.SetChrType(c.targetType);
        ChrAiCharacterFacts facts;
        facts.hostileToAll = c.hostile;
        ChrAiCharacterFacts::Set(&other, facts);
        EXPECT_EQ(AskInt(5093), c.answer) << int(c.selfType) << " " << int(c.targetType);
    }
    // The cases above rest on type 1 being a player class and type 14 not being one. If the type
    // table changes, these checks name the cause.
    ASSERT_TRUE(ChrType::IsPlayerClass(1));
    ASSERT_FALSE(ChrType::IsPlayerClass(14));
    GameEntity notACharacter;
    ai.searchCtrl->currentTarget.Set(Target(&notACharacter));
    EXPECT_EQ(AskInt(5093), 0);

    // 5103 the special-item test of a character target: without equipment data its S9 bit, with
    // it the held items' two-bit set by type; 5104 the character's enemy weapons.
    EXPECT_EQ(AskInt(5103, {I(0)}), 0);
    ai.searchCtrl->currentTarget.Set(Target(&other));
    ChrAiCharacterFacts special;
    // Both the S9 bit and a held item are set on purpose. Without equipment data the bit decides
    // alone, so even type 4, which no held item satisfies below, answers 1.
    special.stateFlagsS9 = 0x40000u;
    special.heldSpecialItems = 0x1;
    ChrAiCharacterFacts::Set(&other, special);
    for (zk_int32 type : {0, 1, 2, 3, 4}) EXPECT_EQ(AskInt(5103, {I(type)}), 1) << "S9 for type " << type;
    // From here the held items decide. The S9 bit is still set, yet the case with nothing held
    // answers 0 for every type. Type 0 accepts either bit, type 1 needs bit 0, type 2 needs bit 1,
    // type 3 needs both, and type 4 is not satisfied by any.
    EquipData equip;
    other.SetEquipData(&equip);
    struct Special {
        zk_uint8 held;
        zk_int32 answers[5];
    };
    for (const Special& c : std::vector<Special>{
             {0x0, {0, 0, 0, 0, 0}}, {0x1, {1, 1, 0, 0, 0}}, {0x2, {1, 0, 1, 0, 0}}, {0x3, {1, 1, 1, 1, 0}}}) {
        special.heldSpecialItems = c.held;
        ChrAiCharacterFacts::Set(&other, special);
        for (zk_int32 type = 0; type < 5; ++type)
            EXPECT_EQ(AskInt(5103, {I(type)}), c.answers[type]) << int(c.held) << " type " << type;
    }
    // The equipment data is a local, so the character lets go of it before the test ends.
    other.SetEquipData(nullptr);
    // A character without an enemy action control has no enemy weapons (the slots' rows answer
    // for an enemy: EnemyEquipWeaponCtrlTest).
    EXPECT_EQ(AskInt(5104, {I(1)}), 0);
}

TEST_F(AiQueryTest, SpEffectPendingAttributeAndPlacementQueries) {
    // Ids 600 and 799 are carried but answer 0, while their neighbours 599 and 800 answer 1, so
    // both ends of the range 600 to 799 are hidden from the query. Ids 0 and 2 answer 0 because
    // they are not carried.
    self.effects.carriedEffects = {1, 599, 600, 799, 800, 5000};
    for (zk_int32 id : {1, 599, 800, 5000}) EXPECT_EQ(AskInt(5072, {I(id)}), 1) << id;
    for (zk_int32 id : {0, 600, 799, 2}) EXPECT_EQ(AskInt(5072, {I(id)}), 0) << id;

    self.attributes.attributeByte = 6;
    EXPECT_EQ(AskInt(5100), 6);
    // While a change is pending the query reports the requested type, 11, and not the 6 the
    // character still has.
    ai.attributeChangePending = true;
    ai.teamTypeRequested = 11;
    EXPECT_EQ(AskInt(5100), 11);

    EXPECT_EQ(AskInt(5071), 0);
    {
        ZKTest::ChrAiTestGeneratorEntry generated(ai);
        generated.SetFlagByte(0x4);
        EXPECT_EQ(AskInt(5071), 1);
        // The value 0x3 sets both lower bits and leaves 0x4 clear, so a test for any non-zero flag
        // byte would fail here.
        generated.SetFlagByte(0x3);
        EXPECT_EQ(AskInt(5071), 0);
    }

    // 5091: enable mask A below id 50, mask B from 50.
    self.status.enableMaskA = 0x2;
    self.status.enableMaskB = 0x4;
    EXPECT_EQ(AskInt(5091, {I(1)}), 1);
    EXPECT_EQ(AskInt(5091, {I(33)}), 1);
    EXPECT_EQ(AskInt(5091, {I(2)}), 0);
    EXPECT_EQ(AskInt(5091, {I(52)}), 1);
    EXPECT_EQ(AskInt(5091, {I(51)}), 0);
}

TEST_F(AiQueryTest, OnlineQueriesAskTheSessionOnlyWithOnlinePlaySetUp) {
    AiGroup group;
    group.count = 2;
    ai.GetGroupMember().group = &group;
    EXPECT_EQ(AskInt(5078), 0);
    EXPECT_EQ(AskInt(5079), 1) << "offline";
    NetSvrManager server;
    NetRegistryStandIn registry;
    registry.server = &server;
    // The registry is a process-wide setting that points at locals of this test, so it must be
    // null again before they go. Null is also what the queries treat as offline.
    SetNetManagerRegistry(&registry);
    server.sessionActive = true;
    EXPECT_EQ(AskInt(5078), 1);
    EXPECT_EQ(AskInt(5079), 1);
    group.count = 3;
    EXPECT_EQ(AskInt(5079), 0) << "three in the group";
    ai.GetGroupMember().group = nullptr;
    // With neither a group nor the second session test, 5079 answers 0 while online. The same AI
    // gets 1 again as soon as the registry is gone.
    server.sessionSecondTest = false;
    EXPECT_EQ(AskInt(5079), 0);
    SetNetManagerRegistry(nullptr);
    EXPECT_EQ(AskInt(5078), 0);
    EXPECT_EQ(AskInt(5079), 1);
    SetNetManagerRegistry(nullptr);
}

// The AI's own reads that no host query asks, with the game's event manager there.
class AiStateReadTest : public AiQueryTest {
protected:
    // The event flag has to be added in the constructor, because the base SetUp passes the flags
    // to Start.
    AiStateReadTest() { gameFlags |= kGameFlagEvents; }
};

TEST_F(AiStateReadTest, StateWordsCooldownTalkPartnerAndSummonSign) {
    EXPECT_TRUE(ai.IsStateWordS20Clear());
    EXPECT_FALSE(ai.IsBodyWordB10Set());
    ChrAiCharacterFacts facts;
    facts.stateWordS20 = 1;
    facts.stateWordS22 = 7;
    facts.bodyWordB10 = 2;
    ChrAiCharacterFacts::Set(&self, facts);
    EXPECT_FALSE(ai.IsStateWordS20Clear());
    EXPECT_TRUE(ai.IsBodyWordB10Set());
    EXPECT_EQ(ai.GetStateWordS22(), 7);

    EXPECT_FALSE(ai.IsStuckCooldown());
    ai.cooldown = 0.5f;
    EXPECT_TRUE(ai.IsStuckCooldown());

    EventManager* events = game->GetEventManager();
    ASSERT_NE(events, nullptr);
    ASSERT_NE(events->GetBonfireManager(), nullptr);
    EXPECT_FALSE(ai.IsBonfireWordSet());
    // Only the top bit is set, so the test must be for a non-zero word; a signed "greater than
    // zero" would miss it.
    events->GetBonfireManager()->SetWord(0x80000000u);
    EXPECT_TRUE(ai.IsBonfireWordSet());
    events->GetBonfireManager()->SetWord(0);
    ASSERT_NE(events->GetTalkManager(), nullptr);
    EXPECT_FALSE(ai.IsTalkPartner()) << "no talk";
    const GameEntityHandle own = GameEntityHandle::FromCharacter(&self);
    // Another slot's character.
    events->GetTalkManager()->SetPartner(GameEntityHandle(own.GetWord() + 0x10u));
    EXPECT_FALSE(ai.IsTalkPartner());
    events->GetTalkManager()->SetPartner(own);
    EXPECT_TRUE(ai.IsTalkPartner());

    // Offline the sign service is never asked.
    NetSvrManager server;
    server.signAvailable = true;
    NetRegistryStandIn registry;
    registry.server = &server;
    // The server is ready and would accept the sign, but it is not registered, so both calls must
    // answer false and leave its list of switches empty.
    SetNetManagerRegistry(nullptr);
    EXPECT_FALSE(ai.SetSummonSignEnabled(true));
    EXPECT_FALSE(ai.CanUseOnlineSign());
    EXPECT_TRUE(server.signSwitches.empty());
    SetNetManagerRegistry(&registry);
    EXPECT_TRUE(ai.CanUseOnlineSign());
    EXPECT_TRUE(ai.SetSummonSignEnabled(true));
    server.signSwitchResult = false;
    EXPECT_FALSE(ai.SetSummonSignEnabled(false)) << "the service's answer";
    // Two entries for three calls: the offline call left none, and the refused one is listed
    // because the service was asked before it answered false.
    ASSERT_EQ(server.signSwitches.size(), 2u);
    EXPECT_EQ(server.signSwitches[0].character, &self);
    EXPECT_TRUE(server.signSwitches[0].on);
    EXPECT_FALSE(server.signSwitches[1].on);
    SetNetManagerRegistry(nullptr);

    // The S20 and S22 reads need the status record: without it S20 does not read as clear.
    facts.stateWordS20 = 0;
    ChrAiCharacterFacts::Set(&self, facts);
    EXPECT_TRUE(ai.IsStateWordS20Clear());
    self.DropStatusRecord();
    EXPECT_FALSE(ai.IsStateWordS20Clear());
    EXPECT_EQ(ai.GetStateWordS22(), 0);
}

// A map whose character-light test answers lit.
struct LitMap : MapGameBrightManager {
    bool IsLitByCharacterLight(const Vector4&, zk_int32) const override { return true; }
};

TEST_F(AiQueryTest, TheBrightnessFlagIsTheLevelTheBrightnessTestSet) {
    EXPECT_FALSE(ai.GetBrightnessFlag());
    LitMap map;
    // Binding alone does not change the flag; Update asks the map and stores the result, which
    // GetBrightnessFlag then reports. The map is a local, so it is unbound at the end, before it
    // goes out of scope.
    self.GetBrightnessState()->Bind(&self, &map);
    self.GetBrightnessState()->Update(0.1f);
    EXPECT_TRUE(ai.GetBrightnessFlag());
    self.GetBrightnessState()->Bind(&self, nullptr);
}

TEST_F(AiQueryTest, TheSearchTargetPositionTakesXAndZFromTheTargetPointAndTheHeightFromItsPosition) {
    self.Place(1.0f, 2.0f, 3.0f);
    ZKTest::FakeCharacterTarget target;
    target.position = {10.0f, 20.0f, 30.0f, 1.0f};
    target.targetPoint = {11.0f, 21.0f, 31.0f, 1.0f};
    ai.searchCtrl->currentTarget.Set(&target);
    const Vector4 at = ai.GetSearchTargetPosition();
    EXPECT_EQ(at.x, 11.0f);
    EXPECT_EQ(at.y, 20.0f);
    EXPECT_EQ(at.z, 31.0f);
    ai.searchCtrl->currentTarget.Set(nullptr);
    // Without a search controller, the character's own position.
    SearchOrvaneCtrl* search = ai.searchCtrl;
    // The controller is taken away only for this one read and put back straight after. The
    // character's z of 3 differs from the target's 30 and 31, so the fallback cannot be mistaken
    // for a stale target.
    ai.searchCtrl = nullptr;
    EXPECT_EQ(ai.GetSearchTargetPosition().z, 3.0f);
    ai.searchCtrl = search;
}

TEST_F(AiQueryTest, TheTalkPartnerAndTheBonfireWordAreNoneWithoutAnEventManager) {
    EXPECT_EQ(game->GetEventManager(), nullptr);
    EXPECT_FALSE(ai.IsTalkPartner());
    EXPECT_FALSE(ai.IsBonfireWordSet());
}

TEST_F(AiQueryTest, BothSpEffectTestsAskTheControlAndState5AsksTheIndexTheTableLacks) {
    self.effects.carriedEffects = {1000};
    EXPECT_TRUE(ai.HasSpEffect(1000));
    EXPECT_TRUE(ai.HasSpEffectAny(1000));
    EXPECT_FALSE(ai.HasSpEffectAny(1001));
    EXPECT_FALSE(ai.HasSpEffectState5());
    // The table has no type 5, so the control is asked about index 255.
    self.effects.activeStateIndices = {ChrSpEffectCtrl::kNoStateIndex};
    EXPECT_TRUE(ai.HasSpEffectState5());
    self.effects.activeStateIndices.clear();
}

// The crowd test over a physics world whose walls the test places (map entities the sight cast
// sees).
class AiCrowdTest : public AiQueryTest {
protected:
    AiCrowdTest() { gameFlags |= kGameFlagPhysics; }
    void SetUp() override {
        AiQueryTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would use a game that may be null.
        if (HasFatalFailure()) return;
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        ASSERT_NE(game->GetPhysicsWorld(), nullptr);
        walls.SetWorld(game->GetPhysicsWorld());
    }
    void TearDown() override {
        // The wall bodies sit in the game's physics world, so they go first, while the base
        // TearDown has not yet ended the game.
        walls.Clear();
        AiQueryTest::TearDown();
    }
    // A wall across the x axis at x, from the ground to 3 m up.
    void AddWall(zk_float32 x) {
        // The second vector holds half sizes: 1.5 up and down from a centre at 1.5 spans heights 0
        // to 3, and the wall is 0.4 thick and 4 wide. The sight filter is what lets the sight cast
        // hit it.
        ASSERT_TRUE(walls.AddBox(std::make_unique<PXUserDataMapEntity>(&wall), {x, 1.5f, 0.0f, 1.0f},
                                 {0.2f, 1.5f, 2.0f, 0.0f}, ChrAiSenseCtrl::kSightFilter));
    }
    MapEntity wall;
    MapBodyTestSupport::MapBodies walls;
};

TEST_F(AiCrowdTest, TheCrowdAnswerHoldsForASecondUnlessTheCharacterIsInView) {
    self.Place(0.0f, 0.0f, 0.0f);
    ZKTest::ChrAiTestGeneratorEntry generated(ai);
    // The layout is a line along x: the character at 0, the other one at 10 and the home point at
    // 20. A radius of 3 reaches the other from neither end, so only sight can make the answer 1.
    generated.link.homePosition = {20.0f, 0.0f, 0.0f, 1.0f};
    QueryCharacter far;
    far.Place(10.0f, 0.0f, 0.0f);
    AddTarget(far);
    // The AI's own character is in the target list at distance 0 from itself, and the answer is
    // still 0, so the search does not count it.
    AddTarget(self);
    // Far from both points and seen from both: not crowded.
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 0);

    // Within the second the cached answer stands even though a wall now hides the other character
    // from the home point.
    AddWall(15.0f);
    // Only half of the second has passed, so the old answer stands. The wall at 15 lies between
    // the other character at 10 and the home point at 20 and will count once the answer is worked
    // out again.
    host.AddTime(0.5f);
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 0);
    // In the in-game camera's view answers 1 at once: a camera 10 behind the character's model,
    // looking at it.
    CameraManager* cameras = game->GetCameraManager();
    ASSERT_TRUE(cameras != nullptr && cameras->CreateOperator(CameraManager::kIngameSlot));
    cameras->Initialize();
    cameras->GetOperator(CameraManager::kIngameSlot)->m_world.row[3] = {0.0f, 0.0f, -10.0f, 1.0f};
    ModelCtrl model(ZKKR::GetFallbackHeap());
    self.model = &model;
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 1);
    // From in front of it, looking away, it is out of view.
    cameras->GetOperator(CameraManager::kIngameSlot)->m_world.row[3] = {0.0f, 0.0f, 10.0f, 1.0f};
    EXPECT_FALSE(cameras->IsEntityInView(&self));
    // Taking the model away before time moves on rules out the camera shortcut, so the next 1 has
    // to come from the hidden home view.
    self.model = nullptr;
    host.AddTime(0.5f);
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 1) << "a second later: worked out again, the hidden home view counts";

    // The sight from the eye point (0.8 up without an eye polygon) counts as well: a wall between
    // the two characters only.
    walls.Clear();
    // Each change to the walls is followed by a full second, since otherwise the query would
    // repeat its stored answer and the new layout would go untested.
    host.AddTime(1.0f);
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 0);
    AddWall(5.0f);
    host.AddTime(1.0f);
    EXPECT_EQ(AskInt(5081, {F(3.0f)}), 1);

    // Near the home point: crowded whatever the sight.
    walls.Clear();
    host.AddTime(1.0f);
    // The other character is 10 from the home point, so a radius of 11 takes it in. With the walls
    // gone, distance alone gives the 1.
    EXPECT_EQ(AskInt(5081, {F(11.0f)}), 1);
    EXPECT_TRUE(host.GetCrowdAnswer());
}

TEST_F(AiQueryTest, MapObjectQueriesAskTheAisMapObjectController) {
    for (zk_int32 id : {5060, 5061, 5062, 5063, 5068}) EXPECT_EQ(AskInt(id), 0) << id;
    QueryCharacter other;
    ai.searchCtrl->currentTarget.Set(Target(&other));
    EXPECT_EQ(AskInt(5062), 1) << "a character other than the AI's own";
    EXPECT_EQ(AskInt(5068), 0) << "a character is no map object";
}

TEST_F(AiQueryTest, AttackQueriesAnswerTheRecordsDefaultsWithoutALogicRow) {
    // No logic row has been set on this AI, so these values come from the attack record itself.
    // For 5018 only the type is checked, not the number.
    EXPECT_EQ(AskInt(5015), 0);
    EXPECT_EQ(AskInt(5016), 11);
    EXPECT_EQ(Ask(5017).GetFloat(), 2.0f);
    EXPECT_EQ(AskInt(5019), 11);
    EXPECT_EQ(Ask(5020).GetFloat(), 2.0f);
    EXPECT_EQ(AskInt(5021), 0);
    EXPECT_TRUE(Ask(5018).IsInt());
}

TEST_F(AiQueryTest, TheCrowdSearchTakesTheTeamThroughTheRemapTableFirstFlagFirst) {
    self.Place(1.0f, 2.0f, 3.0f);
    self.attributes.teamByte = 3;
    // With neither remap flag set, the team byte goes into the query unchanged, here 3.
    const GameSensorQuery query = ChrOrvaneCtrl::MakeCrowdQuery(self);
    // Kind 1 (targetable only); the filter bytes low first: kind filter 2 and every relation.
    EXPECT_EQ(query.flags, 1u);
    EXPECT_EQ(query.kindFilter, 2);
    EXPECT_EQ(query.includeHostile, 1);
    EXPECT_EQ(query.includeFriendly, 1);
    EXPECT_EQ(query.includeNeutral, 1);
    EXPECT_EQ(query.radius, 7.2831855f);
    EXPECT_EQ(query.halfAngle, 7.2831855f);
    EXPECT_EQ(query.attribute, 3);
    EXPECT_EQ(query.origin[2], 3.0f);
    // Team 3 is 4 in the first column and 3 in the second; team 0 is 0 and 1.
    self.attributes.firstRemapFlag = 1;
    EXPECT_EQ(ChrOrvaneCtrl::MakeCrowdQuery(self).attribute, 4);
    self.attributes.teamByte = 0;
    self.attributes.secondRemapFlag = 1;
    EXPECT_EQ(ChrOrvaneCtrl::MakeCrowdQuery(self).attribute, 0) << "the first flag takes precedence";
    // With only the second flag left, team 0 is read from the second column and becomes 1. While
    // the first flag was set too, the first column gave 0.
    self.attributes.firstRemapFlag = 0;
    EXPECT_EQ(ChrOrvaneCtrl::MakeCrowdQuery(self).attribute, 1);
}

TEST_F(AiQueryTest, IdsOutsideTheAiQueriesGoToTheCommonOnes) {
    // Ids 5024 and 5214 come right after ids the AI does answer, 5023 and 5213, and here get the
    // common handler's -1.
    EXPECT_EQ(AskInt(5024), -1);
    EXPECT_EQ(AskInt(5214), -1);
    EXPECT_EQ(AskInt(1, {I(0)}), 0);
}

}  // namespace ChrAiQueryTest
