/*
 * Serialises camera noise and pad rumble rows field by field into parameter table images. A row
 * writer gives the bytes of one row, MakeTable gathers them into a table description, and
 * WriteParamTable turns that into the file. The seed builder also edits descriptions before
 * writing them, to get short rows and a bad offset.
 */
#include "Fixtures/RumbleParamWriter.h"

#include <cstring>
#include <limits>

namespace ZKTest {

namespace RumbleParamWriterDetail {

// Shifts out the lowest byte first, so the result is little-endian on any host: 0x01020304 becomes
// 04 03 02 01.
void PutU32(Bytes& out, zk_uint32 value) {
    for (int i = 0; i < 4; ++i) out.push_back(zk_uint8(value >> (8 * i)));
}

void PutF32(Bytes& out, zk_float32 value) {
    zk_uint32 bits;
    // Copies the bit pattern instead of converting the value, so infinities and NaNs reach the
    // file unchanged.
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

Bytes Seed(zk_uint8 selector, const Bytes& image) {
    Bytes out{selector};
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// Keeps the rows in the order given and neither sorts nor checks their ids; write supplies the
// data bytes.
template <class Row>
ParamTableDescription MakeTable(const std::vector<Row>& rows, Bytes (*write)(const Row&)) {
    ParamTableDescription description;
    for (const Row& row : rows) {
        ParamTableRow entry;
        entry.id = row.id;
        entry.data = write(row);
        description.rows.push_back(entry);
    }
    return description;
}

}  // namespace RumbleParamWriterDetail

// The push order is the file layout: amplitudes at 0, time scale at 12, envelope at 16, octaves at
// 28, the two factors at 32 and 36.
Bytes WriteCameraNoiseRowBytes(const CameraNoiseRowData& row) {
    using RumbleParamWriterDetail::PutF32;
    Bytes out;
    for (zk_float32 a : row.amplitude) PutF32(out, a);
    PutF32(out, row.timeScale);
    for (zk_float32 e : row.envelope) PutF32(out, e);
    // A negative count wraps to its two's complement, so -5 is stored as 0xFFFFFFFB.
    RumbleParamWriterDetail::PutU32(out, zk_uint32(row.octaves));
    PutF32(out, row.frequencyFactor);
    PutF32(out, row.amplitudeFactor);
    return out;
}

// The zero words at 0 and 16 put motor A at 4 and motor B at 20; dropping one would shift the
// fields after it.
Bytes WritePadRumbleRowBytes(const PadRumbleRowData& row) {
    using RumbleParamWriterDetail::PutF32;
    using RumbleParamWriterDetail::PutU32;
    Bytes out;
    PutU32(out, 0);
    for (zk_float32 a : row.motorA) PutF32(out, a);
    PutU32(out, 0);
    for (zk_float32 b : row.motorB) PutF32(out, b);
    return out;
}

ParamTableDescription MakeCameraNoiseParamTable(const std::vector<CameraNoiseRowData>& rows) {
    return RumbleParamWriterDetail::MakeTable(rows, WriteCameraNoiseRowBytes);
}

ParamTableDescription MakePadRumbleParamTable(const std::vector<PadRumbleRowData>& rows) {
    return RumbleParamWriterDetail::MakeTable(rows, WritePadRumbleRowBytes);
}

Bytes WriteCameraNoiseParamTable(const std::vector<CameraNoiseRowData>& rows) {
    return WriteParamTable(MakeCameraNoiseParamTable(rows)).bytes;
}

Bytes WritePadRumbleParamTable(const std::vector<PadRumbleRowData>& rows) {
    return WriteParamTable(MakePadRumbleParamTable(rows)).bytes;
}

std::vector<std::pair<std::string, Bytes>> RumbleParamSeedImages() {
    using RumbleParamWriterDetail::Seed;
    std::vector<std::pair<std::string, Bytes>> seeds;
    CameraNoiseRowData camera;
    CameraNoiseRowData wild;
    // The defaults give id 1, so the further rows take 2 and 3 to keep the ids distinct and
    // ascending.
    wild.id = 2;
    wild.amplitude[1] = std::numeric_limits<zk_float32>::infinity();
    wild.timeScale = std::numeric_limits<zk_float32>::quiet_NaN();
    wild.octaves = 0x7FFFFFFF;
    wild.frequencyFactor = 1e30f;
    CameraNoiseRowData none;
    none.id = 3;
    none.octaves = -5;
    seeds.push_back({"camera.param", Seed(0, WriteCameraNoiseParamTable({camera, wild, none}))});
    PadRumbleRowData pad;
    PadRumbleRowData loud;
    loud.id = 2;
    loud.motorA[1] = 40.0f;
    loud.motorB[2] = -3.0f;
    seeds.push_back({"pad.param", Seed(1, WritePadRumbleParamTable({pad, loud}))});

    // Rows that end before the fields read: cut at the file's end, and cut by the next row.
    ParamTableDescription shortCamera = MakeCameraNoiseParamTable({camera});
    // 36 of the 40 bytes remain, which drops just the amplitude factor.
    shortCamera.rows[0].data.resize(36);
    seeds.push_back({"camera-short-row.param", Seed(0, WriteParamTable(shortCamera).bytes)});
    ParamTableDescription shortPad = MakePadRumbleParamTable({pad, loud});
    // 20 bytes end exactly where motor B would start, and the second row keeps its full 32.
    shortPad.rows[0].data.resize(20);
    seeds.push_back({"pad-short-row.param", Seed(1, WriteParamTable(shortPad).bytes)});

    ParamTableDescription compact = MakePadRumbleParamTable({pad});
    compact.namedRows = false;
    seeds.push_back({"pad-compact-index.param", Seed(1, WriteParamTable(compact).bytes)});
    ParamTableDescription pastEnd = MakeCameraNoiseParamTable({camera});
    // Adding a 40-byte row to this offset overflows 32 bits and wraps to 24, so a bounds check
    // done in 32-bit arithmetic would be fooled.
    pastEnd.rows[0].dataOffset = 0xFFFFFFF0u;
    seeds.push_back({"camera-data-offset-past-end.param", Seed(0, WriteParamTable(pastEnd).bytes)});
    return seeds;
}

}  // namespace ZKTest
