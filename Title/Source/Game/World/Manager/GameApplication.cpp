/*
 * Keeps one unowned global pointer to the running application; registering again replaces it, and
 * null unregisters.
 */
#include "Title/Source/Game/World/Manager/GameApplication.h"

namespace GameApplicationState {
GameApplication* g_application = nullptr;
}  // namespace GameApplicationState

GameApplication* GetGameApplication() { return GameApplicationState::g_application; }

void SetGameApplication(GameApplication* application) { GameApplicationState::g_application = application; }
