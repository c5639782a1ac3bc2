// What a machine hands to the game: external events, and the listeners that receive them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace Orvane {

class OrvaneMachine;

// An external event as a listener sees it: the id cell and the argument cells.
class OrvaneEvent {
public:
    virtual ~OrvaneEvent() {}
    // The base stores nothing; the value is released by the caller's copy.
    virtual void SetArgument(zk_int32 index, const OrvaneValue& value) { (void)index, (void)value; }
    virtual zk_int32 GetId() const = 0;
    // The number of cells, the id cell included.
    virtual zk_int32 GetCellCount() const = 0;
    // Cell 0 is the id cell.
    virtual OrvaneValue GetCell(zk_int32 index) const = 0;
};

class OrvaneEventListener {
public:
    virtual ~OrvaneEventListener() {}
    // Called synchronously during a step; must not destroy the machine.
    virtual void OnEvent(OrvaneEvent& event, OrvaneMachine* machine) = 0;
};

}  // namespace Orvane
