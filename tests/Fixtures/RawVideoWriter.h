// Writes movies in the movie layer's raw video format (Platform/DShow/RawVideoFormat.h) for the
// movie tests, the fuzz corpus and the sample data set. Frames follow a pattern that differs per
// pixel and per frame, so a test can tell which frame it sees and where each pixel went.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

struct RawVideoSpec {
    zk_uint32 width = 4;
    zk_uint32 height = 2;
    zk_uint32 rateNumerator = 10;
    zk_uint32 rateDenominator = 1;
    zk_uint32 frameCount = 3;
};

struct RawVideoPixel {
    zk_uint8 b, g, r;
};

// The pattern's colour of pixel (x, y) of frame (y counted from the top of the picture).
RawVideoPixel RawVideoPattern(zk_uint32 frame, zk_uint32 x, zk_uint32 y);

// A whole file: header, then every frame bottom row first, rows padded to 4 bytes.
std::vector<zk_uint8> WriteRawVideo(const RawVideoSpec& spec);
// The header alone with the fields as given (for files whose sizes disagree with it).
std::vector<zk_uint8> WriteRawVideoHeader(const RawVideoSpec& spec);

}  // namespace ZKTest
