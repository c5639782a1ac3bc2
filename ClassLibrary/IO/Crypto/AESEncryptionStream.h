// The AES encryption stream: writes the IV and the enciphered blocks into a target stream.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"

namespace ZKCR {
namespace AES {

class ZKAesCipher;

// Writes nothing until the first Write with data; then a new IV (16 bytes, in clear) and every
// whole 16-byte block as it fills. Flush pads and enciphers the bytes of a started block, so a
// Flush in the middle of the data ends that block early. Close flushes, then closes and detaches
// the target; destruction does the same. After Close the processed size is the ciphertext length,
// 16 + 16 per block. Owns its context. Cost: whole blocks of a Write go through the cipher in runs
// of up to 4 KiB, each one write to the target; a started block waits for the bytes that fill it.
class AESEncryptionStream : public ZKEncryptionStream {
public:
    explicit AESEncryptionStream(ZKAesCipher* context) : m_context(context) {}
    ~AESEncryptionStream() override;

    // False when a target is attached, there is no context, or the target is null or not open.
    bool Open(ZKIO::ZKOutputStream* target) override;
    zk_uint32 GetProcessedSize() override { return m_processed; }

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return m_target != nullptr ? m_target->GetError() : -1; }
    // size, or 0 when detached, for no data, when the IV could not be written whole (it is tried
    // again at the next call) or when a block could not be enciphered.
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override { return m_target != nullptr ? 16 - m_buffered : 0; }
    void Close() override;
    void Flush() override;
    bool IsOpen() override { return m_target != nullptr && m_target->IsOpen(); }

private:
    static constexpr zk_uint32 kRunBytes = 4096;

    ZKAesCipher* m_context;
    ZKIO::ZKOutputStream* m_target = nullptr;
    zk_uint8 m_block[16] = {};
    zk_uint32 m_buffered = 0;
    bool m_ivPending = true;
    zk_uint32 m_processed = 0;
};

}  // namespace AES
}  // namespace ZKCR
