// The key guide manager: the on-screen prompts of map objects and event scripts, and the hold
// count by which event scripts keep a guide up. Until the prompts are built it places none: map
// entry resets it (hold count 0) and marks it active, leaving the map marks it inactive and drops
// its guides; event scripts raise and lower its hold count.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventKeyGuideManager : public EventSubManager {
public:
    // At map entry: no guide, hold count 0.
    void Reset() { m_holdCount = 0; }
    // Drops every guide it placed (it places none).
    void DropGuides() {}
    // The event scripts' hold count: each script that holds the guides up counts once.
    void RaiseHold() { ++m_holdCount; }
    void LowerHold() { --m_holdCount; }
    zk_int32 GetHoldCount() const { return m_holdCount; }

private:
    zk_int32 m_holdCount = 0;
};
