// The conditional appender: routes each event to one of two other appenders by a condition.
#pragma once

#include "ClassLibrary/Logging/ZKAppender.h"

namespace ZKLG {

class ZKLogCondition;

// Writes nothing itself and never consults its layout. Without a condition every event is
// dropped; otherwise an event that passes the test (or fails it, when the default allowance is
// off) goes to the first target, the others to the second; a missing target drops the event. Owns
// its condition; never activates, closes or deletes its targets, which the repository owns in
// their own right. Runs its targets under the repository's lock, on the calling thread.
// Configuration comes from outside, so two safeguards keep a bad one from breaking the process: a
// condition another conditional appender already holds is not taken (it would be deleted twice),
// and an event that comes back into the appender while it routes it (targets that lead back to
// it) is dropped.
class ZKConditionalAppender : public ZKAppender {
public:
    ZKConditionalAppender();
    // Deletes the condition.
    ~ZKConditionalAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void DoAppend(ZKLoggingEvent* event) override;

    // Deletes the current condition and takes the given one (null: none); a condition held by
    // another conditional appender changes nothing.
    void SetFilter(ZKLogCondition* condition);
    void SetAppender(ZKAppender* first, ZKAppender* second);
    void SetDefaultAllow(bool allow) { m_inverted = !allow; }
    ZKLogCondition* GetFilter() const { return m_condition; }
    // The first target for true, the second for false.
    ZKAppender* GetAppender(bool first) const { return first ? m_first : m_second; }

private:
    ZKAppender* m_first;
    ZKAppender* m_second;
    ZKLogCondition* m_condition;
    bool m_inverted;
    bool m_routing;
};

}  // namespace ZKLG
