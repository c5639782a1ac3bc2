// Inflation of a zlib-format stream read from another input stream.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

// Reads one zlib-format stream (RFC 1950) front to back; the attribute given to Open is ignored.
// A 16384-byte input buffer comes from the heap at the first Open and is reused. Input that ends
// early, fails or is corrupt ends the stream: Read hands over what it produced, then answers -1,
// and GetError answers kStreamErrorFailure unless the input has a code of its own. Each inflate
// gives up the time slice.
class ZlibDecompressionStream : public DeflateDecompressionStream<ZKDecompressionStream> {
public:
    ZlibDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~ZlibDecompressionStream() override;

    zk_int32 Read(void* buffer, zk_uint32 size) override;
    void Close() override;

    // Reads everything left into one buffer in one go, for a caller that knows how much the data
    // holds: size is that amount (at most the buffer's size). Applies when nothing has been read
    // since Open and the input is a plain ZKMemoryInputStream; the data is decoded by
    // ZlibWholeInflate, writing nothing past size bytes, and the stream is left as Read into the
    // buffer, then Read until it answers -1, would leave it: ended, the same totals, the input moved
    // on by the same reads. True with the bytes produced. False when it does not apply or the data
    // is refused (or holds more than size bytes), with nothing changed but the buffer's first size
    // bytes: the caller then reads as usual, and zlib finds and reports any failure as before.
    bool ReadWhole(void* buffer, zk_uint32 size, zk_uint32& produced);

    bool Open(ZKIO::ZKInputStream* input, const ZKCompressionAttribute* attribute) override;
    // zlib's total output and input since Open.
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;

private:
    ZKIO::ZKInputStream* AttachedInput() const override { return m_input; }
    zk_uint32 WaitingBytes() const override { return m_waiting; }
    bool HasFailed() const override { return m_failed; }

    bool m_ended = true;
    // The stream ended before the end of the data (corrupt or cut short); cleared by Open.
    bool m_failed = false;
    ZKKR::ZKAllocator* m_heap;
    ZlibInflateState m_inflate;
    ZKIO::ZKInputStream* m_input = nullptr;
    zk_uint8* m_inBuffer = nullptr;
    zk_uint32 m_inSize = 16384;
    zk_uint32 m_waiting = 0;
};

}  // namespace Zlib
}  // namespace ZKCM
