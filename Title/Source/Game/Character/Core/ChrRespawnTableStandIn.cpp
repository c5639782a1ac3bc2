// Stand-in for: enemy generators — the character manager's respawn-time table
#include "Title/Source/Game/Character/Core/ChrRespawnTableStandIn.h"

namespace ChrRespawnTableStandIn {
// Returns the pointer by reference so the setter can assign through it; it starts null, so
// look-ups fail until answers are installed.
ChrRespawnTableAnswers*& Answers() {
    static ChrRespawnTableAnswers* answers = nullptr;
    return answers;
}
}  // namespace ChrRespawnTableStandIn

void SetChrRespawnTableAnswers(ChrRespawnTableAnswers* answers) { ChrRespawnTableStandIn::Answers() = answers; }

bool ChrFindRespawnRowTime(zk_int32 id, zk_float32* time) {
    ChrRespawnTableAnswers* answers = ChrRespawnTableStandIn::Answers();
    // The null tests run first, so FindTime is reached only with answers and a place to write.
    return answers != nullptr && time != nullptr && answers->FindTime(id, time);
}
