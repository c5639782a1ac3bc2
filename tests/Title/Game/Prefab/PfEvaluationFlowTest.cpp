// Prefab evaluation: the walk of an event's conditions and actions, the condition stack machine
// and its operators, the registry look-ups and their messages, the data faults that end or skip
// a step instead of reading outside the file, action collection, and the game's prefab system.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/FontFileWriter.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfEvaluationFlow.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"

namespace PfEvaluationFlowTest {

using namespace PrefabLib;
using namespace ZKTest;

// The message callback is a plain function without a context argument, so what it records has to
// live in a global. SetUp empties it for each test.
std::vector<std::pair<zk_int32, std::u16string>> g_messages;

void Record(zk_int32 level, const char16_t* text) { g_messages.emplace_back(level, text); }

// Looks for an exact match of level and text anywhere in the log. Further messages and their order
// do not matter, so tests that expect silence check that the log is empty instead.
bool Reported(zk_int32 level, const std::u16string& text) {
    for (const auto& message : g_messages)
        if (message.first == level && message.second == text) return true;
    return false;
}

// Counts the blocks it hands out; refuses every block while refusing is set.
class CountingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    CountingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        // Refusing comes before the forward, so a refused request leaves the live count alone.
        if (refusing) return nullptr;
        void* block = ZKForwardingAllocatorTo::AllocateAligned(size, alignment);
        if (block != nullptr) ++live;
        return block;
    }
    void Free(void* block) override {
        // Freeing works while refusing is set, and a null block is not counted, since none was
        // counted when it was handed out.
        if (block != nullptr) --live;
        ZKForwardingAllocatorTo::Free(block);
    }
    bool refusing = false;
    // Blocks handed out and not yet freed. Back at 0, everything taken from this allocator has
    // been returned.
    int live = 0;
};

// Records each action it gets: its operation, the item's category and first data word, and for
// operation 1 the position and parameter.
struct RecordingHandler : PrefabActionHandler {
    // Holds copies of the values, not the item pointer, so a call can still be checked after the
    // flow is destroyed.
    struct Call {
        zk_int32 operation;
        zk_uint32 category;
        zk_uint32 firstWord;
        zk_uint32 eventId;
        bool hasPosition;
        zk_float32 position[3];
        zk_float32 parameter;
    };
    zk_int32 Action(zk_int32 operation, zk_int32, const void* item, zk_uint32 eventId, const void*) override {
        const auto* attribute = static_cast<const PfPrefabAttribute*>(item);
        calls.push_back({operation, attribute->GetId(), attribute->GetData().ReadU32(0), eventId, false, {}, 0.0f});
        return 0;
    }
    zk_int32 PositionedAction(zk_int32 zero, const void* item, zk_uint32 eventId, const void* arguments,
                              const zk_float32* position, zk_float32 parameter) override {
        // Goes through Action with operation 1, so both entry points append exactly one call. The
        // entry just appended is then completed through back().
        Action(1, zero, item, eventId, arguments);
        Call& call = calls.back();
        // A null position is recorded as hasPosition false and leaves the three floats at the 0.0
        // they were created with.
        call.hasPosition = position != nullptr;
        if (position != nullptr)
            for (int i = 0; i < 3; ++i) call.position[i] = position[i];
        call.parameter = parameter;
        return 0;
    }
    // Keeps call order and repeats, so comparing the result checks the sequence of actions and not
    // just the set.
    std::vector<zk_uint32> Categories() const {
        std::vector<zk_uint32> out;
        for (const Call& call : calls) out.push_back(call.category);
        return out;
    }
    std::vector<Call> calls;
};

// A loaded prefab whose one record carries the program; its bytes stay patchable.
struct LoadedProgram {
    explicit LoadedProgram(const PfbbProgram& program) : bytes(WritePfbb(PfbbProgramPrefab(program)).bytes) {
        // The project reads the buffer in place, which is why a later patch to bytes changes what
        // an evaluation sees. The vector must not be resized after this.
        project.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        chunk = project.GetRecord(0).FindAttribute(102).GetProgramChunk();
    }
    // Takes a byte offset from the start of the file and does no range check, so four bytes must
    // remain at that offset.
    zk_uint32 Word(zk_uint32 at) const { return ZKUT::LoadLittleEndian32(bytes.data() + at); }
    // The offset of the first node of event index e.
    zk_uint32 FirstNode(zk_uint32 e = 0) const { return Word(chunk.GetEventArrayOffset() + 12 * e); }
    // A node's first word links to the next node, and the word at byte 8 is the offset of its
    // condition or action data.
    zk_uint32 Payload(zk_uint32 node) const { return Word(node + 8); }

    // Declared before the project and the chunk so that it is destroyed after them, as both refer
    // to this buffer.
    Bytes bytes;
    PfPrefabProject project;
    PfPrefabChunk chunk;
};

// Gives each test an initialised prefab system, whose registry the flows look things up in, and a
// recorded message log. Holds wraps operations in one condition and hands it to Run, which builds
// a program file, evaluates one event through a new flow and returns the categories the handler
// received.
class PfEvaluationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(system.Initialize());
        g_messages.clear();
        // Must follow Initialize, which installs a message callback of its own that drops the
        // text.
        SetMessageCallback(&Record);
    }
    void TearDown() override { SetMessageCallback(nullptr); }

    // The categories whose actions the event's evaluation reached.
    std::vector<zk_uint32> Run(const LoadedProgram& loaded, zk_uint32 eventId = 3004) {
        RecordingHandler handler;
        PrefabEvaluationContext context;
        context.handler = &handler;
        // Each run makes and destroys its own flow, so nothing carries over from one case to the
        // next.
        PfEvaluationFlow* flow = CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry());
        EXPECT_NE(flow, nullptr);
        // EXPECT_NE records the failure but does not leave the function, and ASSERT_NE cannot be
        // used in one that returns a value.
        if (flow == nullptr) return {};
        // The answer is true even when the event is absent or a step is cut short by bad data.
        // Tests tell those apart by the categories reached and by the messages.
        EXPECT_TRUE(flow->Evaluate(context, eventId, arguments));
        DestroyEvaluationFlow(flow);
        return handler.Categories();
    }
    std::vector<zk_uint32> Run(const std::vector<PfbbProgramNode>& nodes, zk_uint32 eventId = 3004) {
        PfbbProgram program;
        // The nodes always go under event 3004, so asking for another id finds no event.
        program.events = {{3004, nodes}};
        return Run(LoadedProgram(program), eventId);
    }
    // Whether a condition of these operations holds (its child action runs).
    bool Holds(const std::vector<PfbbOperation>& operations) {
        // Comparing with exactly one 5003 also fails if the child action ran twice.
        return Run({PfbbConditionNode(operations, {PfbbActionNode(5003)})}) == std::vector<zk_uint32>{5003};
    }

    AppPrefabSystem system{nullptr};
    // Serves the flows and their stacks but not the system's registry, so its live count can be
    // expected to be 0 while the system is still initialised.
    CountingAllocator allocator;
    // An argument block: the judge record's signal (u32 at 0) is 9, its first flag byte 0.
    alignas(4) zk_uint8 arguments[32] = {9};
};

// The stack holds 32-bit words, so a float operand is written as its bit pattern. 1.0, for
// instance, is the word 0x3F800000.
const zk_uint32 kOne = PfbbFloatBits(1.0f);
const zk_uint32 kTwo = PfbbFloatBits(2.0f);
const zk_uint32 kMinusOne = PfbbFloatBits(-1.0f);
const zk_uint32 kHalf = PfbbFloatBits(0.5f);
const zk_uint32 kZero = PfbbFloatBits(0.0f);
// The bits of -0.0 are 0x80000000: equal to 0.0 as a float but not 0 as a word. That difference
// shows which way an operator compares.
const zk_uint32 kMinusZero = PfbbFloatBits(-0.0f);
// An operation is a type and a value: type 0 pushes the value, 1 applies the operator with that
// index, 2 calls the accessor with that id, and 3 the function with that id. {0, 1} therefore
// leaves 1, which is true.
const PfbbProgramNode kTrue = PfbbConditionNode({{0, 1}}, {PfbbActionNode(5003)});
const PfbbProgramNode kFalse = PfbbConditionNode({{0, 0}}, {PfbbActionNode(5003)});

// A false condition passes the walk on to the next node. A true one runs its children and ends the
// walk of its own list, so whatever follows it there is the "else" part.
TEST_F(PfEvaluationTest, ConditionsFormAnIfElseChainAndActionsBeforeThemRun) {
    struct Case {
        const char* name;
        std::vector<PfbbProgramNode> nodes;
        std::vector<zk_uint32> reached;
    };
    // In "else-if", 5007 runs, the false condition is passed, and the true one runs 5005 and 5006.
    // In "nested", the outer condition is true, its false child leads on to 5008, and 5009 is not
    // reached because it stands behind the outer condition.
    const Case cases[] = {
        {"false condition, then an action", {kFalse, PfbbActionNode(5004)}, {5004}},
        {"first of two true conditions", {kTrue, PfbbConditionNode({{0, 1}}, {PfbbActionNode(5005)}), PfbbActionNode(5006)},
         {5003}},
        {"else-if", {PfbbActionNode(5007), kFalse, PfbbConditionNode({{0, 1}}, {PfbbActionNode(5005), PfbbActionNode(5006)})},
         {5007, 5005, 5006}},
        {"nested", {PfbbConditionNode({{0, 1}}, {kFalse, PfbbActionNode(5008)}), PfbbActionNode(5009)}, {5008}},
        {"a node of another kind ends the walk", {PfbbActionNode(5004), PfbbProgramNode{3, {}, {}, {}}, PfbbActionNode(5005)},
         {5004}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.nodes), c.reached) << c.name;
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(PfEvaluationTest, OnlyTheAskedEventRunsAndAnAbsentOneDoesNothing) {
    PfbbProgram program;
    // Event 3004 appears twice. The first entry wins, so 5006 must not run.
    program.events = {{3004, {PfbbActionNode(5004)}}, {3005, {PfbbActionNode(5005)}}, {3004, {PfbbActionNode(5006)}}};
    const LoadedProgram loaded(program);
    EXPECT_EQ(Run(loaded, 3004), std::vector<zk_uint32>{5004});
    EXPECT_EQ(Run(loaded, 3005), std::vector<zk_uint32>{5005});
    EXPECT_TRUE(Run(loaded, 3001).empty());
    // An event that the program does not have is no error and leaves no message.
    EXPECT_TRUE(g_messages.empty());

    // Without an argument block nothing runs and the answer is false.
    RecordingHandler handler;
    PrefabEvaluationContext context{&handler};
    PfEvaluationFlow* flow = CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry());
    ASSERT_NE(flow, nullptr);
    EXPECT_FALSE(flow->Evaluate(context, 3004, nullptr));
    EXPECT_TRUE(handler.calls.empty());
    DestroyEvaluationFlow(flow);
}

// Operations are in postfix order: operands are pushed first, and the lower of two is the left
// one, so 2.0, 1.0, operator 5 asks whether 2.0 > 1.0. A condition holds if the last word left is
// not 0, whatever lies beneath it.
TEST_F(PfEvaluationTest, OperatorsWorkOnFloatsOrWordsAsTheirTableSays) {
    struct Case {
        const char* name;
        std::vector<PfbbOperation> operations;
        bool holds;
    };
    // The sums that end in 0.0 give +0.0, which is the word 0 and so false; -0.0 would count as
    // true. Accessor 2205 reads the 9 stored at the start of the argument block, which operator 10
    // then compares as a word.
    const Case cases[] = {
        {"empty stack", {}, false},
        {"float 0.0 last", {{0, 1}, {0, kZero}}, false},
        {"float -0.0 last", {{0, kMinusZero}}, true},
        {"15: either word not 0", {{0, 0}, {0, 2}, {1, 15}}, true},
        {"15: both 0", {{0, 0}, {0, 0}, {1, 15}}, false},
        {"14: both words not 0", {{0, 3}, {0, 0}, {1, 14}}, false},
        {"7: -1.0 < 0.5 as floats", {{0, kMinusOne}, {0, kHalf}, {1, 7}}, true},
        {"7: 2.0 < 1.0", {{0, kTwo}, {0, kOne}, {1, 7}}, false},
        {"5: 2.0 > 1.0", {{0, kTwo}, {0, kOne}, {1, 5}}, true},
        {"6 and 8 on equal values", {{0, kOne}, {0, kOne}, {1, 6}, {0, kOne}, {0, kOne}, {1, 8}, {1, 14}}, true},
        {"9: 0.0 == -0.0 as floats", {{0, kZero}, {0, kMinusZero}, {1, 9}}, true},
        {"10: 0.0 == -0.0 as words", {{0, kZero}, {0, kMinusZero}, {1, 10}}, false},
        {"11: 1.0 != 1.0", {{0, kOne}, {0, kOne}, {1, 11}}, false},
        {"12: words differ", {{0, 1}, {0, 2}, {1, 12}}, true},
        {"13: not 0", {{0, 0}, {1, 13}}, true},
        // 2 - 1 + -1 = 0.0; 2 * 0.5 / 2 == 0.5; -(1.0) + 1.0 = 0.0
        {"0 and 1", {{0, kTwo}, {0, kOne}, {1, 1}, {0, kMinusOne}, {1, 0}}, false},
        {"2 and 3", {{0, kTwo}, {0, kHalf}, {1, 2}, {0, kTwo}, {1, 3}, {0, kHalf}, {1, 9}}, true},
        {"4", {{0, kOne}, {1, 4}, {0, kOne}, {1, 0}}, false},
        {"accessor 2205 reads the signal word", {{2, 2205}, {0, 9}, {1, 10}}, true},
        {"1024 always pushes 0.0", {{0, kOne}, {3, 1024}}, false},
        {"1024 replaces the word it pops", {{0, 7}, {0, 1}, {3, 1024}, {1, 14}}, false},
        {"1025 always pushes 1", {{0, 0}, {3, 1025}, {0, 1}, {1, 10}}, true},
        {"an operation type above 3 is skipped", {{0, 1}, {4, 0}, {9, 0}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(Holds(c.operations), c.holds) << c.name;
    // None of these programs is reported, not even the one with unknown operation types, which are
    // passed over silently.
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(PfEvaluationTest, UnregisteredServicesAreReportedAndSkipped) {
    // Category 5002 has no handler in the registry. The walk reports it and still goes on to 5004.
    EXPECT_EQ(Run({PfbbActionNode(5002), PfbbActionNode(5004)}), std::vector<zk_uint32>{5004});
    EXPECT_TRUE(Reported(3, u"アクションハンドラ（category = 5002）が未登録です。"));

    // An unknown accessor pushes 0: false alone, true under "not".
    g_messages.clear();
    EXPECT_FALSE(Holds({{2, 2999}}));
    // Operator 13 turns the pushed 0 into 1. Had the accessor pushed nothing, 13 would lack its
    // operand and push 0, so this check tells the two apart.
    EXPECT_TRUE(Holds({{2, 2999}, {1, 13}}));
    EXPECT_TRUE(Reported(3, u"イベントアクセッサ（paramId = 2999）が未登録です。"));

    // An unknown function leaves the stack as it was.
    g_messages.clear();
    // The id lies above the signed 32-bit range, so the message below also shows that it is
    // printed unsigned; as a signed number it would read -294967296.
    EXPECT_TRUE(Holds({{0, 1}, {3, 4000000000u}}));
    EXPECT_TRUE(Reported(3, u"関数（id = 4000000000）が未登録です。"));
}

TEST_F(PfEvaluationTest, OperatorFaultsAreReportedAndPushZeroWithoutReadingBelowTheStack) {
    struct Case {
        const char* name;
        std::vector<PfbbOperation> operations;
        bool holds;
        std::u16string message;
    };
    // Operators run from 0 to 15, so 16 is the first bad index. In "binary on one word" the lone 1
    // would make operator 15 true if the missing word were taken as 0; the expected false shows
    // that a plain 0 is pushed instead. The function differs: 1025 reports its missing argument
    // but still pushes 1, so the condition holds.
    const Case cases[] = {
        {"index 16", {{0, 1}, {1, 16}}, false, u"演算子（index = 16）が不正です。"},
        {"index 16 pushes 0", {{1, 16}, {1, 13}}, true, u"演算子（index = 16）が不正です。"},
        {"largest index", {{0, 1}, {0, 1}, {1, 0xFFFFFFFFu}}, false, u"演算子（index = 4294967295）が不正です。"},
        {"binary on one word", {{0, 1}, {1, 15}}, false, u"演算子（index = 15）のオペランドが足りません。"},
        {"binary on none", {{1, 0}, {1, 13}}, true, u"演算子（index = 0）のオペランドが足りません。"},
        {"unary on none", {{1, 4}}, false, u"演算子（index = 4）のオペランドが足りません。"},
        {"function on none", {{3, 1025}}, true, u"関数の引数がスタックにありません。"},
    };
    for (const Case& c : cases) {
        // Two cases expect the same text, so a message left over from the first would satisfy the
        // second.
        g_messages.clear();
        EXPECT_EQ(Holds(c.operations), c.holds) << c.name;
        EXPECT_TRUE(Reported(2, c.message)) << c.name;
    }
}

TEST_F(PfEvaluationTest, CountsAndLinksThatOverrunTheFileEndTheStepInsteadOfReadingOutside) {
    PfbbProgram program;
    // A false condition, then an action.
    program.events = {{3004, {PfbbConditionNode({{0, 1}, {0, 0}}, {PfbbActionNode(5003)}), PfbbActionNode(5004)}}};

    // An operation count far past the file: only the operations inside it run.
    LoadedProgram counted(program);
    const zk_uint32 condition = counted.FirstNode();
    // The first word of a condition's data is its operation count, written as 2 here.
    PatchU32(counted.bytes, counted.Payload(condition), 0xFFFFFFFFu);
    const std::vector<zk_uint32> reached = Run(counted);
    // Bytes behind the two real operations are now read as operations too, so the condition may
    // come out either way. What is certain is that the walk survives and reaches 5003 or 5004.
    ASSERT_FALSE(reached.empty());
    EXPECT_TRUE(Reported(2, u"オペレーションの数（4294967295）がデータを超えています。"));

    // An event count past the file (patched after loading, which checked it).
    g_messages.clear();
    LoadedProgram events(program);
    // The first word of the program is its event count. 0x10000000 entries of 12 bytes would take
    // about 3 GB.
    PatchU32(events.bytes, events.chunk.GetProgramOffset(), 0x10000000u);
    // The asked event is the first entry, so it is still found despite the count.
    EXPECT_EQ(Run(events), std::vector<zk_uint32>{5004});
    EXPECT_TRUE(Reported(2, u"イベントの数（268435456）がデータを超えています。"));
    // An id that matches no event makes the search run through every entry it may read, so it has
    // to stop at the end of the file.
    EXPECT_TRUE(Run(events, 0x7FFF1234u).empty());

    // A node list that loops ends once the walk has spent what the file can hold.
    g_messages.clear();
    LoadedProgram looping(program);
    // The first node is the condition, and its link leads to the action.
    const zk_uint32 action = looping.Word(looping.FirstNode());
    // Links the action to itself, so the list has no end of its own.
    PatchU32(looping.bytes, action, action);
    const std::vector<zk_uint32> looped = Run(looping);
    EXPECT_GT(looped.size(), 1u);
    // A node takes at least 12 bytes, so a file of 600 bytes, for example, could hold no more than
    // 50. The walk may not visit more nodes than that.
    EXPECT_LE(looped.size(), looping.bytes.size() / 12);
    EXPECT_TRUE(Reported(2, u"プログラムのノードが多すぎます。"));

    // Links and payloads outside the file, or into its header, are no items.
    g_messages.clear();
    LoadedProgram outside(program);
    // The offset found in the looping file fits here too, as both files are written from the same
    // program. Only 4 bytes follow the new target, too few for an action item, and the condition
    // before it is false, so nothing runs.
    PatchU32(outside.bytes, action + 8, static_cast<zk_uint32>(outside.bytes.size() - 4));
    EXPECT_TRUE(Run(outside).empty());
    EXPECT_TRUE(Reported(2, u"アクションがデータの外を指しています。"));
    // Operations in the header: none run, so the stack is empty and the condition false.
    PatchU32(outside.bytes, outside.Payload(outside.FirstNode()) + 8, 4);
    EXPECT_TRUE(Run(outside).empty());
    EXPECT_TRUE(Reported(2, u"オペレーションの数（2）がデータを超えています。"));
}

// The operation is not a fixed distance from the category: 5000 gives 1 and 5001 gives 2, but 5003
// gives 3 and 5016 gives 16, because 5002 has no handler.
TEST_F(PfEvaluationTest, CategoriesReachTheirHandlerOperationAnd5000ThePosition) {
    PfbbProgram program;
    program.events = {{3001, {PfbbActionNode(5000, PfbbWords({11})), PfbbActionNode(5001, PfbbWords({12})),
                              PfbbActionNode(5003), PfbbActionNode(5016)}}};
    const LoadedProgram loaded(program);
    // The coordinates are filled in for both rounds. Without hasPosition the handler must get a
    // null position, so the recorded third value is 0.0 and not 3.0, while the parameter arrives
    // either way.
    for (const bool positioned : {true, false}) {
        RecordingHandler handler;
        PrefabEvaluationContext context;
        context.handler = &handler;
        context.hasPosition = positioned;
        context.position[0] = 1.0f;
        context.position[1] = 2.0f;
        context.position[2] = 3.0f;
        context.parameter = 0.25f;
        PfEvaluationFlow* flow = CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry());
        ASSERT_NE(flow, nullptr);
        EXPECT_TRUE(flow->Evaluate(context, 3001, arguments));
        DestroyEvaluationFlow(flow);
        // Has to be an assertion that stops the test, since the lines below index the calls.
        ASSERT_EQ(handler.calls.size(), 4u);
        EXPECT_EQ(handler.calls[0].operation, 1);
        EXPECT_EQ(handler.calls[0].firstWord, 11u);
        EXPECT_EQ(handler.calls[0].eventId, 3001u);
        EXPECT_EQ(handler.calls[0].hasPosition, positioned);
        EXPECT_EQ(handler.calls[0].position[2], positioned ? 3.0f : 0.0f);
        EXPECT_EQ(handler.calls[0].parameter, 0.25f);
        EXPECT_EQ(handler.calls[1].operation, 2);
        EXPECT_EQ(handler.calls[1].firstWord, 12u);
        EXPECT_EQ(handler.calls[2].operation, 3);
        EXPECT_EQ(handler.calls[3].operation, 16);
    }
    // A context without a handler calls nothing.
    PrefabEvaluationContext none;
    PfEvaluationFlow* flow = CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry());
    ASSERT_NE(flow, nullptr);
    // A missing handler is not a failure: the walk still completes and answers true.
    EXPECT_TRUE(flow->Evaluate(none, 3001, arguments));
    DestroyEvaluationFlow(flow);
}

// No operation is evaluated here, but the if-else rule still applies: the first condition in a
// list is entered and ends that list. In event 3004 this yields 42 and leaves 43 out, the reverse
// of what evaluating its false condition would give.
TEST_F(PfEvaluationTest, CollectActionsTakesEveryConditionAsTrue) {
    PfbbProgram program;
    program.events = {
        {3004, {PfbbConditionNode({{0, 0}}, {PfbbActionNode(5001, PfbbWords({42}))}), PfbbActionNode(5001, PfbbWords({43}))}},
        {3005, {PfbbActionNode(5002), PfbbConditionNode({}, {PfbbConditionNode({}, {PfbbActionNode(5004)})})}}};
    const LoadedProgram loaded(program);
    PfEvaluationFlow* flow = CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry());
    ASSERT_NE(flow, nullptr);
    PfActionItemList items(&allocator);
    EXPECT_TRUE(flow->CollectActions(3004, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].GetId(), 5001u);
    EXPECT_EQ(items[0].GetData().ReadU32(0), 42u);
    EXPECT_TRUE(flow->CollectActions(3005, items));
    // The second call appends to the same list: one item from 3004 plus 5002 and 5004 from 3005.
    // The empty conditions around 5004 would be false in an evaluation.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].GetId(), 5002u);  // collected whether registered or not
    EXPECT_EQ(items[2].GetId(), 5004u);
    // An absent event adds nothing and still answers true, so false is left to mean that the list
    // could not grow.
    EXPECT_TRUE(flow->CollectActions(3001, items));
    EXPECT_EQ(items.size(), 3u);
    // A list that cannot grow answers false.
    PfActionItemList refused(&allocator);
    // Set only now, because creating the flow needs memory too. The list is new, so its first item
    // already requires a block.
    allocator.refusing = true;
    EXPECT_FALSE(flow->CollectActions(3004, refused));
    allocator.refusing = false;
    DestroyEvaluationFlow(flow);
    // The list takes its storage from the same allocator, so it must be released before the live
    // count is compared with 0.
    items.Deallocate();
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(PfEvaluationTest, FlowsAreMadeOnlyOnAProgramChunkWithARegistryAndMemory) {
    PfbbProgram program;
    program.events = {{3004, {PfbbActionNode(5004)}}};
    const LoadedProgram loaded(program);
    // A valid chunk from the same attribute but of the wrong kind, so it is the kind that gets it
    // refused.
    const PfPrefabChunk data = loaded.project.GetRecord(0).FindAttribute(102).GetDataChunk();
    EXPECT_EQ(CreateEvaluationFlow(loaded.chunk, nullptr, &system.GetRegistry()), nullptr);
    EXPECT_EQ(CreateEvaluationFlow(loaded.chunk, &allocator, nullptr), nullptr);
    EXPECT_EQ(CreateEvaluationFlow(data, &allocator, &system.GetRegistry()), nullptr);
    EXPECT_EQ(CreateEvaluationFlow(PfPrefabChunk(), &allocator, &system.GetRegistry()), nullptr);
    allocator.refusing = true;
    EXPECT_EQ(CreateEvaluationFlow(loaded.chunk, &allocator, &system.GetRegistry()), nullptr);
    allocator.refusing = false;
    // A refused creation must not leave a partly built flow behind.
    EXPECT_EQ(allocator.live, 0);
    DestroyEvaluationFlow(nullptr);

    // A flow that runs out of stack memory takes the condition as false.
    PfbbProgram guarded;
    // The condition would hold if the stack had memory, so an empty call list can only come from
    // the refusal.
    guarded.events = {{3004, {kTrue}}};
    const LoadedProgram stacked(guarded);
    PfEvaluationFlow* flow = CreateEvaluationFlow(stacked.chunk, &allocator, &system.GetRegistry());
    ASSERT_NE(flow, nullptr);
    RecordingHandler handler;
    PrefabEvaluationContext context{&handler};
    // The flow already exists at this point. The evaluation stack asks for its block while
    // evaluating, and that is the request refused here.
    allocator.refusing = true;
    EXPECT_TRUE(flow->Evaluate(context, 3004, arguments));
    allocator.refusing = false;
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_TRUE(Reported(2, u"スタックのメモリが足りません。"));
    DestroyEvaluationFlow(flow);
    EXPECT_EQ(allocator.live, 0);
}

// The system lives in an inner block so that its destructor runs before the last checks, and the
// allocator outlives it.
TEST(AppPrefabSystem, InitializeFillsTheRegistryOnceAndFinalizeEmptiesIt) {
    CountingAllocator allocator;
    {
        AppPrefabSystem system(&allocator);
        EXPECT_FALSE(system.IsInitialized());
        // The second round calls Initialize on a system that is already running. It must answer
        // true and leave the counts as they are, with nothing registered twice.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(system.Initialize());
            EXPECT_TRUE(system.IsInitialized());
            EXPECT_NE(GetMessageCallback(), nullptr);
            const PfEvaluationRegistry& registry = system.GetRegistry();
            EXPECT_EQ(registry.GetActionHandlers().size(), 16u);
            EXPECT_EQ(registry.GetAccessors().size(), 36u);
            EXPECT_EQ(registry.GetFunctions().size(), 2u);
            EXPECT_NE(registry.FindActionHandler(5000), nullptr);
            EXPECT_EQ(registry.FindActionHandler(5002), nullptr);
            EXPECT_NE(registry.FindFunction(AppPrefabSystem::kZeroFunction), nullptr);
            EXPECT_NE(registry.FindFunction(AppPrefabSystem::kTrueFunction), nullptr);
            // The installed callback drops messages.
            ReportMessage(3, u"dropped");
        }
        // Shows that the registry draws on the allocator passed in; otherwise the 0 after Finalize
        // would prove nothing.
        EXPECT_GT(allocator.live, 0);
        system.Finalize();
        EXPECT_FALSE(system.IsInitialized());
        EXPECT_EQ(GetMessageCallback(), nullptr);
        EXPECT_TRUE(system.GetRegistry().GetActionHandlers().empty());
        EXPECT_EQ(allocator.live, 0);
        // Leaves the system initialised on purpose, so the destructor has something to finalize.
        ASSERT_TRUE(system.Initialize());
    }
    // The destructor finalized.
    EXPECT_EQ(GetMessageCallback(), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

TEST(PfEvaluationRegistry, LooksUpByBisectionAndRefusesWhatItCannotStore) {
    CountingAllocator allocator;
    PfEvaluationRegistry registry(&allocator);
    const auto accessor = [](const void*) -> zk_uint32 { return 1; };
    // Registered out of order and with 10 twice. Entries are kept sorted by id, which bisection
    // relies on, and a repeated id is stored again, not refused or replaced.
    for (zk_uint32 id : {30u, 10u, 20u, 10u}) EXPECT_TRUE(registry.RegisterEventAccessor(id, accessor));
    const std::vector<zk_uint32> order = {10, 10, 20, 30};
    std::vector<zk_uint32> ids;
    for (const PfEvaluationRegistry::AccessorEntry& entry : registry.GetAccessors()) ids.push_back(entry.id);
    EXPECT_EQ(ids, order);
    for (zk_uint32 id : {10u, 20u, 30u}) EXPECT_NE(registry.FindEventAccessor(id), nullptr) << id;
    // One id below the smallest entry, one in a gap and one above the largest, to cover both ends
    // of the bisection and a miss in the middle.
    for (zk_uint32 id : {0u, 15u, 31u}) EXPECT_EQ(registry.FindEventAccessor(id), nullptr) << id;
    allocator.refusing = true;
    // Constructed while the allocator refuses, so its first registration cannot get storage. It
    // must answer false and leave nothing to be found.
    PfEvaluationRegistry empty(&allocator);
    EXPECT_FALSE(empty.RegisterFunction(1, [](const PrefabEvaluationContext&, PfEvaluationStack&, void*) {}, nullptr));
    EXPECT_EQ(empty.FindFunction(1), nullptr);
    allocator.refusing = false;
    // Clear returns the table's memory at once, so the count is 0 while the registry still exists.
    registry.Clear();
    EXPECT_EQ(allocator.live, 0);
}

}  // namespace PfEvaluationFlowTest
