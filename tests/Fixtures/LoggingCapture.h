// Logging test doubles: a writer that keeps (or refuses) what it is given, an appender that
// records every event it receives, events built by hand with fixed fields (thread id, time), and a
// session that enables logging with a chosen strategy and tears everything down again. Header
// only: users link the logging module themselves.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/ZKWriter.h"
#include "ClassLibrary/Logging/LoggingModule.h"
#include "ClassLibrary/Logging/ZKAppender.h"
#include "ClassLibrary/Logging/ZKCategory.h"
#include "ClassLibrary/Logging/ZKLayout.h"
#include "ClassLibrary/Logging/ZKLogManager.h"
#include "ClassLibrary/Logging/ZKLoggingEvent.h"

namespace ZKTest {

// Keeps every byte it takes. With a budget, takes at most that many bytes in all (a short write
// takes what fits); refuseCall makes the n-th write (from 1) take nothing.
class CaptureWriter : public ZKIO::ZKWriter {
public:
    zk_uint32 WriteRaw(const void* data, zk_uint32 size) override {
        ++calls;
        zk_uint32 take = size;
        if (calls == refuseCall) take = 0;
        if (budget >= 0 && take > static_cast<zk_uint32>(budget)) take = static_cast<zk_uint32>(budget);
        if (budget >= 0) budget -= take;
        bytes.append(static_cast<const char*>(data), take);
        return take;
    }
    void Flush() override {}
    void Close() override {}
    bool IsOpen() override { return true; }

    // The bytes read as UTF-16 little-endian units.
    std::u16string Wide() const {
        std::u16string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return text;
    }

    std::string bytes;
    long long budget = -1;
    int calls = 0;
    int refuseCall = 0;
};

inline std::string Utf8(const std::u16string& wide) {
    std::string out(wide.size() * 3 + 1, '\0');
    zk_int32 length = static_cast<zk_int32>(wide.size());
    if (length == 0) return std::string();
    const zk_int32 n = ZKTX::EncodeFromWide(ZKTX::CS_UTF8, out.data(), static_cast<zk_int32>(out.size()),
                                            wide.data(), length);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// What a capture appender saw of one event.
struct CapturedEvent {
    std::u16string category;
    zk_int32 level;
    std::u16string message;
    std::u16string processor;  // the processor category's name
    zk_uint32 threadId;
    std::string text;          // the layout's output as UTF-8 (UTF-16 layouts decoded)
};

// Shared by the capture appenders of a test; filled from whatever thread writes.
struct CaptureLog {
    std::mutex mutex;
    std::vector<CapturedEvent> events;
    // Called (outside the log's mutex) for each event, before it is recorded.
    void (*onAppend)(ZKLG::ZKLoggingEvent* event, void* context) = nullptr;
    void* context = nullptr;

    std::vector<CapturedEvent> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<CapturedEvent> taken;
        taken.swap(events);
        return taken;
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(mutex);
        return events.size();
    }
};

// Records each event and its formatted text into a capture log.
class CaptureAppender : public ZKLG::ZKAppender {
public:
    explicit CaptureAppender(CaptureLog* log, const zk_wchar* name = nullptr) : ZKLG::ZKAppender(name), m_log(log) {}
    void DoAppend(ZKLG::ZKLoggingEvent* event) override {
        if (m_log->onAppend != nullptr) m_log->onAppend(event, m_log->context);
        CapturedEvent captured;
        captured.category.assign(event->eventCategoryName.data(), event->eventCategoryName.size());
        captured.level = event->level.GetValue();
        captured.message.assign(event->message.data(), event->message.size());
        if (event->processorCategory != nullptr)
            captured.processor.assign(event->processorCategory->GetName().data(),
                                      event->processorCategory->GetName().size());
        captured.threadId = event->threadId;
        if (m_layout != nullptr) {
            CaptureWriter writer;
            m_layout->Format(event, &writer);
            captured.text = m_layout->GetCharacterSet() == ZKLG::kCharacterSetUtf16 ? Utf8(writer.Wide()) : writer.bytes;
        }
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->events.push_back(captured);
    }

private:
    CaptureLog* m_log;
};

// An event built by hand on the system heap: fixed thread id, local time 2026/03/01 09:05:07,
// processor category as given.
inline ZKLG::ZKLoggingEvent* MakeTestEvent(zk_int32 level, const zk_wchar* category, const zk_wchar* message,
                                           ZKLG::ZKCategory* processor = nullptr, zk_uint32 threadId = 0x10) {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    void* block = heap->AllocateAligned(sizeof(ZKLG::ZKLoggingEvent), 8);
    auto* event = ::new (block) ZKLG::ZKLoggingEvent(heap, heap);
    event->level = level;
    if (category != nullptr) event->eventCategoryName.assign(category);
    if (message != nullptr) event->message.assign(message);
    event->processorCategory = processor;
    event->threadId = threadId;
    event->dateTime.SetFromFields(2026, 3, 1, 9, 5, 7, 0, false);
    return event;
}

// Logging on, registration done, the manager initialised with the given strategy (the foreground
// one by default, so every log call is written before it returns); at the end the manager is
// finalised and logging switched off. Panics throw.
class LoggingSession {
public:
    explicit LoggingSession(const char* strategy = "ZKForegroundStrategy") {
        ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
        ZKRF::RegisterReflectionModule();
        ZKLG::RegisterLoggingModule();
        ZKLG::SetLogManagerEnabled(true);
        ZKLG::ZKLogManager::Settings settings;
        settings.heapSize = ZKLG::ZKLogManager::kDefaultHeapSize;
        settings.strategyClassName = strategy;
        ZKLG::GetLogManager()->Initialize(&settings);
    }
    ~LoggingSession() {
        ZKLG::GetLogManager()->Finalize();
        ZKLG::SetLogManagerEnabled(false);
    }
    LoggingSession(const LoggingSession&) = delete;
    LoggingSession& operator=(const LoggingSession&) = delete;

    ZKLG::ZKCategoryRepository* Repository() { return ZKLG::GetLogManager()->GetRepository(); }
};

}  // namespace ZKTest
