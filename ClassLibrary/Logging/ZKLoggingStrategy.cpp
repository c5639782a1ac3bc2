/*
 * Hands an event to the appenders and then ends its life, as one step that strategies share.
 */
#include "ClassLibrary/Logging/ZKLoggingStrategy.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

ZKRF::ZKRuntimeClass* ZKLoggingStrategy::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKLoggingStrategy>(); }

void ZKLoggingStrategy::Dispatch(ZKCategoryRepository* repository, ZKLoggingEvent* event) {
    // Without a repository the event is dropped unwritten, yet still freed below.
    if (repository != nullptr) repository->CallAppenders(event);
    DestroyLoggingEvent(event);
}

}  // namespace ZKLG
