// The standard output appender: each event to the process's wide standard output.
#pragma once

#include "ClassLibrary/Logging/ZKAppender.h"

namespace ZKLG {

// Locks the runtime's standard output for each event (waiting as long as it takes), so its lines
// never interleave with other users of that stream, and keeps nothing between events. The
// byte-order mark of a UTF-16 header is never written. Standard output unavailable: the event is
// dropped silently.
class ZKStdOutAppender : public ZKAppender {
public:
    ZKStdOutAppender();
    ~ZKStdOutAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void DoAppend(ZKLoggingEvent* event) override;

private:
    bool m_firstEvent;
};

}  // namespace ZKLG
