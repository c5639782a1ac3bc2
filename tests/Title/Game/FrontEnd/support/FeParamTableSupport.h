// What the front-end manager's table tests share: a slot's parameter table given rows of the
// bytes a test chooses, as though its file had just loaded through the resource manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeParamTableTest {

using Rows = std::vector<std::pair<zk_uint32, std::vector<zk_uint8>>>;

// The table's image stays in images, which must outlive the resource. Fails the test when the
// resource cannot be made or refuses the image.
inline void Deliver(AppResourceManager& resources, std::vector<std::unique_ptr<ZKTest::Bytes>>& images,
                    zk_int32 slot, const Rows& rows) {
    ZKTest::ParamTableDescription table;
    table.namedRows = false;
    for (const auto& [id, bytes] : rows) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data = bytes;
        table.rows.push_back(row);
    }
    images.push_back(std::make_unique<ZKTest::Bytes>(ZKTest::WriteParamTable(table).bytes));
    ParamFileResourceObject* file = resources.GetParamFileResourceObject(FeManager::GetParamPath(slot), nullptr, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->OnFileRead(images.back()->data(), static_cast<zk_uint32>(images.back()->size())));
    file->SetLoadState(kResourceLoadLoaded);
}

}  // namespace FeParamTableTest
