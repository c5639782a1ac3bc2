// Writes DDS texture files for tests, fuzz corpora and the sample data set: 2D, cube (six faces,
// +X to -Z) and volume images with their mip chains, in the DXT formats and the 32-, 24-, 16- and
// 8-bit formats the game uses. Pixels are given in the file's own layout, face by face and level
// by level (rows of texels, or of 4x4 blocks, tightly packed); an empty payload is filled with a
// seeded pattern.
#pragma once

#include <cstddef>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/D3D9/D3D9.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

enum class DdsKind { k2D, kCube, kVolume };

struct DdsSpec {
    DdsKind kind = DdsKind::k2D;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    zk_uint32 width = 4;
    zk_uint32 height = 4;
    zk_uint32 depth = 1;         // volumes only
    zk_uint32 levels = 1;        // written in the mip-count word (0 writes 0: one level)
    zk_uint32 cubeFaces = 0xFC00;  // the caps-2 face bits a cube map declares
    zk_uint32 seed = 1;          // the pattern of an empty payload
};

// Bytes of one level of the format (all its slices), as the file stores it.
size_t DdsLevelBytes(D3DFORMAT format, zk_uint32 width, zk_uint32 height, zk_uint32 depth = 1);
// Bytes of every face and level the described file holds.
size_t DdsPayloadBytes(const DdsSpec& spec);
// Where face `face`, level `level` starts in the payload.
size_t DdsPlaneOffset(const DdsSpec& spec, zk_uint32 face, zk_uint32 level);
// The 128-byte header and the payload (the pattern when empty; used as given otherwise).
Bytes WriteDds(const DdsSpec& spec, const Bytes& payload = {});

}  // namespace ZKTest
