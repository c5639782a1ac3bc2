/*
 * Counts penalty steps in one map keyed by the character's address, which is never dereferenced.
 * Entries stay until the clear function empties the map.
 */
#include "Title/Source/Game/Character/Core/ChrResultStandIns.h"

#include <map>

namespace ChrResultStandInsDetail {
struct Values {
    zk_int32 steps[2] = {0, 0};
};
std::map<const CharacterCtrl*, Values>& Table() {
    static std::map<const CharacterCtrl*, Values> table;
    return table;
}
}  // namespace ChrResultStandInsDetail

void ChrChangePenaltyByStep(CharacterCtrl* character, zk_int32 step) {
    if (character == nullptr || step < 1 || step > 2) return;
    // The first step of a character creates a zeroed entry; step 2 then raises steps[1] to 1.
    ++ChrResultStandInsDetail::Table()[character].steps[step - 1];
}

zk_int32 ChrGetPenaltyStepCount(const CharacterCtrl* character, zk_int32 step) {
    const auto& table = ChrResultStandInsDetail::Table();
    // Uses find, not operator[], so asking adds no entry.
    const auto found = table.find(character);
    return found != table.end() && step >= 1 && step <= 2 ? found->second.steps[step - 1] : 0;
}

void ChrClearResultStandIns() { ChrResultStandInsDetail::Table().clear(); }
