// Writes the seed corpus of the texture-file loaders' fuzz target: DDS files in each pixel format
// the loader reads (2D with mips, a cube map, a volume), PNG images in colour, without alpha and
// in grey, and a few cut ones. Run it when the writers change, then check the files in.
//
// Usage: MakeD3DXTextureFileCorpus <folder>
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/DdsWriter.h"
#include "Fixtures/PngWriter.h"

namespace MakeD3DXTextureFileCorpus {

using ZKTest::Bytes;
using ZKTest::DdsKind;
using ZKTest::DdsSpec;

// Leaves the depth at the default of DdsSpec, so a volume has to set it on the result before
// writing.
DdsSpec Spec(DdsKind kind, D3DFORMAT format, zk_uint32 width, zk_uint32 height, zk_uint32 levels) {
    DdsSpec spec;
    spec.kind = kind;
    spec.format = format;
    spec.width = width;
    spec.height = height;
    spec.levels = levels;
    return spec;
}

// Takes the bytes by value, so the caller's image stays whole. keep must not exceed the size,
// since resize would then append zeros instead of cutting.
Bytes Cut(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

ZKTest::CorpusFileList Files() {
    ZKTest::CorpusFileList files;
    // Four levels are the full chain for this size: 8x4, 4x2, 2x1 and 1x1.
    files.push_back({"dds_argb_mips", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_A8R8G8B8, 8, 4, 4))});
    files.push_back({"dds_xbgr", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_X8B8G8R8, 3, 5, 1))});
    // A row of five 3-byte pixels takes 15 bytes, which is not a multiple of four, so row padding
    // matters here.
    files.push_back({"dds_rgb24", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_R8G8B8, 5, 3, 2))});
    files.push_back({"dds_r5g6b5", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_R5G6B5, 4, 4, 3))});
    files.push_back({"dds_a1r5g5b5", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_A1R5G5B5, 2, 2, 1))});
    files.push_back({"dds_a4r4g4b4", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_A4R4G4B4, 2, 6, 1))});
    files.push_back({"dds_a8", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_A8, 4, 2, 1))});
    files.push_back({"dds_l8", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_L8, 4, 4, 1))});
    files.push_back({"dds_a8l8", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_A8L8, 4, 4, 1))});
    // The 2x2 and 1x1 levels are smaller than a 4x4 DXT block, yet each still takes a whole one.
    files.push_back({"dds_dxt1_mips", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_DXT1, 8, 8, 4))});
    // The width of 6 is not a multiple of four, so a row of blocks rounds up to two.
    files.push_back({"dds_dxt3", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_DXT3, 6, 4, 1))});
    files.push_back({"dds_dxt5_mips", ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_DXT5, 4, 8, 2))});
    files.push_back({"dds_cube_dxt1", ZKTest::WriteDds(Spec(DdsKind::kCube, D3DFMT_DXT1, 8, 8, 2))});
    files.push_back({"dds_cube_argb", ZKTest::WriteDds(Spec(DdsKind::kCube, D3DFMT_A8R8G8B8, 2, 2, 1))});
    DdsSpec volume = Spec(DdsKind::kVolume, D3DFMT_A8R8G8B8, 4, 4, 2);
    volume.depth = 2;
    files.push_back({"dds_volume", ZKTest::WriteDds(volume)});
    const Bytes dds = ZKTest::WriteDds(Spec(DdsKind::k2D, D3DFMT_DXT1, 8, 8, 4));
    // A DXT1 block has 8 bytes, so losing three leaves the last one incomplete while the header
    // stays whole.
    files.push_back({"dds_cut_pixels", Cut(dds, dds.size() - 3)});
    // The DDS magic and header take 4 + 124 = 128 bytes, so 90 ends inside the header.
    files.push_back({"dds_cut_header", Cut(dds, 90)});

    Bytes texels(6 * 4 * 4);
    // The cast keeps the low byte, so i = 7 gives 259 - 256 = 3. As 37 is odd, the 96 bytes all
    // differ.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<zk_uint8>(i * 37);
    files.push_back({"png_rgba", ZKTest::WritePng(6, 4, texels)});
    files.push_back({"png_rgb", ZKTest::WritePng(6, 4, texels, ZKTest::PngColour::kRgb)});
    files.push_back({"png_grey", ZKTest::WritePng(6, 4, texels, ZKTest::PngColour::kGrey)});
    const Bytes png = ZKTest::WritePng(6, 4, texels);
    // The closing IEND chunk of a PNG is 12 bytes (length, type and checksum), so this drops just
    // that chunk and keeps the image data.
    files.push_back({"png_cut", Cut(png, png.size() - 12)});
    files.push_back({"empty", {}});
    return files;
}

}  // namespace MakeD3DXTextureFileCorpus

int main(int argc, char** argv) {
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeD3DXTextureFileCorpus", MakeD3DXTextureFileCorpus::Files());
}
