// The writer appender: the base of the appenders that write each event through a writer opened
// on first use.
#pragma once

#include "ClassLibrary/Logging/ZKAppender.h"

namespace ZKIO {
class ZKWriter;
}

namespace ZKLG {

// Opens its writer at the first event (OpenWriter), writes the layout's header once right after
// the open, then formats and flushes every event. A failed open logs "Failed to Open." at ERROR in
// the category named like the appender and loses the event; the next event tries again. That
// report never comes back into the appender that makes it (a synchronous strategy would otherwise
// call it again, and a queued one would report the report), so a failing appender attached to its
// own category cannot loop. The plain class has no writer: every event fails. Touched only under
// the repository's lock.
class ZKWriterAppender : public ZKAppender {
public:
    ZKWriterAppender();
    ~ZKWriterAppender() override;

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void DoAppend(ZKLoggingEvent* event) override;
    // The writer to use, or null when it can not be opened; the subclass owns it.
    virtual ZKIO::ZKWriter* OpenWriter();
    virtual void CloseWriter();

    bool IsWriterOpen() const { return m_writer != nullptr; }

    // The text of the open-failure report.
    static const zk_wchar kOpenFailureText[];

protected:
    // Writes the layout's footer when a writer is open and forgets the writer. Subclasses that own
    // their writer call it first in their destructors, while the writer still exists.
    void FinishWriter();

private:
    // The event is this appender's own open-failure report.
    bool IsOwnOpenFailure(const ZKLoggingEvent* event) const;

    ZKIO::ZKWriter* m_writer;  // not owned
    bool m_reporting;
};

}  // namespace ZKLG
