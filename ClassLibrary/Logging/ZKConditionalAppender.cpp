/*
 * An event is tested against the held condition and handed on to one target at most, with a flag
 * set for the length of that call.
 */
#include "ClassLibrary/Logging/ZKConditionalAppender.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"

namespace ZKLG {

ZKConditionalAppender::ZKConditionalAppender()
    : m_first(nullptr), m_second(nullptr), m_condition(nullptr), m_inverted(false), m_routing(false) {}

ZKConditionalAppender::~ZKConditionalAppender() { DeleteLoggingObject(m_condition); }

ZKRF::ZKRuntimeClass* ZKConditionalAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKConditionalAppender>();
}

void ZKConditionalAppender::SetFilter(ZKLogCondition* condition) {
    // Setting the condition already held must return early, or the delete below would free the
    // very object about to be kept. A refused condition stays with the caller.
    if (condition == m_condition || (condition != nullptr && condition->IsHeld())) return;
    DeleteLoggingObject(m_condition);
    m_condition = condition;
    if (m_condition != nullptr) m_condition->SetHeld(true);
}

void ZKConditionalAppender::SetAppender(ZKAppender* first, ZKAppender* second) {
    m_first = first;
    m_second = second;
}

void ZKConditionalAppender::DoAppend(ZKLoggingEvent* event) {
    if (m_condition == nullptr) return;
    bool passes = m_condition->Test(event);
    if (m_inverted) passes = !passes;
    ZKAppender* target = passes ? m_first : m_second;
    // The flag covers both targets, so an event that leads back here is dropped whichever way it
    // would have gone.
    if (target == nullptr || m_routing) return;
    m_routing = true;
    target->DoAppend(event);
    m_routing = false;
}

}  // namespace ZKLG
