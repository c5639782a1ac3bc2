/*
 * Builds a DDS file in memory: the magic, a 124-byte little-endian header derived from the spec,
 * then the pixels. The size functions build on each other, from one level to a plane's offset to
 * the whole payload, and WriteDds uses them for the header's pitch word and for the length of the
 * generated pattern. A format is either one of the three DXT kinds or looked up in a table of bit
 * masks.
 */
#include "Fixtures/DdsWriter.h"

#include <algorithm>

namespace DdsWriter {

using ZKTest::Bytes;

struct PixelFormat {
    D3DFORMAT format;
    zk_uint32 flags;  // 0x1 alpha pixels, 0x2 alpha only, 0x4 four-character code, 0x40 RGB, 0x20000 luminance
    zk_uint32 bits;
    zk_uint32 red, green, blue, alpha;
};
// A format needs a row here unless it is a DXT one. Without it, its level size is 0 and its pixel
// format is written as zeros.
constexpr PixelFormat kPixelFormats[] = {
    {D3DFMT_A8R8G8B8, 0x41, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u},
    {D3DFMT_X8R8G8B8, 0x40, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0},
    {D3DFMT_A8B8G8R8, 0x41, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u},
    {D3DFMT_X8B8G8R8, 0x40, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0},
    {D3DFMT_R8G8B8, 0x40, 24, 0xFF0000u, 0xFF00u, 0xFFu, 0},
    {D3DFMT_R5G6B5, 0x40, 16, 0xF800u, 0x07E0u, 0x001Fu, 0},
    {D3DFMT_A1R5G5B5, 0x41, 16, 0x7C00u, 0x03E0u, 0x001Fu, 0x8000u},
    {D3DFMT_X1R5G5B5, 0x40, 16, 0x7C00u, 0x03E0u, 0x001Fu, 0},
    {D3DFMT_A4R4G4B4, 0x41, 16, 0x0F00u, 0x00F0u, 0x000Fu, 0xF000u},
    {D3DFMT_X4R4G4B4, 0x40, 16, 0x0F00u, 0x00F0u, 0x000Fu, 0},
    {D3DFMT_A8, 0x2, 8, 0, 0, 0, 0xFFu},
    {D3DFMT_L8, 0x20000, 8, 0xFFu, 0, 0, 0},
    {D3DFMT_A8L8, 0x20001, 16, 0xFFu, 0, 0, 0xFF00u},
};

bool IsBlock(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

const PixelFormat* Find(D3DFORMAT format) {
    for (const PixelFormat& row : kPixelFormats) {
        if (row.format == format) return &row;
    }
    return nullptr;
}

void Put32(Bytes& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(value >> (8 * i)));
}

zk_uint32 Faces(const ZKTest::DdsSpec& spec) { return spec.kind == ZKTest::DdsKind::kCube ? 6 : 1; }
// A level count of 0 still means one level of pixels, although the header word keeps the 0.
zk_uint32 Levels(const ZKTest::DdsSpec& spec) { return std::max<zk_uint32>(spec.levels, 1); }
// Extents halve per level but never drop below 1: an 8x2 image is 2x1 at level 2.
zk_uint32 Half(zk_uint32 extent, zk_uint32 level) { return std::max<zk_uint32>(1, extent >> level); }

}  // namespace DdsWriter

namespace ZKTest {

// Partial blocks count as whole ones, so a 5x5 DXT1 level is 2 by 2 blocks of 8 bytes, 32 in all.
size_t DdsLevelBytes(D3DFORMAT format, zk_uint32 width, zk_uint32 height, zk_uint32 depth) {
    if (DdsWriter::IsBlock(format)) {
        return size_t{(width + 3) / 4} * ((height + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16) * depth;
    }
    const DdsWriter::PixelFormat* row = DdsWriter::Find(format);
    return row == nullptr ? 0 : size_t{width} * height * depth * (row->bits / 8);
}

// One pass sums both a face's full mip chain and the part before the level, because each face is
// stored with all its levels together. A 4x4 A8R8G8B8 cube with three levels has 64 + 16 + 4 = 84
// bytes per face, so face 2, level 1 starts at 2 * 84 + 64 = 232.
size_t DdsPlaneOffset(const DdsSpec& spec, zk_uint32 face, zk_uint32 level) {
    size_t faceBytes = 0;
    size_t offset = 0;
    for (zk_uint32 l = 0; l < DdsWriter::Levels(spec); ++l) {
        const size_t bytes =
            DdsLevelBytes(spec.format, DdsWriter::Half(spec.width, l), DdsWriter::Half(spec.height, l),
                          spec.kind == DdsKind::kVolume ? DdsWriter::Half(spec.depth, l) : 1);
        if (l < level) offset += bytes;
        faceBytes += bytes;
    }
    return face * faceBytes + offset;
}

// The offset of the face one past the last equals the total size.
size_t DdsPayloadBytes(const DdsSpec& spec) { return DdsPlaneOffset(spec, DdsWriter::Faces(spec), 0); }

Bytes WriteDds(const DdsSpec& spec, const Bytes& payload) {
    const bool block = DdsWriter::IsBlock(spec.format);
    const DdsWriter::PixelFormat* pixel = DdsWriter::Find(spec.format);
    const bool volume = spec.kind == DdsKind::kVolume;
    const bool mips = spec.levels > 1;
    Bytes out;
    out.insert(out.end(), {'D', 'D', 'S', ' '});
    DdsWriter::Put32(out, 124);
    // The flags must name the optional words that follow: mip count, depth, and either a linear
    // size (block formats) or a row pitch.
    DdsWriter::Put32(out, 0x1007u | (mips ? 0x20000u : 0) | (volume ? 0x800000u : 0) | (block ? 0x80000u : 0x8u));
    DdsWriter::Put32(out, spec.height);
    DdsWriter::Put32(out, spec.width);
    // Block formats give the bytes of the whole top level, the others those of one row: 16 for
    // four A8R8G8B8 texels.
    DdsWriter::Put32(out, block ? static_cast<zk_uint32>(DdsLevelBytes(spec.format, spec.width, spec.height))
                                : static_cast<zk_uint32>(DdsLevelBytes(spec.format, spec.width, 1)));
    DdsWriter::Put32(out, volume ? spec.depth : 0);
    DdsWriter::Put32(out, spec.levels);
    out.resize(out.size() + 44, 0);
    DdsWriter::Put32(out, 32);
    if (block) {
        DdsWriter::Put32(out, 0x4);
        // The D3DFMT_DXT values are themselves four-character codes, so the low byte first spells
        // "DXT1" and so on.
        DdsWriter::Put32(out, static_cast<zk_uint32>(spec.format));
        out.resize(out.size() + 20, 0);
    } else {
        const DdsWriter::PixelFormat row = pixel != nullptr ? *pixel : DdsWriter::PixelFormat{};
        for (zk_uint32 value : {row.flags, 0u, row.bits, row.red, row.green, row.blue, row.alpha}) {
            DdsWriter::Put32(out, value);
        }
    }
    const bool complex = mips || spec.kind != DdsKind::k2D;
    DdsWriter::Put32(out, 0x1000u | (complex ? 0x8u : 0) | (mips ? 0x400000u : 0));
    zk_uint32 caps2 = 0;
    // The declared face bits do not change the payload, which is always sized for six faces.
    if (spec.kind == DdsKind::kCube) caps2 = 0x200u | spec.cubeFaces;
    if (volume) caps2 = 0x200000u;
    DdsWriter::Put32(out, caps2);
    out.resize(out.size() + 12, 0);  // caps 3, caps 4, reserved
    // The payload's length is not checked against the spec, so a short or long one gives a file
    // whose header and data disagree.
    if (!payload.empty()) {
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    zk_uint32 state = spec.seed * 2654435761u + 1;
    const size_t bytes = DdsPayloadBytes(spec);
    for (size_t i = 0; i < bytes; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        out.push_back(static_cast<zk_uint8>(state >> 24));
    }
    return out;
}

}  // namespace ZKTest
