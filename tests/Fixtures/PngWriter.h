// Writes PNG images for tests, fuzz corpora and the sample data set through libpng. Pixels are
// given as A8R8G8B8 texels in memory (bytes B, G, R, A, rows top to bottom, tightly packed).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKTest {

typedef std::vector<zk_uint8> Bytes;

enum class PngColour { kRgba, kRgb, kGrey };

// An empty result when libpng refuses (a size of 0 or pixels short of width * height * 4). kRgb
// drops the alpha channel, kGrey keeps the green channel as the grey level.
Bytes WritePng(zk_uint32 width, zk_uint32 height, const Bytes& bgra, PngColour colour = PngColour::kRgba);

}  // namespace ZKTest
