/*
 * Answers arena queries from one constant table indexed by the battle map value, with bounds
 * checked before each lookup, and implements the session-data and room-list records. It also holds
 * the installed duel game, falling back to a default object so that Get always has something to
 * return.
 */
#include "Title/Source/Network/Server/NetSvrDuelData.h"

#include <cstring>

#include "Framework/Source/Resource/MapWorldHooks.h"

namespace NetSvrDuelDataTables {

// Arenas may share a map and differ only in their warp points: value 4 is m10_23_00_00 with 120
// for duellist 0 and 121 for duellist 1.
struct ArenaRow {
    const char* mapName;
    zk_int32 warpPoints[2];
};

constexpr ArenaRow kArenas[DUEL_BATTLE_MAP_COUNT] = {
    {"m10_31_00_00", {110, 111}}, {"m10_31_00_00", {120, 121}}, {"m10_31_00_00", {130, 131}},
    {"m10_23_00_00", {110, 111}}, {"m10_23_00_00", {120, 121}}, {"m10_23_00_00", {130, 131}},
};

// The map ids parsed once from the names.
struct ArenaIds {
    zk_int32 mapId[DUEL_BATTLE_MAP_COUNT];
    ArenaIds() {
        for (zk_int32 i = 0; i < DUEL_BATTLE_MAP_COUNT; ++i) mapId[i] = MapWorldHooks::ParseMapName(kArenas[i].mapName);
    }
};

// The local static delays parsing until the first lookup and does it only once.
const ArenaIds& Ids() {
    static const ArenaIds ids;
    return ids;
}

INetSvrDuelGame g_offlineGame;
INetSvrDuelGame* g_game = nullptr;

}  // namespace NetSvrDuelDataTables

zk_int32 DuelBattleMap::GetMapId() const {
    return IsValid() ? NetSvrDuelDataTables::Ids().mapId[value] : MapWorldHooks::kNoMap;
}

zk_int32 DuelBattleMap::GetWarpPoint(zk_int32 duellist) const {
    if (!IsValid() || duellist < 0 || duellist > 1) return -1;
    return NetSvrDuelDataTables::kArenas[value].warpPoints[duellist];
}

const char* DuelBattleMap::GetMapName() const { return IsValid() ? NetSvrDuelDataTables::kArenas[value].mapName : ""; }

void GetDuelWarpTarget(DuelBattleMap battleMap, zk_int32 duellist, NetSvrDuelWarpTarget& out) {
    out.first = 4;
    out.second = 4;
    out.mapId = battleMap.GetMapId();
    out.fourth = -1;
    out.fifth = 0;
    out.sixth = 3;
    out.warpPoint = battleMap.GetWarpPoint(duellist);
}

void NetSvrDuelAllowJoinMsg::SetSessionData(const zk_uint8* data, zk_size_t size) {
    // Clearing first removes the previous session's bytes: 100 bytes stored over a full 163 leave
    // the last 63 zero.
    std::memset(sessionData, 0, sizeof sessionData);
    if (data == nullptr || size > kSessionBytes) return;
    std::memcpy(sessionData, data, size);
}

// Presence is judged by content alone, so data made up entirely of zeros counts as none.
bool NetSvrDuelAllowJoinMsg::HasSessionData() const {
    for (zk_uint8 byte : sessionData)
        if (byte != 0) return true;
    return false;
}

bool NetSvrDuelRoomInfoList::Add(const NetSvrDuelRoomInfo& room) {
    if (count >= kCapacity) return false;
    rooms[count++] = room;
    return true;
}

bool NetSvrDuelRoomInfoList::TakeAt(zk_uint32 index, NetSvrDuelRoomInfo& out) {
    if (index >= count) return false;
    out = rooms[index];
    // Constant-time removal that does not keep the order: taking index 0 of three moves room 2 to
    // the front and leaves two. A caller looping over indexes must look at the same index again.
    rooms[index] = rooms[count - 1];
    --count;
    return true;
}

void NetSvrDuelGame::Set(INetSvrDuelGame* game) { NetSvrDuelDataTables::g_game = game; }

INetSvrDuelGame& NetSvrDuelGame::Get() {
    return NetSvrDuelDataTables::g_game != nullptr ? *NetSvrDuelDataTables::g_game : NetSvrDuelDataTables::g_offlineGame;
}
