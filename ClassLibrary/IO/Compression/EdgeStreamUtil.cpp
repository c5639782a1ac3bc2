/*
 * Turns separately deflated or stored blocks back into one run of bytes, using the seek table to
 * find each block. Open attaches the table and the input, and the first Read enters block 0. Read
 * then passes the work to ReadDeflated or ReadStored, and FinishBlock moves on through EnterBlock
 * or ends the stream. These steps share the inflate state, the input buffer and the counters, so
 * EnterBlock must succeed before either reader runs.
 */
#include "ClassLibrary/IO/Compression/EdgeStreamUtil.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKCM {
namespace Edge {

namespace {
constexpr zk_uint64 kLargestSkip = 0x40000000;
}  // namespace

const zk_wchar* EdgeStreamUtil::GetResultName(zk_int32 code) { return Zlib::ZlibStreamUtil::GetResultName(code); }

// ---- EdgeBlockDecoder -----------------------------------------------------------------------

EdgeBlockDecoder::EdgeBlockDecoder(ZKKR::ZKAllocator* heap) : m_heap(heap) {
    Zlib::ZlibStreamUtil::PrepareState(m_state, heap);
}

EdgeBlockDecoder::~EdgeBlockDecoder() {
    Close();
    m_heap->Free(m_inBuffer);
}

bool EdgeBlockDecoder::AttachTable(const ZKCompressionAttribute* attribute) {
    // Cleared first and filled only after the checks, so a refused table leaves count and block
    // size at 0. The decoded table is a view into the attribute's record, which must stay alive
    // until Close.
    m_table = DeflateSeekTable();
    if (attribute == nullptr) return false;
    const zk_uint8* record = attribute->GetBytes();
    const zk_uint32 recordSize = attribute->GetRecordSize();
    // The version decides the layout; the tag is not looked at.
    if (recordSize < 16) return false;
    // The version sits in bytes 12 to 15, hence the 16 bytes required above. 0x00010100 selects
    // the 44-byte head, any other value the 40-byte one.
    const DeflateSeekTableLayout& layout = LoadBigEndian32(record + 12) == kEdgeSeekTableLayout.version
                                               ? kEdgeSeekTableLayout
                                               : kEdgeOlderSeekTableLayout;
    DeflateSeekTable table;
    if (DeflateSeekTable::Decode(record, recordSize, layout, table) != DeflateSeekTable::Status::kDecoded ||
        table.blockSize == 0)
        return false;
    m_table = table;
    // GetFilledLength divides by this, so a missing alignment becomes 1, which means no fill.
    m_alignment = table.alignment != 0 ? table.alignment : 1;
    return true;
}

zk_uint64 EdgeBlockDecoder::GetFilledLength(zk_uint32 index) const {
    const zk_uint64 stored = m_table.GetStoredLength(index);
    // With alignment 16, a stored length of 100 gives 115 / 16 = 7 and so 112, while 112 stays
    // 112. The sum is 64-bit, so lengths near 4 GiB do not wrap.
    return (stored + m_alignment - 1) / m_alignment * m_alignment;
}

bool EdgeBlockDecoder::Open(ZKIO::ZKInputStream* input, ZKIO::ZKSeekableInputStream* seekable,
                            const ZKCompressionAttribute* attribute) {
    // Tested before the table is touched, so a second Open on an attached decoder fails without
    // disturbing the stream in progress.
    if (m_input != nullptr || input == nullptr || !input->IsOpen()) return false;
    // Without a usable table there is nothing to locate the blocks by: refuse rather than guess.
    if (!AttachTable(attribute)) return false;
    if (m_inBuffer == nullptr) {
        m_inBuffer = static_cast<zk_uint8*>(m_heap->Allocate(kInputBufferSize));
        if (m_inBuffer == nullptr) {
            m_table = DeflateSeekTable();
            return false;
        }
    }
    EndState();
    m_input = input;
    m_seekable = seekable;
    m_ended = false;
    m_failed = false;
    m_waiting = 0;
    m_position = 0;
    m_compressedPosition = 0;
    m_delivered = 0;
    m_inBlock = false;
    return true;
}

void EdgeBlockDecoder::Close() {
    EndState();
    m_ended = true;
    m_input = nullptr;
    m_seekable = nullptr;
    m_waiting = 0;
    m_inBlock = false;
    m_table = DeflateSeekTable();
}

void EdgeBlockDecoder::Fail() {
    m_ended = true;
    m_failed = true;
}

void EdgeBlockDecoder::EndState() {
    if (m_stateInitialized) inflateEnd(&m_state);
    m_stateInitialized = false;
}

bool EdgeBlockDecoder::EnterBlock(zk_uint32 index) {
    m_inBlock = false;
    m_waiting = 0;
    // The table accessors need an index below count, so this test comes before they are called.
    if (index >= m_table.count) return false;
    const zk_uint64 offset = m_table.GetOffset(index);
    const zk_uint32 stored = m_table.GetStoredLength(index);
    const bool deflated = m_table.IsDeflated(index);
    // A deflated block is read in one piece; a stored one is the block's bytes themselves.
    if (deflated ? stored > kInputBufferSize : stored > m_table.blockSize) return false;

    if (m_seekable != nullptr) {
        if (offset > 0x7FFFFFFFFFFFFFFFull || !m_seekable->Seek(static_cast<zk_int64>(offset), ZKIO::kSeekBegin))
            return false;
    } else {
        // Forward only: the gap up to the block (the fill after the last one) is skipped.
        if (offset < m_compressedPosition) return false;
        // In pieces, as streams may refuse to skip 2 GiB or more at once.
        for (zk_uint64 gap = offset - m_compressedPosition; gap > 0;) {
            const zk_uint64 piece = gap < kLargestSkip ? gap : kLargestSkip;
            zk_uint64 skipped = m_input->Skip(piece);
            // A larger answer would make the unsigned gap wrap, so it is capped at what was asked
            // for.
            if (skipped > piece) skipped = piece;
            m_compressedPosition += skipped;
            gap -= skipped;
            if (skipped < piece) return false;
        }
    }

    if (deflated) {
        if (m_stateInitialized) {
            // The state of an earlier deflated block is reset and reused; inflateInit2 runs only
            // for the first deflated block after Open.
            if (inflateReset(&m_state) != Z_OK) return false;
        } else {
            Zlib::ZlibStreamUtil::PrepareState(m_state, m_heap);
            if (inflateInit2(&m_state, kRawWindowBits) != Z_OK) return false;
            m_stateInitialized = true;
        }
    }
    // Set only once the steps above have succeeded, since Read takes it to mean that the block
    // fields are valid.
    m_inBlock = true;
    m_block = index;
    m_blockInputLeft = stored;
    m_blockOutputLeft = m_table.blockSize;
    // Block 2 of 65536-byte blocks starts at 131072: each earlier block stands for a full block
    // size.
    m_position = zk_uint64(index) * m_table.blockSize;
    return true;
}

void EdgeBlockDecoder::FinishBlock() {
    const zk_uint32 index = m_block;
    m_inBlock = false;
    if (index + 1 >= m_table.count) {
        m_ended = true;
        if (m_table.IsDeflated(index)) {
            // Pass the fill after the last block so that the whole compressed data counts as taken.
            const zk_uint64 fill = GetFilledLength(index) - m_table.GetStoredLength(index);
            if (fill > 0) {
                const zk_uint64 skipped = m_input->Skip(fill);
                m_compressedPosition += skipped < fill ? skipped : fill;
            }
        }
        return;
    }
    // The next block is entered at once. If that fails, the stream is marked failed, but the bytes
    // just read from this block are still returned.
    if (!EnterBlock(index + 1)) Fail();
}

zk_int32 EdgeBlockDecoder::ReadStored(zk_uint8* out, zk_uint32 size) {
    const zk_uint32 want = m_blockInputLeft < size ? m_blockInputLeft : size;
    // The size is above 0 here, so this is a stored block of length 0. Returning 0 lets the loop
    // in Read go on with the next block.
    if (want == 0) {
        FinishBlock();
        return 0;
    }
    const zk_int32 got = m_input->Read(out, want);
    if (got <= 0) {
        Fail();
        return -1;
    }
    const zk_uint32 taken = static_cast<zk_uint32>(got) < want ? static_cast<zk_uint32>(got) : want;
    m_compressedPosition += taken;
    m_delivered += taken;
    m_position += taken;
    m_blockInputLeft -= taken;
    if (m_blockInputLeft == 0) FinishBlock();
    return static_cast<zk_int32>(taken);
}

// Inflates until the room is full, the block's deflate stream ends or an error shows. Input not
// yet used stays in the buffer between calls, marked by next_in and m_waiting.
zk_int32 EdgeBlockDecoder::ReadDeflated(zk_uint8* out, zk_uint32 size) {
    // Never more than the block holds, so a corrupt block cannot spill into the next one.
    const zk_uint32 room = m_blockOutputLeft < size ? static_cast<zk_uint32>(m_blockOutputLeft) : size;
    m_state.next_out = out;
    m_state.avail_out = room;
    bool finished = false;
    bool failed = false;
    for (;;) {
        m_state.avail_in = m_waiting;
        const int result = inflate(&m_state, Z_SYNC_FLUSH);
        m_waiting = m_state.avail_in;
        if (result == Z_STREAM_END) {
            finished = true;
            break;
        }
        // Z_BUF_ERROR only says that no progress was possible. On a block's first pass the buffer
        // is still empty, and the code below fetches input.
        if (result != Z_OK && result != Z_BUF_ERROR) {
            failed = true;
            break;
        }
        // With no room the loop goes on: after a caller has taken all 65536 bytes of a block, the
        // deflate end marker may still be unread, and the next call runs inflate without output
        // space to reach Z_STREAM_END.
        if (m_state.avail_out == 0 && room > 0) break;
        if (m_waiting > 0) {
            // Input waits but nothing moved: the block would decode past its size.
            if (result == Z_BUF_ERROR) {
                failed = true;
                break;
            }
            continue;
        }
        // The block's bytes are used up before its deflate stream ended: cut short or corrupt.
        if (m_blockInputLeft == 0) {
            failed = true;
            break;
        }
        // EnterBlock limited the stored length to the buffer size, so this read fits.
        const zk_int32 got = m_input->Read(m_inBuffer, m_blockInputLeft);
        if (got <= 0) {
            failed = true;
            break;
        }
        const zk_uint32 taken =
            static_cast<zk_uint32>(got) < m_blockInputLeft ? static_cast<zk_uint32>(got) : m_blockInputLeft;
        m_compressedPosition += taken;
        m_blockInputLeft -= taken;
        m_state.next_in = m_inBuffer;
        m_waiting = taken;
    }
    // Bytes decoded before an error are still counted and returned; -1 is left for a failure that
    // produced nothing.
    const zk_uint32 produced = room - m_state.avail_out;
    m_position += produced;
    m_delivered += produced;
    m_blockOutputLeft -= produced;
    if (failed) {
        Fail();
        m_inBlock = false;
        return produced > 0 ? static_cast<zk_int32>(produced) : -1;
    }
    if (finished) FinishBlock();
    return static_cast<zk_int32>(produced);
}

zk_int32 EdgeBlockDecoder::Read(void* buffer, zk_uint32 size) {
    if (m_ended) return -1;
    if (buffer == nullptr || size == 0) return 0;
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    zk_uint32 total = 0;
    // Every pass delivers bytes, finishes a block or ends the stream, so the loop is bounded.
    while (total < size && !m_ended) {
        if (!m_inBlock) {
            const zk_uint64 index = m_position / m_table.blockSize;
            if (index >= m_table.count) {
                m_ended = true;  // no block at all, or none left: a clean end
                break;
            }
            if (!EnterBlock(static_cast<zk_uint32>(index))) {
                Fail();
                break;
            }
        }
        const zk_int32 got = m_table.IsDeflated(m_block) ? ReadDeflated(out + total, size - total)
                                                          : ReadStored(out + total, size - total);
        if (got < 0) break;
        total += static_cast<zk_uint32>(got);
    }
    // Bytes already copied are reported first; an end or failure met on the way shows as -1 on the
    // next call.
    if (total > 0) return static_cast<zk_int32>(total);
    return m_ended ? -1 : 0;
}

zk_uint64 EdgeBlockDecoder::Skip(zk_uint64 count) {
    return ZKIO::SkipByReading(*this, count);
}

bool EdgeBlockDecoder::SeekTo(zk_uint64 target) {
    if (m_input == nullptr || m_seekable == nullptr) return false;
    m_compressedPosition = 0;
    m_delivered = 0;
    m_waiting = 0;
    m_inBlock = false;
    const zk_uint64 index = target / m_table.blockSize;
    if (index >= m_table.count) return false;
    if (!EnterBlock(static_cast<zk_uint32>(index))) return false;
    // For target 70000 and 65536-byte blocks, block 1 is entered at 65536 and the next 4464 bytes
    // are decoded and dropped.
    Skip(target - m_position);
    return true;
}

}  // namespace Edge
}  // namespace ZKCM
