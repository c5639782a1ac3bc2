// The single way a programming error or a broken invariant stops the system.
//
// Three modes: 0 "CoreDump" and 1 "InvokeDebugger" print a fixed banner and the message to the
// trace output and end the process (abort: there is no debugger or dump writer to hand over to);
// 2 "ThrowException" throws corvale2::ZKPanicException carrying the formatted message and prints
// nothing, so a caller (or a test) can recover.
#pragma once

#include <cstdarg>
#include <exception>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace corvale2 {

class ZKPanicException : public std::exception {
public:
    // owned: the message was allocated for the exception and is released with it.
    ZKPanicException(const char* message, bool owned) : m_message(message), m_owned(owned) {}
    // Takes another exception's message text without owning it.
    explicit ZKPanicException(const std::exception& other) : m_message(other.what()), m_owned(false) {}
    // Transfer: takes message and ownership; the source stops owning.
    ZKPanicException(ZKPanicException&& other) noexcept;
    // A copy owns a private copy of the text, so it outlives the original.
    ZKPanicException(const ZKPanicException& other);
    ZKPanicException& operator=(const ZKPanicException&) = delete;
    ~ZKPanicException() override;

    const char* what() const noexcept override { return m_message ? m_message : ""; }

private:
    const char* m_message;
    bool m_owned;
};

}  // namespace corvale2

namespace ZKKR {

enum PanicModeValue : zk_int32 {
    kPanicCoreDump = 0,
    kPanicInvokeDebugger = 1,
    kPanicThrowException = 2,
};

zk_int32 GetPanicMode();
void SetPanicMode(zk_int32 mode);
// Applies the text of "Core.System.ZKPanic.Mode": "InvokeDebugger", "CoreDump" or "ThrowException".
// Any other text leaves the mode unchanged and answers false.
bool SetPanicModeFromText(const char* text);

[[noreturn]] void Panic(const char* file, int line, const char* format, ...);
[[noreturn]] void PanicV(const char* file, int line, const char* format, va_list args);

}  // namespace ZKKR

#define ZK_PANIC(...) ::ZKKR::Panic(__FILE__, __LINE__, __VA_ARGS__)
#define ZK_PANIC_V(format, args) ::ZKKR::PanicV(__FILE__, __LINE__, format, args)
