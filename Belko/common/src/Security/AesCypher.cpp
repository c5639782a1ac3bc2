/*
 * Runs CWC messages over one context: an operation starts a message, hashes the header data, then
 * ciphers or only hashes the body, and leaves the context ready for the tag. Source bytes are
 * first moved to the work buffer, since the CWC routines cipher in place. Keying comes first,
 * GetTag or CheckTag last. With several candidate nonces the order is HashMessage, TagUnderNonce
 * for each candidate, then DecipherUnderNonce.
 */
#include "Belko/common/src/Security/AesCypher.h"

#include <openssl/crypto.h>

#include <cstring>

namespace Cypher {

AesCypher::AesCypher() {
    std::memset(&m_context, 0, sizeof(m_context));
    std::memset(m_nonceMaterial, 0, sizeof(m_nonceMaterial));
}

AesCypher::~AesCypher() {
    Clear();
}

// OPENSSL_cleanse is used because a plain memset just before destruction could be optimised away.
void AesCypher::Clear() {
    // The material is as secret as the key when it was derived from it.
    OPENSSL_cleanse(&m_context, sizeof(m_context));
    OPENSSL_cleanse(m_nonceMaterial, sizeof(m_nonceMaterial));
}

bool AesCypher::SetKey(const zk_uint8* key) {
    if (CwcSetKey(&m_context, key, kKeySize) != 0) return false;
    // Reached only once the key is accepted, so a refused key leaves the old material in place. A
    // key byte of 0xFF gives 0xA3.
    for (zk_uint32 i = 0; i < kNonceMaterialSize; ++i) m_nonceMaterial[i] = static_cast<zk_uint8>(key[i] ^ kNonceMaterialMask);
    return true;
}

bool AesCypher::SetKeyAndNonce(const zk_uint8* key, const zk_uint8* nonceMaterial) {
    if (nonceMaterial == nullptr || CwcSetKey(&m_context, key, kKeySize) != 0) return false;
    std::memcpy(m_nonceMaterial, nonceMaterial, kNonceMaterialSize);
    return true;
}

bool AesCypher::Begin(const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    if (length != 0 && (source == nullptr || work == nullptr)) return false;
    // The buffers may overlap, hence memmove; equal pointers need no copy.
    if (length != 0 && source != work) std::memmove(work, source, length);
    return CwcStartMessage(&m_context, m_nonceMaterial) == 0 &&
           CwcAuthenticateHeader(&m_context, m_nonceMaterial, kNonceMaterialSize) == 0;
}

bool AesCypher::Encrypt(const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    return Begin(source, work, length) && CwcEncrypt(&m_context, work, length) == 0;
}

bool AesCypher::Decrypt(const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    return Begin(source, work, length) && CwcDecrypt(&m_context, work, length) == 0;
}

bool AesCypher::BeginMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength,
                             const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    if (nonce == nullptr || (headerLength != 0 && header == nullptr)) return false;
    if (length != 0 && (source == nullptr || work == nullptr)) return false;
    if (length != 0 && source != work) std::memmove(work, source, length);
    return CwcStartMessage(&m_context, nonce) == 0 && CwcAuthenticateHeader(&m_context, header, headerLength) == 0;
}

bool AesCypher::EncryptMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength,
                               const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    return BeginMessage(nonce, header, headerLength, source, work, length) && CwcEncrypt(&m_context, work, length) == 0;
}

bool AesCypher::DecryptMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength,
                               const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    return BeginMessage(nonce, header, headerLength, source, work, length) && CwcDecrypt(&m_context, work, length) == 0;
}

bool AesCypher::HashMessage(const zk_uint8* nonce, const zk_uint8* header, zk_uint32 headerLength,
                            const zk_uint8* data, zk_uint32 length) {
    // Checked here because BeginMessage is given no body and cannot see this pointer.
    if (length != 0 && data == nullptr) return false;
    // The null, zero-length body makes BeginMessage skip its copy: the ciphertext is hashed where
    // it lies.
    return BeginMessage(nonce, header, headerLength, nullptr, nullptr, 0) &&
           CwcAuthenticateData(&m_context, data, length) == 0;
}

// May be repeated after one HashMessage, because the phase stays at data until the message is
// deciphered. The test is >= 0, not GetTag's == 0, since a body still waiting to be deciphered is
// expected here.
bool AesCypher::TagUnderNonce(const zk_uint8* nonce, zk_uint8* tag) {
    // A hashed, not yet deciphered message answers 1 (hashed without ciphering), or 0 when empty.
    return tag != nullptr && m_context.phase == kCwcPhaseData && CwcRestartNonce(&m_context, nonce) == 0 &&
           CwcComputeTag(&m_context, tag, kCwcTagSize) >= 0;
}

bool AesCypher::DecipherUnderNonce(const zk_uint8* nonce, const zk_uint8* source, zk_uint8* work, zk_uint32 length) {
    // A body hashed as 100 bytes is refused at 99 or 101, so the deciphered length is the one the
    // tag covered.
    if (m_context.phase != kCwcPhaseData || m_context.hashedBytes != length) return false;
    if (length != 0 && (source == nullptr || work == nullptr)) return false;
    if (length != 0 && source != work) std::memmove(work, source, length);
    return CwcRestartNonce(&m_context, nonce) == 0 && CwcCryptData(&m_context, work, length) == 0;
}

bool AesCypher::GetTag(zk_uint8* tag) {
    // Stricter than TagUnderNonce: a message hashed but never ciphered answers 1 and counts as a
    // failure.
    return CwcComputeTag(&m_context, tag, kCwcTagSize) == 0;
}

bool AesCypher::CheckTag(const zk_uint8* expected) {
    if (expected == nullptr) return false;
    zk_uint8 tag[kCwcTagSize];
    const bool finished = GetTag(tag);
    const bool equal = CwcTagsEqual(tag, expected, kCwcTagSize);
    // After a mismatch this buffer holds the tag that would have been accepted, so it is not left
    // on the stack.
    OPENSSL_cleanse(tag, sizeof(tag));
    return finished && equal;
}

bool AesCypher::OpenSealedBlock(const zk_uint8* key, const zk_uint8* block, zk_size_t blockSize,
                                ZKUT::PODVector<zk_uint8>& output) {
    if (block == nullptr || blockSize < kSealedHeaderSize) return false;
    // A 48-byte block carries 16 bytes of ciphertext; a 32-byte block carries none.
    const zk_size_t length = blockSize - kSealedHeaderSize;
    // The cipher takes 32-bit lengths; a 64-bit size could name a ciphertext it cannot reach.
    if (length > 0xFFFFFFFFu) return false;
    AesCypher cypher;
    if (!cypher.SetKeyAndNonce(key, block)) return false;
    if (!output.TryResize(0) || !output.TryResize(length)) return false;
    zk_uint8 tag[kCwcTagSize];
    if (!cypher.Decrypt(block + kSealedHeaderSize, output.data(), static_cast<zk_uint32>(length)) || !cypher.GetTag(tag))
        return false;
    // The output already holds the deciphered bytes at this point, so a caller must discard them
    // when the answer is false.
    return CwcTagsEqual(tag, block + kNonceMaterialSize, kCwcTagSize);
}

}  // namespace Cypher
