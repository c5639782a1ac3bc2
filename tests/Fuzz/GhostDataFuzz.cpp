// Ghost data from other players, from any bytes: the reader never copies past the buffer, and
// data it accepts writes back to the same bytes (apart from the two unused header bytes) whenever
// its position fits the upload form.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Title/Source/Network/Server/NetSvrGhostData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4 * NetSvrGhostCodec::kBufferSize) return 0;
    // A guard past the buffer catches any copy beyond the capacity.
    std::vector<zk_uint8> buffer(NetSvrGhostCodec::kBufferSize + 16, 0xA5);
    NetSvrGhostCodec::Decoded out;
    const bool read = NetSvrGhostCodec::Read(data, zk_uint32(size), buffer.data(), NetSvrGhostCodec::kBufferSize, out);
    for (std::size_t i = NetSvrGhostCodec::kBufferSize; i < buffer.size(); ++i)
        if (buffer[i] != 0xA5) std::abort();
    if (!read) return 0;
    if (out.size != size - NetSvrGhostCodec::kHeaderSize || out.size == 0) std::abort();
    if (std::memcmp(buffer.data(), data + NetSvrGhostCodec::kHeaderSize, out.size) != 0) std::abort();
    NetSvrGhostData again;
    again.data = buffer.data();
    again.size = out.size;
    bool fits = true;
    for (int a = 0; a < 3; ++a) {
        again.position[a] = out.position[a];
        if (std::fabs(out.position[a]) >= NetSvrGhostCodec::kPositionLimit) fits = false;
    }
    again.owner = out.owner;
    std::vector<zk_uint8> written;
    if (NetSvrGhostCodec::Write(again, written) != fits) std::abort();
    if (!fits) return 0;
    if (written.size() != size) std::abort();
    if (std::memcmp(written.data(), data, 10) != 0 || std::memcmp(written.data() + 12, data + 12, size - 12) != 0)
        std::abort();
    return 0;
}
