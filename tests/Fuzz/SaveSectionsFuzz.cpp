// Checks and reads arbitrary bytes as each of the three save-section lists in both passes, over
// live records: every verdict is 0, 1 or 2, and a list that does not check reads the same verdict.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Title/Source/Game/SaveData/SaveDataSections.h"
#include "Title/Source/Game/World/GameDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    ZKKR::ZKManualClock clock(1000);
    ZKKR::SetClock(&clock);
    {
        ZKTest::BufferHeap heap(4u << 20);
        GameDataManager records(heap.get());
        records.Setup();
        records.CreateTempData();
        SaveDataSectionLists* lists = BuildSectionLists(heap.get());
        if (lists == nullptr) std::abort();
        lists->context.gameData = &records;
        const SaveDataSectionList* each[] = {&lists->system, &lists->character, &lists->world};
        for (const SaveDataSectionList* list : each) {
            ZKIO::ZKMemoryInputStream check(data, static_cast<zk_uint32>(size));
            const zk_int32 verdict = CheckSections(check, *list);
            if (verdict < 0 || verdict > 2) std::abort();
            for (zk_int32 pass = 0; pass < 2; ++pass) {
                ZKIO::ZKMemoryInputStream in(data, static_cast<zk_uint32>(size));
                const zk_int32 read = ReadSections(in, *list, pass);
                if (read < 0 || read > 2) std::abort();
                if (verdict != 0 && read != verdict) std::abort();
                if (in.GetPosition() > size) std::abort();
            }
        }
        DestroySectionLists(lists, heap.get());
    }
    ZKKR::SetClock(nullptr);
    return 0;
}
