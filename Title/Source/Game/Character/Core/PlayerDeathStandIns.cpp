#include "Title/Source/Game/Character/Core/PlayerDeathStandIns.h"

#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace PlayerDeathStandInsDetail {
bool g_npcMenuClosable = false;
}  // namespace PlayerDeathStandInsDetail

void PlayerSetPhantomState2(CharacterCtrl*) {}

void PlayerStartDeath() {}

void PlayerDeathInventoryHandling(CharacterCtrl*) {
    GameCallLog::Add("PlayerDeath", "Inventory");
}

bool PlayerDeathCloseNpcMenu() {
    if (!PlayerDeathStandInsDetail::g_npcMenuClosable) return false;
    PlayerDeathStandInsDetail::g_npcMenuClosable = false;
    GameCallLog::Add("PlayerDeath", "CloseNpcMenu");
    return true;
}

void PlayerDeathTellPreviewService(CharacterCtrl*) {
    GameCallLog::Add("PlayerDeath", "Preview");
}

void SetPlayerDeathNpcMenuClosable(bool closable) {
    PlayerDeathStandInsDetail::g_npcMenuClosable = closable;
}
