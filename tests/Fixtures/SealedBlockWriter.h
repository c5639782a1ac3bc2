// Writes the sealed blocks of the enciphered data files (the regulation and word-filter files):
// 16 bytes of nonce material, the 16-byte CWC tag, then the ciphertext, all under a 16-byte key.
// Enciphers through the session cipher, as the tools that make the sample data set do.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// The key of the sealed-block fuzz target and its seed corpus.
inline constexpr zk_uint8 kSealedBlockFuzzKey[16] = {0x53, 0x65, 0x61, 0x6C, 0x65, 0x64, 0x2D, 0x62,
                                                     0x6C, 0x6F, 0x63, 0x6B, 0x20, 0x6B, 0x65, 0x79};

// The block holding plain under key with the given 16 bytes of nonce material.
Bytes WriteSealedBlock(const zk_uint8* key, const zk_uint8* nonceMaterial, const Bytes& plain);
// The same with nonce material drawn from seed.
Bytes WriteSealedBlock(const zk_uint8* key, zk_uint32 seed, const Bytes& plain);

}  // namespace ZKTest
