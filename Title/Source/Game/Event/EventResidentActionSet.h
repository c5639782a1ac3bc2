// The resident actions: the fixed background actions stepped every frame of play (long-term
// online rewards, the content-pack items, a chance flag). Until they are built the set holds no
// action: play start creates none and leaves it inactive, the first frame of play activates it,
// play stop leaves it inactive again, and its update finds nothing to remove.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventResidentActionSet : public EventSubManager {
public:
    void Start() override { SetActive(false); }
    void Stop() override { SetActive(false); }
    zk_int32 GetActionCount() const { return 0; }
};
