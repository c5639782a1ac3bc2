// Stand-in for: events — event task objects
// What a map object's event trigger tells the event tasks that wait on it: the object's data has
// arrived or gone. Each control carries the link of the object's chain of waiting controls.
#pragma once

class EventTaskObjCtrl {
public:
    virtual ~EventTaskObjCtrl() = default;
    virtual void OnObjectLoaded() = 0;
    virtual void OnObjectUnloaded() = 0;

    // The next control waiting on the same object (the trigger component keeps the chain).
    EventTaskObjCtrl* nextTaskObjCtrl = nullptr;
};
