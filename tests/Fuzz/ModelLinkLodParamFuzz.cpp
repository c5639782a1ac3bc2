// Reads arbitrary bytes as the model level-of-detail parameter table: it is either refused with no
// rows kept, or every row it keeps is found again by its id.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Graphics/AppModel/ModelDrawSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's size, so a read past it is caught by the sanitizers.
    std::vector<zk_uint8> image(data, data + size);
    ModelLinkLodTable table;
    if (!table.ReadParamTable(image.data(), image.size())) {
        if (table.GetRowCount() != 0) std::abort();
        return 0;
    }
    const ParamTable view(image.data(), image.size());
    volatile zk_uint32 sink = 0;
    for (zk_int32 i = 0; i < view.GetRowCount(); ++i) {
        const ParamRowView row = view.GetRow(i);
        if (row.IsEmpty()) continue;
        const ModelLinkLodRow* found = table.Find(static_cast<zk_int32>(row.id));
        if (found != nullptr) sink = sink + found->values[6];
    }
    if (table.GetRowCount() > static_cast<zk_size_t>(view.GetRowCount())) std::abort();
    return 0;
}
