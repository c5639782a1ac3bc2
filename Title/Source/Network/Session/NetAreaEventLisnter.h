// What the player watcher tells about the area the local player stands in: a change of the area's
// slot key and a change of the slot set that the key (with the player's affiliation, the running
// event and the session flag) selects. Both operations do nothing by default; they are called on
// the main thread from the watcher's update, first registered first.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class NetAreaEventLisnter {
public:
    virtual ~NetAreaEventLisnter() = default;
    // Operation 0: the slot key of the current area changed.
    virtual void OnAreaSlotKeyChanged(zk_uint32 oldKey, zk_uint32 newKey) {
        (void)oldKey;
        (void)newKey;
    }
    // Operation 1: the selected slot set (0-14) changed.
    virtual void OnSlotSetChanged(zk_int32 oldSet, zk_int32 newSet) {
        (void)oldSet;
        (void)newSet;
    }
};
