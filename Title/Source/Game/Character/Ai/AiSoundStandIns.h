// Recording stand-ins for what the noise board asks of the AI side that comes later: the sound
// type of a source with the sound-type table's ignore mark, the group number of a source and the
// relation test between a source and a listener. Each answers from public fields that tests set.
//
// Delete when the real ones land. Main thread only.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class GameEntity;

struct AiSoundStandInControl {
    // The sound type of each source (0 for one not listed) and the types whose table entry has
    // its second byte set (the board ignores their noises).
    std::map<const GameEntity*, zk_int32> soundTypes;
    std::set<zk_int32> ignoredTypes;
    // The group number (0-4) of each source; 0 for one not listed and without a source.
    std::map<const GameEntity*, zk_int32> groups;
    // The (source, listener) pairs whose relation test fails; every other pair passes.
    std::set<std::pair<const GameEntity*, const GameEntity*>> failingRelations;
};

AiSoundStandInControl& GetAiSoundStandInControl();
void ResetAiSoundStandInControl();

namespace AiSoundSources {
// Whether the sound-type table marks the source's type as ignored (false without a source).
bool IsIgnored(const GameEntity* source);
// The source's group number, 0-4 (0 without a source; other numbers count as 0).
zk_int32 GetGroup(const GameEntity* source);
// Whether the listener may hear the source.
bool PassesRelation(const GameEntity* source, const GameEntity* listener);
}  // namespace AiSoundSources
