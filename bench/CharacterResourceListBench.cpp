// The character resource list's per-frame update over 100 entries: once with every entry ready
// (the steady state of a loaded area: each entry's ready step only), once with entries that cycle
// through the load states (each iteration resets them to requested against a resource table whose
// files have all finished, so binding and the hand-over to the resident entry are timed too). The
// entries share 32 types per kind, the table's limit. The counter "entries_per_second" is the
// rate.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Sound/SoundManager.h"

namespace CharacterResourceListBench {

constexpr zk_int32 kEntries = 100;

// Every file of every type the entries use ends (failed: finished, no data).
void FinishAll(ChrResObjectTable* table) {
    for (zk_int32 kind = 0; kind < kChrResKindCount; ++kind) {
        for (zk_int32 type = 0; type <= 12345; ++type) {
            ChrResObjectBase* object = table->Find(kind, type);
            if (object == nullptr) continue;
            ResourceObject* files[3] = {};
            if (auto* model = dynamic_cast<ChrResModelObject*>(object)) {
                files[0] = model->model.Get();
                files[1] = model->textures.Get();
            } else if (auto* motion = dynamic_cast<ChrResMorphemeObject*>(object)) {
                files[0] = motion->binder.Get();
                files[1] = motion->animBinder.Get();
            } else if (auto* timeAct = dynamic_cast<ChrResTimeActObject*>(object)) {
                for (zk_int32 i = 0; i < 3; ++i) files[i] = timeAct->files[i].Get();
            }
            for (ResourceObject* file : files)
                if (file != nullptr) file->SetLoadState(kResourceLoadFailed);
        }
    }
}

// A list of kEntries entries (the resident one first) whose files have all finished, with an idle
// sound manager.
// Whether every entry of the list has reached its ready state.
bool AllReady(const CharacterResourceList& list) {
    zk_int32 ready = 0;
    for (CharacterResourceEntry* entry = list.GetFirstEntry(); entry != nullptr; entry = entry->next)
        ready += entry->GetState() == CharacterResourceEntry::kReady ? 1 : 0;
    return ready == kEntries && list.GetEntryCount() == kEntries;
}

struct Bench {
    Bench() {
        Sound::SetSoundManager(&sound);
        list.Init();
        list.GetLoader()->SetResourceManager(&resources);
        list.AddEntry(CharacterResourceList::kDefaultResidentId, 1, 1, 100, nullptr, 0, 1, false);
        for (zk_int32 i = 1; i < kEntries; ++i)
            list.AddEntry(1000 + i, 2 + i % 31, 12345, 2000 + i % 31, nullptr, 0, 0, false);
        list.LoaderStep();
        FinishAll(list.GetLoader());
        frame.frameTime = 1.0f / 30.0f;
    }
    ~Bench() {
        list.DestroyAll();
        Sound::SetSoundManager(nullptr);
    }
    // Not started: no bank release is ever pending.
    Sound::SoundManager sound;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    CharacterResourceList list{ZKKR::GetFallbackHeap()};
    GameFrameRecord frame;
};

void BM_CharacterResourceListUpdateReady(benchmark::State& state) {
    Bench bench;
    for (zk_int32 i = 0; i < 8; ++i) bench.list.Update(bench.frame, true);
    ZKBench::Require(AllReady(bench.list), "the hundred entries reach their ready state");
    for (auto _ : state) {
        bench.list.Update(bench.frame, true);
    }
    state.counters["entries_per_second"] =
        benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CharacterResourceListUpdateReady)->Unit(benchmark::kMicrosecond);

void BM_CharacterResourceListUpdateLoading(benchmark::State& state) {
    Bench bench;
    auto request = [&bench] {
        for (CharacterResourceEntry* entry = bench.list.GetFirstEntry(); entry != nullptr; entry = entry->next)
            entry->SetState(CharacterResourceEntry::kRequested);
    };
    request();
    for (zk_int32 i = 0; i < 5; ++i) bench.list.Update(bench.frame, true);
    ZKBench::Require(AllReady(bench.list), "five updates bring the hundred requested entries to ready");
    for (auto _ : state) {
        state.PauseTiming();
        request();
        state.ResumeTiming();
        for (zk_int32 i = 0; i < 5; ++i) bench.list.Update(bench.frame, true);
    }
    state.counters["entries_per_second"] =
        benchmark::Counter(kEntries * 5, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CharacterResourceListUpdateLoading)->Unit(benchmark::kMicrosecond);

}  // namespace CharacterResourceListBench
