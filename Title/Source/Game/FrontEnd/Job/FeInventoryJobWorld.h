// What the inventory and event jobs ask of the game beside the inventory (FeItemInventory): the
// local player's game data and readiness, the bonfire event manager, the end-of-NPC-event flag, the
// room for a dropped item pack, the event values and the player information. The game's answers
// read the game manager's objects (none, false or nothing when they are missing); tests install
// their own.
//
// Contract: main thread only; every answer is O(1). Objects handed out are borrowed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class EventBonfireManager;
class GameDataPlayerInfo;
class PlayerGameData;

class FeInventoryJobWorld {
public:
    virtual ~FeInventoryJobWorld() = default;
    virtual PlayerGameData* GetPlayerGameData();
    virtual bool HasLocalPlayer();
    // The local player may use an item again (ready as soon as it exists until the character's own
    // readiness test is reachable).
    virtual bool CanLocalPlayerReuseItem();
    virtual EventBonfireManager* GetBonfireManager();
    virtual bool HasEventManager();
    // The event manager's end-of-NPC-event flag (false without an event manager) and its clearing.
    virtual bool IsNpcEventEnded();
    virtual void ClearNpcEventEnded();
    // The map's dropped-item system has room for one more item pack (false without a map).
    virtual bool HasDropRoom();
    virtual void SetEventValue(zk_uint32 index, zk_int32 value);
    // None in the running game yet.
    virtual GameDataPlayerInfo* GetPlayerInfo();
};

// The installed world, else the game's.
FeInventoryJobWorld* GetFeInventoryJobWorld();
// Not owned; null goes back to the game's.
void SetFeInventoryJobWorld(FeInventoryJobWorld* world);
