// Feeds arbitrary bytes as a compressed file through the resource loader's path for it: the DCX
// interpreter parses the 48-byte header (either form) and sizes the destination, then the file
// travels in work-buffer chunks through the post-processor's decompressor, as the loader sends it,
// followed by the stop a loader sends after a short read. Whatever the bytes, the post-processor
// must answer every unit (done, undecodable or stopped), give back every buffer and never write
// past the destination; a hang or a panic is a finding.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Resource/DCXFileInterpreter.h"
#include "ClassLibrary/Resource/PostProcessor.h"
#include "ClassLibrary/Resource/TransferTask.h"
#include "ClassLibrary/Resource/WorkBufferPool.h"
#include "ClassLibrary/Resource/ZKResourceRequest.h"

namespace DcxInterpreterFuzz {

constexpr zk_uint32 kChunkSize = 512;  // small chunks, so a seed makes several units
constexpr zk_uint32 kBufferCount = 4;
constexpr zk_uint32 kSizeCap = 1u << 20;

// One pool and post-processor for the whole run; the thread idles between inputs.
struct Rig {
    Rig() {
        if (!pool.Initialize(ZKKR::GetDefaultHeap(), kChunkSize, kBufferCount)) std::abort();
        if (!post.Initialize(ZKKR::GetDefaultHeap(), nullptr, &pool)) std::abort();
    }
    ZKRSD::WorkBufferPool pool;
    ZKRSD::PostProcessor post;
};

Rig& Shared() {
    static Rig* rig = new Rig();
    return *rig;
}

void WaitFor(const std::atomic<zk_uint32>& word, zk_uint32 value) {
    for (long i = 0; i < 200000000; ++i) {
        if (word.load() == value) return;
        std::this_thread::yield();
    }
    std::abort();
}

}  // namespace DcxInterpreterFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace DcxInterpreterFuzz;
    if (size < ZKRSD::DCXFileInterpreter::kHeaderSize || size > (1u << 24)) return 0;
    ZKRS::ZKResourceFileRequest request;
    ZKRSD::DCXFileInterpreter interpreter(kSizeCap);
    ZKRS::InterpreterResult result;
    if (!interpreter.GetHeaderRange(result, request) || !interpreter.ParseHeader(result, request, data)) return 0;
    // The range to read: the whole file for end 0 or -1, else as far as both the range and the file go.
    zk_size_t length = size;
    if (result.end > 0 && static_cast<zk_uint64>(result.end) < size) length = static_cast<zk_size_t>(result.end);

    Rig& rig = Shared();
    // A guard after the destination shows a write past its end.
    std::vector<zk_uint8> destination(zk_size_t(result.size) + 16, 0xA5);
    ZKTX::ZKWString key(u"fuzz.dcx");
    std::atomic<zk_uint32> readStatus{3};
    std::atomic<zk_uint32> loaderStatus{ZKRSD::TransferTask::kLoaderNone};
    std::atomic<zk_uint8> outstanding{1};
    for (zk_size_t offset = 0; offset < length; offset += kChunkSize) {
        const zk_uint32 chunk = static_cast<zk_uint32>(length - offset < kChunkSize ? length - offset : kChunkSize);
        void* buffer = rig.pool.Acquire();
        std::memcpy(buffer, data + offset, chunk);
        const bool first = offset == 0;
        const zk_uint8 last = offset + chunk >= length ? 1 : 0;
        rig.post.PostDecompression(ZKRSD::DecompressionUnit{buffer, &key, chunk, first ? destination.data() : nullptr,
                                                            first ? result.size : 0u, &readStatus, &loaderStatus,
                                                            nullptr, &outstanding, last});
    }
    // The stop a loader sends for a read that ended short; it is answered after every unit before it.
    std::atomic<zk_uint32> stopStatus{0};
    rig.post.PostDecompression(
        ZKRSD::DecompressionUnit{nullptr, &key, 0, nullptr, 0, &stopStatus, &loaderStatus, nullptr, &outstanding});
    WaitFor(stopStatus, ZKRSD::PostProcessor::kStopped);
    if (rig.post.GetBusyDecompressionSlots() != 0) std::abort();
    for (zk_size_t i = result.size; i < destination.size(); ++i)
        if (destination[i] != 0xA5) std::abort();
    // Every buffer is back: all of them can be taken at once.
    void* taken[kBufferCount];
    for (void*& buffer : taken) buffer = rig.pool.Acquire();
    for (void* buffer : taken) rig.pool.Release(buffer);
    return 0;
}
