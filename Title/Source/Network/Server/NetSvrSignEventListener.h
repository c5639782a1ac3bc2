// What the world's sign manager tells each of its listeners: the player entering and leaving a
// block of the sign sets (the area's map id, passed by reference, and the map-part group), a sign
// used and its use ended, and a sign's preview starting and ending. Handles are 32-bit sign
// handles, 0 for none.
//
// Contract: main thread only; the sign manager holds at most three listeners and does not own them.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class SignEventListener {
public:
    virtual ~SignEventListener() {}
    virtual void OnBlockEnter(const zk_int32& mapId, zk_int32 group) = 0;
    virtual void OnBlockLeave(const zk_int32& mapId, zk_int32 group) = 0;
    virtual void OnSignUsed(zk_uint32 handle) = 0;
    virtual void OnSignUseEnded(zk_uint32 handle, zk_int32 reason) = 0;
    virtual void OnPreviewStart(zk_uint32 handle) = 0;
    virtual void OnPreviewEnd(zk_uint32 handle) = 0;
};
