#include "ClassLibrary/IO/Compression/ZlibSeekableDecompressionStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

namespace {

constexpr zk_uint64 kEndWithoutTable = 0x7FFFFFFF;

zk_uint64 EntryPosition(const zk_uint8* entry) {
    return (zk_uint64(LoadBigEndian32(entry)) << 32) | LoadBigEndian32(entry + 4);
}

bool EntryIsDeflated(const zk_uint8* entry) { return (LoadBigEndian32(entry + 8) & 1) != 0; }

}  // namespace

ZlibSeekableDecompressionStream::ZlibSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                 ZKKR::ZKAllocator* heap)
    : DeflateStreamProfile<ZKSeekableDecompressionStream>("DFLT", profile),
      m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_inSize(profile != nullptr ? 16384 : 65536) {
    ZlibStreamUtil::PrepareState(m_state, m_heap);
}

ZlibSeekableDecompressionStream::~ZlibSeekableDecompressionStream() {
    Close();
    m_heap->Free(m_inBuffer);
}

zk_int32 ZlibSeekableDecompressionStream::GetError() {
    return ZlibStreamUtil::DecompressionError(m_input, m_failed);
}

bool ZlibSeekableDecompressionStream::Open(ZKIO::ZKSeekableInputStream* input,
                                           const ZKCompressionAttribute* attribute) {
    if (m_input != nullptr || input == nullptr || !input->IsOpen()) return false;

    // A "ZldT" table is used when it has blocks and a block size, and only when its entries lie
    // inside the record.
    const zk_uint8* entries = nullptr;
    zk_uint32 count = 0;
    zk_uint32 blockSize = 0;
    if (attribute != nullptr) {
        const zk_uint32 recordSize = attribute->GetRecordSize();
        const zk_uint8* record = attribute->GetBytes();
        if (recordSize >= 12 && std::memcmp(record + 8, "ZldT", 4) == 0) {
            if (recordSize < kTableHeadSize) return false;
            count = LoadBigEndian32(record + 32);
            blockSize = LoadBigEndian32(record + 24);
            if (count != 0 && blockSize != 0) {
                if (count > (recordSize - kTableHeadSize) / kEntrySize) return false;
                entries = record + kTableHeadSize;
            } else {
                count = 0;
                blockSize = 0;
            }
        }
    }

    if (m_inBuffer == nullptr) {
        m_inBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_inSize));
        if (m_inBuffer == nullptr) return false;
    }
    if (m_stateInitialized) inflateEnd(&m_state);
    m_stateInitialized = false;
    ZlibStreamUtil::PrepareState(m_state, m_heap);
    if (inflateInit2(&m_state, entries != nullptr ? kRawWindowBits : kZlibWindowBits) != Z_OK) return false;
    m_stateInitialized = true;

    m_attribute = attribute;
    m_tableEntries = entries;
    m_tableCount = count;
    m_tableBlockSize = blockSize;
    m_endPosition = HasTable() ? zk_uint64(blockSize) * count : kEndWithoutTable;
    m_input = input;
    m_waiting = 0;
    m_position = 0;
    m_ended = false;
    m_failed = false;
    m_storedBlock = false;
    m_storedLeft = 0;
    if (HasTable()) BeginBlock(0);
    return true;
}

void ZlibSeekableDecompressionStream::BeginBlock(zk_uint32 index) {
    const zk_uint8* entry = m_tableEntries + static_cast<zk_size_t>(index) * kEntrySize;
    m_storedBlock = !EntryIsDeflated(entry);
    m_storedLeft = 0;
    if (!m_storedBlock) return;
    // A stored block holds the block's bytes unchanged: a whole block, or less when the next
    // block (or the end of the input, for the last one) comes first.
    zk_uint64 length = m_tableBlockSize;
    if (index + 1 < m_tableCount) {
        const zk_uint64 here = EntryPosition(entry);
        const zk_uint64 next = EntryPosition(entry + kEntrySize);
        if (next >= here && next - here < length) length = next - here;
    } else {
        const zk_uint64 remaining = m_input->GetRemainingSize();
        if (remaining < length) length = remaining;
    }
    m_storedLeft = length;
}

zk_int32 ZlibSeekableDecompressionStream::Read(void* buffer, zk_uint32 size) {
    if (m_ended) return -1;
    if (buffer == nullptr || size == 0) return 0;
    if (m_storedBlock) {
        if (m_storedLeft == 0) {
            m_ended = true;
            return -1;
        }
        const zk_uint32 want = m_storedLeft < size ? static_cast<zk_uint32>(m_storedLeft) : size;
        const zk_int32 got = m_input->Read(buffer, want);
        if (got <= 0) {
            m_ended = m_failed = true;
            return -1;
        }
        const zk_uint32 taken = static_cast<zk_uint32>(got) < want ? static_cast<zk_uint32>(got) : want;
        m_storedLeft -= taken;
        m_position += taken;
        m_state.total_in += taken;
        m_state.total_out += taken;
        // Each block stands alone: reading ends with the block, as it does for a deflated one.
        if (m_storedLeft == 0) m_ended = true;
        return static_cast<zk_int32>(taken);
    }
    const zk_int32 produced =
        ZlibStreamUtil::Inflate(m_state, m_input, m_inBuffer, m_inSize, m_waiting, buffer, size, false, m_ended,
                                m_failed);
    if (produced > 0) m_position += static_cast<zk_uint64>(produced);
    return produced;
}

bool ZlibSeekableDecompressionStream::Seek(zk_int64 offset, zk_int32 origin) {
    if (m_input == nullptr) return false;
    if (m_stateInitialized && inflateReset(&m_state) != Z_OK) ZK_PANIC("Logical error.");
    m_waiting = 0;
    m_storedBlock = false;
    m_storedLeft = 0;

    // A seek from the current position is made absolute before anything else.
    zk_uint64 target;
    if (origin == ZKIO::kSeekBegin)
        target = ZlibStreamUtil::SeekTarget(0, offset);
    else if (origin == ZKIO::kSeekCurrent)
        target = ZlibStreamUtil::SeekTarget(m_position, offset);
    else
        return false;
    if (target > m_endPosition) target = m_endPosition;

    zk_uint64 blockStart = 0;
    zk_uint64 compressedPosition = 0;
    zk_uint32 block = 0;
    if (HasTable()) {
        const zk_uint64 index = target / m_tableBlockSize;
        if (index >= m_tableCount) return false;
        block = static_cast<zk_uint32>(index);
        compressedPosition = EntryPosition(m_tableEntries + static_cast<zk_size_t>(block) * kEntrySize);
        blockStart = index * m_tableBlockSize;
    }
    if (compressedPosition > 0x7FFFFFFFFFFFFFFFull) return false;
    if (!m_input->Seek(static_cast<zk_int64>(compressedPosition), ZKIO::kSeekBegin)) return false;
    m_position = blockStart;
    if (HasTable()) BeginBlock(block);
    Skip(target - blockStart);
    return true;
}

bool ZlibSeekableDecompressionStream::HasMoreData() {
    return m_waiting > 0 || (m_input != nullptr && m_input->HasMoreData());
}

zk_uint32 ZlibSeekableDecompressionStream::GetRemainingSize() {
    return (m_input != nullptr ? m_input->GetRemainingSize() : 0) + m_waiting;
}

zk_uint64 ZlibSeekableDecompressionStream::Skip(zk_uint64 count) {
    return ZKIO::SkipByReading(*this, count);
}

void ZlibSeekableDecompressionStream::Close() {
    if (m_stateInitialized) inflateEnd(&m_state);
    m_stateInitialized = false;
    m_ended = true;
    m_input = nullptr;
    m_waiting = 0;
    m_storedBlock = false;
    m_storedLeft = 0;
    m_attribute = nullptr;
    m_tableEntries = nullptr;
    m_tableCount = 0;
    m_tableBlockSize = 0;
}

bool ZlibSeekableDecompressionStream::IsOpen() { return m_input != nullptr && m_input->IsOpen(); }

bool ZlibSeekableDecompressionStream::GetLastResult(zk_uint32* pending, zk_uint32* count) {
    if (m_lastCount <= 0) return false;
    *pending = 0;
    if (count != nullptr) *count = static_cast<zk_uint32>(m_lastCount);
    return true;
}

bool ZlibSeekableDecompressionStream::ReadExact(void* buffer, zk_uint32 size) {
    const zk_int32 count = Read(buffer, size);
    m_lastCount = count < 0 ? 0 : count;
    return static_cast<zk_uint32>(m_lastCount) == size;
}

ZKCompressionResult* ZlibSeekableDecompressionStream::GetResult(ZKCompressionResult* result) {
    if (result != nullptr)
        result->Set(static_cast<zk_uint32>(m_state.total_out), static_cast<zk_uint32>(m_state.total_in));
    return result;
}




}  // namespace Zlib
}  // namespace ZKCM
