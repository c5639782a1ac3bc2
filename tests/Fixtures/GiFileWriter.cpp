/*
 * Builds each file in one growing byte vector: a zeroed header and record table first, then names
 * and samples appended behind them. Records are filled in place while the vector grows, so
 * everything is addressed by index and never by a held pointer. Offsets stored in records count
 * from the end of the header, not from the start of the file. The sample builders run small
 * descriptions through the same writers.
 */
#include "Fixtures/GiFileWriter.h"

#include <cstring>

namespace ZKTest {

namespace GiFileWriterDetail {

constexpr zk_uint32 kHeaderSize = 0x3C;

// Overwrites bytes that must already exist; it does not grow the vector.
void PutU32(Bytes& out, zk_size_t at, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<zk_uint8>(value >> (8 * i));
}
void PutF32(Bytes& out, zk_size_t at, zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, at, bits);
}

// The header and a zeroed record table of count records of stride bytes; the data area grows
// behind it.
Bytes Start(zk_uint32 major, zk_uint32 minor, zk_size_t count, zk_uint32 stride) {
    Bytes out(kHeaderSize + count * stride, 0);
    PutU32(out, 0x00, major);
    PutU32(out, 0x04, minor);
    PutU32(out, 0x08, static_cast<zk_uint32>(count));
    PutU32(out, 0x0C, 0);
    PutU32(out, 0x14, stride);
    return out;
}

// Appends a zero-terminated UTF-16 text (even-aligned) and answers its data-area offset.
zk_uint32 AddText(Bytes& out, const std::u16string& text) {
    // The header length is a multiple of 4, so alignment in the file and in the data area agree.
    if (out.size() % 2 != 0) out.push_back(0);
    const zk_uint32 at = static_cast<zk_uint32>(out.size() - kHeaderSize);
    for (char16_t c : text) {
        out.push_back(static_cast<zk_uint8>(c));
        out.push_back(static_cast<zk_uint8>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return at;
}

}  // namespace GiFileWriterDetail

std::array<zk_int16, 14> GiConstantSample(zk_int16 r, zk_int16 g, zk_int16 b, zk_int16 s) {
    // Value-initialised, so the ten elements not set below are zero. With 10 fractional bits, 512
    // stands for 0.5 and 1024 for 1.0.
    std::array<zk_int16, 14> sample{};
    sample[0] = r;
    sample[1] = g;
    sample[2] = b;
    sample[12] = s;
    return sample;
}

Bytes WriteBtab(const std::vector<GiAtlasRecordSpec>& records, zk_uint32 major, zk_uint32 minor) {
    using namespace GiFileWriterDetail;
    Bytes out = Start(major, minor, records.size(), 28);
    for (zk_size_t i = 0; i < records.size(); ++i) {
        const zk_size_t at = kHeaderSize + i * 28;
        // AddText may reallocate the vector, which is harmless because PutU32 receives the vector
        // by reference and an index. For one record, the first text lands at data offset 28; a
        // seven-character name takes 16 bytes with its terminator, so the next is at 44.
        PutU32(out, at, AddText(out, records[i].part));
        PutU32(out, at + 4, AddText(out, records[i].material));
        PutU32(out, at + 8, static_cast<zk_uint32>(records[i].atlas));
        for (int k = 0; k < 4; ++k) PutF32(out, at + 12 + 4 * k, records[i].placement[k]);
    }
    return out;
}

Bytes WriteBtl(const std::vector<GiLightRecordSpec>& records, zk_uint32 major, zk_uint32 minor) {
    using namespace GiFileWriterDetail;
    const zk_uint32 stride = major >= 2 ? 192 : 128;
    Bytes out = Start(major, minor, records.size(), stride);
    for (zk_size_t i = 0; i < records.size(); ++i) {
        const zk_size_t at = kHeaderSize + i * stride;
        const GiLightRecordSpec& r = records[i];
        // Gives each record four words derived from its position: 1, 2, 3, 4 for the first and 2,
        // 4, 6, 8 for the second.
        for (int k = 0; k < 4; ++k) PutU32(out, at + 4 * k, static_cast<zk_uint32>(i + 1) * (k + 1));
        PutU32(out, at + 0x10, AddText(out, r.name));
        PutU32(out, at + 0x14, static_cast<zk_uint32>(r.kind));
        for (int k = 0; k < 3; ++k) PutF32(out, at + 0x34 + 4 * k, r.position[k]);
        PutF32(out, at + 0x54, r.range);
        // The last field written ends at 0x80, so the same code fits the 128-byte record exactly;
        // in the 192-byte record the remaining 64 bytes stay zero.
        PutU32(out, at + 0x7C, static_cast<zk_uint32>(r.lightNumber));
    }
    return out;
}

Bytes WriteBtpb(const std::vector<GiGridSpec>& grids, zk_uint32 major, zk_uint32 minor) {
    using namespace GiFileWriterDetail;
    Bytes out = Start(major, minor, grids.size(), 64);
    for (zk_size_t i = 0; i < grids.size(); ++i) {
        const zk_size_t at = kHeaderSize + i * 64;
        const GiGridSpec& g = grids[i];
        PutU32(out, at, AddText(out, g.name));
        PutU32(out, at + 0x04, static_cast<zk_uint32>(g.kind));
        // Taken from the array and not from nx * ny * nz, so a caller can write a grid whose
        // dimensions disagree with its samples.
        PutU32(out, at + 0x08, static_cast<zk_uint32>(g.samples.size()));
        PutU32(out, at + 0x0C, static_cast<zk_uint32>(g.nx));
        PutU32(out, at + 0x10, static_cast<zk_uint32>(g.ny));
        PutU32(out, at + 0x14, static_cast<zk_uint32>(g.nz));
        for (int k = 0; k < 3; ++k) {
            PutF32(out, at + 0x18 + 4 * k, g.spacing[k]);
            PutF32(out, at + 0x24 + 4 * k, g.boxMin[k]);
            PutF32(out, at + 0x30 + 4 * k, g.boxMax[k]);
        }
        while (out.size() % 4 != 0) out.push_back(0);
        // Must follow the padding and precede the samples, because the current end is where they
        // start. In SampleBtpb the second name ends at data offset 386, so two zero bytes move its
        // samples to 388.
        PutU32(out, at + 0x3C, static_cast<zk_uint32>(out.size() - kHeaderSize));
        for (const auto& sample : g.samples)
            for (zk_int16 v : sample) {
                // Going through the unsigned type keeps the bit pattern of negative values: -2 is
                // written as FE FF.
                out.push_back(static_cast<zk_uint8>(static_cast<zk_uint16>(v)));
                out.push_back(static_cast<zk_uint8>(static_cast<zk_uint16>(v) >> 8));
            }
    }
    return out;
}

Bytes SampleBtl() {
    GiLightRecordSpec point;
    point.name = u"light_0000";
    point.position = {{0.0f, 3.0f, 0.0f}};
    GiLightRecordSpec environment;
    environment.name = u"env_0000";
    environment.kind = 2;
    // The default major version applies, so both records are 192 bytes long.
    return WriteBtl({point, environment});
}

Bytes SampleBtab() {
    GiAtlasRecordSpec piece;
    piece.part = u"m0000B0";
    piece.material = u"m0000B0_0";
    return WriteBtab({piece});
}

Bytes SampleBtpb() {
    GiGridSpec fallback;
    fallback.name = u"default";
    fallback.kind = 2;
    fallback.nx = fallback.ny = fallback.nz = 2;
    fallback.spacing = {{100.0f, 100.0f, 100.0f}};
    fallback.boxMin = {{-100.0f, -100.0f, -100.0f}};
    fallback.boxMax = {{100.0f, 100.0f, 100.0f}};
    // Eight samples match the 2 x 2 x 2 grid, just as the four below match 2 x 1 x 2.
    fallback.samples.assign(8, GiConstantSample(512, 512, 512));
    GiGridSpec box;
    box.name = u"box_0000";
    box.kind = 3;
    box.nx = 2;
    box.ny = 1;
    box.nz = 2;
    box.spacing = {{4.0f, 1.0f, 4.0f}};
    box.boxMin = {{-4.0f, 0.0f, -4.0f}};
    box.boxMax = {{4.0f, 4.0f, 4.0f}};
    box.samples = {GiConstantSample(1024, 0, 0), GiConstantSample(0, 1024, 0), GiConstantSample(0, 0, 1024),
                   GiConstantSample(1024, 1024, 1024)};
    return WriteBtpb({fallback, box});
}

}  // namespace ZKTest
