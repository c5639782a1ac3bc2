// The session library's start-up registration.
#pragma once

// Names the player-data runtime classes ("PlayerData", "SteamPlayerData"), links SteamPlayerData
// to PlayerData and registers its constructor without arguments, through which the player-data
// manager creates players by class. Call it on the start-up thread after
// ZKRF::RegisterReflectionModule; a second call does nothing.
void RegisterTessaline2Module();
