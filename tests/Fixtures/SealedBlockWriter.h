// Writes the sealed blocks of the enciphered data files (the regulation and word-filter files):
// 16 bytes of nonce material, the 16-byte CWC tag, then the ciphertext, all under a 16-byte key.
// Enciphers through the session cipher, as the tools that make the sample data set do.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"

namespace ZKTest {

// The block holding plain under key with the given 16 bytes of nonce material.
Bytes WriteSealedBlock(const zk_uint8* key, const zk_uint8* nonceMaterial, const Bytes& plain);
// The same with nonce material drawn from seed.
Bytes WriteSealedBlock(const zk_uint8* key, zk_uint32 seed, const Bytes& plain);

}  // namespace ZKTest
