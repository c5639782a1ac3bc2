// What the hub's files (client, user, friends, networking, lobbies) tell each other; nothing
// outside Platform/Steam includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamTesting.h"

class ISteamMatchmaking;
class ISteamNetworking;

namespace plat::steam::testing {

// SteamApi.cpp: queues a call result for the default user (dropped when the call was cancelled).
void PostCallResultToDefault(SteamAPICall_t call, int32_t callbackId, const void* data, uint32_t size);

// SteamUserStats.cpp: the default user's id, whether or not the client runs.
uint64_t DefaultUserId();

// SteamHub.cpp: queues a callback (call 0) or call result at the user; nothing for an unknown or
// vanished user. Never called with a lock of the hub's files held.
void PostToUser(uint64_t user, int32_t callbackId, SteamAPICall_t call, const void* data, uint32_t size);
// The default user's names and lobby company, as SteamFriends() answers them.
const char* PersonaNameOf(uint64_t user);
const char* FriendPersonaNameFor(uint64_t caller, uint64_t user);
bool IsUserInLobbyFor(uint64_t caller, uint64_t user, uint64_t lobby);

// SteamNetworking.cpp: a peer's own packet queues (added with the peer, gone at Reset).
void AddPeerNetworking(uint64_t peer);
ISteamNetworking* PeerNetworking(uint64_t peer);
void VanishPeerNetworking(uint64_t peer);
std::vector<P2PSend> PeerP2PSends(uint64_t peer);
std::vector<uint64_t> PeerP2PSessions(uint64_t peer);

// The loopback client (Platform/Steam/Loopback), once installed as the process's user: lobbies,
// packets and other users' names then live in the hub's process. Null: the in-process hub.
struct RemoteBackend {
    ISteamMatchmaking* matchmaking = nullptr;
    ISteamNetworking* networking = nullptr;
    const char* (*friendName)(uint64_t user) = nullptr;
    bool (*userInSource)(uint64_t user, uint64_t source) = nullptr;
    // Moves what the client's connection brought into the callback queue; called at the start of
    // every SteamAPI_RunCallbacks, before the client's lock.
    void (*beforeRunCallbacks)() = nullptr;
};
void SetRemoteBackend(const RemoteBackend* backend);
const RemoteBackend* GetRemoteBackend();

// SteamHub.cpp: a scripted user with the given id and name (for a hub serving other processes);
// null when the id is 0, the default user's, or any user's since Reset.
Context* AddPeerWithId(uint64_t id, const std::string& personaName);

// SteamNetworking.cpp: the peer's sends are no longer kept for GetP2PSends (a hub's remote user
// sends for as long as the hub runs).
void StopLoggingPeerSends(uint64_t peer);
// SteamNetworking.cpp: takes the peer's readable packets of every channel, in arrival order, after
// expiring its held ones.
std::vector<P2PSend> TakePeerReadable(uint64_t peer);

}  // namespace plat::steam::testing
