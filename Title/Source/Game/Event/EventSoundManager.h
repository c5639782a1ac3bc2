// The event sound manager: the sounds event scripts play at positions, at the listener, on
// entities and as loops. Until those sounds are built it keeps only its active mark, which play
// start sets and play stop clears; it plays and keeps nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class EventSoundManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
};
