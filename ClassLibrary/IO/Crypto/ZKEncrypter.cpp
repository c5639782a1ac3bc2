/*
 * Runs one whole memory block through a cipher stream in a single call. Encrypt lets the stream
 * write into a memory stream laid over the caller's output, while Decrypt lets it read from one
 * laid over the caller's input. The cipher stream outlives the call and is opened and closed again
 * by the next one, whereas the memory stream is a local that must stay alive until Close.
 */
#include "ClassLibrary/IO/Crypto/ZKEncrypter.h"

#include "ClassLibrary/IO/Crypto/ZKCipherSPI.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"

namespace ZKCR {

namespace ZKDefaultEncrypterDetail {

// A memory stream over the caller's output that remembers whether any write was cut short.
class TruncationWatchingOutput : public ZKIO::ZKMemoryOutputStream {
public:
    TruncationWatchingOutput(void* buffer, zk_uint32 capacity)
        : ZKIO::ZKMemoryOutputStream(buffer, capacity) {}

    zk_uint32 Write(const void* buffer, zk_uint32 size) override {
        const zk_uint32 stored = ZKIO::ZKMemoryOutputStream::Write(buffer, size);
        // The flag is set and never cleared here, so one short write marks the whole run even if a
        // later, smaller write fits.
        if (stored < size) truncated = true;
        return stored;
    }

    bool truncated = false;
};

}  // namespace ZKDefaultEncrypterDetail

ZKDefaultEncrypter::~ZKDefaultEncrypter() {
    DeleteObject(m_stream);
}

zk_int32 ZKDefaultEncrypter::Encrypt(void* output, zk_uint32 outputSize, const void* input,
                                     zk_uint32 inputSize) {
    if (output == nullptr || input == nullptr) return kCipherResultInvalidArgument;
    // A new target for each call starts with the flag clear, so one cut result does not spoil the
    // next.
    ZKDefaultEncrypterDetail::TruncationWatchingOutput target(output, outputSize);
    if (!m_stream->Open(&target)) return kCipherResultFailed;
    m_stream->Write(input, inputSize);
    // Close comes before the flag is read, so a write made while closing counts too.
    m_stream->Close();
    // The output holds what fitted; a caller must not take a cut ciphertext for a whole one.
    return target.truncated ? kCipherResultBufferTooSmall : kCipherResultDone;
}

zk_uint32 ZKDefaultEncrypter::GetEncryptedSize() {
    return m_stream->GetProcessedSize();
}

ZKDefaultDecrypter::~ZKDefaultDecrypter() {
    DeleteObject(m_stream);
}

zk_int32 ZKDefaultDecrypter::Decrypt(void* output, zk_uint32 outputSize, const void* input,
                                     zk_uint32 inputSize) {
    if (output == nullptr || input == nullptr) return kCipherResultInvalidArgument;
    ZKIO::ZKMemoryInputStream source(input, inputSize);
    if (!m_stream->Open(&source)) return kCipherResultFailed;
    m_stream->Read(output, outputSize);
    m_stream->Close();
    return kCipherResultDone;
}

}  // namespace ZKCR
