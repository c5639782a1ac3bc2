// The AES one-shot encrypter and decrypter.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"

namespace ZKCR {
namespace AES {

class ZKAesCipher;

// Enciphers a block of memory as IV and blocks (16 + the input rounded up to 16 bytes). Owns
// its context. Results: -65529 for a null pointer or a zero size, -65535 for an output below
// the ciphertext size (nothing written, the encrypted size kept), else the context's result.
class AESEncrypter : public ZKEncrypter {
public:
    explicit AESEncrypter(ZKAesCipher* context) : m_context(context) {}
    ~AESEncrypter() override;
    zk_int32 Encrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) override;
    // The ciphertext size of the last Encrypt that passed the size checks; 0 before.
    zk_uint32 GetEncryptedSize() override { return m_encryptedSize; }

private:
    ZKAesCipher* m_context;
    zk_uint32 m_encryptedSize = 0;
};

// Deciphers exactly outputSize plain bytes (padding is dropped by the caller's count). Owns its
// context. Results: -65529 for a null pointer or a zero size, -65535 for an input shorter than
// the ciphertext of outputSize bytes (16 + outputSize rounded up to 16), else the context's.
class AESDecrypter : public ZKDecrypter {
public:
    explicit AESDecrypter(ZKAesCipher* context) : m_context(context) {}
    ~AESDecrypter() override;
    zk_int32 Decrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) override;

private:
    ZKAesCipher* m_context;
};

}  // namespace AES
}  // namespace ZKCR
