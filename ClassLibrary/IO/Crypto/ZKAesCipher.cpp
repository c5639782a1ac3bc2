#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/Crypto/ZKCipherParameter.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"
#include "ClassLibrary/IO/Crypto/ZKFeedbackMode.h"
#include "ClassLibrary/IO/Crypto/ZKPaddingMode.h"

namespace ZKCR {
namespace AES {

ZKAesCipher::ZKAesCipher(const ZKCipherKey* key, ZKFeedbackMode* mode, ZKPaddingMode* padding,
                         ZKIVGenerator* ivGenerator, ZKKR::ZKAllocator* heap)
    : m_key(key), m_mode(mode), m_padding(padding), m_ivGenerator(ivGenerator), m_heap(heap) {
    if (key == nullptr || mode == nullptr || padding == nullptr || ivGenerator == nullptr)
        ZK_PANIC("internal error. costructor parameter must not be null.");
    m_encryptionSchedule.Clear();
    m_decryptionSchedule.Clear();
    std::memset(m_iv, 0, sizeof(m_iv));
    std::memset(m_chain, 0, sizeof(m_chain));
}

ZKAesCipher::~ZKAesCipher() {
    DeleteObject(m_mode);
    DeleteObject(m_padding);
    DeleteObject(m_ivGenerator);
    m_encryptionSchedule.Clear();
    m_decryptionSchedule.Clear();
}

ZKAesCipher* ZKAesCipher::Create(const ZKCipherParameter* parameter, const ZKCipherKey* key,
                                 ZKKR::ZKAllocator* heap) {
    if (parameter == nullptr || key == nullptr || heap == nullptr) return nullptr;
    if (!parameter->HasMagic() || parameter->GetAlgorithm() != kCipherAlgorithmAES) return nullptr;
    if (parameter->GetMode() > kCipherModeCTR || parameter->GetPadding() > kCipherPaddingPKCS5 ||
        parameter->GetIVGenerator() > kCipherIVGeneratorMWC)
        return nullptr;
    ZKFeedbackMode* mode = ZKFeedbackMode::Create(parameter->GetMode(), heap);
    ZKPaddingMode* padding = ZKPaddingMode::Create(parameter->GetPadding(), heap);
    ZKIVGenerator* ivGenerator = ZKIVGenerator::Create(parameter->GetIVGenerator(), heap);
    ZKAesCipher* context = nullptr;
    if (mode != nullptr && padding != nullptr && ivGenerator != nullptr)
        context = new (heap) ZKAesCipher(key, mode, padding, ivGenerator, heap);
    if (context == nullptr) {
        DeleteObject(mode);
        DeleteObject(padding);
        DeleteObject(ivGenerator);
    }
    return context;
}

bool ZKAesCipher::GenerateIV() {
    return m_ivGenerator->Generate(m_iv, kBlockSize);
}

void ZKAesCipher::SetIV(const zk_uint8* iv) {
    std::memcpy(m_iv, iv, kBlockSize);
}

void ZKAesCipher::SetChainingBlock(const zk_uint8* block) {
    std::memcpy(m_chain, block, kBlockSize);
}

zk_int32 ZKAesCipher::EncryptBlock(zk_uint8* input, zk_uint8* output, zk_uint32 size, bool pad,
                                   zk_uint32 dataLength) {
    if (size == 0 || dataLength > size) return kCipherResultInvalidArgument;
    if (m_ivReload) {
        std::memcpy(m_chain, m_iv, kBlockSize);
        m_ivReload = false;
    }
    if (pad && dataLength < kBlockSize) m_padding->Pad(input + dataLength, kBlockSize - dataLength);
    if (!m_mode->EncryptBlock(input, output, m_chain, kBlockSize, &m_algorithm, &m_encryptionSchedule, m_key))
        return kCipherResultFailed;
    return kCipherResultDone;
}

zk_int32 ZKAesCipher::DecryptBlock(const zk_uint8* input, zk_uint8* output) {
    if (m_ivReload) {
        std::memcpy(m_chain, m_iv, kBlockSize);
        m_ivReload = false;
    }
    if (!m_mode->DecryptBlock(input, output, m_chain, kBlockSize, &m_algorithm, &m_decryptionSchedule, m_key))
        return kCipherResultFailed;
    return kCipherResultDone;
}

zk_int32 ZKAesCipher::EncryptBlocks(const zk_uint8* input, zk_uint8* output, zk_uint32 blocks) {
    if (m_ivReload) {
        std::memcpy(m_chain, m_iv, kBlockSize);
        m_ivReload = false;
    }
    if (!m_mode->EncryptBlocks(input, output, blocks, m_chain, &m_algorithm, &m_encryptionSchedule, m_key))
        return kCipherResultFailed;
    return kCipherResultDone;
}

zk_int32 ZKAesCipher::DecryptBlocks(const zk_uint8* input, zk_uint8* output, zk_uint32 blocks) {
    if (m_ivReload) {
        std::memcpy(m_chain, m_iv, kBlockSize);
        m_ivReload = false;
    }
    if (!m_mode->DecryptBlocks(input, output, blocks, m_chain, &m_algorithm, &m_decryptionSchedule, m_key))
        return kCipherResultFailed;
    return kCipherResultDone;
}

zk_int32 ZKAesCipher::EncryptBuffer(const zk_uint8* input, zk_uint8* output, zk_uint32 length) {
    if (input == nullptr || output == nullptr || length == 0) return kCipherResultInvalidArgument;
    if (!m_ivGenerator->Generate(output, kBlockSize)) return kCipherResultFailed;
    zk_uint8 chain[kBlockSize];
    std::memcpy(chain, output, kBlockSize);
    // The whole blocks in one run, then the short last one padded.
    const zk_uint32 whole = length / kBlockSize;
    const zk_uint32 rest = length % kBlockSize;
    bool done = m_mode->EncryptBlocks(input, output + kBlockSize, whole, chain, &m_algorithm, &m_encryptionSchedule,
                                      m_key);
    if (done && rest != 0) {
        zk_uint8 block[kBlockSize];
        std::memcpy(block, input + static_cast<zk_size_t>(whole) * kBlockSize, rest);
        m_padding->Pad(block + rest, kBlockSize - rest);
        done = m_mode->EncryptBlock(block, output + kBlockSize + static_cast<zk_size_t>(whole) * kBlockSize, chain,
                                    kBlockSize, &m_algorithm, &m_encryptionSchedule, m_key);
    }
    m_encryptionSchedule.Clear();
    m_decryptionSchedule.Clear();
    return done ? kCipherResultDone : kCipherResultFailed;
}

zk_int32 ZKAesCipher::DecryptBuffer(const zk_uint8* input, zk_uint8* output, zk_uint32 length) {
    if (input == nullptr || output == nullptr || length == 0) return kCipherResultInvalidArgument;
    zk_uint8 chain[kBlockSize];
    std::memcpy(chain, input, kBlockSize);
    // The whole blocks straight into the output, the last short one through a block of its own.
    const zk_uint32 whole = length / kBlockSize;
    const zk_uint32 rest = length % kBlockSize;
    if (!m_mode->DecryptBlocks(input + kBlockSize, output, whole, chain, &m_algorithm, &m_decryptionSchedule, m_key))
        return kCipherResultFailed;
    if (rest != 0) {
        zk_uint8 plain[kBlockSize];
        if (!m_mode->DecryptBlock(input + kBlockSize + static_cast<zk_size_t>(whole) * kBlockSize, plain, chain,
                                  kBlockSize, &m_algorithm, &m_decryptionSchedule, m_key))
            return kCipherResultFailed;
        std::memcpy(output + static_cast<zk_size_t>(whole) * kBlockSize, plain, rest);
    }
    return kCipherResultDone;
}

}  // namespace AES
}  // namespace ZKCR
