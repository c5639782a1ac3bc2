// The player watcher's view of the running game: the map entity the map manager follows (the
// collision part under the local player), the area that built it and that area's data, the local
// player character's world matrix, hit points, affiliation and target, and the event manager's
// summon lock byte. Installed with the game's side of the basic manager. Every answer is "none"
// while the game world or the part it reads is missing. Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetPlayerWatcher.h"

class NetPlayerWatcherGameLink final : public INetPlayerWatcherGame {
public:
    static NetPlayerWatcherGameLink& Instance();

    bool ReadFollowedEntity(zk_int32& mapId, zk_int32& areaId) override;
    bool FindAreaRecord(zk_int32 areaId, zk_uint8& slotKey, const void*& record) override;
    zk_int32 GetAffiliation() override;
    bool ReadLocalCharacter(Matrix44& world, bool& alive) override;
    bool ReadEventByte(zk_uint8& value) override;
    void* GetPlayerTargetEntity() override;
    void NotifyLocalDeath() override;
};
