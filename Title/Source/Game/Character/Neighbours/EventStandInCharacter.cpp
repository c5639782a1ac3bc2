/*
 * Keeps the event flags as one shared set of the ids that are on, so an id never set reads as off.
 */
#include "Title/Source/Game/Character/Neighbours/EventStandInCharacter.h"

std::set<zk_int32>& EventFlagManager::Flags() {
    static std::set<zk_int32> flags;
    return flags;
}

bool EventFlagManager::GetFlag(zk_int32 flagId) {
    return Flags().count(flagId) != 0;
}

void EventFlagManager::SetFlag(zk_int32 flagId, bool on) {
    if (on)
        Flags().insert(flagId);
    else
        Flags().erase(flagId);
}

void EventFlagManager::Reset() {
    Flags().clear();
}
