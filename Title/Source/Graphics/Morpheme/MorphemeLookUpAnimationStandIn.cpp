// Stand-in until the animation containers land: no container answers any animation yet. Delete
// this file when the containers define LookUpAnimation.
#include "Title/Source/Graphics/Morpheme/MorphemeLookUpAnimation.h"

const MR::AnimSource* LookUpAnimation(uint32_t, void*) { return nullptr; }
