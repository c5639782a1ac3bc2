/*
 * Registers the player-data classes with reflection, once per process; the guard flag is plain, so
 * calls must not overlap.
 */
#include "ApplicationLibrary/Tessaline2/Source/Tessaline2Module.h"

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

void RegisterTessaline2Module() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<ZKJTD::PlayerData>("PlayerData", u"PlayerData");
    ZKRF::NameClass<ZKJTD::SteamPlayerData>("SteamPlayerData", u"SteamPlayerData");
    ZKRF::LinkBaseClass<ZKJTD::SteamPlayerData, ZKJTD::PlayerData>();
    // Static, so the constructor object outlives this call and is built only once.
    static ZKRF::ZKConcreteConstructor<ZKJTD::SteamPlayerData> steamPlayerData;
}
