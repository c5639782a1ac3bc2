// The debug text channel. Panics and diagnostics write here; ordinary lines begin "[TRACE] " and
// are written only while tracing is enabled ("Core.System.ZKTrace.Enabled"). Every call holds the
// trace mutex for its whole length; a message longer than the 2048-byte buffer is truncated.
#pragma once

#include <cstdarg>

namespace ZKKR {

// force: write even while tracing is disabled (panic banners).
void TracePrint(bool force, const char* format, ...);
void TracePrintV(bool force, const char* format, va_list args);
void Trace(const char* format, ...);
// Writes "[TRACE] <category> message"; nothing at all for a suppressed category.
void TraceWithCategory(const char* category, const char* format, ...);

void TraceSetEnabled(bool enabled);
bool TraceIsEnabled();

// The list keeps the caller's pointer: the name must outlive its listing.
void TraceSuppressCategory(const char* name);
void TraceUnsuppressCategory(const char* name);
void TraceClearSuppressed();

// Where finished trace text goes (standard error by default). Answers the previous writer.
typedef void (*TraceWriter)(const char* text);
TraceWriter SetTraceWriter(TraceWriter writer);

}  // namespace ZKKR
