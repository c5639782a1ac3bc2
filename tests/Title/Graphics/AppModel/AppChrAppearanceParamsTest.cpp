/*
 * Loads a holder of three parameter tables, gives two of them bytes built in memory and checks
 * which rows a shader system can find at each stage. Loading fills a null holder pointer, and
 * releasing sets it back to null. The system keeps the address of the holder's own table set, so a
 * holder has to be taken back from it before it goes away. Two holders sharing one system show
 * that a holder withdraws only its own publication.
 */
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"

namespace AppChrAppearanceParamsTest {

class AppearanceParamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
    }
    // The table arrives as the loader would hand it over: one row of the id.
    static void Deliver(ParamFileResourceObject* table, zk_uint32 id, ZKTest::Bytes& keep) {
        // The bytes go into the caller's buffer rather than a local, so they are still alive when
        // rows are looked up after this returns.
        ZKTest::ParamTableDescription d;
        d.rows = {ZKTest::MakeParamRow(id)};
        keep = ZKTest::WriteParamTable(d).bytes;
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(table->OnFileRead(keep.data(), static_cast<zk_uint32>(keep.size())));
    }

    AppResourceManager manager{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    AppFlverShaderSystem shaders;
};

TEST_F(AppearanceParamsTest, TablesReachTheShaderSystemOnlyWhilePublishedAndLoaded) {
    AppChrAppearanceParams* holder = nullptr;
    PublishChrAppearanceParams(holder, &shaders);  // nothing held: nothing happens
    EXPECT_EQ(shaders.GetAppearanceTables(), nullptr);

    LoadChrAppearanceParams(holder, &manager, nullptr);
    ASSERT_NE(holder, nullptr);
    const char16_t* names[] = {u"param:/ChrWetAspectParam.param", u"param:/ChrPhantomParam.param",
                               u"param:/ChrEmissiveParam.param"};
    for (zk_int32 i = 0; i < AppChrAppearanceParams::kTableCount; ++i) {
        ParamFileResourceObject* table = holder->GetTable(static_cast<AppChrAppearanceParams::Table>(i));
        ASSERT_NE(table, nullptr) << i;
        EXPECT_EQ(std::u16string(table->GetName()), names[i]);
        EXPECT_EQ(table->GetReadFlags(), 0u);
    }

    // Published before any table has data: every row is null.
    PublishChrAppearanceParams(holder, &shaders);
    EXPECT_EQ(shaders.GetAppearanceTables(), &holder->GetPublished());
    EXPECT_EQ(shaders.GetWetAspectRow(7).data, nullptr);

    ZKTest::Bytes wet, emissive;
    Deliver(holder->GetTable(AppChrAppearanceParams::kWetAspect), 7, wet);
    Deliver(holder->GetTable(AppChrAppearanceParams::kEmissive), 9, emissive);
    // Published a second time with no unpublish in between, which the holder has to accept.
    PublishChrAppearanceParams(holder, &shaders);
    EXPECT_NE(shaders.GetWetAspectRow(7).data, nullptr);
    EXPECT_NE(shaders.GetEmissiveRow(9).data, nullptr);
    EXPECT_EQ(shaders.GetPhantomRow(7).data, nullptr);  // that table has no data

    UnpublishChrAppearanceParams(holder);
    EXPECT_EQ(shaders.GetAppearanceTables(), nullptr);
    EXPECT_EQ(shaders.GetWetAspectRow(7).data, nullptr);

    // Releasing a published holder takes it back from the shader system first.
    PublishChrAppearanceParams(holder, &shaders);
    ReleaseChrAppearanceParams(holder);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(shaders.GetAppearanceTables(), nullptr);
}

TEST_F(AppearanceParamsTest, UnpublishLeavesTablesAnotherHolderPublished) {
    AppChrAppearanceParams first, second;
    first.Load(&manager, nullptr);
    second.Load(&manager, nullptr);
    first.Publish(&shaders);
    second.Publish(&shaders);
    // The second publication has replaced the first in the system. Clearing the pointer without
    // comparing it would take away tables that the second holder still has published.
    first.Unpublish();
    EXPECT_EQ(shaders.GetAppearanceTables(), &second.GetPublished());
    // Released while still published and without an Unpublish call, so Release itself has to clear
    // the system's pointer.
    second.Release();
    EXPECT_EQ(shaders.GetAppearanceTables(), nullptr);
    // No manager: no tables, and publishing still works.
    first.Load(nullptr, nullptr);
    EXPECT_EQ(first.GetTable(AppChrAppearanceParams::kPhantom), nullptr);
}

}  // namespace AppChrAppearanceParamsTest
