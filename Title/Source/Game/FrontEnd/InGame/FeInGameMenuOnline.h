// What the in-game menu's commands ask of the online managers: the basic manager (the game's
// multiplayer registry), its online flag and its session's other members; the server manager, its
// readiness and its message store (the player-message service) with the store's two lists (the
// written and the read messages). The game's answers read those objects; a test sets its own.
// Main thread only; every answer is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeInGameMenuOnline {
public:
    virtual ~FeInGameMenuOnline() = default;
    virtual bool HasBasicManager() const;
    virtual bool HasServerManager() const;
    // The server manager's message store.
    virtual bool HasMessageStore() const;
    // The server manager reports it can take messages.
    virtual bool IsServerReady() const;
    // The basic manager's online flag.
    virtual bool IsOnlineFlagSet() const;
    virtual bool IsStoreFirstListEmpty() const;
    virtual bool IsStoreSecondListEmpty() const;
    // The basic manager has a session and it reports members besides the local player.
    virtual bool SessionHasOtherMembers() const;
};

// The answers in use (never null: the game's while none is set).
const FeInGameMenuOnline& GetFeInGameMenuOnline();
// Not owned; null gives the game's answers back.
void SetFeInGameMenuOnline(const FeInGameMenuOnline* answers);

// Whether the command of the condition is disabled: 0 never; any other without the basic manager,
// the server manager or its message store; then 1 unless the server is ready, 2 (3) while the
// store's second (first) list is empty or the online flag is clear, 4 while other players are in
// the session; any other condition always.
bool IsInGameMenuCommandDisabled(zk_int32 condition);
