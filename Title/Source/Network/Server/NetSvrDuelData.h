// The plain records the duel matching jobs pass between them, the six duel arenas with their warp
// points, and what the duel feature asks of the game and the multiplayer layer (INetSvrDuelGame,
// installed by the game; its defaults answer as offline play: nothing allowed, no session).
//
// Contract: the records are plain values; the arena table is built on first use and never
// changes. Main thread only, except the records, which the message container copies under its
// own lock.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"

enum DUEL_BATTLE_MAP : zk_int32 {
    DUEL_BATTLE_MAP_0 = 0,
    DUEL_BATTLE_MAP_1 = 1,
    DUEL_BATTLE_MAP_2 = 2,
    DUEL_BATTLE_MAP_3 = 3,
    DUEL_BATTLE_MAP_4 = 4,
    DUEL_BATTLE_MAP_5 = 5,
    DUEL_BATTLE_MAP_COUNT = 6,
};

// One arena value; values outside the table are kept as given and have no arena.
struct DuelBattleMap {
    zk_int32 value = 0;

    DuelBattleMap() = default;
    explicit DuelBattleMap(zk_int32 v) : value(v) {}
    bool IsValid() const { return value >= 0 && value < DUEL_BATTLE_MAP_COUNT; }
    // The arena's map id; -1 for a value outside the table.
    zk_int32 GetMapId() const;
    // The warp point of duellist 0 or 1; -1 for a value outside the table or another index.
    zk_int32 GetWarpPoint(zk_int32 duellist) const;
    // The arena's map name ("m10_31_00_00"); empty outside the table.
    const char* GetMapName() const;
};

// The warp request of the duel flow, in the order the flow reads it.
struct NetSvrDuelWarpTarget {
    zk_int32 first = 0;
    zk_int32 second = 0;
    zk_int32 mapId = -1;
    zk_int32 fourth = 0;
    zk_int32 fifth = 0;
    zk_uint8 sixth = 0;
    zk_int32 warpPoint = -1;
};
// (4, 4, the arena's map id, -1, 0, 3, the duellist's warp point); map id -1 (and warp point -1)
// for a battle map outside the table.
void GetDuelWarpTarget(DuelBattleMap battleMap, zk_int32 duellist, NetSvrDuelWarpTarget& out);

// The own registration as a waiting duellist; area id 0: not registered.
struct NetSvrDuelWaitParam {
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 regulationSerial = 0;
};

// A player who asks to join the own registration; player id 0: none.
struct NetSvrDuelJoinRequestMsg {
    // User ids longer than this are not another player's: such a push is dropped.
    static constexpr zk_size_t kMaxUserIdBytes = 64;
    zk_uint32 applicantPlayerId = 0;
    std::string applicantUserId;
    zk_uint8 flag = 0;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
};

// The host's permission to join: its player id (0: none) and its session data, zero-padded.
struct NetSvrDuelAllowJoinMsg {
    static constexpr zk_size_t kSessionBytes = 163;
    zk_uint32 hostPlayerId = 0;
    zk_uint8 sessionData[kSessionBytes] = {};
    // Longer data is not copied: the buffer stays zero.
    void SetSessionData(const zk_uint8* data, zk_size_t size);
    bool HasSessionData() const;
    void Clear() { *this = NetSvrDuelAllowJoinMsg(); }
};

struct NetSvrDuelRejectMsg {
    zk_uint32 targetPlayerId = 0;
    zk_uint32 rejectCode = 0;
};

struct NetSvrDuelRemoveMsg {
    zk_uint32 playerId = 0;
};

struct NetSvrDuelSearchParam {
    static constexpr zk_uint32 kMaxResults = 10;
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 maxCount = kMaxResults;
};

struct NetSvrDuelRoomInfo {
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 hostPlayerId = 0;
};

class NetSvrDuelRoomInfoList {
public:
    static constexpr zk_uint32 kCapacity = 10;
    // False (nothing stored) once the list is full.
    bool Add(const NetSvrDuelRoomInfo& room);
    // Takes the room at index out: the last room takes its place. False for an index past the count.
    bool TakeAt(zk_uint32 index, NetSvrDuelRoomInfo& out);
    void Clear() { count = 0; }
    bool IsEmpty() const { return count == 0; }

    NetSvrDuelRoomInfo rooms[kCapacity];
    zk_uint32 count = 0;
};

// What the duel feature asks of the game and the multiplayer layer.
class INetSvrDuelGame {
public:
    virtual ~INetSvrDuelGame() {}

    // ---- The player and the multiplayer tables.
    // The player's covenant looked up in the covenant-to-kind table (0 without a player).
    virtual zk_uint8 PlayerKindByte() { return 0; }
    // The kind byte is marked as able to play online.
    virtual bool IsOnlineKind(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    // The multiplayer slot-area manager accepts the kind byte.
    virtual bool SlotAreaAccepts(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    // The multiplay penalty check of the online properties accepts the kind byte (used when the
    // online manager has no properties).
    virtual bool PenaltyAccepts(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    // The domain value of the local player's entry of the multiplayer player table.
    virtual zk_uint32 LocalDomainId() { return 0; }
    // The serial of the loaded regulation data.
    virtual zk_uint32 RegulationSerial() { return 0; }

    // ---- The summon manager and the session.
    virtual bool IsMultiplayFlowRunning() { return false; }
    // Mode 4 of the summon manager's request check for a guest of the kind (player id 0).
    virtual bool CanAcceptDuelGuest(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    // Registers the joining player for the arena; false when the summon manager refuses.
    virtual bool RegisterDuelGuest(const std::string& userId, zk_uint32 playerId, DuelBattleMap battleMap) {
        (void)userId, (void)playerId, (void)battleMap;
        return false;
    }
    // Drops the summon manager's flow for the user id.
    virtual void DropDuelGuest(const std::string& userId) { (void)userId; }
    // The current session's data; false when there is no session or it cannot be written.
    virtual bool WriteSessionData(std::vector<zk_uint8>& out) {
        out.clear();
        return false;
    }
    // The session data of a permission parses as a session to join.
    virtual bool ParseSessionData(const zk_uint8* data, zk_size_t size) {
        (void)data, (void)size;
        return false;
    }
    // The summon manager lets the kind join a session.
    virtual bool CanJoinDuel(zk_uint8 kind) {
        (void)kind;
        return false;
    }
    // Joins the parsed session for the kind in the arena; false when the summon manager refuses.
    virtual bool JoinDuelSession(const zk_uint8* data, zk_size_t size, zk_uint8 kind, DuelBattleMap battleMap) {
        (void)data, (void)size, (void)kind, (void)battleMap;
        return false;
    }
    // The session manager's state (4: joined; 0: none) and the multiplayer flow's (2: running).
    virtual zk_int32 SessionManagerState() { return 0; }
    virtual zk_int32 MultiplayFlowState() { return 0; }

    // ---- Notices: multiplay notice n of the kind byte (with a text, or its own).
    virtual void ShowNetworkMessage(zk_uint8 kind, zk_int32 number) { (void)kind, (void)number; }
    virtual void ShowNetworkMessageWithText(zk_uint8 kind, zk_int32 number, const std::u16string& text) {
        (void)kind, (void)number, (void)text;
    }
    // The server error-code text of a result for a source file and line.
    virtual std::u16string ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
        (void)result, (void)sourceFile, (void)line;
        return std::u16string();
    }

    // ---- What the in-game duel jobs use.
    // The map manager's current area index (-1 without one).
    virtual zk_int32 CurrentAreaIndex() { return -1; }
    // Starts event n of the area's event table; false when it cannot be found.
    virtual bool StartAreaEvent(zk_int32 areaIndex, zk_int32 eventNumber) {
        (void)areaIndex, (void)eventNumber;
        return false;
    }
    // The state byte of that event (0 when it cannot be found).
    virtual zk_uint8 AreaEventState(zk_int32 areaIndex, zk_int32 eventNumber) {
        (void)areaIndex, (void)eventNumber;
        return 0;
    }
    // Removes one of the item from the inventory; false without an inventory.
    virtual bool RemoveInventoryItem(zk_int32 itemId) {
        (void)itemId;
        return false;
    }
    // The opponent's name: the player table's when it knows the member of the handle, else the
    // handle's own (handle: the player-data handle the flow holds, opaque here).
    virtual std::u16string OpponentName(const void* playerHandle) {
        (void)playerHandle;
        return std::u16string();
    }
    // Text message id formatted with the name, through the online notice display.
    virtual void ShowFormattedNotice(zk_int32 textId, const std::u16string& name) { (void)textId, (void)name; }
};

namespace NetSvrDuelGame {
// Installs the game (not owned; null: the offline default).
void Set(INetSvrDuelGame* game);
INetSvrDuelGame& Get();
}  // namespace NetSvrDuelGame
