// One frame of animation-event dispatch to the character's sixteen event-track actions: one
// duration event on each of the sixteen tracks, either going on (the steady frame of a clip) or
// beginning in one frame and ending in the next (each action made, run and destroyed), through
// the network's event-track control. The TimeAct track plays one entry of a 2 s TimeAct animation.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrEventTrackTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Title/Source/Game/Character/Model/Animation/ChrEventTrackHandler.h"
#include "Title/Game/Character/Model/Animation/ChrEventTrackServicesRecorder.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

namespace ChrEventTrackBench {

class BenchServices : public RecordingChrEventTrackServices {
public:
    bool HasEquipAssembly(const CharacterCtrl*) const override { return true; }
    // Nothing recorded: the benchmark runs long.
    void StopWeaponAnimations(CharacterCtrl*, zk_int32) override {}
    void StartWeaponAnimation(CharacterCtrl*, zk_int32, zk_int32, zk_float32) override {}
    void SetWeaponAnimationProgress(CharacterCtrl*, zk_int32, zk_float32) override {}
};

// One event per own track: track user id and an event id that holds a counter.
constexpr zk_uint32 kEvents[16][2] = {
    {5, 1},       {80, 30},  {100, 120}, {200, 252},   {400, 404},   {410, 411},   {500, 520},   {1000, 10},
    {3200, 3200}, {9100, 1}, {9300, 1},  {9400, 9410}, {9500, 9510}, {9600, 9610}, {9700, 9710}, {9800, 9820},
};

// Counts the actions it makes.
class CountingHandler : public ChrEventTrackHandler {
public:
    using ChrEventTrackHandler::ChrEventTrackHandler;
    MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl* control, zk_int32 trackUserId,
                                           zk_int32 trackId) override {
        MorphemeEventTrackAction* action = ChrEventTrackHandler::CreateAction(control, trackUserId, trackId);
        if (action != nullptr) ++made;
        return action;
    }
    zk_int32 made = 0;
};

struct Dispatch {
    Dispatch() {
        file = ZKTest::WriteTimeAct(ZKTest::MakeTimeActSample(10, 1, {{0.5f, 1.0f}, {1.5f, 1.6f}}));
        data.Load(file.data(), static_cast<zk_uint32>(file.size()));
        services.timeActData[0] = &data;
        SetChrEventTrackServices(&services);
        control.SetHandler(&handler, false);
        for (zk_uint32 i = 0; i < 16; ++i) {
            MR::SampledDurationEvent e;
            e.m_sourceTrackUserData = kEvents[i][0];
            e.m_userData = kEvents[i][1];
            e.m_sourceTrackRuntimeID = i + 1;
            e.m_a = 0.5f;
            e.m_b = 1.0f;
            events.push_back(e);
        }
    }
    ~Dispatch() {
        control.Clear();
        SetChrEventTrackServices(nullptr);
    }
    void Run(bool withEvents, float value1) {
        for (MR::SampledDurationEvent& e : events) e.m_a = 1.0f - value1;
        MR::AttribDataSampledEvents sampled;
        sampled.m_numDurationEvents = withEvents ? static_cast<uint32_t>(events.size()) : 0;
        sampled.m_durationEvents = events.data();
        control.ProcessEvents(sampled);
    }

    ZKTest::Bytes file;
    TimeActData data{ZKKR::GetDefaultHeap()};
    BenchServices services;
    ZKTest::ChrEventTrackTestCharacter character;
    CountingHandler handler{&character};
    MorphemeEventTrackCtrl control{ZKKR::GetDefaultHeap()};
    std::vector<MR::SampledDurationEvent> events;
};

// The sixteen actions go on, the TimeAct entry moving forward and wrapping.
void BM_SixteenActionsGoOn(benchmark::State& state) {
    Dispatch dispatch;
    dispatch.Run(true, 1.0f);
    ZKBench::Require(dispatch.handler.made == 16, "the sixteen events make their actions");
    float value1 = 1.0f;
    for (auto _ : state) {
        value1 -= 1.0f / 64.0f;
        if (value1 <= 0.0f) value1 = 1.0f;
        dispatch.Run(true, value1);
    }
    benchmark::DoNotOptimize(dispatch.character.status.requestCounters[35]);
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_SixteenActionsGoOn);

// Every iteration is two frames: the sixteen events begin, then end.
void BM_SixteenActionsBeginAndEnd(benchmark::State& state) {
    Dispatch dispatch;
    dispatch.Run(true, 1.0f);
    dispatch.Run(false, 0.0f);
    dispatch.Run(true, 1.0f);
    dispatch.Run(false, 0.0f);
    ZKBench::Require(dispatch.handler.made == 32, "each beginning makes the sixteen actions again");
    for (auto _ : state) {
        dispatch.Run(true, 1.0f);
        dispatch.Run(false, 0.0f);
    }
    benchmark::DoNotOptimize(dispatch.character.status.requestCounters[35]);
    state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_SixteenActionsBeginAndEnd);

}  // namespace ChrEventTrackBench
