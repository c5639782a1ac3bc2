// The ghost records exchanged with the server: what the player uploads (NetSvrGhostData), one
// downloaded ghost (App_GhostData), and the stored byte layout both travel in. The stored form is
// little-endian: tag 0x0039000A, x/y/z relative to the map block as signed 16-bit counts of
// 1/32 units, two zero bytes, the owner value, then the replay data.
//
// Contract: pure functions over caller memory; every length is checked before a copy, so data
// from other players can never write past the target buffer.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrGhostData {
    const zk_uint8* data = nullptr;
    zk_uint32 size = 0;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 owner = 0;
};

struct App_GhostData {
    zk_uint32 first = 0;  // map number of the recording
    zk_uint32 second = 0;
    zk_uint32 third = 0;
    zk_int32 kind = 0;
    zk_uint8* buffer = nullptr;
    zk_uint32 size = 0;  // capacity before the download, replay bytes after it
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint32 owner = 0;
};

class NetSvrGhostCodec {
public:
    static constexpr zk_uint32 kTag = 0x0039000Au;
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kBufferSize = 10240;
    // Positions beyond this distance from the block origin do not fit the 16-bit form.
    static constexpr zk_float32 kPositionLimit = 1024.0f;

    // The stored form of an upload; false (out cleared) for a null pointer with a size, an empty
    // or oversized replay, or a position that would wrap.
    static bool Write(const NetSvrGhostData& in, std::vector<zk_uint8>& out);

    struct Decoded {
        zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
        zk_uint32 owner = 0;
        zk_uint32 size = 0;
    };
    // Copies the replay bytes into buffer when the data is a valid ghost that fits capacity.
    static bool Read(const zk_uint8* data, zk_uint32 length, zk_uint8* buffer, zk_uint32 capacity, Decoded& out);
};
