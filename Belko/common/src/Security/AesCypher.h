// The session cipher: AES-128 in CWC mode under one key and 16 bytes of nonce material, whose
// first 11 bytes are the nonce and all 16 the header data of every message. Also opens the sealed
// blocks of the enciphered data files (nonce material, tag, ciphertext). The key schedule and the
// nonce material are kept apart, so the material can change without re-keying. The destructor
// wipes both. A message costs one AES block per 16 bytes plus the hash.
#pragma once

#include "Belko/common/src/Security/CwcCore.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"

namespace Cypher {

class AesCypher {
public:
    static constexpr zk_uint32 kKeySize = 16;
    static constexpr zk_uint32 kNonceMaterialSize = 16;
    // A sealed block: nonce material, tag, then the ciphertext.
    static constexpr zk_uint32 kSealedHeaderSize = kNonceMaterialSize + kCwcTagSize;
    // SetKey's nonce material is each key byte XOR this (the same on every peer).
    static constexpr zk_uint8 kNonceMaterialMask = 0x5C;

    AesCypher();
    virtual ~AesCypher();
    AesCypher(const AesCypher&) = delete;
    AesCypher& operator=(const AesCypher&) = delete;

    // Keys the context with a 16-byte key and derives the nonce material from it.
    bool SetKey(const zk_uint8* key);
    // Keys the context; the 16 bytes of nonce material are taken as given.
    bool SetKeyAndNonce(const zk_uint8* key, const zk_uint8* nonceMaterial);

    // Copy the source into the work buffer, start a message (nonce and header data from the
    // material) and encipher (decipher) the work buffer in place. False when not keyed.
    bool Encrypt(const zk_uint8* source, zk_uint8* work, zk_uint32 length);
    bool Decrypt(const zk_uint8* source, zk_uint8* work, zk_uint32 length);
    // As Encrypt and Decrypt, but under an 11-byte nonce and header data of the caller's own (the
    // nonce material is not used), so each message can have a nonce of its own. False when not
    // keyed, for a missing nonce, or for header data given as null with a non-zero length.
    bool EncryptMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* source,
                        zk_uint8* work, zk_uint32 length);
    bool DecryptMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* source,
                        zk_uint8* work, zk_uint32 length);
    // Opening a message whose nonce is one of several candidates: HashMessage hashes the header
    // data and the ciphertext once (under any of the nonces), TagUnderNonce gives the tag the
    // message has under one candidate (two AES blocks), and DecipherUnderNonce deciphers the
    // source into the work buffer under the one whose tag matched. Each false when not keyed or
    // out of order (no hashed message, or already deciphered).
    bool HashMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* data,
                     zk_uint32 length);
    bool TagUnderNonce(const zk_uint8* nonce, zk_uint8* tag);
    bool DecipherUnderNonce(const zk_uint8* nonce, const zk_uint8* source, zk_uint8* work, zk_uint32 length);
    // The 16-byte tag of the last message; true only when the finishing step succeeds.
    bool GetTag(zk_uint8* tag);
    // Finishes the message and compares its tag with the expected 16 bytes in constant time; false
    // also when the finishing step fails.
    bool CheckTag(const zk_uint8* expected);
    // Wipes the key schedule, hash state and nonce material: the object is unkeyed again.
    void Clear();

    // Opens a sealed block under a 16-byte key: false for fewer than 32 bytes; otherwise the
    // output is emptied, sized to blockSize - 32 and receives the deciphered bytes, and the answer
    // is true only when every step succeeded and the tag matches (compared in constant time).
    static bool OpenSealedBlock(const zk_uint8* key, const zk_uint8* block, zk_size_t blockSize,
                                ZKUT::PODVector<zk_uint8>& output);

    // For inspection.
    const CwcContext& GetContext() const { return m_context; }
    const zk_uint8* GetNonceMaterial() const { return m_nonceMaterial; }

private:
    bool Begin(const zk_uint8* source, zk_uint8* work, zk_uint32 length);
    bool BeginMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength, const zk_uint8* source,
                      zk_uint8* work, zk_uint32 length);

    CwcContext m_context;
    zk_uint8 m_nonceMaterial[kNonceMaterialSize];
};

}  // namespace Cypher
