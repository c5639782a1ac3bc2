// What the resource manager's map prefetcher asks of the map world that is not in the tree yet:
// map names turned into ids, the data files of a map, and the map the player's character stands
// on. The name and path functions are complete; the player's map is a settable hook whose default
// answers "no map", so the prefetcher works before the world and the characters exist.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace MapWorldHooks {

// No map: what a failed parse and a player off every map give.
constexpr zk_int32 kNoMap = -1;

// The id of "mAA_BB_CC_DD" from its four numbers: AA<<24 | BB<<16 | CC<<8 | DD.
constexpr zk_int32 MakeMapId(zk_int32 aa, zk_int32 bb, zk_int32 cc, zk_int32 dd) {
    return static_cast<zk_int32>(static_cast<zk_uint32>(aa) << 24 | static_cast<zk_uint32>(bb) << 16 |
                                 static_cast<zk_uint32>(cc) << 8 | static_cast<zk_uint32>(dd));
}

// "mAA_BB_CC_DD" (four two-digit decimal numbers) gives the id with AA as its most significant
// byte and DD as its least; anything else (null, another shape, trailing text) gives kNoMap. Names
// come from files and scripts, so the shape is checked rather than trusted.
zk_int32 ParseMapName(const zk_wchar* name);
zk_int32 ParseMapName(const char* name);
// The id's four bytes as two decimal digits each: 0x0A0F0000 gives "m10_15_00_00"; an id with a
// byte above 99 (kNoMap among them) gives "m??_??_??_??" and answers false. The buffer holds at
// least kMapNameCapacity characters.
constexpr zk_size_t kMapNameCapacity = 16;
bool FormatMapName(zk_int32 mapId, zk_wchar* buffer);
// FormatMapName's text as a string.
ZKTX::ZKWString MakeMapName(zk_int32 mapId);

// The decimal form AA*1000000 + BB*10000 + CC*100 + DD, the row id of per-map parameter rows. The
// bytes are taken unsigned, so kNoMap gives 257575755, a row no table holds.
zk_int32 MapIdToDecimal(zk_int32 mapId);
// The id of a decimal form, each pair of digits one byte (digits above the eighth are dropped); a
// negative number is no map.
zk_int32 DecimalToMapId(zk_int32 decimal);
// The area-name number AA*10000 + BB*100 + DD (CC is not part of it), used when a collision part
// names none; kNoMap for kNoMap.
zk_int32 MapIdToAreaNameNumber(zk_int32 mapId);
// The object model number of "oAA_BBBB" (AABBBB) or "oBBBB" (BBBB); -1 for any other name (an
// upper-case O, another letter, a wrong digit count, trailing text, null).
zk_int32 ParseObjectModelName(const zk_wchar* name);
zk_int32 ParseObjectModelName(const char* name);

// The four data files of a map, in the order the prefetcher reads them: the map binder data, the
// texture binder data, the lighting binder data and the collision binder data.
constexpr zk_int32 kMapDataFileCount = 4;
constexpr zk_size_t kMapDataPathCapacity = 48;
struct MapDataPaths {
    zk_wchar path[kMapDataFileCount][kMapDataPathCapacity];
};
// "map:/model/map/<name>.mapbdt", then ".tpfbdt", ".gibdt" and ".hkxbdt" in the same folder.
void BuildMapDataPaths(zk_int32 mapId, MapDataPaths& paths);

// The id of the map that the player's character stands on (the map entity or map hit under its
// physical proxy), or kNoMap when there is no player, no proxy or no map beneath it.
typedef zk_int32 (*PlayerMapQuery)();
// Default: none (no player). Null goes back to the default.
void SetPlayerMapQuery(PlayerMapQuery query);
// The installed query's answer; kNoMap without one.
zk_int32 QueryPlayerMap();

}  // namespace MapWorldHooks
