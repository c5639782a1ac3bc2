// Hands arbitrary bytes to the front-end manager as both the "LoadingDisplayItemParam" and the
// "ItemUseCheckDialogParam" table, then collects the loading-screen items and asks the item use
// check for every row id: a table the loader refuses answers no rows, short rows are skipped, and
// the items collected are, in table order, ids of rows the index reaches.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Fixtures/FeBasicOperators.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeMenuParamRowsFuzzDetail {
// One front end for the whole run: its heaps and operators stay, its tables change per input.
struct FrontEnd {
    static constexpr zk_size_t kMenuHeapSize = 0x400000;
    FrontEnd() : block(new unsigned char[kMenuHeapSize]) {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        if (!menuHeap.CreateOnBuffer(block.get(), kMenuHeapSize, "Menu")) std::abort();
        manager.SetOperatorFactory(&operators);
        manager.Initialize(&menuHeap, nullptr);
        manager.EnterGame();
    }
    std::unique_ptr<unsigned char[]> block;
    RegularHeapMemory menuHeap{26};
    FeBasicOperatorFactory operators;
    FeManager manager;
};
bool AnyFlag(zk_uint32) { return true; }
}  // namespace FeMenuParamRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FeMenuParamRowsFuzzDetail;
    static FrontEnd* front = new FrontEnd();
    FeManager& manager = front->manager;
    std::vector<std::uint8_t> image(data, data + size);
    {
        AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
        manager.SetResourceManager(&resources);
        manager.LoadParamTables();
        for (const zk_int32 slot : {FeParamSlot::kLoadingDisplayItem, FeParamSlot::kItemUseCheck}) {
            ParamFileResourceObject* file =
                resources.GetParamFileResourceObject(FeManager::GetParamPath(slot), nullptr, 0);
            if (file == nullptr) std::abort();
            if (file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())))
                file->SetLoadState(kResourceLoadLoaded);
        }
        std::vector<zk_int32> items;
        manager.CollectLoadingDisplayItems(items, &AnyFlag);
        const ParamTable table = manager.CollectLoadingDisplayItems();
        // The items are, in order, ids of rows the table's index reaches (ids may repeat).
        zk_size_t next = 0;
        for (zk_int32 index = 0; index < table.GetRowCount() && next < items.size(); ++index) {
            const ParamRowView row = table.GetRow(index);
            if (!row.IsEmpty() && static_cast<zk_int32>(row.id) == items[next]) ++next;
        }
        if (next != items.size()) std::abort();
        for (zk_int32 index = 0; index < table.GetRowCount() && index < 64; ++index) {
            const ParamRowView row = table.GetRow(index);
            if (row.IsEmpty()) continue;
            manager.ShowItemUseCheckDialog(static_cast<zk_int32>(row.id & 0x7FFFu), 1);
            manager.UpdateWindowFlags();
            manager.UpdateWindowFlags();
        }
        manager.ReleaseParamTables();
        manager.SetResourceManager(nullptr);
    }
    return 0;
}
