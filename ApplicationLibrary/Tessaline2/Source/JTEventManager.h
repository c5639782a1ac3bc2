// The event manager: events posted from any thread are queued and delivered on the "Tessaline
// Event" thread to the callbacks the application registered, newest registration first.
#pragma once

#include <list>

#include "ApplicationLibrary/Tessaline2/Source/JTEvent.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"

namespace ZKJT {

// Called on the Event thread; true means the event was handled and goes to no further callback.
typedef bool (*JTEventCallback)(const JTEvent& event, void* context);

class JTEventManager {
public:
    virtual ~JTEventManager() {}
    // A null callback is ignored. The same pair may be registered more than once.
    virtual void RegisterCallback(JTEventCallback callback, void* context) = 0;
    // Removes the most recent registration of the pair; nothing when there is none.
    virtual void RemoveCallback(JTEventCallback callback, void* context) = 0;
    virtual void RemoveAllCallbacks() = 0;

    // Starts the Event thread; true even when it could not be started (that is only logged).
    static bool Initialize();
    // Created on first use.
    static JTEventManager* GetInstance();
    // The Event thread stops after its cycle; events are still queued, no longer delivered.
    static void Stop();
    // Joins the Event thread and deletes the manager with its undelivered events.
    static void Finalize();
};

}  // namespace ZKJT

namespace ZKJTD {

// One light mutex guards the callback list and the queue; it is never held while a callback runs,
// so callbacks may post events and register or remove callbacks (taking effect from the next
// cycle, which works on its own copy of the list).
class EventManager : public Thread, public ZKJT::JTEventManager {
public:
    EventManager();
    ~EventManager() override;

    static EventManager* GetInstance();
    // The thread's Stop, not the entry point of the same name.
    using Thread::Stop;

    void RegisterCallback(ZKJT::JTEventCallback callback, void* context) override;
    void RemoveCallback(ZKJT::JTEventCallback callback, void* context) override;
    void RemoveAllCallbacks() override;

    // Queues a copy; dropped (with a debug line) while the Event thread does not exist.
    void PostEvent(const JTEvent& event);

    // One delivery cycle: every event queued by its end, in post order.
    void Update() override;

    zk_uint32 GetQueuedCount() const;
    zk_uint32 GetCallbackCount() const;

private:
    struct CallbackEntry {
        ZKJT::JTEventCallback callback;
        void* context;
    };

    LibraryVector<CallbackEntry> m_callbacks;
    std::list<JTEvent, ZKStdAllocator<JTEvent>> m_queue;
    zk_uint32 m_queuedCount;
    mutable ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
};

// Posts through the process's event manager.
void PostEvent(const JTEvent& event);

}  // namespace ZKJTD
