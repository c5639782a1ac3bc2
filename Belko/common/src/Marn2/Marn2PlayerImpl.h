// The player client: hands the player's character data and status record to the embedded
// synchroniser that uploads them when due, reads one, the login or several characters of players,
// updates the login character record, reads the total death count, registers the player's
// power-stone data and reads the power-stone rankings. A client without pushes; requests and
// getters follow the feature client pattern (Marn2FeatureClient.h).
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"
#include "Belko/common/src/Marn2/PlayerStatusSyncManager.h"

namespace Marn2ClientLib {

class PlayerStatusRecord;

// One character of a player to read.
struct PlayerCharacterID {
    zk_uint32 player_id = 0;
    zk_uint32 character_id = 0;
};

// One character of the list answer.
struct PlayerCharacterRecord {
    zk_uint32 player_id = 0;
    zk_uint32 character_id = 0;
    Marn2Vector<zk_uint8> character_data;
};

// One entry of the power-stone ranking; player_info is the player-information record.
struct PowerStoneRankingRecord {
    zk_uint32 player_id = 0;
    zk_uint32 character_id = 0;
    zk_uint32 ranking_value_3 = 0;
    zk_uint32 ranking_value_4 = 0;
    zk_uint32 ranking_value_5 = 0;
    Marn2Vector<zk_uint8> player_info;
};

class Marn2Player {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;

    virtual ~Marn2Player() {}
    virtual zk_int32 UpdatePlayerCharacter(zk_uint32 characterId, const Marn2Vector<zk_uint8>& characterData) = 0;
    virtual zk_int32 GetPlayerCharacter(Status** handle, zk_uint32 playerId, zk_uint32 characterId) = 0;
    virtual zk_int32 GetPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                              Marn2Vector<zk_uint8>* characterData) = 0;
    virtual zk_int32 GetLoginPlayerCharacter(Status** handle, zk_uint32 playerId) = 0;
    virtual zk_int32 GetLoginPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                                   Marn2Vector<zk_uint8>* characterData) = 0;
    virtual zk_int32 GetPlayerCharacterList(Status** handle, const Marn2Vector<PlayerCharacterID>& ids) = 0;
    virtual zk_int32 GetPlayerCharacterListResult(Status* handle, Marn2Vector<PlayerCharacterRecord>* characters) = 0;
    virtual zk_int32 UpdateLoginPlayerCharacter(Status** handle, zk_uint32 value,
                                                const Marn2Vector<zk_uint32>& list) = 0;
    virtual zk_int32 UpdateLoginPlayerCharacterResult(Status* handle, zk_uint32* value) = 0;
    virtual zk_int32 UpdatePlayerStatus(const PlayerStatusRecord& record) = 0;
    virtual zk_int32 GetTotalDeathCount(Status** handle) = 0;
    virtual zk_int32 GetTotalDeathCountResult(Status* handle, zk_uint64* count) = 0;
    virtual zk_int32 RegisterPowerStoneData(Status** handle, zk_uint32 characterId, zk_uint32 powerStoneCount,
                                            const Marn2Vector<zk_uint8>& playerInfo) = 0;
    virtual zk_int32 GetPowerStoneRanking(Status** handle, zk_uint32 startRank, zk_uint32 count) = 0;
    virtual zk_int32 GetPowerStoneRankingResult(Status* handle, Marn2Vector<PowerStoneRankingRecord>* ranking) = 0;
    virtual zk_int32 GetPowerStoneMyRanking(Status** handle, zk_uint32 characterId) = 0;
    virtual zk_int32 GetPowerStoneMyRankingResult(Status* handle, PowerStoneRankingRecord* entry) = 0;
    virtual zk_int32 GetPowerStoneRankingRecordCount(Status** handle) = 0;
    virtual zk_int32 GetPowerStoneRankingRecordCountResult(Status* handle, zk_uint32* count) = 0;
};

class Marn2PlayerImpl : public Marn2Player, public ZKUT::ZKNonCopyable {
public:
    // Builds the synchroniser over the request manager (not owned).
    explicit Marn2PlayerImpl(RequestManager* manager);
    ~Marn2PlayerImpl() override;

    // Empty data is refused before the synchroniser sees it.
    zk_int32 UpdatePlayerCharacter(zk_uint32 characterId, const Marn2Vector<zk_uint8>& characterData) override;
    zk_int32 GetPlayerCharacter(Status** handle, zk_uint32 playerId, zk_uint32 characterId) override;
    zk_int32 GetPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                      Marn2Vector<zk_uint8>* characterData) override;
    zk_int32 GetLoginPlayerCharacter(Status** handle, zk_uint32 playerId) override;
    zk_int32 GetLoginPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                           Marn2Vector<zk_uint8>* characterData) override;
    // An empty list is sent too.
    zk_int32 GetPlayerCharacterList(Status** handle, const Marn2Vector<PlayerCharacterID>& ids) override;
    zk_int32 GetPlayerCharacterListResult(Status* handle, Marn2Vector<PlayerCharacterRecord>* characters) override;
    zk_int32 UpdateLoginPlayerCharacter(Status** handle, zk_uint32 value, const Marn2Vector<zk_uint32>& list) override;
    zk_int32 UpdateLoginPlayerCharacterResult(Status* handle, zk_uint32* value) override;
    zk_int32 UpdatePlayerStatus(const PlayerStatusRecord& record) override;
    zk_int32 GetTotalDeathCount(Status** handle) override;
    zk_int32 GetTotalDeathCountResult(Status* handle, zk_uint64* count) override;
    zk_int32 RegisterPowerStoneData(Status** handle, zk_uint32 characterId, zk_uint32 powerStoneCount,
                                    const Marn2Vector<zk_uint8>& playerInfo) override;
    zk_int32 GetPowerStoneRanking(Status** handle, zk_uint32 startRank, zk_uint32 count) override;
    zk_int32 GetPowerStoneRankingResult(Status* handle, Marn2Vector<PowerStoneRankingRecord>* ranking) override;
    zk_int32 GetPowerStoneMyRanking(Status** handle, zk_uint32 characterId) override;
    // A response without its entry does not parse: 1, nothing written.
    zk_int32 GetPowerStoneMyRankingResult(Status* handle, PowerStoneRankingRecord* entry) override;
    zk_int32 GetPowerStoneRankingRecordCount(Status** handle) override;
    zk_int32 GetPowerStoneRankingRecordCountResult(Status* handle, zk_uint32* count) override;

    PlayerStatusSyncManager& GetSynchronizer() { return m_synchronizer; }

private:
    RequestManager* m_manager;
    PlayerStatusSyncManager m_synchronizer;
};

}  // namespace Marn2ClientLib
