// Judging through prefab programs: the judge event's argument block and its evaluation with the
// game's registry (accessors, forwarders) and the evaluation context it hands the handler.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/PfbbWriter.h"
#include "Fixtures/SampleWorldEvent.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/StateAct/StateActJudge.h"
#include "Title/Source/Game/StateAct/StateActManager.h"

namespace StateActJudgeTest {

using namespace ZKTest;

// Records each action: its operation, event id and a copy of the argument block; for the
// positioned category whether a position came and the parameter.
struct RecordingHandler : PrefabActionHandler {
    struct Call {
        zk_int32 operation = 0;
        zk_uint32 eventId = 0;
        std::vector<zk_uint8> block;
        bool positioned = false;
        bool hasPosition = false;
        zk_float32 parameter = 0.0f;
    };
    zk_int32 Action(zk_int32 operation, zk_int32, const void*, zk_uint32 eventId,
                    const void* arguments) override {
        Call call;
        call.operation = operation;
        call.eventId = eventId;
        const auto* bytes = static_cast<const zk_uint8*>(arguments);
        if (bytes != nullptr) call.block.assign(bytes, bytes + StateActJudgeBlock::kSize);
        calls.push_back(call);
        return 0;
    }
    zk_int32 PositionedAction(zk_int32 zero, const void* item, zk_uint32 eventId, const void* arguments,
                              const zk_float32* position, zk_float32 parameter) override {
        Action(1, zero, item, eventId, arguments);
        calls.back().positioned = true;
        calls.back().hasPosition = position != nullptr;
        calls.back().parameter = parameter;
        return 0;
    }
    std::vector<Call> calls;
};

// Judges with this prefab system's registry.
struct LocalRunner : StateActJudgeRunner {
    explicit LocalRunner(const PrefabLib::PfEvaluationRegistry* r) : registry(r) {}
    const PrefabLib::PfEvaluationRegistry* GetRegistry() override { return registry; }
    const PrefabLib::PfEvaluationRegistry* registry;
};

struct LoadedProgram {
    explicit LoadedProgram(const PfbbProgram& program) : bytes(WritePfbb(PfbbProgramPrefab(program)).bytes) {
        project.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        chunk = project.GetRecord(0).FindAttribute(102).GetProgramChunk();
    }
    Bytes bytes;
    PrefabLib::PfPrefabProject project;
    PrefabLib::PfPrefabChunk chunk;
};

StateActJudgeStatus AllSet() {
    StateActJudgeStatus status;
    status.bits = 0xFF07;  // every bit, signal 7
    status.progress = 0.25f;
    return status;
}

TEST(StateActJudgeBlockTest, TheBlockPlacesEveryPartOfTheStatusAtItsOffset) {
    const StateActJudgeBlock all(AllSet());
    zk_float32 signal = 0.0f, progress = 0.0f;
    std::memcpy(&signal, all.bytes + 0, 4);
    std::memcpy(&progress, all.bytes + 12, 4);
    EXPECT_EQ(signal, 7.0f);
    EXPECT_EQ(progress, 0.25f);
    EXPECT_EQ(all.bytes[9], 0);
    EXPECT_EQ(all.bytes[17] | all.bytes[18] | all.bytes[19], 0);
    // Each status bit lands in its own byte, and only there.
    const struct {
        zk_uint16 bit;
        zk_uint32 offset;
    } cases[] = {{StateActJudgeStatus::kFlag0, 4},
                 {StateActJudgeStatus::kFlag1, 5},
                 {StateActJudgeStatus::kFlag2, 6},
                 {StateActJudgeStatus::kLooped, 7},
                 {StateActJudgeStatus::kActionOver, 8},
                 {StateActJudgeStatus::kOperationBegun, 10},
                 {StateActJudgeStatus::kAnimationStopped, 11},
                 {StateActJudgeStatus::kOperationEnded, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        StateActJudgeStatus one;
        one.bits = c.bit;
        const StateActJudgeBlock block(one);
        for (zk_uint32 at = 0; at < StateActJudgeBlock::kSize; ++at)
            EXPECT_EQ(block.bytes[at], at == c.offset ? 1 : 0);
    }
}

class StateActJudgeRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(system.Initialize()); }
    AppPrefabSystem system{nullptr};
    LocalRunner runner{&system.GetRegistry()};
    RecordingHandler handler;
};

TEST_F(StateActJudgeRunTest, TheJudgeEventRunsWithTheBlockWithoutPositionAndWithParameterOne) {
    PfbbProgram program;
    // A positioned action, then the judge's answer guarded by the action-over byte (accessor 2210).
    program.events = {{3005, {PfbbActionNode(5001)}},
                      {3004, {PfbbActionNode(5000), PfbbConditionNode({{2, 2210}}, {PfbbActionNode(5001)})}}};
    const LoadedProgram loaded(program);
    StateActJudgeStatus status = AllSet();
    ASSERT_TRUE(runner.RunJudge(loaded.chunk, status, &handler));
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_TRUE(handler.calls[0].positioned);
    EXPECT_FALSE(handler.calls[0].hasPosition);
    EXPECT_EQ(handler.calls[0].parameter, 1.0f);
    EXPECT_EQ(handler.calls[1].operation, 2);
    EXPECT_EQ(handler.calls[1].eventId, 3004u);
    const StateActJudgeBlock expected(status);
    EXPECT_EQ(handler.calls[1].block,
              std::vector<zk_uint8>(expected.bytes, expected.bytes + StateActJudgeBlock::kSize));

    // The program reads the block: without the action over, its answer is not reached.
    handler.calls.clear();
    status.bits &= static_cast<zk_uint16>(~StateActJudgeStatus::kActionOver);
    ASSERT_TRUE(runner.RunJudge(loaded.chunk, status, &handler));
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_TRUE(handler.calls[0].positioned);
}

TEST_F(StateActJudgeRunTest, AnAccessorPastTheJudgeBlockReadsZero) {
    // Accessor 2020 reads bytes 28-31 of a full argument block; the judge's block has 20.
    PfbbProgram program;
    program.events = {{3004, {PfbbConditionNode({{2, 2020}}, {PfbbActionNode(5001)})}}};
    const LoadedProgram loaded(program);
    ASSERT_TRUE(runner.RunJudge(loaded.chunk, AllSet(), &handler));
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(StateActJudgeRunTest, WithoutARegistryOrAProgramNothingIsJudged) {
    LocalRunner none(nullptr);
    PfbbProgram program;
    program.events = {{3004, {PfbbActionNode(5001)}}};
    const LoadedProgram loaded(program);
    EXPECT_FALSE(none.RunJudge(loaded.chunk, AllSet(), &handler));
    EXPECT_FALSE(runner.RunJudge(PrefabLib::PfPrefabChunk(), AllSet(), &handler));
    EXPECT_TRUE(handler.calls.empty());
    // The manager's default runner asks the game, which is not there.
    StateActManager manager(ZKKR::GetDefaultHeap());
    EXPECT_FALSE(manager.GetJudgeRunner().RunJudge(loaded.chunk, AllSet(), &handler));
    manager.SetJudgeRunner(&runner);
    EXPECT_TRUE(manager.GetJudgeRunner().RunJudge(loaded.chunk, AllSet(), &handler));
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST_F(StateActJudgeRunTest, TheSampleDoorOpensOnlyOnItsOpeningSignal) {
    // The sample world's door prefab: the closed state's judge names the open state's record
    // when the signal is 30, and says nothing for any other signal.
    Bytes bytes = SampleDoorPrefab();
    PrefabLib::PfPrefabProject project;
    project.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    ASSERT_EQ(project.GetRecordCount(), 2u);
    const PrefabLib::PfPrefabChunk closed = project.GetRecord(0).FindAttribute(102).GetProgramChunk();
    for (const zk_uint16 signal :
         {zk_uint16{0}, zk_uint16{10}, zk_uint16{29}, zk_uint16{kSampleDoorOpenState}}) {
        SCOPED_TRACE(signal);
        handler.calls.clear();
        StateActJudgeStatus status;
        status.bits = signal;
        ASSERT_TRUE(runner.RunJudge(closed, status, &handler));
        EXPECT_EQ(handler.calls.size(), signal == kSampleDoorOpenState ? 1u : 0u);
        if (handler.calls.size() == 1) {
            EXPECT_EQ(handler.calls[0].operation, 2);
        }
    }
    EXPECT_TRUE(project.GetRecord(1).FindAttribute(102).GetProgramChunk().IsNull());
}

}  // namespace StateActJudgeTest
