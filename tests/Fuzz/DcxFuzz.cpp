// Feeds arbitrary bytes to the DCX stream as a whole file: the header of either layout, the zlib
// and Edge data behind it and the "EgdT" table in its DCA section. Each input is decompressed
// three ways with one stream object (so the decompression stream is also reused): into a buffer,
// step by step into a fixed output stream, and read as an input stream. Whatever the bytes, each
// way must end by itself within a bounded number of calls; a hang or a panic is a finding.
//
// The read into a buffer runs twice, with the one-go decoder (libdeflate) and with zlib alone, and
// both must answer alike: result, error, counts and the bytes produced (on success the whole
// buffer). One difference is expected and let pass: libdeflate accepts a few malformations of the
// Huffman data that zlib refuses (see ZlibWholeInflate.h), so where zlib failed and the one-go
// decoder took the data, the answers may differ.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/IO/Compression/ZlibWholeInflate.h"

using ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream;
using ZKCM::Zlib::ZlibWholeInflate;

namespace {

constexpr zk_uint32 kOutputCap = 1u << 20;

// Answers Decompress's last result.
zk_int32 Drive(AutoProfileDecStream& dcx, bool singleStep) {
    // Every step moves at least one byte into at most kOutputCap bytes, or ends.
    for (zk_uint32 calls = 0; calls < 4 * kOutputCap; ++calls)
        if (const zk_int32 result = dcx.Decompress(singleStep); result != 0) return result;
    std::abort();
}

// What a read of the whole file into a buffer of its stated size answered.
struct BufferAnswer {
    bool begun = false;
    zk_int32 result = 0;
    zk_int32 error = 0;
    zk_uint32 produced = 0;
    zk_uint32 consumed = 0;
    bool decodedInOneGo = false;
    std::vector<zk_uint8>& out;  // kept from input to input, as clearing a fresh mebibyte costs

    bool SameAs(const BufferAnswer& other) const {
        if (begun != other.begun || result != other.result || error != other.error || produced != other.produced ||
            consumed != other.consumed || out.size() != other.out.size())
            return false;
        // After a failure only the bytes produced count; the rest of the buffer is undefined.
        const zk_size_t compared = result == 1 ? out.size() : std::min<zk_size_t>(produced, out.size());
        return std::equal(out.begin(), out.begin() + compared, other.out.begin());
    }
};

BufferAnswer ReadIntoBuffer(AutoProfileDecStream& dcx, const std::uint8_t* data, zk_uint32 length, bool oneGo,
                            std::vector<zk_uint8>& out) {
    ZlibWholeInflate::SetEnabled(oneGo);
    const zk_uint64 decodes = ZlibWholeInflate::GetThreadDecodeCount();
    BufferAnswer answer{.out = out};
    answer.out.clear();
    answer.begun = dcx.Begin(data, length, nullptr);
    if (answer.begun) {
        zk_uint32 stated = dcx.GetUncompressedSize();
        if (stated == 0) stated = 1;
        if (stated > kOutputCap) stated = kOutputCap;
        answer.out.assign(stated, 0xA5);
        dcx.SetOutputBuffer(answer.out.data(), stated);
        answer.result = Drive(dcx, false);
        answer.error = dcx.GetError();
        answer.produced = dcx.GetProducedSize();
        answer.consumed = dcx.GetConsumedSize();
        dcx.End();
    }
    answer.decodedInOneGo = ZlibWholeInflate::GetThreadDecodeCount() != decodes;
    ZlibWholeInflate::SetEnabled(true);
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size == 0 || size >= (1u << 24)) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    AutoProfileDecStream dcx;
    dcx.Initialize(nullptr);

    static std::vector<zk_uint8> fastOut;
    static std::vector<zk_uint8> zlibOut;
    const BufferAnswer fast = ReadIntoBuffer(dcx, data, length, true, fastOut);
    const BufferAnswer zlib = ReadIntoBuffer(dcx, data, length, false, zlibOut);
    const bool lenient = zlib.result < 0 && fast.decodedInOneGo;
    if (!lenient && !fast.SameAs(zlib)) std::abort();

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
