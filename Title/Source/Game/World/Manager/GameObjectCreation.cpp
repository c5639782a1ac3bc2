/*
 * Keeps the program's single creation watch in a function-local static, null until one is set, and
 * refuses a creation only when that watch says so.
 */
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace GameObjectCreation {
GameObjectCreationWatch*& Watch() {
    static GameObjectCreationWatch* watch = nullptr;
    return watch;
}
}  // namespace GameObjectCreation

void SetGameObjectCreationWatch(GameObjectCreationWatch* watch) { GameObjectCreation::Watch() = watch; }

bool GameObjectCreationRefused(const char* name) {
    GameObjectCreationWatch* watch = GameObjectCreation::Watch();
    return watch != nullptr && watch->RefuseCreation(name);
}
