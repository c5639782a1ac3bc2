// The ids of the game's eight sub-heaps in the application memory system: what code that
// allocates from one of them asks the memory system for. The game manager carves the heaps.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GameHeapIds {
inline constexpr zk_int32 kPlayer = 20;
inline constexpr zk_int32 kHavok = 21;
inline constexpr zk_int32 kSfx = 22;
inline constexpr zk_int32 kMorpheme = 23;
inline constexpr zk_int32 kSceneGraph = 24;
inline constexpr zk_int32 kFaceGen = 25;
inline constexpr zk_int32 kMenu = 26;
inline constexpr zk_int32 kRegulation = 28;
}  // namespace GameHeapIds
