// Inputs of the effect resource set fuzz target: one mode byte (bit 0: XML archive, else binary;
// bit 1: block transfer on) followed by the archive bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace ZKTest {

constexpr std::uint8_t kFXResourceSetXml = 1;
constexpr std::uint8_t kFXResourceSetBlocks = 2;

// A saved set whose kind k (1, 2, 3, 4, 6) holds itemsPerKind * k identifiers, in the mode.
std::vector<std::uint8_t> WriteFXResourceSetInput(std::uint8_t mode, std::uint32_t itemsPerKind);

}  // namespace ZKTest
