// One-shot encryption and decryption of memory blocks, and the default implementations that run
// a cipher stream over the caller's blocks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKCR {

class ZKEncryptionStream;
class ZKDecryptionStream;

// Results of Encrypt and Decrypt (and of the AES context's block operations).
enum ZKCipherResult : zk_int32 {
    kCipherResultDone = 0,
    kCipherResultInvalidArgument = -65529,  // 0xFFFF0007: a null buffer or a zero size the operation needs
    kCipherResultBufferTooSmall = -65535,   // 0xFFFF0001: the output (or the ciphertext) is too short
    kCipherResultFailed = -65536,           // 0xFFFF0000: the stream did not open, or the cipher failed
};

class ZKEncrypter {
public:
    virtual ~ZKEncrypter() {}
    virtual zk_int32 Encrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) = 0;
    // The size in bytes of the last result.
    virtual zk_uint32 GetEncryptedSize() = 0;

protected:
    ZKEncrypter() = default;
    ZKEncrypter(const ZKEncrypter&) = delete;
    ZKEncrypter& operator=(const ZKEncrypter&) = delete;
};

class ZKDecrypter {
public:
    virtual ~ZKDecrypter() {}
    virtual zk_int32 Decrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) = 0;

protected:
    ZKDecrypter() = default;
    ZKDecrypter(const ZKDecrypter&) = delete;
    ZKDecrypter& operator=(const ZKDecrypter&) = delete;
};

// Writes the input through its encryption stream into a memory stream over the caller's output.
// Owns the stream and destroys it through the heap that owns it. An output that cannot take every
// byte the stream writes gets what fits and the result kCipherResultBufferTooSmall.
class ZKDefaultEncrypter : public ZKEncrypter {
public:
    explicit ZKDefaultEncrypter(ZKEncryptionStream* stream) : m_stream(stream) {}
    ~ZKDefaultEncrypter() override;
    zk_int32 Encrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) override;
    // The stream's processed size (0 before the first Encrypt).
    zk_uint32 GetEncryptedSize() override;

private:
    ZKEncryptionStream* m_stream;
};

// Reads the output with one Read of its decryption stream over a memory stream on the caller's
// input. Owns the stream like ZKDefaultEncrypter.
class ZKDefaultDecrypter : public ZKDecrypter {
public:
    explicit ZKDefaultDecrypter(ZKDecryptionStream* stream) : m_stream(stream) {}
    ~ZKDefaultDecrypter() override;
    zk_int32 Decrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) override;

private:
    ZKDecryptionStream* m_stream;
};

}  // namespace ZKCR
