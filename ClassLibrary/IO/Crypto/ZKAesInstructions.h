// AES through the processor's AES instructions, on the same round keys as the table-driven block
// function (the forward cipher's, or the equivalent inverse cipher's for decryption), so the two
// give the same bytes: here each round key is its 16 bytes in memory order (the words' bytes most
// significant first, as MemoryOrderKeys writes them). Callers ask Available() first: the functions themselves assume the
// instructions are there. Runs of blocks interleave eight blocks where the chaining allows it, so
// ECB in both directions and CBC decryption cost a fraction of a block each; CBC encryption is one
// block after another by nature.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCR {
namespace AES {
namespace ZKAesInstructions {

// The processor has the AES and SSSE3 instructions (asked of the processor once).
bool Available();

// The 4 * (rounds + 1) round-key words as 16 * (rounds + 1) bytes.
void MemoryOrderKeys(const zk_uint32* words, zk_int32 rounds, zk_uint8* keys);

// One block; input and output may be the same.
void EncryptBlock(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input, zk_uint8* output);
void DecryptBlock(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input, zk_uint8* output);

// Runs of whole blocks. Input and output are the same bytes or do not overlap. The chained forms
// take the register (the block before the first) and leave the last ciphertext block in it.
void EncryptBlocks(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks);
void DecryptBlocks(const zk_uint8* keys, zk_int32 rounds, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks);
void EncryptChained(const zk_uint8* keys, zk_int32 rounds, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks);
void DecryptChained(const zk_uint8* keys, zk_int32 rounds, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks);

}  // namespace ZKAesInstructions
}  // namespace AES
}  // namespace ZKCR
