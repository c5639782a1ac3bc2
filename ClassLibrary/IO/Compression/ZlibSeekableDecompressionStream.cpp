/*
 * Gives random access to deflated data. Open chooses between one zlib stream and a table of
 * separate blocks, and that choice fixes zlib's window bits and the end position until Close. Read
 * copies a stored block straight from the input and sends everything else through
 * ZlibStreamUtil::Inflate and the input buffer. Seek resets zlib, moves the input to a block's
 * start and skips forward to the target, so it needs an attached input.
 */
#include "ClassLibrary/IO/Compression/ZlibSeekableDecompressionStream.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {
namespace Zlib {

namespace {

// The decoded length of plain zlib data is not known in advance, so this bound serves as the end
// position that Seek clamps to.
constexpr zk_uint64 kEndWithoutTable = 0x7FFFFFFF;

}  // namespace

ZlibSeekableDecompressionStream::ZlibSeekableDecompressionStream(const ZKCompressionProfile* profile,
                                                                 ZKKR::ZKAllocator* heap)
    : DeflateSeekableDecompressionStream("DFLT", profile),
      m_heap(heap != nullptr ? heap : GetSystemHeapAllocator()),
      m_inflate(m_heap),
      m_inSize(profile != nullptr ? 16384 : 65536) {}

ZlibSeekableDecompressionStream::~ZlibSeekableDecompressionStream() {
    // ZlibInflateState has no destructor, so this call is what returns zlib's memory to the heap.
    Close();
    m_heap->Free(m_inBuffer);
}

bool ZlibSeekableDecompressionStream::Open(ZKIO::ZKSeekableInputStream* input,
                                           const ZKCompressionAttribute* attribute) {
    if (m_input != nullptr || input == nullptr || !input->IsOpen()) return false;

    // A "ZldT" table is used when it has blocks and a block size, and only when its entries lie
    // inside the record. Another table (or none) leaves plain zlib data.
    DeflateSeekTable table;
    if (attribute != nullptr &&
        DeflateSeekTable::HasTag(attribute->GetBytes(), attribute->GetRecordSize(), kZlibSeekTableLayout)) {
        const DeflateSeekTable::Status status =
            DeflateSeekTable::Decode(attribute->GetBytes(), attribute->GetRecordSize(), kZlibSeekTableLayout, table);
        if (status == DeflateSeekTable::Status::kShort) return false;
        // Tested before the status, so an empty table falls back to plain zlib data instead of
        // failing Open. It also keeps a zero block size away from the division in Seek.
        if (table.count == 0 || table.blockSize == 0) {
            table = DeflateSeekTable();
        } else if (status != DeflateSeekTable::Status::kDecoded) {
            return false;
        }
    }

    if (m_inBuffer == nullptr) {
        m_inBuffer = static_cast<zk_uint8*>(m_heap->Allocate(m_inSize));
        if (m_inBuffer == nullptr) return false;
    }
    // Blocks carry no zlib header, hence the raw window bits. A failure here leaves m_input null,
    // so Open can be tried again with the buffer already in place.
    if (!m_inflate.Start(m_heap, table.entries != nullptr ? kRawWindowBits : kZlibWindowBits)) return false;

    m_attribute = attribute;
    m_table = table;
    // Multiplied in 64 bits: 65536 blocks of 65536 bytes make 4294967296, one more than 32 bits
    // hold. The last block counts as full, so the real data may end earlier.
    m_endPosition = HasTable() ? zk_uint64(table.blockSize) * table.count : kEndWithoutTable;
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
    m_storedBlock = !m_table.IsDeflated(index);
    m_storedLeft = 0;
    if (!m_storedBlock) return;
    // A stored block holds the block's bytes unchanged: a whole block, or less when the next
    // block (or the end of the input, for the last one) comes first.
    zk_uint64 length = m_table.blockSize;
    if (index + 1 < m_table.count) {
        const zk_uint64 here = m_table.GetOffset(index);
        const zk_uint64 next = m_table.GetOffset(index + 1);
        // With offsets 1000 and 5000 and a block size of 65536, the length is 4000. Offsets that
        // run backwards would wrap the subtraction, so the block size stands.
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
        // Bytes of the block are still owed here, so even an empty read counts as a failure.
        if (got <= 0) {
            m_ended = m_failed = true;
            return -1;
        }
        const zk_uint32 taken = static_cast<zk_uint32>(got) < want ? static_cast<zk_uint32>(got) : want;
        m_storedLeft -= taken;
        m_position += taken;
        // zlib takes no part in a stored copy, so its totals are advanced by hand to keep
        // GetResult right.
        m_inflate.state.total_in += taken;
        m_inflate.state.total_out += taken;
        // Each block stands alone: reading ends with the block, as it does for a deflated one.
        if (m_storedLeft == 0) m_ended = true;
        return static_cast<zk_int32>(taken);
    }
    const zk_int32 produced =
        ZlibStreamUtil::Inflate(m_inflate.state, m_input, m_inBuffer, m_inSize, m_waiting, buffer, size, false, m_ended,
                                m_failed);
    if (produced > 0) m_position += static_cast<zk_uint64>(produced);
    return produced;
}

bool ZlibSeekableDecompressionStream::Seek(zk_int64 offset, zk_int32 origin) {
    if (m_input == nullptr) return false;
    // inflateReset keeps the window bits and memory but zeroes the totals, so GetResult counts
    // from the latest seek.
    if (m_inflate.initialized && inflateReset(&m_inflate.state) != Z_OK) ZK_PANIC("Logical error.");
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
    // With 65536-byte blocks, target 70000 falls in block 1, which starts at 65536, leaving 4464
    // bytes to skip.
    if (HasTable()) {
        const zk_uint64 index = target / m_table.blockSize;
        if (index >= m_table.count) return false;
        block = static_cast<zk_uint32>(index);
        compressedPosition = m_table.GetOffset(block);
        blockStart = index * m_table.blockSize;
    }
    // A larger offset would turn negative in the signed cast below.
    if (compressedPosition > 0x7FFFFFFFFFFFFFFFull) return false;
    if (!m_input->Seek(static_cast<zk_int64>(compressedPosition), ZKIO::kSeekBegin)) return false;
    // Set to the block's start before skipping, because Read adds what it produces to m_position.
    m_position = blockStart;
    if (HasTable()) BeginBlock(block);
    Skip(target - blockStart);
    return true;
}

void ZlibSeekableDecompressionStream::Close() {
    m_inflate.End();
    m_ended = true;
    m_input = nullptr;
    m_waiting = 0;
    m_storedBlock = false;
    m_storedLeft = 0;
    m_attribute = nullptr;
    m_table = DeflateSeekTable();
}

ZKCompressionResult* ZlibSeekableDecompressionStream::GetResult(ZKCompressionResult* result) {
    return m_inflate.GetResult(result);
}

}  // namespace Zlib
}  // namespace ZKCM
