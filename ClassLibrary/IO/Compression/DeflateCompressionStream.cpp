/*
 * Cuts written data into fixed-size blocks, deflates each on its own and writes it padded to the
 * alignment. Open takes the buffers and resets the run, Write fills the block buffer and calls
 * CompressBlock when it is full, and Close compresses the remainder and encodes the recorded
 * blocks as a seek table. The output stream is borrowed between Open and Close, while the buffers
 * stay for later runs.
 */
#include "ClassLibrary/IO/Compression/DeflateCompressionStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {

// Keeps a reference to layout, which must therefore outlive the stream. No buffer is taken until
// AllocateBuffers runs.
DeflateCompressionStream::DeflateCompressionStream(const char* code, const ZKCompressionProfile* profile,
                                                   ZKKR::ZKAllocator* heap, const DeflateSeekTableLayout& layout,
                                                   zk_uint32 blockSize, zk_uint32 alignment, zk_uint32 outSize)
    : DeflateStreamProfile<ZKCompressionStream>(code, profile),
      m_heap(heap),
      m_blockSize(blockSize),
      m_layout(layout),
      m_alignment(alignment),
      m_outBufferSize(outSize),
      m_blocks(heap) {}

DeflateCompressionStream::~DeflateCompressionStream() {
    if (m_heap == nullptr) return;  // the derived constructor panicked before anything was taken
    // Close may still compress a partly filled block and build an attribute, so it has to run
    // before the buffers and the attribute are freed.
    Close();
    m_heap->Free(m_outBuffer);
    m_heap->Free(m_blockBuffer);
    FreeAttribute();
}

zk_int32 DeflateCompressionStream::GetError() { return m_output != nullptr ? m_output->GetError() : -1; }

zk_uint32 DeflateCompressionStream::GetWritableSize() {
    return m_output != nullptr ? m_output->GetWritableSize() : 0;
}

bool DeflateCompressionStream::IsOpen() { return m_output != nullptr && m_output->IsOpen(); }

// The counts survive Close and are reset by the next Attach, so the result can be read after
// closing.
ZKCompressionResult* DeflateCompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr) result->Set(m_uncompressedCount, m_compressedCount);
    return result;
}

// The answer points into the stream's own record, which Attach and the destructor free.
const ZKCompressionAttribute* DeflateCompressionStream::GetAttribute() {
    return m_attribute != nullptr ? ZKCompressionAttribute::FromBytes(m_attribute) : nullptr;
}

void DeflateCompressionStream::FreeAttribute() {
    m_heap->Free(m_attribute);
    m_attribute = nullptr;
}

bool DeflateCompressionStream::AllocateBuffers(bool blocks) {
    if (m_outBuffer == nullptr) {
        zk_uint64 size = m_outBufferSize;
        if (blocks) {
            // Room for a whole block that deflate makes a little longer.
            const zk_uint64 blockRoom = zk_uint64(m_blockSize) + zk_uint64(m_blockSize) * 5 / 100;
            if (blockRoom > size) size = blockRoom;
        }
        // The sum is made in 64 bits so that it cannot wrap, and refused here because m_outSize
        // holds only 32. A block size of 65536 asks for 65536 + 3276 = 68812 bytes.
        if (size > 0xFFFFFFFFu) return false;
        m_outBuffer = static_cast<zk_uint8*>(m_heap->Allocate(static_cast<zk_size_t>(size)));
        if (m_outBuffer == nullptr) return false;
        m_outSize = static_cast<zk_uint32>(size);
    }
    if (blocks && m_blockBuffer == nullptr) {
        m_blockBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_blockSize));
        if (m_blockBuffer == nullptr) {
            // Gives the output buffer back too, so a failed Open holds neither buffer and a later
            // one starts afresh.
            m_heap->Free(m_outBuffer);
            m_outBuffer = nullptr;
            return false;
        }
    }
    return true;
}

void DeflateCompressionStream::Attach(ZKIO::ZKOutputStream* output) {
    FreeAttribute();
    m_blocks.clear();
    m_blockFill = 0;
    m_lastBlockLength = 0;
    m_nextBlockOffset = 0;
    m_output = output;
    m_uncompressedCount = 0;
    m_compressedCount = 0;
}

bool DeflateCompressionStream::Open(ZKIO::ZKOutputStream* output) {
    // A stream that is still attached refuses a second Open; Close must come first.
    if (m_output != nullptr || output == nullptr || !output->IsOpen()) return false;
    if (!AllocateBuffers(true)) return false;
    Attach(output);
    return true;
}

zk_uint32 DeflateCompressionStream::Write(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size == 0 || m_output == nullptr) return 0;
    const zk_uint8* data = static_cast<const zk_uint8*>(buffer);
    zk_uint32 done = 0;
    while (done < size) {
        // Takes what fits in the current block. With a block size of 100 and 80 bytes waiting, a
        // write of 150 goes in as 20, 100 and 30: two blocks are compressed and 30 bytes wait.
        zk_uint32 piece = m_blockSize - m_blockFill;
        if (piece > size - done) piece = size - done;
        std::memcpy(m_blockBuffer + m_blockFill, data + done, piece);
        m_blockFill += piece;
        done += piece;
        if (m_blockFill == m_blockSize) {
            CompressBlock();
            m_blockFill = 0;
        }
    }
    return size;
}

void DeflateCompressionStream::Close() {
    if (m_output == nullptr) return;
    // An exactly filled block was already compressed by Write, so no empty block is added at the
    // end.
    if (m_blockFill > 0) CompressBlock();
    m_blockFill = 0;
    m_output->Flush();
    m_output = nullptr;
    // Attach cleared the attribute, so it is built once per run. A repeated Close returns at the
    // top and keeps it.
    if (m_attribute == nullptr) BuildAttribute();
}

void DeflateCompressionStream::Flush() {
    if (m_output != nullptr) m_output->Flush();
}

bool DeflateCompressionStream::CompressBlock() {
    const zk_uint32 length = m_blockFill;
    const zk_int64 deflatedLength =
        Zlib::ZlibStreamUtil::DeflateBlock(m_heap, m_level, m_blockBuffer, length, m_outBuffer, m_outSize);
    if (deflatedLength < 0) return false;
    // A tie counts as deflated. Otherwise the original bytes are written, and the record's flag
    // tells the reader which form it gets.
    const bool deflated = deflatedLength <= length;
    const zk_uint8* data = deflated ? m_outBuffer : m_blockBuffer;
    const zk_uint32 stored = deflated ? static_cast<zk_uint32>(deflatedLength) : length;
    m_uncompressedCount += length;
    ZKKR::ZKThread::Yield();
    if (!Zlib::ZlibStreamUtil::WriteAll(m_output, data, stored, m_compressedCount)) return false;

    // Zero fill up to the next multiple of the alignment, where the next block starts.
    static const zk_uint8 kZeros[16] = {};
    // The outer remainder turns a full step into none: with alignment 16, 1000 stored bytes need 8
    // more, while 1008 need 0 rather than 16. The alignment must not be zero.
    const zk_uint32 fill = (m_alignment - stored % m_alignment) % m_alignment;
    for (zk_uint32 left = fill; left > 0;) {
        const zk_uint32 piece = left < sizeof(kZeros) ? left : static_cast<zk_uint32>(sizeof(kZeros));
        if (!Zlib::ZlibStreamUtil::WriteAll(m_output, kZeros, piece, m_compressedCount)) return false;
        left -= piece;
    }
    // The table gives each block's position (what its reader seeks to), not only its length.
    const ZKCompressedBlockRecord record = {m_nextBlockOffset, stored, deflated ? 1u : 0u};
    m_blocks.TryPushBack(record);
    // Offsets count from the start of this run's output and include the fill: 1000 stored bytes
    // plus 8 put the next block at 1008.
    m_nextBlockOffset += zk_uint64(stored) + fill;
    // Length before compression. Every block but the last is full, so the table needs only this
    // one: 250 bytes in blocks of 100 leave 50.
    m_lastBlockLength = length;
    return true;
}

void DeflateCompressionStream::BuildAttribute() {
    m_attribute = DeflateSeekTable::Encode(m_layout, m_blockSize, m_lastBlockLength,
                                           static_cast<zk_uint16>(m_alignment), m_blocks.data(), m_blocks.size(),
                                           m_heap);
}

}  // namespace ZKCM
