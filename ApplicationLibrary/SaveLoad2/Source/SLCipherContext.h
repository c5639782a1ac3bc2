// The save data's cipher: the key object, the cipher record it is used with, and the three
// parameter records the save layer keeps as constant data.
#pragma once

#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ClassLibrary/IO/Crypto/ZKCipherParameter.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKCR {
class ZKCipherKey;
class ZKEncryptionStream;
class ZKDecryptionStream;
}  // namespace ZKCR

namespace SaveLoad2 {

// The key record (serial key generator) the key object is made with, the cipher record of valid
// keys (AES, CBC, PKCS5 padding, generated IVs) and the record that names no cipher.
inline constexpr ZKCR::ZKCipherKeyParameter kSaveKeyRecord{
    {'C', 'K', 'P', 0, 0, 0, 0, 0x10, 0, 1, 1, 0, 0, 0, 0, 0}};
inline constexpr ZKCR::ZKCipherParameter kSaveCipherRecord{{'C', 'I', 'P', 0, 0, 0, 0, 0x20, 0, 1, 1, 0, 0, 1, 0, 1,
                                                            0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr ZKCR::ZKCipherParameter kSavePlainRecord{{'C', 'I', 'P', 0, 0, 0, 0, 0x20, 0, 1, 1, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// The key object and the record chosen for it. Without a valid key the entries are stored in the
// clear (no cipher products are made), unless the title enciphers its saves: then the key is
// missing and the container operations neither read nor write an entry, so ciphertext is never
// taken for data and nothing is written in the clear. With a key the entries are AES-CBC
// enciphered with a fresh IV each (the AES provider draws IVs from the system's random source). The AES provider must be
// registered with the cipher registry while entries are written or read. The set-up runs on the
// main thread before the session thread uses the context, and the context is read-only afterwards.
//
// Saves are not authenticated: an entry carries an MD5 of its IV and ciphertext against damage,
// not against someone who changes the file on purpose.
class SLCipherContext {
public:
    SLCipherContext() = default;
    ~SLCipherContext() { TearDown(); }
    SLCipherContext(const SLCipherContext&) = delete;
    SLCipherContext& operator=(const SLCipherContext&) = delete;

    // Makes the key object from the 16 bytes (16 zero bytes when key is null) on the heap and
    // chooses the record; keyRequired: the title enciphers its saves, so a null key is a missing
    // one. False when the key object cannot be made. Tears a previous set-up down.
    bool SetUp(const zk_uint8* key, ZKKR::ZKAllocator* heap, bool keyRequired = false);
    void TearDown();

    bool IsSetUp() const { return m_setUp; }
    bool IsEncrypted() const { return m_encrypted; }
    // Set up without a key for a title that enciphers its saves.
    bool IsKeyMissing() const { return m_keyMissing; }
    const ZKCR::ZKCipherParameter& GetRecord() const { return m_encrypted ? kSaveCipherRecord : kSavePlainRecord; }
    const SLSizeTerms& GetSizeTerms() const { return m_encrypted ? kEncryptedSizeTerms : kPlainSizeTerms; }
    // The stored size of n data bytes under this context.
    zk_uint64 StoredSizeOf(zk_uint64 n) const { return StoredSize(n, GetSizeTerms()); }

    // Cipher streams on the heap, released with ZKCR::DeleteObject; null without a valid key, when
    // no registered provider takes the record, or when the heap is exhausted.
    ZKCR::ZKEncryptionStream* CreateEncryptionStream(ZKKR::ZKAllocator* heap) const;
    ZKCR::ZKDecryptionStream* CreateDecryptionStream(ZKKR::ZKAllocator* heap) const;

private:
    ZKCR::ZKCipherKey* m_key = nullptr;
    bool m_setUp = false;
    bool m_encrypted = false;
    bool m_keyMissing = false;
};

}  // namespace SaveLoad2
