// The client's lobbies, in process (the hub, SteamHub.h): a user creates a lobby and owns it,
// other users join it by its id and leave it. Every member sees the members in join order, the
// owner first at creation; when the owner leaves, the earliest remaining member owns the lobby,
// and a lobby whose last member left is gone. Lobby ids and user ids lie in distinct ranges.
//
// CreateLobby and JoinLobby answer a call handle (0: failed, nothing will arrive) whose call
// result (LobbyCreated_t, LobbyEnter_t) arrives inside the caller's RunCallbacks. A join raises
// LobbyChatUpdate_t (entered) at the earlier members before the joiner's LobbyEnter_t; a leave
// raises it (left) at the remaining members, a vanished client's departure (disconnected) too.
// The member queries answer only for lobbies the caller is in. Interface calls are thread-safe.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamApi.h"
#include "Platform/Steam/SteamUserStats.h"

enum ELobbyType : int32_t {
    k_ELobbyTypePrivate = 0,
    k_ELobbyTypeFriendsOnly = 1,
    k_ELobbyTypePublic = 2,
    k_ELobbyTypeInvisible = 3,
};

// The answer to a join.
enum EChatRoomEnterResponse : uint32_t {
    k_EChatRoomEnterResponseSuccess = 1,
    k_EChatRoomEnterResponseDoesntExist = 2,
    k_EChatRoomEnterResponseNotAllowed = 3,
    k_EChatRoomEnterResponseFull = 4,
    k_EChatRoomEnterResponseError = 5,
};

// What happened to a member (bits of LobbyChatUpdate_t::m_rgfChatMemberStateChange).
enum EChatMemberStateChange : uint32_t {
    k_EChatMemberStateChangeEntered = 0x0001,
    k_EChatMemberStateChangeLeft = 0x0002,
    k_EChatMemberStateChangeDisconnected = 0x0004,
    k_EChatMemberStateChangeKicked = 0x0008,
    k_EChatMemberStateChangeBanned = 0x0010,
};

// The result code of a lobby's creation that succeeded.
constexpr int32_t k_EResultOK = 1;

// The most members a lobby holds; a creation asking for more (or for none) gets this many.
constexpr int32_t k_nMaxLobbyMembers = 250;

class ISteamMatchmaking {
public:
    // Creates a lobby of the type for at most maxMembers (1..250, else 250) owned by the caller.
    virtual SteamAPICall_t CreateLobby(ELobbyType lobbyType, int32_t maxMembers) = 0;
    // Joins the lobby: LobbyEnter_t says 1 (joined, or already a member), 2 (no such lobby) or
    // 4 (full).
    virtual SteamAPICall_t JoinLobby(CSteamID lobby) = 0;
    // Leaves the lobby; nothing when the caller is not in it.
    virtual void LeaveLobby(CSteamID lobby) = 0;
    // 0 unless the caller is in the lobby.
    virtual int32_t GetNumLobbyMembers(CSteamID lobby) = 0;
    // The member at the index (join order); user 0 when out of range or not a member.
    virtual CSteamID GetLobbyMemberByIndex(CSteamID lobby, int32_t index) = 0;
    // User 0 unless the caller is in the lobby.
    virtual CSteamID GetLobbyOwner(CSteamID lobby) = 0;

protected:
    virtual ~ISteamMatchmaking() = default;
};

// The library's (default) user's lobbies; null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamMatchmaking* SteamMatchmaking();

// The answer to CreateLobby: result 1 and the new lobby, or another result and lobby 0.
struct LobbyCreated_t {
    enum { k_iCallback = 513 };
    int32_t m_eResult;
    uint64_t m_ulSteamIDLobby;
};

// The answer to JoinLobby.
struct LobbyEnter_t {
    enum { k_iCallback = 504 };
    uint64_t m_ulSteamIDLobby;
    uint32_t m_rgfChatPermissions;
    bool m_bLocked;
    uint32_t m_EChatRoomEnterResponse;
};

// A member of a lobby the receiver is in entered, left or vanished.
struct LobbyChatUpdate_t {
    enum { k_iCallback = 506 };
    uint64_t m_ulSteamIDLobby;
    uint64_t m_ulSteamIDUserChanged;
    uint64_t m_ulSteamIDMakingChange;
    uint32_t m_rgfChatMemberStateChange;
};
