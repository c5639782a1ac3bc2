// The console appender: the repository's default appender, which sends each formatted event to
// the debug output (the trace writer).
#pragma once

#include "ClassLibrary/Logging/ZKAppender.h"

namespace ZKLG {

// Formats each event with its layout into a buffer and hands the text, as UTF-8, to the trace
// output in one piece. The UTF-16 byte-order mark never reaches the output. Never fails.
class ZKConsoleAppender : public ZKAppender {
public:
    ZKConsoleAppender();
    ~ZKConsoleAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void DoAppend(ZKLoggingEvent* event) override;
};

}  // namespace ZKLG
