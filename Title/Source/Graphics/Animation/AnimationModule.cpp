/*
 * Registers the animation classes with the reflection system once, then installs the TimeAct data.
 * Controls and samplers form two separate families, each named from its base class downwards, so
 * both ends of a link are named before it is made.
 */
#include "Title/Source/Graphics/Animation/AnimationModule.h"

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Playback/MdlDefaultAnimationControl.h"
#include "Title/Source/Graphics/Animation/Playback/MdlMirroredSkeletalAnimation.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"

void RegisterTitleAnimationModule() {
    static bool s_registered = false;
    if (s_registered) return;
    // Set before the registrations, so a repeated or nested call returns above without naming a
    // class twice.
    s_registered = true;
    ZKRF::NameClass<MdlAnimationControl>("MdlAnimationControl", u"MdlAnimationControl");
    ZKRF::NameClass<MdlDefaultAnimationControl>("MdlDefaultAnimationControl", u"MdlDefaultAnimationControl");
    ZKRF::LinkBaseClass<MdlDefaultAnimationControl, MdlAnimationControl>();
    ZKRF::NameClass<MdlAnimationSampler>("MdlAnimationSampler", u"MdlAnimationSampler");
    ZKRF::NameClass<MdlMirroredAnimationSampler>("MdlMirroredAnimationSampler", u"MdlMirroredAnimationSampler");
    // The mirrored and the Havok sampler are siblings: both link straight to MdlAnimationSampler.
    ZKRF::LinkBaseClass<MdlMirroredAnimationSampler, MdlAnimationSampler>();
    ZKRF::NameClass<HavokAnimationSampler>("HavokAnimationSampler", u"HavokAnimationSampler");
    ZKRF::LinkBaseClass<HavokAnimationSampler, MdlAnimationSampler>();
    // TimeAct file resources keep this module's checked TimeAct data.
    TimeActResourceData::Install();
}
