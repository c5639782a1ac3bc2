// The hook through which the runtime asks which animation data an animation index of a set's
// container stands for.
#pragma once

#include <cstdint>

namespace MR {
class AnimSource;
}

// The located animation of the container's slot for the index (or the container's fallback);
// null for a null container. Called from network updates on any thread.
const MR::AnimSource* LookUpAnimation(uint32_t index, void* container);
