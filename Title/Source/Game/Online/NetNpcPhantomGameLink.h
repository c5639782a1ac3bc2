// The NPC phantom manager's view of the running game: generator entries by their entity handle
// (the generator's kind gives the multiplay type), the character each spawned, and the game
// manager's multiplay flag. Installed with the game's side of the basic manager. Every answer is
// "none" while the game world or the entry is missing. Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetNpcPhantomGame.h"

class NetNpcPhantomGameLink final : public INetNpcPhantomGame {
public:
    static NetNpcPhantomGameLink& Instance();

    bool IsGameMultiplayFlag() override;
    zk_int32 GetCharacterManagerState() override;
    bool ResolveGenerator(zk_uint32 handle, zk_uint8* type) override;
    bool IsGeneratorActive(zk_uint32 handle) override;
    void NotifyPhantomPresent(zk_uint32 handle, zk_int32 flag) override;
    void NotifyPhantomGone(zk_uint32 handle) override;
    CharacterCtrl* GetCharacter(zk_uint32 handle) override;
    CharacterState GetCharacterState(zk_uint32 handle) override;
    bool IsPlayerTypeCharacter(zk_uint32 handle) override;
    void StartVanish(zk_uint32 handle, zk_float32 seconds) override;
    void CheckPhantomEffects(zk_uint32 handle) override;
    zk_float32 GetStayTime(zk_uint8 type) override;
    zk_float32 GetTypeLeaveTime(zk_uint8 type) override;
    void ShowMultiplayNotice(zk_int32 number, zk_uint8 type) override;
    void ShowArrivalMessage(zk_uint32 handle, bool host) override;
    void StartArrivalRumble() override;
    void ShowNameMessage(zk_int32 messageId, zk_uint32 handle) override;
    void ReportMultiplayResult(zk_uint8 type, bool hostile, zk_uint32 handle) override;
    void NotifySummonSignOfPhantom(zk_uint8 type, zk_int32 value) override;
};
