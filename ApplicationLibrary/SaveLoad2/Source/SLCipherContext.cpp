/*
 * Holds one key object and the flags that decide whether cipher streams are made from it. SetUp
 * has to succeed with a key before either Create method returns a stream; TearDown takes
 * everything back to the initial state.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"

#include "ClassLibrary/IO/Crypto/CipherProviderRegistry.h"
#include "ClassLibrary/IO/Crypto/ZKCipherKey.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"

namespace SaveLoad2 {

bool SLCipherContext::SetUp(const zk_uint8* key, ZKKR::ZKAllocator* heap, bool keyRequired) {
    TearDown();
    const zk_uint8 zeros[16] = {};
    m_key = ZKCR::GenerateKey(&kSaveKeyRecord, key != nullptr ? key : zeros, 16, heap);
    if (m_key == nullptr) return false;
    m_encrypted = key != nullptr;
    // A null key still yields a key object, so this flag, not m_key, tells a missing key from a
    // title that stores plainly.
    m_keyMissing = keyRequired && key == nullptr;
    m_setUp = true;
    return true;
}

void SLCipherContext::TearDown() {
    ZKCR::DeleteObject(m_key);
    m_key = nullptr;
    m_setUp = false;
    m_encrypted = false;
    m_keyMissing = false;
}

ZKCR::ZKEncryptionStream* SLCipherContext::CreateEncryptionStream(ZKKR::ZKAllocator* heap) const {
    if (!m_encrypted || m_key == nullptr) return nullptr;
    return ZKCR::CreateEncryptionStream(&kSaveCipherRecord, m_key, heap);
}

ZKCR::ZKDecryptionStream* SLCipherContext::CreateDecryptionStream(ZKKR::ZKAllocator* heap) const {
    if (!m_encrypted || m_key == nullptr) return nullptr;
    return ZKCR::CreateDecryptionStream(&kSaveCipherRecord, m_key, heap);
}

}  // namespace SaveLoad2
