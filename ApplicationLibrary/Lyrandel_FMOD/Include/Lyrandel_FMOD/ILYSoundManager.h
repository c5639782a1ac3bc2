// The sound manager's shared base: the sound thread "LYMainThread" and its start-up handshake,
// the message ring, the cue and bank registries, the settings every implementation reads and the
// locks that let game threads read shared state.
#pragma once

#include <atomic>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYRingBuffer.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"

namespace ZKLY {

class LYCueManager;
class LYBankManager;

// One cycle per update period: the locked part (event-system update, messages, sub-manager
// steps) under updateLock, then the unlocked part, then a sleep for what is left of the period.
// Game threads wait for the thread only in Start (the set-up) and RequestStop (the join).
class ILYSoundManager : public ZKKR::ZKRunnable, public ZKKR::ZKThread {
public:
    // Names of "MainThreadPriority", in the order they are compared; index i gives level 6 - i.
    static constexpr zk_int32 kDefaultPriorityLevel = 4;

    // Reads the thread settings; the registries are given (owned from here on).
    ILYSoundManager(zk_uint32 processorArgument, LYCueManager* cueManager, LYBankManager* bankManager);
    ~ILYSoundManager() override;

    // Sizes the ring and the registries and sets the thread priority from the settings. True.
    bool ReadSettings();
    // Runs the set-up on the sound thread and answers whether it succeeded.
    bool Start();
    // Asks every cue and bank to go, ends the cycles and joins the thread.
    void RequestStop();
    // 0 when not initialised.
    float GetSonicVelocity();
    bool IsSoundDelayEnabled();

    bool IsInitialised() const { return __atomic_load_n(&initialised, __ATOMIC_ACQUIRE) != 0; }
    bool IsRunning() const { return __atomic_load_n(&running, __ATOMIC_ACQUIRE) != 0; }
    LYMessageRingBuffer& GetMessages() { return messages; }
    LYCueManager& GetCues() { return *cues; }
    LYBankManager& GetBanks() { return *banks; }
    ZKKR::ZKPlainLightMutex& GetUpdateLock() { return updateLock; }
    zk_int32 GetPriorityLevel() const { return priorityLevel; }
    zk_uint32 GetStackSize() const { return stackSize; }
    zk_uint32 GetProcessorArgument() const { return processorArgument; }
    float GetLastCycleTime() const { return lastCycleTime.load(std::memory_order_relaxed); }
    float GetPannerTime() const { return pannerTime.load(std::memory_order_relaxed); }
    // The priority level a "MainThreadPriority" text gives.
    static zk_int32 PriorityLevelOf(const zk_wchar* text);
    // Seconds on the process clock.
    static double Now();

protected:
    // The sound thread's body.
    void Run(ZKKR::ZKThreadMessagePort& port) override;

    virtual bool Setup() = 0;
    virtual void Teardown() = 0;
    // Steps 3 to 9 of a cycle but the flag: runs with updateLock held.
    virtual void RunLockedCycle(float dt) = 0;
    // What follows the lock (the asynchronous reads, the post-update callback).
    virtual void RunUnlockedCycle() = 0;
    virtual void RunAfterSleep() = 0;
    virtual zk_uint32 GetUpdatePeriod() = 0;
    // Sets pannerTime (seconds), for the implementation's panner step.
    void SetPannerTime(float seconds) { pannerTime.store(seconds, std::memory_order_relaxed); }

    LYMessageRingBuffer messages;
    LYCueManager* cues;
    LYBankManager* banks;
    ZKKR::ZKPlainLightMutex updateLock;
    zk_uint8 cycleDone;
    zk_uint8 running;
    // Written by the sound thread, read by game threads.
    std::atomic<float> lastCycleTime;
    std::atomic<float> pannerTime;
    float sonicVelocity;
    zk_uint8 soundDelayEnabled;
    ZKKR::ZKPlainLightMutex settingsLock;
    ZKKR::ZKPlainLightMutex bankNameLock;
    zk_uint32 currentBank;
    ZKKR::ZKPlainConditionSignal initEvent;
    zk_uint8 initialised;

private:
    zk_int32 priorityLevel;
    zk_uint32 stackSize;
    zk_uint32 processorArgument;
};

}  // namespace ZKLY
