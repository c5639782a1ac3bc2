// The kit's base system, hardware query and per-thread timer streams.
#pragma once

#include <cstdint>

#include "Platform/Havok/hkBase.h"

class hkMemoryRouter;

using hkErrorReportFunction = void (*)(const char* message, void* errorReportObject);

namespace hkBaseSystem {
// Starts the kit on the calling (main) thread with its memory router. Fails without a router or
// when the kit already runs.
hkResult init(hkMemoryRouter* router, hkErrorReportFunction errorReport, void* errorReportObject);
hkResult quit();
bool isInitialized();
// Per-thread start and end for worker threads (gives the thread its timer stream).
hkResult initThread(hkMemoryRouter* router);
hkResult quitThread();
}  // namespace hkBaseSystem

namespace hkHardwareInfo {
// The machine's hardware threads (at least 1); tests can set the answer.
int32_t getNumHardwareThreads();
}  // namespace hkHardwareInfo

// A thread's timer stream: the kit writes timer marks while it works; reset empties it.
class hkMonitorStream {
public:
    // The calling thread's stream (every thread has one).
    static hkMonitorStream& getInstance();
    void resize(int32_t bufferSize);
    void reset();
    // Appends one mark; dropped when the buffer is full.
    void timerBegin(const char* name);
    int32_t getBufferSize() const { return m_capacity; }
    int32_t getUsedBytes() const { return m_used; }
    int32_t getResetCount() const { return m_resets; }

private:
    int32_t m_capacity = 0;
    int32_t m_used = 0;
    int32_t m_resets = 0;
};
