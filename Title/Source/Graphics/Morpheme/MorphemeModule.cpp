#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimContainer.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

void RegisterTitleMorphemeModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    // The bundle and animation resources.
    ZKRF::NameClass<MorphemeBinderDataResourceObject>(ZKRF_NAMES("MorphemeBinderDataResourceObject"));
    ZKRF::LinkBaseClass<MorphemeBinderDataResourceObject, FileResourceObject>();
    ZKRF::NameClass<MorphemeAnimBinderDataResourceObject>(ZKRF_NAMES("MorphemeAnimBinderDataResourceObject"));
    ZKRF::LinkBaseClass<MorphemeAnimBinderDataResourceObject, FileResourceObject>();
    ZKRF::NameClass<MorphemeFileNameLookUpTableResourceObject>(ZKRF_NAMES("MorphemeFileNameLookUpTableResourceObject"));
    ZKRF::LinkBaseClass<MorphemeFileNameLookUpTableResourceObject, ResourceObject>();
    ZKRF::NameClass<MorphemeAnimContainerResourceObject>(ZKRF_NAMES("MorphemeAnimContainerResourceObject"));
    ZKRF::LinkBaseClass<MorphemeAnimContainerResourceObject, ResourceObject>();
}
