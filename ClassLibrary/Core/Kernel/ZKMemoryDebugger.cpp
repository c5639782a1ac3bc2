#include "ClassLibrary/Core/Kernel/ZKMemoryDebugger.h"

#include <cstdio>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKFixedHeapIds.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"

namespace ZKMemoryDebuggerDetail {

void NoCallback() {}
void NoRelease(void*) {}

// The one memory source of the process.
struct MemorySource {
    void* buffer;
    zk_uint32 secondValue;
    void (*releaseCallback)(void*);
    void (*callback)();
    zk_uint32 firstValue;
    zk_uint8 initialized;
    zk_uint8 spare;
    zk_uint8 users;
};

MemorySource g_source = {};
ZKMemoryDebugger::MemorySourceHook g_hook = nullptr;
bool g_enabled = false;
bool g_threadDebuggerEnabled = false;
bool g_threadDebuggerShares = false;

ZKMemoryDebugger::ReportCallback g_reportCallback = nullptr;
void* g_reportUserData = nullptr;
bool g_reportEnabled = true;
bool g_reporting = false;

// The item lines of ReportError, by id; id 41 (backtrace) adds none.
const char* const kItemLines[ZKMemoryDebugger::kItemCount] = {
    "Align  \t     : %d (must be 2^n)\n",
    "Alloc File   : %s\n",
    "Alloc Line   : %d\n",
    "Realloc File : %s\n",
    "Realloc Line : %d\n",
    "Ope File     : %s\n",
    "Ope Line     : %d\n",
    "Free File    : %s\n",
    "Free Line    : %d\n",
    "Allocator name : %s\n",
    "Allocator ID : %d\n",
    "Broken Area  : 0x%p (BlockEnd + %d bytes)\n",
    "Broken Area  : 0x%p (Ptr - %d  bytes)\n",
    "Counter      : %d\n",
    "File         : %s\n",
    "Line         : %d\n",
    "Heap ID      : %d\n",
    "Heap ID      : %d (Nonexistent)\n",
    "Heap name    : %s\n",
    "Correct Heap ID : %d\n",
    "Memory Block ID : %d\n",
    "Original ptr    : 0x%p\n",
    "Preset original : 0x%p\n",
    "Ptr          : 0x%p\n",
    "Registered   : %d\n",
    "Size         : %d bytes\n",
    "Thread       : %d\n",
    "Index ptr    : 0x%p\n",
    "To Free ptr  : 0x%p\n",
    "Number of Registered blocks : %d\n",
    "Number of Counted blocks    : %d\n",
    "Collected Size: %d\n",
    "Bad block Size: %d\n",
    "Name: %s\n",
    "Memory belongs        : %s\n",
    "Operation attempted to: %s\n",
    "Heap total size   : %d\n",
    "Heap free size    : %d\n",
    "Largest free block: %d\n",
    "Requested size    : %d bytes\n",
    "Block number      : %d\n",
    "",
};

// The report under construction: the separator, a header and 42 item lines.
char g_errorText[8192];

void Append(zk_size_t& length, const char* text) {
    const zk_size_t room = sizeof(g_errorText) - 1 - length;
    zk_size_t n = std::strlen(text);
    if (n > room) n = room;
    std::memcpy(g_errorText + length, text, n);
    length += n;
    g_errorText[length] = '\0';
}

}  // namespace ZKMemoryDebuggerDetail



ZKMemoryDebuggerConfiguration ZKMemoryDebugger::GetDefaultConfiguration() {
    ZKMemoryDebuggerConfiguration configuration = {};
    configuration.callback = ZKMemoryDebuggerDetail::NoCallback;
    configuration.releaseCallback = ZKMemoryDebuggerDetail::NoRelease;
    return configuration;
}

ZKMemoryDebuggerConfiguration ZKMemoryDebugger::GetMemoryDebuggerMemorySource() {
    if (ZKMemoryDebuggerDetail::g_hook != nullptr) return ZKMemoryDebuggerDetail::g_hook();
    if (!ZKMemoryDebuggerDetail::g_enabled && !(ZKMemoryDebuggerDetail::g_threadDebuggerEnabled && ZKMemoryDebuggerDetail::g_threadDebuggerShares))
        ZK_PANIC("Logical error. Default memory debugger configuration called while it is disabled.");
    return GetDefaultConfiguration();
}

void ZKMemoryDebugger::SetMemorySourceHook(MemorySourceHook hook) { ZKMemoryDebuggerDetail::g_hook = hook; }
void ZKMemoryDebugger::SetEnabled(bool enabled) { ZKMemoryDebuggerDetail::g_enabled = enabled; }
void ZKMemoryDebugger::SetThreadDebuggerEnabled(bool enabled) { ZKMemoryDebuggerDetail::g_threadDebuggerEnabled = enabled; }
void ZKMemoryDebugger::SetThreadDebuggerSharesHeap(bool shares) { ZKMemoryDebuggerDetail::g_threadDebuggerShares = shares; }
bool ZKMemoryDebugger::IsThreadDebuggerSharingHeap() { return ZKMemoryDebuggerDetail::g_threadDebuggerShares; }

void ZKMemoryDebugger::SetUpMemorySource(const ZKMemoryDebuggerConfiguration& configuration) {
    ZKMemoryDebuggerDetail::g_source.buffer = configuration.buffer;
    ZKMemoryDebuggerDetail::g_source.secondValue = configuration.secondValue;
    ZKMemoryDebuggerDetail::g_source.releaseCallback = configuration.releaseCallback;
    ZKMemoryDebuggerDetail::g_source.callback = configuration.callback;
    ZKMemoryDebuggerDetail::g_source.firstValue = configuration.firstValue;
    if (configuration.bufferSize != 0 && configuration.buffer == nullptr)
        ZK_PANIC("GetMemoryDebuggerMemorySource() returned NULL buffer.");
    if (configuration.buffer != nullptr) std::memset(configuration.buffer, 0, configuration.bufferSize);
    GetHeap().Initialize(configuration.buffer, configuration.bufferSize);
    ZKMemoryDebuggerDetail::g_source.users = 1;
    ZKMemoryDebuggerDetail::g_source.initialized = 1;
}

ZKKR::ZKDebugHeap& ZKMemoryDebugger::GetHeap() {
    static ZKKR::ZKDebugHeap heap(ZKKR::kMemoryDebuggerHeapId);
    return heap;
}

ZKKR::ZKDebugHeap& ZKMemoryDebugger::AcquireHeap() {
    if (ZKMemoryDebuggerDetail::g_source.initialized) {
        ++ZKMemoryDebuggerDetail::g_source.users;
    } else {
        SetUpMemorySource(GetMemoryDebuggerMemorySource());
    }
    return GetHeap();
}

void ZKMemoryDebugger::ReleaseHeap() {
    const zk_uint8 before = ZKMemoryDebuggerDetail::g_source.users--;
    if (before >= 2 && before <= 128) return;
    GetHeap().Finalize();
    if (ZKMemoryDebuggerDetail::g_source.buffer != nullptr && ZKMemoryDebuggerDetail::g_source.releaseCallback != nullptr)
        ZKMemoryDebuggerDetail::g_source.releaseCallback(ZKMemoryDebuggerDetail::g_source.buffer);
    const zk_uint8 users = ZKMemoryDebuggerDetail::g_source.users;
    ZKMemoryDebuggerDetail::g_source = {};
    ZKMemoryDebuggerDetail::g_source.users = users;
}

bool ZKMemoryDebugger::IsMemorySourceInitialized() { return ZKMemoryDebuggerDetail::g_source.initialized != 0; }
zk_uint8 ZKMemoryDebugger::GetUserCount() { return ZKMemoryDebuggerDetail::g_source.users; }

bool ZKMemoryDebugger::IsDebuggerHeapId(zk_int32 heapId) {
    return heapId == ZKKR::kTemporaryHeapId || heapId == ZKKR::kMemoryDebuggerHeapId || heapId == ZKKR::kThreadDebuggerHeapId;
}

ZKKR::ZKDebugHeap& ZKMemoryDebugger::GetThreadDebuggerHeap() {
    if (ZKMemoryDebuggerDetail::g_threadDebuggerShares) return GetHeap();
    static ZKKR::ZKDebugHeap heap(ZKKR::kThreadDebuggerHeapId);
    return heap;
}

void ZKMemoryDebugger::ReleaseThreadDebuggerHeap() {
    if (ZKMemoryDebuggerDetail::g_threadDebuggerShares) {
        ReleaseHeap();
        return;
    }
    ZKKR::ZKDebugHeap& heap = GetThreadDebuggerHeap();
    if (heap.IsSetUp() || heap.IsFallbackMode()) heap.Finalize();
}

void ZKMemoryDebugger::SetReportCallback(ReportCallback callback, void* userData) {
    ZKMemoryDebuggerDetail::g_reportCallback = callback;
    ZKMemoryDebuggerDetail::g_reportUserData = userData;
}

void ZKMemoryDebugger::SetReportEnabled(bool enabled) { ZKMemoryDebuggerDetail::g_reportEnabled = enabled; }
bool ZKMemoryDebugger::IsReportEnabled() { return ZKMemoryDebuggerDetail::g_reportEnabled; }

void ZKMemoryDebugger::ReportText(const char* text) {
    if (ZKMemoryDebuggerDetail::g_reportCallback == nullptr || !ZKMemoryDebuggerDetail::g_reportEnabled || ZKMemoryDebuggerDetail::g_reporting) return;
    ZKMemoryDebuggerDetail::g_reporting = true;
    try {
        ZKMemoryDebuggerDetail::g_reportCallback(ZKMemoryDebuggerDetail::g_reportUserData, text);
    } catch (...) {
        ZKMemoryDebuggerDetail::g_reporting = false;
        throw;
    }
    ZKMemoryDebuggerDetail::g_reporting = false;
}

void ZKMemoryDebugger::ReportFormattedV(const char* format, va_list args) {
    constexpr zk_size_t kSize = 1024;
    // Only a heap that is set up lends its block: an idle source is not an exhausted one.
    char* buffer = ZKMemoryDebuggerDetail::g_source.initialized ? static_cast<char*>(GetHeap().Allocate(kSize)) : nullptr;
    char local[kSize];
    char* text = buffer != nullptr ? buffer : local;
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(text, kSize, format, copy);
    va_end(copy);
    ReportText(text);
    if (buffer != nullptr) GetHeap().Free(buffer);
}

void ZKMemoryDebugger::ReportFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportFormattedV(format, args);
    va_end(args);
}

void ZKMemoryDebugger::OnHeapExhausted() {
    ReportText("メモリデバッガ用のヒープが枯渇しました。\n以降のメモリ監視動作は保障されないため、メモリデバッガによるメッセージの出力を停止します。\n");
    ZKMemoryDebuggerDetail::g_reportEnabled = false;
}

void ZKMemoryDebugger::ReportError(const char* header, ...) {
    zk_size_t length = 0;
    ZKMemoryDebuggerDetail::g_errorText[0] = '\0';
    ZKMemoryDebuggerDetail::Append(length, "-------\n");
    ZKMemoryDebuggerDetail::Append(length, header != nullptr ? header : "");
    va_list args;
    va_start(args, header);
    for (int count = 0;; ++count) {
        const int id = va_arg(args, int);
        if (id == EI_END) break;
        if (count == kItemCount) {
            va_end(args);
            ZK_PANIC("NItem limit exceeded. Forgot EI_END terminator?");
        }
        if (id < 0 || id >= kItemCount) {
            va_end(args);
            ZK_PANIC("Invalid va parameters.");
        }
        if (id == 41) {
            (void)va_arg(args, void*);
            continue;
        }
        ZKMemoryDebuggerDetail::Append(length, ZKMemoryDebuggerDetail::kItemLines[id]);
    }
    ReportFormattedV(ZKMemoryDebuggerDetail::g_errorText, args);
    va_end(args);
}

void ZKMemoryDebugger::ReportNormalNew() {
    ReportFormatted("Normal new operator used\nThread : %d\n", static_cast<int>(ZKKR::GetCurrentThreadId()));
}

void ZKMemoryDebugger::ReportArrayAlign(const char* file, int line) {
    ReportFormatted("Align err : can't specify align to array\nThread : %d\nFile   : %s\nLine   : %d\n",
                    static_cast<int>(ZKKR::GetCurrentThreadId()), file, line);
}
