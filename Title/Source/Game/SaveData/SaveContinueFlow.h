// A play that continues from the save rather than starting a new game: asked for before the play
// starts (the headless run's --continue), the first play start loads the current slot of the
// user's save file and waits for the load to end. On success the slot's data waits for the play
// to apply it (SaveLoadSystem::ApplyLoadedSlot, when the start is placed); on any failure (no save
// system, no user tag, no file, a refused start, a broken or foreign file, a wrong key) one log
// line says why and the play starts as a new game. Only the first play start of a flow is held.
//
// Main thread only; every step is O(1) apart from the save system's polls.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SaveLoadSystem;

class SaveContinueFlow {
public:
    enum State : zk_int32 {
        // Not asked for (or not yet stepped).
        kOff = 0,
        kLoading = 1,
        // The slot loaded; its data waits to be applied.
        kLoaded = 2,
        // Asked for, but the play starts as a new game.
        kNewGame = 3,
    };

    // Process-wide: whether plays continue from the save.
    static void SetWanted(bool wanted);
    static bool IsWanted();

    // One step while a play start waits: true once the play may start (at once when continuing
    // is not wanted or this flow has already ended).
    bool Step(SaveLoadSystem* saves);

    State GetState() const { return m_state; }
    bool IsLoaded() const { return m_state == kLoaded; }
    // The save system's PollLoad answer that ended the load (-1 when no load ran).
    zk_int32 GetLoadResult() const { return m_loadResult; }

private:
    void StartNewGame(const char* why);

    State m_state = kOff;
    bool m_ended = false;
    zk_int32 m_loadResult = -1;
};
