#include "Title/Source/Graphics/AppModel/AppModelModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"

void RegisterTitleAppModelModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<AcbFileCap>(ZKRF_NAMES("AcbFileCap"));
    ZKRF::LinkBaseClass<AcbFileCap, FileResourceObject>();
    ZKRF::NameClass<AssetConfigBinderResourceObject>(ZKRF_NAMES("AssetConfigBinderResourceObject"));
    ZKRF::LinkBaseClass<AssetConfigBinderResourceObject, BinderResourceObject>();
    ZKRF::NameClass<ModelLinkBinderResourceObject>(ZKRF_NAMES("ModelLinkBinderResourceObject"));
    ZKRF::LinkBaseClass<ModelLinkBinderResourceObject, BinderResourceObject>();
    ZKRF::NameClass<AppFlverIblTextureGUIProxy>(ZKRF_NAMES("AppFlverIblTextureGUIProxy"));
}
