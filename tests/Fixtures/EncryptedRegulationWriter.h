// Builds regulation files for tests, fuzz corpora and benchmarks: a BND4 image whose signature
// carries a six-digit version ("AB" then the digits), the shipped form (a sealed block under a
// key the caller makes, holding a DCX file of the image), and the save slot (an 8-byte header
// and a deflate stream, padded to 1 MiB).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/RegulationBinderWriter.h"

namespace ZKTest {

// The regulation key of the fuzz target and benchmark (tests make their own).
inline constexpr zk_uint8 kRegulationFuzzKey[16] = {0x72, 0x65, 0x67, 0x75, 0x6C, 0x61, 0x74, 0x69,
                                                    0x6F, 0x6E, 0x2D, 0x6B, 0x65, 0x79, 0x21, 0x21};

// The binder image of the files with version (below 1000000) in its signature.
Bytes WriteVersionedRegulation(const std::vector<RegulationFile>& files, zk_uint32 version);
// The shipped form: sealed(key, DCX(image)).
Bytes WriteEncryptedRegulation(const zk_uint8* key, const Bytes& image, zk_uint32 nonceSeed = 1);
// The 1 MiB save slot of the image: compressed size and image size (little-endian), the zlib
// stream, zero padding.
Bytes WriteRegulationSlot(const Bytes& image);

// Named seeds of the regulation file fuzz target. The first byte picks the path: 0 sealed DCX
// under kRegulationFuzzKey, 1 DCX, 2 a save slot, 3 a diff (the second byte picks the entry name,
// the rest is the diff's bytes) over a fixed regulation.
std::vector<std::pair<std::string, Bytes>> RegulationFileSeedImages();

}  // namespace ZKTest
