// What the online manager's queries and properties read of the running game: the language, the
// own map and position, the game's random generator, whether a multiplay flow runs, the local
// identity and the penalty time. Everything the game has not built yet (network parameter limits,
// character-type traits, the session layer's NAT list) answers as offline play.
//
// Contract: main thread only; each answer is O(1).
#pragma once

#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/MultiPlayPenaltyCtrl.h"

class NetSvrGameLink : public INetSvrGameReader, public INetSvrPropertiesHost {
public:
    // INetSvrGameReader
    zk_int32 GetLanguageSetting() override;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override;
    bool GetPlayerPosition(zk_float32 (&position)[3]) override;
    // The local player's character type; its location counts as type 5 with value 0 until the
    // location handles of the multiplayer layer land.
    bool GetPlayerCharacter(zk_int32* characterType, zk_int32* locationType, zk_int32* locationValue) override;
    // The local player's level, the playthrough round and its covenant (its affiliation; 0 for
    // none); no game-data word, covenant rank, game-data flag or bonfire list reaches the online
    // layer yet (0, none).
    bool GetMatchingInputs(MatchingInputs& out) override;
    // The local player's ground handle: its kind, and whether the map block table resolves it
    // (a map entity for kind 1, a map hit for kind 7).
    bool GetPlayerGround(zk_uint32* kind, bool* known) override;
    zk_uint32 NextRandom() override;
    NetSvrManager* GetServerManager() override;
    bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) override;
    bool IsLoadedMapId(zk_uint32 mapId) override;
    // The area rows of the network parameters (the default row left out): map id and the flag
    // byte at 24; none while the parameters have not loaded.
    void GetMapRecords(std::vector<MapRecord>& out) override;
    // INetSvrPropertiesHost
    bool IsMultiplayIdle() override;
    zk_uint32 GetLocalIdentity() override;
    zk_float32 GetPenaltyTime() override;
    // The local player's multiplay penalty, which the properties reset, tick, save and load.
    INetSvrPenalty* GetPenalty() override { return &penalty; }
    // Mode 1 asks whether the type may be hosted, mode 0 whether it may be joined; a value of 2
    // marks the type's kind-2 variant.
    bool PenaltyAllows(zk_int32 characterType, zk_int32 mode, zk_int32 value) override;

    MultiPlayPenaltyCtrl penalty;
};
