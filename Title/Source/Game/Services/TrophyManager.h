// Trophies and rich presence. Game code unlocks trophies by number; here a trophy is an achievement
// of the online platform's user statistics. The trophy manager owns a platform implementation that
// knows the achievement table, which owns the statistics side (TrophySteamAchievements): it reads
// the user's achievements once the platform sends them, unlocks achievements, and unlocks the
// all-achievements trophy (entry 0) once every other entry is achieved. Callbacks arrive inside
// SteamAPI_RunCallbacks on the main thread; everything here is main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Platform/Steam/SteamUserStats.h"

namespace ZKKR {
class ZKAllocator;
}

struct AchievementEntry {
    zk_int32 trophyNumber;
    const char* apiName;
    char displayName[128];
    char description[256];
    bool achieved;
};

class TrophySteamAchievements {
public:
    // Registers the callbacks and, with statistics and a logged-on user, requests the stats.
    TrophySteamAchievements(AchievementEntry* table, zk_int32 count);
    ~TrophySteamAchievements() = default;
    TrophySteamAchievements(const TrophySteamAchievements&) = delete;
    TrophySteamAchievements& operator=(const TrophySteamAchievements&) = delete;

    // The entry's achievement is set and stored; false before the stats arrived.
    bool Unlock(zk_int32 number);
    bool AreStatsReceived() const { return m_statsReceived; }
    // The last failure text ("RequestStats - failed, %d" or "StatsStored - failed, %d"); "" without.
    const char* GetLastFailure() const { return m_lastFailure; }

private:
    void OnUserStatsReceived(UserStatsReceived_t* received);
    void OnUserStatsStored(UserStatsStored_t* stored);
    void OnAchievementStored(UserAchievementStored_t* stored) { (void)stored; }
    void RequestStats();
    const char* NameOf(zk_int32 number) const;

    CCallback<TrophySteamAchievements, UserStatsReceived_t> m_statsReceivedCallback;
    CCallback<TrophySteamAchievements, UserStatsStored_t> m_statsStoredCallback;
    CCallback<TrophySteamAchievements, UserAchievementStored_t> m_achievementStoredCallback;
    zk_uint64 m_gameId;
    AchievementEntry* m_table;
    zk_int32 m_count;
    bool m_statsReceived;
    bool m_allAchievementsIssued;
    char m_lastFailure[64];
};

class TrophyManagerImp_win : public ZKKR::ZKRunnable {
public:
    explicit TrophyManagerImp_win(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~TrophyManagerImp_win() override;

    void Run(ZKKR::ZKThreadMessagePort& port) override { (void)port; }
    virtual AchievementEntry* GetTable(zk_int32* count) {
        *count = 0;
        return nullptr;
    }
    virtual const char* GetName(zk_int32 index) {
        (void)index;
        return "";
    }

    // Makes a new statistics side over the table; false without entries.
    bool Start();
    void Stop();
    bool Unlock(zk_int32 number);
    TrophySteamAchievements* GetSteam() const { return m_steam; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    AchievementEntry* m_table = nullptr;
    TrophySteamAchievements* m_steam = nullptr;
};

// The game's 38 achievements; entry 0 is the all-achievements trophy.
class AppTrophyManagerImp_win : public TrophyManagerImp_win {
public:
    static constexpr zk_int32 kEntryCount = 38;

    explicit AppTrophyManagerImp_win(ZKKR::ZKAllocator* allocator);
    AchievementEntry* GetTable(zk_int32* count) override;
    // "ACHIEVEMENT_nn" below 38, else "".
    const char* GetName(zk_int32 index) override;

private:
    AchievementEntry m_entries[kEntryCount];
};

class TrophyManager {
public:
    explicit TrophyManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~TrophyManager();
    TrophyManager(const TrophyManager&) = delete;
    TrophyManager& operator=(const TrophyManager&) = delete;

    virtual TrophyManagerImp_win* CreateImplementation(ZKKR::ZKAllocator* allocator) {
        (void)allocator;
        return nullptr;
    }
    // Replaces the implementation and starts it; true when started.
    bool Start();
    void Stop();
    void Update(zk_float32 frameTime) { (void)frameTime; }
    TrophyManagerImp_win* GetImplementation() const { return m_implementation; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    TrophyManagerImp_win* m_implementation = nullptr;
};

class AppTrophyManager : public TrophyManager {
public:
    explicit AppTrophyManager(ZKKR::ZKAllocator* allocator) : TrophyManager(allocator) {}
    TrophyManagerImp_win* CreateImplementation(ZKKR::ZKAllocator* allocator) override;
    // The platform's store answer; false without an implementation or before the stats arrived.
    bool UnlockTrophy(zk_int32 number);
};

// Rich presence: on this platform the implementation only remembers its allocator.
class PresenceManager {
public:
    struct Implementation {
        ZKKR::ZKAllocator* allocator;
    };

    explicit PresenceManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~PresenceManager() { Stop(); }
    PresenceManager(const PresenceManager&) = delete;
    PresenceManager& operator=(const PresenceManager&) = delete;

    bool Start();
    void Stop();
    void Update(zk_float32 frameTime) { (void)frameTime; }
    bool IsStarted() const { return m_implementation != nullptr; }

protected:
    ZKKR::ZKAllocator* m_allocator;
    Implementation* m_implementation = nullptr;
};

class AppPresenceManager : public PresenceManager {
public:
    using PresenceManager::PresenceManager;
};
