/*
 * Keeps the current ray cast world as one atomic, unowned pointer, set from the main thread and
 * read by update tasks.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

#include <atomic>

namespace MorphemeMotionSeams {
std::atomic<MorphemeRayCastWorld*> g_rayCastWorld{nullptr};
}

void SetMorphemeRayCastWorld(MorphemeRayCastWorld* world) { MorphemeMotionSeams::g_rayCastWorld.store(world); }

MorphemeRayCastWorld* GetMorphemeRayCastWorld() { return MorphemeMotionSeams::g_rayCastWorld.load(); }
