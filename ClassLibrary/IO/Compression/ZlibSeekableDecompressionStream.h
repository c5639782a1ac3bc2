// Inflation with random access: a zlib-format stream, or raw-deflate blocks found through a
// "ZldT" seek table.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateSeekTable.h"
#include "ClassLibrary/IO/Compression/DeflateDecompressionStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

// Without a table, reads one zlib-format stream and seeks by decoding again from the start (cost:
// the bytes up to the target). With a "ZldT" table (Open's attribute), Seek moves the input to the
// block that holds the target and decodes only within it; reading then ends at the end of that
// block. Stored blocks are copied as they are. Positions are uncompressed offsets; the input's
// position 0 is the start of the compressed data. A 16384-byte input buffer comes from the heap
// at the first Open. Input that ends early, fails or is corrupt ends the stream, and GetError then
// answers kStreamErrorFailure unless the input has a code of its own.
class ZlibSeekableDecompressionStream : public DeflateSeekableDecompressionStream {
public:
    ZlibSeekableDecompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap);
    ~ZlibSeekableDecompressionStream() override;

    zk_int32 Read(void* buffer, zk_uint32 size) override;
    void Close() override;
    // Origin 0 and 1 (made absolute first), clamped to the data; origin 2 is refused. A seek does
    // not clear the end of the stream: once ended, Read answers -1 until Close and Open.
    bool Seek(zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_position; }
    bool IsAtEnd() override { return m_ended; }

    // False as well for a "ZldT" table whose count does not fit its record.
    bool Open(ZKIO::ZKSeekableInputStream* input, const ZKCompressionAttribute* attribute) override;
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override;

private:
    ZKIO::ZKInputStream* AttachedInput() const override { return m_input; }
    zk_uint32 WaitingBytes() const override { return m_waiting; }
    bool HasFailed() const override { return m_failed; }

    bool HasTable() const { return m_table.count != 0; }
    // Sets up reading of block index with the input at its start.
    void BeginBlock(zk_uint32 index);

    bool m_ended = true;
    // The stream ended before the end of the data (corrupt or cut short); cleared by Open.
    bool m_failed = false;
    ZKKR::ZKAllocator* m_heap;
    ZlibInflateState m_inflate;
    ZKIO::ZKSeekableInputStream* m_input = nullptr;
    zk_uint8* m_inBuffer = nullptr;
    zk_uint32 m_inSize = 16384;
    zk_uint32 m_waiting = 0;
    zk_uint64 m_position = 0;
    zk_uint64 m_endPosition = 0x7FFFFFFF;
    const ZKCompressionAttribute* m_attribute = nullptr;
    // The table, when the attribute holds a usable one.
    DeflateSeekTable m_table;
    // Bytes of the current stored block still to copy; 0 while inflating.
    zk_uint64 m_storedLeft = 0;
    bool m_storedBlock = false;
};

}  // namespace Zlib
}  // namespace ZKCM
