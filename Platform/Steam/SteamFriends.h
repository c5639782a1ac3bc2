// The client's friends interface: names, lobby company, the overlay opened on another user and the
// users the game played with. Headless there is no overlay to show and no recent-players list, so
// those calls are recorded (SteamTesting.h) and nothing else happens. Another user's name is
// known once the two share a lobby (the hub, SteamHub.h); a test may withhold it and announce it
// later with PersonaStateChange_t. Interface calls are thread-safe.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamUserStats.h"

class ISteamFriends {
public:
    // The caller's own name (UTF-8); lives as long as the user.
    virtual const char* GetPersonaName() = 0;
    // The user's name (UTF-8); "" until the caller shares a lobby with the user, or while a test
    // withholds it. The text lives until the user's name changes.
    virtual const char* GetFriendPersonaName(CSteamID user) = 0;
    // Whether the user is a member of the lobby (source), as the caller, who must be in it too,
    // sees it.
    virtual bool IsUserInSource(CSteamID user, CSteamID source) = 0;
    // Opens the overlay's dialog (such as "steamid", the user's profile) on the user.
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    // Adds the user to the list of players recently played with.
    virtual void SetPlayedWith(CSteamID user) = 0;

protected:
    virtual ~ISteamFriends() = default;
};

// Null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamFriends* SteamFriends();

// Bits of PersonaStateChange_t::m_nChangeFlags.
enum EPersonaChange : int32_t {
    k_EPersonaChangeName = 0x0001,
};

// What the receiver knows of the user changed (m_nChangeFlags says what).
struct PersonaStateChange_t {
    enum { k_iCallback = 304 };
    uint64_t m_ulSteamID;
    int32_t m_nChangeFlags;
};
