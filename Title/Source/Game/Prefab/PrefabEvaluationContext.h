// What the caller of a prefab evaluation hands to the action handlers and functions it reaches.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class PrefabActionHandler;

// The handler stays the first member: functions that only need the handler read it first.
struct PrefabEvaluationContext {
    // The handler whose action operations the registered categories call; null calls nothing.
    PrefabActionHandler* handler = nullptr;
    bool hasPosition = false;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    // 1.0 when the event does not need one.
    zk_float32 parameter = 1.0f;
};
