/*
 * Fills a new log record with neutral values and takes it apart again, finding the heap to free it
 * to from the record's own address.
 */
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"

namespace ZKLG {

ZKLoggingEvent::ZKLoggingEvent(ZKKR::ZKAllocator* logAllocator, ZKKR::ZKAllocator* eventAllocator)
    : level(ZKLogLevel::NEVER),
      creationTime(0),
      eventCategoryName(logAllocator),
      filePath(u""),
      fileLine(0),
      message(eventAllocator),
      processorCategory(nullptr),
      threadId(0),
      nestedDiagnosticContext(GetSystemHeapAllocator()) {}

void DestroyLoggingEvent(ZKLoggingEvent* event) {
    if (event == nullptr) return;
    ZKKR::ZKAllocator* owner = ZKKR::GetAllocatorOf(event);
    // The strings give back their texts here, so the memory of the event itself may go only
    // afterwards.
    event->~ZKLoggingEvent();
    owner->Free(event);
}

}  // namespace ZKLG
