#include "ClassLibrary/IO/Compression/ZlibCompressionStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

namespace {

constexpr zk_uint32 kOutputBufferSize = 16384;
// "ZldT" table version.
constexpr zk_uint32 kTableVersion = 0x00010000;

}  // namespace

ZlibCompressionStream::ZlibCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateCompressionStream("DFLT", profile, heap),
      m_seekTableFlag(profile != nullptr ? profile->GetSeekTableFlag() : 0),
      m_blockSize(profile != nullptr ? profile->GetBlockSize() : kDefaultBlockSize),
      m_blocks(heap) {
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
    // Blocks are cut only for a seek table; a table with no block size takes the default one.
    if (IsBlockMode() && m_blockSize == 0) m_blockSize = kDefaultBlockSize;
    ZlibStreamUtil::PrepareState(m_state, heap);
}

ZlibCompressionStream::~ZlibCompressionStream() {
    Close();
    EndState();
    m_heap->Free(m_outBuffer);
    m_heap->Free(m_blockBuffer);
    FreeAttribute();
}

zk_int32 ZlibCompressionStream::GetError() { return m_output != nullptr ? m_output->GetError() : -1; }

zk_uint32 ZlibCompressionStream::GetWritableSize() { return m_output != nullptr ? m_output->GetWritableSize() : 0; }

bool ZlibCompressionStream::IsOpen() { return m_output != nullptr && m_output->IsOpen(); }

bool ZlibCompressionStream::Open(ZKIO::ZKOutputStream* output) {
    if (m_output != nullptr || output == nullptr || !output->IsOpen()) return false;
    if (m_outBuffer == nullptr) {
        zk_uint64 size = kOutputBufferSize;
        if (IsBlockMode()) {
            // Room for a whole block that deflate makes a little longer.
            const zk_uint64 blockRoom = zk_uint64(m_blockSize) + zk_uint64(m_blockSize) * 5 / 100;
            if (blockRoom > size) size = blockRoom;
        }
        if (size > 0xFFFFFFFFu) return false;
        m_outBuffer = static_cast<zk_uint8*>(m_heap->Allocate(static_cast<zk_size_t>(size)));
        if (m_outBuffer == nullptr) return false;
        m_outSize = static_cast<zk_uint32>(size);
    }
    if (IsBlockMode() && m_blockBuffer == nullptr) {
        m_blockBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_blockSize));
        if (m_blockBuffer == nullptr) {
            m_heap->Free(m_outBuffer);
            m_outBuffer = nullptr;
            return false;
        }
        m_blockCapacity = m_blockSize;
    }
    if (!IsBlockMode()) {
        EndState();
        ZlibStreamUtil::PrepareState(m_state, m_heap);
        if (deflateInit2(&m_state, m_level, Z_DEFLATED, kZlibWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        m_stateInitialized = true;
    }
    FreeAttribute();
    m_blocks.clear();
    m_blockFill = 0;
    m_nextBlockOffset = 0;
    m_output = output;
    m_uncompressedCount = 0;
    m_compressedCount = 0;
    return true;
}

zk_uint32 ZlibCompressionStream::Write(const void* buffer, zk_uint32 size) {
    if (buffer == nullptr || size == 0 || m_output == nullptr) return 0;
    const zk_uint8* data = static_cast<const zk_uint8*>(buffer);
    if (IsBlockMode()) {
        zk_uint32 done = 0;
        while (done < size) {
            zk_uint32 piece = m_blockCapacity - m_blockFill;
            if (piece > size - done) piece = size - done;
            std::memcpy(m_blockBuffer + m_blockFill, data + done, piece);
            m_blockFill += piece;
            done += piece;
            if (m_blockFill == m_blockCapacity) {
                CompressBlock();
                m_blockFill = 0;
            }
        }
        return size;
    }
    bool failed = false;
    return CompressStep(data, size, Z_NO_FLUSH, failed);
}

zk_uint32 ZlibCompressionStream::CompressStep(const zk_uint8* data, zk_uint32 size, int flush, bool& failed) {
    m_uncompressedCount += size;
    m_state.next_in = const_cast<Bytef*>(data);
    m_state.avail_in = size;
    do {
        m_state.next_out = m_outBuffer;
        m_state.avail_out = m_outSize;
        const int result = deflate(&m_state, flush);
        if (result < 0 && result != Z_BUF_ERROR) {
            failed = true;
            break;
        }
        const zk_uint32 produced = m_outSize - m_state.avail_out;
        if (!ZlibStreamUtil::WriteAll(m_output, m_outBuffer, produced, m_compressedCount)) {
            failed = true;
            break;
        }
        ZKKR::ZKThread::Yield();
        if (result == Z_STREAM_END) break;
    } while (m_state.avail_out == 0);
    return size - m_state.avail_in;
}

bool ZlibCompressionStream::CompressBlock() {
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
    // The table gives each block's position (what its reader seeks to), not only its length.
    const ZKCompressedBlockRecord record = {m_nextBlockOffset, stored, deflated ? 1u : 0u};
    m_blocks.TryPushBack(record);
    m_nextBlockOffset += stored;
    return true;
}

void ZlibCompressionStream::Flush() {
    if (m_output == nullptr) return;
    if (!IsBlockMode()) {
        bool failed = false;
        CompressStep(nullptr, 0, Z_FULL_FLUSH, failed);
    }
    m_output->Flush();
}

void ZlibCompressionStream::Close() {
    if (m_output == nullptr) return;
    if (IsBlockMode()) {
        if (m_blockFill > 0) CompressBlock();
        m_blockFill = 0;
        if (m_attribute == nullptr) BuildAttribute();
    } else {
        bool failed = false;
        CompressStep(nullptr, 0, Z_FINISH, failed);
        EndState();
    }
    m_output->Flush();
    m_output = nullptr;
}

void ZlibCompressionStream::BuildAttribute() {
    const zk_size_t count = m_blocks.size();
    if (count > (0xFFFFFFFFu - kTableHeadSize) / kEntrySize) return;
    const zk_uint32 size = kTableHeadSize + static_cast<zk_uint32>(count) * kEntrySize;
    zk_uint8* record = static_cast<zk_uint8*>(m_heap->Allocate(size));
    if (record == nullptr) return;
    std::memset(record, 0, size);
    std::memcpy(record, "DCA", 4);
    StoreBigEndian32(record + 4, size);
    std::memcpy(record + 8, "ZldT", 4);
    StoreBigEndian32(record + 12, kTableVersion);
    StoreBigEndian32(record + 16, 32);
    StoreBigEndian32(record + 20, kEntrySize);
    StoreBigEndian32(record + 24, m_blockSize);
    StoreBigEndian32(record + 28, static_cast<zk_uint32>((count + 2) * kEntrySize));
    StoreBigEndian32(record + 32, static_cast<zk_uint32>(count));
    for (zk_size_t i = 0; i < count; ++i) {
        zk_uint8* entry = record + kTableHeadSize + i * kEntrySize;
        StoreBigEndian32(entry, static_cast<zk_uint32>(m_blocks[i].offset >> 32));
        StoreBigEndian32(entry + 4, static_cast<zk_uint32>(m_blocks[i].offset));
        StoreBigEndian32(entry + 8, m_blocks[i].deflated);
    }
    m_attribute = record;
}


void ZlibCompressionStream::EndState() {
    if (m_stateInitialized) deflateEnd(&m_state);
    m_stateInitialized = false;
}






}  // namespace Zlib
}  // namespace ZKCM
