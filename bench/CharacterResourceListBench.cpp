// The character resource list's per-frame update over 100 entries: once with every entry ready
// (the steady state of a loaded area: each entry's ready step only), once with entries that cycle
// through the load states (each iteration resets them to requested against a loader that reports
// everything loaded, so binding and the hand-over to the resident entry are timed too). The
// counter "entries_per_second" is the rate.
#include <benchmark/benchmark.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/CharacterResourceList.h"
#include "Title/Source/Game/Character/ChrResourceStandIns.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/Hit/HitStandIns.h"

namespace CharacterResourceListBench {

constexpr zk_int32 kEntries = 100;

void Fill(CharacterResourceList& list) {
    list.GetLoader()->allReady = true;
    list.GetLoader()->steps.reserve(1u << 20);
    list.AddEntry(CharacterResourceList::kDefaultResidentId, 1, 1, 100, nullptr, 0, 1, false);
    for (zk_int32 i = 1; i < kEntries; ++i)
        list.AddEntry(1000 + i, 1000 + i, 12345, 1000 + i, nullptr, 0, 0, false);
}

void BM_CharacterResourceListUpdateReady(benchmark::State& state) {
    Sound::SoundManager sound;
    Sound::SetSoundManager(&sound);
    CharacterResourceList list(ZKKR::GetFallbackHeap());
    list.Init();
    Fill(list);
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    for (zk_int32 i = 0; i < 8; ++i) list.Update(frame, true);
    for (auto _ : state) {
        list.Update(frame, true);
        list.GetLoader()->steps.clear();
    }
    state.counters["entries_per_second"] =
        benchmark::Counter(kEntries, benchmark::Counter::kIsIterationInvariantRate);
    Sound::SetSoundManager(nullptr);
}
BENCHMARK(BM_CharacterResourceListUpdateReady)->Unit(benchmark::kMicrosecond);

void BM_CharacterResourceListUpdateLoading(benchmark::State& state) {
    Sound::SoundManager sound;
    Sound::SetSoundManager(&sound);
    CharacterResourceList list(ZKKR::GetFallbackHeap());
    list.Init();
    Fill(list);
    GameFrameRecord frame;
    frame.frameTime = 1.0f / 30.0f;
    for (auto _ : state) {
        state.PauseTiming();
        for (CharacterResourceEntry* entry = list.GetFirstEntry(); entry != nullptr; entry = entry->next)
            entry->SetState(CharacterResourceEntry::kRequested);
        list.GetLoader()->steps.clear();
        state.ResumeTiming();
        for (zk_int32 i = 0; i < 5; ++i) list.Update(frame, true);
    }
    state.counters["entries_per_second"] =
        benchmark::Counter(kEntries * 5, benchmark::Counter::kIsIterationInvariantRate);
    Sound::SetSoundManager(nullptr);
}
BENCHMARK(BM_CharacterResourceListUpdateLoading)->Unit(benchmark::kMicrosecond);

}  // namespace CharacterResourceListBench
