#include "Fixtures/PlayerInfoRecordWriter.h"

namespace ZKTest {

namespace PlayerInfoRecordWriterDetail {

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutText(std::vector<std::uint8_t>& out, std::size_t at, const std::u16string& text, std::size_t units) {
    for (std::size_t i = 0; i < units && i < text.size(); ++i) {
        out[at + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
        out[at + 2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
    }
}

}  // namespace PlayerInfoRecordWriterDetail

std::vector<std::uint8_t> BuildPlayerInfoRecord(const PlayerInfoRecordFields& fields, std::size_t size) {
    using namespace PlayerInfoRecordWriterDetail;
    std::vector<std::uint8_t> out(120, 0);
    Put32(out, 0, static_cast<std::uint32_t>(fields.version));
    Put32(out, 4, fields.reserved);
    Put32(out, 8, static_cast<std::uint32_t>(fields.value1));
    Put32(out, 12, static_cast<std::uint32_t>(fields.value2));
    PutText(out, 16, fields.platformUserId, 17);
    PutText(out, 50, fields.characterName, 32);
    for (int i = 0; i < 6; ++i) out[114 + i] = fields.tail[i];
    out.resize(size, 0);
    return out;
}

}  // namespace ZKTest
