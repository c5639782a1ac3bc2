// What the zlib and Edge decompression streams answer alike, plain or seekable: the attached
// input's state and code, the bytes waiting in the stream's buffer, and skipping by reading.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateStreamProfile.h"
#include "ClassLibrary/IO/Compression/ZKDecompressionStream.h"

namespace ZKCM {

// Base is ZKDecompressionStream or ZKSeekableDecompressionStream. Every answer is O(1) apart from
// Skip, which decodes the bytes it passes.
template <class Base>
class DeflateDecompressionStream : public DeflateStreamProfile<Base> {
public:
    void SetError(zk_int32) override {}
    // -1 when detached; else the input's code, or kStreamErrorFailure when that is 0 and the data
    // was corrupt or cut short.
    zk_int32 GetError() override { return Zlib::ZlibStreamUtil::DecompressionError(AttachedInput(), HasFailed()); }
    bool HasMoreData() override {
        ZKIO::ZKInputStream* input = AttachedInput();
        return WaitingBytes() > 0 || (input != nullptr && input->HasMoreData());
    }
    // Compressed bytes: the attached stream's remaining size plus the bytes waiting in the buffer.
    zk_uint32 GetRemainingSize() override {
        ZKIO::ZKInputStream* input = AttachedInput();
        return (input != nullptr ? input->GetRemainingSize() : 0) + WaitingBytes();
    }
    zk_uint64 Skip(zk_uint64 count) override { return ZKIO::SkipByReading(*this, count); }
    bool IsOpen() override {
        ZKIO::ZKInputStream* input = AttachedInput();
        return input != nullptr && input->IsOpen();
    }

protected:
    DeflateDecompressionStream(const char* code, const ZKCompressionProfile* profile)
        : DeflateStreamProfile<Base>(code, profile) {}

    // The input stream attached by Open, or null.
    virtual ZKIO::ZKInputStream* AttachedInput() const = 0;
    // Compressed bytes read from the input but not yet decoded.
    virtual zk_uint32 WaitingBytes() const = 0;
    // The stream ended before the end of the data; cleared by Open.
    virtual bool HasFailed() const = 0;

private:
    bool IsAttached() override { return AttachedInput() != nullptr; }
};

// The seekable streams' synchronous answers to the asynchronous slots: alignment and granularity
// 1, and ReadExact's count kept for GetLastResult.
class DeflateSeekableDecompressionStream : public DeflateDecompressionStream<ZKSeekableDecompressionStream> {
public:
    zk_uint32 GetAsyncAlignment() override { return 1; }
    zk_uint32 GetAsyncGranularity() override { return 1; }
    bool GetLastResult(zk_uint32* pending, zk_uint32* count) override;
    bool ReadExact(void* buffer, zk_uint32 size) override;

protected:
    using DeflateDecompressionStream<ZKSeekableDecompressionStream>::DeflateDecompressionStream;

private:
    zk_int32 m_lastCount = 0;
};

}  // namespace ZKCM
