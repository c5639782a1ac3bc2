/*
 * Sets a flag on the first call so that later calls return at once.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

void RegisterTitleMorphemeModule() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
}
