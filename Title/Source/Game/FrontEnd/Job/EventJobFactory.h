// The jobs menus talk to the event system with: the wait for the end of an NPC's event, the
// setting of an event value and the bonfire manager's three requests.
//
// Contract: main thread only; jobs and creators are made on the front end's dynamic heap. O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"

namespace EventJobFactory {

// Finishes with 2 once the event manager's end-of-NPC-event flag is set (at once without an event
// manager); its destruction clears the flag.
ZKUT::ZKReferencePointer<FeJob> EndNpcEvent();
// Sets the event value; none for index 0.
ZKUT::ZKReferencePointer<FeJob> SetEventValue(zk_uint32 index, zk_int32 value);
// Creators of the bonfire manager's request 1, 2 or 3 (any other: none); none without the manager.
ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag1Creator();
ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag2Creator();
ZKUT::ZKReferencePointer<FeJobCreator> CreateBonfireFlag3Creator();

}  // namespace EventJobFactory
