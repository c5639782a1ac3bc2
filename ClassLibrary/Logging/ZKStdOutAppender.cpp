/*
 * Writes each event through a writer that exists just for that call, on a standard output stream
 * held between Acquire and Release. The first event that gets the stream also writes the layout's
 * header, and the destructor writes the footer.
 */
#include "ClassLibrary/Logging/ZKStdOutAppender.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"
#include "ClassLibrary/Core/System/ZKStdOutputStream.h"
#include "ClassLibrary/IO/ZKOutputStreamWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"

namespace ZKLG {

ZKStdOutAppender::ZKStdOutAppender() : m_firstEvent(true) {}

ZKStdOutAppender::~ZKStdOutAppender() {
    const zk_wchar* footer = m_layout != nullptr ? m_layout->GetFooter() : nullptr;
    if (footer == nullptr) return;
    ZKSY::ZKStdOutputStream* out = ZKSY::ZKRuntime::GetInstance()->GetStdOut();
    ZKIO::ZKOutputStream* stream = out != nullptr ? out->Acquire(-1, true) : nullptr;
    if (stream == nullptr) return;
    ZKIO::ZKOutputStreamWriter writer(stream);
    writer.Write(footer);
    // The text must leave the writer while the stream is still held, so the flush comes before
    // Release.
    writer.Flush();
    out->Release();
}

ZKRF::ZKRuntimeClass* ZKStdOutAppender::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKStdOutAppender>(); }

void ZKStdOutAppender::DoAppend(ZKLoggingEvent* event) {
    ZKSY::ZKStdOutputStream* out = ZKSY::ZKRuntime::GetInstance()->GetStdOut();
    ZKIO::ZKOutputStream* stream = out != nullptr ? out->Acquire(-1, true) : nullptr;
    if (stream == nullptr) return;
    ZKIO::ZKOutputStreamWriter writer(stream);
    if (m_firstEvent) {
        const zk_wchar* header = m_layout != nullptr ? m_layout->GetHeader() : nullptr;
        if (header != nullptr) {
            // A header that holds nothing but the mark becomes empty here and is not written.
            if (header[0] == 0xFEFF || header[0] == 0xFFFE) ++header;
            if (header[0] != 0) writer.Write(header);
        }
        // Cleared after the stream was obtained, so a dropped first event leaves the header to the
        // next one.
        m_firstEvent = false;
    }
    if (m_layout != nullptr) m_layout->Format(event, &writer);
    writer.Flush();
    out->Release();
}

}  // namespace ZKLG
