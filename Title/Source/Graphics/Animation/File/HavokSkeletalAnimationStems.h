// The stems of a binder's ".hkx" entries, as the packfile containers select them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class BinderMemoryReader;

namespace HavokSkeletalAnimationStems {

// Longer stems are not names of any animation kind and are skipped.
constexpr zk_size_t kMaxStem = 127;

struct Stem {
    zk_wchar wide[kMaxStem + 1];
    char text[kMaxStem + 1];  // the wide stem with characters past ASCII as '?'

    // "skeleton" or "skeleton_L", ignoring case.
    bool IsSkeleton() const;
};

// The selected entry's name without folders and extension when the extension is ".hkx" (any
// case) and, with a suffix, the stem ends with it (any case; cut off). False otherwise.
bool ReadHkxStem(const BinderMemoryReader& reader, const zk_wchar* suffix, Stem& out);

}  // namespace HavokSkeletalAnimationStems
