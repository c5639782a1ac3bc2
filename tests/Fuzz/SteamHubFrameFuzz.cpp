// The loopback hub's frame reader over arbitrary bytes fed in arbitrary chunks. The first byte
// picks the chunk sizes (1 + its value, cycling through the next bytes' low bits). Checked: the
// frames handed out are exactly those a one-pass reading of the whole input finds, each within
// the size limit and re-encoding to the bytes it came from; an error stops everything after it
// and sticks; the reader never holds more than one frame's worth plus one chunk.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Steam/Loopback/SteamHubFrame.h"

namespace SteamHubFrameFuzz {

namespace loopback = plat::steam::loopback;

void Check(bool condition) {
    if (!condition) std::abort();
}

uint32_t Get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The plain reading: whole frames from the start until the bytes end or one is bad.
struct Expected {
    std::vector<std::vector<uint8_t>> frames;  // each frame's bytes
    loopback::SteamHubFrameReader::Status end = loopback::SteamHubFrameReader::Status::NeedMore;
};

Expected ReadWhole(const uint8_t* data, size_t size) {
    Expected expected;
    size_t at = 0;
    while (size - at >= loopback::kFrameHeaderSize) {
        const uint32_t length = Get32(data + at);
        const uint16_t type = uint16_t(data[at + 4] | data[at + 5] << 8);
        if (length > loopback::kMaxFramePayload) {
            expected.end = loopback::SteamHubFrameReader::Status::TooLarge;
            break;
        }
        if (!loopback::IsKnownFrameType(type)) {
            expected.end = loopback::SteamHubFrameReader::Status::UnknownType;
            break;
        }
        if (size - at - loopback::kFrameHeaderSize < length) break;
        const size_t whole = loopback::kFrameHeaderSize + length;
        expected.frames.emplace_back(data + at, data + at + whole);
        at += whole;
    }
    return expected;
}

}  // namespace SteamHubFrameFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fuzz = SteamHubFrameFuzz;
    namespace loopback = plat::steam::loopback;
    if (size == 0) return 0;
    const uint8_t chunks = data[0];
    data += 1;
    size -= 1;
    const fuzz::Expected expected = fuzz::ReadWhole(data, size);

    loopback::SteamHubFrameReader reader;
    std::vector<std::vector<uint8_t>> got;
    loopback::SteamHubFrameReader::Status status = loopback::SteamHubFrameReader::Status::NeedMore;
    size_t at = 0;
    size_t step = 0;
    while (at < size && status == loopback::SteamHubFrameReader::Status::NeedMore) {
        const size_t chunk = 1 + ((chunks + (at < size ? data[at] & 7 : 0) * ++step) % 97);
        const size_t take = chunk < size - at ? chunk : size - at;
        reader.Feed(data + at, take);
        at += take;
        loopback::Frame frame;
        while ((status = reader.Next(frame)) == loopback::SteamHubFrameReader::Status::Ready) {
            fuzz::Check(frame.payload.size() <= loopback::kMaxFramePayload);
            std::vector<uint8_t> bytes;
            fuzz::Check(loopback::AppendFrame(frame, bytes));
            got.push_back(std::move(bytes));
        }
        fuzz::Check(reader.Buffered() < loopback::kFrameHeaderSize + loopback::kMaxFramePayload + 97);
    }
    fuzz::Check(got == expected.frames);
    fuzz::Check(status == expected.end);
    if (status != loopback::SteamHubFrameReader::Status::NeedMore) {
        // Sticky: more bytes change nothing.
        reader.Feed(data, size);
        loopback::Frame frame;
        fuzz::Check(reader.Next(frame) == status);
    }
    return 0;
}
