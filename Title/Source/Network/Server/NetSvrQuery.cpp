/*
 * Turns game state into the values the online layer sends or tests: map numbers, packed grid
 * cells, matching parameters, death and kill reports, and visitor rules. Game facts come through a
 * single shared reader, installed with SetGameReader and replaced by a default one while none is
 * set. Server objects are reached through that reader's manager, and a null link on the way leads
 * to an empty answer or a skipped call. The fixed tables at the top drive the type, language,
 * region and visitor answers. Apart from the reader pointer and the default random generator,
 * nothing is kept between calls, so each answer is worked out afresh.
 */
#include "Title/Source/Network/Server/NetSvrQuery.h"

#include <cmath>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"

namespace NetSvrQuery {

namespace NetSvrQueryDetail {
// Indexed by character type. Types 18 and 19 hold -1, and PhantomType checks the range before it
// indexes.
constexpr zk_int32 kPhantomTypeOfCharacterType[20] = {0, 2, 4, 1, 3, 11, 12, 5, 5, 6, 6, 14, 15, 10, 9, 7, 13, 8, -1, -1};
// Mostly the identity, but settings 3 and 4 trade places, and so do 6 and 7: setting 3 gives code
// 4, setting 6 gives code 7.
constexpr zk_int32 kLanguageCodes[11] = {0, 1, 2, 4, 3, 5, 7, 6, 8, 9, 10};
constexpr zk_int32 kRegions[4] = {1, 4, 2, 3};
// Signed ranges of the three packed fields.
constexpr zk_int32 kXzLimit = 512;
// The limits follow from the field widths in PackCell: 10 signed bits hold -512 to 511 and 12
// signed bits hold -2048 to 2047. A change here needs the same change in the masks and shifts of
// PackCell and UnpackCell.
constexpr zk_int32 kYLimit = 2048;

INetSvrGameReader g_emptyReader;
// Not owned. While it is null GameReader falls back to g_emptyReader, so callers never have to
// test for a missing reader.
INetSvrGameReader* g_reader = nullptr;
XorShift128 g_ownGenerator;

// Keeps the low bits, then flips the sign bit and subtracts it, which maps the upper half of the
// range to negatives. With 10 bits, 0x3FF becomes 0x1FF after the flip, and 0x1FF - 0x200 is -1.
// Higher bits are masked off, so UnpackCell may pass a word that still carries the next field.
zk_int32 SignExtend(zk_uint32 value, zk_int32 bits) {
    const zk_uint32 sign = 1u << (bits - 1);
    value &= (1u << bits) - 1;
    return static_cast<zk_int32>((value ^ sign)) - static_cast<zk_int32>(sign);
}

// Table one: kind, required value, required side, bit index, allowed mask, excluded mask.
struct VisitorRuleOne {
    zk_uint8 kind;
    // 0 means that any value fits.
    zk_int32 value;
    // 0 accepts both sides, 1 needs the side argument true, 2 needs it false.
    zk_int32 side;
    // The bit that must be set in the caller's word. VisitorAllowed takes 0 as no requirement,
    // while SetVisitorBit and TestVisitorBit do use bit 0 for such a row.
    zk_int32 bitIndex;
    zk_uint32 allowed;
    // Wins over the allowed mask. The value 10 in the table rules out bits 1 and 3.
    zk_uint32 excluded;
};
// The row order is shared with kVisitorTableTwo and kVisitorFlags: VisitorRow finds a row here and
// that index is then used in the flag table. Keep the kinds of all the visitor tables in the same
// order.
constexpr VisitorRuleOne kVisitorTableOne[3] = {
    {5, 2, 1, 1, 0xFFFFFFFFu, 10}, {11, 6, 0, 2, 0xFFFFFFFFu, 10}, {12, 0, 0, 0, 8, 0}};
constexpr NetSvrVisitorEntry kVisitorTableTwo[3] = {{5, 23, 67}, {11, 24, 68}, {12, 25, 0}};
// Table three: kind, required value, bit index, allowed mask, excluded mask.
struct VisitorRuleThree {
    zk_uint8 kind;
    zk_int32 value;
    zk_int32 bitIndex;
    zk_uint32 allowed;
    zk_uint32 excluded;
};
constexpr VisitorRuleThree kVisitorTableThree[3] = {{5, 4, 0, 0xFFFFFFFFu, 10}, {11, 0, 0, 4, 0}, {12, 5, 3, 8, 0}};
constexpr zk_int32 kVisitorFlags[3] = {1, 1, 0};

// The range test comes first because shifting a 32-bit value by a negative count or by 32 and more
// is undefined.
bool InMasks(zk_int32 bit, zk_uint32 allowed, zk_uint32 excluded) {
    if (bit < 0 || bit > 31) return false;
    const zk_uint32 mask = 1u << bit;
    return (allowed & mask) != 0 && (excluded & mask) == 0;
}

bool HasBit(zk_uint32 bits, zk_int32 index) { return index >= 0 && index < 32 && (bits & (1u << index)) != 0; }

zk_int32 TableThreeRow(zk_uint8 kind) {
    for (zk_int32 row = 0; row < 3; ++row)
        if (kVisitorTableThree[row].kind == kind) return row;
    // An unknown kind falls back to row 0 here, whereas VisitorRow falls back to row 2.
    return 0;
}

// An index outside 0 to 31 leaves the word unchanged.
void SetBit(zk_uint32& word, zk_int32 index, bool on) {
    if (index < 0 || index > 31) return;
    if (on) word |= 1u << index;
    else word &= ~(1u << index);
}

// Walks from manager to client interface to library client, any of which may be null. Callers must
// test the result before each use.
Marn2ClientLib::Marn2Notify* NotifyClient() {
    NetSvrClientInterface* client = ClientInterface();
    Marn2ClientLib::Marn2Client* library = client != nullptr ? client->GetClient() : nullptr;
    return library != nullptr ? library->GetNotifyClient() : nullptr;
}

void AppendIfInRange(zk_int32 x, zk_int32 y, zk_int32 z, std::vector<zk_uint32>& out) {
    zk_uint32 cell;
    if (PackCell(x, y, z, &cell)) out.push_back(cell);
}
}  // namespace NetSvrQueryDetail

// One step of Marsaglia's 128-bit xorshift: the oldest word is mixed into the newest and the other
// words move down one place. A state of four zeros would yield zeros for ever, so the seed must
// have at least one bit set.
zk_uint32 XorShift128::Next() {
    const zk_uint32 t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

// Only the pointer is stored, so the reader must outlive its use here. Null brings the default
// reader back.
void SetGameReader(INetSvrGameReader* reader) { NetSvrQueryDetail::g_reader = reader; }

INetSvrGameReader& GameReader() {
    return NetSvrQueryDetail::g_reader != nullptr ? *NetSvrQueryDetail::g_reader : NetSvrQueryDetail::g_emptyReader;
}

zk_int32 PhantomType(zk_int32 characterType) {
    if (characterType < 0 || characterType >= 20) return kNoPhantomType;
    return NetSvrQueryDetail::kPhantomTypeOfCharacterType[characterType];
}

zk_int32 LanguageCodeOf(zk_int32 setting) {
    if (setting < 0 || setting > 10) return -1;
    return NetSvrQueryDetail::kLanguageCodes[setting];
}

zk_int32 LanguageCode() { return LanguageCodeOf(GameReader().GetLanguageSetting()); }

zk_int32 RegionOf(zk_int32 setting) {
    if (setting < 0 || setting > 3) return 0;
    return NetSvrQueryDetail::kRegions[setting];
}

zk_int32 Region() { return RegionOf(GameReader().GetRegionSetting()); }

// Writes the four bytes of the map id as decimal pairs: 0x0A010203 has the bytes 10, 1, 2 and 3
// and gives 10010203. The lower three bytes must stay below 100, or they carry into the pair above
// and MapIdFromNumber can't restore them.
zk_int32 MapNumber(zk_uint32 mapId) {
    return static_cast<zk_int32>((mapId >> 24) & 0xFF) * 1000000 + static_cast<zk_int32>((mapId >> 16) & 0xFF) * 10000 +
           static_cast<zk_int32>((mapId >> 8) & 0xFF) * 100 + static_cast<zk_int32>(mapId & 0xFF);
}

// The inverse of MapNumber: 10010203 splits into 10, 1, 2 and 3 and gives 0x0A010203.
zk_uint32 MapIdFromNumber(zk_int32 number) {
    const zk_uint32 n = static_cast<zk_uint32>(number);
    return ((n / 1000000) & 0xFF) << 24 | (((n / 10000) % 100) << 16) | (((n / 100) % 100) << 8) | (n % 100);
}

zk_int32 OwnMapNumber() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    return GameReader().GetOwnLocation(&mapId, &areaId) ? MapNumber(mapId) : 0;
}

zk_int32 OwnAreaId() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    return GameReader().GetOwnLocation(&mapId, &areaId) ? areaId : 0;
}

// Area id 0 is what OwnAreaId gives without a location, so ids that aren't positive are turned
// away before the lookup.
bool OwnAreaRecord(INetSvrGameReader::AreaRecord& out) {
    const zk_int32 areaId = OwnAreaId();
    return areaId > 0 && GameReader().FindAreaRecord(areaId, out);
}

bool IsStandingOnUsableBlock() {
    zk_uint32 kind = 0;
    bool known = false;
    if (!GameReader().GetPlayerGround(&kind, &known)) return false;
    return known && (kind == 1 || kind == 7);
}

// Packs x into bits 0 to 9, y into bits 10 to 21 and z into bits 22 to 31. For (1, 2, 3) that is 1
// + 2048 + 12582912 = 12584961.
bool PackCell(zk_int32 x, zk_int32 y, zk_int32 z, zk_uint32* cell) {
    using namespace NetSvrQueryDetail;
    // Without this test the masks would silently wrap a far cell onto a near one: x = 512 would
    // read back as -512. On failure the output isn't written.
    if (x < -kXzLimit || x >= kXzLimit || z < -kXzLimit || z >= kXzLimit || y < -kYLimit || y >= kYLimit) return false;
    *cell = (static_cast<zk_uint32>(x) & 0x3FFu) | ((static_cast<zk_uint32>(y) & 0xFFFu) << 10) |
            ((static_cast<zk_uint32>(z) & 0x3FFu) << 22);
    return true;
}

void UnpackCell(zk_uint32 cell, zk_int32* x, zk_int32* y, zk_int32* z) {
    *x = NetSvrQueryDetail::SignExtend(cell, 10);
    *y = NetSvrQueryDetail::SignExtend(cell >> 10, 12);
    *z = NetSvrQueryDetail::SignExtend(cell >> 22, 10);
}

// Gives the packed grid cell of a position, or 0 without a grid or outside the packable range. 0
// is also what cell (0, 0, 0) packs to.
zk_uint32 CellOf(zk_uint32 mapId, const zk_float32 (&position)[3]) {
    zk_float32 origin[3];
    zk_float32 size[3];
    if (!GameReader().GetMapGrid(mapId, origin, size)) return 0;
    zk_int32 fields[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Written as a negated comparison so that a NaN size is refused along with zero and
        // negative ones, before the division.
        if (!(size[axis] > 0.0f)) return 0;
        // Floor, not truncation, keeps cells equally wide on both sides of the origin. With origin
        // 10 and size 32, position 5 gives -0.16 and so cell -1, where truncation would put it in
        // cell 0.
        const double cell = std::floor((static_cast<double>(position[axis]) - origin[axis]) / size[axis]);
        // Far outside every range (and NaN) before the conversion, which could not hold it.
        if (!(cell > -1.0e6 && cell < 1.0e6)) return 0;
        fields[axis] = static_cast<zk_int32>(cell);
    }
    zk_uint32 packed = 0;
    return PackCell(fields[0], fields[1], fields[2], &packed) ? packed : 0;
}

zk_uint32 OwnCell() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    zk_float32 position[3];
    if (!GameReader().GetOwnLocation(&mapId, &areaId) || !GameReader().GetPlayerPosition(position)) return 0;
    return CellOf(mapId, position);
}

// Lists the given cell first, then the rest of its layer, then the layers below from the lowest
// up, then those above. Radius 1 with one layer above and one below gives up to 3 * 9 = 27 cells;
// neighbours outside the packable range are left out.
void NeighbourCellsOf(zk_uint32 cell, zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out) {
    out.clear();
    // Negative counts are raised to 0, since a negative layer sum would become a huge size in the
    // reserve below.
    if (radius < 0) radius = 0;
    if (above < 0) above = 0;
    if (below < 0) below = 0;
    const zk_int32 side = 2 * radius + 1;
    out.reserve(static_cast<zk_size_t>(above + below + 1) * static_cast<zk_size_t>(side * side));
    out.push_back(cell);
    zk_int32 cx, cy, cz;
    UnpackCell(cell, &cx, &cy, &cz);
    for (zk_int32 dx = -radius; dx <= radius; ++dx)
        for (zk_int32 dz = -radius; dz <= radius; ++dz)
            if (dx != 0 || dz != 0) NetSvrQueryDetail::AppendIfInRange(cx + dx, cy, cz + dz, out);
    for (zk_int32 y = cy - below; y <= cy - 1; ++y)
        for (zk_int32 dx = -radius; dx <= radius; ++dx)
            for (zk_int32 dz = -radius; dz <= radius; ++dz) NetSvrQueryDetail::AppendIfInRange(cx + dx, y, cz + dz, out);
    for (zk_int32 y = cy + 1; y <= cy + above; ++y)
        for (zk_int32 dx = -radius; dx <= radius; ++dx)
            for (zk_int32 dz = -radius; dz <= radius; ++dz) NetSvrQueryDetail::AppendIfInRange(cx + dx, y, cz + dz, out);
}

void NeighbourCells(zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out) {
    NeighbourCellsOf(OwnCell(), radius, above, below, out);
}

// Works only while the block of that map is loaded; otherwise it returns false and leaves the
// output alone. Each axis is read before it is written, so both arguments may be the same array.
// ToWorld adds back the same origin.
bool ToAreaLocal(zk_int32 mapNumber, const zk_float32 (&position)[3], zk_float32 (&out)[3]) {
    zk_float32 origin[3];
    if (!GameReader().GetLoadedBlockOrigin(MapIdFromNumber(mapNumber), origin)) return false;
    for (int axis = 0; axis < 3; ++axis) out[axis] = position[axis] - origin[axis];
    return true;
}

bool ToWorld(zk_int32 mapNumber, const zk_float32 (&local)[3], zk_float32 (&out)[3]) {
    zk_float32 origin[3];
    if (!GameReader().GetLoadedBlockOrigin(MapIdFromNumber(mapNumber), origin)) return false;
    for (int axis = 0; axis < 3; ++axis) out[axis] = local[axis] + origin[axis];
    return true;
}

bool IsLoadedMap(zk_int32 mapNumber) { return GameReader().IsLoadedMapId(MapIdFromNumber(mapNumber)); }

// A record matches when it shares at least one bit with the flag, so flag 0 matches nothing.
void MapNumbersWithFlag(zk_uint8 flag, std::vector<zk_int32>& out) {
    out.clear();
    std::vector<INetSvrGameReader::MapRecord> records;
    GameReader().GetMapRecords(records);
    for (const INetSvrGameReader::MapRecord& record : records)
        if ((record.flags & flag) != 0) out.push_back(MapNumber(record.mapId));
}

void AllMapNumbers(std::vector<zk_int32>& out) {
    out.clear();
    std::vector<INetSvrGameReader::MapRecord> records;
    GameReader().GetMapRecords(records);
    for (const INetSvrGameReader::MapRecord& record : records) out.push_back(MapNumber(record.mapId));
}

zk_int32 RandomMapNumber(zk_uint8 flag) {
    std::vector<zk_int32> maps;
    MapNumbersWithFlag(flag, maps);
    // Covers the empty list, which would otherwise mean a remainder by zero, and falls back to the
    // player's own map.
    if (maps.empty()) return OwnMapNumber();
    return maps[GameReader().NextRandom() % maps.size()];
}

// A row belongs to the map when its id without the last two digits equals the map number without
// its last four. Map 10010203 gives 1001, so ids 100100 to 100199 fit. Returns 0 when no row
// matches.
zk_int32 RandomLocationId(zk_int32 mapNumber, zk_uint8 bit) {
    std::vector<INetSvrGameReader::LocationRow> rows;
    GameReader().GetLocationRows(rows);
    std::vector<zk_int32> ids;
    for (const INetSvrGameReader::LocationRow& row : rows)
        if (row.id / 100 == mapNumber / 10000 && (row.flags & bit) != 0) ids.push_back(row.id);
    if (ids.empty()) return 0;
    return ids[GameReader().NextRandom() % ids.size()];
}

// The remainder runs from 0 to 100, so 0 percent never succeeds and 50 succeeds for 50 of the 101
// remainders.
bool Chance(zk_uint8 percent) { return GameReader().NextRandom() % 101u < percent; }

// Reports the heaviest entry, or type 1 with the flag true when no entry counts. Entries (2, 1),
// (2, 0) and (3, 0) weigh 1, 2 and 3, so the result is type 3 with the flag false.
void NatType(zk_int32* type, bool* flag) {
    *type = 1;
    *flag = true;
    std::vector<INetSvrGameReader::NatEntry> entries;
    GameReader().GetNatEntries(entries);
    zk_int32 heaviest = 0;
    for (const INetSvrGameReader::NatEntry& entry : entries) {
        if (entry.type == 1) continue;
        const zk_int32 weight = entry.type == 2 ? (entry.second == 0 ? 2 : 1) : 3;
        // The strict comparison keeps the first of several equally heavy entries.
        if (weight > heaviest) {
            heaviest = weight;
            *type = entry.type;
            *flag = entry.second != 0;
        }
    }
}

NetSvrMatchingNat MatchingNat() {
    // The flag is false here while the session layer is down. With the layer up and no entries,
    // NatType sets it to true instead.
    NetSvrMatchingNat nat = {1, false};
    if (!GameReader().IsSessionLayerUp()) return nat;
    NatType(&nat.natType, &nat.natFlag);
    return nat;
}

ZKKR::ZKAllocator* Allocator() {
    NetSvrManager* manager = GameReader().GetServerManager();
    return manager != nullptr ? manager->GetJobAllocator() : nullptr;
}

NetSvrClientInterface* ClientInterface() {
    NetSvrManager* manager = GameReader().GetServerManager();
    return manager != nullptr ? manager->GetClientInterface() : nullptr;
}

void LoginIds(zk_uint64 (&out)[2]) {
    // Cleared first, so that callers such as BuildJoinRecord read zeros when there is no manager.
    out[0] = out[1] = 0;
    if (NetSvrManager* manager = GameReader().GetServerManager()) manager->GetLoginIds(out);
}

void PlayerIdentity(zk_uint8 (&out)[17]) {
    for (zk_uint8& byte : out) byte = 0;
    if (NetSvrManager* manager = GameReader().GetServerManager()) manager->GetLoginUserName(out);
}

zk_uint32 GlobalMatchingValue() { return GameReader().GetGlobalMatchingValue(); }

// Reports the death to the server when login status is 1, a player character exists and the notify
// client is there. In other cases it is added to the offline death count of the properties.
// Without a manager neither happens.
void NotifyDeath(zk_uint32 first, zk_uint32 second) {
    NetSvrManager* manager = GameReader().GetServerManager();
    if (manager == nullptr) return;
    zk_int32 characterType = 0, locationType = 5, locationValue = 0;
    const bool player = GameReader().GetPlayerCharacter(&characterType, &locationType, &locationValue);
    Marn2ClientLib::Marn2Notify* notify = NetSvrQueryDetail::NotifyClient();
    if (manager->GetLoginStatus() == 1 && player && notify != nullptr) {
        zk_float32 at[3] = {0.0f, 0.0f, 0.0f};
        // The zeros are written again because a failed read may have changed part of the array.
        if (!GameReader().GetPlayerPosition(at)) at[0] = at[1] = at[2] = 0.0f;
        const Marn2ClientLib::NotifyPosition position = {at[0], at[1], at[2]};
        // The casts keep the bit pattern, so a phantom type of -1 is sent as 0xFFFFFFFF.
        notify->NotifyDeath(static_cast<zk_uint32>(OwnMapNumber()), OwnCell(),
                            static_cast<zk_uint32>(PhantomType(characterType)), static_cast<zk_uint32>(locationType),
                            static_cast<zk_uint32>(locationValue), first, second, position);
        // Leaving here keeps a reported death out of the offline count.
        return;
    }
    if (NetSvrProperties* properties = manager->GetProperties()) properties->CountOfflineDeath();
}

void NotifyKillEnemy(zk_uint32 enemyId) {
    if (GameReader().IsEnemyKillReportBlocked()) return;
    if (Marn2ClientLib::Marn2Notify* notify = NetSvrQueryDetail::NotifyClient()) notify->NotifyKillEnemy(enemyId);
}

void NotifyDisconnectSession(zk_uint32 value) {
    if (Marn2ClientLib::Marn2Notify* notify = NetSvrQueryDetail::NotifyClient()) notify->NotifyDisconnectSession(value);
}

zk_int32 VisitorRow(zk_uint8 kind) {
    for (zk_int32 row = 0; row < 3; ++row)
        if (NetSvrQueryDetail::kVisitorTableOne[row].kind == kind) return row;
    // An unknown kind shares the row of kind 12. A caller that must tell them apart asks
    // IsVisitorKind first.
    return 2;
}

zk_int32 VisitorFlag(zk_uint8 kind) { return NetSvrQueryDetail::kVisitorFlags[VisitorRow(kind)]; }

bool IsVisitorKind(zk_uint8 kind) {
    for (const NetSvrVisitorEntry& entry : NetSvrQueryDetail::kVisitorTableTwo)
        if (entry.kind == kind) return true;
    return false;
}

NetSvrVisitorEntry VisitorEntry(zk_int32 row) {
    // A bad row is answered with row 0, which is why ShowVisitorNotice checks the row itself
    // beforehand.
    if (row < 0 || row >= 3) row = 0;
    return NetSvrQueryDetail::kVisitorTableTwo[row];
}

// All conditions of the row must hold, and the count must be positive. Row 0 needs bit 1 in the
// word, value 2 and side true: bits 2, value 2, side true and bit 0 pass, while the same call with
// bit 3 fails on the excluded mask 10.
bool VisitorAllowed(zk_int32 row, zk_uint32 bits, zk_int32 value, bool side, zk_int32 bit, zk_int32 count) {
    if (count <= 0 || row < 0 || row >= 3) return false;
    const NetSvrQueryDetail::VisitorRuleOne& rule = NetSvrQueryDetail::kVisitorTableOne[row];
    if (rule.bitIndex != 0 && !NetSvrQueryDetail::HasBit(bits, rule.bitIndex)) return false;
    if (rule.value != 0 && rule.value != value) return false;
    const bool sideFits = rule.side == 0 || (rule.side == 1 && side) || (rule.side == 2 && !side);
    return sideFits && NetSvrQueryDetail::InMasks(bit, rule.allowed, rule.excluded);
}

// The same test on table three, which has no side. Row 2 needs bit 3 in the word, value 5 and bit
// 3, so bits 8, value 5 and bit 3 pass. Row 1 asks only for bit 2.
bool VisitorAllowed2(zk_int32 row, zk_uint32 bits, zk_int32 value, zk_int32 bit, zk_int32 count) {
    if (count <= 0 || row < 0 || row >= 3) return false;
    const NetSvrQueryDetail::VisitorRuleThree& rule = NetSvrQueryDetail::kVisitorTableThree[row];
    if (rule.bitIndex != 0 && !NetSvrQueryDetail::HasBit(bits, rule.bitIndex)) return false;
    if (rule.value != 0 && rule.value != value) return false;
    return NetSvrQueryDetail::InMasks(bit, rule.allowed, rule.excluded);
}

// Kind 5 writes bit 1, kind 11 bit 2, and any other kind bit 0.
void SetVisitorBit(zk_uint32& word, zk_uint8 kind, bool on) {
    NetSvrQueryDetail::SetBit(word, NetSvrQueryDetail::kVisitorTableOne[VisitorRow(kind)].bitIndex, on);
}

bool TestVisitorBit(zk_uint32 word, zk_uint8 kind) {
    return NetSvrQueryDetail::HasBit(word, NetSvrQueryDetail::kVisitorTableOne[VisitorRow(kind)].bitIndex);
}

// Uses the layout of table three, so words written here must be read with TestVisitorBit2, not
// TestVisitorBit. Kind 12 uses bit 3, every other kind bit 0.
void SetVisitorBit2(zk_uint32& word, zk_uint8 kind, bool on) {
    NetSvrQueryDetail::SetBit(word, NetSvrQueryDetail::kVisitorTableThree[NetSvrQueryDetail::TableThreeRow(kind)].bitIndex,
                              on);
}

bool TestVisitorBit2(zk_uint32 word, zk_uint8 kind) {
    return NetSvrQueryDetail::HasBit(
        word, NetSvrQueryDetail::kVisitorTableThree[NetSvrQueryDetail::TableThreeRow(kind)].bitIndex);
}

NetSvrVisitorTarget VisitorTarget(zk_int32 mode, zk_uint32 chanceBytes) {
    NetSvrVisitorTarget target = {0, 0};
    if (mode == 0 || mode == 1) {
        // Mode 0 takes the lowest byte and mode 1 the next one: 0x1E32 means 50 for mode 0 and 30
        // for mode 1.
        const zk_uint8 chance = static_cast<zk_uint8>(mode == 0 ? chanceBytes : chanceBytes >> 8);
        target.mapNumber = Chance(chance) ? RandomMapNumber(kMapListFlagA) : OwnMapNumber();
        // The map must be settled first, since the location is drawn from that map's rows. Mode 0
        // selects rows with flag bit 2, mode 1 those with flag bit 1.
        target.locationId = RandomLocationId(target.mapNumber, mode == 0 ? 2 : 1);
    } else if (mode == 2) {
        target.mapNumber = OwnMapNumber();
        target.locationId = OwnAreaId();
    }
    // Any other mode leaves both fields at 0.
    return target;
}

zk_uint8 MappedCovenant(zk_uint8 covenant) { return covenant >= 1 && covenant <= 9 ? covenant : 0; }

// With an area record and threshold 5, value 5 gives 2 and value 4 gives 1. Without a record a
// positive value gives 1, and zero or less gives 0 whatever the threshold.
zk_uint32 GradeOf(zk_int8 value, bool hasAreaRecord, zk_uint8 threshold) {
    if (value <= 0) return 0;
    if (hasAreaRecord && zk_int32(value) >= zk_int32(threshold)) return 2;
    return 1;
}

zk_uint32 Grade() {
    zk_int8 value = 0;
    bool hasAreaRecord = false;
    zk_uint8 threshold = 0;
    if (!GameReader().GetGradeInputs(&value, &hasAreaRecord, &threshold)) return 0;
    return GradeOf(value, hasAreaRecord, threshold);
}

bool IsGradeZero() { return Grade() == 0; }
bool IsGradeNonZero() { return Grade() != 0; }

void RestoreTarget(ChrTargetRecord* record) {
    if (record == nullptr) return;
    const zk_int32 none[2] = {0, -1};
    const zk_int32 value[2] = {-1, 4};
    record->SetEventTarget(none, value);
}

void ShowVisitorNotice(zk_int32 row, const char* text) {
    // A row outside table two names no kind: nothing is shown rather than another row's notice.
    if (row < 0 || row >= 3) return;
    const NetSvrVisitorEntry entry = VisitorEntry(row);
    // The system message is the fallback, shown only when the multiplay notice reports that it
    // wasn't.
    if (GameReader().ShowMultiplayNotice(kVisitorNotice, entry.kind)) return;
    GameReader().ShowSystemMessage(entry.fallbackMessageRow, text != nullptr ? text : "");
}

zk_uint8 Covenant() {
    INetSvrGameReader::MatchingInputs inputs;
    return GameReader().GetMatchingInputs(inputs) ? inputs.covenant : 0;
}

// Gathers the matching values from the reader and the properties. If either is unavailable, the
// whole record stays zero rather than being partly filled.
NetSvrMatchingRecord BuildMatchingParameter() {
    NetSvrMatchingRecord record = {};
    INetSvrGameReader::MatchingInputs inputs;
    NetSvrManager* manager = GameReader().GetServerManager();
    NetSvrProperties* properties = manager != nullptr ? manager->GetProperties() : nullptr;
    if (properties == nullptr || !GameReader().GetMatchingInputs(inputs)) return record;
    record.globalValue = GlobalMatchingValue();
    record.playerValue = inputs.playerValue;
    record.level = inputs.level;
    record.playthrough = inputs.playthrough;
    // The playthrough is added once per entry, not once in all: levels 3, 0 and 2 with playthrough
    // 1 give 4 + 1 + 3 = 8.
    for (zk_uint32 level : inputs.bonfireLevels) record.bonfireSum += level + inputs.playthrough;
    record.propertiesValue = static_cast<zk_uint32>(properties->GetOnlineCount());
    record.covenant = MappedCovenant(inputs.covenant);
    record.region = static_cast<zk_uint32>(Region());
    const NetSvrMatchingNat nat = MatchingNat();
    record.natType = static_cast<zk_uint32>(nat.natType);
    record.gameFlag = inputs.gameFlag ? 1 : 0;
    record.natFlag = nat.natFlag ? 1 : 0;
    return record;
}

// Copies the record into the library's type, where some names differ: bonfireSum becomes
// accumulatedValue, propertiesValue becomes extraValue and covenant becomes affiliation. A new
// field has to be added in both functions.
Marn2Sv::MatchingParameter CurrentMatchingParameter() {
    const NetSvrMatchingRecord record = BuildMatchingParameter();
    Marn2Sv::MatchingParameter out;
    out.regulationVersion = record.globalValue;
    out.playerValue = record.playerValue;
    out.level = record.level;
    out.cycleCount = record.playthrough;
    out.accumulatedValue = record.bonfireSum;
    out.extraValue = record.propertiesValue;
    out.affiliation = record.covenant;
    out.region = record.region;
    out.natType = record.natType;
    out.gameFlag = record.gameFlag;
    out.natFlag = record.natFlag;
    return out;
}

NetSvrJoinRecord BuildJoinRecord(zk_uint32 kind, zk_uint8 first, zk_uint8 second) {
    zk_uint64 ids[2];
    LoginIds(ids);
    INetSvrGameReader::MatchingInputs inputs;
    const zk_uint8 rank = GameReader().GetMatchingInputs(inputs) ? inputs.covenantRank : 0;
    // Only the low 32 bits of the first login id are kept. The initialiser is positional, so its
    // order must follow the fields of NetSvrJoinRecord.
    return NetSvrJoinRecord{kind, static_cast<zk_uint32>(ids[0]), 1, 0, rank, GlobalMatchingValue(), first, second};
}

}  // namespace NetSvrQuery

// Draws from the one generator of this module, so default readers share a single sequence and each
// draw moves it on for the next caller.
zk_uint32 INetSvrGameReader::NextRandom() { return NetSvrQuery::NetSvrQueryDetail::g_ownGenerator.Next(); }
