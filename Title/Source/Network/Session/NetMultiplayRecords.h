// The records every multiplay control keeps: the partner record (who is on the other side of a
// summon or duel flow, and its 28-byte wire form), the return point (where the local player goes
// back to) and the game manager's warp request that a return point turns into.
//
// Contract: plain data; the wire reader checks the length and never reads past the body.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// Who the flow is with. The summon manager builds it from the sign, the visitor or the duel
// request; a guest's record also travels to the host (packet 4) and sits in the player table.
struct NetPartnerRecord {
    static constexpr zk_uint32 kWireBytes = 28;
    // Kinds choose the online service features that hear the flow's reports; kind 0 reaches all.
    enum Kind : zk_uint8 { kKindAll = 0, kKindSummonSign = 1, kKindBreakIn = 2, kKindVisitor = 3, kKindDuel = 4 };

    zk_uint8 multiplayType = 0;   // row of the multiplay type table
    zk_uint32 partnerId = 0;      // the sign or request id
    zk_int32 areaState = 0;       // 1, 2 or 3
    zk_int32 areaFlag = 0;        // non-zero: set
    zk_uint8 duelFieldA = 0;      // a candidate duel field
    zk_uint8 partnerRank = 0;
    zk_uint16 unread = 0;         // travels with the record, read by nobody
    zk_int32 duelFieldB = 0;      // the second candidate duel field (local only)
    zk_uint32 contextValue = 0;   // must equal the host's multiplay context value
    zk_uint8 kind = kKindAll;
    zk_uint8 signFlag = 0;        // the summon sign carries a flag of its own
    std::u16string name;          // the partner's name (local only)
    // A place the sign carries (local only).
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 angle = 0.0f;
    bool placeValid = false;
    // The word the sign's place carries beside its position (local only).
    zk_int32 placeExtra = 0;

    // The first 28 bytes, little-endian: type word, partner id, area state, area flag, duel field
    // A, rank, two unread bytes, context value, kind byte, sign flag byte, two bytes written as 0.
    void WriteWire(zk_uint8 (&out)[kWireBytes]) const;
    // Reads the wire form over the fields it carries (the others stay); false, record untouched,
    // when fewer than 28 bytes are given. The type and the kind are the low bytes of their words.
    bool ReadWire(const void* body, zk_uint32 length);
};

// The game manager's warp request as the multiplay flows build it.
struct NetWarpRequest {
    enum Type : zk_int32 { kNone = -1, kPosition = 0, kBonfire = 2, kMapKind0 = 3, kMapKind1 = 4 };
    zk_int32 type = kNone;
    zk_int32 kind = 4;
    zk_int32 mapId = -1;
    zk_int32 eventWord = -1;
    zk_int32 reserved = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 direction[3] = {0.0f, 0.0f, 0.0f};
    bool usePosition = false;
    zk_int32 fadeIndex = -1;
    zk_int32 retryCount = 3;
};

// What filling a return point reads of the world; a missing part leaves the point unchanged.
struct NetReturnPointSource {
    bool complete = false;       // the map object, game data, local player, event system and player table all exist
    zk_int32 currentMapId = -1;  // the player watcher's map id of the local player's map part
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // a unit quaternion (x, y, z, w)
    zk_int32 mapId = 0;
    zk_int32 mapKind = 0;
    zk_int32 eventWord = 0;
    zk_int32 playerWord = 0;
};

// Where a player is sent back to at the end of a visit or a duel.
struct ReturnPoint {
    zk_int32 currentMapId = -1;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 zero = 0.0f;
    zk_float32 yaw = 0.0f;
    zk_int32 mapId = 0;      // the default map's id until filled
    zk_int32 mapKind = 2;
    zk_int32 eventWord = 0;
    zk_int32 playerWord = 0;

    ReturnPoint();
    // The empty values; the map id is that of "m10_02_00_00".
    void Clear();
    // From the world's current state; nothing when the source is incomplete.
    void Fill(const NetReturnPointSource& source);
    // The answer of the type's game-parameter row for the result kind: kinds 1, 2, 3 read its
    // bytes 44, 46, 45, kind 4 answers 2; another kind or a missing row answers 1.
    static zk_int32 ReturnAnswer(zk_int32 multiplayType, zk_int32 resultKind);
    // The warp request back to this point for the type and the result kind.
    NetWarpRequest MakeWarpRequest(zk_int32 multiplayType, zk_int32 resultKind) const;
};

// The yaw (about Y) of a unit quaternion (x, y, z, w).
zk_float32 NetYawFromRotation(const zk_float32 (&rotation)[4]);
