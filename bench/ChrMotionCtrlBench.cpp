// The character motion control's frame, one character after another on one thread: Update (its
// level and clocks, the player members' writes, the network's start), the network's
// completion, the pose and node states, PostUpdate (root transform, frame clears, event tracks)
// and the feedback after physics, for characters near the camera (a full network update every
// frame) over a network carrying every member's names, whose cost is the same every frame. The
// counter "characters_per_second" is the rate; a base kind without members is timed beside it.
// A second benchmark times ComputeRootTransform alone with a pivot offset.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Game/Character/ChrMotionTestSupport.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeCtrl.h"

namespace ChrMotionCtrlBench {

using namespace ChrMotionTestSupport;

constexpr zk_int32 kCharacters = 8;
constexpr zk_float32 kFrameTime = 1.0f / 30.0f;

struct Crowd {
    explicit Crowd(bool members) {
        entry.networkBundle = world.bundle();
        entry.skeleton = world.skeleton();
        entry.networkOnOwnHeap = 1;
        entry.capsuleHeight = 1.7f;
        entry.capsuleRadius = 0.5f;
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            characters.push_back(std::make_unique<MotionCharacter>(world.heap(), &entry));
            MotionCharacter& character = *characters.back();
            character.SetType(1);
            motions.push_back(std::make_unique<ChrMotionCtrl>(&character));
            character.UseMotionCtrl(motions.back().get());
            ChrMorphemeCtrl* kind = members ? new (world.heap()) PlayerMorphemeCtrl(world.heap())
                                            : new (world.heap()) ChrMorphemeCtrl(world.heap());
            ok = motions.back()->Initialise(kind) && ok;
        }
    }
    ~Crowd() {
        motions.clear();
        characters.clear();
    }
    // Each character 3 m from the camera, so every frame is a full update.
    static Vector4 Place(zk_int32 i) { return {static_cast<zk_float32>(i % 2) - 0.5f, 0.0f, 3.0f, 1.0f}; }

    SubWorld world;
    CharacterResourceEntry entry;
    std::vector<std::unique_ptr<MotionCharacter>> characters;
    std::vector<std::unique_ptr<ChrMotionCtrl>> motions;
    bool ok = true;
};

void BM_ChrMotionFrame(benchmark::State& state) {
    GameCallLog::SetEnabled(false);
    Crowd crowd(state.range(0) != 0);
    UpdateAllocator temp;
    if (!crowd.ok || temp.get() == nullptr) {
        state.SkipWithError("the characters could not be set up");
        return;
    }
    auto frame = [&] {
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            ChrMotionCtrl& motion = *crowd.motions[i];
            // Root motion would carry the characters away from the camera over the iterations.
            crowd.characters[i]->SetPosition(Crowd::Place(i));
            temp.get()->reset();
            motion.Update(kFrameTime, temp.get());
            while (!motion.IsUpdateDone()) motion.ContinueUpdate(kFrameTime);
            motion.ApplyPose(kFrameTime);
            motion.PostUpdate(kFrameTime);
            motion.AfterPhysics(kFrameTime);
        }
    };
    frame();
    bool full = true;
    for (auto& motion : crowd.motions) full = full && motion->IsFullUpdate();
    ZKBench::Require(full, "every character near the camera takes a full network update");
    for (auto _ : state) frame();
    state.counters["characters_per_second"] =
        benchmark::Counter(kCharacters, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ChrMotionFrame)->ArgName("player_members")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ComputeRootTransform(benchmark::State& state) {
    GameCallLog::SetEnabled(false);
    Crowd crowd(false);
    if (!crowd.ok) {
        state.SkipWithError("the character could not be set up");
        return;
    }
    RunMotionFrame(*crowd.motions[0], kFrameTime);
    crowd.characters[0]->status.vectorsA[2] = {0.3f, 0.0f, 0.6f, 0.0f};
    const ChrMorphemeCtrl* kind = crowd.motions[0]->GetMorphemeCtrl();
    for (auto _ : state) {
        Matrix44 m = kind->ComputeRootTransform(kFrameTime);
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_ComputeRootTransform);

}  // namespace ChrMotionCtrlBench
