// What the online manager's queries and properties read of the running game: the language, the
// own map and position, the game's random generator, whether a multiplay flow runs, the local
// identity and the penalty time. Everything the game has not built yet (network parameter limits,
// character-type traits, the session layer's NAT list) answers as offline play.
//
// Contract: main thread only; each answer is O(1).
#pragma once

#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

class NetSvrGameLink : public INetSvrGameReader, public INetSvrPropertiesHost {
public:
    // INetSvrGameReader
    zk_int32 GetLanguageSetting() override;
    bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) override;
    bool GetPlayerPosition(zk_float32 (&position)[3]) override;
    zk_uint32 NextRandom() override;
    NetSvrManager* GetServerManager() override;
    // INetSvrPropertiesHost
    bool IsMultiplayIdle() override;
    zk_uint32 GetLocalIdentity() override;
    zk_float32 GetPenaltyTime() override;
};
