// The AES decryption streams: plaintext read from a ciphertext source (IV, then blocks), front
// to back or, over a seekable source, from any plaintext offset.
#pragma once

#include "ClassLibrary/IO/Crypto/AESDecryptionState.h"
#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"

namespace ZKCR {
namespace AES {

// What both decryption streams do alike, over a source of type Source. Reads whole deciphered
// blocks, padding included: the reader must know the plain length. A source that stops inside a
// block leaves the partial block gathered for the next call. A block that cannot be deciphered
// closes the stream. Close and destruction close the source. Owns its context. Cost: one block
// operation per 16 bytes.
template <class Base, class Source>
class AESDecryptionStreamOf : public Base {
public:
    explicit AESDecryptionStreamOf(ZKAesCipher* context) : m_state(context) {}
    ~AESDecryptionStreamOf() override { CloseSource(); }

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return m_source != nullptr ? m_source->GetError() : -1; }
    // The bytes delivered; -1 when detached, 0 for no buffer or size; when nothing could be
    // delivered, the source's answer (0 or less), or 0 for an incomplete block or a cipher failure.
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        if (m_source == nullptr) return -1;
        if (buffer == nullptr || size == 0) return 0;
        const AESDecryptionState::Walk walk = Take(static_cast<zk_uint8*>(buffer), size);
        if (walk.cipherFailed) return 0;
        if (walk.count == 0 && walk.endResult <= 0) return walk.endResult;
        return static_cast<zk_int32>(walk.count);
    }
    bool HasMoreData() override {
        return m_source != nullptr && (m_state.consumed != 0 || m_source->HasMoreData());
    }
    zk_uint32 GetRemainingSize() override {
        return m_source != nullptr ? m_state.GetRemainingSize(m_source) : 0;
    }
    zk_uint64 Skip(zk_uint64 count) override {
        if (m_source == nullptr || count == 0) return 0;
        const AESDecryptionState::Walk walk = Take(nullptr, count);
        return walk.cipherFailed ? 0 : walk.count;
    }
    void Close() override { CloseSource(); }
    bool IsOpen() override { return m_source != nullptr && m_source->IsOpen(); }

protected:
    // False when a source is attached, there is no context, or the source is null or not open.
    bool Attach(Source* source) {
        if (m_source != nullptr || m_state.context == nullptr || source == nullptr || !source->IsOpen())
            return false;
        m_state.Restart();
        m_source = source;
        return true;
    }
    // One walk; a cipher failure closes the stream.
    AESDecryptionState::Walk Take(zk_uint8* output, zk_uint64 count) {
        const AESDecryptionState::Walk walk = m_state.Take(m_source, output, count);
        Account(walk);
        if (walk.cipherFailed) CloseSource();
        return walk;
    }
    // What a derived stream keeps of each walk.
    virtual void Account(const AESDecryptionState::Walk&) {}
    void CloseSource() {
        if (m_source == nullptr) return;
        m_source->Close();
        m_source = nullptr;
    }

    AESDecryptionState m_state;
    Source* m_source = nullptr;
};

class AESDecryptionStream : public AESDecryptionStreamOf<ZKDecryptionStream, ZKIO::ZKInputStream> {
public:
    explicit AESDecryptionStream(ZKAesCipher* context) : AESDecryptionStreamOf(context) {}
    bool Open(ZKIO::ZKInputStream* source) override { return Attach(source); }
};

// As AESDecryptionStream, with a plaintext position. Seek maps a plaintext offset p onto the
// source: the chaining value of p's block is the ciphertext at p rounded down to 16 (the IV for
// block 0), so a seek reads that one block and deciphers the block holding p. This holds for CBC
// and CFB, whose chain is the previous ciphertext block, and for ECB and the null mode; OFB and
// CTR chain through the keystream, so their streams read right only front to back. A seek within
// the block being read moves inside it without touching the source. Origins 1 and 2 are turned
// into a plaintext offset first (the plaintext ends with the last whole block after the IV).
// IsAtEnd is refreshed by Seek and set by a failed source read.
class AESSeekableDecryptionStream
    : public AESDecryptionStreamOf<ZKSeekableDecryptionStream, ZKIO::ZKSeekableInputStream> {
public:
    explicit AESSeekableDecryptionStream(ZKAesCipher* context) : AESDecryptionStreamOf(context) {}

    bool Open(ZKIO::ZKSeekableInputStream* source) override;
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    // When the last ReadExact count is above 0: 0 to *pending, the count to *count, true.
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    // One Read; its count (a failure as 0) is kept; true when it equals size.
    bool ReadExact(void* buffer, zk_uint32 size) override;
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_source != nullptr ? m_position : 0; }
    bool IsAtEnd() override { return m_source == nullptr || m_atEnd; }

private:
    // Every byte delivered or passed moves the position; a failed source read marks the end.
    void Account(const AESDecryptionState::Walk& walk) override;
    // The plaintext offset an origin-relative seek names; false when it cannot be told.
    bool ResolveTarget(zk_int64 offset, zk_int32 origin, zk_int64& target);

    bool m_atEnd = false;
    zk_uint64 m_position = 0;
    zk_int32 m_lastCount = 0;
};

}  // namespace AES
}  // namespace ZKCR
