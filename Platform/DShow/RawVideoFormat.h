// Our own raw video container, the one format the headless movie layer plays. Little-endian:
//   0  "RV24"               magic
//   4  u32 width            1 .. kRawVideoMaxDimension
//   8  u32 height           1 .. kRawVideoMaxDimension
//   12 u32 rate numerator   frames per second = numerator / denominator, both non-zero,
//   16 u32 rate denominator   below kRawVideoMaxRate and at least one frame per
//                             kRawVideoMinRateInverse seconds
//   20 u32 frame count      1 .. kRawVideoMaxFrames
//   24 frames               frame count x height rows, each row width x 3 bytes of blue, green,
//                           red padded with zeros to a multiple of 4; the bottom row first
// The file holds exactly that many bytes: a short or over-long file is refused, as is any
// frame larger than kRawVideoMaxFrameBytes. Files are recognised by the magic, never by name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat::dshow {

inline constexpr uint32_t kRawVideoHeaderSize = 24;
inline constexpr uint32_t kRawVideoMaxDimension = 8192;
inline constexpr uint32_t kRawVideoMaxRate = 1000;
inline constexpr uint32_t kRawVideoMinRateInverse = 3600;
inline constexpr uint32_t kRawVideoMaxFrames = 1u << 24;
inline constexpr uint64_t kRawVideoMaxFrameBytes = 64ull << 20;

struct RawVideoInfo {
    uint32_t width;
    uint32_t height;
    uint32_t rateNumerator;
    uint32_t rateDenominator;
    uint32_t frameCount;
    uint32_t rowPitch;   // width x 3 raised to a multiple of 4
    uint64_t frameSize;  // rowPitch x height
};

enum class RawVideoError { None, Short, Magic, Dimensions, Rate, FrameCount, FrameSize, FileSize };

// Checks the header (the first bytes of the file, length of them available) against the file's
// size; fills info only on success.
RawVideoError ParseRawVideoHeader(const uint8_t* bytes, size_t length, uint64_t fileSize, RawVideoInfo* info);
const char* DescribeRawVideoError(RawVideoError error);

// Start of frame k (100-ns units) and the whole length, for a valid header.
int64_t RawVideoFrameTime(const RawVideoInfo& info, uint64_t frame);
int64_t RawVideoDuration(const RawVideoInfo& info);
// The frame shown at position (100-ns units): the last one that starts at or before it.
uint64_t RawVideoFrameAt(const RawVideoInfo& info, int64_t position);

}  // namespace plat::dshow
