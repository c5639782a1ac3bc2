/*
 * Enciphers and deciphers single memory buffers through an owned cipher context. Both directions
 * first measure the ciphertext side with CiphertextSize, which covers the IV and the padded last
 * block, and hand over to the context only when that side is large enough.
 */
#include "ClassLibrary/IO/Crypto/AESEncrypter.h"

#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"

namespace ZKCR {
namespace AES {

namespace AESEncrypterDetail {

// 16 (the IV) + size rounded up to whole blocks, in 64 bits so no size wraps.
zk_uint64 CiphertextSize(zk_uint32 plainSize) {
    // 20 plain bytes give 16 + 32 = 48, and so do 32; 33 give 64.
    return ZKAesCipher::kBlockSize + (zk_uint64(plainSize) + ZKAesCipher::kBlockSize - 1) /
                                         ZKAesCipher::kBlockSize * ZKAesCipher::kBlockSize;
}

}  // namespace AESEncrypterDetail

AESEncrypter::~AESEncrypter() {
    DeleteObject(m_context);
}

zk_int32 AESEncrypter::Encrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) {
    if (output == nullptr || input == nullptr || outputSize == 0 || inputSize == 0)
        return kCipherResultInvalidArgument;
    const zk_uint64 needed = AESEncrypterDetail::CiphertextSize(inputSize);
    if (outputSize < needed) return kCipherResultBufferTooSmall;
    // The cast loses nothing, since needed is at most the 32-bit outputSize. The size is set
    // before the cipher runs, so it also changes when EncryptBuffer then fails.
    m_encryptedSize = static_cast<zk_uint32>(needed);
    return m_context->EncryptBuffer(static_cast<const zk_uint8*>(input), static_cast<zk_uint8*>(output),
                                    inputSize);
}

AESDecrypter::~AESDecrypter() {
    DeleteObject(m_context);
}

zk_int32 AESDecrypter::Decrypt(void* output, zk_uint32 outputSize, const void* input, zk_uint32 inputSize) {
    if (output == nullptr || input == nullptr || outputSize == 0 || inputSize == 0)
        return kCipherResultInvalidArgument;
    // Reading the blocks that outputSize calls for must stay inside the caller's input.
    if (inputSize < AESEncrypterDetail::CiphertextSize(outputSize)) return kCipherResultBufferTooSmall;
    // The count passed is the plain size, not inputSize: for 20 plain bytes at least 48 input
    // bytes were required above.
    return m_context->DecryptBuffer(static_cast<const zk_uint8*>(input), static_cast<zk_uint8*>(output),
                                    outputSize);
}

}  // namespace AES
}  // namespace ZKCR
