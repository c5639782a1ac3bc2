// The offline user's statistics: achievements in memory, answers queued as callbacks.
#include "Platform/Steam/SteamUserStats.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Steam/SteamHubInternal.h"
#include "Platform/Steam/SteamIdText.h"
#include "Platform/Steam/SteamTesting.h"

namespace SteamUserStatsDetail {

struct Achievement {
    std::string displayName;
    std::string description;
    bool achieved = false;
    bool pendingStore = false;
};

inline uint64_t InitialSteamId() {
    uint64_t id = plat::steam::testing::kDefaultSteamId;
    plat::steam::ParseSteamIdText(std::getenv("PLAT_STEAM_ID"), &id);
    return id;
}

struct StatsState {
    std::recursive_mutex mutex;
    bool loggedOn = true;
    bool received = false;
    int32_t receivedResult = 1;
    int32_t storedResult = 1;
    std::map<std::string, Achievement> achievements;
    plat::steam::testing::StatsCalls calls;
    std::string attribute;
    // PLAT_STEAM_ID names another user for a process of its own (two games on one machine).
    uint64_t steamId = InitialSteamId();
    int32_t ticketResult = 1;
    HAuthTicket lastTicket = 0;
    std::vector<std::vector<uint8_t>> issuedTickets;
    void (*ticketPostedHook)() = nullptr;
    // Voice: whether the microphone records, and the sound it picked up not yet fetched.
    bool recording = false;
    std::vector<uint8_t> pendingVoice;
    plat::steam::testing::VoiceCalls voiceCalls;
};

// The in-process voice codec: the sound itself in frames of magic "VF", a 16-bit little-endian
// length (1..65535) and that many bytes. Decoding takes only whole, well-formed frames.
namespace SteamVoiceCodec {

constexpr uint32_t kHeader = 4;
constexpr uint32_t kMaxFrame = 0xFFFF;

uint32_t EncodedSize(uint32_t size) { return size + kHeader * ((size + kMaxFrame - 1) / kMaxFrame); }

void Encode(const uint8_t* pcm, uint32_t size, std::vector<uint8_t>& out) {
    while (size != 0) {
        const uint32_t n = size < kMaxFrame ? size : kMaxFrame;
        out.push_back('V');
        out.push_back('F');
        out.push_back(uint8_t(n & 0xFF));
        out.push_back(uint8_t(n >> 8));
        out.insert(out.end(), pcm, pcm + n);
        pcm += n;
        size -= n;
    }
}

// The decoded size; false for input that is not whole frames.
bool DecodedSize(const uint8_t* data, uint32_t size, uint32_t* decoded) {
    if (data == nullptr || size == 0) return false;
    uint64_t total = 0;
    uint32_t at = 0;
    while (at < size) {
        if (size - at < kHeader || data[at] != 'V' || data[at + 1] != 'F') return false;
        const uint32_t n = uint32_t(data[at + 2]) | (uint32_t(data[at + 3]) << 8);
        if (n == 0 || n > size - at - kHeader) return false;
        total += n;
        at += kHeader + n;
    }
    *decoded = uint32_t(total);
    return true;
}

void Decode(const uint8_t* data, uint32_t size, uint8_t* out) {
    uint32_t at = 0;
    while (at < size) {
        const uint32_t n = uint32_t(data[at + 2]) | (uint32_t(data[at + 3]) << 8);
        std::memcpy(out, data + at + kHeader, n);
        out += n;
        at += kHeader + n;
    }
}

}  // namespace SteamVoiceCodec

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

    void StartVoiceRecording() override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.voiceCalls.startRecording;
        state.recording = true;
    }

    void StopVoiceRecording() override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.voiceCalls.stopRecording;
        state.recording = false;
        state.pendingVoice.clear();
    }

    EVoiceResult GetAvailableVoice(uint32_t* compressedSize, uint32_t* uncompressedSize, uint32_t) override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.voiceCalls.getAvailableVoice;
        if (compressedSize != nullptr) *compressedSize = 0;
        if (uncompressedSize != nullptr) *uncompressedSize = 0;
        if (state.pendingVoice.empty()) return state.recording ? k_EVoiceResultNoData : k_EVoiceResultNotRecording;
        if (compressedSize != nullptr)
            *compressedSize = SteamVoiceCodec::EncodedSize(static_cast<uint32_t>(state.pendingVoice.size()));
        return k_EVoiceResultOK;
    }

    EVoiceResult GetVoice(bool wantCompressed, void* destination, uint32_t destinationSize, uint32_t* written, bool,
                          void*, uint32_t, uint32_t* uncompressedWritten, uint32_t) override {
        StatsState& state = Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.voiceCalls.getVoice;
        if (written != nullptr) *written = 0;
        if (uncompressedWritten != nullptr) *uncompressedWritten = 0;
        if (state.pendingVoice.empty()) return state.recording ? k_EVoiceResultNoData : k_EVoiceResultNotRecording;
        if (!wantCompressed) return k_EVoiceResultOK;
        if (destination == nullptr || destinationSize <= SteamVoiceCodec::kHeader) return k_EVoiceResultBufferTooSmall;
        // Whole frames only: what does not fit waits for the next call.
        uint32_t room = destinationSize;
        uint32_t take = 0;
        const uint32_t pending = static_cast<uint32_t>(state.pendingVoice.size());
        while (take < pending && room > SteamVoiceCodec::kHeader) {
            uint32_t n = pending - take;
            if (n > SteamVoiceCodec::kMaxFrame) n = SteamVoiceCodec::kMaxFrame;
            if (n > room - SteamVoiceCodec::kHeader) n = room - SteamVoiceCodec::kHeader;
            take += n;
            room -= n + SteamVoiceCodec::kHeader;
        }
        std::vector<uint8_t> frames;
        SteamVoiceCodec::Encode(state.pendingVoice.data(), take, frames);
        // Encode cuts at 65535-byte frames as the loop above did, so the frames fit.
        std::memcpy(destination, frames.data(), frames.size());
        if (written != nullptr) *written = static_cast<uint32_t>(frames.size());
        state.pendingVoice.erase(state.pendingVoice.begin(), state.pendingVoice.begin() + take);
        return k_EVoiceResultOK;
    }

    EVoiceResult DecompressVoice(const void* compressed, uint32_t compressedSize, void* destination,
                                 uint32_t destinationSize, uint32_t* written, uint32_t desiredSampleRate) override {
        {
            StatsState& state = Stats();
            std::lock_guard<std::recursive_mutex> lock(state.mutex);
            ++state.voiceCalls.decompressVoice;
            state.voiceCalls.lastSampleRate = desiredSampleRate;
        }
        if (written != nullptr) *written = 0;
        const uint8_t* data = static_cast<const uint8_t*>(compressed);
        uint32_t decoded = 0;
        if (!SteamVoiceCodec::DecodedSize(data, compressedSize, &decoded)) return k_EVoiceResultDataCorrupted;
        if (destination == nullptr || decoded > destinationSize) {
            if (written != nullptr) *written = decoded;
            return k_EVoiceResultBufferTooSmall;
        }
        SteamVoiceCodec::Decode(data, compressedSize, static_cast<uint8_t*>(destination));
        if (written != nullptr) *written = decoded;
        return k_EVoiceResultOK;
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
    state.recording = false;
    state.pendingVoice.clear();
    state.voiceCalls = VoiceCalls();
}

uint64_t DefaultUserId() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.steamId;
}

void InjectVoice(const void* pcm, uint32_t size) {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    if (!state.recording || pcm == nullptr) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(pcm);
    state.pendingVoice.insert(state.pendingVoice.end(), bytes, bytes + size);
}

bool IsVoiceRecording() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.recording;
}

VoiceCalls GetVoiceCalls() {
    SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.voiceCalls;
}

std::vector<uint8_t> EncodeVoice(const void* pcm, uint32_t size) {
    std::vector<uint8_t> out;
    if (pcm != nullptr) SteamUserStatsDetail::SteamVoiceCodec::Encode(static_cast<const uint8_t*>(pcm), size, out);
    return out;
}

void SetServersConnected(bool connected) {
    bool changed = false;
    {
        SteamUserStatsDetail::StatsState& state = SteamUserStatsDetail::Stats();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        changed = state.loggedOn != connected;
        state.loggedOn = connected;
    }
    if (!changed) return;
    // Queued after the stats lock is released, as every answer of the user is.
    if (connected) {
        SteamServersConnected_t up{};
        PostCallback(SteamServersConnected_t::k_iCallback, &up, sizeof(up));
    } else {
        SteamServersDisconnected_t down{};
        down.m_eResult = 3;
        PostCallback(SteamServersDisconnected_t::k_iCallback, &down, sizeof(down));
    }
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
