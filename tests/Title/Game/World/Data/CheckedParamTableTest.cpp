// The checked parameter table: its verdict follows the file's bytes, not their address, so a table
// read again into the block its old bytes used is checked again.
#include "Title/Source/Game/World/Data/CheckedParamTable.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace CheckedParamTableTest {

// Rows 1 and 2 whose data sizes add up to 80: the same file size and row count for every split.
ZKTest::Bytes TwoRows(zk_uint32 first) {
    ZKTest::ParamTableDescription description;
    for (zk_uint32 id : {1u, 2u}) {
        ZKTest::ParamTableRow row = ZKTest::MakeParamRow(id, "Row");
        row.data.resize(id == 1 ? first : 80 - first);
        description.rows.push_back(row);
    }
    return ZKTest::WriteParamTable(description).bytes;
}

TEST(CheckedParamTable, ATableReadAgainIntoItsOldBlockWithShorterRowsIsRefused) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    AppResourceManager resources(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    ParamFileResourceObject* file =
        resources.GetParamFileResourceObject(u"param:/TestParam.param", nullptr, 0);
    ASSERT_NE(file, nullptr);
    CheckedParamTable table("Test", "TestParam", 40);
    table.Hold(file);

    // The file views one block, which every read below fills again with an image of one size.
    ZKTest::Bytes block = TwoRows(40);
    file->SetCopy(false);
    auto read = [&](const ZKTest::Bytes& image) {
        ASSERT_EQ(image.size(), block.size());
        block = image;
        ASSERT_TRUE(file->OnFileRead(block.data(), static_cast<zk_uint32>(block.size())));
        file->SetLoadState(kResourceLoadLoaded);
    };
    read(TwoRows(40));
    const void* address = block.data();
    ASSERT_EQ(table.View().GetData(), address);
    ASSERT_NE(table.FindRow(1), nullptr);

    // Same address, size and row count; row 1 now ends 10 bytes early.
    AppLog::SetEnabled(true);
    ::testing::internal::CaptureStdout();
    read(TwoRows(30));
    ASSERT_EQ(file->GetMemory().GetData(), address);
    EXPECT_EQ(table.FindRow(1), nullptr);
    EXPECT_EQ(table.FindRow(2), nullptr) << "the whole table is refused";
    EXPECT_FALSE(table.View().IsLoaded());
    EXPECT_EQ(table.GetFirstRow(), nullptr);
    const std::string log = ::testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    EXPECT_NE(log.find("Test: TestParam refused: a row is shorter than 40 bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused", log.find("refused") + 1), std::string::npos) << "one line for those bytes";

    // Long enough rows in the same block again: accepted.
    read(TwoRows(40));
    EXPECT_NE(table.FindRow(1), nullptr);
    EXPECT_NE(table.GetFirstRow(), nullptr);
    table.Release();
    AppLog::SetEnabled(true);
}

}  // namespace CheckedParamTableTest
