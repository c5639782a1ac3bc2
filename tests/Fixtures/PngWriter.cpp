/*
 * Encodes through libpng's simplified API, repacking the texels first when the colour kind has
 * fewer channels.
 */
#include "Fixtures/PngWriter.h"

#include <png.h>

#include <cstring>

namespace ZKTest {

Bytes WritePng(zk_uint32 width, zk_uint32 height, const Bytes& bgra, PngColour colour) {
    // Widening to size_t before multiplying keeps a 64-bit build from wrapping at 32 bits.
    if (width == 0 || height == 0 || bgra.size() < size_t{width} * height * 4) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_BGRA;
    Bytes source = bgra;
    if (colour == PngColour::kRgb) {
        image.format = PNG_FORMAT_BGR;
        source.clear();
        // The end pointer is exclusive, so bytes 0 to 2 of the texel are copied and alpha at 3 is
        // not.
        for (size_t i = 0; i < size_t{width} * height; ++i) source.insert(source.end(), &bgra[i * 4], &bgra[i * 4 + 3]);
    } else if (colour == PngColour::kGrey) {
        image.format = PNG_FORMAT_GRAY;
        source.clear();
        for (size_t i = 0; i < size_t{width} * height; ++i) source.push_back(bgra[i * 4 + 1]);
    }
    png_alloc_size_t size = 0;
    // A null buffer makes libpng only report the size needed.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr) == 0) return {};
    Bytes out(size);
    if (png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr) == 0) return {};
    out.resize(size);
    return out;
}

}  // namespace ZKTest
