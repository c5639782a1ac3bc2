// Stand-in for: online services — what the in-game menu's commands ask of the online managers (the basic manager, its online flag and its session's other members; the server manager, its readiness and its message store with the store's two lists): offline, nothing exists.
//
// The top select's conditions read these answers; a test (or, later, the online managers) sets
// its own. Main thread only; every answer is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeInGameMenuOnline {
public:
    virtual ~FeInGameMenuOnline() = default;
    virtual bool HasBasicManager() const { return false; }
    virtual bool HasServerManager() const { return false; }
    // The server manager's message store.
    virtual bool HasMessageStore() const { return false; }
    // The server manager reports it can take messages.
    virtual bool IsServerReady() const { return false; }
    // The basic manager's online flag.
    virtual bool IsOnlineFlagSet() const { return false; }
    virtual bool IsStoreFirstListEmpty() const { return true; }
    virtual bool IsStoreSecondListEmpty() const { return true; }
    // The basic manager has a session and it reports members besides the local player.
    virtual bool SessionHasOtherMembers() const { return false; }
};

// The answers in use (never null: the offline answers while none is set).
const FeInGameMenuOnline& GetFeInGameMenuOnline();
// Not owned; null gives the offline answers back.
void SetFeInGameMenuOnline(const FeInGameMenuOnline* answers);

// Whether the command of the condition is disabled: 0 never; any other without the basic manager,
// the server manager or its message store; then 1 unless the server is ready, 2 (3) while the
// store's second (first) list is empty or the online flag is clear, 4 while other players are in
// the session; any other condition always.
bool IsInGameMenuCommandDisabled(zk_int32 condition);
