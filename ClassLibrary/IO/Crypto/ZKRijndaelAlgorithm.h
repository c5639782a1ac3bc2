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
};

// AES on 16-byte blocks. The key's size picks the variant: 16 or 128 is AES-128 from the first
// 16 key bytes, 24 or 192 AES-192 from the first 24, 32 or 256 AES-256 from the first 32; any
// other size, a null pointer or a zero size fails. Table-driven: a block costs 16 look-ups and
// exclusive-ors per round, plus a comparison with the key the schedule was expanded from.
class ZKRijndaelAlgorithm : public ZKCipherAlgorithm {
public:
    const zk_wchar* GetName() const override { return u"Rijndael"; }
    bool EncryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size, ZKAesKeySchedule* schedule,
                      const ZKCipherKey* key) const override;
    bool DecryptBlock(const zk_uint8* input, zk_uint8* output, zk_uint32 size, ZKAesKeySchedule* schedule,
                      const ZKCipherKey* key) const override;

    // Brings the schedule up to date with the key (decryption: the inverse-cipher round keys).
    // False for a key size no variant takes.
    static bool PrepareSchedule(ZKAesKeySchedule* schedule, const ZKCipherKey* key, bool decryption);
};

}  // namespace AES
}  // namespace ZKCR
