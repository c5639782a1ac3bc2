// The session library's frame: the public entry points that start and stop it, the log callback
// every message of the library goes through, the process-wide settings record and the exit
// listener that shuts the library down when the process ends.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/System/ZKRuntime.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKJT {

class JTPlayerDataHandle;

// The class library's "DEBUG", "INFO", "WARN" and "ERROR" numbers.
enum LogLevel : zk_int32 {
    LOG_LEVEL_DEBUG = 200000001,
    LOG_LEVEL_INFO = 1000000001,
    LOG_LEVEL_WARNING = 1300000001,
    LOG_LEVEL_ERROR = 1400000001,
};

// Receives every library message on the thread that logged it; the text lives on that thread's
// temporary heap for the duration of the call.
typedef void (*LogCallback)(zk_int32 level, const zk_wchar* message, void* context);

// Sets the callback or, with a null callback, clears it. Never returns while the previous
// callback is running on another thread.
void SetLogCallback(LogCallback callback, void* context);

// A copy of the local player's handle; empty before the surveillance set it.
JTPlayerDataHandle GetCurrentPlayer();

class JTSurveillance {
public:
    // Called once at application start-up; nothing needs preparing on this platform.
    static bool PreInitialize();
    // Starts the surveillance; the path (of the front-server address file) is not used. False
    // when the platform does not run or the thread cannot be started: the surveillance is then
    // finalised again and the application skips the rest of its online set-up.
    static bool Initialize(const char* path);
    // Stops the surveillance and deletes it; nothing when it was not started.
    static void Finalize();
    // The signed-in state; creates the surveillance on first use, so its callbacks go live.
    static bool IsSignedIn();
};

}  // namespace ZKJT

namespace ZKJTD {

// The library allocator: the application's network heap, on which every library object lives.
ZKKR::ZKAllocator* GetLibraryAllocator();

// Formats the message printf-style on the calling thread's temporary heap and hands it to the log
// callback. Without a callback nothing is formatted. Narrow texts must be converted for "%s".
void Log(zk_int32 level, const zk_wchar* format, ...);
// "ネットワークメモリ不足です。%s(%d)" with the source file and line.
void LogOutOfMemory(const char* file, zk_int32 line);

// The process-wide settings every part of the library reads. Built on first use from the
// compiled-in values and five system properties; never written afterwards.
class LibrarySettings {
public:
    // Reads the system properties now; GetInstance keeps one for the process.
    LibrarySettings();

    static LibrarySettings* GetInstance();

    // The library clock of every time-out: the performance counter in milliseconds.
    zk_uint64 NowMilliseconds() const;
    // The title's communication version; logs an error when the title left it 0.
    zk_uint16 GetCommunicationVersion() const;
    // Points the record at the application's current network heap when it has one and the
    // library is wholly stopped (no library thread, no active player data), so a library started
    // again after the application replaced its heaps allocates from the live heap. False (nothing
    // changed) otherwise.
    bool RebindAllocator();
    // Points the record at the system heap, which outlives every application heap, when the
    // library is wholly stopped: a stopped library keeps nothing on the network heap, and the
    // application may release that heap before the library runs again. False (nothing changed)
    // while any part of it runs.
    bool DetachAllocator();

    ZKKR::ZKAllocator* allocator;
    const char* rankingTag;
    zk_uint16 communicationVersion;
    zk_float32 sessionTaskTime;
    zk_float32 memberMismatchTime;
    zk_float32 memberSyncInterval;
    zk_int32 eventThreadStackSize;
    bool rankingEnabled;
    bool titleVoiceChatEnabled;
    zk_float32 hostAbsenceTime2;
    zk_float32 hostAbsenceTime;
    zk_int32 threadPriority;
    bool memberVoiceEnabled;
    zk_int32 mainThreadTempHeapSize;
    zk_int32 eventThreadTempHeapSize;
    zk_int32 surveillanceThreadTempHeapSize;
    zk_uint64 ticksPerMillisecond;
    zk_int64 signOutWaitTime;
    bool blockListEnabled;
};

// Shuts the library down at process exit. One instance, registered once by the first Initialize
// of any of the library's parts.
class ExitEvent : public ZKSY::ZKExitEventListener {
public:
    ExitEvent();
    ~ExitEvent() override;

    // Finalises the parts of the library that are still started.
    void OnExit() override;

    static void EnsureRegistered();
    static ExitEvent* GetInstance();

private:
    bool m_registered;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_mutex;
};

}  // namespace ZKJTD
