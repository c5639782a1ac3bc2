// Runs the title's save steps over slot summaries and a system-data tail from the bytes: the
// first 4976 bytes (zero-padded) become the summary table's section record (entry count forced to
// ten, as the table accepts no other), one byte picks the chosen slot (any value, most outside
// 0-9), one the save list's choice, one the load codes. The save list's rows are built from the
// table, then the delete and load lists, the slot load and the slot deletion run over it. Slot
// indexes stay bounded, copied names stay within 31 characters, the rows list only slots 0-9.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Game/FrontEnd/Title/FeTitleFlowFake.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"

namespace TitleSaveSlotsFuzz {

void Check(bool holds) {
    if (!holds) std::abort();
}

template <class Step, class Done>
void Run(Step& step, Done done) {
    for (int i = 0; i < 200 && !done(); ++i) step.Update(0.25f);
}

}  // namespace TitleSaveSlotsFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace TitleSaveSlotsFuzz;
    using Table = SaveSlotSummaryTable;
    if (size < 3 || size > 8192) return 0;
    FeTitleFlowTest::FakeTitleServices services;
    std::vector<zk_uint8> record(Table::kSectionSize, 0);
    std::memcpy(record.data(), data + 3, std::min<std::size_t>(size - 3, record.size()));
    // The header's entry count.
    record[4] = 10;
    record[5] = record[6] = record[7] = 0;
    services.slots.ReadSectionRecord(record.data(), Table::kSectionSize, Table::kSectionVersion);
    const zk_int32 slot = static_cast<std::int8_t>(data[0]);
    services.context.selectedSlot = slot;
    services.loadPolls = {1, data[2] & 0x0F, 1, data[2] >> 4};
    services.writtenOutside = (data[1] & 0x80) != 0;

    const std::vector<zk_int32> listed = FeTitleSaveList::Build(&services.slots);
    for (const FeTitleDataListRow& row : FeTitleDataListRows::FillRows(&services.slots, listed)) {
        Check(row.slot >= 0 && row.slot < Table::kSlotCount);
        Check(row.name.size() <= 31);
    }
    Check(FeTitleSaveRules::ReadSlotName(&services.slots, slot).size() <= 31);

    {
        FeSubStateTitleSteamLoadSystemData step(4, {{6, 24}, {7, 5}, {8, 6}, {9, 8}, {10, 10}}, &services);
        step.OnEnter();
        Run(step, [&] { return step.GetState() >= 6 && step.GetState() != 13; });
        step.OnLeave();
        Check(services.context.selectedSlot == slot || (services.context.selectedSlot >= 0 &&
                                                        services.context.selectedSlot < Table::kSlotCount));
    }
    services.context.selectedSlot = slot;
    {
        FeSubStateTitleLoadDataList step(61, {{2, 63}, {3, 47}, {5, 67}, {4, 62}}, &services);
        services.listChoices = {{static_cast<zk_uint8>(data[1] % 5), slot}};
        step.OnEnter();
        step.Update(0.25f);
        step.OnLeave();
    }
    {
        FeSubStateTitleDeleteDataList step(49, {{2, 51}, {3, 47}, {4, 50}}, &services);
        services.listChoices = {{static_cast<zk_uint8>((data[1] >> 3) % 5), slot}};
        step.OnEnter();
        step.Update(0.25f);
        step.OnLeave();
    }
    {
        FeSubStateTitleLoadProfile step(63, {{0, 69}, {1, 64}}, &services);
        step.OnEnter();
        Run(step, [&] { return step.GetResult() >= 0; });
        Check(services.profileName.size() <= 31);
        const zk_int32 current = services.slots.GetCurrentSlot();
        Check(current >= -1 && current < Table::kSlotCount);
    }
    {
        FeSubStateTitleDeleteProfile step(67, FeTextId{23, 2000110201}, false, 68, 61, &services);
        step.OnEnter();
        for (int i = 0; i < 4; ++i) step.Update(0.25f);
        if (slot >= 0 && slot < Table::kSlotCount)
            Check(services.slots.GetEntry(slot)[Table::kFlagsAt] == (Table::kFlagUsed | Table::kFlagFree));
    }
    return 0;
}
