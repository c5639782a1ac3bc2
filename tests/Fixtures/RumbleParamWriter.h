// Writes "CameraNoiseParam" and "PadRumbleParam" tables for tests, the fuzz corpus and benchmarks:
// a camera row is 40 little-endian bytes (amplitudes x, y, z, time scale, the envelope's start,
// middle and end, the octave count, the frequency and amplitude factors), a pad row 32 bytes (a
// word, motor A's envelope, a word, motor B's envelope), each inside a parameter table
// (ParamTableWriter).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/ParamTableWriter.h"

namespace ZKTest {

struct CameraNoiseRowData {
    zk_uint32 id = 1;
    zk_float32 amplitude[3] = {1.0f, 1.0f, 1.0f};
    zk_float32 timeScale = 1.0f;
    zk_float32 envelope[3] = {1.0f, 1.0f, 1.0f};
    zk_int32 octaves = 2;
    zk_float32 frequencyFactor = 2.0f;
    zk_float32 amplitudeFactor = 0.5f;
};

struct PadRumbleRowData {
    zk_uint32 id = 1;
    zk_float32 motorA[3] = {1.0f, 1.0f, 1.0f};
    zk_float32 motorB[3] = {1.0f, 1.0f, 1.0f};
};

Bytes WriteCameraNoiseRowBytes(const CameraNoiseRowData& row);
Bytes WritePadRumbleRowBytes(const PadRumbleRowData& row);
ParamTableDescription MakeCameraNoiseParamTable(const std::vector<CameraNoiseRowData>& rows);
ParamTableDescription MakePadRumbleParamTable(const std::vector<PadRumbleRowData>& rows);
Bytes WriteCameraNoiseParamTable(const std::vector<CameraNoiseRowData>& rows);
Bytes WritePadRumbleParamTable(const std::vector<PadRumbleRowData>& rows);

// Named seed inputs of the rumble rows' fuzz target: one byte that picks the table the rest is
// read as (even: the camera table, odd: the pad table), then the table's image.
std::vector<std::pair<std::string, Bytes>> RumbleParamSeedImages();

}  // namespace ZKTest
