// The application's services to prefab evaluation: the event accessors that read one field of an
// event record by parameter id, and the forwarders that pass the actions of categories 5001 and
// 5003 to 5016 on to the evaluation context's action handler (category 5000 + n calls operation
// n). Category 5000 belongs to the prefab system itself; 5002 has no forwarder.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace PrefabLib {
class PfEvaluationRegistry;
}

constexpr zk_uint32 kPrefabEventAccessorCount = 36;

// Registers the accessors in table order: 2000-2016, 2020, then 2100, 2200-2215, 2300. False when
// the registry could not take them all.
bool RegisterPrefabEventAccessors(PrefabLib::PfEvaluationRegistry& registry);
// Registers the action handlers of categories 5001 and 5003 to 5016. False when the registry
// could not take them all.
bool RegisterPrefabFunctionForwarders(PrefabLib::PfEvaluationRegistry& registry);
