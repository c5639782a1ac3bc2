// What the character fuzz targets do with an input before they build characters: the ids to build
// from (fixed ones at the ranges' edges and the first rows of the input when it is a table), and
// the input installed as a character table whose kept rows must each hold the bytes its readers
// take inside the table (the target aborts otherwise, which the fuzzer reports).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"

namespace ChrParamFuzzRows {

// 1, 5, 999, 1000, 999999, 1000000 and -1, then the ids of the image's first 8 rows.
inline std::vector<zk_int32> IdsToBuild(const std::vector<std::uint8_t>& image) {
    std::vector<zk_int32> ids = {1, 5, 999, 1000, 999999, 1000000, -1};
    const ParamTable table(image.data(), image.size());
    if (ParamTable::CheckImage(image.data(), image.size())) {
        for (zk_int32 i = 0; i < table.GetRowCount() && i < 8; ++i) {
            const ParamRowView row = table.GetRow(i);
            if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
        }
    }
    return ids;
}

// Installs the image as the slot's table; when the manager keeps it, every row of the ids must
// hold the slot's required bytes inside the table.
inline void InstallChecked(ChrParamTableTestSupport::ChrParamTableInstaller& tables,
                           const CharacterManager* manager, ChrParamSlot slot,
                           const std::vector<std::uint8_t>& image, const std::vector<zk_int32>& ids) {
    tables.Install(slot, image);
    const ParamTable loaded = manager->GetParamTable(slot);
    if (!loaded.IsLoaded()) return;
    for (zk_int32 id : ids) {
        const void* row = loaded.FindRow(static_cast<zk_uint32>(id));
        if (row == nullptr) continue;
        const zk_size_t offset = static_cast<const std::uint8_t*>(row) - loaded.GetData();
        if (offset + GetChrParamRequiredRowSize(slot) > loaded.GetSize()) std::abort();
    }
}

}  // namespace ChrParamFuzzRows
