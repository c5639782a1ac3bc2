/*
 * Runs the sound thread from start to end. Start reads the settings, launches the thread and waits
 * until Run reports through initEvent whether the set-up worked. Run then repeats a cycle of work
 * under the update lock, work outside it and a sleep for what is left of the period. RequestStop
 * posts the messages that end cues and banks before it clears the running flag, and the loop goes
 * on until no cue or bank is live. Values that other threads ask for are kept under settingsLock
 * or published atomically.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/ILYSoundManager.h"

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYBankManager.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYCueManager.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/System/SettingsTable.h"

namespace ZKLY {

namespace ILYSoundManagerSettings {

zk_int32 ReadInt(const zk_wchar* key, zk_int32 defaultValue) {
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    return settings != nullptr ? settings->GetInt(key, defaultValue) : defaultValue;
}

// The thread class raises smaller stacks to its floor; the manager records what the thread gets.
zk_uint32 StackSize() {
    // Zero and negative settings fall back to 0x8000. The constructor calls this twice, once for
    // the thread and once for stackSize, so both hold the same figure.
    zk_int32 requested = ReadInt(u"LYThreadStackSize", 0x8000);
    zk_uint32 size = requested > 0 ? static_cast<zk_uint32>(requested) : 0x8000u;
    return size < ZKKR::ZKWin32ThreadHandle::kMinimumStackSize ? ZKKR::ZKWin32ThreadHandle::kMinimumStackSize : size;
}

bool SameText(const zk_wchar* a, const char* b) {
    while (*a != 0 && *b != 0) {
        if (*a != static_cast<zk_wchar>(*b)) return false;
        ++a;
        ++b;
    }
    // Both texts must end together, or PRIORITY_HIGH would also match the longer PRIORITY_HIGHER
    // and PRIORITY_HIGHEST.
    return *a == 0 && *b == 0;
}

}  // namespace ILYSoundManagerSettings

// Managers passed in become this object's property just like the ones made here for null
// arguments: the destructor deletes both.
ILYSoundManager::ILYSoundManager(zk_uint32 processorArgumentValue, LYCueManager* cueManager,
                                 LYBankManager* bankManager)
    : ZKKR::ZKThread(nullptr, processorArgumentValue, ILYSoundManagerSettings::StackSize(), 0, "LYMainThread",
                     ILYSoundManagerSettings::ReadInt(u"LYThreadTempHeapSize", 0)),
      cues(cueManager != nullptr ? cueManager : new LYCueManager()),
      banks(bankManager != nullptr ? bankManager : new LYBankManager()),
      cycleDone(1),
      running(0),
      lastCycleTime(0.0f),
      pannerTime(0.0f),
      sonicVelocity(340.0f),
      soundDelayEnabled(0),
      currentBank(0),
      initialised(0),
      priorityLevel(kDefaultPriorityLevel),
      stackSize(ILYSoundManagerSettings::StackSize()),
      processorArgument(processorArgumentValue) {
    updateLock.Create();
    settingsLock.Create();
    bankNameLock.Create();
    initEvent.Create(false);
    SetRunnable(this);
}

ILYSoundManager::~ILYSoundManager() {
    // A thread that never started would otherwise run the sound loop from the thread's destructor.
    if (!IsStarted()) SetRunnable(nullptr);
    initEvent.Destroy();
    bankNameLock.Destroy();
    settingsLock.Destroy();
    updateLock.Destroy();
    delete banks;
    delete cues;
}

zk_int32 ILYSoundManager::PriorityLevelOf(const zk_wchar* text) {
    static const char* const kNames[] = {"PRIORITY_HIGHEST", "PRIORITY_HIGHER", "PRIORITY_HIGH", "PRIORITY_NORMAL",
                                         "PRIORITY_LOW",     "PRIORITY_LOWER",  "PRIORITY_LOWEST"};
    if (text == nullptr) return kDefaultPriorityLevel;
    for (zk_int32 i = 0; i < 7; ++i) {
        // The table runs from highest to lowest while levels count upwards: PRIORITY_HIGHEST at 0
        // gives 6, PRIORITY_HIGH at 2 gives 4 and PRIORITY_LOWEST at 6 gives 0.
        if (ILYSoundManagerSettings::SameText(text, kNames[i])) return 6 - i;
    }
    return kDefaultPriorityLevel;
}

// Seconds as a double; a float would lose the short steps between cycles once the counter has
// grown large.
double ILYSoundManager::Now() {
    ZKKR::ZKClock& clock = ZKKR::GetClock();
    return static_cast<double>(clock.GetCounter()) / static_cast<double>(clock.GetFrequency());
}

bool ILYSoundManager::ReadSettings() {
    zk_int32 ringSize = ILYSoundManagerSettings::ReadInt(u"MessageBuffSize", 0xA0000);
    zk_int32 bankCount = ILYSoundManagerSettings::ReadInt(u"BankSetMaxNum", 10);
    zk_int32 cueCount = ILYSoundManagerSettings::ReadInt(u"CueMaxNum", 10);
    // A handle names at most 0xFFFF slots: a larger count from the settings is cut down, not obeyed.
    if (!cues->Reserve(cueCount > 0 ? static_cast<zk_uint32>(cueCount) : 0)) {
        ZKKR::Trace("Sound: CueMaxNum %d exceeds the handle range; %u cues are kept\n", cueCount,
                    cues->GetCapacity());
    }
    if (!banks->Reserve(bankCount > 0 ? static_cast<zk_uint32>(bankCount) : 0)) {
        ZKKR::Trace("Sound: BankSetMaxNum %d exceeds the handle range; %u bank sets are kept\n", bankCount,
                    banks->GetCapacity());
    }
    // A ring that cannot be had refuses every post; the set-up goes on without it.
    messages.Initialize(ringSize > 0 ? static_cast<zk_uint32>(ringSize) : 0, GetLibraryAllocator());
    ZKSY::SettingsTable* settings = GetLibraryContext().settings;
    // The getters read these two values under the same lock from other threads.
    settingsLock.Lock(-1);
    sonicVelocity = settings != nullptr ? settings->GetFloat(u"SonicVelocityOfDelay", 340.0f) : 340.0f;
    soundDelayEnabled = settings != nullptr && settings->GetBool(u"IsSoundDelay", false) ? 1 : 0;
    settingsLock.Unlock();
    if (settings != nullptr) {
        ZKTX::ZKWString text = settings->Get(u"MainThreadPriority", u"PRIORITY_HIGH");
        priorityLevel = PriorityLevelOf(text.c_str());
    } else {
        priorityLevel = kDefaultPriorityLevel;
    }
    SetPriority(priorityLevel);
    return true;
}

bool ILYSoundManager::Start() {
    // The thread runs once: a second start would wait for a handshake nobody gives.
    if (IsStarted()) return IsInitialised();
    // Set before the thread exists: Run tests the flag at its first pass and would otherwise leave
    // the loop at once when no cue or bank is live.
    __atomic_store_n(&running, zk_uint8(1), __ATOMIC_RELEASE);
    ReadSettings();
    // Cleared before the launch, so the wait below ends when Run signals and not on an earlier
    // signal.
    initEvent.Set(false);
    ZKKR::ZKThread::Start();
    initEvent.Lock(-1);
    return IsInitialised();
}

// The two posts come first so that the thread, which keeps cycling while anything is live, finds
// the orders to stop the cues and release the banks. The wait has no time limit: a cue or bank
// that stays live holds the caller here.
void ILYSoundManager::RequestStop() {
    LYMessageBuffer<12> stopCues(kLYClassCue, 20, 12);
    messages.Post(stopCues.Data());
    LYMessageBuffer<12> releaseBanks(kLYClassBank, 5, 12);
    messages.Post(releaseBanks.Data());
    __atomic_store_n(&running, zk_uint8(0), __ATOMIC_RELEASE);
    if (IsStarted()) Wait(-1);
}

float ILYSoundManager::GetSonicVelocity() {
    // Before the set-up is done the answer is 0, not the 340 the constructor stores.
    if (!IsInitialised()) return 0.0f;
    settingsLock.Lock(-1);
    float value = sonicVelocity;
    settingsLock.Unlock();
    return value;
}

bool ILYSoundManager::IsSoundDelayEnabled() {
    if (!IsInitialised()) return false;
    settingsLock.Lock(-1);
    bool value = soundDelayEnabled != 0;
    settingsLock.Unlock();
    return value;
}

void ILYSoundManager::Run(ZKKR::ZKThreadMessagePort& /*port*/) {
    if (!Setup()) {
        // Teardown comes before the signal, so Start does not return while the failed set-up is
        // still being undone. The initialised flag stays 0, which makes Start return false.
        Teardown();
        initEvent.Set(true);
        return;
    }
    // Published before the signal, because Start reads this flag as soon as its wait ends.
    __atomic_store_n(&initialised, zk_uint8(1), __ATOMIC_RELEASE);
    initEvent.Set(true);
    double previous = Now();
    while (IsRunning() || cues->GetLiveCount() != 0 || banks->GetLiveCount() != 0) {
        double start = Now();
        // A clock replaced between two readings (a test switching to a manual clock) can run
        // backwards: no cycle takes negative time.
        float dt = start > previous ? static_cast<float>(start - previous) : 0.0f;
        updateLock.Lock(-1);
        RunLockedCycle(dt);
        __atomic_store_n(&cycleDone, zk_uint8(1), __ATOMIC_RELEASE);
        updateLock.Unlock();
        RunUnlockedCycle();
        double end = Now();
        lastCycleTime.store(static_cast<float>(end - start), std::memory_order_relaxed);
        double elapsedMicroseconds = end > start ? (end - start) * 1000000.0 : 0.0;
        double period = static_cast<double>(GetUpdatePeriod());
        // Never longer than one period, whatever the clock did during the cycle.
        if (period > elapsedMicroseconds) ZKKR::SleepMicroseconds(static_cast<zk_int32>(period - elapsedMicroseconds));
        RunAfterSleep();
        // Measured from start to start, so the next dt covers the sleep as well as the work.
        previous = start;
    }
    Teardown();
}

}  // namespace ZKLY
