// Output strategies: on which thread and when the appenders see an event.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKLG {

class ZKCategoryRepository;
struct ZKLoggingEvent;

// Append takes ownership of an event; the strategy dispatches it through the repository's
// CallAppenders, at once or later, then destroys it. Any thread may call any operation.
class ZKLoggingStrategy {
public:
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual void Append(ZKLoggingEvent* event) = 0;
    virtual void Flush() = 0;
    // Answers the capacity in force, in events.
    virtual zk_uint32 SetQueueCapacity(zk_uint32 count) = 0;
    virtual zk_uint32 GetQueueCapacity() = 0;
    virtual void SetRepository(ZKCategoryRepository* repository) = 0;
    // Writes what is still queued and stops any thread of the strategy.
    virtual ~ZKLoggingStrategy() {}

protected:
    // Writes one event through the repository, then destroys it (also without a repository).
    static void Dispatch(ZKCategoryRepository* repository, ZKLoggingEvent* event);
};

}  // namespace ZKLG
