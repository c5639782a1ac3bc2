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
    uint64_t steamId = plat::steam::testing::kDefaultSteamId;
    int32_t ticketResult = 1;
    HAuthTicket lastTicket = 0;
    std::vector<std::vector<uint8_t>> issuedTickets;
    void (*ticketPostedHook)() = nullptr;
};

// The offline tickets: the user id and the handle, then bytes of a generator stepped per ticket,
// so no two tickets are alike and a changed byte makes a ticket unknown.
constexpr uint32_t kTicketSize = 64;

// The bytes of the ticket issued to the user under the handle.
void FillTicket(uint64_t steamId, HAuthTicket handle, uint8_t* bytes) {
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(steamId >> (56 - 8 * i));
    for (int i = 0; i < 4; ++i) bytes[8 + i] = uint8_t(handle >> (24 - 8 * i));
    uint32_t word = handle * 2654435761u ^ uint32_t(steamId);
    for (uint32_t i = 12; i < kTicketSize; ++i) {
        word = word * 1103515245u + 12345u;
        bytes[i] = uint8_t(word >> 16);
    }
}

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

    CSteamID GetSteamID() override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        return CSteamID(state.steamId);
    }

    HAuthTicket GetAuthSessionTicket(void* ticket, int32_t maxTicket, uint32_t* ticketLength) override {
        GetAuthSessionTicketResponse_t response{};
        {
            StatsState& state = Stats();
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            if (ticketLength != nullptr) *ticketLength = 0;
            if (ticket == nullptr || maxTicket < int32_t(kTicketSize)) return k_HAuthTicketInvalid;
            const HAuthTicket handle = ++state.lastTicket == 0 ? ++state.lastTicket : state.lastTicket;
            std::vector<uint8_t> bytes(kTicketSize);
            FillTicket(state.steamId, handle, bytes.data());
            std::memcpy(ticket, bytes.data(), kTicketSize);
            if (ticketLength != nullptr) *ticketLength = kTicketSize;
            state.issuedTickets.push_back(std::move(bytes));
            response.m_hAuthTicket = handle;
            response.m_eResult = state.ticketResult;
        }
        // Posted after the stats lock is released, as the statistics' answers are.
        plat::steam::testing::PostCallback(GetAuthSessionTicketResponse_t::k_iCallback, &response, sizeof(response));
        void (*hook)() = nullptr;
        {
            StatsState& state = Stats();
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            hook = state.ticketPostedHook;
        }
        if (hook != nullptr) hook();
        return response.m_hAuthTicket;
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
    state.steamId = kDefaultSteamId;
    state.ticketResult = 1;
    state.lastTicket = 0;
    state.issuedTickets.clear();
    state.ticketPostedHook = nullptr;
}

void SetTicketPostedHook(void (*hook)()) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.ticketPostedHook = hook;
}

void SetSteamId(uint64_t steamId) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.steamId = steamId;
}

void SetTicketResult(int32_t result) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.ticketResult = result;
}

bool ValidateTicket(const void* ticket, uint32_t length, uint64_t* steamId) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (ticket == nullptr) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(ticket);
    for (const std::vector<uint8_t>& issued : state.issuedTickets) {
        if (issued.size() != length || std::memcmp(issued.data(), bytes, length) != 0) continue;
        if (steamId != nullptr) {
            *steamId = 0;
            for (int i = 0; i < 8; ++i) *steamId = (*steamId << 8) | issued[i];
        }
        return true;
    }
    return false;
}

bool ValidateTicketOfAnyProcess(const void* ticket, uint32_t length, uint64_t* steamId) {
    if (ticket == nullptr || length != SteamUserStatsDetail::kTicketSize) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(ticket);
    uint64_t owner = 0;
    for (int i = 0; i < 8; ++i) owner = (owner << 8) | bytes[i];
    HAuthTicket handle = 0;
    for (int i = 0; i < 4; ++i) handle = (handle << 8) | bytes[8 + i];
    if (handle == k_HAuthTicketInvalid) return false;
    uint8_t expected[SteamUserStatsDetail::kTicketSize];
    SteamUserStatsDetail::FillTicket(owner, handle, expected);
    if (std::memcmp(expected, bytes, length) != 0) return false;
    if (steamId != nullptr) *steamId = owner;
    return true;
}

uint32_t IssuedTicketCount() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return uint32_t(state.issuedTickets.size());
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
