// The character manager's frame over a full table: Update and PostPhysicsUpdate (and the frame's
// end) of 80 characters whose animation network costs a fixed amount of work (a few thousand
// arithmetic steps over a block of its worker's scratch allocator, in two continue steps), on a
// task worker pool of 1 and of 4 workers. What is timed is the manager's own work (the copy, the
// sort by network memory, the four scratch allocators, the task lists) plus the fixed network
// cost spread over the workers. The counter "characters_per_second" is the rate.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Platform/Morpheme/NMPMemory.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Draw/MtTaskWorkerPool.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameFrameRecord.h"

namespace CharacterManagerBench {

constexpr zk_uint32 kCharacters = CharacterManager::kSlotCount;
constexpr zk_uint32 kNetworkBytes = 4096;
constexpr zk_int32 kNetworkSteps = 2;

// A character whose network update writes and sums a block of its scratch allocator.
class FixedCostCharacter : public CharacterCtrlBase {
public:
    FixedCostCharacter(zk_uint32 slot, zk_uint32 serial) : CharacterCtrlBase(nullptr, slot, serial) {
        SetChrType(14);
    }
    void UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* scratch) override {
        (void)frame;
        m_block =
            scratch != nullptr ? static_cast<zk_uint32*>(scratch->Allocate(kNetworkBytes, 16)) : nullptr;
        m_steps = kNetworkSteps;
    }
    bool StepMotion(const GameFrameRecord& frame) override {
        if (m_block != nullptr) {
            const zk_uint32 words = kNetworkBytes / sizeof(zk_uint32);
            for (zk_uint32 i = 0; i < words; ++i)
                m_block[i] = i * 2654435761u + static_cast<zk_uint32>(frame.frameTime);
            zk_uint32 sum = 0;
            for (zk_uint32 i = 0; i < words; ++i) sum += m_block[i] >> 3;
            m_memory = static_cast<zk_float32>(sum & 0xFFFF);
        }
        if (m_steps > 0) --m_steps;
        ++stepsRun;
        return m_steps == 0;
    }
    bool IsMotionStepDone() const override { return m_steps == 0; }
    zk_float32 GetMotionNetworkMemory() const override { return m_memory; }
    zk_int32 stepsRun = 0;

private:
    zk_uint32* m_block = nullptr;
    zk_int32 m_steps = 0;
    zk_float32 m_memory = 0.0f;
};

void RunFrames(benchmark::State& state, zk_int32 workers) {
    GameCallLog::SetEnabled(false);
    MtTaskWorkerPool pool(ZKKR::GetDefaultHeap());
    MtTaskWorkerSettings settings;
    settings.workerCount = workers;
    settings.stackSize = 0x20000;
    settings.callerTakesPart = false;
    if (!pool.Configure(settings)) {
        state.SkipWithError("no worker pool");
        return;
    }
    GameManagerImp::SetTaskWorkerPoolForTesting(&pool);
    {
        CharacterManager manager(ZKKR::GetFallbackHeap());
        for (zk_uint32 slot = 0; slot < kCharacters; ++slot) {
            auto* character = new (ZKKR::GetFallbackHeap()) FixedCostCharacter(slot, manager.GetNextSerial());
            if (!manager.RegisterCharacter(character)) {
                state.SkipWithError("a character was refused");
                break;
            }
        }
        GameFrameRecord frame;
        frame.frameTime = 1.0f / 30.0f;
        std::vector<FixedCostCharacter*> characters;
        for (zk_uint32 slot = 0; slot < kCharacters; ++slot) {
            characters.push_back(dynamic_cast<FixedCostCharacter*>(manager.GetCharacterBySlot(slot)));
        }
        manager.Update(frame);
        manager.PostPhysicsUpdate(frame);
        manager.EndFrameUpdate(frame);
        bool stepped = true;
        for (FixedCostCharacter* character : characters) {
            stepped = stepped && character != nullptr && character->stepsRun == kNetworkSteps;
        }
        ZKBench::Require(stepped, "a frame steps every character's network twice");
        for (auto _ : state) {
            manager.Update(frame);
            manager.PostPhysicsUpdate(frame);
            manager.EndFrameUpdate(frame);
        }
        state.counters["characters_per_second"] =
            benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate);
    }
    GameManagerImp::SetTaskWorkerPoolForTesting(nullptr);
    pool.Stop();
}

void BM_CharacterManagerFrame80(benchmark::State& state) {
    RunFrames(state, static_cast<zk_int32>(state.range(0)));
}
BENCHMARK(BM_CharacterManagerFrame80)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace CharacterManagerBench
