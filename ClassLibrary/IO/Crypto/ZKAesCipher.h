// The AES cipher context that every AES product owns: the block algorithm, the key, the mode,
// padding and IV generator, the key schedules, the IV and the chaining register.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKRijndaelAlgorithm.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKCR {

struct ZKCipherParameter;

namespace AES {

class ZKFeedbackMode;
class ZKPaddingMode;
class ZKIVGenerator;

// Owns its mode, padding and IV generator (destroyed through the heaps that own them); the key
// is the caller's and must outlive the context. The block operations chain through the context's
// register, which the IV reload flag resets to the IV before the next block; the one-shot buffer
// operations chain through a register of their own and leave the IV, the flag and the register
// alone. Used by one thread at a time.
class ZKAesCipher {
public:
    static constexpr zk_uint32 kBlockSize = 16;

    // Panics "internal error. costructor parameter must not be null." when any part is null.
    ZKAesCipher(const ZKCipherKey* key, ZKFeedbackMode* mode, ZKPaddingMode* padding,
                ZKIVGenerator* ivGenerator, ZKKR::ZKAllocator* heap);
    ~ZKAesCipher();
    ZKAesCipher(const ZKAesCipher&) = delete;
    ZKAesCipher& operator=(const ZKAesCipher&) = delete;

    // A context for an AES record (magic "CIP", algorithm 1, mode 0 to 5, padding and IV
    // generator 0 or 1) on the heap; null for any other record, a null argument, or an exhausted
    // heap (parts already made are destroyed).
    static ZKAesCipher* Create(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                               ZKKR::ZKAllocator* heap);

    // Fills the IV through the IV generator; false when it gives nothing.
    bool GenerateIV();
    const zk_uint8* GetIV() const { return m_iv; }
    void SetIV(const zk_uint8* iv);
    void SetIVReload(bool reload) { m_ivReload = reload; }
    void SetChainingBlock(const zk_uint8* block);
    zk_uint32 GetBlockSize() const { return kBlockSize; }

    // One block through the mode. With pad, the padding first fills the input from dataLength
    // to 16 (in place). Results: 0; -65529 for a zero size or a data length above the size;
    // -65536 when the cipher fails.
    zk_int32 EncryptBlock(zk_uint8* input, zk_uint8* output, zk_uint32 size, bool pad, zk_uint32 dataLength);
    zk_int32 DecryptBlock(const zk_uint8* input, zk_uint8* output);
    // Whole blocks through the mode, as that many block operations without padding would give
    // (input and output the same bytes or apart); 0 or -65536.
    zk_int32 EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_uint32 blocks);
    zk_int32 DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_uint32 blocks);

    // One-shot: a new IV to output[0..15], then the length bytes in 16-byte blocks, the last one
    // padded: 16 + 16 * ceil(length / 16) bytes in all. The caller sizes the output.
    // 0, -65529 (null or zero length) or -65536.
    zk_int32 EncryptBuffer(const zk_uint8* input, zk_uint8* output, zk_uint32 length);
    // One-shot: reads the IV and 16 * ceil(length / 16) ciphertext bytes and writes exactly length
    // plain bytes. 0, -65529 or -65536.
    zk_int32 DecryptBuffer(const zk_uint8* input, zk_uint8* output, zk_uint32 length);

private:
    ZKRijndaelAlgorithm m_algorithm;
    const ZKCipherKey* m_key;
    ZKFeedbackMode* m_mode;
    ZKPaddingMode* m_padding;
    ZKIVGenerator* m_ivGenerator;
    ZKKR::ZKAllocator* m_heap;
    ZKAesKeySchedule m_encryptionSchedule;
    ZKAesKeySchedule m_decryptionSchedule;
    zk_uint8 m_iv[kBlockSize];
    bool m_ivReload = true;
    zk_uint8 m_chain[kBlockSize];
};

}  // namespace AES
}  // namespace ZKCR
