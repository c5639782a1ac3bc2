/*
 * Produces a 24-byte header, four tag bytes and five little-endian words, followed by frames
 * computed pixel by pixel from RawVideoPattern. A test can call that function with the same
 * coordinates to get the colour it should see.
 */
#include "Fixtures/RawVideoWriter.h"

namespace ZKTest {

namespace RawVideoWriterDetail {

void PutU32(std::vector<zk_uint8>& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}

}  // namespace RawVideoWriterDetail

// Sums wrap modulo 256. Frame 1, x 2, y 1 gives b = 14 + 29 + 1 = 44, g = 13 + 3 + 2 = 18 and r =
// 41 + 2 + 5 + 3 = 51.
RawVideoPixel RawVideoPattern(zk_uint32 frame, zk_uint32 x, zk_uint32 y) {
    return RawVideoPixel{static_cast<zk_uint8>(x * 7 + frame * 29 + 1), static_cast<zk_uint8>(y * 13 + frame * 3 + 2),
                         static_cast<zk_uint8>(frame * 41 + x + y * 5 + 3)};
}

std::vector<zk_uint8> WriteRawVideoHeader(const RawVideoSpec& spec) {
    std::vector<zk_uint8> out = {'R', 'V', '2', '4'};
    RawVideoWriterDetail::PutU32(out, spec.width);
    RawVideoWriterDetail::PutU32(out, spec.height);
    RawVideoWriterDetail::PutU32(out, spec.rateNumerator);
    RawVideoWriterDetail::PutU32(out, spec.rateDenominator);
    RawVideoWriterDetail::PutU32(out, spec.frameCount);
    return out;
}

std::vector<zk_uint8> WriteRawVideo(const RawVideoSpec& spec) {
    std::vector<zk_uint8> out = WriteRawVideoHeader(spec);
    // Rounds the row up to a multiple of 4: width 5 has 15 bytes and a pitch of 16, so one pad
    // byte follows.
    const zk_uint32 pitch = (spec.width * 3 + 3) & ~3u;
    for (zk_uint32 frame = 0; frame < spec.frameCount; ++frame) {
        for (zk_uint32 row = 0; row < spec.height; ++row) {
            const zk_uint32 y = spec.height - 1 - row;  // bottom row first
            for (zk_uint32 x = 0; x < spec.width; ++x) {
                const RawVideoPixel pixel = RawVideoPattern(frame, x, y);
                out.push_back(pixel.b);
                out.push_back(pixel.g);
                out.push_back(pixel.r);
            }
            for (zk_uint32 pad = spec.width * 3; pad < pitch; ++pad) out.push_back(0);
        }
    }
    return out;
}

}  // namespace ZKTest
