// The memory debugger's support: its memory source (configuration, set-up, shared use and
// release of the debug heap it allocates from), the thread debugger's heap, and the error
// reporting channel every debugging facility reports through.
//
// The memory source record and the report flags are process-wide and not locked: the debuggers
// set them up and tear them down from one thread.
#pragma once

#include <cstdarg>

#include "ClassLibrary/Core/Kernel/ZKDebugHeap.h"

// What the memory-source hook answers. The two values and the callback are kept for the
// debugger, not read here; the release callback receives the buffer when the last user releases
// the heap. (Pointers are 64-bit here: the record is 40 bytes.)
struct ZKMemoryDebuggerConfiguration {
    zk_uint32 firstValue;
    zk_uint32 bufferSize;
    void* buffer;
    zk_uint32 secondValue;
    void (*callback)();
    void (*releaseCallback)(void* buffer);
};

class ZKMemoryDebugger {
public:
    // Ends the item list of ReportError.
    static constexpr int EI_END = -1;
    static constexpr int kItemCount = 42;

    typedef ZKMemoryDebuggerConfiguration (*MemorySourceHook)();
    typedef zk_int32 (*ReportCallback)(void* userData, const char* text);

    // ---- Memory source --------------------------------------------------------------------------
    // Every field 0 but the two callbacks, which do nothing: a debug heap in fallback mode.
    static ZKMemoryDebuggerConfiguration GetDefaultConfiguration();
    // The configuration hook: the installed one, else the default, which panics "Logical error.
    // Default memory debugger configuration called while it is disabled." while the memory
    // debugger is disabled, unless the thread debugger is enabled and shares its heap.
    static ZKMemoryDebuggerConfiguration GetMemoryDebuggerMemorySource();
    // Null restores the default hook.
    static void SetMemorySourceHook(MemorySourceHook hook);
    static void SetEnabled(bool enabled);
    static void SetThreadDebuggerEnabled(bool enabled);
    // The memory-source flag: the thread debugger allocates from the memory debugger's heap.
    static void SetThreadDebuggerSharesHeap(bool shares);
    static bool IsThreadDebuggerSharingHeap();

    // Keeps the configuration, zero-fills the buffer, lays the debug heap on it and counts one
    // user. Panics "GetMemoryDebuggerMemorySource() returned NULL buffer." for a size without a
    // buffer.
    static void SetUpMemorySource(const ZKMemoryDebuggerConfiguration& configuration);
    // The memory debugger's heap (id 1027), constructed on first use.
    static ZKKR::ZKDebugHeap& GetHeap();
    // One more user of the heap, setting the memory source up from the hook the first time.
    static ZKKR::ZKDebugHeap& AcquireHeap();
    // One user less; the last one finalises the heap, hands the buffer to the release callback
    // and clears the record (but its user count).
    static void ReleaseHeap();
    static bool IsMemorySourceInitialized();
    static zk_uint8 GetUserCount();
    // True for the temporary heap (1026) and the two debuggers' heaps (1027, 1028).
    static bool IsDebuggerHeapId(zk_int32 heapId);

    // ---- The thread debugger's heap -------------------------------------------------------------
    // Its own heap (id 1028, constructed on first use), or the memory debugger's heap while the
    // memory-source flag is set.
    static ZKKR::ZKDebugHeap& GetThreadDebuggerHeap();
    // The heap half of the thread debugger's teardown, after the debugger is destroyed: finalises
    // its own heap, or releases the memory debugger's heap when it shares that.
    static void ReleaseThreadDebuggerHeap();

    // ---- Reports --------------------------------------------------------------------------------
    static void SetReportCallback(ReportCallback callback, void* userData);
    static void SetReportEnabled(bool enabled);
    static bool IsReportEnabled();
    // Reaches the callback only when one is set, reports are enabled and no report is running: a
    // report raised from inside the callback is dropped.
    static void ReportText(const char* text);
    static void ReportFormatted(const char* format, ...);
    static void ReportFormattedV(const char* format, va_list args);
    // Reports that the debugger's heap ran out and switches reports off.
    static void OnHeapExhausted();
    // header, item ids ..., EI_END, values ...: a separator, the header and one line per item,
    // formatted with the values. Panics "Invalid va parameters." for an unknown id and "NItem limit
    // exceeded. Forgot EI_END terminator?" at a 43rd id. Id 41 (backtrace) consumes one argument
    // and adds no line.
    static void ReportError(const char* header, ...);
    static void ReportNormalNew();
    static void ReportArrayAlign(const char* file, int line);
};
