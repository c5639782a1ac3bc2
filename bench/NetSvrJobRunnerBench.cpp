// One frame of the online job runner with 32 jobs: each frame adds 32 short jobs (a mix of
// immediate successes, failures and one-frame waits), steps the runner until all have been
// reported, and so exercises entry reuse, the permission checks and the result reports. Target:
// well under 0.1 ms per frame.
//
// Names: BM_NetSvrJobRunner_Frame32.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace NetSvrJobRunnerBench {

struct CountingSink : public INetSvrJobResultSink {
    long reports = 0;
    void DispatchJobResult(zk_int32, zk_int32, NetSvrJobResult) override { ++reports; }
};

void BM_NetSvrJobRunner_Frame32(benchmark::State& state) {
    NetSvrStateChartManager chart;
    CountingSink sink;
    NetSvrJobRunner runner(nullptr, &chart, &sink);
    long added = 0;
    for (auto _ : state) {
        for (zk_int32 i = 0; i < 32; ++i) {
            INetSvrJob* job = (i % 3 == 0)   ? NewSuccessJob()
                              : (i % 3 == 1) ? NewFailJob(NetSvrJobResult::Failure())
                                             : NewWaitJob(0.0f);
            runner.AddJob(i % 11, i, (i % 2 == 0) ? 0 : 20, job);
            ++added;
        }
        runner.Update(0.016f);
        runner.Update(0.016f);
    }
    if (sink.reports != added) std::abort();  // every job was reported
    state.SetItemsProcessed(added);
}
BENCHMARK(BM_NetSvrJobRunner_Frame32);

}  // namespace NetSvrJobRunnerBench
