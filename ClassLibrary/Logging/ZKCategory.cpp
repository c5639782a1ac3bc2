/*
 * Filters events by level and passes the admitted ones to a set of appenders. The set and the name
 * allocate from the repository's allocator, and the repository also resolves appender names and
 * supplies the fallback, so it must be non-null and outlive the category's use.
 */
#include "ClassLibrary/Logging/ZKCategory.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

ZKCategory::ZKCategory(ZKCategoryRepository* repository)
    : m_appenders(ZKStdAllocator<ZKAppender*>(repository->GetAllocator())),
      m_level(ZKLogLevel::DEBUG),
      m_name(repository->GetAllocator()),
      m_terminating(false),
      m_repository(repository) {
    AdvanceConfigurationGeneration();
}

ZKCategory::~ZKCategory() { AdvanceConfigurationGeneration(); }

ZKRF::ZKRuntimeClass* ZKCategory::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKCategory>(); }

void ZKCategory::CallAppenders(ZKLoggingEvent* event) {
    if (!m_level.Admits(event->level)) return;
    if (m_terminating && m_appenders.empty()) {
        ZKAppender* fallback = m_repository->GetAppender(nullptr);
        if (fallback != nullptr) fallback->DoAppend(event);
        return;
    }
    // The set is ordered by pointer, so appenders run in address order, not in the order they were
    // added. An appender must not remove itself from here, as erasing the current element
    // invalidates the iteration.
    for (ZKAppender* appender : m_appenders) appender->DoAppend(event);
}

void ZKCategory::AddAppender(ZKAppender* appender) {
    // Keeping null out of the set lets CallAppenders call through each element unchecked.
    if (appender != nullptr) m_appenders.insert(appender);
}

void ZKCategory::AddAppender(const zk_wchar* name) { AddAppender(m_repository->GetAppender(name)); }

void ZKCategory::RemoveAppender(ZKAppender* appender) { m_appenders.erase(appender); }

void ZKCategory::RemoveAppender(const zk_wchar* name) { RemoveAppender(m_repository->GetAppender(name)); }

void ZKCategory::RemoveAllAppenders() { m_appenders.clear(); }

void ZKCategory::SetName(const zk_wchar* name) {
    if (name == nullptr)
        m_name.clear();
    else
        m_name.assign(name);
}

void ZKCategory::SetLevel(ZKLogLevel level) {
    m_level = level;
    AdvanceConfigurationGeneration();
}

}  // namespace ZKLG
