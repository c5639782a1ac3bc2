// What the two AES decryption streams share: the context, the last deciphered block and the
// ciphertext block being gathered, and the walk that hands out plain bytes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
}

namespace ZKCR {
namespace AES {

class ZKAesCipher;

// The ciphertext is the IV followed by 16-byte blocks; plaintext block i is stored at 16 + 16 i
// and chains from the 16 bytes before it. Owns the context (destroyed through its owning heap).
struct AESDecryptionState {
    static constexpr zk_uint32 kBlock = 16;
    static constexpr zk_uint32 kRunBytes = 4096;

    // The outcome of one walk over the source.
    struct Walk {
        zk_uint64 count = 0;        // plain bytes delivered or passed
        zk_int32 endResult = 1;     // the source's answer when it gave nothing (0 or less); 1 otherwise
        bool sourceFailed = false;  // a source read answered a negative count
        bool cipherFailed = false;  // a block could not be deciphered
    };

    explicit AESDecryptionState(ZKAesCipher* context) : context(context) {}
    ~AESDecryptionState();
    AESDecryptionState(const AESDecryptionState&) = delete;
    AESDecryptionState& operator=(const AESDecryptionState&) = delete;

    // Back to the start of a ciphertext: the next whole block is the IV.
    void Restart();
    // Delivers up to count plain bytes to output (null: passes them), pending bytes of the last
    // block first, then from the source: whole blocks wanted whole in runs of up to 4 KiB (one
    // source read and one run through the cipher each), the rest block by block. Ends early when the source gives nothing
    // (with bytes delivered, or else its answer in endResult), when a block stays incomplete (it
    // stays gathered for the next walk) or when a block cannot be deciphered.
    Walk Take(ZKIO::ZKInputStream* source, zk_uint8* output, zk_uint64 count);
    // Pending plain bytes plus 16 for every whole block still to come (IV excluded), padding
    // counted; saturated to 32 bits.
    zk_uint32 GetRemainingSize(ZKIO::ZKInputStream* source) const;

    ZKAesCipher* context;
    bool ivPending = true;
    zk_uint8 plain[kBlock] = {};
    zk_uint8 cipher[kBlock] = {};
    zk_uint32 consumed = 0;  // bytes of plain already handed out; 0: none pending
    zk_uint32 buffered = 0;  // bytes gathered in cipher
};

}  // namespace AES
}  // namespace ZKCR
