// The enemy table's view of the running game: the generator records of the local player's current
// map block, their characters and operators, and the player table's ids and positions. Installed
// with the game's side of the basic manager. Every answer is "none" while the game world, its
// enemy generators or the player table are missing. Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetEnemyGame.h"

class NetEnemyGameLink final : public INetEnemyGame {
public:
    static NetEnemyGameLink& Instance();

    bool IsMultiplayWorldLoaded() override;
    zk_int32 GetMultiplayState() override;
    zk_int16 GetOwnId() override;
    bool GetLocalPosition(zk_float32 (&out)[3]) override;
    zk_int32 GetRemotePlayers(NetEnemyRemotePlayer (&out)[3]) override;
    bool HasCharacterOfId(zk_int16 id) override;
    bool GetIdOfMember(const ZKJT::JTPlayerDataHandle& member, zk_int16& id) override;
    zk_int32 GetLocalBlock() override;
    zk_int32 GetEntryCount(zk_int32 block) override;
    void* GetEntry(zk_int32 block, zk_int32 index) override;
    bool IsEntryValid(void* entry) override;
    zk_uint32 GetSyncId(void* entry) override;
    bool HasCharacter(void* entry) override;
    bool HasController(void* entry) override;
    bool IsBoundToWorldOwner(void* entry) override;
    bool HasWideRange(void* entry) override;
    bool GetPosition(void* entry, zk_float32 (&out)[3]) override;
    void SetControlMode(void* entry, zk_int32 mode) override;
    void GetAiValues(void* entry, NetEnemyAiValues& out) override;
    void SetAiValues(void* entry, const NetEnemyAiValues& values) override;
    void HandAiFlagToAi(void* entry) override;
    bool ReadState(void* entry, NetEnemyStateValues& out) override;
    void ApplyState(void* entry, const NetEnemyStateValues& state) override;
    void SetUpSpEffectGroup() override;
};
