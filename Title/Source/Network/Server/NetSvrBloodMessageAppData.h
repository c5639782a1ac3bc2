// What a blood message carries to the server beside its place: the position local to its map
// area, the yaw, the floor index and the composed content, packed into a 24-byte little-endian
// blob. Blobs come from other players: every decode checks the length and the version first.
//
// Contract: plain values; Encode and Decode are pure and never read past the given size.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

using BloodMessageContent = PlayerMessageContent;

struct NetSvrBloodMessageAppData {
    static constexpr zk_uint32 kBlobSize = 24;
    static constexpr zk_uint32 kWrittenVersion = 2;

    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_uint8 floorIndex = 0;
    BloodMessageContent content;

    // Writes the 24-byte blob (version 2) into out, replacing what it held. False when a local
    // position does not fit the 16-bit form (outside about +-1024 of the area origin).
    bool Encode(std::vector<zk_uint8>& out) const;
    // Reads a blob of versions 1 and 2; false (out untouched) for a blob longer than 24 bytes,
    // too short for its fields, or of version 0 or above 2.
    static bool Decode(const zk_uint8* data, zk_uint32 size, NetSvrBloodMessageAppData& out);
};
