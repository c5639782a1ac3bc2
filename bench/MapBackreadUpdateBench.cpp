// A frame of back-read updates over a full world: 42 areas of 1,000 map entities each, every
// entity's back-read component updated once, with the program-wide budgets of 10 loads and 10
// unloads reset at the start of the frame as the map manager does. "Pending" keeps every entity
// wanting a change (half want their level 0 in, half want it out; a finished change turns the
// wish round), so the budgets run out early in each frame and the rest only ask; "Idle" has
// nothing to do. The difference is what pending work costs a frame beyond the walk itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"

namespace MapBackreadUpdateBench {

constexpr int kAreas = 42;
constexpr int kEntitiesPerArea = 1000;

// A back-read component with one level: it loads or unloads that level when its wish differs and
// the frame's budget allows, and otherwise only refreshes its variant as the base does.
class OneLevelBackread : public MapBackreadComponent {
public:
    void Update(const GameFrameRecord* frame) override {
        MapBackreadComponent::Update(frame);
        const bool loaded = GetLoadState() >= 3;
        if (wantLoaded == loaded) return;
        if (wantLoaded ? TryTakeLoadBudget() : TryTakeUnloadBudget()) {
            state = static_cast<zk_uint8>((state & 0xF0) | (wantLoaded ? 3 : 0));
            ++changes;
            if (turnWishes) wantLoaded = !wantLoaded;
        }
    }
    void SetWantedLevel(zk_int32 request) override { wantLoaded = request >= 2; }
    bool IsReady(zk_int32 level) const override { return level == 0 && GetLoadState() >= 3; }
    bool IsSettled() const override { return wantLoaded == (GetLoadState() >= 3); }

    bool wantLoaded = false;
    bool turnWishes = false;
    zk_int64 changes = 0;
};

struct World {
    explicit World(bool pending) {
        components.reserve(kAreas * kEntitiesPerArea);
        for (int i = 0; i < kAreas * kEntitiesPerArea; ++i) {
            auto component = std::make_unique<OneLevelBackread>();
            // Pending: even entities want their unloaded level in, odd ones their loaded level out.
            component->wantLoaded = pending && i % 2 == 0;
            if (pending && i % 2 == 1) component->state = 3;
            component->turnWishes = pending;
            components.push_back(std::move(component));
        }
    }
    void Frame() {
        MapBackreadComponent::ResetBackreadBudgets();
        for (const auto& component : components) component->Update(nullptr);
    }
    zk_int64 Changes() const {
        zk_int64 total = 0;
        for (const auto& component : components) total += component->changes;
        return total;
    }
    std::vector<std::unique_ptr<OneLevelBackread>> components;
};

void FrameOfFortyTwoAreas(benchmark::State& state, bool pending) {
    World world(pending);
    world.Frame();
    // A frame finishes at most 10 loads and 10 unloads, whatever the pending work.
    ZKBench::Require(world.Changes() == (pending ? 20 : 0), "the frame budgets bound the changes");
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kAreas * kEntitiesPerArea);
}

void Pending(benchmark::State& state) { FrameOfFortyTwoAreas(state, true); }
void Idle(benchmark::State& state) { FrameOfFortyTwoAreas(state, false); }
BENCHMARK(Pending);
BENCHMARK(Idle);

}  // namespace MapBackreadUpdateBench
