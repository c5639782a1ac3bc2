// The result manager: the queue of event results (deaths, boss victories, duels, peer results)
// and the front-end jobs that show them. Until results are built it keeps its active mark (set at
// play start, cleared at play stop) and two empty request lists; a death it is told of changes
// nothing.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

class CharacterCtrlBase;

class EventResultManager : public EventSubManager {
public:
    void Start() override { SetActive(true); }
    void Stop() override { SetActive(false); }
    // Empties both request lists and releases their storage (they hold nothing yet).
    void ClearRequests() {}
    void OnCharacterDead(CharacterCtrlBase* victim, CharacterCtrlBase* killer) {
        (void)victim;
        (void)killer;
    }
};
