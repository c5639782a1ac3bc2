// What the Edge streams share: the result names, the block decoder behind both Edge decompression
// streams and what those streams answer through it.
#pragma once

#include "ClassLibrary/IO/Compression/DeflateDecompressionStream.h"
#include "ClassLibrary/IO/Compression/DeflateSeekTable.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKIO {
class ZKSeekableInputStream;
}

namespace ZKCM {
namespace Edge {

// Stored blocks are aligned to this many bytes when a profile gives no alignment.
constexpr zk_uint32 kDefaultAlignment = 16;

class EdgeStreamUtil {
public:
    // The same names as ZlibStreamUtil::GetResultName.
    static const zk_wchar* GetResultName(zk_int32 code);
};

// Decodes Edge blocks from an input whose position 0 (at Open or as seen by a seekable input) is
// the first block. Forward-only over a plain input (moving to a block skips forward); over a
// seekable input it moves by seeking, so it can also start at any block. Each block's compressed
// bytes are read in one piece into a 65536-byte buffer, so deflated blocks longer than that are
// refused. Cut-short, failed or corrupt input ends the stream and marks it failed; the bytes
// already produced are still handed over.
class EdgeBlockDecoder {
public:
    static constexpr zk_uint32 kInputBufferSize = 65536;

    explicit EdgeBlockDecoder(ZKKR::ZKAllocator* heap);
    ~EdgeBlockDecoder();

    // seekable is input itself when the input can seek, else null. False when already attached,
    // when input is null or not open, when the table is unusable or the buffer cannot be had.
    bool Open(ZKIO::ZKInputStream* input, ZKIO::ZKSeekableInputStream* seekable,
              const ZKCompressionAttribute* attribute);
    void Close();
    zk_int32 Read(void* buffer, zk_uint32 size);
    // Through a 4096-byte buffer on the stack until count bytes are gone or a read yields nothing.
    zk_uint64 Skip(zk_uint64 count);
    // Seekable input only: to the absolute uncompressed target. False for a target at or past the
    // last block or a failed input seek.
    bool SeekTo(zk_uint64 target);

    ZKIO::ZKInputStream* GetInput() const { return m_input; }
    bool IsEnded() const { return m_ended; }
    // The stream ended before the end of the data: a block that could not be reached, was cut
    // short or did not decode. Cleared by Open.
    bool IsFailed() const { return m_failed; }
    zk_uint64 GetPosition() const { return m_position; }
    zk_uint32 GetWaiting() const { return m_waiting; }
    zk_uint32 GetDelivered() const { return m_delivered; }
    zk_uint32 GetCompressedPosition() const { return static_cast<zk_uint32>(m_compressedPosition); }

private:
    // Moves the input to the start of block index and prepares to decode it; false (stream ended)
    // when the block cannot be reached or its entry is unusable.
    bool EnterBlock(zk_uint32 index);
    // Decodes the "EgdT" table of the attribute in the layout its version gives; false for a null
    // attribute, a record too short for its head or its entries, or a block size of 0.
    bool AttachTable(const ZKCompressionAttribute* attribute);
    // The block's stored length raised to the next multiple of the table's alignment (0 reads as 1).
    zk_uint64 GetFilledLength(zk_uint32 index) const;
    // Called when the current block is used up: ends the stream after the last block, else enters
    // the next one.
    void FinishBlock();
    zk_int32 ReadStored(zk_uint8* out, zk_uint32 size);
    zk_int32 ReadDeflated(zk_uint8* out, zk_uint32 size);
    void EndState();
    // Ends the stream before the end of the data.
    void Fail();

    z_stream m_state;
    ZKKR::ZKAllocator* m_heap;
    ZKIO::ZKInputStream* m_input = nullptr;
    ZKIO::ZKSeekableInputStream* m_seekable = nullptr;
    zk_uint8* m_inBuffer = nullptr;
    zk_uint32 m_waiting = 0;
    DeflateSeekTable m_table;
    zk_uint32 m_alignment = 1;
    bool m_ended = true;
    bool m_failed = false;
    bool m_stateInitialized = false;
    zk_uint64 m_position = 0;
    zk_uint64 m_compressedPosition = 0;
    zk_uint32 m_delivered = 0;
    // The block being decoded, when m_inBlock.
    bool m_inBlock = false;
    zk_uint32 m_block = 0;
    zk_uint32 m_blockInputLeft = 0;
    zk_uint64 m_blockOutputLeft = 0;
};

// What both Edge decompression streams answer through their block decoder. Base is
// DeflateDecompressionStream<ZKDecompressionStream> or DeflateSeekableDecompressionStream.
template <class Base>
class EdgeDecoderStream : public Base {
public:
    zk_int32 Read(void* buffer, zk_uint32 size) override { return m_decoder.Read(buffer, size); }
    void Close() override { m_decoder.Close(); }
    // The bytes delivered and the compressed bytes taken from the input (fill included).
    ZKCompressionResult* GetResult(ZKCompressionResult* result) override {
        if (result != nullptr) result->Set(m_decoder.GetDelivered(), m_decoder.GetCompressedPosition());
        return result;
    }

protected:
    EdgeDecoderStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
        : Base("EDGE", profile), m_decoder(heap) {}

    ZKIO::ZKInputStream* AttachedInput() const override { return m_decoder.GetInput(); }
    zk_uint32 WaitingBytes() const override { return m_decoder.GetWaiting(); }
    bool HasFailed() const override { return m_decoder.IsFailed(); }

    EdgeBlockDecoder m_decoder;
};

}  // namespace Edge
}  // namespace ZKCM
