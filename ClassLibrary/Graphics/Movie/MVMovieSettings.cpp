/*
 * Reaches the settings through ZKSingleton, so all callers share one object.
 */
#include "ClassLibrary/Graphics/Movie/MVMovieSettings.h"

#include "ClassLibrary/Core/Kernel/ZKSingleton.h"

namespace Movie {

MVMovieSettings* MVMovieSettings::GetInstance() { return ZKUT::ZKSingleton<MVMovieSettings>::GetInstance(); }

}  // namespace Movie
