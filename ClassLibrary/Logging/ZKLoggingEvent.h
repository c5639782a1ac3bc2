// One log record, built by a log call, read by the appenders and layouts, destroyed by the
// strategy that wrote it.
#pragma once

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/Logging/ZKLogLevel.h"

namespace ZKLG {

class ZKCategory;

// Placed with 8-byte alignment on the log manager's event allocator. The two allocators are
// where its texts live: the category name on the manager's log allocator, the message on the
// event allocator; the nested diagnostic context is always empty. The file path is an empty
// text unless its creator points it elsewhere (the event never owns it).
struct ZKLoggingEvent {
    ZKLoggingEvent(ZKKR::ZKAllocator* logAllocator, ZKKR::ZKAllocator* eventAllocator);

    ZKLogLevel level;
    zk_int64 creationTime;
    ZKTX::ZKWString eventCategoryName;
    const zk_wchar* filePath;
    zk_int32 fileLine;
    ZKTX::ZKWString message;
    ZKCategory* processorCategory;
    ZKUT::ZKDateTime dateTime;
    zk_uint32 threadId;
    ZKTX::ZKWString nestedDiagnosticContext;
};

// Destroys the event (its strings first) and frees it to the heap that owns its address.
// Null: nothing.
void DestroyLoggingEvent(ZKLoggingEvent* event);

}  // namespace ZKLG
