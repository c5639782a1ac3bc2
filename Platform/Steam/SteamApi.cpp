// The offline online-platform client: one local user, or a platform that is not running.
#include "Platform/Steam/SteamApi.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Steam/SteamTesting.h"

namespace plat::steam::testing {
void ExpireHeldP2PPackets();  // SteamNetworking.cpp
}

namespace SteamApiDetail {

// The application id of the offline client: ours, since only the platform defines it.
constexpr uint32_t kOfflineAppId = 7001;

// One instance, reached through Client(), holds everything the functions here share, and they take
// its mutex before touching it. Events enter pending, from Post and the testing functions, and
// leave it when SteamAPI_RunCallbacks hands them to handlers; nothing is delivered at the moment
// it is posted. Plain callbacks go to objects in registered, call results to the one matching
// entry in waiting.
struct ClientState {
    // Recursive because SteamAPI_RunCallbacks holds it while handlers run, and a handler may call
    // back into registration, posting or the interface accessors on the same thread. A plain mutex
    // would deadlock there.
    std::recursive_mutex mutex;
    // While false, mode is ignored and the environment decides; see ModeOf.
    bool modeSet = false;
    plat::steam::testing::Mode mode = plat::steam::testing::Mode::Offline;
    // Besides the counts, this holds the initialized flag that decides whether SteamClient,
    // SteamUtils and SteamApps return an object or null.
    plat::steam::testing::State counters;
    SteamAPIWarningMessageHook_t hook = nullptr;
    // Borrowed pointers, each object at most once. An object has to unregister before it is
    // destroyed, since delivery calls into it.
    std::vector<CCallbackBase*> registered;
    struct Pending {
        int32_t id;
        std::vector<uint8_t> bytes;
        // k_uAPICallInvalid marks a plain callback, delivered to every object registered for id;
        // any other value routes the event to the single object waiting for that call.
        SteamAPICall_t call = k_uAPICallInvalid;  // set for a call result
    };
    // Kept in posting order, which is also the order of delivery.
    std::vector<Pending> pending;
    // Objects waiting for call results, and calls given up before their answer came.
    struct WaitingResult {
        CCallbackBase* object;
        SteamAPICall_t call;
    };
    // Borrowed pointers again, with at most one entry per object: registering an object a second
    // time replaces the call it waits for.
    std::vector<WaitingResult> waiting;
    // Calls given up while no answer was found in pending. An entry is used up by the first answer
    // that meets it, either when that answer is posted or when it comes up for delivery.
    std::set<SteamAPICall_t> cancelled;
    std::deque<plat::steam::ReceivedCallback> delivered;
    plat::steam::testing::GamepadTextInputScript textInput;
    plat::steam::testing::GamepadTextInputCalls textInputCalls;
    std::string gameLanguage = "english";
};

// Compares pointers before calling into the object, so a pointer that an earlier handler
// unregistered, and perhaps destroyed, is never dereferenced. The id is checked as well, because
// an object can be registered again under another id between two calls.
bool IsRegisteredFor(ClientState& state, CCallbackBase* callback, int32_t id) {
    for (CCallbackBase* entry : state.registered) {
        if (entry == callback) return callback->GetICallback() == id;
    }
    return false;
}

// Allocated on first use and never freed, so objects with static lifetime can still unregister
// while the process exits, whatever the order of their destructors.
ClientState& Client() {
    static ClientState* state = new ClientState();
    return *state;
}

// A mode given by SetMode wins. Otherwise PLAT_STEAM is read afresh on each call, and only the
// exact value "not-running" selects NotRunning; an unset variable or other text means Offline. The
// caller holds the lock.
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

// The delivered log keeps the latest ones only: the running game delivers callbacks all along.
constexpr size_t kDeliveredKept = 256;

// Copies the bytes instead of moving them, because the caller still passes the event to handlers
// afterwards. With 256 entries kept, the 257th pushes out the oldest.
void Remember(ClientState& state, const ClientState::Pending& event) {
    plat::steam::ReceivedCallback entry;
    entry.id = event.id;
    entry.call = event.call;
    entry.bytes = event.bytes;
    state.delivered.push_back(std::move(entry));
    while (state.delivered.size() > kDeliveredKept) state.delivered.pop_front();
}

// Removes the entry before the caller runs the object, so a call result is delivered once and the
// object's handler can register itself for a new call. Null means no object waits for this call.
// The caller holds the lock.
CCallbackBase* TakeWaiting(ClientState& state, SteamAPICall_t call) {
    for (auto it = state.waiting.begin(); it != state.waiting.end(); ++it) {
        if (it->call != call) continue;
        CCallbackBase* object = it->object;
        state.waiting.erase(it);
        return object;
    }
    return nullptr;
}

// Copies size bytes at once, so callers may pass a local struct. The data must not be null here;
// PostCallback is the variant that accepts an empty payload. The caller holds the lock.
void Post(ClientState& state, int32_t id, const void* data, uint32_t size) {
    ClientState::Pending event{id, {}};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    event.bytes.assign(bytes, bytes + size);
    state.pending.push_back(std::move(event));
}

void PostOverlay(ClientState& state, bool active) {
    GameOverlayActivated_t overlay{};
    overlay.m_bActive = active ? 1 : 0;
    Post(state, GameOverlayActivated_t::k_iCallback, &overlay, sizeof(overlay));
}

// The length comes from the scripted text, not from reportedLength: with "abc" entered, a
// submitted dismissal carries 3 even if the script makes GetEnteredGamepadTextLength answer 10. A
// dismissal without submission carries 0.
void PostDismissed(ClientState& state, bool submitted) {
    GamepadTextInputDismissed_t dismissed{};
    dismissed.m_bSubmitted = submitted;
    dismissed.m_unSubmittedText = submitted ? static_cast<uint32_t>(state.textInput.enteredText.size()) : 0;
    Post(state, GamepadTextInputDismissed_t::k_iCallback, &dismissed, sizeof(dismissed));
}

class OfflineUtils final : public ISteamUtils {
public:
    uint32_t GetAppID() override { return kOfflineAppId; }
    void SetOverlayNotificationPosition(ENotificationPosition position) override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        state.counters.overlayPosition = position;
    }
    bool IsOverlayEnabled() override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.textInputCalls.isOverlayEnabled;
        return state.textInput.overlayEnabled;
    }
    // Plays the scripted outcome by queueing events, so the caller sees them only at a later
    // SteamAPI_RunCallbacks, after this has returned.
    bool ShowGamepadTextInput(EGamepadTextInputMode inputMode, EGamepadTextInputLineMode lineMode,
                              const char* description, uint32_t charMax) override {
        using Outcome = plat::steam::testing::GamepadTextInputScript::Outcome;
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        plat::steam::testing::GamepadTextInputCalls& calls = state.textInputCalls;
        // Counted and recorded before the refusal below, so a test can see the arguments of a
        // refused call too.
        ++calls.show;
        calls.lastInputMode = inputMode;
        calls.lastLineMode = lineMode;
        calls.lastDescription = description != nullptr ? description : "";
        calls.lastCharMax = charMax;
        // A refusal queues nothing: no overlay event and no dismissal follow a false result.
        if (!state.textInput.overlayEnabled || !state.textInput.showAccepted) return false;
        PostOverlay(state, true);
        switch (state.textInput.outcome) {
            // Both outcomes queue three events in this order: overlay active, dismissal, overlay
            // inactive. They differ only in the submitted flag and length.
            case Outcome::Submitted:
            case Outcome::Dismissed:
                PostDismissed(state, state.textInput.outcome == Outcome::Submitted);
                PostOverlay(state, false);
                break;
            case Outcome::OverlayClosed:
                PostOverlay(state, false);
                break;
            // Leaves the overlay active with no end queued; a test can finish the exchange itself
            // with PostGamepadTextInputDismissed and PostOverlayActivated.
            case Outcome::None:
                break;
        }
        return true;
    }
    uint32_t GetEnteredGamepadTextLength() override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.textInputCalls.getLength;
        const plat::steam::testing::GamepadTextInputScript& script = state.textInput;
        // The script can report a length that differs from the text, to exercise callers that size
        // their buffer from this answer.
        return script.reportLength ? script.reportedLength : static_cast<uint32_t>(script.enteredText.size());
    }
    bool GetEnteredGamepadTextInput(char* text, uint32_t size) override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        ++state.textInputCalls.getText;
        state.textInputCalls.lastTextSize = size;
        if (!state.textInput.fetchSucceeds) return false;
        if (text == nullptr) return false;
        const std::string& entered = state.textInput.enteredText;
        // The terminator is written only where room is left. For "hello" and a size of 8, five
        // bytes are copied and index 5 becomes 0; with a size of 5, the five letters fill the
        // buffer and no terminator follows; with a size of 3, only "hel" is copied.
        const size_t copied = entered.size() < size ? entered.size() : size;
        std::memcpy(text, entered.data(), copied);
        if (copied < size) text[copied] = 0;
        return true;
    }
};

OfflineClient g_client;
OfflineUtils g_utils;

class OfflineApps final : public ISteamApps {
public:
    const char* GetCurrentGameLanguage() override {
        ClientState& state = Client();
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        // The pointer refers to the stored string itself, so it holds only until SetGameLanguage
        // or Reset changes that string.
        return state.gameLanguage.c_str();
    }
};
OfflineApps g_apps;

}  // namespace SteamApiDetail

// Failed attempts are counted as well. The mode is looked at only here, so the accessors depend on
// the outcome of this call and not on later changes of mode.
bool SteamAPI_Init() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.initCalls;
    if (SteamApiDetail::ModeOf(state) == plat::steam::testing::Mode::NotRunning) return false;
    state.counters.initialized = true;
    return true;
}

// Makes the accessors return null and drops the warning hook. Registrations, waiting call results
// and queued events stay as they are.
void SteamAPI_Shutdown() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.shutdownCalls;
    state.counters.initialized = false;
    state.hook = nullptr;
}

void SteamAPI_RunCallbacks() {
    // Before the client's lock: expiry takes the packets' lock, which handlers take under this one.
    plat::steam::testing::ExpireHeldP2PPackets();
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    ++state.counters.runCallbacksCalls;
    std::vector<SteamApiDetail::ClientState::Pending> pending;
    // Taking the whole queue leaves state.pending empty for what handlers post, so a handler that
    // posts on every call cannot keep this loop running forever, and the vector being iterated is
    // not modified.
    pending.swap(state.pending);
    // The lock stays held while handlers run, so an object unregistering on another thread waits
    // for its call to end. Handlers may register, unregister or post: each object is looked up
    // again right before its call, so one removed by an earlier handler is not called. Callbacks
    // posted by a handler wait for the next run.
    // A call result goes to the one object waiting for its call and ends that wait; one whose
    // object is not registered yet waits for the next run, one that was cancelled is dropped.
    std::vector<SteamApiDetail::ClientState::Pending> later;
    for (SteamApiDetail::ClientState::Pending& event : pending) {
        if (event.call != k_uAPICallInvalid) {
            CCallbackBase* target = SteamApiDetail::TakeWaiting(state, event.call);
            if (target == nullptr) {
                // A handler earlier in this run may have unregistered the call. Its answer was
                // then in the local list, not in state.pending, so the call was entered in
                // cancelled; erase returns 1 here and the answer is dropped. When erase returns 0,
                // nobody has given the call up and the answer is kept for later.
                if (state.cancelled.erase(event.call) == 0) later.push_back(std::move(event));
                continue;
            }
            SteamApiDetail::Remember(state, event);
            // Cleared before Run, because the handler may register the same object for its next
            // call; clearing it afterwards would wipe the flag that registration had just set.
            target->m_nCallbackFlags &= static_cast<uint8_t>(~CCallbackBase::k_ECallbackFlagsRegistered);
            target->Run(event.bytes.empty() ? nullptr : event.bytes.data(), false, event.call);
            continue;
        }
        // Logged even when no object is registered for the id, unlike call results, which are
        // logged only once an object takes them.
        SteamApiDetail::Remember(state, event);
        // A copy, since handlers may change state.registered and invalidate its iterators. An
        // object registered by one of these handlers does not get the current event, only later
        // ones.
        std::vector<CCallbackBase*> targets;
        for (CCallbackBase* entry : state.registered) {
            if (entry->GetICallback() == event.id) targets.push_back(entry);
        }
        for (CCallbackBase* target : targets) {
            if (!SteamApiDetail::IsRegisteredFor(state, target, event.id)) continue;
            target->Run(event.bytes.empty() ? nullptr : event.bytes.data());
        }
    }
    // Answers held over go in front of events posted by handlers, which keeps posting order: with
    // A held over and B posted during the run, the next run sees A, then B.
    state.pending.insert(state.pending.begin(), std::make_move_iterator(later.begin()),
                         std::make_move_iterator(later.end()));
}

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (callback == nullptr || call == k_uAPICallInvalid) return;
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (SteamApiDetail::ClientState::WaitingResult& entry : state.waiting) {
        if (entry.object == callback) {
            entry.call = call;
            callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
            return;
        }
    }
    state.waiting.push_back({callback, call});
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
}

void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (callback == nullptr || call == k_uAPICallInvalid) return;
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (auto it = state.waiting.begin(); it != state.waiting.end(); ++it) {
        if (it->object == callback && it->call == call) {
            state.waiting.erase(it);
            break;
        }
    }
    callback->m_nCallbackFlags &= static_cast<uint8_t>(~CCallbackBase::k_ECallbackFlagsRegistered);
    // Its answer, queued or still to come, is never delivered.
    bool queued = false;
    // An answer still queued is removed directly and needs no entry in cancelled. Otherwise the
    // call number is remembered, so that an answer posted later is discarded.
    for (auto it = state.pending.begin(); it != state.pending.end(); ++it) {
        if (it->call == call) {
            state.pending.erase(it);
            queued = true;
            break;
        }
    }
    if (!queued) state.cancelled.insert(call);
}

// Registering an object that is already present only changes its id. It keeps its place in the
// list and is not added twice, so it gets each event once.
void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t callbackId) {
    if (callback == nullptr) return;
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    bool present = false;
    for (CCallbackBase* entry : state.registered) present = present || entry == callback;
    if (!present) state.registered.push_back(callback);
    callback->m_iCallback = callbackId;
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback) {
    if (callback == nullptr) return;
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    for (auto it = state.registered.begin(); it != state.registered.end(); ++it) {
        if (*it == callback) {
            state.registered.erase(it);
            break;
        }
    }
    callback->m_nCallbackFlags &= static_cast<uint8_t>(~CCallbackBase::k_ECallbackFlagsRegistered);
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

ISteamApps* SteamApps() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.counters.initialized ? &SteamApiDetail::g_apps : nullptr;
}

namespace plat::steam::testing {

void ResetUserStats();  // SteamUserStats.cpp
void ResetFriends();    // SteamFriends.cpp
void ResetNetworking();  // SteamNetworking.cpp
void ResetHub();         // SteamHub.cpp

// Runs under the client's lock, including the resets of the other modules. Clearing modeSet is
// enough to hand the choice of mode back to PLAT_STEAM.
void Reset() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.modeSet = false;
    state.counters = State();
    state.hook = nullptr;
    // Registrations are dropped without touching the objects (a test may have leaked one).
    state.registered.clear();
    state.pending.clear();
    state.waiting.clear();
    state.cancelled.clear();
    state.delivered.clear();
    state.textInput = GamepadTextInputScript();
    state.textInputCalls = GamepadTextInputCalls();
    state.gameLanguage = "english";
    ResetUserStats();
    ResetFriends();
    ResetNetworking();
    ResetHub();
}

// Returns a copy, oldest first, holding at most the last kDeliveredKept events. Events still
// queued are not in it.
std::vector<ReceivedCallback> GetDeliveredCallbacks() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return std::vector<ReceivedCallback>(state.delivered.begin(), state.delivered.end());
}

void SetGameLanguage(const std::string& language) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.gameLanguage = language;
}

void SetGamepadTextInput(const GamepadTextInputScript& script) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    state.textInput = script;
}

GamepadTextInputCalls GetGamepadTextInputCalls() {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    return state.textInputCalls;
}

void PostGamepadTextInputDismissed(bool submitted) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    SteamApiDetail::PostDismissed(state, submitted);
}

void PostOverlayActivated(bool active) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    SteamApiDetail::PostOverlay(state, active);
}

// Overrides PLAT_STEAM until Reset. A client that is already initialized stays so; the new mode
// counts at the next SteamAPI_Init.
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

// Returns false when no hook is set, which is also the case after SteamAPI_Shutdown or Reset.
bool RaiseWarning(int32_t severity, const std::string& text) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    SteamAPIWarningMessageHook_t hook = nullptr;
    {
        // Only the pointer is read under the lock. The hook itself runs after this block has
        // released it, so other threads are not held up by the hook's work.
        std::lock_guard<std::recursive_mutex> lock(state.mutex);
        hook = state.hook;
    }
    if (hook == nullptr) return false;
    hook(severity, text.c_str());
    return true;
}

void PostCallback(int32_t callbackId, const void* data, uint32_t size) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    SteamApiDetail::ClientState::Pending event{callbackId, {}};
    // A null pointer or zero size queues an event without bytes, and handlers then receive a null
    // pointer.
    if (data != nullptr && size != 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        event.bytes.assign(bytes, bytes + size);
    }
    state.pending.push_back(std::move(event));
}

void PostCallResultToDefault(SteamAPICall_t call, int32_t callbackId, const void* data, uint32_t size) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    // One cancellation swallows one answer: if call 7 was unregistered before its answer came,
    // this post finds 7, removes it and queues nothing.
    if (state.cancelled.erase(call) != 0) return;
    SteamApiDetail::ClientState::Pending event{callbackId, {}, call};
    if (data != nullptr && size != 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        event.bytes.assign(bytes, bytes + size);
    }
    state.pending.push_back(std::move(event));
}

void PostShutdown() {
    SteamShutdown_t shutdown{};
    PostCallback(SteamShutdown_t::k_iCallback, &shutdown, sizeof(shutdown));
}

// Counts plain registrations under this id; objects waiting for call results are kept in another
// list and are not included.
int32_t RegisteredCount(int32_t callbackId) {
    SteamApiDetail::ClientState& state = SteamApiDetail::Client();
    std::lock_guard<std::recursive_mutex> lock(state.mutex);
    int32_t count = 0;
    for (CCallbackBase* entry : state.registered) count += entry->GetICallback() == callbackId ? 1 : 0;
    return count;
}

}  // namespace plat::steam::testing
