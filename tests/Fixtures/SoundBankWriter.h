// Writers of the sound layer's bank data: event projects in our ".fev" format ("FEV1\0"), sample
// banks in our ".fsb" format ("LFSB"), duck blocks in the parameter-file layout and "LWYL" stream
// marker blocks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SoundBankWriter {

using Properties = std::vector<std::pair<std::string, float>>;

struct FevEvent {
    std::string name;
    uint16_t systemId = 0;
    uint32_t lengthMs = 0;  // 0: looping
    float volume = 1.0f;
    uint32_t maxPlaybacks = 0;
    std::string category = "master";
    Properties properties;
    std::vector<std::string> parameters;
    std::vector<uint32_t> syncPoints;
    std::vector<std::pair<std::string, int32_t>> waveBanks;
    bool programmerSound = false;
    // The sound definition: a sample bank's name and its sub-sound's (empty: silent).
    std::string soundBank;
    std::string soundName;
};

struct FevGroup {
    std::string name;
    Properties properties;
    std::vector<FevEvent> events;
    std::vector<FevGroup> groups;
};

struct FevProject {
    std::string name;
    std::vector<FevGroup> groups;
};

std::vector<uint8_t> WriteFev(const std::vector<std::string>& categories, const std::vector<FevProject>& projects);

struct FsbSound {
    std::string name;
    uint32_t rate = 48000;
    uint32_t sampleCount = 0;
    std::vector<int16_t> pcm;  // empty: no samples stored
};
std::vector<uint8_t> WriteFsb(const std::vector<FsbSound>& sounds);

struct DuckEntry {
    float level;
    uint32_t channel;
    std::string name;  // at most 24 characters
};
// First word the block size, the count at 10, byte 45 the selector: below 3 the entries start at
// the offset written at 4, otherwise at the offset written at 48. Entries are placed at `first`.
std::vector<uint8_t> WriteDuckBlock(const std::vector<DuckEntry>& entries, uint8_t selector, uint32_t first = 64);

// "LWYL", a reserved word, the count at 8, then per marker its name length, name and value.
std::vector<uint8_t> WriteMarkerBlock(const std::vector<std::pair<std::string, uint32_t>>& markers);

}  // namespace SoundBankWriter
