// A frame of the state-act manager over 1,000 map objects of one block whose actions keep
// running, so every controller judges once a frame: "Program" judges through a five-operation
// prefab program (two event accessors, a pushed float, a less-than and an either-not-zero) whose
// answer is one action item, evaluated with the game's prefab registry; "NoProgram" answers at
// once, which leaves what the manager and the controllers cost without the evaluation.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/PfbbWriter.h"
#include "Title/Game/StateAct/StateActTestSupport.h"
#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/StateAct/StateActJudge.h"

namespace StateActJudgeBench {

using namespace ZKTest;

constexpr int kObjects = 1000;

// Counts the judge answers the program reached.
struct CountingHandler : PrefabActionHandler {
    zk_int32 Action(zk_int32, zk_int32, const void*, zk_uint32, const void*) override {
        ++answers;
        return 0;
    }
    long long answers = 0;
};

struct LocalRunner : StateActJudgeRunner {
    explicit LocalRunner(const PrefabLib::PfEvaluationRegistry* r) : registry(r) {}
    const PrefabLib::PfEvaluationRegistry* GetRegistry() override { return registry; }
    const PrefabLib::PfEvaluationRegistry* registry;
};

// An object whose state keeps a running action and whose judge runs the program (or not).
class JudgingObject : public StateActTest::FakeEntity {
public:
    bool Judge(zk_uint8, const StateActJudgeStatus& status, zk_uint8*) override {
        ++judged;
        if (program != nullptr) runner->RunJudge(*program, status, handler);
        return false;
    }
    const PrefabLib::PfPrefabChunk* program = nullptr;
    StateActJudgeRunner* runner = nullptr;
    PrefabActionHandler* handler = nullptr;
    long long judged = 0;
};

PfbbProgram FiveOperations() {
    PfbbProgram program;
    const std::vector<PfbbOperation> operations = {
        {2, 2210}, {2, 2205}, {0, PfbbFloatBits(100.0f)}, {1, 7}, {1, 15}};
    program.events = {{3004, {PfbbConditionNode(operations, {PfbbActionNode(5001, PfbbWords({1}))})}}};
    return program;
}

void Frame(benchmark::State& state, bool withProgram) {
    AppPrefabSystem prefabs(nullptr);
    ZKBench::Require(prefabs.Initialize(), "the prefab system initialises");
    LocalRunner runner(&prefabs.GetRegistry());
    Bytes file = WritePfbb(PfbbProgramPrefab(FiveOperations())).bytes;
    PrefabLib::PfPrefabProject project;
    ZKBench::Require(project.Attach(file.data(), static_cast<zk_uint32>(file.size())), "the prefab loads");
    const PrefabLib::PfPrefabChunk program = project.GetRecord(0).FindAttribute(102).GetProgramChunk();

    StateActTest::FakeServices services;
    StateActManager manager(ZKKR::GetDefaultHeap());
    manager.SetServices(&services);
    manager.Start();
    CountingHandler handler;
    std::vector<std::unique_ptr<JudgingObject>> objects;
    for (int i = 0; i < kObjects; ++i) {
        auto object = std::make_unique<JudgingObject>();
        object->states = StateActTest::SimpleStates();
        object->actions[10].minimumDuration = 1.0e9f;
        object->program = withProgram ? &program : nullptr;
        object->runner = &runner;
        object->handler = &handler;
        ZKBench::Require(manager.RegisterEntity(0x0A000000, object.get()), "every object registers");
        objects.push_back(std::move(object));
    }
    manager.Update(1.0f / 30.0f);
    const long long judgedBefore = objects[0]->judged;
    manager.Update(1.0f / 30.0f);
    ZKBench::Require(objects[0]->judged == judgedBefore + 1, "each controller judges once a frame");
    ZKBench::Require(!withProgram || handler.answers == 2LL * kObjects, "the program reaches its answer");
    for (auto _ : state) manager.Update(1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void Program(benchmark::State& state) { Frame(state, true); }
void NoProgram(benchmark::State& state) { Frame(state, false); }
BENCHMARK(Program);
BENCHMARK(NoProgram);

}  // namespace StateActJudgeBench
