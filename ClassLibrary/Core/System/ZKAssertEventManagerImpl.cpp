#include "ClassLibrary/Core/System/ZKAssertEventManagerImpl.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKWin32DialogAssertHandler.h"

namespace ZKSY {

ZKAssertEventManagerImpl::ZKAssertEventManagerImpl(ZKKR::ZKAllocator* allocator)
    : m_listeners(ZKStdAllocator<ZKAssertEventListener*>(allocator)),
      m_sockets(ZKStdAllocator<ZKAssertInputEventSocket*>(allocator)) {
    ZKWin32DialogAssertHandler* dialog = ZKWin32DialogAssertHandler::GetInstance();
    AddListener(dialog);
    AddInputSocket(dialog);
}

ZKAssertEventManagerImpl::~ZKAssertEventManagerImpl() {}

bool ZKAssertEventManagerImpl::AddListener(ZKAssertEventListener* listener) {
    ZKKR::ScopedLock lock(m_mutex);
    m_listeners.insert(listener);
    return true;
}

bool ZKAssertEventManagerImpl::RemoveListener(ZKAssertEventListener* listener) {
    ZKKR::ScopedLock lock(m_mutex);
    m_listeners.erase(listener);
    return true;
}

bool ZKAssertEventManagerImpl::AddInputSocket(ZKAssertInputEventSocket* socket) {
    ZKKR::ScopedLock lock(m_mutex);
    m_sockets.insert(socket);
    return true;
}

bool ZKAssertEventManagerImpl::RemoveInputSocket(ZKAssertInputEventSocket* socket) {
    ZKKR::ScopedLock lock(m_mutex);
    m_sockets.erase(socket);
    return true;
}

void ZKAssertEventManagerImpl::Notify(const AssertEvent& event) {
    for (ZKAssertEventListener* listener : m_listeners) listener->HandleAssertEvent(event);
}

AssertResult ZKAssertEventManagerImpl::HandleAssert(const AssertEvent& event) {
    ZKKR::ScopedLock lock(m_mutex);
    Notify(event);
    for (ZKAssertInputEventSocket* socket : m_sockets) socket->Begin();

    AssertEvent waiting = event;
    waiting.kind = kAssertEventWaiting;
    AssertInput answer = kAssertInputNone;
    while (answer == kAssertInputNone) {
        if (ZKRuntime::GetInstance()->IsShuttingDown()) break;
        for (ZKAssertInputEventSocket* socket : m_sockets) {
            answer = socket->GetInput();
            if (answer != kAssertInputNone) break;
        }
        Notify(waiting);
        ZKKR::SleepMicroseconds(1000);
    }

    for (ZKAssertInputEventSocket* socket : m_sockets) socket->End();
    AssertEvent finished = event;
    finished.kind = kAssertEventFinished;
    Notify(finished);

    if (answer == kAssertInputTerminate)
        ZKKR::Panic("ZKAssertEventManagerImpl", 95, "Registered AssertInputEventSocket insisted to terminate program.");
    AssertResult result;
    result.ignore = answer == kAssertInputIgnore;
    result.abort = answer == kAssertInputAbort;
    return result;
}

}  // namespace ZKSY

namespace ZKSYD {

ZKSY::ZKAssertEventManager* CreateAssertEventManager(ZKKR::ZKAllocator* heap) {
    return new (heap) ZKSY::ZKAssertEventManagerImpl(heap);
}

}  // namespace ZKSYD
