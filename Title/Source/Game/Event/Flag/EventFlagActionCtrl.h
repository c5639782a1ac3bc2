// Who watches which event flag. A listener watches one flag id and is told each change of it; the
// action control keeps the listeners in 31 buckets by (id * 137) % 31 (the product wraps in
// unsigned 32-bit arithmetic), newest first within a bucket. Registering and removing are O(1) and
// O(bucket); Notify walks one bucket, NotifyAll all of them. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventFlagActionCtrl;
class EventFlagManager;

// The base of every object that watches one flag. It registers through the game manager's event
// manager and remembers the control it joined, so it can outlive both: it leaves that control
// however the event manager stands, and a control that goes first lets its listeners go.
class EventFlagActionListener {
public:
    EventFlagActionListener() = default;
    EventFlagActionListener(const EventFlagActionListener&) = delete;
    EventFlagActionListener& operator=(const EventFlagActionListener&) = delete;
    // Unlisten.
    virtual ~EventFlagActionListener();
    // The watched flag has the new value (0 or 1).
    virtual void OnFlagChanged(zk_uint8 value) = 0;

    // With an id other than 0 and an event manager: watches that flag (a listener already
    // registered is moved to the new id).
    void Listen(zk_uint32 flagId);
    // When registered: unregisters from the control it joined, id back to 0.
    void Unlisten();
    // The watched flag; false without an event manager.
    bool IsSet() const;
    // 0 when not registered.
    zk_uint32 GetFlagId() const { return m_flagId; }

private:
    friend class EventFlagActionCtrl;
    EventFlagActionListener* m_next = nullptr;
    EventFlagActionCtrl* m_ctrl = nullptr;
    zk_uint32 m_flagId = 0;
};

class EventFlagActionCtrl {
public:
    static constexpr zk_uint32 kBucketCount = 31;

    explicit EventFlagActionCtrl(EventFlagManager* flags);
    // Its listeners are let go: unregistered, ids 0.
    virtual ~EventFlagActionCtrl();
    EventFlagActionCtrl(const EventFlagActionCtrl&) = delete;
    EventFlagActionCtrl& operator=(const EventFlagActionCtrl&) = delete;

    // The bucket of a flag id.
    static zk_uint32 BucketOf(zk_uint32 flagId) { return (flagId * 137u) % kBucketCount; }

    // At the head of the listener's bucket (by its id).
    void AddListener(EventFlagActionListener* listener);
    // Unlinks it; its next link becomes null. Nothing when it is not in its bucket.
    void RemoveListener(EventFlagActionListener* listener);
    // OnFlagChanged(value) on every listener of the id, most recently registered first. A listener
    // may unregister or destroy itself or any other listener while it is told; one registered
    // or moved during the walk may be missed or told twice.
    void Notify(zk_uint32 flagId, zk_uint8 value);
    // OnFlagChanged(current value) on every listener, buckets 0 to 30 in order; likewise.
    void NotifyAll();

    EventFlagActionListener* GetBucketHead(zk_uint32 bucket) const {
        return bucket < kBucketCount ? m_buckets[bucket] : nullptr;
    }

private:
    // The listener a walk tells next; removing that listener moves it on. Walks nest when a
    // listener changes a flag, so each keeps its own on the stack.
    struct Walk {
        EventFlagActionListener* next = nullptr;
        Walk* outer = nullptr;
    };
    void Tell(Walk& walk, EventFlagActionListener* first, zk_uint32 flagId, zk_uint8 value, bool all);

    EventFlagActionListener* m_buckets[kBucketCount] = {};
    EventFlagManager* m_flags;
    Walk* m_walks = nullptr;
};
