// The offline client's friends interface: the overlay opened on another user and the users the
// game played with. Headless there is no overlay to show and no recent-players list, so each call
// is recorded (SteamTesting.h) and nothing else happens.
#pragma once

#include <cstdint>

#include "Platform/Steam/SteamUserStats.h"

class ISteamFriends {
public:
    // Opens the overlay's dialog (such as "steamid", the user's profile) on the user.
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    // Adds the user to the list of players recently played with.
    virtual void SetPlayedWith(CSteamID user) = 0;

protected:
    virtual ~ISteamFriends() = default;
};

// Null before SteamAPI_Init and after SteamAPI_Shutdown.
ISteamFriends* SteamFriends();
