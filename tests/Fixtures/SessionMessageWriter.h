// Builds the session library's wire bytes by hand, big-endian, for tests and seed corpora: control
// messages (the "TSLN" header, the version, the protocol id and a body), property lists and search
// data. Builders never check what they are given, so a test can make any malformed variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SessionMessageWriter {

typedef std::vector<std::uint8_t> Bytes;

// The version the library uses unless a title sets another.
constexpr std::uint16_t kDefaultVersion = 100;

void AppendU16(Bytes& bytes, std::uint16_t value);
void AppendU32(Bytes& bytes, std::uint32_t value);
void AppendU64(Bytes& bytes, std::uint64_t value);
// The units big-endian, then one zero unit.
void AppendText(Bytes& bytes, const std::u16string& text);

// "TSLN" and the version (search data's header).
Bytes VersionHeader(std::uint16_t version = kDefaultVersion);
// The whole control message: header, id, body.
Bytes ControlMessage(std::uint8_t id, const Bytes& body = {}, std::uint16_t version = kDefaultVersion);

// Bodies of the control messages that carry more than their header. A player record is the raw
// bytes a record writer made (PlayerRecordWriter for a Steam player).
// ProtocolID_SyncSessionMemberRequest (10): the count byte (the records' number unless forced),
// then the records.
Bytes SyncMemberRequestBody(const std::vector<Bytes>& records, int forcedCount = -1);
// ProtocolID_SyncSessionMemberResponce (34): the missCount byte.
Bytes MissCountBody(std::uint8_t missCount);
// ProtocolID_KickOut (46): the 4-byte reason.
Bytes KickOutBody(std::uint32_t reason);

// A property list in its wire form. The count byte is the number of properties added unless
// SetCount forces another.
class PropertyListBuilder {
public:
    PropertyListBuilder& None(std::uint32_t id, std::uint8_t operation = 0);
    PropertyListBuilder& Int32(std::uint32_t id, std::int32_t value, std::uint8_t operation = 0);
    PropertyListBuilder& Int64(std::uint32_t id, std::int64_t value, std::uint8_t operation = 0);
    PropertyListBuilder& Double(std::uint32_t id, double value, std::uint8_t operation = 0);
    PropertyListBuilder& Text(std::uint32_t id, const std::u16string& value, std::uint8_t operation = 0);
    // A property head of any type followed by the raw value bytes.
    PropertyListBuilder& Raw(std::uint32_t id, std::uint8_t type, const Bytes& value,
                             std::uint8_t operation = 0);
    PropertyListBuilder& SetCount(std::uint8_t count);

    Bytes Build() const;

private:
    void Head(std::uint32_t id, std::uint8_t type, std::uint8_t operation);

    Bytes m_body;
    int m_count = 0;
    int m_forcedCount = -1;
};

// Search data: header, property list bytes, owner name and its zero unit, the owner's Steam ID
// least significant byte first, the 16-bit session-data size and the data.
Bytes SearchData(const Bytes& properties, const std::u16string& ownerName, std::uint64_t ownerSteamId,
                 const Bytes& sessionData, std::uint16_t version = kDefaultVersion);

}  // namespace SessionMessageWriter
