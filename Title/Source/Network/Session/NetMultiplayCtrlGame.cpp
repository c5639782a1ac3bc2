/*
 * Keeps one process-wide pointer to the installed game answers; while it is null, the getter hands
 * out a single base-class object whose default methods answer as offline play.
 */
#include "Title/Source/Network/Session/NetMultiplayCtrlGame.h"

namespace NetMultiplayCtrlGameDetail {

INetMultiplayCtrlGame& Offline() {
    static INetMultiplayCtrlGame offline;
    return offline;
}

INetMultiplayCtrlGame* g_installed = nullptr;

}  // namespace NetMultiplayCtrlGameDetail

INetMultiplayCtrlGame& NetGetMultiplayCtrlGame() {
    INetMultiplayCtrlGame* game = NetMultiplayCtrlGameDetail::g_installed;
    return game != nullptr ? *game : NetMultiplayCtrlGameDetail::Offline();
}

void NetSetMultiplayCtrlGame(INetMultiplayCtrlGame* game) { NetMultiplayCtrlGameDetail::g_installed = game; }
