#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"

#include <atomic>

namespace MorphemeMotionStandIns {
std::atomic<MorphemeRayCastWorld*> g_rayCastWorld{nullptr};
}

void SetMorphemeRayCastWorld(MorphemeRayCastWorld* world) { MorphemeMotionStandIns::g_rayCastWorld.store(world); }

MorphemeRayCastWorld* GetMorphemeRayCastWorld() { return MorphemeMotionStandIns::g_rayCastWorld.load(); }
