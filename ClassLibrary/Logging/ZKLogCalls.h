// Level-gated log calls: printf-style calls that name their category through a call-site handle,
// test the level before any work, build the event and give it to the log manager.
//
//     static ZKLG::ZKCategoryHandle s_log = {u"Belko.Client"};
//     ZKLG::LogError(s_log, u"Connection lost (%d)", code);
//
// A call whose level is filtered out costs a comparison of the handle's generation with one
// global word and one or two integer comparisons: no lock, allocation or formatting. Wide formats
// give the message directly; narrow ones are formatted narrow and converted from their character
// set (Shift-JIS, the platform code page, when none is given).
#pragma once

#include <cstdarg>

#include "ClassLibrary/Logging/ZKLogLevel.h"

namespace ZKLG {

class ZKCategory;
struct ZKLoggingEvent;

// One per call site (normally static, zero except for its name) or per logging object. Resolved
// when its generation differs from the configuration generation, which a fresh handle's 0 always
// does. Holds no ownership of the category it points to.
struct ZKCategoryHandle {
    const zk_wchar* categoryName;
    ZKCategory* category;
    ZKLogLevel level;
    zk_uint32 generation;
};

// The level test alone (resolving the handle first when it is stale): true when a call at this
// level would build an event.
bool IsLogLevelAdmitted(ZKCategoryHandle& handle, ZKLogLevel level);

void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, ...);
void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, const char* format, ...);
void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format, ...);
void LogAtLevelV(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, va_list args);
void LogAtLevelV(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format,
                 va_list args);

// The builders run the same test and build the same event but return it (or null); the caller
// hands it to the manager's Log or destroys it (DestroyLoggingEvent).
ZKLoggingEvent* MakeLogEvent(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, ...);
ZKLoggingEvent* MakeLogEvent(ZKCategoryHandle& handle, ZKLogLevel level, const char* format, ...);
ZKLoggingEvent* MakeLogEventV(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, va_list args);
ZKLoggingEvent* MakeLogEventV(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format,
                              va_list args);

// The fixed-level members: Debug, Info, Notice, Warn, Error, Fatal.
#define ZKLG_DECLARE_LEVEL_CALLS(Name)                                                                  \
    void Log##Name(ZKCategoryHandle& handle, const zk_wchar* format, ...);                              \
    void Log##Name(ZKCategoryHandle& handle, const char* format, ...);                                  \
    void Log##Name(ZKCategoryHandle& handle, zk_uint8 characterSet, const char* format, ...);           \
    ZKLoggingEvent* Make##Name##Event(ZKCategoryHandle& handle, const zk_wchar* format, ...);           \
    ZKLoggingEvent* Make##Name##Event(ZKCategoryHandle& handle, const char* format, ...);
ZKLG_DECLARE_LEVEL_CALLS(Debug)
ZKLG_DECLARE_LEVEL_CALLS(Info)
ZKLG_DECLARE_LEVEL_CALLS(Notice)
ZKLG_DECLARE_LEVEL_CALLS(Warn)
ZKLG_DECLARE_LEVEL_CALLS(Error)
ZKLG_DECLARE_LEVEL_CALLS(Fatal)
#undef ZKLG_DECLARE_LEVEL_CALLS

}  // namespace ZKLG
