// What the NPC phantom manager asks of the running game: the enemy-generator entries that spawn
// the phantoms (by their 32-bit entity handle word), the phantoms' characters, the character
// manager's state, the per-type times and what the host and guest directions show and report.
// The game's online layer installs an answer while the game runs; without one no generated
// handle resolves, so no phantom ever starts. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

class INetNpcPhantomGame {
public:
    // The state of a phantom's character.
    enum CharacterState : zk_int32 { kNoCharacter = 0, kAlive = 2, kDead = 3 };

    virtual ~INetNpcPhantomGame() = default;

    // ---- The game manager
    // The game manager's multiplay flag: while set, nothing is generated and no death recorded.
    virtual bool IsGameMultiplayFlag() = 0;
    // The character manager's state value (the announcement waits while it is above 3).
    virtual zk_int32 GetCharacterManagerState() = 0;

    // ---- The enemy-generator entries
    // Resolves the handle to its generator entry and answers the entry's multiplay type; false
    // when the entry is gone (type untouched).
    virtual bool ResolveGenerator(zk_uint32 handle, zk_uint8* type) = 0;
    // Whether the generator system still counts the entry active.
    virtual bool IsGeneratorActive(zk_uint32 handle) = 0;
    // The generator system is told that the entry's phantom is present (flag 1 on the host, 0 on
    // a guest), or that it is gone.
    virtual void NotifyPhantomPresent(zk_uint32 handle, zk_int32 flag) = 0;
    virtual void NotifyPhantomGone(zk_uint32 handle) = 0;

    // ---- The entry's character (null or kNoCharacter when it has none)
    virtual CharacterCtrl* GetCharacter(zk_uint32 handle) = 0;
    virtual CharacterState GetCharacterState(zk_uint32 handle) = 0;
    // A character whose controller chain holds the player controller.
    virtual bool IsPlayerTypeCharacter(zk_uint32 handle) = 0;
    // The character vanishes within the seconds given (nothing while it already vanishes).
    virtual void StartVanish(zk_uint32 handle, zk_float32 seconds) = 0;
    // The per-frame special-effect check of a player-type phantom.
    virtual void CheckPhantomEffects(zk_uint32 handle) = 0;

    // ---- Times of a multiplay type
    // The present phase's time of the type (-1: no limit, the value without parameters).
    virtual zk_float32 GetStayTime(zk_uint8 type) = 0;
    // The seconds the character layer adds to the network leave time for the type.
    virtual zk_float32 GetTypeLeaveTime(zk_uint8 type) = 0;

    // ---- What the directions show and report
    // The multiplay notice of the number for the type.
    virtual void ShowMultiplayNotice(zk_int32 number, zk_uint8 type) = 0;
    // The phantom's name in the arrival message of the host (true) or the guest (false).
    virtual void ShowArrivalMessage(zk_uint32 handle, bool host) = 0;
    // The arrival rumble (22010000 at strength 1.0).
    virtual void StartArrivalRumble() = 0;
    // The phantom's name in the message of the id.
    virtual void ShowNameMessage(zk_int32 messageId, zk_uint32 handle) = 0;
    // The event system's result manager is handed (type, hostile flag, the phantom's name).
    virtual void ReportMultiplayResult(zk_uint8 type, bool hostile, zk_uint32 handle) = 0;
    // The summon-sign side is told of an announced phantom of the type (type, 2).
    virtual void NotifySummonSignOfPhantom(zk_uint8 type, zk_int32 value) = 0;
};

// The installed answer (not owned), or null.
INetNpcPhantomGame* NetGetNpcPhantomGame();
void NetSetNpcPhantomGame(INetNpcPhantomGame* game);
