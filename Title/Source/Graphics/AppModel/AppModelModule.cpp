/*
 * Gives the model layer's resource classes their runtime names and base-class links, and supplies
 * the GUI proxy's destructor and runtime class. Every class registered here goes through the same
 * two steps, first its name and then the link to its base. A static flag limits the work to the
 * first call.
 */
#include "Title/Source/Graphics/AppModel/AppModelModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Graphics/AppModel/AcbFileCap.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/MapResourceObjects.h"

AppFlverIblTextureGUIProxy::~AppFlverIblTextureGUIProxy() = default;

ZKRF::ZKRuntimeClass* AppFlverIblTextureGUIProxy::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<AppFlverIblTextureGUIProxy>();
}

void RegisterTitleAppModelModule() {
    // The flag is a plain bool without a lock, so the calls must come from one thread. It is set
    // before the work starts, so even a nested call would return at once.
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<AcbFileCap>(ZKRF_NAMES("AcbFileCap"));
    // Keep the base named here equal to the C++ base: the resource manager looks objects up by
    // runtime class, derived classes included, and then applies static_cast to the result.
    ZKRF::LinkBaseClass<AcbFileCap, FileResourceObject>();
    ZKRF::NameClass<AssetConfigBinderResourceObject>(ZKRF_NAMES("AssetConfigBinderResourceObject"));
    ZKRF::LinkBaseClass<AssetConfigBinderResourceObject, BinderResourceObject>();
    ZKRF::NameClass<ModelLinkBinderResourceObject>(ZKRF_NAMES("ModelLinkBinderResourceObject"));
    ZKRF::LinkBaseClass<ModelLinkBinderResourceObject, BinderResourceObject>();
    // The application resource manager's model resources and the map's split binders (the map
    // layer names its own files).
    ZKRF::NameClass<AppFlverModelResourceObject>(ZKRF_NAMES("AppFlverModelResourceObject"));
    ZKRF::LinkBaseClass<AppFlverModelResourceObject, FileResourceObject>();
    ZKRF::NameClass<ModelBndFileObj>(ZKRF_NAMES("ModelBndFileObj"));
    ZKRF::LinkBaseClass<ModelBndFileObj, BndFileObj>();
    ZKRF::NameClass<MapbhdMultiMountFileCap>(ZKRF_NAMES("MapbhdMultiMountFileCap"));
    ZKRF::LinkBaseClass<MapbhdMultiMountFileCap, BhdMultiMountFileCap>();
    ZKRF::NameClass<TpfbhdMultiMountFileCap>(ZKRF_NAMES("TpfbhdMultiMountFileCap"));
    ZKRF::LinkBaseClass<TpfbhdMultiMountFileCap, BhdMultiMountFileCap>();
    ZKRF::NameClass<GibhdMultiMountFileCap>(ZKRF_NAMES("GibhdMultiMountFileCap"));
    ZKRF::LinkBaseClass<GibhdMultiMountFileCap, BhdMultiMountFileCap>();
    ZKRF::NameClass<HkxbhdMultiMountFileCap>(ZKRF_NAMES("HkxbhdMultiMountFileCap"));
    ZKRF::LinkBaseClass<HkxbhdMultiMountFileCap, BhdMultiMountFileCap>();
}
