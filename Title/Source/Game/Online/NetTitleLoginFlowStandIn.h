// Stand-in for: front end — the title flow's online start: with a game server configured, the login, the announcement list (10) and the character sync the title runs before the play, stepped by the basic manager instead of the title's screens
// The title's own online steps (user policy, information pages, online check) stay on the offline
// answers of the title connection, so the title walks its offline path and its screens are
// unchanged; this runs the three server steps beside it, as the title would, one after the other,
// and stops at the first that fails (the game then plays offline). A successful login switches the
// base manager online, as the title's login step does.
//
// Contract: main thread; Step once a frame, O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetSvrManager;

class NetTitleLoginFlow {
public:
    enum Step : zk_int32 { kIdle = 0, kLoggingIn = 1, kAnnouncing = 2, kSyncing = 3, kDone = 4, kFailed = 5 };
    static constexpr zk_uint32 kAnnounceCount = 10;
    // The title's network check, which its login follows.
    static constexpr zk_int32 kNetworkCheckSubState = 24;
    static bool HasTitleReachedItsNetworkCheck();

    // setOnline: called once the login succeeded, with its context.
    NetTitleLoginFlow(void (*setOnline)(void*), void* context) : m_setOnline(setOnline), m_context(context) {}

    // Starts the login when the server is open for it; then follows each step to its end.
    void Step(NetSvrManager& server);
    zk_int32 GetStep() const { return m_step; }

private:
    void Fail(const char* what);

    void (*m_setOnline)(void*);
    void* m_context;
    zk_int32 m_step = kIdle;
};
