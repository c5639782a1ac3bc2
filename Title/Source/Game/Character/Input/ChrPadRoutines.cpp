/*
 * Copies the event manager's current talk partner into the pad's target and reads single action
 * bits, treating a missing game, event manager or input as nothing found.
 */
#include "Title/Source/Game/Character/Input/ChrPadRoutines.h"

#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"

void PadTalkTarget::Refresh() {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    // Queried into a local, so target changes only once the query has succeeded.
    GameEntityHandle found;
    if (events == nullptr || !events->QueryTalkTarget(&found)) {
        Clear();
        return;
    }
    target = found;
}

bool IsTriggerBit15(const ChrLogicalInput* input) {
    return input != nullptr && input->IsPressed(15);
}

bool IsHoldBit15(const ChrLogicalInput* input) {
    return input != nullptr && input->IsHeld(15);
}

bool IsTriggerBit16(const ChrLogicalInput* input) {
    return input != nullptr && input->IsPressed(16);
}
