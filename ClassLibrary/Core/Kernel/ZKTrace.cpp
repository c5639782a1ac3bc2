/*
 * Formats debug text into one shared buffer and passes it to a replaceable writer function. All
 * state sits in a single TraceOutput, which the public functions use with its mutex held. Trace
 * and TraceWithCategory build prefixed lines through WriteLine, while TracePrint goes through
 * TracePrintV, which adds neither prefix nor newline. The enabled flag and the suppressed list are
 * checked before any formatting.
 */
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace ZKKR {

namespace {

void WriteToStandardError(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

// One process-wide instance, made on first use. The mutex is recursive because a panic raised
// while a trace call runs writes its banner through the same channel.
struct TraceOutput {
    std::recursive_mutex mutex;
    std::vector<const char*, ZKStdAllocator<const char*>>* suppressed = nullptr;
    bool enabled = true;
    TraceWriter writer = &WriteToStandardError;
    // Shared by all threads and overwritten by later calls, so a writer must use or copy the text
    // before it returns.
    char buffer[2048];

    static TraceOutput& Get() {
        static TraceOutput instance;
        return instance;
    }

    // Compares text, not pointers, so equal names at different addresses match. The caller must
    // hold the mutex.
    bool IsSuppressed(const char* category) const {
        if (suppressed == nullptr) return false;
        for (const char* name : *suppressed)
            if (std::strcmp(name, category) == 0) return true;
        return false;
    }

    // Appends formatted text at offset, truncating at the buffer's end; answers the new length.
    zk_size_t Append(zk_size_t offset, const char* format, va_list args) {
        // The last byte is kept for the terminator, so at offset 2047 there is no room and nothing
        // is formatted.
        if (offset >= sizeof(buffer) - 1) return offset;
        const zk_int32 written =
            ZKTX::FormatStringNarrowV(buffer + offset, static_cast<zk_int32>(sizeof(buffer) - offset), format, args);
        // A negative result counts as nothing written; cast to the unsigned type it would become a
        // huge offset.
        return written < 0 ? offset : offset + static_cast<zk_size_t>(written);
    }

    // The offset must not exceed 2047, or the unsigned room wraps round and the copy runs past the
    // buffer. Text that does not fit is cut.
    zk_size_t AppendText(zk_size_t offset, const char* text) {
        const zk_size_t room = sizeof(buffer) - 1 - offset;
        zk_size_t length = std::strlen(text);
        if (length > room) length = room;
        std::memcpy(buffer + offset, text, length);
        buffer[offset + length] = '\0';
        return offset + length;
    }

    // For the category "net" the prefix takes 8 + 1 + 3 + 2 = 14 characters, so the message starts
    // at offset 14.
    void WriteLine(const char* category, const char* format, va_list args) {
        zk_size_t length = AppendText(0, "[TRACE] ");
        if (category != nullptr) {
            length = AppendText(length, "<");
            length = AppendText(length, category);
            length = AppendText(length, "> ");
        }
        length = Append(length, format, args);
        // The line ends even when the message filled the buffer.
        if (length >= sizeof(buffer) - 1) length = sizeof(buffer) - 2;
        // After a full buffer is cut back to length 2046, the newline lands at 2046 and the
        // terminator at 2047, the last byte.
        buffer[length] = '\n';
        buffer[length + 1] = '\0';
        writer(buffer);
    }
};

}  // namespace

void TracePrintV(bool force, const char* format, va_list args) {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (!force && !out.enabled) return;
    out.Append(0, format, args);
    out.writer(out.buffer);
}

void TracePrint(bool force, const char* format, ...) {
    va_list args;
    va_start(args, format);
    TracePrintV(force, format, args);
    va_end(args);
}

void Trace(const char* format, ...) {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (!out.enabled) return;
    va_list args;
    va_start(args, format);
    out.WriteLine(nullptr, format, args);
    va_end(args);
}

void TraceWithCategory(const char* category, const char* format, ...) {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (!out.enabled) return;
    // A null category cannot be suppressed; its line is written without the angle brackets.
    if (category != nullptr && out.IsSuppressed(category)) return;
    va_list args;
    va_start(args, format);
    out.WriteLine(category, format, args);
    va_end(args);
}

void TraceSetEnabled(bool enabled) {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    out.enabled = enabled;
}

bool TraceIsEnabled() {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    return out.enabled;
}

void TraceSuppressCategory(const char* name) {
    if (name == nullptr) return;
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (out.suppressed == nullptr) {
        ZKAllocator* heap = GetCachedDefaultHeap();
        out.suppressed = new (heap) std::vector<const char*, ZKStdAllocator<const char*>>(ZKStdAllocator<const char*>(heap));
        out.suppressed->reserve(32);
    }
    // Skipping duplicates lets one TraceUnsuppressCategory call, which erases a single entry, lift
    // the suppression however often the name was added.
    if (!out.IsSuppressed(name)) out.suppressed->push_back(name);
}

void TraceUnsuppressCategory(const char* name) {
    if (name == nullptr) return;
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (out.suppressed == nullptr) return;
    for (auto it = out.suppressed->begin(); it != out.suppressed->end(); ++it) {
        if (std::strcmp(*it, name) == 0) {
            out.suppressed->erase(it);
            return;
        }
    }
}

void TraceClearSuppressed() {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    if (out.suppressed != nullptr) out.suppressed->clear();
}

// The result is never null, because null selects standard error, so a caller can pass it back to
// restore the earlier writer.
TraceWriter SetTraceWriter(TraceWriter writer) {
    TraceOutput& out = TraceOutput::Get();
    std::lock_guard<std::recursive_mutex> lock(out.mutex);
    TraceWriter previous = out.writer;
    out.writer = writer != nullptr ? writer : &WriteToStandardError;
    return previous;
}

}  // namespace ZKKR
