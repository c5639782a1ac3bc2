// The online platform's client interface the game is written against, the offline part: one
// local user, or a platform that is not running (SteamAPI_Init fails, which the game answers by
// ending with 0). Select "not running" with PLAT_STEAM=not-running or the test control.
//
// The accessors answer null before SteamAPI_Init succeeded and after SteamAPI_Shutdown.
// Callbacks would arrive inside SteamAPI_RunCallbacks on its caller's thread; the offline user
// raises none yet.
#pragma once

#include <cstdint>

enum ENotificationPosition : int32_t {
    k_EPositionTopLeft = 0,
    k_EPositionTopRight = 1,
    k_EPositionBottomLeft = 2,
    k_EPositionBottomRight = 3,
};

// Severity 0 is a message, 1 a warning.
typedef void (*SteamAPIWarningMessageHook_t)(int32_t severity, const char* text);

class ISteamClient {
public:
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;

protected:
    virtual ~ISteamClient() = default;
};

class ISteamUtils {
public:
    virtual uint32_t GetAppID() = 0;
    virtual void SetOverlayNotificationPosition(ENotificationPosition position) = 0;

protected:
    virtual ~ISteamUtils() = default;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
ISteamClient* SteamClient();
ISteamUtils* SteamUtils();
