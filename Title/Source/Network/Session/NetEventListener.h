// What the network managers tell the game's listeners. Every operation does nothing by default, so
// a listener implements only what it needs. Listeners are kept in the registry's listener vector
// (NetAddEventListener) and are called on the main thread, first listed first.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A replayed session event: its kind, the member's id text (16 hexadecimal digits; empty when
// there is none) and, for a departure, the reason the session library gave (a detail word, then a
// result code).
struct NetSessionEventRecord {
    enum Kind : zk_int32 { kMemberLeft = 0, kSessionLeft = 1, kMemberRemoved = 2, kMemberJoined = 3,
                           kServerLogout = 4 };
    zk_int32 kind = 0;
    std::basic_string<zk_wchar> text;
    zk_uint32 detail = 0;
    zk_uint32 result = 0;
};

class NetEventListener {
public:
    virtual ~NetEventListener() = default;
    // The own network id in the high 16 bits, the id of the player whose multiplay timer ran out
    // in the low 16 bits.
    virtual void OnPlayerEvent(zk_uint32 code) { (void)code; }
    virtual void OnSessionEvent(NetSessionEventRecord record) { (void)record; }
    virtual void OnLocalPlayerDied() {}
    virtual void OnWhiteDoorKind5() {}
    virtual void OnWhiteDoorKind2() {}
    // Every running multiplay flow has been told to end.
    virtual void OnMultiplayEnd() {}
    virtual void OnMapChange(zk_int32 warpKind) { (void)warpKind; }
    // A player joined or left the session.
    virtual void OnSessionMembersChanged() {}
};
