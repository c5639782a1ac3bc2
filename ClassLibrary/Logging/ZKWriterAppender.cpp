/*
 * Writes events through a writer that OpenWriter supplies at the first event and that stays in use
 * until FinishWriter forgets it. DoAppend opens, writes the header, formats and flushes; a failed
 * open is reported through the log itself, so two guards stop the report from coming back.
 */
#include "ClassLibrary/Logging/ZKWriterAppender.h"

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKLG {

const zk_wchar ZKWriterAppender::kOpenFailureText[] = u"Failed to Open.";

ZKWriterAppender::ZKWriterAppender() : m_writer(nullptr), m_reporting(false) {}

ZKWriterAppender::~ZKWriterAppender() { FinishWriter(); }

ZKRF::ZKRuntimeClass* ZKWriterAppender::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKWriterAppender>();
}

ZKIO::ZKWriter* ZKWriterAppender::OpenWriter() { return nullptr; }

void ZKWriterAppender::CloseWriter() {}

// Clearing the pointer makes a second call do nothing, so a subclass destructor can call this
// before the base destructor does.
void ZKWriterAppender::FinishWriter() {
    if (m_writer == nullptr) return;
    const zk_wchar* footer = m_layout != nullptr ? m_layout->GetFooter() : nullptr;
    if (footer != nullptr) m_writer->Write(footer);
    m_writer = nullptr;
}

bool ZKWriterAppender::IsOwnOpenFailure(const ZKLoggingEvent* event) const {
    return event->level.GetValue() == ZKLogLevel::ERROR && event->message == kOpenFailureText &&
           event->eventCategoryName == m_name;
}

void ZKWriterAppender::DoAppend(ZKLoggingEvent* event) {
    // m_reporting stops a report delivered during LogError; the comparison stops one that arrives
    // later, when the flag is already false again.
    if (event == nullptr || m_reporting || IsOwnOpenFailure(event)) return;
    if (m_writer == nullptr) {
        m_writer = OpenWriter();
        if (m_writer == nullptr) {
            // A handle on the stack resolves on every call: the category named like the appender.
            ZKCategoryHandle handle = {m_name.c_str(), nullptr, 0, 0};
            m_reporting = true;
            LogError(handle, u"%s", kOpenFailureText);
            m_reporting = false;
            return;
        }
        // Reached only on the call that opened the writer, which keeps the header to one per open.
        const zk_wchar* header = m_layout != nullptr ? m_layout->GetHeader() : nullptr;
        if (header != nullptr) m_writer->Write(header);
    }
    if (m_layout != nullptr) m_layout->Format(event, m_writer);
    m_writer->Flush();
}

}  // namespace ZKLG
