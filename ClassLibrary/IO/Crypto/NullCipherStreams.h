// The null cipher's streams: they pass bytes through unchanged. None of them closes the stream it
// is attached to.
#pragma once

#include "ClassLibrary/IO/Crypto/ZKCipherStream.h"

namespace ZKCR {
namespace Null {

// Forwards every write to the target and counts the bytes accepted. Close and destruction flush
// the target and detach it; the target stays open.
class NullEncryptionStream : public ZKEncryptionStream {
public:
    ~NullEncryptionStream() override;

    bool Open(ZKIO::ZKOutputStream* target) override;
    zk_uint32 GetProcessedSize() override { return m_processed; }

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return m_target != nullptr ? m_target->GetError() : -1; }
    // 0 and nothing written for a null buffer, a zero size or no open target; otherwise the
    // target's answer, the size being counted as processed.
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetWritableSize() override { return m_target != nullptr ? m_target->GetWritableSize() : 0; }
    void Close() override;
    void Flush() override;
    bool IsOpen() override { return m_target != nullptr && m_target->IsOpen(); }

private:
    ZKIO::ZKOutputStream* m_target = nullptr;
    zk_uint32 m_processed = 0;
};

// Forwards reads to the source. Close and destruction forget the source, which stays open.
class NullDecryptionStream : public ZKDecryptionStream {
public:
    ~NullDecryptionStream() override { Close(); }

    bool Open(ZKIO::ZKInputStream* source) override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return m_source != nullptr ? m_source->GetError() : -1; }
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    bool HasMoreData() override { return m_source != nullptr && m_source->HasMoreData(); }
    zk_uint32 GetRemainingSize() override { return m_source != nullptr ? m_source->GetRemainingSize() : 0; }
    zk_uint64 Skip(zk_uint64 count) override { return m_source != nullptr ? m_source->Skip(count) : 0; }
    void Close() override { m_source = nullptr; }
    bool IsOpen() override { return m_source != nullptr && m_source->IsOpen(); }

private:
    ZKIO::ZKInputStream* m_source = nullptr;
};

// Forwards every operation to the seekable source; Close and destruction forget it unclosed.
// Detached it answers as a closed stream: Read -1, Skip 0, alignment and granularity 1, Seek
// false, position 0, at the end.
class NullSeekableDecryptionStream : public ZKSeekableDecryptionStream {
public:
    ~NullSeekableDecryptionStream() override { Close(); }

    bool Open(ZKIO::ZKSeekableInputStream* source) override;

    void SetError(zk_int32) override {}
    zk_int32 GetError() override { return m_source != nullptr ? m_source->GetError() : -1; }
    zk_int32 Read(void* buffer, zk_uint32 size) override {
        return m_source != nullptr ? m_source->Read(buffer, size) : -1;
    }
    bool HasMoreData() override { return m_source != nullptr && m_source->HasMoreData(); }
    zk_uint32 GetRemainingSize() override { return m_source != nullptr ? m_source->GetRemainingSize() : 0; }
    zk_uint64 Skip(zk_uint64 count) override { return m_source != nullptr ? m_source->Skip(count) : 0; }
    void Close() override { m_source = nullptr; }
    bool IsOpen() override { return m_source != nullptr && m_source->IsOpen(); }
    zk_uint32 GetAsyncAlignment() override { return m_source != nullptr ? m_source->GetAsyncAlignment() : 1; }
    zk_uint32 GetAsyncGranularity() override {
        return m_source != nullptr ? m_source->GetAsyncGranularity() : 1;
    }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override {
        return m_source != nullptr && m_source->GetLastResult(pending, count);
    }
    bool ReadExact(void* buffer, zk_uint32 size) override {
        return m_source != nullptr && m_source->ReadExact(buffer, size);
    }
    bool Seek(zk_int64 offset, zk_int32 origin) override {
        return m_source != nullptr && m_source->Seek(offset, origin);
    }
    zk_uint64 GetPosition() override { return m_source != nullptr ? m_source->GetPosition() : 0; }
    bool IsAtEnd() override { return m_source == nullptr || m_source->IsAtEnd(); }

private:
    ZKIO::ZKSeekableInputStream* m_source = nullptr;
};

}  // namespace Null
}  // namespace ZKCR
