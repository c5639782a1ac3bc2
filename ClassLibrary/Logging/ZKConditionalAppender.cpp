#include "ClassLibrary/Logging/ZKConditionalAppender.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Logging/ZKLogCondition.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"

namespace ZKLG {

ZKConditionalAppender::ZKConditionalAppender()
    : m_first(nullptr), m_second(nullptr), m_condition(nullptr), m_inverted(false) {}

ZKConditionalAppender::~ZKConditionalAppender() { DeleteLoggingObject(m_condition); }

ZKRF::ZKRuntimeClass* ZKConditionalAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKConditionalAppender>();
}

void ZKConditionalAppender::SetFilter(ZKLogCondition* condition) {
    if (condition == m_condition) return;
    DeleteLoggingObject(m_condition);
    m_condition = condition;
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
    if (target != nullptr && target != this) target->DoAppend(event);
}

}  // namespace ZKLG
