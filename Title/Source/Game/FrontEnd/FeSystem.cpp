/*
 * Input counts as captured while there is no game world or no front-end manager to ask.
 */
#include "Title/Source/Game/FrontEnd/FeSystem.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/GameWorld.h"

bool FeSystem::IsInputCaptured() {
    const GameWorld* game = GetGameWorld();
    const FeManager* frontEnd = game != nullptr ? game->GetFeManager() : nullptr;
    return frontEnd == nullptr || frontEnd->IsInputCaptured();
}
