// The free functions through which the online features read the game: where the player is (map
// numbers, cells, neighbouring cells), who the player is for matchmaking (language, region, NAT
// type, the matching parameter), and random picks of maps and locations. They keep the online
// managers free of the game's internal types: what they need of the game comes through the
// installed INetSvrGameReader, whose defaults answer as a game without a world (0, false, empty).
//
// Contract: main thread only; O(1) except the list builders (O(result)).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class NetSvrClientInterface;
class NetSvrManager;
struct ChrTargetRecord;

// What the queries read of the game. Installed by the game (not owned); the base answers empty.
class INetSvrGameReader {
public:
    virtual ~INetSvrGameReader() {}
    // The game's language setting 0-10 (other values have no code).
    virtual zk_int32 GetLanguageSetting() { return 0; }
    // The platform's region setting.
    virtual zk_int32 GetRegionSetting() { return -1; }
    // The map id and area id of the own player's location record; false without one.
    virtual bool GetOwnLocation(zk_uint32* mapId, zk_int32* areaId) {
        (void)mapId;
        (void)areaId;
        return false;
    }
    // The player character's position; false without a player character.
    virtual bool GetPlayerPosition(zk_float32 (&position)[3]) {
        (void)position;
        return false;
    }
    // The grid of a map's network parameter record; false for a map without a record.
    virtual bool GetMapGrid(zk_uint32 mapId, zk_float32 (&origin)[3], zk_float32 (&cellSize)[3]) {
        (void)mapId;
        (void)origin;
        (void)cellSize;
        return false;
    }
    // The network parameters' map records: id and flag byte, in table order.
    struct MapRecord {
        zk_uint32 mapId;
        zk_uint8 flags;
    };
    virtual void GetMapRecords(std::vector<MapRecord>& out) { out.clear(); }
    // The map parameter table of the loaded map: row id and flag byte.
    struct LocationRow {
        zk_int32 id;
        zk_uint8 flags;
    };
    virtual void GetLocationRows(std::vector<LocationRow>& out) { out.clear(); }
    // The session layer: whether it is up, and its NAT entries (those that answer a query).
    struct NatEntry {
        zk_int32 type;
        zk_int32 second;
    };
    virtual bool IsSessionLayerUp() { return false; }
    virtual void GetNatEntries(std::vector<NatEntry>& out) { out.clear(); }
    // One step of the game manager's random generator (the queries' own generator by default).
    virtual zk_uint32 NextRandom();
    // The online manager of the network-manager registry (null without one).
    virtual NetSvrManager* GetServerManager() { return nullptr; }
    // The first word of the application's online settings record.
    virtual zk_uint32 GetGlobalMatchingValue() { return 0; }
    // The player character's type, location type (0-5) and location value; false without one.
    virtual bool GetPlayerCharacter(zk_int32* characterType, zk_int32* locationType, zk_int32* locationValue) {
        (void)characterType;
        (void)locationType;
        (void)locationValue;
        return false;
    }
    // What the matching parameter reads of the player: the game data word at the second matching
    // place, level, playthrough, covenant byte and its rank, the game-data flag, and the bonfire
    // list's entry levels. False without a player character or bonfire manager.
    struct MatchingInputs {
        zk_uint32 playerValue = 0;
        zk_uint32 level = 0;
        zk_uint32 playthrough = 0;
        zk_uint8 covenant = 0;
        zk_uint8 covenantRank = 0;
        bool gameFlag = false;
        std::vector<zk_uint32> bonfireLevels;
    };
    virtual bool GetMatchingInputs(MatchingInputs& out) {
        (void)out;
        return false;
    }
    // The world origin of a map's loaded area block (false while it is not loaded), and whether
    // the map is one of the game manager's loaded maps.
    virtual bool GetLoadedBlockOrigin(zk_uint32 mapId, zk_float32 (&origin)[3]) {
        (void)mapId;
        (void)origin;
        return false;
    }
    virtual bool IsLoadedMapId(zk_uint32 mapId) {
        (void)mapId;
        return false;
    }
    // The game manager's query that keeps enemy kills from the server.
    virtual bool IsEnemyKillReportBlocked() { return false; }
    // What the player's grade is made of: the second covenant byte, and whether the current area
    // has a record with its threshold byte. False without a player character.
    virtual bool GetGradeInputs(zk_int8* value, bool* hasAreaRecord, zk_uint8* threshold) {
        (void)value;
        (void)hasAreaRecord;
        (void)threshold;
        return false;
    }
    // The handle kind of what the player character stands on, and whether the map block table
    // resolves it. False without a player character.
    virtual bool GetPlayerGround(zk_uint32* kind, bool* known) {
        (void)kind;
        (void)known;
        return false;
    }
    // What the online features read of the map manager's area record of an area id: the id and
    // its grading threshold byte. False when the map manager has no record of it.
    struct AreaRecord {
        zk_int32 areaId = 0;
        zk_uint8 threshold = 0;
    };
    virtual bool FindAreaRecord(zk_int32 areaId, AreaRecord& out) {
        (void)areaId;
        (void)out;
        return false;
    }
    // The multiplay notice service shows a notice for a visitor kind: false when it does not.
    virtual bool ShowMultiplayNotice(zk_int32 notice, zk_uint8 kind) {
        (void)notice;
        (void)kind;
        return false;
    }
    // A system message of the message row with a text.
    virtual void ShowSystemMessage(zk_int32 row, const char* text) {
        (void)row;
        (void)text;
    }
};

namespace Marn2Sv {
struct MatchingParameter;
}

namespace NetSvrQuery {
inline constexpr zk_int32 kNoPhantomType = -1;
inline constexpr zk_uint8 kMapListFlagA = 0x10;
inline constexpr zk_uint8 kMapListFlagB = 0x20;

// Installs the game's reader (null: the empty default).
void SetGameReader(INetSvrGameReader* reader);
INetSvrGameReader& GameReader();

// The phantom type the server knows for a character type (0-19); -1 for the two types it has
// none for and for any index outside the table.
zk_int32 PhantomType(zk_int32 characterType);
// The game's language setting 0-10 as the server's code (3 and 4, 6 and 7 swapped); -1 else.
zk_int32 LanguageCodeOf(zk_int32 setting);
zk_int32 LanguageCode();
// The region setting 0-3 as 1, 4, 2, 3; anything else 0.
zk_int32 RegionOf(zk_int32 setting);
zk_int32 Region();
// Seconds before a blood message is created.
inline constexpr zk_float32 Interval() { return 2.0f; }

// Map id bytes b3 b2 b1 b0 <-> b3 * 1000000 + b2 * 10000 + b1 * 100 + b0.
zk_int32 MapNumber(zk_uint32 mapId);
zk_uint32 MapIdFromNumber(zk_int32 number);
zk_int32 OwnMapNumber();
// The area id of the own location record (0 without one) and the map manager's record for it
// (false for ids of 0 or below, or when the map manager has none; out untouched).
zk_int32 OwnAreaId();
bool OwnAreaRecord(INetSvrGameReader::AreaRecord& out);
// The player character stands on a map entity (handle kind 1) or map hit (kind 7) that the map
// block table resolves.
bool IsStandingOnUsableBlock();

// A cell id packs x (bits 0-9), y (10-21) and z (22-31), each signed; out-of-range fields give
// no cell id (false).
bool PackCell(zk_int32 x, zk_int32 y, zk_int32 z, zk_uint32* cell);
void UnpackCell(zk_uint32 cell, zk_int32* x, zk_int32* y, zk_int32* z);
// The cell of a position in a map: 0 outside the ranges or for a map without a record.
zk_uint32 CellOf(zk_uint32 mapId, const zk_float32 (&position)[3]);
zk_uint32 OwnCell();
// The own cell first, then the same level (dx outer, dz inner), the levels below from the lowest,
// then the levels above; out-of-range cells skipped, none repeated.
void NeighbourCells(zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out);
void NeighbourCellsOf(zk_uint32 cell, zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out);

// A position relative to the loaded area block of a map and back; false (out untouched) while
// the block is not loaded.
bool ToAreaLocal(zk_int32 mapNumber, const zk_float32 (&position)[3], zk_float32 (&out)[3]);
bool ToWorld(zk_int32 mapNumber, const zk_float32 (&local)[3], zk_float32 (&out)[3]);
bool IsLoadedMap(zk_int32 mapNumber);

void MapNumbersWithFlag(zk_uint8 flag, std::vector<zk_int32>& out);
void AllMapNumbers(std::vector<zk_int32>& out);
// A random map with the flag; the own map number when no map has it (nothing to pick from).
zk_int32 RandomMapNumber(zk_uint8 flag);
// A random location row of the map's area whose flag has the bit; 0 when none.
zk_int32 RandomLocationId(zk_int32 mapNumber, zk_uint8 bit);

// w mod 101 < percent for the next random word w: 0 never holds, 101 always.
bool Chance(zk_uint8 percent);
// Type 1 and flag true, or the heaviest entry: type 1 is skipped, type 2 weighs 2 with second
// value 0 and 1 otherwise, any other type 3.
void NatType(zk_int32* type, bool* flag);

// The matching parameter's positions 9 (NAT type) and 11 (NAT flag): 1 and false without the
// session layer.
struct NetSvrMatchingNat {
    zk_int32 natType;
    bool natFlag;
};
NetSvrMatchingNat MatchingNat();

// Access to the online manager: its job allocator, client interface, login ids (0, 0 without a
// login manager) and the login user-name block (zeros while offline).
ZKKR::ZKAllocator* Allocator();
NetSvrClientInterface* ClientInterface();
void LoginIds(zk_uint64 (&out)[2]);
void PlayerIdentity(zk_uint8 (&out)[17]);
zk_uint32 GlobalMatchingValue();

// The player's death: told to the server while logged in with a player character, else counted
// by the properties as an offline death.
void NotifyDeath(zk_uint32 first, zk_uint32 second);
// Enemy kills go to the notification client unless the game keeps them back.
void NotifyKillEnemy(zk_uint32 enemyId);
void NotifyDisconnectSession(zk_uint32 value);

// The visitor kind tables (kinds 5, 11 and 12).
struct NetSvrVisitorEntry {
    zk_uint8 kind;
    zk_int32 statusItem;
    zk_int32 fallbackMessageRow;
};
// Row of table one (2 for a kind it lacks); the kind's flag; whether table two has the kind.
zk_int32 VisitorRow(zk_uint8 kind);
zk_int32 VisitorFlag(zk_uint8 kind);
bool IsVisitorKind(zk_uint8 kind);
// Row of table two (row 0 for an index outside it).
NetSvrVisitorEntry VisitorEntry(zk_int32 row);
// Whether a visit of the row may go ahead: count above 0, the row's bit set in bits, the value
// it requires, the side it requires (first form only), and bit allowed and not excluded.
bool VisitorAllowed(zk_int32 row, zk_uint32 bits, zk_int32 value, bool side, zk_int32 bit, zk_int32 count);
bool VisitorAllowed2(zk_int32 row, zk_uint32 bits, zk_int32 value, zk_int32 bit, zk_int32 count);
// The kind's bit in a set word: table one's bit index, or table three's (row 0 when not found).
void SetVisitorBit(zk_uint32& word, zk_uint8 kind, bool on);
bool TestVisitorBit(zk_uint32 word, zk_uint8 kind);
void SetVisitorBit2(zk_uint32& word, zk_uint8 kind, bool on);
bool TestVisitorBit2(zk_uint32 word, zk_uint8 kind);
// (map number, location id) a visitor of the mode goes to; (0, 0) for modes other than 0-2.
struct NetSvrVisitorTarget {
    zk_int32 mapNumber;
    zk_int32 locationId;
};
NetSvrVisitorTarget VisitorTarget(zk_int32 mode, zk_uint32 chanceBytes);

// The grade of the second covenant byte: 0 at or below 0, 2 at or above the area record's
// threshold, else 1. The player status collection grades with the same routine.
zk_uint32 GradeOf(zk_int8 value, bool hasAreaRecord, zk_uint8 threshold);
// The player's grade (0 without a player character).
zk_uint32 Grade();
bool IsGradeZero();
bool IsGradeNonZero();
// The target record back to no target: event pair A (0, -1), pair B (-1, 4), request bit 22.
// Null: nothing.
void RestoreTarget(ChrTargetRecord* record);

// The multiplay notice for the visitor row's kind, or, when the service does not show it, the
// row's fallback system message with the text.
inline constexpr zk_int32 kVisitorNotice = 37;
void ShowVisitorNotice(zk_int32 row, const char* text);

// The covenant byte 1-9, else 0.
zk_uint8 MappedCovenant(zk_uint8 covenant);
zk_uint8 Covenant();
// The player's matching parameter (every position 0 without a player character, properties or
// bonfire manager); the NAT places as MatchingNat.
struct NetSvrMatchingRecord {
    zk_uint32 globalValue, playerValue, level, playthrough, bonfireSum, propertiesValue, covenant, region, natType;
    zk_uint8 gameFlag, natFlag;
};
NetSvrMatchingRecord BuildMatchingParameter();
// The same record as the requests carry it.
Marn2Sv::MatchingParameter CurrentMatchingParameter();
// The record handed to the multiplayer layer on joining or inviting.
struct NetSvrJoinRecord {
    zk_uint32 kind, playerId, one, zero;
    zk_uint8 covenantRank;
    zk_uint32 globalValue;
    zk_uint8 first, second;
};
NetSvrJoinRecord BuildJoinRecord(zk_uint32 kind, zk_uint8 first, zk_uint8 second);

// The xorshift128 generator (t = x ^ x << 11; x, y, z = y, z, w; w ^= w >> 19 ^ t ^ t >> 8).
struct XorShift128 {
    zk_uint32 x = 123456789u, y = 362436069u, z = 521288629u, w = 88675123u;
    zk_uint32 Next();
};
}  // namespace NetSvrQuery
