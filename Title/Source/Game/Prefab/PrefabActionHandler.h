#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The application's handler of prefab actions: the action of category 5000 + n reaches operation
// n (1 to 16, except the unregistered category 5002), each given (0, action item, event id,
// argument block); the item is the action's `const PrefabLib::PfPrefabAttribute*`.
class PrefabActionHandler {
public:
    virtual ~PrefabActionHandler() = default;
    virtual zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                            const void* arguments) = 0;
    // Operation 1 (category 5000) also receives the evaluation context's position (null when it
    // has none) and its parameter. A handler that does not need them gets operation 1 through
    // Action.
    virtual zk_int32 PositionedAction(zk_int32 zero, const void* item, zk_uint32 eventId, const void* arguments,
                                      const zk_float32* position, zk_float32 parameter) {
        (void)position;
        (void)parameter;
        return Action(1, zero, item, eventId, arguments);
    }
};
