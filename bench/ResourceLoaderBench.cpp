// The loader's own cost per request: 10,000 requests posted into a file queue, turned into tasks,
// scheduled, handed over and drained as events by the client, with scripted tasks that do no file
// work. The manager's idle sleep runs on a manual clock, so the figure is the loader's overhead
// (posting, slots, task pool, scheduling passes, events), not time spent sleeping.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/Resource/TransferTaskPool.h"
#include "ClassLibrary/Resource/ZKResourceLoadEventQueue.h"
#include "ClassLibrary/Resource/ZKResourceManager.h"
#include "ClassLibrary/Resource/ZKResourceManagerImpl.h"
#include "Fixtures/ScriptedTransferTask.h"
#include "Fixtures/SharedBufferHeap.h"

namespace {

constexpr int kRequestCount = 10000;
// Posted and drained in rounds, as a client kicks once per frame: the requests' paths live on the
// system heap until their tasks take them.
constexpr int kRoundSize = 500;
namespace RM = ZKRS::ZKResourceManager;

// Scripted tasks that complete in their first step and report like file tasks: code 1 at
// hand-over, a failure code from NotifyFinished, and the task-done mark either way.
void ConfigureBenchTask(ZKTest::ScriptedTransferTask& task, const ZKRSD::TransferTaskEntry& entry) {
    ZKRS::ZKResourceLoadEventQueue* queue = entry.queue;
    ZKRS::ZKResourceManagerImpl* manager = entry.manager;
    ZKRS::ZKResourceInfo* info = entry.info;
    const ZKRS::ZKResourceKey key = entry.request->key;
    void* userData = entry.request->userData;
    task.onHandOver = [=](ZKTest::ScriptedTransferTask&) {
        manager->MarkTaskDone(info);
        info->SetDone(true);
        queue->PostEvent(key, ZKRS::kLoadResultComplete, userData);
    };
    task.onFinished = [=](ZKTest::ScriptedTransferTask&, zk_int32 code) {
        if (code == ZKTest::ScriptedTransferTask::kResultSuccess) return;
        manager->MarkTaskDone(info);
        info->SetDone(false);
        queue->PostEvent(key, code, userData);
    };
}

void BM_PostScheduleDrain(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKIOD::RegisterDiskModule();
    ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    ZKSY::SettingsTable properties(ZKKR::GetDefaultHeap());
    ZKRS::ZKResourceManagerImpl::SetProperties(&properties);
    ZKRS::ZKResourceManagerImpl::SetTaskKinds(ZKRSD::TransferTaskPool::KindOf<ZKTest::ScriptedTransferTask>(),
                                              ZKRSD::TransferTaskPool::KindOf<ZKTest::ScriptedTransferTask>());
    ZKTest::ScriptedTransferTask::onInitialize = &ConfigureBenchTask;
    ZKTest::SharedBufferHeap heap(64 << 20);
    if (!RM::Initialize(heap.get(), 0, 0, 0, 896, 6)) {
        state.SkipWithError("the resource manager did not start");
        return;
    }
    ZKRS::ZKResourceFileLoadEventQueue* queue = RM::CreateFileLoadEventQueue();
    queue->SetWeight(40);
    std::vector<std::u16string> paths;
    for (int i = 0; i < kRequestCount; ++i) {
        char path[48];
        std::snprintf(path, sizeof path, "title:/bench/f%05d.bin", i);
        paths.emplace_back(path, path + std::char_traits<char>::length(path));
    }
    ZKRS::ZKResourceFileRequest request(u"title:/bench/", nullptr);
    std::vector<ZKRS::ZKResourceFileHandle> handles;
    handles.reserve(kRoundSize);
    int failures = 0;
    for (auto _ : state) {
        for (int round = 0; round < kRequestCount; round += kRoundSize) {
            for (int i = round; i < round + kRoundSize; ++i) {
                request.path.assign(paths[i].c_str());
                handles.push_back(queue->PostFileRequest(request));
            }
            queue->Kick();
            int finals = 0;
            ZKRS::ZKResourceFileLoadEvent event;
            while (finals < kRoundSize) {
                while (queue->PeekEvent(event)) {
                    if (event.GetResult() != ZKRS::kLoadResultStarted) {
                        ++finals;
                        if (event.GetResult() != ZKRS::kLoadResultComplete) ++failures;
                    }
                    queue->PopEvent();
                }
            }
            handles.clear();
        }
    }
    if (failures != 0) state.SkipWithError("a request did not complete");
    state.SetItemsProcessed(state.iterations() * kRequestCount);
    RM::DestroyLoadEventQueue(queue);
    RM::Finalize();
    ZKTest::ScriptedTransferTask::onInitialize = nullptr;
    ZKRS::ZKResourceManagerImpl::ResetTaskKinds();
    ZKRS::ZKResourceManagerImpl::SetProperties(nullptr);
    ZKKR::SetClock(nullptr);
}
BENCHMARK(BM_PostScheduleDrain)->Unit(benchmark::kMillisecond);

}  // namespace
