// The online platform's hub on 127.0.0.1, for two games on one machine: with PLAT_STEAM_HUB
// ("127.0.0.1:PORT") set, the game joins the hub there as the user PLAT_STEAM_ID names (its persona
// PLAT_STEAM_NAME) before the platform starts, so its lobbies, peer-to-peer packets and friends
// reach the other processes on the hub; without the variable the platform stays offline.
// Main thread only: Connect before SteamAPI_Init, Disconnect after SteamAPI_Shutdown.
#pragma once

#include <string>

namespace AppPlatformHub {

// Nothing (true) without PLAT_STEAM_HUB; false with the reason when it names no loopback address
// or the hub cannot be reached or refuses the user.
bool Connect(std::string& error);
// Leaves the hub (nothing when not connected).
void Disconnect();
bool IsConnected();

}  // namespace AppPlatformHub
