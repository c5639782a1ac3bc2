#include "ClassLibrary/Logging/ZKLogCondition.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace ZKLG {

ZKRF::ZKRuntimeClass* ZKLogCondition::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKLogCondition>(); }

}  // namespace ZKLG
