// Texture files read from memory: DDS and PNG images into device textures, recognised by their
// content. Every read of the file goes through a bounded span reader: the header's sizes, level
// chain and faces are checked against the bytes before any pixel is touched, and edges are capped,
// so a malformed file is refused with D3DXERR_INVALIDDATA and never read past. Pixels are copied
// as they are when the texture keeps the file's size and format; otherwise they pass through
// 8-bit B, G, R, A: decoded from the file's format, resampled or halved for missing levels (a box
// filter), and encoded into the texture's format (DXT blocks through libsquish).
#include <png.h>
#include <squish.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"
#include "Platform/Win32Ui/Win32Ui.h"

namespace D3DXTextureFileDetail {

// Largest edge a file may declare (the device's own limit) and a volume's largest depth.
constexpr uint32_t kMaxExtent = 16384;
constexpr uint32_t kMaxDepth = 2048;
// Largest level the loader decodes to 8-bit channels (256 MiB), whatever the file claims.
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;

constexpr uint32_t kDdsMagic = 0x20534444u;  // "DDS "
constexpr uint32_t kDdsHeaderSize = 124;
constexpr uint32_t kDdsDataOffset = 128;
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kCaps2Cube = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z
constexpr uint32_t kCaps2Volume = 0x200000;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One list of the uncompressed formats the loader reads and writes: the DDS pixel format that
// names each (bit count and masks) and how its channels sit in a little-endian pixel. Luminance
// formats keep their grey level under the red mask.
struct MaskFormat {
    D3DFORMAT format;
    uint32_t bytes;
    uint32_t red, green, blue, alpha;
    bool luminance;
};
constexpr MaskFormat kMaskFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, false},
    {D3DFMT_X8R8G8B8, 4, 0xFF0000u, 0xFF00u, 0xFFu, 0, false},
    {D3DFMT_A8B8G8R8, 4, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u, false},
    {D3DFMT_X8B8G8R8, 4, 0xFFu, 0xFF00u, 0xFF0000u, 0, false},
    {D3DFMT_R8G8B8, 3, 0xFF0000u, 0xFF00u, 0xFFu, 0, false},
    {D3DFMT_R5G6B5, 2, 0xF800u, 0x07E0u, 0x001Fu, 0, false},
    {D3DFMT_A1R5G5B5, 2, 0x7C00u, 0x03E0u, 0x001Fu, 0x8000u, false},
    {D3DFMT_X1R5G5B5, 2, 0x7C00u, 0x03E0u, 0x001Fu, 0, false},
    {D3DFMT_A4R4G4B4, 2, 0x0F00u, 0x00F0u, 0x000Fu, 0xF000u, false},
    {D3DFMT_X4R4G4B4, 2, 0x0F00u, 0x00F0u, 0x000Fu, 0, false},
    {D3DFMT_A8, 1, 0, 0, 0, 0xFFu, false},
    {D3DFMT_L8, 1, 0xFFu, 0, 0, 0, true},
    {D3DFMT_A8L8, 2, 0xFFu, 0, 0, 0xFF00u, true},
};

const MaskFormat* FindMaskFormat(D3DFORMAT format) {
    for (const MaskFormat& row : kMaskFormats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

bool IsDxt(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

int SquishFlags(D3DFORMAT format) {
    if (format == D3DFMT_DXT1) return squish::kDxt1;
    if (format == D3DFMT_DXT3) return squish::kDxt3;
    return squish::kDxt5;
}

bool Readable(D3DFORMAT format) { return IsDxt(format) || FindMaskFormat(format) != nullptr; }

// What a caller may ask the file to be converted into.
bool ConversionTarget(D3DFORMAT format) {
    return IsDxt(format) || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ||
           format == D3DFMT_A8B8G8R8 || format == D3DFMT_X8B8G8R8;
}

// Bytes of one row of pixels (or of 4x4 blocks) and the number of rows of a level, as the
// device lays its surfaces out (0 bytes for a format it does not know).
uint64_t RowBytes(D3DFORMAT format, uint32_t width) {
    plat::d3d9::internal::FormatLayout layout{};
    if (!plat::d3d9::internal::GetFormatLayout(format, &layout)) return 0;
    return uint64_t{(width + layout.blockWidth - 1) / layout.blockWidth} * layout.blockBytes;
}
uint32_t Rows(D3DFORMAT format, uint32_t height) {
    plat::d3d9::internal::FormatLayout layout{};
    if (!plat::d3d9::internal::GetFormatLayout(format, &layout)) return height;
    return (height + layout.blockHeight - 1) / layout.blockHeight;
}

uint32_t Halved(uint32_t extent, uint32_t level) { return std::max<uint32_t>(1, extent >> level); }

// A level of the file in its own format: `slices` planes of `rows` rows of `pitch` bytes.
struct FilePlane {
    const uint8_t* bits = nullptr;
    uint64_t pitch = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t slices = 1;
};

// A file read and checked: its description and its planes, face by face, level by level.
struct FileImage {
    D3DXIMAGE_INFO info{};
    uint32_t faces = 1;
    std::vector<FilePlane> planes;  // faces * info.MipLevels
    std::vector<uint8_t> decoded;   // the pixels a PNG decoded into
    std::string problem;            // why the file was refused
    const FilePlane& Plane(uint32_t face, uint32_t level) const { return planes[face * info.MipLevels + level]; }
};

bool Refuse(FileImage* image, const char* problem) {
    image->problem = problem;
    return false;
}

// The format a DDS pixel-format block names, or D3DFMT_UNKNOWN.
D3DFORMAT DdsFormat(uint32_t flags, uint32_t fourCC, uint32_t bits, uint32_t red, uint32_t green, uint32_t blue,
                    uint32_t alpha) {
    if ((flags & kPixelFourCC) != 0) {
        const auto format = static_cast<D3DFORMAT>(fourCC);
        return IsDxt(format) ? format : D3DFMT_UNKNOWN;
    }
    const bool luminance = (flags & kPixelLuminance) != 0;
    const bool hasAlpha = (flags & (kPixelAlphaPixels | kPixelAlpha)) != 0;
    if (!luminance && (flags & (kPixelRgb | kPixelAlpha)) == 0) return D3DFMT_UNKNOWN;
    const uint32_t alphaMask = hasAlpha ? alpha : 0;
    for (const MaskFormat& row : kMaskFormats) {
        if (row.bytes * 8 != bits || row.luminance != luminance || row.alpha != alphaMask) continue;
        if (luminance ? row.red == red : (row.red == red && row.green == green && row.blue == blue)) {
            return row.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

bool ReadDds(const uint8_t* data, size_t size, FileImage* image) {
    ZKUT::ZKSpanReader reader(data, size);
    if (reader.ReadU32LE() != kDdsMagic || reader.ReadU32LE() != kDdsHeaderSize) {
        return Refuse(image, "no DDS header");
    }
    reader.Skip(4);  // header flags: the fields below are read whatever they claim
    const uint32_t height = reader.ReadU32LE();
    const uint32_t width = reader.ReadU32LE();
    reader.Skip(4);  // pitch or linear size: recomputed from the format
    const uint32_t depthWord = reader.ReadU32LE();
    const uint32_t mipCount = reader.ReadU32LE();
    reader.Seek(80);
    const uint32_t pixelFlags = reader.ReadU32LE();
    const uint32_t fourCC = reader.ReadU32LE();
    const uint32_t bits = reader.ReadU32LE();
    const uint32_t red = reader.ReadU32LE();
    const uint32_t green = reader.ReadU32LE();
    const uint32_t blue = reader.ReadU32LE();
    const uint32_t alpha = reader.ReadU32LE();
    reader.Skip(4);  // caps
    const uint32_t caps2 = reader.ReadU32LE();
    reader.Seek(kDdsDataOffset);
    if (reader.HasFailed()) return Refuse(image, "DDS header cut short");

    const bool volume = (caps2 & kCaps2Volume) != 0;
    const bool cube = (caps2 & kCaps2Cube) != 0;
    if (volume && cube) return Refuse(image, "DDS both cube and volume");
    if (width == 0 || height == 0 || width > kMaxExtent || height > kMaxExtent ||
        uint64_t{width} * height > kMaxDecodedPixels) {
        return Refuse(image, "DDS size out of range");
    }
    const uint32_t depth = volume ? depthWord : 1;
    if (depth == 0 || depth > kMaxDepth) return Refuse(image, "DDS depth out of range");
    if (cube && (width != height || (caps2 & kCaps2AllFaces) != kCaps2AllFaces)) {
        return Refuse(image, "DDS cube map not square or missing faces");
    }
    const D3DFORMAT format = DdsFormat(pixelFlags, fourCC, bits, red, green, blue, alpha);
    if (format == D3DFMT_UNKNOWN) return Refuse(image, "DDS pixel format not supported");
    const uint32_t levels = mipCount == 0 ? 1 : mipCount;
    if (levels > plat::d3d9::internal::FullChainLevels(width, height, depth)) {
        return Refuse(image, "DDS mip count past the chain");
    }

    image->faces = cube ? 6 : 1;
    image->info = D3DXIMAGE_INFO{width,  height, depth, levels, format,
                                 volume ? D3DRTYPE_VOLUMETEXTURE : (cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE),
                                 D3DXIFF_DDS};
    for (uint32_t face = 0; face < image->faces; ++face) {
        for (uint32_t level = 0; level < levels; ++level) {
            FilePlane plane;
            plane.width = Halved(width, level);
            plane.height = Halved(height, level);
            plane.slices = Halved(depth, level);
            plane.pitch = RowBytes(format, plane.width);
            // At most 16384 * 16 bytes * 4096 rows * 2048 slices: no overflow in 64 bits.
            const uint64_t bytes = plane.pitch * Rows(format, plane.height) * plane.slices;
            if (bytes > reader.GetRemaining()) return Refuse(image, "DDS pixels cut short");
            plane.bits = reader.Take(static_cast<zk_size_t>(bytes));
            image->planes.push_back(plane);
        }
    }
    return true;
}

bool ReadPng(const uint8_t* data, size_t size, FileImage* image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0) return Refuse(image, "PNG header unreadable");
    if (png.width == 0 || png.height == 0 || png.width > kMaxExtent || png.height > kMaxExtent ||
        uint64_t{png.width} * png.height > kMaxDecodedPixels) {
        png_image_free(&png);
        return Refuse(image, "PNG size out of range");
    }
    png.format = PNG_FORMAT_BGRA;  // the bytes of A8R8G8B8 in memory
    image->decoded.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image->decoded.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        return Refuse(image, "PNG pixels unreadable");
    }
    image->info = D3DXIMAGE_INFO{png.width, png.height, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
    FilePlane plane;
    plane.bits = image->decoded.data();
    plane.pitch = uint64_t{png.width} * 4;
    plane.width = png.width;
    plane.height = png.height;
    image->planes.push_back(plane);
    return true;
}

bool ReadImage(const void* srcData, UINT srcDataSize, FileImage* image) {
    const auto* data = static_cast<const uint8_t*>(srcData);
    if (srcDataSize >= 4 && std::memcmp(data, "DDS ", 4) == 0) return ReadDds(data, srcDataSize, image);
    if (srcDataSize >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
        return ReadPng(data, srcDataSize, image);
    }
    return Refuse(image, "neither a DDS nor a PNG image");
}

// ---- Pixels as 8-bit B, G, R, A (the bytes of A8R8G8B8).

struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;
};

uint32_t MaskShift(uint32_t mask) { return mask == 0 ? 0 : static_cast<uint32_t>(__builtin_ctz(mask)); }

uint8_t Expand(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    const uint32_t top = mask >> MaskShift(mask);
    return static_cast<uint8_t>((((value & mask) >> MaskShift(mask)) * 255u + top / 2) / top);
}

uint32_t Pack(uint8_t channel, uint32_t mask) {
    if (mask == 0) return 0;
    const uint32_t top = mask >> MaskShift(mask);
    return ((channel * top + 127u) / 255u) << MaskShift(mask);
}

Pixels Decode(D3DFORMAT format, const FilePlane& plane) {
    Pixels out;
    out.width = plane.width;
    out.height = plane.height;
    out.bgra.assign(size_t{plane.width} * plane.height * 4, 0);
    if (IsDxt(format)) {
        const uint32_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        uint8_t rgba[64];
        for (uint32_t by = 0; by < (plane.height + 3) / 4; ++by) {
            for (uint32_t bx = 0; bx < (plane.width + 3) / 4; ++bx) {
                squish::Decompress(rgba, plane.bits + by * plane.pitch + size_t{bx} * blockBytes, SquishFlags(format));
                for (uint32_t y = 0; y < 4 && by * 4 + y < plane.height; ++y) {
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < plane.width; ++x) {
                        const uint8_t* in = rgba + (y * 4 + x) * 4;
                        uint8_t* to = &out.bgra[((size_t{by} * 4 + y) * plane.width + bx * 4 + x) * 4];
                        to[0] = in[2];
                        to[1] = in[1];
                        to[2] = in[0];
                        to[3] = in[3];
                    }
                }
            }
        }
        return out;
    }
    const MaskFormat& row = *FindMaskFormat(format);
    for (uint32_t y = 0; y < plane.height; ++y) {
        const uint8_t* in = plane.bits + y * plane.pitch;
        for (uint32_t x = 0; x < plane.width; ++x, in += row.bytes) {
            uint32_t value = 0;
            for (uint32_t b = 0; b < row.bytes; ++b) value |= uint32_t{in[b]} << (8 * b);
            uint8_t* to = &out.bgra[(size_t{y} * plane.width + x) * 4];
            const uint8_t red = Expand(value, row.red);
            to[0] = row.luminance ? red : Expand(value, row.blue);
            to[1] = row.luminance ? red : Expand(value, row.green);
            to[2] = red;
            to[3] = row.alpha == 0 ? 255 : Expand(value, row.alpha);
        }
    }
    return out;
}

void Encode(const Pixels& pixels, D3DFORMAT format, uint8_t* bits, size_t pitch) {
    if (IsDxt(format)) {
        const uint32_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
        uint8_t rgba[64];
        for (uint32_t by = 0; by < (pixels.height + 3) / 4; ++by) {
            for (uint32_t bx = 0; bx < (pixels.width + 3) / 4; ++bx) {
                int mask = 0;
                std::memset(rgba, 0, sizeof rgba);
                for (uint32_t y = 0; y < 4 && by * 4 + y < pixels.height; ++y) {
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < pixels.width; ++x) {
                        const uint8_t* in = &pixels.bgra[((size_t{by} * 4 + y) * pixels.width + bx * 4 + x) * 4];
                        uint8_t* to = rgba + (y * 4 + x) * 4;
                        to[0] = in[2];
                        to[1] = in[1];
                        to[2] = in[0];
                        to[3] = in[3];
                        mask |= 1 << (y * 4 + x);
                    }
                }
                squish::CompressMasked(rgba, mask, bits + by * pitch + size_t{bx} * blockBytes, SquishFlags(format));
            }
        }
        return;
    }
    const MaskFormat& row = *FindMaskFormat(format);
    for (uint32_t y = 0; y < pixels.height; ++y) {
        uint8_t* out = bits + y * pitch;
        for (uint32_t x = 0; x < pixels.width; ++x, out += row.bytes) {
            const uint8_t* in = &pixels.bgra[(size_t{y} * pixels.width + x) * 4];
            uint32_t value = Pack(in[3], row.alpha);
            if (row.luminance) {
                value |= Pack(static_cast<uint8_t>((in[2] * 77u + in[1] * 150u + in[0] * 29u + 128u) >> 8), row.red);
            } else {
                value |= Pack(in[2], row.red) | Pack(in[1], row.green) | Pack(in[0], row.blue);
            }
            for (uint32_t b = 0; b < row.bytes; ++b) out[b] = static_cast<uint8_t>(value >> (8 * b));
        }
    }
}

// The next level down: each texel the mean of the 2x2 texels above it (edges repeat on odd sizes).
Pixels Halve(const Pixels& in) {
    Pixels out;
    out.width = std::max<uint32_t>(1, in.width / 2);
    out.height = std::max<uint32_t>(1, in.height / 2);
    out.bgra.resize(size_t{out.width} * out.height * 4);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint32_t y0 = std::min(2 * y, in.height - 1);
        const uint32_t y1 = std::min(2 * y + 1, in.height - 1);
        for (uint32_t x = 0; x < out.width; ++x) {
            const uint32_t x0 = std::min(2 * x, in.width - 1);
            const uint32_t x1 = std::min(2 * x + 1, in.width - 1);
            for (uint32_t c = 0; c < 4; ++c) {
                const uint32_t sum = in.bgra[(size_t{y0} * in.width + x0) * 4 + c] +
                                     in.bgra[(size_t{y0} * in.width + x1) * 4 + c] +
                                     in.bgra[(size_t{y1} * in.width + x0) * 4 + c] +
                                     in.bgra[(size_t{y1} * in.width + x1) * 4 + c];
                out.bgra[(size_t{y} * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

// The image at another size, sampled linearly between texel centres.
Pixels Resample(const Pixels& in, uint32_t width, uint32_t height) {
    Pixels out;
    out.width = width;
    out.height = height;
    out.bgra.resize(size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const double sy = std::clamp((y + 0.5) * in.height / height - 0.5, 0.0, double(in.height - 1));
        const auto y0 = static_cast<uint32_t>(sy);
        const uint32_t y1 = std::min(y0 + 1, in.height - 1);
        const double fy = sy - y0;
        for (uint32_t x = 0; x < width; ++x) {
            const double sx = std::clamp((x + 0.5) * in.width / width - 0.5, 0.0, double(in.width - 1));
            const auto x0 = static_cast<uint32_t>(sx);
            const uint32_t x1 = std::min(x0 + 1, in.width - 1);
            const double fx = sx - x0;
            for (uint32_t c = 0; c < 4; ++c) {
                const auto at = [&](uint32_t px, uint32_t py) {
                    return double(in.bgra[(size_t{py} * in.width + px) * 4 + c]);
                };
                const double top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
                const double bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
                out.bgra[(size_t{y} * width + x) * 4 + c] =
                    static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    return out;
}

// ---- Sizes, levels and formats of the texture to make.

UINT RoundUpPow2(UINT extent) {
    UINT rounded = 1;
    while (rounded < extent && rounded < kMaxExtent) rounded <<= 1;
    return rounded;
}

// An edge asked for: 0 and D3DX_DEFAULT round the file's edge up to a power of two,
// D3DX_DEFAULT_NONPOW2 keeps it, both then fitted to the device (a power of two where it asks for
// one, its largest edge); D3DX_FROM_FILE keeps it as it is; any other value is fitted likewise.
UINT ChooseExtent(UINT asked, UINT fileExtent, bool singleLevel, const D3DCAPS9& caps, DWORD limit) {
    if (asked == D3DX_FROM_FILE) return fileExtent;
    UINT extent = asked;
    if (asked == 0 || asked == D3DX_DEFAULT) extent = RoundUpPow2(fileExtent);
    if (asked == D3DX_DEFAULT_NONPOW2) extent = fileExtent;
    const bool pow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    const bool conditional = (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
    if (pow2 && !(conditional && singleLevel)) extent = RoundUpPow2(extent);
    if (limit != 0) extent = std::min<UINT>(extent, limit);
    return std::max<UINT>(extent, 1);
}

// Levels asked for: 0 and D3DX_DEFAULT the whole chain, D3DX_FROM_FILE the file's count, any
// other count no more than the chain holds.
UINT ChooseLevels(UINT asked, UINT fileLevels, UINT width, UINT height) {
    const UINT chain = plat::d3d9::internal::FullChainLevels(width, height, 1);
    if (asked == 0 || asked == D3DX_DEFAULT) return chain;
    if (asked == D3DX_FROM_FILE) return std::min(fileLevels, chain);
    return std::min(asked, chain);
}

bool SingleLevel(UINT asked, UINT fileLevels) {
    return asked == 1 || (asked == D3DX_FROM_FILE && fileLevels == 1);
}

// Fills one face of a made texture from the file: levels the file holds at the texture's size
// are copied (or converted), the others resampled from the file's first level or halved from
// the level above. `surfaceOf` answers the face's level as a surface with one reference.
template <class SurfaceOf>
HRESULT FillFace(const FileImage& image, uint32_t face, D3DFORMAT format, UINT width, UINT height, UINT levels,
                 SurfaceOf surfaceOf) {
    const D3DFORMAT fileFormat = image.info.Format;
    const bool sameSize = width == image.info.Width && height == image.info.Height;
    Pixels previous;
    for (UINT level = 0; level < levels; ++level) {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(surfaceOf(level, &surface)) || surface == nullptr) return D3DERR_INVALIDCALL;
        plat::d3d9::internal::SurfaceMemory memory{};
        const bool found = plat::d3d9::internal::GetSurfaceMemory(surface, &memory);
        const UINT levelWidth = Halved(width, level);
        const UINT levelHeight = Halved(height, level);
        if (!found || memory.width != levelWidth || memory.height != levelHeight || memory.format != format ||
            memory.pitch < RowBytes(format, levelWidth) || memory.bytes < memory.pitch * Rows(format, levelHeight)) {
            surface->Release();
            return D3DERR_INVALIDCALL;
        }
        const bool fromFile = sameSize && level < image.info.MipLevels;
        if (fromFile && format == fileFormat) {
            const FilePlane& plane = image.Plane(face, level);
            const size_t rowBytes = static_cast<size_t>(plane.pitch);
            for (uint32_t row = 0; row < Rows(format, levelHeight); ++row) {
                std::memcpy(memory.bits + row * memory.pitch, plane.bits + row * plane.pitch, rowBytes);
            }
            previous = Pixels();
        } else {
            Pixels current;
            if (fromFile) {
                current = Decode(fileFormat, image.Plane(face, level));
            } else if (level == 0) {
                current = Resample(Decode(fileFormat, image.Plane(face, 0)), levelWidth, levelHeight);
            } else {
                // The level above was copied as it stood in the file: decode it now.
                if (previous.bgra.empty()) previous = Decode(fileFormat, image.Plane(face, level - 1));
                current = Halve(previous);
            }
            Encode(current, format, memory.bits, memory.pitch);
            previous = std::move(current);
        }
        surface->Release();
    }
    return D3D_OK;
}

// Logs the call with its outcome and answers the result.
HRESULT Finish(const char* call, HRESULT result, const std::string& why) {
    std::string line = std::string(call) + "() = " + (SUCCEEDED(result) ? std::string("D3D_OK")
                                                                  : plat::d3d9::internal::Hex(static_cast<DWORD>(result)));
    if (!why.empty()) line += ": " + why;
    plat::d3d9::layer::LogCall(line);
    return result;
}

// The format to make: the file's own for D3DFMT_UNKNOWN and D3DFMT_FROM_FILE, else the one asked
// for when the file's pixels can be converted into it. A format the loader cannot produce fails
// loudly: it is a caller's mistake, not bad data.
HRESULT ChooseFormat(const char* call, D3DFORMAT asked, const FileImage& image, D3DFORMAT* format) {
    if (asked == D3DFMT_UNKNOWN || asked == D3DFMT_FROM_FILE || asked == image.info.Format) {
        *format = image.info.Format;
        return D3D_OK;
    }
    if (!ConversionTarget(asked) || !Readable(image.info.Format)) {
        std::fprintf(stderr, "%s: cannot convert a texture file to format %u (only 32-bit and DXT1/3/5)\n", call,
                     static_cast<unsigned>(asked));
        return D3DERR_INVALIDCALL;
    }
    *format = asked;
    return D3D_OK;
}

// Reads the file, checks it is of the kind wanted, and answers its description and the format to
// make; the HRESULT is already logged when it fails.
HRESULT Prepare(const char* call, IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                D3DRESOURCETYPE wanted, D3DFORMAT asked, FileImage* image, D3DFORMAT* format, D3DCAPS9* caps) {
    if (device == nullptr || srcData == nullptr || srcDataSize == 0) {
        return Finish(call, D3DERR_INVALIDCALL, "no device or no data");
    }
    if (!ReadImage(srcData, srcDataSize, image)) return Finish(call, D3DXERR_INVALIDDATA, image->problem);
    if (image->info.ResourceType != wanted) {
        return Finish(call, D3DXERR_INVALIDDATA,
                      wanted == D3DRTYPE_CUBETEXTURE ? "the file is not a cube map" : "the file is not a 2D image");
    }
    if (const HRESULT chosen = ChooseFormat(call, asked, *image, format); FAILED(chosen)) {
        return Finish(call, chosen, "format not supported");
    }
    if (FAILED(device->GetDeviceCaps(caps))) *caps = D3DCAPS9{};
    return D3D_OK;
}

// The texture a loader makes from a file.
struct TexturePlan {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    UINT width = 0;
    UINT height = 0;
    UINT levels = 0;
};

// Reads the file (Prepare) and chooses the size and levels to make from the ones asked for. A cube
// map's faces are square in the file, and its edge is fitted to the device's largest width.
HRESULT PlanTexture(const char* call, IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                    D3DRESOURCETYPE wanted, UINT width, UINT height, UINT mipLevels, D3DFORMAT format,
                    FileImage* image, TexturePlan* plan) {
    D3DCAPS9 caps{};
    if (const HRESULT prepared = Prepare(call, device, srcData, srcDataSize, wanted, format, image, &plan->format, &caps);
        FAILED(prepared)) {
        return prepared;
    }
    const bool single = SingleLevel(mipLevels, image->info.MipLevels);
    const DWORD heightLimit = wanted == D3DRTYPE_CUBETEXTURE ? caps.MaxTextureWidth : caps.MaxTextureHeight;
    plan->width = ChooseExtent(width, image->info.Width, single, caps, caps.MaxTextureWidth);
    plan->height = ChooseExtent(height, image->info.Height, single, caps, heightLimit);
    if (uint64_t{plan->width} * plan->height > kMaxDecodedPixels) {
        return Finish(call, E_OUTOFMEMORY, "texture too large");
    }
    plan->levels = ChooseLevels(mipLevels, image->info.MipLevels, plan->width, plan->height);
    return D3D_OK;
}

}  // namespace D3DXTextureFileDetail

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                            UINT width, UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD /*filter*/, DWORD /*mipFilter*/,
                                            D3DCOLOR /*colorKey*/, D3DXIMAGE_INFO* srcInfo,
                                            PALETTEENTRY* /*palette*/, IDirect3DTexture9** texture) {
    using namespace D3DXTextureFileDetail;
    constexpr const char* kCall = "D3DXCreateTextureFromFileInMemoryEx";
    if (texture == nullptr) return Finish(kCall, D3DERR_INVALIDCALL, "no texture pointer");
    *texture = nullptr;
    FileImage image;
    TexturePlan plan;
    if (const HRESULT planned = PlanTexture(kCall, device, srcData, srcDataSize, D3DRTYPE_TEXTURE, width, height,
                                            mipLevels, format, &image, &plan);
        FAILED(planned)) {
        return planned;
    }
    IDirect3DTexture9* result = nullptr;
    if (const HRESULT created =
            device->CreateTexture(plan.width, plan.height, plan.levels, usage, plan.format, pool, &result, nullptr);
        FAILED(created)) {
        return Finish(kCall, created, "the device refused the texture");
    }
    const HRESULT filled =
        FillFace(image, 0, plan.format, plan.width, plan.height, plan.levels,
                 [result](UINT level, IDirect3DSurface9** surface) { return result->GetSurfaceLevel(level, surface); });
    if (FAILED(filled)) {
        result->Release();
        return Finish(kCall, filled, "the texture's levels could not be filled");
    }
    if (srcInfo != nullptr) *srcInfo = image.info;
    *texture = result;
    return Finish(kCall, D3D_OK, "");
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* srcData, UINT srcDataSize,
                                                UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, DWORD /*filter*/, DWORD /*mipFilter*/,
                                                D3DCOLOR /*colorKey*/, D3DXIMAGE_INFO* srcInfo,
                                                PALETTEENTRY* /*palette*/, IDirect3DCubeTexture9** cubeTexture) {
    using namespace D3DXTextureFileDetail;
    constexpr const char* kCall = "D3DXCreateCubeTextureFromFileInMemoryEx";
    if (cubeTexture == nullptr) return Finish(kCall, D3DERR_INVALIDCALL, "no texture pointer");
    *cubeTexture = nullptr;
    FileImage image;
    TexturePlan plan;
    if (const HRESULT planned = PlanTexture(kCall, device, srcData, srcDataSize, D3DRTYPE_CUBETEXTURE, size, size,
                                            mipLevels, format, &image, &plan);
        FAILED(planned)) {
        return planned;
    }
    IDirect3DCubeTexture9* result = nullptr;
    if (const HRESULT created =
            device->CreateCubeTexture(plan.width, plan.levels, usage, plan.format, pool, &result, nullptr);
        FAILED(created)) {
        return Finish(kCall, created, "the device refused the texture");
    }
    for (uint32_t face = 0; face < 6; ++face) {
        const auto faceId = static_cast<D3DCUBEMAP_FACES>(face);
        const HRESULT filled = FillFace(image, face, plan.format, plan.width, plan.height, plan.levels,
                                        [result, faceId](UINT level, IDirect3DSurface9** surface) {
                                            return result->GetCubeMapSurface(faceId, level, surface);
                                        });
        if (FAILED(filled)) {
            result->Release();
            return Finish(kCall, filled, "the texture's levels could not be filled");
        }
    }
    if (srcInfo != nullptr) *srcInfo = image.info;
    *cubeTexture = result;
    return Finish(kCall, D3D_OK, "");
}

namespace D3DXTextureFileDetail {

void PutU32(std::vector<uint8_t>& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The 128-byte header of a full-chain cube map of the format; false for a format with no DDS form.
bool CubeHeader(D3DFORMAT format, uint32_t edge, uint32_t levels, std::vector<uint8_t>& out) {
    out.assign(kDdsDataOffset, 0);
    PutU32(out, 0, kDdsMagic);
    PutU32(out, 4, kDdsHeaderSize);
    PutU32(out, 8, 0x1u | 0x2u | 0x4u | 0x1000u | 0x20000u);  // caps, height, width, pixel format, mip count
    PutU32(out, 12, edge);
    PutU32(out, 16, edge);
    PutU32(out, 28, levels);
    PutU32(out, 76, 32);  // pixel format size
    if (IsDxt(format)) {
        PutU32(out, 80, kPixelFourCC);
        PutU32(out, 84, static_cast<uint32_t>(format));
    } else {
        const MaskFormat* row = FindMaskFormat(format);
        if (row == nullptr) return false;
        uint32_t flags = row->luminance ? kPixelLuminance : (row->red != 0 ? kPixelRgb : 0);
        if (row->alpha != 0) flags |= row->red == 0 && !row->luminance ? kPixelAlpha : kPixelAlphaPixels;
        PutU32(out, 80, flags);
        PutU32(out, 88, row->bytes * 8);
        PutU32(out, 92, row->red);
        PutU32(out, 96, row->green);
        PutU32(out, 100, row->blue);
        PutU32(out, 104, row->alpha);
    }
    PutU32(out, 108, 0x1000u | 0x8u | (levels > 1 ? 0x400000u : 0u));  // texture, complex, mipmap
    PutU32(out, 112, kCaps2Cube | kCaps2AllFaces);
    return true;
}

// A level that cannot be locked (a render-target cube) is read back through a system-memory copy,
// as the device offers for render targets.
template <class Append>
bool ReadBackLevel(IDirect3DCubeTexture9* cube, D3DCUBEMAP_FACES face, uint32_t level, uint32_t width,
                   D3DFORMAT format, const Append& append) {
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* copy = nullptr;
    bool read = false;
    if (SUCCEEDED(cube->GetDevice(&device)) && device != nullptr &&
        SUCCEEDED(cube->GetCubeMapSurface(face, level, &source)) && source != nullptr &&
        SUCCEEDED(device->CreateOffscreenPlainSurface(width, width, format, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        copy != nullptr && SUCCEEDED(device->GetRenderTargetData(source, copy))) {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
            append(locked);
            copy->UnlockRect();
            read = true;
        }
    }
    if (copy != nullptr) copy->Release();
    if (source != nullptr) source->Release();
    if (device != nullptr) device->Release();
    return read;
}

}  // namespace D3DXTextureFileDetail

HRESULT D3DXSaveTextureToFileW(const char16_t* destFile, D3DXIMAGE_FILEFORMAT fileFormat,
                               IDirect3DBaseTexture9* srcTexture, const PALETTEENTRY* /*palette*/) {
    using namespace D3DXTextureFileDetail;
    constexpr const char* kCall = "D3DXSaveTextureToFileW";
    if (destFile == nullptr || srcTexture == nullptr) return Finish(kCall, D3DERR_INVALIDCALL, "no file or texture");
    if (fileFormat != D3DXIFF_DDS) return Finish(kCall, D3DERR_INVALIDCALL, "only DDS files are written");
    if (srcTexture->GetType() != D3DRTYPE_CUBETEXTURE) return Finish(kCall, D3DERR_INVALIDCALL, "only cube textures are written");
    auto* cube = static_cast<IDirect3DCubeTexture9*>(srcTexture);
    D3DSURFACE_DESC desc{};
    if (FAILED(cube->GetLevelDesc(0, &desc))) return Finish(kCall, D3DERR_INVALIDCALL, "no level 0");
    const uint32_t levels = cube->GetLevelCount();
    std::vector<uint8_t> file;
    if (!CubeHeader(desc.Format, desc.Width, levels, file)) return Finish(kCall, D3DERR_INVALIDCALL, "format has no DDS form");
    for (uint32_t face = 0; face < 6; ++face) {
        for (uint32_t level = 0; level < levels; ++level) {
            const auto faceId = static_cast<D3DCUBEMAP_FACES>(face);
            const uint32_t width = Halved(desc.Width, level);
            const uint64_t rowBytes = RowBytes(desc.Format, width);
            const uint32_t rows = Rows(desc.Format, width);
            auto append = [&](const D3DLOCKED_RECT& locked) {
                const auto* bits = static_cast<const uint8_t*>(locked.pBits);
                for (uint32_t row = 0; row < rows; ++row) {
                    const uint8_t* line = bits + static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch);
                    file.insert(file.end(), line, line + rowBytes);
                }
            };
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(cube->LockRect(faceId, level, &locked, nullptr, D3DLOCK_READONLY))) {
                append(locked);
                cube->UnlockRect(faceId, level);
            } else if (!ReadBackLevel(cube, faceId, level, width, desc.Format, append)) {
                return Finish(kCall, D3DERR_INVALIDCALL, "a level could not be read");
            }
        }
    }
    const std::string path = plat::win32::NativePath(destFile);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return Finish(kCall, D3DERR_INVALIDCALL, "the file could not be created");
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) return Finish(kCall, D3DERR_INVALIDCALL, "the file could not be written");
    return Finish(kCall, D3D_OK, "");
}
