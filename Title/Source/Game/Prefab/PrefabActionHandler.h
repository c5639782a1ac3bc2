#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The application's handler of prefab actions: operation n (1 to 16) of the prefab functions
// 5000 + n, each given (0, action item, event id, argument block).
class PrefabActionHandler {
public:
    virtual ~PrefabActionHandler() = default;
    virtual zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                            const void* arguments) = 0;
};
