// Feeds arbitrary bytes to the DCX stream as a whole file: the header of either layout, the zlib
// and Edge data behind it and the "EgdT" table in its DCA section. Each input is decompressed
// three ways with one stream object (so the decompression stream is also reused): into a buffer,
// step by step into a fixed output stream, and read as an input stream. Whatever the bytes, each
// way must end by itself within a bounded number of calls; a hang or a panic is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"

using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;

namespace {

constexpr zk_uint32 kOutputCap = 1u << 20;

void Drive(AutoProfileDecStream& dcx, bool singleStep) {
    // Every step moves at least one byte into at most kOutputCap bytes, or ends.
    for (zk_uint32 calls = 0; calls < 4 * kOutputCap; ++calls)
        if (dcx.Decompress(singleStep) != 0) return;
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size >= (1u << 24)) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    AutoProfileDecStream dcx;
    dcx.Initialize(nullptr);

    if (dcx.Begin(data, length, nullptr)) {
        zk_uint32 stated = dcx.GetUncompressedSize();
        if (stated == 0) stated = 1;
        if (stated > kOutputCap) stated = kOutputCap;
        std::vector<zk_uint8> out(stated);
        dcx.SetOutputBuffer(out.data(), stated);
        Drive(dcx, false);
        dcx.End();
    }

    // One block serves every input: allocating and clearing a mebibyte per input cost more than
    // the decompression itself.
    static std::vector<zk_uint8> block(kOutputCap);
    ZKIO::ZKMemoryOutputStream output(block.data(), kOutputCap);
    if (dcx.Begin(data, length, &output, 4096, nullptr)) {
        Drive(dcx, true);
        dcx.End();
    }

    if (dcx.Begin(data, length, nullptr)) {
        zk_uint8 chunk[4096];
        zk_uint32 total = 0;
        int idle = 0;
        for (;;) {
            const zk_int32 count = dcx.Read(chunk, sizeof chunk);
            if (count < 0) break;
            if (count == 0 && ++idle > 16) std::abort();  // a stream must end, not idle for ever
            if (count > 0) idle = 0;
            total += static_cast<zk_uint32>(count);
            if (total > 4 * kOutputCap) break;
        }
        dcx.End();
    }
    dcx.Finish();
    return 0;
}
