/*
 * Provides the services the rest of the library leans on: the log outlet, the settings record with
 * the allocator, and the hook that shuts everything down at process exit. Log formats a message
 * and passes it to the one callback the application has set. GetLibraryAllocator reads the
 * allocator from the settings on each call, so a switch takes effect at once and is therefore
 * allowed only when no library thread and no player data remain. The exit listener is registered
 * once and finalizes the managers in a fixed order.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTLibrary.h"

#include <cstdarg>

#include "ApplicationLibrary/Tessaline2/Source/JTEventManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ApplicationLibrary/Tessaline2/Source/JTSessionManager.h"
#include "ApplicationLibrary/Tessaline2/Source/JTThread.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKSingleton.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

namespace JTLibraryDetail {

// Held while a message is formatted and delivered, and while the callback changes.
struct LogState {
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> mutex;
    ZKJT::LogCallback callback = nullptr;
    void* context = nullptr;
};

// Never destroyed: threads may log during static destruction.
LogState& GetLogState() {
    static LogState* state = new LogState();
    return *state;
}

}  // namespace JTLibraryDetail

namespace ZKJT {

void SetLogCallback(LogCallback callback, void* context) {
    JTLibraryDetail::LogState& state = JTLibraryDetail::GetLogState();
    // Waits for a message being delivered on another thread, so once this function returns the
    // former callback is no longer running there and its context can be released.
    ZKKR::ScopedLock lock(state.mutex);
    state.callback = callback;
    // Removing the callback also drops the context, so no pointer to the application's object is
    // kept.
    state.context = callback != nullptr ? context : nullptr;
}

bool JTSurveillance::PreInitialize() { return true; }

JTPlayerDataHandle GetCurrentPlayer() { return ZKJTD::PlayerDataManager::GetInstance()->GetLocalPlayer(); }

}  // namespace ZKJT

namespace ZKJTD {

ZKKR::ZKAllocator* GetLibraryAllocator() { return LibrarySettings::GetInstance()->allocator; }

void Log(zk_int32 level, const zk_wchar* format, ...) {
    JTLibraryDetail::LogState& state = JTLibraryDetail::GetLogState();
    ZKKR::ScopedLock lock(state.mutex);
    // With no callback set, a message costs only the lock; nothing is formatted.
    if (state.callback == nullptr) return;
    ZKTX::ZKWString text;
    va_list args;
    va_start(args, format);
    text.formatV(format, args);
    va_end(args);
    // The text lives only for this call, so a callback that wants to keep it must copy it. The
    // lock is still held, which delivers messages one at a time and makes other logging threads
    // wait.
    state.callback(level, text.c_str(), state.context);
}

void LogOutOfMemory(const char* file, zk_int32 line) {
    // The narrow file name is widened because the wide format's %s is given wide text. The
    // temporary lives until the Log call has returned.
    Log(ZKJT::LOG_LEVEL_ERROR, u"ネットワークメモリ不足です。%s(%d)", WideText(file).c_str(), line);
}

// ---- Settings ----------------------------------------------------------------------------------

namespace LibrarySettingsDetail {

// Recreated on demand after a teardown, so a test or a restart gets a fresh record.
struct Lifetime {
    static constexpr bool kDestroyAtExit = true;
    static void OnDeadReference() {}
};

}  // namespace LibrarySettingsDetail

LibrarySettings::LibrarySettings()
    : allocator(GetHeapAllocator(kAppHeapNetwork)),
      rankingTag("00"),
      communicationVersion(100),
      sessionTaskTime(30.0f),
      memberMismatchTime(15.0f),
      memberSyncInterval(4.0f),
      eventThreadStackSize(8192),
      rankingEnabled(false),
      titleVoiceChatEnabled(true),
      hostAbsenceTime2(5.0f),
      hostAbsenceTime(10.0f),
      threadPriority(0),
      memberVoiceEnabled(true),
      mainThreadTempHeapSize(0),
      eventThreadTempHeapSize(0),
      surveillanceThreadTempHeapSize(0),
      ticksPerMillisecond(0),
      signOutWaitTime(1000),
      blockListEnabled(true) {
    // System properties override the defaults above, which stand when there is no table. They are
    // read only while the record is being built.
    if (const ZKSY::SettingsTable* properties = ZKSY::GetSystemProperties()) {
        mainThreadTempHeapSize = properties->GetInt(u"Tessaline2.MainThread.TempHeapSize", 0);
        eventThreadTempHeapSize = properties->GetInt(u"Tessaline2.EventThread.TempHeapSize", 0);
        surveillanceThreadTempHeapSize = properties->GetInt(u"Tessaline2.SurveillanceThread.TempHeapSize", 0);
        signOutWaitTime = properties->GetInt(u"Tessaline2.Surveillance.SignoutWaitTime", 1000);
        blockListEnabled = properties->GetBool(u"Tessaline2.Surveillance.EnableBlockList", true);
    }
    // Whole ticks per millisecond: a 10,000,000 Hz counter gives 10000, and any remainder of the
    // division is dropped.
    ticksPerMillisecond = ZKKR::GetPerformanceFrequency() / 1000;
    // The tag set above is "00", so ranking, false in the initializer list, ends up enabled. Only
    // an empty tag would leave it off.
    rankingEnabled = rankingTag[0] != '\0';
}

LibrarySettings* LibrarySettings::GetInstance() {
    return ZKUT::ZKSingleton<LibrarySettings, LibrarySettingsDetail::Lifetime>::GetInstance();
}

zk_uint64 LibrarySettings::NowMilliseconds() const {
    // A counter slower than 1 kHz would give 0 ticks per millisecond.
    const zk_uint64 ticks = ticksPerMillisecond != 0 ? ticksPerMillisecond : 1;
    // At 10000 ticks per millisecond, a counter of 50,000,000 gives 5000. The value is good for
    // measuring intervals, not as a time of day.
    return ZKKR::GetPerformanceCounter() / ticks;
}

namespace LibrarySettingsDetail {

// Called once for each started thread; the context is the address of the counter in
// IsWhollyStopped.
void CountThread(const char*, void* context) { ++*static_cast<zk_uint32*>(context); }

// No library thread and no active player data: nothing of the library lives on its heap.
bool IsWhollyStopped() {
    zk_uint32 threads = 0;
    ZKJTD::ForEachStartedThread(&CountThread, &threads);
    return threads == 0 && !ZKJTD::PlayerDataManager::IsActive();
}

}  // namespace LibrarySettingsDetail

// Puts the library back on the network heap. On false the old allocator stays in place. Objects
// are freed through whatever allocator is current, so anything made on the old one must be gone
// first. No lock spans the check and the assignment, so the caller must keep the library from
// being started meanwhile.
bool LibrarySettings::RebindAllocator() {
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapNetwork);
    if (heap == nullptr || !LibrarySettingsDetail::IsWhollyStopped()) return false;
    allocator = heap;
    return true;
}

// The counterpart of RebindAllocator, under the same conditions: it moves the library to the
// system heap, after which the settings no longer refer to the network heap.
bool LibrarySettings::DetachAllocator() {
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    if (heap == nullptr || !LibrarySettingsDetail::IsWhollyStopped()) return false;
    allocator = heap;
    return true;
}

zk_uint16 LibrarySettings::GetCommunicationVersion() const {
    // 0 stands for a version that was not set. It is only reported; the caller still receives the
    // 0.
    if (communicationVersion == 0)
        Log(ZKJT::LOG_LEVEL_ERROR, u"タイトル側でJT2の通信バージョンが未定義です【ネットワーク担当PGに要連絡】");
    return communicationVersion;
}

// ---- Exit listener -----------------------------------------------------------------------------

ExitEvent::ExitEvent() : m_registered(false) {}

ExitEvent::~ExitEvent() {}

// Events are finalized last, so the event manager still exists while sessions and surveillance
// shut down.
void ExitEvent::OnExit() {
    ZKJT::JTSessionManager::Finalize();
    ZKJT::JTSurveillance::Finalize();
    ZKJT::JTEventManager::Finalize();
}

ExitEvent* ExitEvent::GetInstance() {
    // Lives to the end of the process: the runtime calls it during its shutdown.
    static ExitEvent* instance = nullptr;
    // Guards the test and the creation together, so two threads arriving at once get the same
    // listener.
    ZKKR::ScopedLock lock(ZKKR::GetStaticInitMutex());
    if (instance == nullptr) instance = new ExitEvent();
    return instance;
}

void ExitEvent::EnsureRegistered() {
    ExitEvent* self = GetInstance();
    ZKKR::ScopedLock lock(self->m_mutex);
    if (self->m_registered) return;
    if (ZKSY::AddExitEventListener(self, ZKSY::kExitPhaseWork)) {
        Log(ZKJT::LOG_LEVEL_INFO, u"終了イベントリスナー登録完了");
        // Set only on success, so after a failed registration the next call tries again, while
        // later calls after a success return early.
        self->m_registered = true;
    } else {
        Log(ZKJT::LOG_LEVEL_ERROR, u"終了イベントリスナーの登録に失敗しました");
    }
}

}  // namespace ZKJTD
