// Collects what the trace output writes while it lives.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"

namespace ZKTest {

class TraceCapture {
public:
    TraceCapture() : m_previous(ZKKR::SetTraceWriter(&Write)) { Text().clear(); }
    ~TraceCapture() { ZKKR::SetTraceWriter(m_previous); }
    static std::string& Text() {
        static std::string text;
        return text;
    }

private:
    static void Write(const char* text) { Text() += text; }
    ZKKR::TraceWriter m_previous;
};

}  // namespace ZKTest
