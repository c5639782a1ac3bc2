/*
 * Checks that registering the application model module makes its resource classes findable by name
 * under the right base class, and that an asset config file resource accepts good data and refuses
 * bad data. Registration starts with the reflection module and the framework module, whose classes
 * serve as bases here, and the title module follows. The second test needs no registration of its
 * own and feeds bytes straight to the resource.
 */
#include "Title/Source/Graphics/AppModel/AppModelModule.h"

#include <gtest/gtest.h>

#include <utility>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/AppModelDataWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"

namespace AppModelModuleTest {

TEST(AppModelModule, NamesTheModelBinderResourcesUnderTheBinderResource) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitleAppModelModule();
    // The second call is deliberate: registering again must leave the lookups below working.
    RegisterTitleAppModelModule();
    const ZKRF::ZKRuntimeClass* binder = ZKRF::FindRuntimeClassByName("BinderResourceObject");
    ASSERT_NE(binder, nullptr);
    for (const char* name : {"AssetConfigBinderResourceObject", "ModelLinkBinderResourceObject"}) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), binder) << name;
    }
    // The lookup by name and the lookup by C++ type must give the same class object, because
    // classes are compared by pointer.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("AssetConfigBinderResourceObject"),
              ZKRF::GetRuntimeClassOf<AssetConfigBinderResourceObject>());
    const ZKRF::ZKRuntimeClass* acb = ZKRF::FindRuntimeClassByName("AcbFileCap");
    ASSERT_NE(acb, nullptr);
    EXPECT_EQ(acb->GetBaseClass(), ZKRF::FindRuntimeClassByName("FileResourceObject"));

    // The resource manager's model kinds and the map's split binders, each under its base.
    const std::pair<const char*, const char*> resources[] = {
        {"AppFlverModelResourceObject", "FileResourceObject"},
        {"ModelBndFileObj", "BndFileObj"},
        {"MapbhdMultiMountFileCap", "BhdMultiMountFileCap"},
        {"TpfbhdMultiMountFileCap", "BhdMultiMountFileCap"},
        {"GibhdMultiMountFileCap", "BhdMultiMountFileCap"},
        {"HkxbhdMultiMountFileCap", "BhdMultiMountFileCap"},
    };
    for (const auto& [name, base] : resources) {
        const ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), ZKRF::FindRuntimeClassByName(base)) << name;
    }
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("AppFlverModelResourceObject"),
              ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>());
}

TEST(AppModelModule, AcbFileCapHoldsTheConfigOfAGoodFileOnly) {
    ZKTest::AcbSpec spec;
    spec.entries.push_back({u"model/abc.sib", 2, {}});
    ZKTest::Bytes file = ZKTest::WriteAcbFile(spec);
    AcbFileCap cap(reinterpret_cast<const zk_wchar*>(u"gamedata:/model/abc.acb"), GetSystemHeapAllocator());
    ASSERT_TRUE(cap.OnFileRead(file.data(), static_cast<zk_uint32>(file.size())));
    // The entry was written as "model/abc.sib" and is found as "ABC.SIB", so the lookup disregards
    // the folder and the letter case.
    EXPECT_NE(cap.GetAssetConfig().FindEntry(u"ABC.SIB"), nullptr);
    EXPECT_GT(cap.GetMainMemorySize(), 0u);
    file[4] = 1;  // a version this reader does not know
    EXPECT_FALSE(cap.OnFileRead(file.data(), static_cast<zk_uint32>(file.size())));
    // A refused read also drops the config of the earlier good read, so the single entry loaded
    // above is gone and the count is 0.
    EXPECT_EQ(cap.GetAssetConfig().GetEntryCount(), 0u);
    EXPECT_FALSE(cap.OnFileRead(nullptr, 0));
}

}  // namespace AppModelModuleTest
