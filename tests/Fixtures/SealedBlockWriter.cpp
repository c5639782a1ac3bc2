/*
 * Seals a plaintext into one contiguous block. The seeded overload only draws the nonce material,
 * so the same key, seed and plaintext give the same block.
 */
#include "Fixtures/SealedBlockWriter.h"

#include <cstdlib>

#include "Belko/common/src/Security/AesCypher.h"

namespace ZKTest {

Bytes WriteSealedBlock(const zk_uint8* key, const zk_uint8* nonceMaterial, const Bytes& plain) {
    Cypher::AesCypher cypher;
    Bytes block(Cypher::AesCypher::kSealedHeaderSize + plain.size());
    // A writer that cannot seal has nothing sound to hand back.
    if (!cypher.SetKeyAndNonce(key, nonceMaterial) ||
        !cypher.Encrypt(plain.data(), block.data() + Cypher::AesCypher::kSealedHeaderSize,
                        static_cast<zk_uint32>(plain.size())) ||
        !cypher.GetTag(block.data() + Cypher::AesCypher::kNonceMaterialSize))
        std::abort();
    // The cipher calls wrote only from the tag onwards, so the nonce material must be copied in
    // here for a reader to find it.
    for (zk_uint32 i = 0; i < Cypher::AesCypher::kNonceMaterialSize; ++i) block[i] = nonceMaterial[i];
    return block;
}

Bytes WriteSealedBlock(const zk_uint8* key, zk_uint32 seed, const Bytes& plain) {
    const Bytes material = SeededBytes(Cypher::AesCypher::kNonceMaterialSize, seed, DataKind::kRandom);
    return WriteSealedBlock(key, material.data(), plain);
}

}  // namespace ZKTest
