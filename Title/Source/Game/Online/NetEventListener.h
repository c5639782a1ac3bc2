// Stand-in for: online services — the session layer's network event listeners
// What the session tells a listener: player events and session notices. The list the session
// keeps is in the online stand-in (NetAddEventListener). Delete when the session layer lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// A session notice: its kind (2: a member left a running session, 3: a member's visit ended), the
// member's name (null: none) and further words.
struct NetSessionNotice {
    zk_int32 kind = 0;
    const zk_wchar* name = nullptr;
    zk_int32 words[2] = {0, 0};
};

// What the session tells its listeners: a player event (the high 16 bits the own network id, the
// low 16 bits the event's id), a session notice, six operations no listener of the game uses, and
// a change of the session's player list.
class NetEventListener {
public:
    virtual ~NetEventListener() = default;
    virtual void OnPlayerEvent(zk_uint32 word) = 0;
    virtual void OnSessionNotice(const NetSessionNotice& notice) = 0;
    virtual void OnListenerEvent3() {}
    virtual void OnListenerEvent4() {}
    virtual void OnListenerEvent5() {}
    virtual void OnListenerEvent6() {}
    virtual void OnListenerEvent7(zk_int32 value) { (void)value; }
    virtual void OnListenerEvent8() {}
    virtual void OnPlayerListChanged() {}
};
