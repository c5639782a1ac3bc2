// Stand-in for: events — the local player's appearance state word (MarkPlayerAppearance)
#include "Title/Source/Game/Character/Equip/ChrAppearanceMarkStandIn.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace ChrAppearanceMarkStandIn {
// Grows for the life of the process; nothing here resets it, so callers compare differences.
zk_int32 g_markCount = 0;
}  // namespace ChrAppearanceMarkStandIn

// The count and the log entry are written together, after both null checks, so a call without a
// world or local player leaves neither.
void MarkPlayerAppearance() {
    GameWorld* game = GetGameWorld();
    if (game == nullptr || game->GetLocalPlayerCharacter() == nullptr) return;
    ++ChrAppearanceMarkStandIn::g_markCount;
    GameCallLog::Add("ChrAppearance", "MarkPlayerAppearance");
}

zk_int32 GetPlayerAppearanceMarkCount() { return ChrAppearanceMarkStandIn::g_markCount; }
