// One idle step of the application (frame measure, update of every service, draw and the finish
// of the previous frame) on the headless stand-ins, against the 16.6 ms budget of a 60 Hz frame.
// The counter "steps_per_frame_budget" is how many such steps fit in that budget.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "HeadlessAppBench.h"

namespace AppIdleStepBench {

void BM_IdleStep(benchmark::State& state) {
    // The limiter must not sleep: time moves only by the frame step.
    HeadlessAppBench::HeadlessApp headless("/tmp/zkbench-app-XXXXXX");
    if (!headless.Start()) {
        state.SkipWithError(headless.Error());
        return;
    }
    RaveloMainApp& app = headless.App();
    app.SetFrameLimiter(false);
    // The frame-skip governor may drop a draw now and then (the first step's always): most steps draw.
    const zk_uint32 drawnBefore = app.GetFramesDrawn();
    for (int i = 0; i < 10; ++i) {
        headless.clock.AdvanceMilliseconds(16);
        app.Idle();
    }
    ZKBench::Require(app.GetFramesDrawn() >= drawnBefore + 5, "idle steps draw frames");
    for (auto _ : state) {
        headless.clock.AdvanceMilliseconds(16);
        app.Idle();
    }
    // How many steps fit in one 60 Hz frame: above 1 the step is within its budget.
    state.counters["steps_per_frame_budget"] =
        benchmark::Counter(0.0166, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IdleStep)->Unit(benchmark::kMicrosecond);

}  // namespace AppIdleStepBench
