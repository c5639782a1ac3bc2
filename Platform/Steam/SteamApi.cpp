// The offline online-platform client: one local user, or a platform that is not running.
#include "Platform/Steam/SteamApi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/Steam/SteamTesting.h"

namespace SteamApiDetail {

// The application id of the offline client: ours, since only the platform defines it.
constexpr uint32_t kOfflineAppId = 7001;

struct ClientState {
    std::recursive_mutex mutex;
    bool modeSet = false;
    plat::steam::testing::Mode mode = plat::steam::testing::Mode::Offline;
    plat::steam::testing::State counters;
    SteamAPIWarningMessageHook_t hook = nullptr;
};

ClientState& Client() {
    static ClientState* state = new ClientState();
    return *state;
}

plat::steam::testing::Mode ModeOf(ClientState& state) {
    if (state.modeSet) return state.mode;
    const char* value = std::getenv("PLAT_STEAM");
    return value != nullptr && std::strcmp(value, "not-running") == 0 ? plat::steam::testing::Mode::NotRunning
                                                                      : plat::steam::testing::Mode::Offline;
}

class OfflineClient final : public ISteamClient {
public:
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        state.hook = hook;
        state.counters.warningHookSet = hook != nullptr;
    }
};

class OfflineUtils final : public ISteamUtils {
public:
    uint32_t GetAppID() override { return kOfflineAppId; }
    void SetOverlayNotificationPosition(ENotificationPosition position) override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        state.counters.overlayPosition = position;
    }
};

OfflineClient g_client;
OfflineUtils g_utils;

}  // namespace SteamApiDetail

bool SteamAPI_Init() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.initCalls;
    if (SteamApiDetail::ModeOf(state) == plat::steam::testing::Mode::NotRunning) return false;
    state.counters.initialized = true;
    return true;
}

void SteamAPI_Shutdown() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.shutdownCalls;
    state.counters.initialized = false;
    state.hook = nullptr;
}

void SteamAPI_RunCallbacks() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.runCallbacksCalls;
}

ISteamClient* SteamClient() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.counters.initialized ? &SteamApiDetail::g_client : nullptr;
}

ISteamUtils* SteamUtils() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.counters.initialized ? &SteamApiDetail::g_utils : nullptr;
}

namespace plat::steam::testing {

void Reset() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.modeSet = false;
    state.counters = State();
    state.hook = nullptr;
}

void SetMode(Mode mode) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.modeSet = true;
    state.mode = mode;
}

State GetState() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.counters;
}

bool RaiseWarning(int32_t severity, const std::string& text) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    SteamAPIWarningMessageHook_t hook = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        hook = state.hook;
    }
    if (hook == nullptr) return false;
    hook(severity, text.c_str());
    return true;
}

}  // namespace plat::steam::testing
