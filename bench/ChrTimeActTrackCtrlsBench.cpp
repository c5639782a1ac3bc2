// The character-side TimeAct track controllers of 50 characters over a recorded entry: fourteen
// tracks (AI noises to lock-on) of eight events each over two seconds, played frame by frame at 30
// frames per second and looping, so every frame hands each character's controllers the events of
// its window (holds raised and given back, flags, fades, special-effect requests) and the loop
// runs their BeginFrame. One iteration is one frame of all 50 characters.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrTimeActCtrlTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActTrackCtrls.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrTimeActTrackCtrlsBench {

constexpr int kCharacters = 50;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kLength = 2.0f;

// Eight events per track, overlapping in pairs, each block 24 bytes (first word 1).
ZKTest::Bytes Entry() {
    const struct {
        zk_int32 type;
        std::vector<zk_int32> events;
    } tracks[] = {
        {300, {301}},           {1220, {1220, 1230}},           {210000, {210200, 210100}},
        {220000, {220100, 220200, 220000}}, {230000, {230000, 230001}}, {240000, {240000}},
        {250000, {250000}},     {260000, {260001, 260003, 260004}}, {270000, {270001, 270002, 270000}},
        {280000, {280000, 280100}}, {290000, {290000, 290001, 290002}}, {300000, {300000, 300300}},
        {310000, {310000}},     {2400, {2600}},
    };
    std::vector<ZKTest::TimeActTrackPlan> plans;
    for (const auto& track : tracks) {
        ZKTest::TimeActTrackPlan plan{track.type, {}};
        for (zk_int32 i = 0; i < 8; ++i) {
            ZKTest::TimeActEventDescription e;
            e.start = 0.25f * static_cast<float>(i / 2 * 2);
            e.end = e.start + 0.4f + 0.05f * static_cast<float>(i % 2);
            e.type = track.events[static_cast<std::size_t>(i) % track.events.size()];
            e.parameters.assign(24, 0);
            e.parameters[0] = 1;
            plan.events.push_back(e);
        }
        plans.push_back(plan);
    }
    return ZKTest::WriteTimeAct(ZKTest::MakeTimeActTracks(10, {plans}, 60));
}

void BM_TrackControllersOfFiftyCharacters(benchmark::State& state) {
    {
        const ZKTest::Bytes file = Entry();
        TimeActData data(GetSystemHeapAllocator());
        if (!data.Load(file.data(), static_cast<zk_uint32>(file.size()))) {
            state.SkipWithError("entry refused");
            return;
        }
        std::vector<std::unique_ptr<ZKTest::ChrTimeActCtrlTestCharacter>> characters;
        std::vector<std::unique_ptr<ChrMorphemeTimeActEventHandler>> handlers;
        std::vector<std::unique_ptr<MorphemeTimeActPlayer>> players;
        for (int i = 0; i < kCharacters; ++i) {
            characters.push_back(std::make_unique<ZKTest::ChrTimeActCtrlTestCharacter>());
            handlers.push_back(std::make_unique<ChrMorphemeTimeActEventHandler>(ZKKR::GetDefaultHeap(),
                                                                                 characters.back().get()));
            players.push_back(std::make_unique<MorphemeTimeActPlayer>(GetSystemHeapAllocator()));
            players.back()->Bind(&data, handlers.back().get(), false);
            players.back()->Start(10);
        }
        ZKBench::Require(players[0]->GetTrackCount() == 14, "every track of the entry has a controller");
        // Characters start at different points of the loop.
        std::vector<float> times(kCharacters);
        for (int i = 0; i < kCharacters; ++i) times[i] = kFrame * static_cast<float>(i % 60);
        zk_int64 frames = 0;
        for (auto _ : state) {
            for (int i = 0; i < kCharacters; ++i) {
                float t = times[i] + kFrame;
                if (t >= kLength) t -= kLength;
                players[i]->SetTimeFromLocalTime(t);
                times[i] = t;
                characters[i]->motionState.frameFlags = 0;
            }
            ++frames;
            benchmark::DoNotOptimize(characters[0]->status.requestCounters[32]);
        }
        state.SetItemsProcessed(frames * kCharacters);
        for (auto& player : players) player->Reset();
        for (int i = 0; i < kCharacters; ++i)
            ZKBench::Require(characters[i]->status.requestCounters[32] == 0, "the parry window is given back");
    }
}
BENCHMARK(BM_TrackControllersOfFiftyCharacters);

}  // namespace ChrTimeActTrackCtrlsBench
