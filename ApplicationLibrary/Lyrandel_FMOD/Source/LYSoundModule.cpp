/*
 * Names four cue types for the reflection layer and links each class to its direct base, giving a
 * chain from both concrete cues through LYFmodCueBase up to ILYCue.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYSoundModule.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace ZKLY {

void RegisterSoundLayerModule() {
    static bool s_registered = false;
    // Repeated calls stop here, so each name and link is registered once.
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<ILYCue>("ILYCue", u"ILYCue");
    ZKRF::NameClass<LYFmodCueBase>("LYFmodCueBase", u"LYFmodCueBase");
    ZKRF::LinkBaseClass<LYFmodCueBase, ILYCue>();
    ZKRF::NameClass<LYFmodCue>("LYFmodCue", u"LYFmodCue");
    ZKRF::LinkBaseClass<LYFmodCue, LYFmodCueBase>();
    ZKRF::NameClass<LYFmodDivideListenerCue>("LYFmodDivideListenerCue", u"LYFmodDivideListenerCue");
    ZKRF::LinkBaseClass<LYFmodDivideListenerCue, LYFmodCueBase>();
}

}  // namespace ZKLY
