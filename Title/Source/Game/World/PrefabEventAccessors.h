// The application's services to prefab evaluation: the event accessors that read one field of an
// event record by parameter id, and the forwarders that pass prefab functions 5001 and 5003 to
// 5016 on to the evaluation context's action handler (function 5000 + n calls operation n).
// Function 5000 belongs to the prefab system itself; 5002 has no forwarder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace PrefabLib {
class PfEvaluationFlowImpl;
}

// Registers the accessors in table order: 2000-2016, 2020, then 2100, 2200-2215, 2300.
void RegisterPrefabEventAccessors(PrefabLib::PfEvaluationFlowImpl& flow);
// Registers the forwarders of functions 5001 and 5003 to 5016 (no user data).
void RegisterPrefabFunctionForwarders(PrefabLib::PfEvaluationFlowImpl& flow);
