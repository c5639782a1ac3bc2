/*
 * Compresses written bytes into one continuous zlib stream, or hands each call to
 * DeflateCompressionStream in block mode. On the continuous path Open sets up the deflate state,
 * then Write, Flush and Close drive CompressStep with different flush modes, and it passes the
 * output on through m_outBuffer. Close must run for the stream to get its ending, so the
 * destructor calls it.
 */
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

}  // namespace

ZlibCompressionStream::ZlibCompressionStream(const ZKCompressionProfile* profile, ZKKR::ZKAllocator* heap)
    : DeflateCompressionStream("DFLT", profile, heap, kZlibSeekTableLayout,
                               profile != nullptr ? profile->GetBlockSize() : kDefaultBlockSize, 1,
                               kOutputBufferSize),
      m_seekTableFlag(profile != nullptr ? profile->GetSeekTableFlag() : 0) {
    // The base constructor runs before this check, so the initializers above test profile for null
    // themselves.
    if (profile == nullptr || heap == nullptr) ZK_PANIC("Invalid Parameter");
    // Blocks are cut only for a seek table; a table with no block size takes the default one.
    if (IsBlockMode() && m_blockSize == 0) m_blockSize = kDefaultBlockSize;
    ZlibStreamUtil::PrepareState(m_state, heap);
}

ZlibCompressionStream::~ZlibCompressionStream() {
    Close();
    EndState();
}

bool ZlibCompressionStream::Open(ZKIO::ZKOutputStream* output) {
    if (IsBlockMode()) return DeflateCompressionStream::Open(output);
    if (m_output != nullptr || output == nullptr || !output->IsOpen()) return false;
    if (!AllocateBuffers(false)) return false;
    EndState();
    ZlibStreamUtil::PrepareState(m_state, m_heap);
    if (deflateInit2(&m_state, m_level, Z_DEFLATED, kZlibWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    m_stateInitialized = true;
    // Attached last, so that after a failed step m_output is still null and Write, Flush and Close
    // return early.
    Attach(output);
    return true;
}

zk_uint32 ZlibCompressionStream::Write(const void* buffer, zk_uint32 size) {
    if (IsBlockMode()) return DeflateCompressionStream::Write(buffer, size);
    if (buffer == nullptr || size == 0 || m_output == nullptr) return 0;
    bool failed = false;
    return CompressStep(static_cast<const zk_uint8*>(buffer), size, Z_NO_FLUSH, failed);
}

zk_uint32 ZlibCompressionStream::CompressStep(const zk_uint8* data, zk_uint32 size, int flush, bool& failed) {
    m_uncompressedCount += size;
    m_state.next_in = const_cast<Bytef*>(data);
    m_state.avail_in = size;
    // A full buffer may mean more output is pending, so passes repeat until one leaves room: with
    // 16384 bytes of buffer, 40000 compressed bytes leave as 16384, 16384 and 7232.
    do {
        m_state.next_out = m_outBuffer;
        m_state.avail_out = m_outSize;
        const int result = deflate(&m_state, flush);
        // Z_BUF_ERROR only says no progress was possible, as when the previous pass filled the
        // buffer exactly; this pass then yields 0 bytes and the loop ends.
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

void ZlibCompressionStream::Flush() {
    if (IsBlockMode()) return DeflateCompressionStream::Flush();
    if (m_output == nullptr) return;
    bool failed = false;
    // A full flush also resets the dictionary, so frequent calls cost compression.
    CompressStep(nullptr, 0, Z_FULL_FLUSH, failed);
    m_output->Flush();
}

void ZlibCompressionStream::Close() {
    if (IsBlockMode()) return DeflateCompressionStream::Close();
    if (m_output == nullptr) return;
    bool failed = false;
    CompressStep(nullptr, 0, Z_FINISH, failed);
    EndState();
    m_output->Flush();
    m_output = nullptr;
}

void ZlibCompressionStream::EndState() {
    // The flag lets Open, Close and the destructor each call this without ending a state twice.
    if (m_stateInitialized) deflateEnd(&m_state);
    m_stateInitialized = false;
}

}  // namespace Zlib
}  // namespace ZKCM
