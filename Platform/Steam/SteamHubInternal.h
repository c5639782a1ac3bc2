// What the hub's files (client, user, friends, networking, lobbies) tell each other; nothing
// outside Platform/Steam includes it.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamTesting.h"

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

}  // namespace plat::steam::testing
