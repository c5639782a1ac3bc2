#include "ClassLibrary/Core/Kernel/ZKPanic.h"

#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace corvale2 {

ZKPanicException::ZKPanicException(ZKPanicException&& other) noexcept
    : m_message(other.m_message), m_owned(other.m_owned) {
    other.m_owned = false;
}

ZKPanicException::ZKPanicException(const ZKPanicException& other) : m_message(other.m_message), m_owned(false) {
    if (other.m_message == nullptr) return;
    const zk_size_t length = std::strlen(other.m_message) + 1;
    char* copy = static_cast<char*>(ZKKR::GetCachedDefaultHeap()->Allocate(length));
    if (copy != nullptr) {
        std::memcpy(copy, other.m_message, length);
        m_message = copy;
        m_owned = true;
    }
}

ZKPanicException::~ZKPanicException() {
    if (m_owned) ZKKR::GlobalDelete(const_cast<char*>(m_message));
}

}  // namespace corvale2

namespace ZKKR {

namespace {
volatile zk_int32 g_panicMode = kPanicInvokeDebugger;

// Formats onto the default heap; null when the heap cannot take the text.
char* FormatOnDefaultHeap(const char* format, va_list args) {
    return ZKTX::FormatAllocNarrowV(GetCachedDefaultHeap(), format, args);
}
}  // namespace

zk_int32 GetPanicMode() { return g_panicMode; }

void SetPanicMode(zk_int32 mode) { g_panicMode = mode; }

bool SetPanicModeFromText(const char* text) {
    if (text == nullptr) return false;
    if (std::strcmp(text, "InvokeDebugger") == 0) {
        g_panicMode = kPanicInvokeDebugger;
    } else if (std::strcmp(text, "CoreDump") == 0) {
        g_panicMode = kPanicCoreDump;
    } else if (std::strcmp(text, "ThrowException") == 0) {
        g_panicMode = kPanicThrowException;
    } else {
        return false;
    }
    return true;
}

void Panic(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PanicV(file, line, format, args);
}

void PanicV(const char* file, int line, const char* format, va_list args) {
    const zk_int32 mode = g_panicMode;
    if (mode == kPanicThrowException) {
        char* text = FormatOnDefaultHeap(format, args);
        va_end(args);
        if (text != nullptr) throw corvale2::ZKPanicException(text, true);
        throw corvale2::ZKPanicException(format, false);
    }
    TracePrint(true, "---------------------------------\n[Corvale2 Panic] \n%s(%d)\n", file ? file : "", line);
    TracePrintV(true, format, args);
    va_end(args);
    TracePrint(true, "\n---------------------------------\n");
    if (mode == kPanicInvokeDebugger) {
        // No debugger takes over here: carry on as a core dump.
        TracePrint(true, "ZK_PANIC is invoking Debugger...\n");
    }
    TracePrint(true, "ZK_PANIC is firing core dump...\n");
    std::abort();
}

}  // namespace ZKKR
