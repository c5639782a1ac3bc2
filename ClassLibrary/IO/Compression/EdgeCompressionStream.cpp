#include "ClassLibrary/IO/Compression/EdgeCompressionStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

namespace ZKCM {
namespace Edge {

namespace {

constexpr zk_uint32 kOutputBufferSize = 65536;
constexpr zk_uint32 kFillPiece = 16;

// "EgdT" record layout.
constexpr zk_uint32 kTableHeadSize = 44;
constexpr zk_uint32 kEntrySize = 16;
constexpr zk_uint32 kTableVersion = 0x00010100;

}  // namespace

using Zlib::ZlibStreamUtil;

EdgeCompressionStream::EdgeCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateCompressionStream("EDGE", profile, heap),
      m_seekTableFlag(profile != nullptr ? profile->GetSeekTableFlag() : 0),
      m_blockSize(profile != nullptr ? profile->GetBlockSize() : kDefaultBlockSize),
      m_alignment(profile != nullptr ? profile->GetAlignment() : kDefaultAlignment),
      m_blocks(heap) {
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
    // A block size or alignment of 0 cannot cut or place blocks: the defaults stand in.
    if (m_blockSize == 0) m_blockSize = kDefaultBlockSize;
    if (m_alignment == 0) m_alignment = kDefaultAlignment;
}

EdgeCompressionStream::~EdgeCompressionStream() {
    Close();
    m_heap->Free(m_outBuffer);
    m_heap->Free(m_blockBuffer);
    FreeAttribute();
}

zk_int32 EdgeCompressionStream::GetError() { return m_output != nullptr ? m_output->GetError() : -1; }

zk_uint32 EdgeCompressionStream::GetWritableSize() { return m_output != nullptr ? m_output->GetWritableSize() : 0; }

bool EdgeCompressionStream::IsOpen() { return m_output != nullptr && m_output->IsOpen(); }

bool EdgeCompressionStream::Open(ZKIO::ZKOutputStream* output) {
    if (m_output != nullptr || output == nullptr || !output->IsOpen()) return false;
    if (m_outBuffer == nullptr) {
        zk_uint64 size = kOutputBufferSize;
        const zk_uint64 blockRoom = zk_uint64(m_blockSize) + zk_uint64(m_blockSize) * 5 / 100;
        if (blockRoom > size) size = blockRoom;
        if (size > 0xFFFFFFFFu) return false;
        m_outBuffer = static_cast<zk_uint8*>(m_heap->Allocate(static_cast<zk_size_t>(size)));
        if (m_outBuffer == nullptr) return false;
        m_outSize = static_cast<zk_uint32>(size);
    }
    if (m_blockBuffer == nullptr) {
        m_blockBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_blockSize));
        if (m_blockBuffer == nullptr) {
            m_heap->Free(m_outBuffer);
            m_outBuffer = nullptr;
            return false;
        }
    }
    m_output = output;
    m_blocks.clear();
    m_nextBlockOffset = 0;
    m_blockFill = 0;
    m_lastBlockLength = 0;
    FreeAttribute();
    m_uncompressedCount = 0;
    m_compressedCount = 0;
    return true;
}

zk_uint32 EdgeCompressionStream::Write(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size == 0 || m_output == nullptr) return 0;
    const zk_uint8* data = static_cast<const zk_uint8*>(buffer);
    zk_uint32 done = 0;
    while (done < size) {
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

bool EdgeCompressionStream::CompressBlock() {
    const zk_uint32 length = m_blockFill;
    const zk_int64 deflatedLength =
        ZlibStreamUtil::DeflateBlock(m_heap, m_level, m_blockBuffer, length, m_outBuffer, m_outSize);
    if (deflatedLength < 0) return false;
    const bool deflated = deflatedLength <= length;
    const zk_uint8* data = deflated ? m_outBuffer : m_blockBuffer;
    const zk_uint32 stored = deflated ? static_cast<zk_uint32>(deflatedLength) : length;
    m_uncompressedCount += length;
    ZKKR::ZKThread::Yield();
    if (!ZlibStreamUtil::WriteAll(m_output, data, stored, m_compressedCount)) return false;

    // Zero fill up to the next multiple of the alignment, where the next block starts.
    static const zk_uint8 kZeros[kFillPiece] = {};
    const zk_uint32 fill = (m_alignment - stored % m_alignment) % m_alignment;
    for (zk_uint32 left = fill; left > 0;) {
        const zk_uint32 piece = left < kFillPiece ? left : kFillPiece;
        if (!ZlibStreamUtil::WriteAll(m_output, kZeros, piece, m_compressedCount)) return false;
        left -= piece;
    }
    const ZKCompressedBlockRecord record = {m_nextBlockOffset, stored, deflated ? 1u : 0u};
    m_blocks.TryPushBack(record);
    m_nextBlockOffset += zk_uint64(stored) + fill;
    m_lastBlockLength = length;
    return true;
}

void EdgeCompressionStream::Flush() {
    if (m_output != nullptr) m_output->Flush();
}

void EdgeCompressionStream::Close() {
    if (m_output == nullptr) return;
    if (m_blockFill > 0) CompressBlock();
    m_blockFill = 0;
    m_output->Flush();
    m_output = nullptr;
    if (m_attribute == nullptr) BuildAttribute();
}

void EdgeCompressionStream::BuildAttribute() {
    const zk_size_t count = m_blocks.size();
    if (count > (0xFFFFFFFFu - kTableHeadSize) / kEntrySize) return;
    const zk_uint32 size = kTableHeadSize + static_cast<zk_uint32>(count) * kEntrySize;
    zk_uint8* record = static_cast<zk_uint8*>(m_heap->Allocate(size));
    if (record == nullptr) return;
    std::memset(record, 0, size);
    std::memcpy(record, "DCA", 4);
    StoreBigEndian32(record + 4, size);
    std::memcpy(record + 8, "EgdT", 4);
    StoreBigEndian32(record + 12, kTableVersion);
    StoreBigEndian32(record + 16, 36);
    StoreBigEndian32(record + 20, kEntrySize);
    StoreBigEndian32(record + 24, m_blockSize);
    StoreBigEndian32(record + 28, m_lastBlockLength);
    StoreBigEndian32(record + 32, 36 + static_cast<zk_uint32>(count) * kEntrySize);
    StoreBigEndian32(record + 36, static_cast<zk_uint32>(count));
    StoreBigEndian16(record + 40, static_cast<zk_uint16>(m_alignment));
    for (zk_size_t i = 0; i < count; ++i) {
        zk_uint8* entry = record + kTableHeadSize + i * kEntrySize;
        StoreBigEndian32(entry, static_cast<zk_uint32>(m_blocks[i].offset >> 32));
        StoreBigEndian32(entry + 4, static_cast<zk_uint32>(m_blocks[i].offset));
        StoreBigEndian32(entry + 8, m_blocks[i].storedLength);
        StoreBigEndian32(entry + 12, m_blocks[i].deflated);
    }
    m_attribute = record;
}







}  // namespace Edge
}  // namespace ZKCM
