#include "ClassLibrary/IO/Crypto/AESDecryptionStream.h"

#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/IO/Crypto/ZKAesCipher.h"

namespace ZKCR {
namespace AES {

bool AESSeekableDecryptionStream::Open(ZKIO::ZKSeekableInputStream* source) {
    if (!Attach(source)) return false;
    m_atEnd = false;
    m_position = 0;
    return true;
}

void AESSeekableDecryptionStream::Account(const AESDecryptionState::Walk& walk) {
    m_position += walk.count;
    if (walk.sourceFailed) m_atEnd = true;
}

bool AESSeekableDecryptionStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount <= 0) return false;
    if (pending != nullptr) *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool AESSeekableDecryptionStream::ReadExact(void* buffer, zk_uint32 size) {
    const zk_int32 count = Read(buffer, size);
    m_lastCount = count < 0 ? 0 : count;
    return static_cast<zk_uint32>(m_lastCount) == size;
}

bool AESSeekableDecryptionStream::ResolveTarget(zk_int64 offset, zk_int32 origin, zk_int64& target) {
    switch (origin) {
        case ZKIO::kSeekBegin:
            target = offset;
            return true;
        case ZKIO::kSeekCurrent:
            target = ZKKR::AddSaturated(static_cast<zk_int64>(m_position), offset);
            return true;
        case ZKIO::kSeekEnd: {
            // The source holds the IV before the plaintext, so the plaintext ends 16 bytes early
            // (at the end of its last whole block).
            if (!m_source->Seek(0, ZKIO::kSeekEnd)) return false;
            const zk_uint64 sourceEnd = m_source->GetPosition();
            const zk_uint64 blocks = sourceEnd > ZKAesCipher::kBlockSize
                                         ? (sourceEnd - ZKAesCipher::kBlockSize) / ZKAesCipher::kBlockSize
                                         : 0;
            const zk_uint64 end = blocks * ZKAesCipher::kBlockSize;
            target = ZKKR::AddSaturated(static_cast<zk_int64>(end), offset);
            return true;
        }
        default:
            return false;
    }
}

bool AESSeekableDecryptionStream::Seek(zk_int64 offset, zk_int32 origin) {
    constexpr zk_uint32 kBlock = ZKAesCipher::kBlockSize;
    if (m_source == nullptr) return false;
    // Inside the block being read: only the read offset in the deciphered block moves.
    if (m_state.consumed != 0 && (origin == ZKIO::kSeekBegin || origin == ZKIO::kSeekCurrent)) {
        const zk_int64 d = origin == ZKIO::kSeekBegin ? offset - static_cast<zk_int64>(m_position) : offset;
        const zk_int64 inBlock = static_cast<zk_int64>(m_state.consumed) + d;
        if (d != 0 && inBlock >= 1 && inBlock <= kBlock) {
            m_state.consumed = inBlock == kBlock ? 0 : static_cast<zk_uint32>(inBlock);
            m_position += d;
            return true;
        }
    }
    // Source offsets run ahead of plaintext ones (the IV, the block read ahead), so the source is
    // always sought to an absolute plaintext offset; origins it alone knows go to it unchanged.
    zk_int64 target = offset;
    zk_int32 sourceOrigin = ZKIO::kSeekBegin;
    if (!ResolveTarget(offset, origin, target)) {
        if (origin == ZKIO::kSeekEnd) return false;
        sourceOrigin = origin;
    }
    m_state.consumed = 0;
    m_state.buffered = 0;
    if (!m_source->Seek(target, sourceOrigin)) return false;
    const zk_uint64 sourcePosition = m_source->GetPosition();
    const zk_uint64 r = sourcePosition % kBlock;
    const zk_uint64 aligned = sourcePosition - r;
    m_position = aligned;
    if (aligned == 0) {
        // Block 0 chains from the IV, the source's first 16 bytes.
        m_source->Seek(0, ZKIO::kSeekBegin);
        m_state.Restart();
    } else {
        // The 16 ciphertext bytes before the block's own are its chaining value.
        m_source->Seek(static_cast<zk_int64>(aligned), ZKIO::kSeekBegin);
        const zk_int32 got = m_source->Read(m_state.cipher, kBlock);
        if (got < static_cast<zk_int32>(kBlock)) {
            CloseSource();
            return false;
        }
        m_state.context->SetChainingBlock(m_state.cipher);
        m_state.ivPending = false;
        m_state.context->SetIVReload(false);
    }
    if (r != 0) Skip(r);
    if (m_source == nullptr) return false;
    m_atEnd = m_source->IsAtEnd();
    return true;
}

}  // namespace AES
}  // namespace ZKCR
