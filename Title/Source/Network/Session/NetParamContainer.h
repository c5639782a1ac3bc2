// The four network parameter tables of online play, loaded once when the network managers are
// built: the current network row (timings, time multipliers, the multiplay penalty block), the
// per-area rows, the online-event record and the message ids of the multiplay notices.
//
// The tables come with the regulation, which the server can replace, so nothing here trusts a
// row's length: a row is handed out with the bytes it owns (up to the next row's data or name, or
// the end of the table) and every reader takes a field only when the row owns all of its bytes,
// else the field's value for missing parameters. Missing tables or rows never stop the game.
//
// Contract: main thread only. Load blocks until the four files have been read (once, while the
// network managers are built); a row look-up is one binary search plus one pass over the row
// index to bound the row.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"

class AppResourceManagerBase;
class ParamFileResourceObject;
class ParamTable;

// One row of a network table: its first byte and the bytes it owns. The empty row (no data) is
// what look-ups answer for a missing table or row; its readers answer their fallbacks.
struct NetParamRow {
    const zk_uint8* data = nullptr;
    zk_size_t size = 0;

    bool IsEmpty() const { return data == nullptr; }
    // Whether the row owns bytes [offset, offset + count).
    bool Holds(zk_size_t offset, zk_size_t count) const {
        return data != nullptr && offset <= size && count <= size - offset;
    }
    zk_uint8 U8(zk_size_t offset, zk_uint8 fallback) const;
    zk_uint16 U16(zk_size_t offset, zk_uint16 fallback) const;
    zk_uint32 U32(zk_size_t offset, zk_uint32 fallback) const;
    zk_float32 F32(zk_size_t offset, zk_float32 fallback) const;
};

// The fields of the penalty block (56 bytes at byte 380 of the network row) that the multiplay
// penalty reads; all zero without parameters.
struct NetPenaltyParams {
    // Points added when the player is signed out of the session while the penalty is armed.
    zk_uint16 signOutPoints = 0;
    // Points added by an explicit drop-out report.
    zk_uint16 dropOutPoints = 0;
    // Points per penalty level.
    zk_uint16 threshold = 0;
    // Seconds of penalty time started when a level is crossed.
    zk_float32 duration = 0.0f;
};

// The first 16 bytes of the online-event row (zeros without the table).
struct NetOnlineEventRecord {
    zk_uint8 bytes[16] = {};
};

// A notice's message ids: one per multiplay type 0-19 and two for the variants 20 and 21 (all 0
// without the table or the row).
struct NetMessageIdRow {
    static constexpr zk_int32 kColumnCount = 22;
    zk_uint32 ids[kColumnCount] = {};
};

class NetParamContainer : public ZKUT::ZKNonCopyable {
public:
    enum Table : zk_int32 {
        kNetworkParam = 0,
        kNetworkAreaParam,
        kOnlineEventParam,
        kNetworkMessageParam,
        kTableCount
    };
    // Byte offsets in the network row, and the values a reader answers without them.
    static constexpr zk_size_t kHostJoinTimeoutOffset = 8;
    static constexpr zk_size_t kMultiplierCategory2And3Offset = 76;
    static constexpr zk_size_t kMultiplierKind2Offset = 80;
    static constexpr zk_size_t kMultiplierCategory4To6Offset = 84;
    static constexpr zk_size_t kMultiplierCategory11Offset = 88;
    static constexpr zk_size_t kPenaltyBlockOffset = 380;
    static constexpr zk_size_t kPenaltyBlockSize = 56;
    static constexpr zk_size_t kHostSetupWaitOffset = 405;
    static constexpr zk_size_t kGuestMessageTimeOffset = 406;
    static constexpr zk_size_t kMemberWaitOffset = 407;
    // Within the penalty block.
    static constexpr zk_size_t kPenaltySignOutPointsOffset = 30;
    static constexpr zk_size_t kPenaltyDropOutPointsOffset = 32;
    static constexpr zk_size_t kPenaltyThresholdOffset = 34;
    static constexpr zk_size_t kPenaltyDurationOffset = 36;
    static constexpr zk_float32 kDefaultHostJoinTimeout = 0.0f;
    static constexpr zk_uint8 kDefaultHostSetupWait = 5;
    static constexpr zk_uint8 kDefaultGuestMessageTime = 5;
    static constexpr zk_uint8 kDefaultMemberWait = 30;
    // The heap the tables load on, and how long Load waits for one file.
    static constexpr zk_int32 kParamHeapId = 28;
    static constexpr zk_uint32 kLoadWaitMilliseconds = 20000;

    // "param:/NetworkParam.param" ...; null outside the list.
    static const zk_wchar* GetTablePath(zk_int32 table);
    // The area row id of a map id AA<<24 | BB<<16 | CC<<8 | DD: AA·1000000 + BB·10000 + CC·100 + DD.
    static zk_uint32 AreaRowIdOfMap(zk_uint32 mapId);
    // The map id of an area row id (each decimal pair back into its byte).
    static zk_uint32 MapIdOfAreaRow(zk_uint32 rowId);

    NetParamContainer();
    ~NetParamContainer() override;

    // Sets the loaded flag and loads the tables (LoadTables). Always true.
    bool Load(AppResourceManagerBase* resources);
    // Lets the held tables go, then, with a resource manager, asks it for the four tables on the
    // parameter heap in the order of Table, holds them and waits for each read to end in the same
    // order. Without one every table stays empty.
    void LoadTables(AppResourceManagerBase* resources);
    // Lets every held table go (a use and a reference less, the release time stamped).
    void ReleaseAll();

    bool IsLoaded() const { return m_loaded; }
    // The row of id 0 of the network table; empty while not loaded.
    NetParamRow GetCurrentParam() const;
    // The area row of the map, else the area row of id 0; empty while not loaded.
    NetParamRow GetAreaParam(zk_uint32 mapId) const;
    // The first 16 bytes of the online-event row of id 0 (zero beyond what the row owns).
    NetOnlineEventRecord GetParamRecord() const;
    // The notice's message ids (zero beyond what the row owns).
    NetMessageIdRow GetMessageRow(zk_uint32 notice) const;
    // Appends the map id of every area row but the one of id 0, in row order; nothing when the
    // area table is not usable.
    void ListAreaMapIds(std::vector<zk_uint32>& out) const;

    // The held resource of a table (null: none or outside the list), and whether it is usable:
    // held, in the loaded state, with bytes.
    ParamFileResourceObject* GetResource(zk_int32 table) const;
    bool IsTableUsable(zk_int32 table) const;
    // Tables asked for and usable.
    ResourceLoadCount GetTableCount() const;

    // The readers of the current network row through a container that may be missing; each
    // answers its fallback without a container, a row or the field's bytes.
    static zk_float32 ReadHostJoinTimeout(const NetParamContainer* params);
    static zk_uint8 ReadHostSetupWait(const NetParamContainer* params);
    static zk_uint8 ReadGuestMessageTime(const NetParamContainer* params);
    static zk_uint8 ReadMemberWait(const NetParamContainer* params);
    static NetPenaltyParams ReadPenaltyParams(const NetParamContainer* params);
    // The whole 56-byte penalty block (the online service features read fields of it that the
    // penalty does not); zeros without it.
    static void ReadPenaltyBlock(const NetParamContainer* params, zk_uint8 (&out)[kPenaltyBlockSize]);
    // The time multiplier of a multiplay type: the one at 80 when the type's column 1 is 2, else
    // by category (2 and 3: 76; 4 to 6: 84; 11: 88); 1 for other types. False (out untouched)
    // when the type needs a multiplier the row does not hold, or the type is outside the table.
    static bool ReadTimeMultiplier(const NetParamContainer* params, zk_int32 type, zk_float32* out);

private:
    // The table of a usable resource (size known), else a view without data.
    ParamTable View(zk_int32 table) const;
    NetParamRow RowOf(const ParamTable& table, const void* row) const;
    NetParamRow FindRow(zk_int32 table, zk_uint32 id) const;

    bool m_loaded = false;
    ResourceObjectRef m_tables[kTableCount];
};
