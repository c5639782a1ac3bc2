/*
 * Turns a printf-style call into a logging event, provided the category behind the call's handle
 * admits the level. Admits comes first and brings a stale handle up to date through Refresh; Build
 * then allocates and fills the event, and Emit passes it to the log manager, while the Make calls
 * return it instead. The state shared between calls is the handle, which caches the category and
 * its level until the configuration generation changes, and a thread id cached per thread.
 */
#include "ClassLibrary/Logging/ZKLogCalls.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

namespace ZKLogCallsDetail {

// The calling thread's system id, asked of the system once per thread (a system call each time
// is a good part of a logged call's cost).
thread_local zk_uint32 t_threadId = 0;

// The value 0 stands for "not asked yet", so the system is asked on the thread's first event and
// the cached id serves later ones.
zk_uint32 CurrentThreadId() {
    if (t_threadId == 0) t_threadId = ZKKR::GetCurrentThreadId();
    return t_threadId;
}

// Re-resolves a stale handle; false when logging is off or there is no repository.
bool Refresh(ZKCategoryHandle& handle) {
    // The usual path: while the generations agree, the cached category and level are used without
    // touching the manager or the repository.
    if (handle.generation == GetConfigurationGeneration()) return true;
    // This return and the one for a missing repository leave the handle's generation alone, so the
    // handle stays stale and the next call tries again. Logging that is switched on later is
    // therefore picked up without resetting any handle.
    if (!IsLogManagerEnabled()) return false;
    ZKCategoryRepository* repository = GetLogManager()->GetRepository();
    if (repository == nullptr) return false;
    // With ZKHierarchy as the repository, this finds the closest category on the path, not just
    // the exact one: if only "Belko" has a category, a handle named "Belko.Client" gets that of
    // "Belko".
    ZKCategory* category = repository->GetCategory(handle.categoryName);
    handle.category = category;
    // A null category still resolves the handle, with level NEVER, so the lookup is not repeated
    // until the generation changes.
    handle.level = category != nullptr ? category->GetLevel() : ZKLogLevel(ZKLogLevel::NEVER);
    handle.generation = GetConfigurationGeneration();
    return true;
}

// The refresh has to precede the test, because the level in a fresh handle is just its initial
// value and the one in a stale handle belongs to an earlier configuration.
bool Admits(ZKCategoryHandle& handle, ZKLogLevel level) {
    if (!Refresh(handle)) return false;
    return handle.level.Admits(level);
}

// Builds the event, the message from a wide format (narrowFormat null) or a narrow one. Null when
// no event allocator exists or it cannot hold the event and its texts.
ZKLoggingEvent* Build(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* wideFormat,
                      zk_uint8 characterSet, const char* narrowFormat, va_list args) {
    ZKLogManager* manager = GetLogManager();
    ZKKR::ZKAllocator* eventAllocator = manager->GetEventAllocator();
    if (eventAllocator == nullptr) return nullptr;
    // The event is built in place in a block of the event allocator, so until the constructor has
    // finished there is only raw memory to give back.
    void* block = eventAllocator->AllocateAligned(sizeof(ZKLoggingEvent), 8);
    if (block == nullptr) return nullptr;
    ZKKR::ZKAllocator* logAllocator = GetLogAllocatorOrSystemHeap();
    ZKLoggingEvent* event = nullptr;
    // The steps that construct the event and fill its texts run inside the transaction, which
    // answers false when they could not be completed. The event pointer is declared outside it so
    // that the cleanup below can tell how far the work got.
    const bool built = ZKKR::TransactionPoint([&] {
        event = ::new (block) ZKLoggingEvent(logAllocator, eventAllocator);
        event->level = level;
        event->creationTime = static_cast<zk_int64>(ZKKR::GetPerformanceCounter());
        // This is the name the call site asked for. It can be longer than the name of the category
        // that handles the event, as when "Belko.Client" resolves to "Belko".
        if (handle.categoryName != nullptr) event->eventCategoryName.assign(handle.categoryName);
        if (wideFormat != nullptr) {
            event->message.formatV(wideFormat, args);
        } else if (narrowFormat != nullptr) {
            // Formatting happens in the narrow character set and the result is converted as a
            // whole, so narrow string arguments must be in the same set as the format. With "%d
            // items" and 3, the 7 bytes of "3 items" are converted and inserted at position 0. An
            // empty result skips the conversion.
            ZKTX::ZKString narrow(eventAllocator);
            narrow.formatV(narrowFormat, args);
            if (!narrow.empty())
                event->message.InsertConverted(0, narrow.data(), static_cast<zk_int32>(narrow.size()), characterSet);
        }
    });
    // A non-null event was fully constructed and needs its full destruction; a null one means the
    // constructor did not finish, so just the block is freed. Mixing the two would either leak the
    // event's texts or destroy an object that does not exist.
    if (!built) {
        if (event != nullptr)
            DestroyLoggingEvent(event);
        else
            eventAllocator->Free(block);
        return nullptr;
    }
    // ZKHierarchy starts its dispatch from this category, which is the one the handle resolved to.
    event->processorCategory = handle.category;
    event->dateTime.SetCurrentLocalTime();
    event->threadId = CurrentThreadId();
    return event;
}

// Accepts null so that callers can pass the result of Build straight in; an event that could not
// be built is dropped without any sign to the caller. A non-null event is handed over and must not
// be used afterwards.
void Emit(ZKLoggingEvent* event) {
    if (event != nullptr) GetLogManager()->Log(event);
}

}  // namespace ZKLogCallsDetail

using ZKLogCallsDetail::Admits;
using ZKLogCallsDetail::Build;
using ZKLogCallsDetail::Emit;

bool IsLogLevelAdmitted(ZKCategoryHandle& handle, ZKLogLevel level) { return Admits(handle, level); }

// A filtered call returns before args is read. An admitted one consumes args, so a caller who
// needs the list again must take a va_copy first; va_end stays with the caller. The character set
// 0 passed with a wide format is not read by Build.
void LogAtLevelV(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, va_list args) {
    if (Admits(handle, level)) Emit(Build(handle, level, format, 0, nullptr, args));
}

void LogAtLevelV(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format,
                 va_list args) {
    if (Admits(handle, level)) Emit(Build(handle, level, nullptr, characterSet, format, args));
}

// Null has two meanings here: the level was filtered out, or the event could not be built.
ZKLoggingEvent* MakeLogEventV(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, va_list args) {
    return Admits(handle, level) ? Build(handle, level, format, 0, nullptr, args) : nullptr;
}

ZKLoggingEvent* MakeLogEventV(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format,
                              va_list args) {
    return Admits(handle, level) ? Build(handle, level, nullptr, characterSet, format, args) : nullptr;
}

void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, ...) {
    // Testing before va_start lets a filtered call return with no va_end owed.
    if (!Admits(handle, level)) return;
    va_list args;
    va_start(args, format);
    Emit(Build(handle, level, format, 0, nullptr, args));
    va_end(args);
}

void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, const char* format, ...) {
    if (!Admits(handle, level)) return;
    va_list args;
    va_start(args, format);
    Emit(Build(handle, level, nullptr, ZKTX::CS_PLATFORM, format, args));
    va_end(args);
}

void LogAtLevel(ZKCategoryHandle& handle, ZKLogLevel level, zk_uint8 characterSet, const char* format, ...) {
    if (!Admits(handle, level)) return;
    va_list args;
    va_start(args, format);
    Emit(Build(handle, level, nullptr, characterSet, format, args));
    va_end(args);
}

ZKLoggingEvent* MakeLogEvent(ZKCategoryHandle& handle, ZKLogLevel level, const zk_wchar* format, ...) {
    if (!Admits(handle, level)) return nullptr;
    va_list args;
    va_start(args, format);
    // The event is held in a local so that va_end runs before the return.
    ZKLoggingEvent* event = Build(handle, level, format, 0, nullptr, args);
    va_end(args);
    return event;
}

ZKLoggingEvent* MakeLogEvent(ZKCategoryHandle& handle, ZKLogLevel level, const char* format, ...) {
    if (!Admits(handle, level)) return nullptr;
    va_list args;
    va_start(args, format);
    ZKLoggingEvent* event = Build(handle, level, nullptr, ZKTX::CS_PLATFORM, format, args);
    va_end(args);
    return event;
}

// One expansion defines five functions for a level: three Log forms (wide, narrow in the platform
// set, narrow in a given set) and two Make forms. A narrow event in another set can be made with
// MakeLogEventV. The arguments of one "..." function cannot be passed on to another, so each body
// opens its own va_list and calls Build directly instead of going through LogAtLevel.
#define ZKLG_DEFINE_LEVEL_CALLS(Name, Level)                                                             \
    void Log##Name(ZKCategoryHandle& handle, const zk_wchar* format, ...) {                              \
        if (!Admits(handle, Level)) return;                                                              \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        Emit(Build(handle, Level, format, 0, nullptr, args));                                            \
        va_end(args);                                                                                    \
    }                                                                                                    \
    void Log##Name(ZKCategoryHandle& handle, const char* format, ...) {                                  \
        if (!Admits(handle, Level)) return;                                                              \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        Emit(Build(handle, Level, nullptr, ZKTX::CS_PLATFORM, format, args));                            \
        va_end(args);                                                                                    \
    }                                                                                                    \
    void Log##Name(ZKCategoryHandle& handle, zk_uint8 characterSet, const char* format, ...) {           \
        if (!Admits(handle, Level)) return;                                                              \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        Emit(Build(handle, Level, nullptr, characterSet, format, args));                                 \
        va_end(args);                                                                                    \
    }                                                                                                    \
    ZKLoggingEvent* Make##Name##Event(ZKCategoryHandle& handle, const zk_wchar* format, ...) {           \
        if (!Admits(handle, Level)) return nullptr;                                                      \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        ZKLoggingEvent* event = Build(handle, Level, format, 0, nullptr, args);                          \
        va_end(args);                                                                                    \
        return event;                                                                                    \
    }                                                                                                    \
    ZKLoggingEvent* Make##Name##Event(ZKCategoryHandle& handle, const char* format, ...) {               \
        if (!Admits(handle, Level)) return nullptr;                                                      \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        ZKLoggingEvent* event = Build(handle, Level, nullptr, ZKTX::CS_PLATFORM, format, args);          \
        va_end(args);                                                                                    \
        return event;                                                                                    \
    }
// Debug yields LogDebug and MakeDebugEvent. The names here must match the declaring list in the
// header: a level declared there but not expanded here compiles at the call site and fails at link
// time.
ZKLG_DEFINE_LEVEL_CALLS(Debug, ZKLogLevel::DEBUG)
ZKLG_DEFINE_LEVEL_CALLS(Info, ZKLogLevel::INFO)
ZKLG_DEFINE_LEVEL_CALLS(Notice, ZKLogLevel::NOTICE)
ZKLG_DEFINE_LEVEL_CALLS(Warn, ZKLogLevel::WARN)
ZKLG_DEFINE_LEVEL_CALLS(Error, ZKLogLevel::ERROR)
ZKLG_DEFINE_LEVEL_CALLS(Fatal, ZKLogLevel::FATAL)
#undef ZKLG_DEFINE_LEVEL_CALLS

}  // namespace ZKLG
