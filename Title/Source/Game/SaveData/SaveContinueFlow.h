// The first play start's look at the user's save file. A play that continues from the save rather
// than starting a new game (asked for before the play starts: the headless run's --continue)
// loads the current slot and waits for the load to end; on success the slot's data waits for the
// play to apply it (SaveLoadSystem::ApplyLoadedSlot, when the start is placed); on any failure (no
// save system, saves off, no user tag, no file, a refused start, a broken or foreign file, a wrong
// key) one log line says why and the play starts as a new game. A new game loads the slot only to
// check it, and drops what it read. Either way a save file that exists but cannot be read is kept
// aside (SaveLoadSystem::SetAsideUnreadableSave) before the play may save in its place. Only the
// first play start of a flow is held.
//
// Main thread only; every step is O(1) apart from the save system's polls.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SaveLoadSystem;

class SaveContinueFlow {
public:
    enum State : zk_int32 {
        // Not asked for, with no save to check (or not yet stepped).
        kOff = 0,
        kLoading = 1,
        // The slot loaded; its data waits to be applied.
        kLoaded = 2,
        // Asked for, but the play starts as a new game.
        kNewGame = 3,
        // Not asked for: the save file was loaded to be checked (and kept aside when it could not
        // be read); the play starts as a new game.
        kChecked = 4,
    };

    // Process-wide: whether plays continue from the save.
    static void SetWanted(bool wanted);
    static bool IsWanted();

    // One step while a play start waits: true once the play may start (at once when there is no
    // save file to look at or this flow has already ended).
    bool Step(SaveLoadSystem* saves);

    State GetState() const { return m_state; }
    bool IsLoaded() const { return m_state == kLoaded; }
    // The save system's PollLoad answer that ended the load (-1 when no load ran).
    zk_int32 GetLoadResult() const { return m_loadResult; }

private:
    // Ends the flow without a loaded slot; when continuing was wanted, one line says why.
    bool StartNewGame(const std::string& why);

    State m_state = kOff;
    bool m_ended = false;
    bool m_wanted = false;
    zk_int32 m_loadResult = -1;
};
