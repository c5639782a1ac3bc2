#include "Title/Source/Graphics/AppModel/AppModelModule.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"

namespace AppModelModuleTest {

TEST(AppModelModule, NamesTheModelBinderResourcesUnderTheBinderResource) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitleAppModelModule();
    RegisterTitleAppModelModule();
    const ZKRF::ZKRuntimeClass* binder = ZKRF::FindRuntimeClassByName("BinderResourceObject");
    ASSERT_NE(binder, nullptr);
    for (const char* name : {"AssetConfigBinderResourceObject", "ModelLinkBinderResourceObject"}) {
        ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName(name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->GetBaseClass(), binder) << name;
    }
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("AssetConfigBinderResourceObject"),
              ZKRF::GetRuntimeClassOf<AssetConfigBinderResourceObject>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("AppFlverIblTextureGUIProxy"), AppFlverIblTextureGUIProxy::GetRuntimeClass());
}

}  // namespace AppModelModuleTest
