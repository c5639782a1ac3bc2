// One in-game frame of the game manager over the recording stand-ins (their call log off): the
// cost of the fixed call order itself, the visibility test, the sequencer and the physics memory
// collection of every 15th step, without any manager's own work. The counter
// "frames_per_frame_budget" is how many such frames fit in the 16.6 ms of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include "Framework/Source/Resource/FileLoadingService.h"
#include "HeadlessAppBench.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/StandIns/StandInControls.h"

namespace GameManagerFrameBench {

// One step of the game manager as the application's frame runs it: the file loader is polled
// first, so the states that wait for the loader see its reads finish. The reads run on the
// loader's own thread; waiting for them keeps the set-up independent of how fast they are.
void StepAsTheFrameDoes(GameManagerImp* manager, const GameFrameRecord& frame) {
    if (FileLoadingService* loader = GetFileLoadingService()) {
        loader->WaitUntilIdle();
        loader->Update();
    }
    manager->Step(frame);
}

// Steps the first scene's game manager into a running play; false when it does not get there.
bool EnterPlay(GameManagerImp* manager) {
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 60.0f;
    for (int i = 0; i < 400 && manager->GetState() != kGameStateIdle; ++i) StepAsTheFrameDoes(manager, frame);
    if (manager->GetState() != kGameStateIdle) return false;
    manager->RequestStart(GameManagerImp::MakeDefaultStartRecord(), 0);
    for (int i = 0; i < 400 && manager->GetState() != kGameStateInGame; ++i) StepAsTheFrameDoes(manager, frame);
    return manager->GetState() == kGameStateInGame;
}

void BM_InGameFrame(benchmark::State& state) {
    {
        HeadlessAppBench::HeadlessApp headless("/tmp/zkbench-game-XXXXXX");
        GameCallLog::SetEnabled(false);
        ResetStandInControls();
        // The player comes with the spawn in the area wait.
        GetFallbackPlayerControl().playerExists = false;
        GameManagerImp* manager = nullptr;
        if (headless.Start()) manager = static_cast<GameManagerImp*>(GetGameWorld());
        if (manager == nullptr) {
            state.SkipWithError(headless.Error() != nullptr ? headless.Error() : "start-up failed");
        } else if (!EnterPlay(manager)) {
            state.SkipWithError("the play did not start");
        } else {
            GameFrameRecord frame;
            frame.frameTime = 1.0f / 60.0f;
            manager->Step(frame);
            ZKBench::Require(manager->GetState() == kGameStateInGame, "a frame in play stays in play");
            for (auto _ : state) manager->Step(frame);
            if (manager->GetState() != kGameStateInGame) state.SkipWithError("the play ended during the run");
            state.counters["frames_per_frame_budget"] =
                benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
        }
    }
    ResetStandInControls();
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kNanosecond);

}  // namespace GameManagerFrameBench
