/*
 * Answers the noise board's questions about a source from one shared control record. The record is
 * built on the first call and lives on between calls, so ResetAiSoundStandInControl has to put it
 * back to empty tables.
 */
#include "Title/Source/Game/Character/Ai/AiSoundStandIns.h"

#include "Title/Source/Game/Character/Ai/AiSoundEventBoard.h"

AiSoundStandInControl& GetAiSoundStandInControl() {
    static AiSoundStandInControl control;
    return control;
}

void ResetAiSoundStandInControl() {
    GetAiSoundStandInControl() = AiSoundStandInControl{};
}

namespace AiSoundSources {

bool IsIgnored(const GameEntity* source) {
    if (!source) return false;
    const AiSoundStandInControl& control = GetAiSoundStandInControl();
    const auto type = control.soundTypes.find(source);
    // A source without an entry has type 0, so putting 0 in ignoredTypes silences every unlisted
    // source.
    return control.ignoredTypes.count(type == control.soundTypes.end() ? 0 : type->second) != 0;
}

zk_int32 GetGroup(const GameEntity* source) {
    if (!source) return 0;
    const AiSoundStandInControl& control = GetAiSoundStandInControl();
    const auto group = control.groups.find(source);
    if (group == control.groups.end()) return 0;
    // Post uses the result as an array index unchecked.
    return group->second >= 0 && group->second < AiSoundEventBoard::kGroupCount ? group->second : 0;
}

bool PassesRelation(const GameEntity* source, const GameEntity* listener) {
    return GetAiSoundStandInControl().failingRelations.count({source, listener}) == 0;
}

}  // namespace AiSoundSources
