/*
 * Decodes a complete in-memory zlib stream with libdeflate, using a decompressor kept per thread.
 * Decode checks the process-wide switch and the pointers, borrows the calling thread's
 * decompressor and hands out its counts only on success. The success counter lives beside the
 * decompressor, so it too belongs to one thread.
 */
#include "ClassLibrary/IO/Compression/ZlibWholeInflate.h"

#include <libdeflate.h>

#include <atomic>

namespace ZKCM {
namespace Zlib {

// The calling thread's decompressor, made on first use. A decompressor serves one thread at a
// time; one per thread costs no lock and no allocation per read.
struct ZlibWholeInflate::ThreadDecompressor {
    libdeflate_decompressor* decompressor = nullptr;
    zk_uint64 decodes = 0;

    // A thread that only asked for its count has a null pointer here, which libdeflate ignores.
    ~ThreadDecompressor() { libdeflate_free_decompressor(decompressor); }

    static ThreadDecompressor& Get() {
        thread_local ThreadDecompressor instance;
        return instance;
    }

    static std::atomic<bool>& Enabled() {
        static std::atomic<bool> enabled{true};
        return enabled;
    }
};

bool ZlibWholeInflate::Decode(const void* source, zk_size_t sourceSize, void* out, zk_size_t outSize,
                              zk_size_t& consumed, zk_size_t& produced) {
    if (!IsEnabled() || source == nullptr || out == nullptr) return false;
    ThreadDecompressor& thread = ThreadDecompressor::Get();
    if (thread.decompressor == nullptr) {
        thread.decompressor = libdeflate_alloc_decompressor();
        // The pointer stays null, so the thread's next call tries the allocation again.
        if (thread.decompressor == nullptr) return false;
    }
    size_t in = 0;
    size_t made = 0;
    if (libdeflate_zlib_decompress_ex(thread.decompressor, source, sourceSize, out, outSize, &in, &made) !=
        LIBDEFLATE_SUCCESS)
        return false;
    // Written only after success: a refusal leaves the caller's two counts as they were.
    consumed = in;
    produced = made;
    ++thread.decodes;
    return true;
}

void ZlibWholeInflate::SetEnabled(bool enabled) {
    ThreadDecompressor::Enabled().store(enabled, std::memory_order_relaxed);
}

bool ZlibWholeInflate::IsEnabled() { return ThreadDecompressor::Enabled().load(std::memory_order_relaxed); }

zk_uint64 ZlibWholeInflate::GetThreadDecodeCount() { return ThreadDecompressor::Get().decodes; }

}  // namespace Zlib
}  // namespace ZKCM
