// What the summon and duel flows of one summon manager ask of the running game: the local player
// (its character, place, rank, name and spawn record), the map and the playthrough round, the
// event points of duel fields, the session (join, own ready and arriving states, kicks), the
// host's world data (built from and applied to the world's owners), the arrival item, the relation
// events between arriving players and the enemy synchronisation's reset. The manager's own share
// (counters, member records, notices, packets) is NetSummonManagerFlowOwner's.
//
// Contract: main thread only; the manager outlives the owner's use by its flows. Without a
// running game every answer is the base's offline one.
#pragma once

#include "Title/Source/Network/Session/NetSummonManagerFlowOwner.h"

class NetGameSummonFlowOwner : public NetSummonManagerFlowOwner {
public:
    explicit NetGameSummonFlowOwner(NetSummonManager& manager)
        : NetSummonManagerFlowOwner(manager), m_summonManager(manager) {}

    NetSummonManager& GetManager() const { return m_summonManager; }
    // The local player's name as its status record keeps it (empty without one).
    static std::u16string LocalName();

    // The online service properties' multiplay check; a break-in is forced on the host. Offline
    // (no properties) nothing refuses.
    bool AcceptsMultiplay(zk_int32 multiplayType, bool breakIn) override;
    void KickMember(const ZKJT::JTPlayerDataHandle& member) override;

    bool HasLocalPlayer() override;
    bool HasLocalCharacterData() override;
    bool GetLocalPlace(NetPlaceRecord& out) override;
    zk_int32 GetCurrentMapId() override;
    zk_uint32 GetServerIdWord() override;
    zk_uint8 GetCurrentRound() override;
    zk_uint8 GetLocalRank() override;
    bool GetDuelFieldPlace(zk_int32 fieldId, NetPlaceRecord& out) override;
    bool GetMemberCharacterPlace(const ZKJT::JTPlayerDataHandle& member, NetPlaceRecord& out) override;

    // The search result is the host's session record.
    bool JoinSession(const void* searchResult) override;
    void SetOwnReady() override;
    void SetOwnArriving() override;
    bool IsWorldBusy() override;
    void ApplyWorldData(const NetWorldDataRecord& world) override;
    void StartRelationJobs(zk_int32 multiplayType, zk_float32 delay) override;
    void ApplyArrivalItem(zk_int32 itemId) override;
    void ResetEnemySync() override;
    void WriteSpawnPlace(const NetPlaceRecord& place) override;
    std::u16string GetOwnName() override;

    void BuildWorldData(NetWorldDataRecord& world) override;

private:
    NetSummonManager& m_summonManager;
};
