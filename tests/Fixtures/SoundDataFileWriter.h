// Writers of the sound library's three data files (RPC settings "RFYL", mixers "MFYL",
// multichannel levels "CFYL") with file-relative offsets, as the tools write them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SoundDataFileWriter {

struct Level {
    uint8_t input;
    uint8_t speaker;
    uint8_t source;  // 0 fixed, else RPC
    uint8_t curve;   // curve group index
    float level;
};
struct Output {
    uint16_t target;
    std::vector<Level> levels;
};

struct Setting {
    std::string name;
    float defaultValue;
    float minimum;
    float maximum;
};
struct Curve {
    uint16_t id;
    uint8_t kind;
    std::vector<std::pair<float, float>> points;
};
std::vector<uint8_t> WriteRpcSettings(const std::vector<Setting>& settings,
                                      const std::vector<std::vector<Curve>>& groups);

struct MixerName {
    uint16_t id;
    uint8_t create;
    std::string event;
};
struct MixerRecord {
    uint16_t id;
    std::vector<Output> outputs;
};
std::vector<uint8_t> WriteMixerData(const std::vector<MixerName>& names, const std::vector<MixerRecord>& records);

struct LevelSet {
    uint16_t id;
    std::vector<Output> outputs;
};
std::vector<uint8_t> WriteMultiChannelData(const std::vector<LevelSet>& sets);

// Copies the bytes into a block of the default heap, as the loaders take files.
void* ToHeapBlock(const std::vector<uint8_t>& bytes);

}  // namespace SoundDataFileWriter
