// The sound sources as the noise board tests script them: the sound type of each source with the
// types the sound-type table ignores, the group of each source and the relation tests that fail.
// GetAiSoundStandInControl installs the control as the sources' answers; ResetAiSoundStandInControl
// empties it.
#pragma once

#include <map>
#include <set>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

struct AiSoundStandInControl : AiSoundSourceAnswers {
    // The sound type of each source (0 for one not listed) and the types whose table entry has
    // its second byte set (the board ignores their noises).
    std::map<const GameEntity*, zk_int32> soundTypes;
    std::set<zk_int32> ignoredTypes;
    // The group number (0-4) of each source; 0 for one not listed.
    std::map<const GameEntity*, zk_int32> groups;
    // The (source, listener) pairs whose relation test fails; every other pair passes.
    std::set<std::pair<const GameEntity*, const GameEntity*>> failingRelations;

    bool IsIgnored(const GameEntity* source) const override {
        const auto type = soundTypes.find(source);
        return ignoredTypes.count(type == soundTypes.end() ? 0 : type->second) != 0;
    }
    zk_int32 GetGroup(const GameEntity* source) const override {
        const auto group = groups.find(source);
        return group == groups.end() ? 0 : group->second;
    }
    bool PassesRelation(const GameEntity* source, const GameEntity* listener) const override {
        return failingRelations.count({source, listener}) == 0;
    }
};

inline AiSoundStandInControl& GetAiSoundStandInControl() {
    static AiSoundStandInControl control;
    SetAiSoundSourceAnswers(&control);
    return control;
}

inline void ResetAiSoundStandInControl() { GetAiSoundStandInControl() = AiSoundStandInControl{}; }
