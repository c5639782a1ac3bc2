// What travels with a summon sign through the game server, and the records the summon-sign
// feature keeps of a sign and of a summoner:
// - the sign-data record and its 80-byte blob (format 6): the position local to the sign's map
//   area as 16-bit fixed point (1/32 unit), the yaw as a signed byte, kind, matching value, floor
//   byte and the owner's name;
// - the session information of a summon request (format 4): the summoned sign's map number and
//   cell, then the summoner's session as the session library serialises it;
// - the (map number, cell, sign id) triple by which the server knows a placed sign, and the
//   17-byte player identity made from an online user id.
// Blobs come from other players: every read checks the size and the format first and never reads
// past the given bytes.
//
// Contract: plain values; the codecs are pure and O(size).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"

// The request triple of update, removal and rejection.
struct SUMMON_SIGN_ID {
    zk_uint32 mapNumber = 0;
    zk_uint32 cellId = 0;
    zk_uint32 signId = 0;
};

// An online user id's first 16 bytes and a zero byte (the form of the login's user-name block).
struct NetSvrPlayerIdentity {
    static constexpr zk_size_t kTextBytes = 16;
    zk_uint8 bytes[kTextBytes + 1] = {};

    // Text of any length; bytes past the first 16 are dropped, missing ones are zero.
    static NetSvrPlayerIdentity FromText(const char* text, zk_size_t length);
    // The identity as text: its 16 bytes and the terminator after them.
    const char* Text() const { return reinterpret_cast<const char*>(bytes); }
    bool operator==(const NetSvrPlayerIdentity& other) const;
};

struct NetSvrSummonSignAppData {
    static constexpr zk_uint32 kBlobSize = 80;
    static constexpr zk_uint32 kFormat = 6;
    static constexpr zk_size_t kNameUnits = 32;
    // The last unit of the name is always its terminator.
    static constexpr zk_size_t kNameLength = kNameUnits - 1;

    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_uint8 kind = 0;
    zk_uint8 matchingValue = 0;
    zk_uint8 floorByte = 0;
    zk_wchar name[kNameUnits] = {};

    // Copies at most 31 units of the name up to its first zero; the rest is zero.
    void SetName(const zk_wchar* text, zk_size_t units);

    // Writes the 80-byte blob into out (replacing it). False (out emptied) when a position is not
    // finite or lies outside -1024 ... 1023.96875, where its 16-bit form would wrap, or when the yaw
    // is not finite.
    static bool Write(const NetSvrSummonSignAppData& record, std::vector<zk_uint8>& out);
    // Exactly 80 bytes of format 6, else false (out untouched). The name read is cut at 31 units.
    static bool Read(const zk_uint8* data, zk_size_t size, NetSvrSummonSignAppData& out);
};

// The session information of a summon request and of the summons push that answers it.
struct NetSvrSummonSignSessionAppData {
    static constexpr zk_uint32 kFormat = 4;
    static constexpr zk_size_t kHeadSize = 12;

    SessionSearchResult session;
    zk_uint32 mapNumber = 0;
    zk_uint32 cellId = 0;

    // Format, map number, cell, then the session; false (out emptied) when the session holds none.
    static bool Write(const NetSvrSummonSignSessionAppData& record, std::vector<zk_uint8>& out);
    // False (out untouched) for fewer than 12 bytes, another format, or session bytes the session
    // layer refuses.
    static bool Read(const zk_uint8* data, zk_size_t size, NetSvrSummonSignSessionAppData& out);
};
