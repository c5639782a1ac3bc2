// The in-process hub of the online platform: every simulated user is a Context with its own
// id, name, lobbies, peer-to-peer queues and callbacks. The default context is the offline user
// the game and the session library speak for through the global accessors (SteamMatchmaking(),
// SteamNetworking(), ...); tests add scripted peers that act through their own context and run
// their own callbacks. Callbacks and call results reach a context only inside its RunCallbacks,
// on the caller's thread, in the order the hub raised them. No authentication: test only.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Steam/SteamApi.h"

class ISteamMatchmaking;
class ISteamNetworking;
class ISteamFriends;

namespace plat::steam {

// A callback or call result as a scripted peer received it.
struct ReceivedCallback {
    int32_t id = 0;
    SteamAPICall_t call = k_uAPICallInvalid;  // 0 for a callback
    std::vector<uint8_t> bytes;

    // The data as the callback's type; zeroes where the bytes are short.
    template <class T>
    T As() const {
        T value{};
        std::memcpy(&value, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
        return value;
    }
};

class Context {
public:
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    uint64_t SteamId() const;
    bool IsDefault() const;
    // The user's name as others see it once they share a lobby.
    std::string PersonaName() const;
    void SetPersonaName(const std::string& name);

    // The user's interfaces. The default context's follow the client (null before SteamAPI_Init
    // and after SteamAPI_Shutdown); a peer's are always there.
    ISteamMatchmaking* Matchmaking();
    ISteamNetworking* Networking();
    ISteamFriends* Friends();

    // Delivers what waits for the user. The default context runs SteamAPI_RunCallbacks; a peer
    // moves its callbacks and call results, in order, into its received list.
    void RunCallbacks();
    // A peer's received callbacks since the last take, in order (empty for the default context,
    // whose callbacks go to registered objects).
    std::vector<ReceivedCallback> TakeCallbacks();

    // Whether the user vanished (Hub::Vanish).
    bool IsGone() const;

    struct Impl;
    explicit Context(Impl* impl) : m_impl(impl) {}
    ~Context();
    Impl* GetImpl() const { return m_impl; }

private:
    Impl* m_impl;
};

class Hub {
public:
    // The offline user: the game's and the session library's.
    static Context& Default();
    // A new scripted user with a fresh id (never a lobby's) and the name. It lives until
    // plat::steam::testing::Reset.
    static Context& AddPeer(const std::string& personaName);
    // The user whose id it is, or null.
    static Context* Find(uint64_t steamId);
    // The peer's client vanishes: it drops out of every lobby (the others see it disconnected),
    // packets to it are lost and its calls fail. The default context cannot vanish.
    static void Vanish(Context& peer);
};

}  // namespace plat::steam
