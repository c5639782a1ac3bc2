/*
 * Builds the 75-byte record from 1 tag byte, 8 ID bytes and 33 * 2 name bytes, and can then
 * overwrite the last name unit.
 */
#include "Fixtures/PlayerRecordWriter.h"

namespace PlayerRecordWriter {

std::vector<std::uint8_t> Build(std::uint64_t steamId, const std::u16string& name, std::uint8_t tag) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRecordSize);
    bytes.push_back(tag);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(steamId >> (8 * i)));
    for (std::size_t unit = 0; unit < 33; ++unit) {
        // Units past the name, and unit 32, become 0, so the size stays fixed and a 40-unit name
        // is cut after unit 31.
        const char16_t value = unit < name.size() && unit < 32 ? name[unit] : 0;
        bytes.push_back(static_cast<std::uint8_t>(value));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    return bytes;
}

std::vector<std::uint8_t> BuildWithUnit32(std::uint64_t steamId, const std::u16string& name, char16_t unit32) {
    std::vector<std::uint8_t> bytes = Build(steamId, name);
    // Unit 32 starts at byte 1 + 8 + 2 * 32 = 73.
    bytes[kRecordSize - 2] = static_cast<std::uint8_t>(unit32);
    bytes[kRecordSize - 1] = static_cast<std::uint8_t>(unit32 >> 8);
    return bytes;
}

}  // namespace PlayerRecordWriter
