/*
 * Builds session messages byte by byte for tests. The Append functions write the basic values, the
 * body functions and PropertyListBuilder assemble payloads from them, and ControlMessage and
 * SearchData put the version header in front. Numbers go out with the highest byte first, except
 * the owner id in SearchData. Counts can be forced to disagree with the contents, which makes
 * malformed messages easy to produce.
 */
#include "Fixtures/SessionMessageWriter.h"

#include <cstring>

namespace SessionMessageWriter {

// Shifting instead of copying memory makes the result independent of the host's byte order: 0x1234
// becomes 12 34.
void AppendU16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void AppendU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendU64(Bytes& bytes, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// There is no length prefix; a zero unit ends the text, so an empty string takes two bytes.
void AppendText(Bytes& bytes, const std::u16string& text) {
    for (char16_t unit : text) AppendU16(bytes, unit);
    AppendU16(bytes, 0);
}

Bytes VersionHeader(std::uint16_t version) {
    Bytes bytes = {'T', 'S', 'L', 'N'};
    AppendU16(bytes, version);
    return bytes;
}

// The header takes 6 bytes, so the id is at offset 6 and the body starts at 7, with no length
// between them.
Bytes ControlMessage(std::uint8_t id, const Bytes& body, std::uint16_t version) {
    Bytes bytes = VersionHeader(version);
    bytes.push_back(id);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes SyncMemberRequestBody(const std::vector<Bytes>& records, int forcedCount) {
    Bytes bytes;
    // A negative forcedCount means the real number. Two records with forcedCount 5 give a count
    // byte of 5 followed by just the two. The count is one byte, so it can state at most 255.
    bytes.push_back(
        static_cast<std::uint8_t>(forcedCount >= 0 ? forcedCount : static_cast<int>(records.size())));
    for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

Bytes MissCountBody(std::uint8_t missCount) {
    return Bytes{missCount};
}

Bytes KickOutBody(std::uint32_t reason) {
    Bytes bytes;
    AppendU32(bytes, reason);
    return bytes;
}

// Starts an entry with 6 bytes: id, type and operation. Each adder calls this exactly once and
// before writing its value, which keeps m_count in step with the entries.
void PropertyListBuilder::Head(std::uint32_t id, std::uint8_t type, std::uint8_t operation) {
    AppendU32(m_body, id);
    m_body.push_back(type);
    m_body.push_back(operation);
    ++m_count;
}

PropertyListBuilder& PropertyListBuilder::None(std::uint32_t id, std::uint8_t operation) {
    Head(id, 0, operation);
    return *this;
}

PropertyListBuilder& PropertyListBuilder::Int32(std::uint32_t id, std::int32_t value,
                                                std::uint8_t operation) {
    Head(id, 1, operation);
    AppendU32(m_body, static_cast<std::uint32_t>(value));
    return *this;
}

PropertyListBuilder& PropertyListBuilder::Int64(std::uint32_t id, std::int64_t value,
                                                std::uint8_t operation) {
    Head(id, 2, operation);
    AppendU64(m_body, static_cast<std::uint64_t>(value));
    return *this;
}

PropertyListBuilder& PropertyListBuilder::Double(std::uint32_t id, double value, std::uint8_t operation) {
    Head(id, 3, operation);
    std::uint64_t bits = 0;
    // Copies the bit pattern, since a cast would convert the number. 1.0 is written as 3F F0 and
    // six zero bytes.
    std::memcpy(&bits, &value, sizeof(bits));
    AppendU64(m_body, bits);
    return *this;
}

PropertyListBuilder& PropertyListBuilder::Text(std::uint32_t id, const std::u16string& value,
                                               std::uint8_t operation) {
    Head(id, 4, operation);
    AppendText(m_body, value);
    return *this;
}

// Neither the type nor the length of the value is checked against the other, so a test can write
// unknown types or cut a value short.
PropertyListBuilder& PropertyListBuilder::Raw(std::uint32_t id, std::uint8_t type, const Bytes& value,
                                              std::uint8_t operation) {
    Head(id, type, operation);
    m_body.insert(m_body.end(), value.begin(), value.end());
    return *this;
}

// Affects only the count byte Build writes; the entries stay as added, and later additions do not
// change the forced number.
PropertyListBuilder& PropertyListBuilder::SetCount(std::uint8_t count) {
    m_forcedCount = count;
    return *this;
}

// Leaves the builder unchanged, so more entries can be added and Build called again.
Bytes PropertyListBuilder::Build() const {
    Bytes bytes;
    bytes.push_back(static_cast<std::uint8_t>(m_forcedCount >= 0 ? m_forcedCount : m_count));
    bytes.insert(bytes.end(), m_body.begin(), m_body.end());
    return bytes;
}

// The properties must already carry their count byte, as PropertyListBuilder::Build returns them;
// they are copied as they stand.
Bytes SearchData(const Bytes& properties, const std::u16string& ownerName, std::uint64_t ownerSteamId,
                 const Bytes& sessionData, std::uint16_t version) {
    Bytes bytes = VersionHeader(version);
    bytes.insert(bytes.end(), properties.begin(), properties.end());
    AppendText(bytes, ownerName);
    // Unlike AppendU64, this writes the lowest byte first.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(ownerSteamId >> (8 * i)));
    // The length field has 16 bits, so it can describe at most 65535 bytes of session data.
    AppendU16(bytes, static_cast<std::uint16_t>(sessionData.size()));
    bytes.insert(bytes.end(), sessionData.begin(), sessionData.end());
    return bytes;
}

}  // namespace SessionMessageWriter
