/*
 * Tests and ends mimicries by handle word in the active list.
 */
#include "Title/Source/Game/Map/MapChameleonStandIn.h"

bool MapChameleonManager::IsHolding(zk_uint32 handleWord) const {
    if (!holds) return false;
    for (const Mimicry& mimicry : active)
        if (mimicry.handleWord == handleWord) return true;
    return false;
}

void MapChameleonManager::End(zk_uint32 handleWord) {
    // Logged even when nothing is active for the word; the loop then drops every match, as
    // Transform may add duplicates.
    ended.push_back(handleWord);
    for (auto it = active.begin(); it != active.end();) {
        if (it->handleWord == handleWord)
            it = active.erase(it);
        else
            ++it;
    }
}
