// The game manager's fallback player: the player it falls back to when the local player cannot
// be created (a title folder without the player's character rows, as MakeTitleFolder --bare
// writes), so the world, which waits for a player, still comes up; the run report names it
// "fallback". It is a plain record the game manager moves and asks: it exists from the failed
// creation until its area is unloaded, is ready, and has life 100. Whether it exists, is ready and
// is down, and its life, come from the answers a test installs when one is set. Beside it: what
// the online handles ask of the player character (LocalPlayerServices). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Status/ChrControlData.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

// What the online handles ask of the player character: whether it exists and whether it may
// cancel. The process-wide object is null until one is installed.
class LocalPlayerServices {
public:
    virtual ~LocalPlayerServices() = default;
    virtual bool HasPlayerCharacter() = 0;
    virtual bool PlayerMayCancel() = 0;
};
LocalPlayerServices* GetLocalPlayerServices();
void SetLocalPlayerServices(LocalPlayerServices* services);

// The answers a test gives in the fallback player's place (none by default: no player until the
// creation fails, ready, alive with life 100).
class FallbackPlayerAnswers {
public:
    virtual ~FallbackPlayerAnswers() = default;
    virtual bool PlayerExists() const = 0;
    // A spawn brings the player, an unloaded area takes it.
    virtual void SetPlayerExists(bool exists) = 0;
    virtual bool IsPlayerReady() const = 0;
    virtual bool IsPlayerDown() const = 0;
    virtual zk_int32 GetPlayerLife() const = 0;
};
// Not owned; null: the defaults.
void SetFallbackPlayerAnswers(FallbackPlayerAnswers* answers);
// Whether the fallback player exists, and its change by a failed creation or a forget.
bool FallbackPlayerExists();
void SetFallbackPlayerExists(bool exists);


class PlayerCharacter {
public:
    ChrControlData control{};
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The status check: the life value.
    zk_int32 GetLife() const;
    void Control(zk_int32 command, zk_int32 argument);
    // The ready-check component's answer.
    bool IsReady() const;
    // Flag 0x200000 and mode 3 in the control record: the player is leaving the world.
    void MarkLeaving();
    // Writes a new physics position and marks it as changed.
    void SetPhysicsPosition(const zk_float32* newPosition);
    bool IsPositionChanged() const { return positionChanged; }
    void ResetCycle();
    // The map-change hook of the player's part that follows the map.
    void OnMapChanged(zk_int32 mapId) { GameCallLog::AddValue("PlayerCharacter", "MapChanged", mapId); }
    bool positionChanged = false;
};

// Holds the fallback player of a failed creation. The game manager makes one with its character
// manager.
class FallbackPlayerWorld {
public:
    // The player character, or null while none exists.
    PlayerCharacter* GetPlayer();
    // The player leaves with the unloaded area; a new spawn brings one back.
    void ForgetPlayer() {
        GameCallLog::Add("LocalPlayer", "Forget");
        SetFallbackPlayerExists(false);
    }
    bool IsPlayerReady() const;

private:
    PlayerCharacter m_player;
};
