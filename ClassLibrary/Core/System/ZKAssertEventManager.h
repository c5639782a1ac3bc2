// Assertions: checks that failed without being fatal. The raising side announces an assertion to
// the manager's listeners and waits until one of its input sockets says what to do.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {

enum AssertEventKind : zk_int32 {
    kAssertEventRaised = 0,    // the assertion itself
    kAssertEventFinished = 1,  // sent once after an answer
    kAssertEventWaiting = 2,   // sent once per poll while no answer has come
};

// What the listeners are handed. The texts are the caller's and are not copied.
struct AssertEvent {
    AssertEventKind kind;
    const zk_wchar* message;
    const zk_wchar* sourceFile;
    zk_int32 line;
    // The caller's own word, passed through unchanged to the waiting and finished events.
    zk_uintptr userData;
};

// What an input socket answers.
enum AssertInput : zk_int32 {
    kAssertInputNone = 0,       // no answer yet
    kAssertInputAbort = 1,      // start the debugger
    kAssertInputIgnore = 2,     // go on and do not show this assertion again
    kAssertInputRetry = 3,      // go on
    kAssertInputTerminate = 4,  // end the program
};

// What HandleAssert tells the caller; retry sets neither.
struct AssertResult {
    bool ignore;
    bool abort;
};

class ZKAssertEventListener {
public:
    virtual void HandleAssertEvent(const AssertEvent& event) = 0;
    virtual ~ZKAssertEventListener() {}
};

class ZKAssertInputEventSocket {
public:
    virtual void Begin() = 0;
    virtual void End() = 0;
    virtual AssertInput GetInput() = 0;
    virtual ~ZKAssertInputEventSocket() {}
};

// Holds plain pointers: whoever adds a listener or socket removes it before destroying it.
// Adding a member twice or removing an absent one changes nothing; every call answers true.
class ZKAssertEventManager {
public:
    virtual bool AddListener(ZKAssertEventListener* listener) = 0;
    virtual bool RemoveListener(ZKAssertEventListener* listener) = 0;
    virtual bool AddInputSocket(ZKAssertInputEventSocket* socket) = 0;
    virtual bool RemoveInputSocket(ZKAssertInputEventSocket* socket) = 0;
    // The caller fills a raised event; answers once an input socket has answered.
    virtual AssertResult HandleAssert(const AssertEvent& event) = 0;
    virtual ~ZKAssertEventManager() {}
};

}  // namespace ZKSY
