/*
 * Enciphers written bytes block by block into a target stream, with a fresh IV in front. Write
 * sends whole blocks in runs and gathers the rest in m_block, which a later Write fills or Flush
 * closes with padding. Open resets the IV flag, the gathered count and the processed size, so one
 * object can serve another target after Close.
 */
#include "ClassLibrary/IO/Crypto/AESEncryptionStream.h"

#include <cstring>

#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"
#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"

namespace ZKCR {
namespace AES {

AESEncryptionStream::~AESEncryptionStream() {
    // Must come before the context is deleted, because closing may still encipher a gathered
    // block.
    Close();
    DeleteObject(m_context);
}

bool AESEncryptionStream::Open(ZKIO::ZKOutputStream* target) {
    if (m_target != nullptr || m_context == nullptr || target == nullptr || !target->IsOpen()) return false;
    m_ivPending = true;
    m_buffered = 0;
    m_context->SetIVReload(true);
    m_target = target;
    m_processed = 0;
    return true;
}

zk_uint32 AESEncryptionStream::Write(const void* buffer, zk_uint32 size) {
    if (m_target == nullptr || buffer == nullptr || size == 0) return 0;
    zk_uint32 ivBytes = 0;
    if (m_ivPending) {
        if (!m_context->GenerateIV()) return 0;
        if (m_target->Write(m_context->GetIV(), ZKAesCipher::kBlockSize) < ZKAesCipher::kBlockSize) return 0;
        // Cleared only after the whole IV was written, so a failed attempt leaves it pending for
        // the next Write.
        m_ivPending = false;
        ivBytes = ZKAesCipher::kBlockSize;
    }
    const zk_uint8* in = static_cast<const zk_uint8*>(buffer);
    zk_uint32 left = size;
    while (left != 0) {
        if (m_buffered == 0 && left >= ZKAesCipher::kBlockSize) {
            // Whole blocks go through the cipher in runs, each run written at once.
            zk_uint8 run[kRunBytes];
            const zk_uint32 whole = left / ZKAesCipher::kBlockSize;
            // With 5000 bytes left, the first run takes 256 blocks (4096 bytes) and the second 56
            // (896); the last 8 bytes go to m_block.
            const zk_uint32 blocks = whole < kRunBytes / ZKAesCipher::kBlockSize ? whole : kRunBytes / ZKAesCipher::kBlockSize;
            if (m_context->EncryptBlocks(in, run, blocks) != 0) return 0;
            m_target->Write(run, blocks * ZKAesCipher::kBlockSize);
            in += blocks * ZKAesCipher::kBlockSize;
            left -= blocks * ZKAesCipher::kBlockSize;
            continue;
        }
        const zk_uint32 room = ZKAesCipher::kBlockSize - m_buffered;
        const zk_uint32 piece = left < room ? left : room;
        std::memcpy(m_block + m_buffered, in, piece);
        m_buffered += piece;
        in += piece;
        left -= piece;
        if (m_buffered < ZKAesCipher::kBlockSize) break;
        if (m_context->EncryptBlock(m_block, m_block, ZKAesCipher::kBlockSize, false,
                                    ZKAesCipher::kBlockSize) != 0)
            return 0;
        m_target->Write(m_block, ZKAesCipher::kBlockSize);
        // Zeroed so that a later block filled only in part holds zeros behind its data when Flush
        // enciphers it.
        std::memset(m_block, 0, sizeof(m_block));
        m_buffered = 0;
    }
    // Counts gathered bytes as well, before they reach the target. A first Write of 20 bytes gives
    // 36, and the Flush that pads the second block adds 12, making 48.
    m_processed += size + ivBytes;
    return size;
}

void AESEncryptionStream::Flush() {
    if (m_target == nullptr) return;
    if (m_buffered != 0) {
        // A block that cannot be enciphered is dropped rather than written in clear.
        if (m_context->EncryptBlock(m_block, m_block, ZKAesCipher::kBlockSize, true, m_buffered) == 0) {
            m_target->Write(m_block, ZKAesCipher::kBlockSize);
            m_processed += ZKAesCipher::kBlockSize - m_buffered;
        }
        std::memset(m_block, 0, sizeof(m_block));
        m_buffered = 0;
    }
    m_target->Flush();
}

void AESEncryptionStream::Close() {
    if (m_target == nullptr) return;
    // Flush needs the target still attached; clearing m_target last makes a second Close do
    // nothing.
    Flush();
    m_target->Close();
    m_target = nullptr;
}

}  // namespace AES
}  // namespace ZKCR
