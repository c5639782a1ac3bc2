/*
 * Parses the 24-byte header of a raw video file and converts between frame numbers and 100-ns
 * times. ParseRawVideoHeader refuses what the other functions could not work with, above all a
 * zero rate numerator or denominator, so they divide without checking again. RawVideoFrameAt
 * builds on RawVideoFrameTime, which keeps both directions in agreement on where a frame starts.
 */
#include "Platform/DShow/RawVideoFormat.h"

#include "ClassLibrary/Core/Util/ZKSpanReader.h"

namespace plat::dshow {

RawVideoError ParseRawVideoHeader(const uint8_t* bytes, size_t length, uint64_t fileSize, RawVideoInfo* info) {
    ZKUT::ZKSpanReader reader(bytes, length);
    const uint8_t* magic = reader.Take(4);
    RawVideoInfo read{};
    read.width = reader.ReadU32LE();
    read.height = reader.ReadU32LE();
    read.rateNumerator = reader.ReadU32LE();
    read.rateDenominator = reader.ReadU32LE();
    read.frameCount = reader.ReadU32LE();
    // Tested before magic is read, since a short input leaves nothing for it to point at.
    if (reader.HasFailed() || fileSize < kRawVideoHeaderSize) return RawVideoError::Short;
    if (magic[0] != 'R' || magic[1] != 'V' || magic[2] != '2' || magic[3] != '4') return RawVideoError::Magic;
    if (read.width == 0 || read.height == 0 || read.width > kRawVideoMaxDimension ||
        read.height > kRawVideoMaxDimension) {
        return RawVideoError::Dimensions;
    }
    if (read.rateNumerator == 0 || read.rateDenominator == 0 ||
        read.rateNumerator / read.rateDenominator >= kRawVideoMaxRate ||
        static_cast<uint64_t>(read.rateNumerator) * kRawVideoMinRateInverse < read.rateDenominator) {
        return RawVideoError::Rate;
    }
    if (read.frameCount == 0 || read.frameCount > kRawVideoMaxFrames) return RawVideoError::FrameCount;
    // Rounds up to a multiple of 4: width 5 gives 15 bytes and a pitch of 16, width 4 stays at 12.
    read.rowPitch = (read.width * 3u + 3u) & ~3u;
    read.frameSize = static_cast<uint64_t>(read.rowPitch) * read.height;
    if (read.frameSize > kRawVideoMaxFrameBytes) return RawVideoError::FrameSize;
    // Both factors are capped above, so the product fits easily in 64 bits.
    const uint64_t expected = kRawVideoHeaderSize + read.frameSize * read.frameCount;
    if (fileSize != expected) return RawVideoError::FileSize;
    *info = read;
    return RawVideoError::None;
}

const char* DescribeRawVideoError(RawVideoError error) {
    switch (error) {
        case RawVideoError::None: return "no error";
        case RawVideoError::Short: return "shorter than the header";
        case RawVideoError::Magic: return "not a raw video file";
        case RawVideoError::Dimensions: return "frame size out of range";
        case RawVideoError::Rate: return "frame rate out of range";
        case RawVideoError::FrameCount: return "frame count out of range";
        case RawVideoError::FrameSize: return "frame larger than allowed";
        case RawVideoError::FileSize: return "file size does not match its frames";
    }
    return "unknown error";
}

int64_t RawVideoFrameTime(const RawVideoInfo& info, uint64_t frame) {
    // 128 bits hold the product before the division. At 30000/1001 frame 1 starts at 333666, the
    // fraction being dropped.
    const unsigned __int128 ticks =
        static_cast<unsigned __int128>(frame) * 10000000u * info.rateDenominator / info.rateNumerator;
    return static_cast<int64_t>(ticks);
}

int64_t RawVideoDuration(const RawVideoInfo& info) { return RawVideoFrameTime(info, info.frameCount); }

uint64_t RawVideoFrameAt(const RawVideoInfo& info, int64_t position) {
    if (position <= 0) return 0;
    const unsigned __int128 frame = static_cast<unsigned __int128>(position) * info.rateNumerator /
                                    (static_cast<unsigned __int128>(info.rateDenominator) * 10000000u);
    // The index is not capped at frameCount; ReadFrame refuses one past the end.
    uint64_t index = static_cast<uint64_t>(frame);
    // The division rounds down; make sure frame index starts at or before the position.
    while (index > 0 && RawVideoFrameTime(info, index) > position) --index;
    while (RawVideoFrameTime(info, index + 1) <= position) ++index;
    return index;
}

}  // namespace plat::dshow
