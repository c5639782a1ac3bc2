// Drives the menu state flow with a main state whose sub-states, transitions and forced changes
// come from the bytes: a table of sub-states (numbers that may repeat or name nothing, busy flags,
// up to 50 transitions each on values the bytes then change), then a run of steps (updates,
// forced numbers, value changes, rebuilds, main state changes, restarts). Nothing panics, the
// lists never pass their capacities, at most one sub-state is entered at any time, the current
// one is an entry of the list and its number the main state's, and destroying the flow gives
// every block back to its heap.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

namespace FeStateFlowFuzz {

// watch and expected both stay within 0 to 3, and watch indexes Table::values. target runs from -1
// to 24 while row numbers run from 0 to 23, so -1 and 24 never name a row.
struct TransitionRow {
    zk_int32 target;
    zk_int32 watch;
    zk_int32 expected;
};

struct SubStateRow {
    zk_int32 number;
    bool busy;
    std::vector<TransitionRow> transitions;
};

struct Table {
    // Sub-states keep an index into this vector, so no row is added or removed while a flow runs;
    // only busy flags change in place.
    std::vector<SubStateRow> rows;
    // The values the transitions watch; never resized while a flow runs.
    std::vector<zk_int32> values;
    zk_int32 entered = 0;
    // A negative value stands for no request; otherwise the main state hands out this field's own
    // address.
    zk_int32 requested = -1;
    bool refuseMain = false;
};

// MakeMain is a plain function with no context argument, so it and the states reach the table
// through this pointer. It is set before the flow is built and cleared after the flow is gone.
Table* g_table = nullptr;

class FuzzSubState : public FeSubStateBase {
public:
    FuzzSubState(zk_int32 number, zk_int32 row) : FeSubStateBase(number), m_row(row) {}
    void OnEnter() override {
        // Entering a second sub-state before the first has left would bring the count to 2 and
        // abort here, at the faulty call.
        if (++g_table->entered != 1) std::abort();
    }
    void OnLeave() override {
        if (--g_table->entered != 0) std::abort();
    }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override {
        for (const TransitionRow& row : g_table->rows[static_cast<size_t>(m_row)].transitions)
            FeTransitionEqualValue<zk_int32>::Register(
                list, allocator, row.target, &g_table->values[static_cast<size_t>(row.watch)], row.expected);
    }
    bool IsBusy() const override { return g_table->rows[static_cast<size_t>(m_row)].busy; }

private:
    // An index and not the sub-state's number, because several rows may carry the same number.
    zk_int32 m_row;
};

class FuzzMainState : public FeMainStateBase {
public:
    void BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) override {
        for (size_t i = 0; i < g_table->rows.size(); ++i)
            list.Add(FeStateNew<FuzzSubState>(allocator, g_table->rows[i].number, static_cast<zk_int32>(i)),
                     allocator);
    }
    const zk_int32* GetRequestedMainState() const override {
        return g_table->requested >= 0 ? &g_table->requested : nullptr;
    }
};

FeMainStateBase* MakeMain(ZKKR::ZKAllocator* allocator, zk_int32, zk_uint32) {
    if (g_table->refuseMain) return nullptr;
    return FeStateNew<FuzzMainState>(allocator);
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool More() const { return m_at < m_size; }
    // Past the end it yields 0, so a short input still builds a whole table: the missing rows get
    // number 0, no busy flag and no transitions.
    std::uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

void Check(const FeStateFlow& flow) {
    const FeSubStateList* subStates = flow.GetSubStates();
    if (subStates != nullptr && subStates->GetCount() > FeSubStateList::kCapacity) std::abort();
    const FeTransitionList* transitions = flow.GetSubStateTransitions();
    if (transitions != nullptr && transitions->GetCount() > FeTransitionList::kCapacity) std::abort();
    if (g_table->entered < 0 || g_table->entered > 1) std::abort();
    const FeSubStateBase* current = flow.GetCurrentSubState();
    // The flow has a current sub-state exactly when one has been entered and not left; either one
    // without the other aborts.
    if ((current != nullptr) != (g_table->entered == 1)) std::abort();
    const FeMainStateBase* main = flow.GetMainState();
    if (main == nullptr) {
        if (current != nullptr) std::abort();
        return;
    }
    if (current == nullptr) {
        if (main->GetCurrentSubStateNumber() != -1) std::abort();
        return;
    }
    if (main->GetCurrentSubStateNumber() != current->GetNumber()) std::abort();
    bool listed = false;
    // Compares addresses, since a duplicate number could make the wrong entry look like the
    // current one.
    for (zk_int32 i = 0; i < subStates->GetCount(); ++i) listed = listed || subStates->Get(i) == current;
    if (!listed) std::abort();
}

constexpr zk_size_t kHeapSize = 0x200000;

}  // namespace FeStateFlowFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FeStateFlowFuzz;
    if (size > 16384) return 0;
    // The buffer and its heap are made once and serve all later inputs, so a block lost in one run
    // would stay lost.
    static unsigned char* block = new unsigned char[kHeapSize];
    static RegularHeapMemory* heap = [] {
        RegularHeapMemory* made = new RegularHeapMemory(99);
        made->CreateOnBuffer(block, kHeapSize, "FeStateFlowFuzz");
        return made;
    }();
    ZKKR::ZKAllocator* allocator = heap->GetAllocator();
    // Counted afresh for each input, so the final comparison concerns this run's blocks alone.
    const zk_uint32 baseline = allocator->GetAllocatedBlockCount();

    Reader in(data, size);
    Table table;
    table.values.assign(4, 0);
    const zk_int32 rowCount = in.Next() % 100;
    for (zk_int32 i = 0; i < rowCount; ++i) {
        SubStateRow row;
        row.number = in.Next() % 24;
        const std::uint8_t flags = in.Next();
        row.busy = (flags & 0x80) != 0;
        // Bit 7 also counts towards the remainder: 0x85 is 133, which gives a busy row with 33
        // transitions.
        const zk_int32 transitionCount = flags % 50;
        for (zk_int32 t = 0; t < transitionCount; ++t) {
            // The packed byte is read before the target byte. 0x0D gives watch 1 and expected 3; a
            // following 0 gives target -1.
            const std::uint8_t packed = in.Next();
            row.transitions.push_back(
                {static_cast<zk_int32>(in.Next() % 26) - 1, packed & 3, (packed >> 2) & 3});
        }
        table.rows.push_back(std::move(row));
    }
    g_table = &table;
    {
        // The flow lives in an inner scope so that it is destroyed before the closing checks,
        // while g_table is still set for any OnLeave its destruction causes.
        FeStateFlow flow(allocator, 0, &MakeMain);
        flow.Start(0);
        Check(flow);
        while (in.More()) {
            const std::uint8_t op = in.Next();
            const std::uint8_t arg = in.Next();
            switch (op % 9) {
                case 0:
                case 1:
                    // Steps run from 0 to 3.984375, so zero-length updates occur as well.
                    flow.Update(static_cast<zk_float32>(arg) / 64.0f);
                    break;
                case 2:
                    flow.SetForcedSubState(static_cast<zk_int32>(arg % 26) - 1);
                    break;
                case 3:
                    // Uses the same 0 to 3 range as the expected values, so transitions can really
                    // match: 0x0D writes 3 into values[1].
                    table.values[arg & 3] = (arg >> 2) & 3;
                    break;
                case 4:
                    // An empty table would make the remainder a division by zero.
                    if (!table.rows.empty()) {
                        SubStateRow& row = table.rows[arg % table.rows.size()];
                        row.busy = !row.busy;
                    }
                    break;
                case 5:
                    if (FeMainStateBase* main = flow.GetMainState()) main->RequestRebuild();
                    break;
                case 6:
                    // The low bit is also part of the number passed on, so odd numbers meet a
                    // refusing factory. The flag then stays as it is until the next case 6 or 7.
                    table.refuseMain = (arg & 1) != 0;
                    flow.ChangeMainState(arg);
                    break;
                case 7:
                    table.refuseMain = (arg & 1) != 0;
                    flow.Start(arg);
                    break;
                default:
                    // A main state request for one update.
                    table.requested = (arg & 1) != 0 ? arg : -1;
                    flow.Update(0.0f);
                    table.requested = -1;
                    break;
            }
            Check(flow);
        }
    }
    if (table.entered != 0) std::abort();
    if (allocator->GetAllocatedBlockCount() != baseline) std::abort();
    g_table = nullptr;
    return 0;
}
