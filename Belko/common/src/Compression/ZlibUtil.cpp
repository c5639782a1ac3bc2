#include "Belko/common/src/Compression/ZlibUtil.h"

#include <zlib.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"
#include "ClassLibrary/IO/ZKStreamBuffer.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Belko {
namespace Compression {

namespace ZlibUtilDetail {

ZKLG::ZKCategoryHandle g_compressionLog = {u"Belko.Compression", nullptr, 0, 0};

constexpr int kWindowBits = 13;
constexpr int kMemoryLevel = 8;
// What a reservation asks for once the output space is used up.
constexpr zk_uint32 kGrowthStep = 4096;

voidpf Allocate(voidpf opaque, uInt items, uInt size) {
    const zk_uint64 bytes = static_cast<zk_uint64>(items) * size;
    if (bytes > 0xFFFFFFFFull) return Z_NULL;
    return static_cast<ZKKR::ZKAllocator*>(opaque)->AllocateAligned(static_cast<zk_size_t>(bytes), 8);
}

void Release(voidpf opaque, voidpf block) {
    if (block != Z_NULL) static_cast<ZKKR::ZKAllocator*>(opaque)->Free(block);
}

// Both kinds of stream refuse a second set-up and one without an allocator or output.
bool MaySetUp(const z_stream* stream, const ZKKR::ZKAllocator* allocator, const ZKIO::ZKStreamBuffer* output) {
    if (stream != nullptr) {
        ZKLG::LogError(g_compressionLog, u"このデコンプレッサーは既に初期化済みです");
        return false;
    }
    if (allocator == nullptr || output == nullptr) {
        ZKLG::LogError(g_compressionLog, u"コンストラクタで正しくアロケータが設定されていません");
        return false;
    }
    return true;
}

void FreeStream(ZKKR::ZKAllocator* allocator, z_stream*& stream) {
    if (stream == nullptr) return;
    allocator->Free(stream);
    stream = nullptr;
}

z_stream* NewStream(ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(sizeof(z_stream), 8);
    if (block == nullptr) {
        ZKLG::LogError(g_compressionLog, u"コンテキストの生成に失敗しました");
        return nullptr;
    }
    z_stream* stream = static_cast<z_stream*>(block);
    std::memset(stream, 0, sizeof(*stream));
    stream->zalloc = &Allocate;
    stream->zfree = &Release;
    stream->opaque = allocator;
    return stream;
}

const char* Message(const z_stream* stream) {
    return stream->msg != nullptr ? stream->msg : "";
}

// Points the stream's output at free space of the buffer: its free space, even none, or
// kGrowthStep once the space was used up (or before a buffer of no set size has a block). No free
// space is still worth a call: the end of a zlib stream (flush marker, final block, checksum)
// inflates to nothing, and a buffer sized exactly for the data has no room left when it arrives.
// False (logged) when the buffer can make no room: output past a full buffer that cannot grow.
bool ReserveOutput(ZKIO::ZKStreamBuffer* output, z_stream* stream, bool spaceUsedUp) {
    zk_uint32 size = output->GetCapacity() - output->GetWritePosition();
    if (spaceUsedUp || (size == 0 && output->GetBlock() == nullptr)) size = kGrowthStep;
    zk_uint8* room = output->Reserve(size);
    if (room == nullptr) {
        ZKLG::LogError(g_compressionLog, u"書き込みバッファの確保に失敗しました. size=%d", static_cast<int>(size));
        return false;
    }
    stream->next_out = room;
    stream->avail_out = output->GetCapacity() - output->GetWritePosition();
    return true;
}

// Marks what the last call produced as written.
void TakeOutput(ZKIO::ZKStreamBuffer* output, const z_stream* stream) {
    const zk_uint32 produced = output->GetCapacity() - output->GetWritePosition() - stream->avail_out;
    output->Commit(produced);
}

}  // namespace ZlibUtilDetail

const zk_wchar* ErrorName(int code) { return ZKCM::Zlib::ZlibStreamUtil::GetResultName(code); }

// ---- Compressor ------------------------------------------------------------------------------

ZlibCompressor::~ZlibCompressor() {
    if (m_stream != nullptr) deflateEnd(m_stream);
    FreeStream();
}

void ZlibCompressor::FreeStream() { ZlibUtilDetail::FreeStream(m_allocator, m_stream); }

bool ZlibCompressor::Initialize() {
    if (!ZlibUtilDetail::MaySetUp(m_stream, m_allocator, m_output)) return false;
    m_stream = ZlibUtilDetail::NewStream(m_allocator);
    if (m_stream == nullptr) return false;
    const int result = deflateInit2(m_stream, m_level, Z_DEFLATED, ZlibUtilDetail::kWindowBits,
                                    ZlibUtilDetail::kMemoryLevel, Z_DEFAULT_STRATEGY);
    if (result != Z_OK) {
        ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"deflateの初期化に失敗しました. err=%s, msg=%hS",
                       ErrorName(result), ZlibUtilDetail::Message(m_stream));
        FreeStream();
        return false;
    }
    return true;
}

// One deflate call per reservation. stopWhenInputDone: the Compress loop (runs while input
// remains); otherwise the Flush and Finish loops (go on only while the output space fills up).
bool ZlibCompressor::Run(int flush, bool stopWhenInputDone) {
    bool spaceUsedUp = false;
    for (;;) {
        if (!ZlibUtilDetail::ReserveOutput(m_output, m_stream, spaceUsedUp)) return false;
        const int result = deflate(m_stream, flush);
        spaceUsedUp = m_stream->avail_out == 0;
        ZlibUtilDetail::TakeOutput(m_output, m_stream);
        const bool accepted = result == Z_OK || result == Z_BUF_ERROR || (flush == Z_FINISH && result == Z_STREAM_END);
        if (!accepted) {
            ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"圧縮処理失敗. err=%s, msg=%hS", ErrorName(result),
                           ZlibUtilDetail::Message(m_stream));
            return false;
        }
        if (stopWhenInputDone) {
            // What deflate holds back without a flush stays in the stream for the next call.
            if (m_stream->avail_in == 0) return true;
        } else {
            if (result == Z_STREAM_END) return true;
            if (!spaceUsedUp) return true;
        }
    }
}

bool ZlibCompressor::Compress(const void* bytes, zk_uint32 length) {
    if (m_stream == nullptr) {
        ZKLG::LogError(ZlibUtilDetail::g_compressionLog,
                       u"コンテキストが生成されていません. 根本的なメモリ不足の可能性があります.");
        return false;
    }
    m_stream->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    m_stream->avail_in = length;
    const bool ok = length == 0 || Run(Z_NO_FLUSH, true);
    m_stream->next_in = Z_NULL;
    m_stream->avail_in = 0;
    if (ok) m_consumed += length;
    return ok;
}

bool ZlibCompressor::Flush() {
    if (m_stream == nullptr) {
        ZKLG::LogError(ZlibUtilDetail::g_compressionLog,
                       u"コンテキストが生成されていません. 根本的なメモリ不足の可能性があります.");
        return false;
    }
    return Run(Z_FULL_FLUSH, false);
}

bool ZlibCompressor::Finish() {
    if (m_stream == nullptr) return true;
    const bool ok = Run(Z_FINISH, false);
    const int ended = deflateEnd(m_stream);
    if (ended != Z_OK)
        ZKLG::LogWarn(ZlibUtilDetail::g_compressionLog,
                      u"不正な状態でdeflateを終了しました。データが失われている可能性があります。[err=%s, msg=%hS]",
                      ErrorName(ended), ZlibUtilDetail::Message(m_stream));
    FreeStream();
    return ok;
}

// ---- Decompressor ----------------------------------------------------------------------------

ZlibDecompressor::~ZlibDecompressor() {
    if (m_stream != nullptr) inflateEnd(m_stream);
    FreeStream();
}

void ZlibDecompressor::FreeStream() { ZlibUtilDetail::FreeStream(m_allocator, m_stream); }

bool ZlibDecompressor::Initialize() {
    if (!ZlibUtilDetail::MaySetUp(m_stream, m_allocator, m_output)) return false;
    m_stream = ZlibUtilDetail::NewStream(m_allocator);
    if (m_stream == nullptr) return false;
    const int result = inflateInit2(m_stream, ZlibUtilDetail::kWindowBits);
    if (result != Z_OK) {
        ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"inflateの初期化に失敗しました. err=%s, msg=%hS",
                       ErrorName(result), ZlibUtilDetail::Message(m_stream));
        FreeStream();
        return false;
    }
    m_ended = false;
    return true;
}

bool ZlibDecompressor::Decompress(const void* bytes, zk_uint32 length) {
    if (m_stream == nullptr) {
        ZKLG::LogError(ZlibUtilDetail::g_compressionLog,
                       u"コンテキストが生成されていません. 根本的なメモリ不足の可能性があります.");
        return false;
    }
    m_stream->next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    m_stream->avail_in = length;
    bool ok = true;
    bool spaceUsedUp = false;
    while (m_stream->avail_in != 0) {
        // Bytes after the stream's end can never be inflated: waiting for them would not end.
        if (m_ended) {
            ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"解凍処理失敗. err=%s, msg=%hS", ErrorName(Z_STREAM_END),
                           "trailing bytes");
            ok = false;
            break;
        }
        if (!ZlibUtilDetail::ReserveOutput(m_output, m_stream, spaceUsedUp)) {
            ok = false;
            break;
        }
        const int result = inflate(m_stream, Z_NO_FLUSH);
        spaceUsedUp = m_stream->avail_out == 0;
        ZlibUtilDetail::TakeOutput(m_output, m_stream);
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result == Z_BUF_ERROR) {
            // No progress was possible with room to spare: nothing more will come of this input.
            if (!spaceUsedUp && m_stream->avail_in != 0) {
                ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"解凍処理失敗. err=%s, msg=%hS", ErrorName(result),
                               ZlibUtilDetail::Message(m_stream));
                ok = false;
                break;
            }
        } else if (result != Z_OK) {
            ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"解凍処理失敗. err=%s, msg=%hS", ErrorName(result),
                           ZlibUtilDetail::Message(m_stream));
            ok = false;
            break;
        }
    }
    m_stream->next_in = Z_NULL;
    m_stream->avail_in = 0;
    if (ok) m_consumed += length;
    return ok;
}

bool ZlibDecompressor::Finish() {
    if (m_stream == nullptr) return true;
    bool ok = true;
    bool spaceUsedUp = false;
    while (!m_ended) {
        if (!ZlibUtilDetail::ReserveOutput(m_output, m_stream, spaceUsedUp)) {
            ok = false;
            break;
        }
        const int result = inflate(m_stream, Z_FINISH);
        spaceUsedUp = m_stream->avail_out == 0;
        ZlibUtilDetail::TakeOutput(m_output, m_stream);
        if (result == Z_STREAM_END) {
            m_ended = true;
        } else if (result != Z_OK && result != Z_BUF_ERROR) {
            ZKLG::LogError(ZlibUtilDetail::g_compressionLog, u"解凍処理失敗. err=%s, msg=%hS", ErrorName(result),
                           ZlibUtilDetail::Message(m_stream));
            ok = false;
            break;
        }
        if (!spaceUsedUp) break;
    }
    const int ended = inflateEnd(m_stream);
    if (ended != Z_OK)
        ZKLG::LogWarn(ZlibUtilDetail::g_compressionLog,
                      u"不正な状態でinflateを終了しました。データが失われている可能性があります。[err=%s, msg=%hS]",
                      ErrorName(ended), ZlibUtilDetail::Message(m_stream));
    FreeStream();
    return ok;
}

}  // namespace Compression
}  // namespace Belko
