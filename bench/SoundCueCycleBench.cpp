// One sound-thread cycle over 64 cues: binding each cue to its event through a bank pack, the
// layer's update, the cue updates, the duck levels and the loudness measurement, then the
// release of every cue. Against the same cycle with every cue beyond its stop distance, so that
// each is bound virtual and never holds an event instance.
#include <benchmark/benchmark.h>

#include <new>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"
#include "ApplicationLibrary/Lyrandel_FMOD/SoundTestDoubles.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodBankPack.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodPointEmitter.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSampleBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundBank.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "Fixtures/SoundBankWriter.h"
#include "Platform/Fmod/FmodTesting.h"

namespace SoundCueCycleBench {

constexpr int kCues = 64;
constexpr int kEvents = 8;

class Manager : public ZKLY::LYFmodSoundManager {
public:
    void MarkInitialised() { initialised = 1; }
    using ZKLY::LYFmodSoundManager::Setup;
    using ZKLY::LYFmodSoundManager::Teardown;
};

struct World {
    Manager* manager = nullptr;
    ZKLY::LYFmodBankPack* pack = nullptr;
    std::vector<ZKLY::LYFmodPointEmitter*> emitters;
    std::vector<std::string> names;

    explicit World(float distance) {
        // The packs accept the layer's cues by their runtime classes' base links.
        ZKLY::RegisterSoundLayerModule();
        FMOD::testing::Reset();
        FMOD::testing::RecordCalls(false);
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYLibraryAllocator] = ZKKR::GetDefaultHeap();
        ZKLY::GetLibraryContext().allocators[ZKLY::kLYObjectAllocator] = ZKKR::GetDefaultHeap();
        // The layer's memory goes through the library's callbacks to the two small-block pools the
        // game hands the library; without them the event system cannot make the project.
        SoundTestDoubles::InstallPools();
        ZKLY::GetLibraryContext().settings->Clear();
        ZKLY::GetLibraryContext().settings->Set(u"CueMaxNum", u"128");
        manager = new Manager();
        manager->ReadSettings();
        manager->Setup();
        manager->MarkInitialised();
        manager->SetHdrEnabled(true);
        manager->SetPeakMetering(true);
        manager->GetCues().SetLoudnessSettings(8, 0);
        SoundBankWriter::FevGroup group;
        group.name = "grp";
        group.properties = {{"StopDistance", 100.0f}, {"returnType", 1.0f}};
        for (int i = 0; i < kEvents; ++i) {
            SoundBankWriter::FevEvent event;
            event.name = "loop" + std::to_string(i);
            event.systemId = static_cast<uint16_t>(i + 1);
            event.volume = 0.8f;
            event.parameters = {"NumCueInstances"};
            group.events.push_back(event);
            names.push_back("proj/grp/" + event.name);
        }
        std::vector<uint8_t> file = SoundBankWriter::WriteFev({"master"}, {SoundBankWriter::FevProject{"proj", {group}}});
        FMOD::EventProject* project = nullptr;
        manager->GetEventSystem()->load(file.data(), static_cast<unsigned int>(file.size()), &project);
        pack = new ZKLY::LYFmodBankPack(1, new ZKLY::LYFmodSoundBank("proj", project, manager),
                                        new ZKLY::LYFmodSampleBank(manager));
        pack->Activate();
        for (int i = 0; i < kCues; ++i) {
            void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodPointEmitter), 16);
            ZKLY::LYFmodPointEmitter* emitter = new (block) ZKLY::LYFmodPointEmitter();
            emitter->AddRef();
            emitter->SetPosition(ZKLY::LYVector3{distance + static_cast<float>(i % 8), 0, static_cast<float>(i)});
            emitters.push_back(emitter);
        }
    }
    ~World() {
        delete pack;
        for (ZKLY::LYFmodPointEmitter* emitter : emitters) emitter->Unref();
        manager->Teardown();
        delete manager;
        SoundTestDoubles::RemovePools();
        FMOD::testing::Reset();
    }

    // Binds, plays, steps and measures every cue, then releases them all.
    void Cycle(benchmark::State& state) {
        ZKLY::LYCueManager& cues = manager->GetCues();
        std::vector<ZKLY::LYHandle> handles;
        handles.reserve(kCues);
        for (int i = 0; i < kCues; ++i) {
            void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKLY::LYFmodCue), 16);
            ZKLY::LYFmodCue* cue = new (block) ZKLY::LYFmodCue();
            cue->SetManager(manager);
            cue->SetName(names[i % kEvents].c_str());
            cue->SetEmitter(emitters[i]);
            if (pack->BindCue(cue->GetName(), cue) != ZKLY::ILYBankPack::kBound) {
                state.SkipWithError("a cue did not bind");
                cue->Destroy();
                continue;
            }
            cue->Prepare(0);
            cue->Play();
            handles.push_back(cues.Add(cue));
        }
        manager->GetEventSystem()->update();
        cues.UpdateCues(0.016f);
        float levels[ZKLY::LYCueManager::kDuckChannels];
        cues.CollectDuckLevels(levels);
        benchmark::DoNotOptimize(levels);
        benchmark::DoNotOptimize(cues.MeasureLoudness());
        // Stopped first, as a finished cue is, so the layer hands the instances out again.
        for (ZKLY::LYHandle handle : handles) {
            ZKLY::ILYCue* cue = cues.Get(handle);
            if (cue == nullptr) continue;
            cue->Stop(true);
            cues.Release(handle);
            cue->Destroy();
        }
    }
};

// One untimed cycle: every cue binds, and the layer holds an event instance for each near cue
// (kept for the next cycle's cues) and none for a virtual one.
void RequireFirstCycle(World& world, benchmark::State& state, int instances, const char* what) {
    const int32_t before = FMOD::testing::LiveEvents();
    world.Cycle(state);
    ZKBench::Require(!state.error_occurred() && FMOD::testing::LiveEvents() - before == instances, what);
}

void BM_CueCycle64(benchmark::State& state) {
    World world(10.0f);
    RequireFirstCycle(world, state, kCues, "every cue binds and holds an event instance");
    for (auto _ : state) world.Cycle(state);
    state.SetItemsProcessed(state.iterations() * kCues);
}
BENCHMARK(BM_CueCycle64);

void BM_CueCycle64AllVirtual(benchmark::State& state) {
    World world(500.0f);
    RequireFirstCycle(world, state, 0, "every cue binds virtual, holding no event instance");
    for (auto _ : state) world.Cycle(state);
    state.SetItemsProcessed(state.iterations() * kCues);
}
BENCHMARK(BM_CueCycle64AllVirtual);

}  // namespace SoundCueCycleBench
