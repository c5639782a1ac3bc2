// The local player's place as the multiplayer layer sees it, watched once per frame: the map id,
// the area and its slot key, the character's world matrix and whether it is alive, and the event
// manager's watched byte. It tells the server features which player-status items changed, tells
// its area listeners about slot key and slot set changes and gives the summon manager the local
// player's death.
//
// Contract: main thread only; Update is O(listeners) (at most 16). What it reads of the game comes
// through INetPlayerWatcherGame, which the game installs (NetSetPlayerWatcherGame); without one, or
// while the game has no map manager or no followed map entity, Update leaves everything as it was.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class NetAreaEventLisnter;
class NetBasicManager;

// What the watcher reads of the running game. Every answer defaults to "none".
class INetPlayerWatcherGame {
public:
    virtual ~INetPlayerWatcherGame() = default;
    // The map id and the current area id (-1: none) of the map entity the map manager follows;
    // false without a map manager or without that entity.
    virtual bool ReadFollowedEntity(zk_int32& mapId, zk_int32& areaId) {
        (void)mapId;
        (void)areaId;
        return false;
    }
    // The map's record of the area: its slot key byte and its data; false without one.
    virtual bool FindAreaRecord(zk_int32 areaId, zk_uint8& slotKey, const void*& record) {
        (void)areaId;
        (void)slotKey;
        (void)record;
        return false;
    }
    // The local player's current affiliation (0: none).
    virtual zk_int32 GetAffiliation() { return 0; }
    // The event system's current event id; false when none is set.
    virtual bool GetCurrentEventId(zk_int32& eventId) {
        (void)eventId;
        return false;
    }
    // The local player character's world matrix and whether its hit points are above zero;
    // false without a character.
    virtual bool ReadLocalCharacter(Matrix44& world, bool& alive) {
        (void)world;
        (void)alive;
        return false;
    }
    // The event manager's watched byte; false without an event manager.
    virtual bool ReadEventByte(zk_uint8& value) {
        (void)value;
        return false;
    }
    // The entity the local player's character targets when its target handle resolves to that
    // same entity; null otherwise.
    virtual void* GetPlayerTargetEntity() { return nullptr; }
    // The multiplay type of an event entity; -1 without one.
    virtual zk_int32 GetEventEntityMultiplayType(zk_int32 eventEntityId) {
        (void)eventEntityId;
        return -1;
    }
    // The summon manager's handling of the local player's death.
    virtual void NotifyLocalDeath() {}
    // Marks a player-status item changed for the server features: by default the online service
    // manager's MarkPlayerStatusChanged (nothing without one).
    virtual void MarkPlayerStatusChanged(zk_int32 item);
};

// The installed game (not owned), or null.
INetPlayerWatcherGame* NetGetPlayerWatcherGame();
void NetSetPlayerWatcherGame(INetPlayerWatcherGame* game);

class NetPlayerWatcher : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_int32 kMaxAreaListeners = 16;
    // The player-status items the watcher marks.
    static constexpr zk_int32 kMapItem = 0;
    static constexpr zk_int32 kAreaItem = 2;
    static constexpr zk_int32 kPositionItem = 3;
    static constexpr zk_int32 kRotationItem = 4;
    static constexpr zk_int32 kEventByteItem = 11;

    // The basic manager gives the session flag (null: never set).
    explicit NetPlayerWatcher(const NetBasicManager* basic = nullptr);

    // Watches the position, then the local death, then the event byte.
    void Update();
    // Appends while fewer than 16 are registered; else does nothing.
    void AddAreaListener(NetAreaEventLisnter* listener);
    // Removes the first equal entry, keeping the order of the rest.
    void RemoveAreaListener(NetAreaEventLisnter* listener);
    // The next update treats the area as none.
    void SuppressAreaOnce() { m_noAreaOnce = true; }

    zk_int32 GetMapId() const { return m_mapId; }
    zk_int32 GetAreaId() const { return m_areaId; }
    zk_int32 GetLastAreaId() const { return m_lastAreaId; }
    const void* GetAreaRecord() const { return m_areaRecord; }
    zk_uint32 GetAreaSlotKey() const { return m_areaSlotKey; }
    zk_int32 GetSlotSet() const { return m_slotSet; }
    const Matrix44& GetTransform() const { return m_transform; }
    bool IsLocalAlive() const { return m_localAlive; }
    zk_int32 CountAreaListeners() const { return m_listenerCount; }
    // The event system's current event id is the one of slot sets 7 and 8 (1021010).
    bool IsSpecialEvent() const;
    bool HasAreaOrSpecialEvent() const { return m_areaId >= 0 || IsSpecialEvent(); }
    void* GetPlayerTargetEntity() const;

private:
    void WatchPosition(INetPlayerWatcherGame& game);
    void CheckLocalDeath(INetPlayerWatcherGame& game);
    void CheckEventByte(INetPlayerWatcherGame& game);

    const NetBasicManager* m_basic;
    zk_int32 m_mapId = -1;
    zk_int32 m_areaId = -1;
    zk_int32 m_lastAreaId = -1;
    const void* m_areaRecord = nullptr;
    bool m_localAlive = false;
    zk_uint8 m_eventFlagByte = 0;
    bool m_noAreaOnce = false;
    zk_uint32 m_areaSlotKey = 0;
    zk_int32 m_slotSet = 14;
    NetAreaEventLisnter* m_listeners[kMaxAreaListeners] = {};
    zk_int32 m_listenerCount = 0;
    Matrix44 m_transform = Matrix44::Identity();
};
