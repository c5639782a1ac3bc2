// The assertion event manager of the process.
#pragma once

#include <functional>
#include <set>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/System/ZKAssertEventManager.h"

namespace ZKSY {

// Keeps the listeners and input sockets (each held once, in address order) and runs an
// assertion: tell every listener, then poll the sockets once a millisecond until one answers,
// telling the listeners at each poll, and report the end. One mutex serialises assertions with
// every add and remove, so an assertion on a second thread waits for the first to be answered;
// listeners and sockets are called with it held and must not add or remove members. Starts with
// the dialog handler as listener and socket. Add and remove are O(log n).
//
// An answer of "terminate" panics "Registered AssertInputEventSocket insisted to terminate
// program." after the listeners were told the assertion is finished. While the runtime reports
// that the process is shutting down, the wait gives up and answers neither ignore nor abort.
class ZKAssertEventManagerImpl : public ZKAssertEventManager {
public:
    explicit ZKAssertEventManagerImpl(ZKKR::ZKAllocator* allocator);
    ~ZKAssertEventManagerImpl() override;
    ZKAssertEventManagerImpl(const ZKAssertEventManagerImpl&) = delete;
    ZKAssertEventManagerImpl& operator=(const ZKAssertEventManagerImpl&) = delete;

    bool AddListener(ZKAssertEventListener* listener) override;
    bool RemoveListener(ZKAssertEventListener* listener) override;
    bool AddInputSocket(ZKAssertInputEventSocket* socket) override;
    bool RemoveInputSocket(ZKAssertInputEventSocket* socket) override;
    AssertResult HandleAssert(const AssertEvent& event) override;

private:
    typedef std::set<ZKAssertEventListener*, std::less<ZKAssertEventListener*>, ZKStdAllocator<ZKAssertEventListener*>>
        ListenerSet;
    typedef std::set<ZKAssertInputEventSocket*, std::less<ZKAssertInputEventSocket*>,
                     ZKStdAllocator<ZKAssertInputEventSocket*>>
        SocketSet;

    void Notify(const AssertEvent& event);

    ListenerSet m_listeners;
    SocketSet m_sockets;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKSY
