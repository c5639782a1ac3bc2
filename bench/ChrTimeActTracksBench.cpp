// One TimeAct window of a character's animation over its ten own tracks of twenty events each:
// the player finds the events the window overlaps and every track controller handles them (holds
// raised and released, attacks and bullets prepared, effects, sounds and camera requests asked
// of services that answer at once). The window covers the whole entry, so all 200 events are
// handled, half of them ending in it.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrTimeActTestCharacter.h"
#include "Fixtures/TimeActWriter.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "SfxFramework/Source/Slot/SfxSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeTimeActPlayer.h"

namespace ChrTimeActTracksBench {

// Services that keep nothing, so the loop does not grow their records.
// They count what is asked of them.
class QuietServices : public ChrTimeActServices {
public:
    zk_int32 CreateSlotSfx(SfxSlotCtrl*, zk_int32, zk_int32, zk_int32, bool, bool) override {
        ++asked;
        return 1;
    }
    bool IsSlotInUse(SfxSlotCtrl*, zk_int32 slotId) override { return slotId < -16285; }
    void EndSlotSfx(SfxSlotCtrl*, zk_int32, zk_int32) override {}
    void DeleteSlotSfx(SfxSlotCtrl*, zk_int32) override {}
    void NoteSlotSfx(CharacterCtrl*, zk_int32) override {}
    zk_int32 StartCameraRequest(zk_int32, zk_int32, zk_int32, CharacterCtrl*) override {
        ++asked;
        return 1;
    }
    void EndCameraRequest(zk_int32) override {}
    bool IsSoundSystemUp() override { return true; }
    bool ComposeSoundId(const ChrTimeActSoundComposition&, AppSoundID*, bool*) override { return true; }
    zk_int32 PlaySoundAt(CharacterCtrl*, const Vector4&, const AppSoundID&, bool) override {
        ++asked;
        return 1;
    }
    zk_int32 PlayAttached(CharacterCtrl*, const AppSoundID&, zk_int32, bool) override {
        ++asked;
        return 1;
    }
    void TrackSound(CharacterCtrl*, zk_int32) override {}
    bool PrepareAttack(CharacterCtrl*, zk_int32, AttackRequest*, zk_float32*) override { return false; }
    bool PrepareBulletEmission(CharacterCtrl*, zk_int32, ChrBulletRequest*, zk_int32*) override {
        return false;
    }
    zk_int64 asked = 0;
};

// Ten tracks of twenty events each over two seconds, every block 20 bytes.
ZKTest::Bytes Entry() {
    const struct {
        zk_int32 type;
        std::vector<zk_int32> events;
    } tracks[] = {
        {200, {201, 202}},
        {1100, {2201, 2202, 2203, 2204}},
        {1150, {2300, 2301}},
        {1500, {1501, 1503, 1504}},
        {2100, {2100, 2101, 2102, 2103}},
        {2200, {2400, 2401, 2402}},
        {2300, {2500, 2501}},
        {101000, {101100}},
        {110000, {110000, 110100, 110300, 110500, 110900, 111000, 111400, 111600}},
        {120000, {120100, 120200, 120300}},
    };
    ZKTest::TimeActAnimationDescription animation;
    for (const auto& track : tracks) {
        ZKTest::TimeActTrackDescription description{track.type, {}};
        for (zk_int32 i = 0; i < 20; ++i) {
            ZKTest::TimeActEventDescription e;
            e.start = 0.05f * static_cast<float>(i);
            e.end = i % 2 == 0 ? e.start + 0.5f : 2.5f;
            e.type = track.events[static_cast<std::size_t>(i) % track.events.size()];
            e.parameters.assign(20, 1);
            description.events.push_back(static_cast<zk_int32>(animation.events.size()));
            animation.events.push_back(e);
        }
        animation.tracks.push_back(description);
    }
    animation.frameCount = 90;
    ZKTest::TimeActDescription d;
    d.animations.push_back(animation);
    d.references.push_back(0);
    d.ranges.push_back({10, 10, 0});
    return ZKTest::WriteTimeAct(d);
}

void BM_TimeActWindowOverTenTracks(benchmark::State& state) {
    QuietServices services;
    SetChrTimeActServices(&services);
    {
        ZKTest::ChrTimeActTestCharacter character;
        ChrMorphemeTimeActEventHandler handler(ZKKR::GetDefaultHeap(), &character);
        const ZKTest::Bytes file = Entry();
        TimeActData data(GetSystemHeapAllocator());
        if (!data.Load(file.data(), static_cast<zk_uint32>(file.size()))) {
            state.SkipWithError("entry refused");
            SetChrTimeActServices(nullptr);
            return;
        }
        MorphemeTimeActPlayer player(GetSystemHeapAllocator());
        player.Bind(&data, &handler, false);
        player.Start(10);
        player.PlayRange(0.0f, 2.0f);
        ZKBench::Require(services.asked > 0, "the window's events ask for effects, sounds and cameras");
        for (auto _ : state) {
            player.PlayRange(0.0f, 2.0f);
            benchmark::DoNotOptimize(character.status.requestCounters[0]);
        }
        state.SetItemsProcessed(state.iterations() * 200);
        player.Reset();
    }
    SetChrTimeActServices(nullptr);
}
BENCHMARK(BM_TimeActWindowOverTenTracks);

}  // namespace ChrTimeActTracksBench
