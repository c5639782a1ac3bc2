// One frame of an area's event tasks: 200 running tasks, each stepping a scripted machine whose
// one state raises a command, with two condition groups per task (one of each kind) evaluated
// before the step, against the same frame with no groups.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/OrvaneScriptWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/OrvaneData.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Script/EventOrvaneCtrl.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"

namespace EventTaskFrameBench {

// One table row, and so one task, per count: row ids run from 1000 to 1199 and the tasks are read
// back as indices 0 to 199.
constexpr zk_int32 kTasks = 200;
// Written both as the script's map number and into byte 0 of each table row; the two must agree,
// and the value must fit in one byte.
constexpr zk_int32 kMachine = 10;

class TrueCondition : public EventConditionBase {
public:
    bool Evaluate() override { return true; }
};

// Map 10: one state that stays (its one way out never passes), raising a command that is taken and
// does nothing.
ZKTest::Bytes Script() {
    ZKTest::OrvaneScriptWriter writer;
    const zk_int32 state = writer.AddMap(kMachine, 1);
    ZKTest::OrvaneScriptCondition never;
    // The test is the constant 0, so the state is never left and each frame steps the same state.
    // The target still has to name a state, and it names this one.
    never.test = ZKTest::OrvaneByteCode().Small(0).End();
    never.target = state;
    writer.conditions = {never};
    // Conditions are given by index into writer.conditions, so 0 means the entry added just above.
    writer.states[state].conditions = {0};
    ZKTest::OrvaneScriptEvent event;
    event.kind = 1;
    event.id = 130466;
    writer.states[state].whileEvents.push_back(event);
    return writer.Build();
}

ZKTest::Bytes Table() {
    ZKTest::ParamTableDescription description;
    for (zk_int32 i = 0; i < kTasks; ++i) {
        ZKTest::ParamTableRow row;
        row.id = static_cast<zk_uint32>(1000 + i);
        // The row is zeroed to its full size first; only then is there a byte 0 to write the
        // machine number into.
        row.data.assign(EventTaskAreaCtrl::kRowSize, 0);
        row.data[0] = kMachine;
        description.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

// Both benchmarks share this body and differ only in whether the condition groups are added, so
// the gap between their times is the cost of 400 groups (200 tasks with two each).
void Frame(benchmark::State& state, bool groups) {
    // The three statics are set up on the first call only: both benchmarks, and repeated runs of
    // either, share one game in play.
    static ZKKR::ZKManualClock clock;
    static AppMemoryManager* memory = new AppMemoryManager();
    static GameManagerImp* game = ZKTest::StartGameInPlay(&clock, *memory, ZKTest::kGameInPlayFlags);
    ZKBench::Require(game != nullptr, "the game starts");
    ZKTest::BufferHeap scripts(1 << 18);
    OrvaneData* data = OrvaneData::Create(scripts.get());
    data->AddRef();
    const ZKTest::Bytes script = Script();
    ZKBench::Require(data->Load(script.data(), static_cast<zk_uint32>(script.size())), "the script loads");
    const ZKTest::Bytes table = Table();
    EventTaskAreaResources resources;
    resources.table = ParamTable(table.data(), table.size());
    resources.scriptB = data;
    {
        EventTaskAreaCtrl area(ZKKR::GetDefaultHeap(), 0x0A020000, resources);
        area.SetMapIndex(0);
        ZKBench::Require(area.Build(), "the area builds");
        const EventTaskAreaCtrl::Blocking none;
        // An untimed first update: the tasks must have reached the running state before groups are
        // added and timing starts.
        area.Update(1.0f / 30.0f, none);
        for (zk_int32 i = 0; i < kTasks; ++i) {
            EventTaskCtrl* task = area.GetTask(i);
            ZKBench::Require(task->GetState() == EventTaskCtrl::kStateRunning, "every task runs");
            if (!groups) continue;
            // The numbers 2 and 12 select the two kinds of group. Each call gets its own condition
            // object, and the bench keeps no pointer to it.
            task->GetScript()->AddCondition(2, new TrueCondition());
            task->GetScript()->AddCondition(12, new TrueCondition());
        }
        for (auto _ : state) area.Update(1.0f / 30.0f, none);
        ZKBench::Require(area.GetTask(kTasks - 1)->GetState() == EventTaskCtrl::kStateRunning, "the tasks still run");
        // Items are tasks, not frames: 1,000 iterations report 200,000 items.
        state.SetItemsProcessed(state.iterations() * kTasks);
    }
    // Dropped only after the scope above has destroyed the area that uses the script, and before
    // the local heap it was created on goes away.
    data->Unref();
}

void FrameWithTwoGroupsPerTask(benchmark::State& state) { Frame(state, true); }
void FrameWithoutGroups(benchmark::State& state) { Frame(state, false); }
BENCHMARK(FrameWithTwoGroupsPerTask);
BENCHMARK(FrameWithoutGroups);

}  // namespace EventTaskFrameBench
