/*
 * Decides whether an event's level matches a set of numbers or falls within bounds, which gives a
 * conditional appender its yes or no. AddId clears the two bound flags and each bound setter
 * raises its own, and Test reads those flags first to choose between set and range.
 */
#include "ClassLibrary/Logging/ZKLogCondition.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

ZKRF::ZKRuntimeClass* ZKLogCondition::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKLogCondition>(); }

namespace Condition {

FilterByID::FilterByID()
    : m_ids(ZKStdAllocator<zk_uint32>(GetLogAllocatorOrSystemHeap())),
      m_upper(0),
      m_lower(0),
      m_hasUpper(false),
      m_hasLower(false) {}

FilterByID::~FilterByID() {}

ZKRF::ZKRuntimeClass* FilterByID::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<FilterByID>(); }

void FilterByID::AddId(zk_uint32 id) {
    m_ids.insert(id);
    m_hasUpper = false;
    m_hasLower = false;
}

void FilterByID::SetUpper(zk_uint32 bound) {
    m_upper = bound;
    m_hasUpper = true;
}

void FilterByID::SetLower(zk_uint32 bound) {
    m_lower = bound;
    m_hasLower = true;
}

bool FilterByID::Test(ZKLoggingEvent* event) {
    if (event == nullptr) return false;
    // The cast makes a level of -1 count as 4294967295: it fails an upper bound of 1500000001 but
    // passes a range that has just a lower bound.
    const zk_uint32 level = static_cast<zk_uint32>(event->level.GetValue());
    if (!m_hasUpper && !m_hasLower) return m_ids.count(level) != 0;
    if (m_hasUpper && level > m_upper) return false;
    if (m_hasLower && level < m_lower) return false;
    return true;
}

}  // namespace Condition

}  // namespace ZKLG
