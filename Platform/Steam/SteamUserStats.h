// The offline client's user and user statistics: one local user whose achievements tests define
// (SteamTesting.h). RequestCurrentStats answers with UserStatsReceived_t and StoreStats with
// UserStatsStored_t (and one UserAchievementStored_t per achievement set since the last store),
// all queued for the next SteamAPI_RunCallbacks, with result 1 (OK) and the application id as the
// game id unless a test scripts another result.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamApi.h"

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;

protected:
    virtual ~ISteamUser() = default;
};

class ISteamUserStats {
public:
    // False (nothing queued) when the user is not logged on.
    virtual bool RequestCurrentStats() = 0;
    // False for an unknown name or before the current stats were received.
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    // "name" or "desc"; "" for an unknown achievement or key. The text lives until the next call.
    virtual const char* GetAchievementDisplayAttribute(const char* name, const char* key) = 0;

protected:
    virtual ~ISteamUserStats() = default;
};

ISteamUser* SteamUser();
ISteamUserStats* SteamUserStats();

// Result 1 is OK.
struct UserStatsReceived_t {
    enum { k_iCallback = 1101 };
    uint64_t m_nGameID;
    int32_t m_eResult;
};

struct UserStatsStored_t {
    enum { k_iCallback = 1102 };
    uint64_t m_nGameID;
    int32_t m_eResult;
};

struct UserAchievementStored_t {
    enum { k_iCallback = 1103 };
    uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};
