// One menu frame of a 10 × 7 grid of buttons: the list group's update (every item's own update,
// the cursor walk by a repeated direction, and on the frames the cursor does not move the pointer
// hit tests against every item), against the bare loop of the items' own updates. The target is
// below 1 ms a menu frame; the counter "menu_frames_per_ms" says how many fit in one.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"

namespace FeMenuGridWalkBench {

constexpr zk_uint32 kColumns = 10;
constexpr zk_uint32 kRows = 7;
constexpr zk_float32 kCell = 40.0f;

// A layout object that is one cell's rectangle.
class CellObject : public FeComponentBase {
public:
    bool HitTest(float x, float y) const override {
        return x >= left && y >= top && x < left + kCell && y < top + kCell;
    }
    zk_float32 left = 0.0f;
    zk_float32 top = 0.0f;
};

class Grid : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    Grid() : m_objects(kColumns * kRows) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        std::vector<FeObjectBase*> items;
        for (zk_uint32 row = 0; row < kRows; ++row) {
            for (zk_uint32 column = 0; column < kColumns; ++column) {
                CellObject& object = m_objects[row * kColumns + column];
                object.left = kCell * column;
                object.top = kCell * row;
                const zk_int32 id = static_cast<zk_int32>(row * kColumns + column);
                items.push_back(FeObjectBase::Create<FeObjectButtonEx>(heap, id, column, row, nullptr, &object,
                                                                       nullptr, nullptr, nullptr));
            }
        }
        built = BuildItems(heap, items.data(), static_cast<zk_int32>(items.size()));
        SetCurrentItemId(0);
        Open();
    }
    ~Grid() override { ReleaseItems(ZKKR::GetDefaultHeap()); }
    bool built = false;

private:
    std::vector<CellObject> m_objects;
};

// Frame i's input: a repeated right on even frames; on odd ones the pointer moves over the cell
// below the cursor's row, and the walk finds nothing to do.
FeMenuInput FrameInput(zk_int64 frame) {
    FeMenuInput input;
    if ((frame & 1) == 0) {
        input.repeat = 0x8;
        input.held = 0x8;
    } else {
        input.held = 0x10000;
        input.pointerX = kCell * static_cast<zk_float32>(frame % kColumns) + 1.0f;
        input.pointerY = kCell * static_cast<zk_float32>((frame / kColumns) % kRows) + 1.0f;
    }
    return input;
}

void BM_GridMenuFrame(benchmark::State& state) {
    Grid grid;
    ZKBench::Require(grid.built && grid.GetItemCount() == 70, "the grid has its 70 items");
    const zk_int32 start = grid.GetCurrentItemId();
    for (zk_int64 i = 0; i < 4; ++i) grid.Update(1.0f / 60.0f, FrameInput(i));
    ZKBench::Require(grid.GetCurrentItemId() != start, "the cursor walks");
    zk_int64 frame = 0;
    for (auto _ : state) {
        grid.Update(1.0f / 60.0f, FrameInput(frame++));
        benchmark::DoNotOptimize(grid.GetCurrentItemId());
    }
    state.counters["menu_frames_per_ms"] = benchmark::Counter(0.001, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_GridMenuFrame)->Unit(benchmark::kMicrosecond);

void BM_BareItemLoop(benchmark::State& state) {
    Grid grid;
    ZKBench::Require(grid.built && grid.GetItemCount() == 70, "the grid has its 70 items");
    zk_int64 frame = 0;
    for (auto _ : state) {
        const FeMenuInput input = FrameInput(frame++);
        grid.UpdateItems(1.0f / 60.0f, input);
        benchmark::DoNotOptimize(grid.GetItems());
    }
    state.counters["menu_frames_per_ms"] = benchmark::Counter(0.001, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BareItemLoop)->Unit(benchmark::kMicrosecond);

}  // namespace FeMenuGridWalkBench
