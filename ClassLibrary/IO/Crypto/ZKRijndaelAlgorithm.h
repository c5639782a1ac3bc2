// The block algorithm of the AES cipher: the algorithm interface and the AES block function.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCR {
class ZKCipherKey;
}

namespace ZKCR {
namespace AES {

// The expanded round keys of one direction, and the key they were expanded from. The key's size
// and bytes are kept so a block with an unchanged key reuses the expansion; any change of the
// key object's bytes or size expands again. All zero means nothing is expanded.
struct ZKAesKeySchedule {
    zk_uint32 words[60];
    zk_uint8 bytes[240];  // the same round keys in memory order, as the AES instructions take them
    zk_int32 rounds;  // 10, 12 or 14 once expanded
    zk_uint32 keySize;
    zk_uint8 key[32];
    zk_uint8 inverse;  // the round keys are those of the inverse cipher

    void Clear();
};

// The forward cipher's building blocks, shared by every AES user of the system (the archive
// ciphers here, the CWC mode of the online and session ciphers), each keeping its own schedule
// form around the same round-key words.
//
// The rounds of a key size: 16 or 128 gives 10 (16 key bytes), 24 or 192 gives 12 (24), 32 or 256
// gives 14 (32); any other size gives 0. keyBytes receives the key bytes used (0 for none).
zk_int32 RoundsForKeySize(zk_uint32 size, zk_uint32* keyBytes);
// The FIPS-197 key expansion: 4 * (rounds + 1) round-key words (at most 60) from keyBytes bytes.
void ExpandEncryptionKey(const zk_uint8* key, zk_uint32 keyBytes, zk_int32 rounds, zk_uint32* words);
// One block through the forward rounds under expanded words; input and output may be the same.
void EncryptBlockWithRoundKeys(const zk_uint32* words, zk_int32 rounds, const zk_uint8* input, zk_uint8* output);

// The two ways of running the block function on the same round keys, giving the same bytes: the
// processor's AES instructions, and the tables of 32-bit words for a processor without them.
enum class ZKAesEngine : zk_uint8 { kTables, kInstructions };
// The instructions where the processor has them (asked once), else the tables.
ZKAesEngine GetAesEngine();

// Runs of whole blocks under a prepared schedule (ZKRijndaelAlgorithm::PrepareSchedule: the forward
// cipher's for the Encrypt forms, the inverse cipher's for the Decrypt forms) by the engine given;
// kInstructions only where GetAesEngine() answers it. Input and output are the same bytes or do
// not overlap. The chained forms are cipher-block chaining through chain: the block before the
// first on entry, the last ciphertext block on return.
void EncryptBlocks(ZKAesEngine engine, const ZKAesKeySchedule& schedule, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks);
void DecryptBlocks(ZKAesEngine engine, const ZKAesKeySchedule& schedule, const zk_uint8* input, zk_uint8* output,
                   zk_size_t blocks);
void EncryptChained(ZKAesEngine engine, const ZKAesKeySchedule& schedule, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks);
void DecryptChained(ZKAesEngine engine, const ZKAesKeySchedule& schedule, zk_uint8* chain, const zk_uint8* input,
                    zk_uint8* output, zk_size_t blocks);

// One 16-byte block at a time, with a schedule area and a key supplied by the caller.
class ZKCipherAlgorithm {
public:
    virtual ~ZKCipherAlgorithm() {}
    virtual const zk_wchar* GetName() const = 0;
    // True when size bytes (one block) were enciphered from input to output (which may be equal).
    virtual bool EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size,
                              ZKAesKeySchedule* schedule, const ZKCipherKey* key) const = 0;
    virtual bool DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size,
                              ZKAesKeySchedule* schedule, const ZKCipherKey* key) const = 0;
    // Runs of whole blocks in cipher-block chaining through chain (the block before the first on
    // entry, the last ciphertext block on return), as that many single blocks would give; input
    // and output are the same bytes or do not overlap. This base goes block by block; false when
    // a block fails, the blocks before it done.
    virtual bool EncryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                ZKAesKeySchedule* schedule, const ZKCipherKey* key) const;
    virtual bool DecryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                                ZKAesKeySchedule* schedule, const ZKCipherKey* key) const;
};

// AES on 16-byte blocks. The key's size picks the variant: 16 or 128 is AES-128 from the first
// 16 key bytes, 24 or 192 AES-192 from the first 24, 32 or 256 AES-256 from the first 32; any
// other size, a null pointer or a zero size fails. A block costs one instruction per round where
// the processor has the AES instructions (runs of blocks that need not chain overlap eight at a
// time), else 16 table look-ups and exclusive-ors per round; plus a comparison with the key the
// schedule was expanded from, once per block or once per run.
class ZKRijndaelAlgorithm : public ZKCipherAlgorithm {
public:
    const zk_wchar* GetName() const override { return u"Rijndael"; }
    bool EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size, ZKAesKeySchedule* schedule,
                      const ZKCipherKey* key) const override;
    bool DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size, ZKAesKeySchedule* schedule,
                      const ZKCipherKey* key) const override;
    bool EncryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                        ZKAesKeySchedule* schedule, const ZKCipherKey* key) const override;
    bool DecryptChained(const zk_uint8* input, zk_uint8* output, zk_size_t blocks, zk_uint8* chain,
                        ZKAesKeySchedule* schedule, const ZKCipherKey* key) const override;

    // Brings the schedule up to date with the key (decryption: the inverse-cipher round keys).
    // False for a key size no variant takes.
    static bool PrepareSchedule(ZKAesKeySchedule* schedule, const ZKCipherKey* key, bool decryption);
};

}  // namespace AES
}  // namespace ZKCR
