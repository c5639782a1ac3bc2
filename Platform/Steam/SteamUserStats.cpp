// The offline user's statistics: achievements in memory, answers queued as callbacks.
#include "Platform/Steam/SteamUserStats.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Steam/SteamTesting.h"

namespace SteamUserStatsDetail {

struct Achievement {
    std::string displayName;
    std::string description;
    bool achieved = false;
    bool pendingStore = false;
};

struct StatsState {
    std::recursive_mutex mutex;
    bool loggedOn = true;
    bool received = false;
    int32_t receivedResult = 1;
    int32_t storedResult = 1;
    std::map<std::string, Achievement> achievements;
    plat::steam::testing::StatsCalls calls;
    std::string attribute;
};

StatsState& Stats() {
    static StatsState* state = new StatsState();
    return *state;
}

uint64_t GameId() {
    ISteamUtils* utils = SteamUtils();
    return utils == nullptr ? 0 : utils->GetAppID();
}

class OfflineUser final : public ISteamUser {
public:
    bool BLoggedOn() override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        return state.loggedOn;
    }
};

class OfflineUserStats final : public ISteamUserStats {
public:
    bool RequestCurrentStats() override {
        // The client lock is taken only after the stats lock is released: SteamAPI_RunCallbacks
        // holds the client lock while handlers call back into these statistics.
        const uint64_t gameId = GameId();
        UserStatsReceived_t answer{};
        {
            StatsState& state = Stats();
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            ++state.calls.requestCurrentStats;
            if (!state.loggedOn) return false;
            // The answer is the state at delivery time in the real client; here the in-memory table
            // is the server, so marking the stats received now is indistinguishable to the game.
            if (state.receivedResult == 1) state.received = true;
            answer.m_nGameID = gameId;
            answer.m_eResult = state.receivedResult;
        }
        plat::steam::testing::PostCallback(UserStatsReceived_t::k_iCallback, &answer, sizeof(answer));
        return true;
    }

    bool GetAchievement(const char* name, bool* achieved) override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        if (name == nullptr || !state.received) return false;
        auto it = state.achievements.find(name);
        if (it == state.achievements.end()) return false;
        if (achieved != nullptr) *achieved = it->second.achieved;
        return true;
    }

    bool SetAchievement(const char* name) override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.calls.setAchievement;
        if (name == nullptr || !state.received) return false;
        auto it = state.achievements.find(name);
        if (it == state.achievements.end()) return false;
        if (!it->second.achieved) it->second.pendingStore = true;
        it->second.achieved = true;
        return true;
    }

    bool StoreStats() override {
        const uint64_t gameId = GameId();  // before the stats lock, as in RequestCurrentStats
        UserStatsStored_t stored{};
        std::vector<UserAchievementStored_t> unlocked;
        {
            StatsState& state = Stats();
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            ++state.calls.storeStats;
            if (!state.loggedOn || !state.received) return false;
            stored.m_nGameID = gameId;
            stored.m_eResult = state.storedResult;
            if (state.storedResult == 1) {
                for (auto& [name, achievement] : state.achievements) {
                    if (!achievement.pendingStore) continue;
                    achievement.pendingStore = false;
                    UserAchievementStored_t entry{};
                    entry.m_nGameID = gameId;
                    std::strncpy(entry.m_rgchAchievementName, name.c_str(), sizeof(entry.m_rgchAchievementName) - 1);
                    unlocked.push_back(entry);
                }
            }
        }
        plat::steam::testing::PostCallback(UserStatsStored_t::k_iCallback, &stored, sizeof(stored));
        for (const UserAchievementStored_t& entry : unlocked)
            plat::steam::testing::PostCallback(UserAchievementStored_t::k_iCallback, &entry, sizeof(entry));
        return true;
    }

    const char* GetAchievementDisplayAttribute(const char* name, const char* key) override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        state.attribute.clear();
        if (name == nullptr || key == nullptr) return state.attribute.c_str();
        auto it = state.achievements.find(name);
        if (it != state.achievements.end()) {
            if (std::strcmp(key, "name") == 0) state.attribute = it->second.displayName;
            if (std::strcmp(key, "desc") == 0) state.attribute = it->second.description;
        }
        return state.attribute.c_str();
    }
};

OfflineUser g_user;
OfflineUserStats g_userStats;

}  // namespace SteamUserStatsDetail

// Both follow the client: null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamUser* SteamUser() { return SteamUtils() == nullptr ? nullptr : &SteamUserStatsDetail::g_user; }
ISteamUserStats* SteamUserStats() { return SteamUtils() == nullptr ? nullptr : &SteamUserStatsDetail::g_userStats; }

namespace plat::steam::testing {

void ResetUserStats() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.loggedOn = true;
    state.received = false;
    state.receivedResult = 1;
    state.storedResult = 1;
    state.achievements.clear();
    state.calls = StatsCalls();
}

void SetLoggedOn(bool loggedOn) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.loggedOn = loggedOn;
}

void DefineAchievement(const std::string& name, const std::string& displayName, const std::string& description,
                       bool achieved) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.achievements[name] = SteamUserStatsDetail::Achievement{displayName, description, achieved, false};
}

bool IsAchievementSet(const std::string& name) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    auto it = state.achievements.find(name);
    return it != state.achievements.end() && it->second.achieved;
}

void SetStatsResults(int32_t receivedResult, int32_t storedResult) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.receivedResult = receivedResult;
    state.storedResult = storedResult;
}

StatsCalls GetStatsCalls() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.calls;
}

}  // namespace plat::steam::testing
