// The side of a script controller that the event target requests read. The event script controller
// is one; it lives in the event system, above the characters, which know it only through this.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventTargetRequestScript {
public:
    // The handle word of the script's target, 0 without one.
    virtual zk_int32 GetTargetHandle() const = 0;
    // The map whose objects the script's ids name.
    virtual zk_int32 GetMapId() const = 0;

protected:
    ~EventTargetRequestScript() = default;
};
