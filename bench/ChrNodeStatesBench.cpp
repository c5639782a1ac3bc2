// The node-state refresh of one character after its network update, for a kind with 49 state
// paths as large as the player's: 42 slots fed by one path each and two slots fed by the first
// active of four and of three paths. The paths name the scripted definition's nodes (and a few it
// lacks), with its blend of two children active as a transition, so every kind of byte is made.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"

namespace ChrNodeStatesBench {

using namespace MorphemeMotionTestSupport;

constexpr zk_uint32 kPaths = 49;

class RecordCharacter : public CharacterCtrl {
public:
    RecordCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 5, 1) { m_motionStateRecord = &record; }
    ~RecordCharacter() override { m_motionStateRecord = nullptr; }
    ChrMotionStateRecord record;
};

class FortyNinePathKind : public ChrMorphemeNodeCtrl {
public:
    using ChrMorphemeNodeCtrl::ChrMorphemeNodeCtrl;
    bool CollectStatePaths(ZKUT::PODVector<const char*>* list) override {
        static const char* const kNames[] = {"Idle",       "Walk",         "Run",
                                             "Locomotion", "StateMachine", "Nope|State"};
        for (zk_uint32 i = 0; i < kPaths; ++i) list->push_back(kNames[i % 6]);
        return true;
    }
    void FillNodeStates(zk_float32 stepTime, ChrMotionStateRecord* record) override {
        (void)stepTime;
        zk_uint32 entry = 0;
        for (zk_int32 slot = 0; slot < ChrMotionStateRecord::kNodeStateCount; ++slot) {
            if (slot == 10 || slot == 11) continue;
            StoreNodeState(record, slot, entry++);
        }
        const zk_uint32 steps[] = {42, 43, 44, 45};
        StoreFirstActiveNodeState(record, 10, steps, 4);
        const zk_uint32 dodges[] = {46, 47, 48};
        StoreFirstActiveNodeState(record, 11, dodges, 3);
    }
};

void BM_UpdateNodeStates49Paths(benchmark::State& state) {
    MotionWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion = world.Make();
    if (motion == nullptr) {
        state.SkipWithError("network set-up failed");
        return;
    }
    // Into the blend, so that two children are active under a transitioning parent.
    motion->SendRequest(motion->FindRequestId("Move"), 1);
    ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
    NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
    motion->StartUpdate(1.0f / 30.0f, temp, true, true, true);
    motion->FinishUpdate();
    heap->Free(temp->destroy());

    RecordCharacter character;
    FortyNinePathKind nodes(world.heap());
    if (!nodes.Bind(&character, motion.get()) || nodes.GetStateTable().GetCount() != kPaths) {
        state.SkipWithError("binding failed");
        return;
    }
    std::memset(&character.record.nodeStates, 0, sizeof(character.record.nodeStates));
    nodes.UpdateNodeStates(1.0f / 30.0f);
    bool stored = false;
    for (zk_int32 slot = 0; slot < ChrMotionStateRecord::kNodeStateCount; ++slot)
        stored = stored || character.record.nodeStates[slot] != 0;
    ZKBench::Require(stored, "the refresh stores node states");
    for (auto _ : state) {
        nodes.UpdateNodeStates(1.0f / 30.0f);
        benchmark::DoNotOptimize(character.record.nodeStates);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPaths);
}
BENCHMARK(BM_UpdateNodeStates49Paths);

}  // namespace ChrNodeStatesBench
