// Test control of the offline online-platform client: whether the platform runs, and what the
// game did with it. Game code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamHub.h"
#include "Platform/Steam/SteamUserStats.h"

namespace plat::steam::testing {

enum class Mode { Offline, NotRunning };

// Offline (unless PLAT_STEAM says otherwise), shut down, every counter 0, no hook; the hub holds
// the default user only (peers, lobbies and ids start anew).
void Reset();
void SetMode(Mode mode);

struct State {
    bool initialized = false;
    int32_t initCalls = 0;
    int32_t shutdownCalls = 0;
    int32_t runCallbacksCalls = 0;
    bool warningHookSet = false;
    int32_t overlayPosition = -1;  // -1: never set
};
State GetState();
// Sends a text to the installed warning hook, as the client would; false without a hook.
bool RaiseWarning(int32_t severity, const std::string& text);

// The offline user's game language (Reset: "english").
void SetGameLanguage(const std::string& language);

// Queues a callback of the id with a copy of the bytes; the next SteamAPI_RunCallbacks delivers
// it. Reset drops queued callbacks and registrations.
void PostCallback(int32_t callbackId, const void* data, uint32_t size);
// Queues a SteamShutdown_t.
void PostShutdown();
// The number of objects registered for the id.
int32_t RegisteredCount(int32_t callbackId);

// The gamepad text input of the offline user. Reset switches the overlay off (a headless client
// has none) and restores the other defaults below.
struct GamepadTextInputScript {
    bool overlayEnabled = false;
    bool showAccepted = true;
    // What the player does once an accepted ShowGamepadTextInput opened the entry; the callbacks
    // it raises (after the overlay's opening) wait for the next SteamAPI_RunCallbacks. None: the
    // entry stays open until the test posts callbacks itself.
    enum class Outcome { None, Submitted, Dismissed, OverlayClosed };
    Outcome outcome = Outcome::None;
    // The bytes the platform holds as the entered text (any bytes: a misbehaving platform).
    std::string enteredText;
    // What GetEnteredGamepadTextLength answers; the text's size when unset.
    bool reportLength = false;
    uint32_t reportedLength = 0;
    // What GetEnteredGamepadTextInput answers. It copies as many bytes of the text as fit the
    // buffer and a terminator only when one fits after them.
    bool fetchSucceeds = true;
};
void SetGamepadTextInput(const GamepadTextInputScript& script);
struct GamepadTextInputCalls {
    int32_t isOverlayEnabled = 0;
    int32_t show = 0;
    int32_t getLength = 0;
    int32_t getText = 0;
    int32_t lastInputMode = -1;
    int32_t lastLineMode = -1;
    std::string lastDescription;
    uint32_t lastCharMax = 0;
    uint32_t lastTextSize = 0;  // the buffer size of the last GetEnteredGamepadTextInput
};
GamepadTextInputCalls GetGamepadTextInputCalls();
// Queues the player's end of the entry, as the platform sends it.
void PostGamepadTextInputDismissed(bool submitted);
void PostOverlayActivated(bool active);

// User statistics. Reset logs the user on, with no achievements and both results 1.
void SetLoggedOn(bool loggedOn);
// Adds (or replaces) an achievement of the offline user.
void DefineAchievement(const std::string& name, const std::string& displayName, const std::string& description,
                       bool achieved);
// Whether the achievement is set; false for an unknown name.
bool IsAchievementSet(const std::string& name);
// The result codes the next answers to RequestCurrentStats and StoreStats carry.
void SetStatsResults(int32_t receivedResult, int32_t storedResult);
struct StatsCalls {
    int32_t requestCurrentStats = 0;
    int32_t setAchievement = 0;
    int32_t storeStats = 0;
};
StatsCalls GetStatsCalls();

// The offline user's id and authentication tickets. Reset restores the default id, result 1 and
// no tickets issued.
constexpr uint64_t kDefaultSteamId = 0x0110000100000001ull;
void SetSteamId(uint64_t steamId);
// The result the next tickets' GetAuthSessionTicketResponse_t carry.
void SetTicketResult(int32_t result);
// What a game server's check of a presented ticket answers: true for the exact bytes of a ticket
// issued since Reset, with the id of the user it was issued to.
bool ValidateTicket(const void* ticket, uint32_t length, uint64_t* steamId);
// The same check for a ticket that another process issued (a game server in a process of its
// own has no record of it): true when the bytes are exactly the ticket the offline back-end makes
// for the user id and handle the ticket carries, with that user's id. It proves only that the
// ticket is well formed, not that it was ever issued or is still live.
bool ValidateTicketOfAnyProcess(const void* ticket, uint32_t length, uint64_t* steamId);
uint32_t IssuedTicketCount();
// Called inside GetAuthSessionTicket after its answer is queued and before the handle is
// returned, as another thread running the callbacks at that moment would; nullptr (the default
// after Reset) for none.
void SetTicketPostedHook(void (*hook)());

// The overlay openings of the friends interface since Reset, in order.
struct OverlayOpening {
    std::string dialog;
    uint64_t steamId = 0;
};
std::vector<OverlayOpening> GetOverlayOpenings();
// The Steam IDs the friends interface's SetPlayedWith received since Reset, in order.
std::vector<uint64_t> GetPlayedWith();

// Peer-to-peer packets (SteamNetworking.h). Reset drops every send, session and queued packet and
// ends the refusal.
struct P2PSend {
    uint64_t from = 0;
    uint64_t to = 0;
    int32_t sendType = -1;
    int32_t channel = 0;
    std::vector<uint8_t> bytes;
};
// What the offline user sent since Reset (or ClearP2PSends), in order; refused packets are not
// in it.
std::vector<P2PSend> GetP2PSends();
void ClearP2PSends();
// While set, every SendP2PPacket of the offline user is refused.
void RefuseP2PSends(bool refuse);
// A scripted peer sends a packet to the offline user, under the same size rules; false when
// refused. The first packet without a session is held and queues a P2PSessionRequest_t.
bool SendP2PFromPeer(uint64_t from, const void* data, uint32_t size, int32_t sendType, int32_t channel = 0);
// Faults the peers' unreliable packets meet on their way, counted over the unreliable packets
// since the call (1 the first); 0 for none. Reliable packets are always ordered and lossless.
struct UnreliableFaults {
    uint32_t dropEvery = 0;       // every nth is accepted by the send and lost
    uint32_t duplicateEvery = 0;  // every nth arrives twice
    uint32_t reorderEvery = 0;    // every nth overtakes the packet queued before it
};
void SetUnreliableFaults(const UnreliableFaults& faults);
// The users the offline user has a session with (accepted, or sent to), in id order.
std::vector<uint64_t> GetP2PSessions();
// A packet held 10 s of the process clock without its session being accepted is dropped, and its
// sender gets a P2PSessionConnectFail_t with error 4. The scripted peers have no callbacks of
// their own, so those failures are recorded here, in order. Held packets expire at every
// SteamAPI_RunCallbacks, IsP2PPacketAvailable, AcceptP2PSessionWithUser and peer send.
struct P2PFailure {
    uint64_t peer = 0;
    uint8_t error = 0;
};
std::vector<P2PFailure> GetP2PFailuresAtPeers();

// The default context's callbacks and call results delivered by SteamAPI_RunCallbacks since
// Reset, in order (the last 256), whether or not an object took them.
std::vector<ReceivedCallback> GetDeliveredCallbacks();

// Lobbies, as the hub holds them, in creation order.
struct LobbyInfo {
    uint64_t id = 0;
    uint64_t owner = 0;
    int32_t type = 0;
    int32_t maxMembers = 0;
    std::vector<uint64_t> members;  // join order
};
std::vector<LobbyInfo> GetLobbies();
// How every following CreateLobby (of any user) is answered: with the result (1 creates the
// lobby; any other creates none and carries lobby 0), not at all (answer false: the handle is
// given, nothing arrives), or with call handle 0 (failCall). Reset: result 1, answered.
struct CreateLobbyScript {
    int32_t result = 1;
    bool answer = true;
    bool failCall = false;
};
void SetCreateLobbyScript(const CreateLobbyScript& script);
// The lobby ids lie from here upwards, the peers' user ids from kFirstPeerId.
constexpr uint64_t kFirstLobbyId = 0x0186000000000001ull;
constexpr uint64_t kFirstPeerId = 0x0110000100010001ull;

// While withheld, GetFriendPersonaName of the user answers "" everywhere. Ending it raises
// PersonaStateChange_t (name) at every user sharing a lobby with the user.
void WithholdPersonaName(uint64_t user, bool withhold);
// Queues a PersonaStateChange_t about the user at the context.
void PostPersonaStateChange(Context& to, uint64_t user, int32_t changeFlags);

// A context's peer-to-peer sends (to anyone) since Reset, in order, and its sessions in id order.
// For the default context they are GetP2PSends and GetP2PSessions.
std::vector<P2PSend> GetP2PSends(const Context& from);
std::vector<uint64_t> GetP2PSessions(const Context& of);

// Voice of the default user. PCM the microphone picks up while recording (ignored otherwise).
void InjectVoice(const void* pcm, uint32_t size);
bool IsVoiceRecording();
struct VoiceCalls {
    int32_t startRecording = 0;
    int32_t stopRecording = 0;
    int32_t getAvailableVoice = 0;
    int32_t getVoice = 0;
    int32_t decompressVoice = 0;
    uint32_t lastSampleRate = 0;  // of the last DecompressVoice
};
VoiceCalls GetVoiceCalls();
// The compressed voice GetVoice gives for the sound (what a peer's voice packet carries).
std::vector<uint8_t> EncodeVoice(const void* pcm, uint32_t size);
// The connection to the platform's servers: BLoggedOn follows it and SteamServersConnected_t /
// SteamServersDisconnected_t (result 3) is queued when it changes.
void SetServersConnected(bool connected);

}  // namespace plat::steam::testing
