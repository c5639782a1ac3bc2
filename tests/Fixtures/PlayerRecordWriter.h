// Builds the session library's 75-byte player record byte by byte: the tag, the Steam ID's eight
// bytes least significant first, then 33 UTF-16 units of name, little-endian and zero-padded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PlayerRecordWriter {

constexpr std::size_t kRecordSize = 75;
constexpr std::uint8_t kRecordTag = 5;

// Names longer than 32 units are cut and unit 32 is 0, as the library writes it; BuildWithUnit32
// puts another unit there, as a misbehaving peer might.
std::vector<std::uint8_t> Build(std::uint64_t steamId, const std::u16string& name, std::uint8_t tag = kRecordTag);
std::vector<std::uint8_t> BuildWithUnit32(std::uint64_t steamId, const std::u16string& name, char16_t unit32);

}  // namespace PlayerRecordWriter
