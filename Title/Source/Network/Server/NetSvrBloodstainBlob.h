// The bloodstain's two wire forms: the 16-byte bloodstain blob (tag, dead player, position in
// 1/32 units, yaw, kind) and the death-replay blob (tag, then the recorded replay bytes), with the
// records they are built from and read into.
//
// Contract: plain functions over caller buffers. Blobs come from other players: every length is
// checked before a byte is copied, and a position that the 16-bit form cannot hold is refused
// rather than wrapped to another place.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The create request's bloodstain before encoding.
struct NetSvrBloodstainData {
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // local to the map area
    zk_float32 yaw = 0.0f;
    zk_uint32 kind = 0;  // 0 normal, 1 statue
    zk_uint32 playerId = 0;
};

// The recorded replay sent with a bloodstain (null and 0 for a statue).
struct NetSvrBloodstainGhostData {
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;
};

// A bloodstain as the list request returns it.
struct App_BloodstainData {
    zk_uint32 stainId = 0;
    zk_uint32 mapNumber = 0;
    zk_uint32 cellId = 0;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_uint32 kind = 0;
    zk_uint32 playerId = 0;
};

// The dying-ghost request's result: the caller sets the buffer and its capacity as size.
struct App_DeadingGhostData {
    zk_uint32 stainId = 0;
    zk_uint32 mapNumber = 0;
    zk_uint32 cellId = 0;
    zk_uint8* buffer = nullptr;
    zk_uint32 size = 0;
};

class NetSvrBloodstainBlob {
public:
    static constexpr zk_uint32 kTag = 0x0039000Bu;
    static constexpr zk_uint32 kSize = 16;
    static constexpr zk_uint32 kReplayCapacity = 10240;

    // False (out untouched) for a position outside the 16-bit range (+-1024 of the area origin)
    // or a kind other than 0 and 1.
    static bool Encode(const NetSvrBloodstainData& data, zk_uint8 out[kSize]);
    // False for a blob that is not exactly 16 bytes or lacks the tag; fills position, yaw, kind
    // and player id of out.
    static bool Decode(const zk_uint8* blob, zk_uint32 size, App_BloodstainData& out);

    // The tag followed by the replay; false for a size without data or a replay over the capacity.
    static bool EncodeReplay(const NetSvrBloodstainGhostData& ghost, std::vector<zk_uint8>& out);
    // Copies the replay after the tag into buffer; false without the tag or when the replay is
    // larger than capacity (buffer untouched then).
    static bool DecodeReplay(const zk_uint8* blob, zk_uint32 size, zk_uint8* buffer, zk_uint32 capacity,
                             zk_uint32& replaySize);

    // The yaw's one-byte form: the angle brought into (-pi, pi], / pi * 127.
    static zk_int8 PackYaw(zk_float32 yaw);
    static zk_float32 UnpackYaw(zk_int8 packed);
};
